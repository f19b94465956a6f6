/*
 * Turns pasted certificate text into labelled output rows and remembers the result. content()
 * answers from one cached page while the text is unchanged and the page is recent; otherwise it
 * calls makeContent(), which parses the text and lays out the rows without touching the model. The
 * build time is handed to the parser along with the text, so building needs no clock of its own.
 */
#include "DesktopWorkspace/Tools/Crypto/QelCertificateModel.h"

#include "DesignSystem/CraftelColor.h"
#include "Engines/Security/CertificateDetails.h"
#include "ScreenKit/QelColors.h"

namespace DesktopWorkspace {

namespace {

constexpr qint64 pageLifetimeMs = 60'000;

std::optional<QelOutputRow::Tag> validityTag(CertificateDetails::Tone tone)
{
    using DesignSystem::CraftelColor;
    switch (tone) {
    case CertificateDetails::Tone::success:
        return QelOutputRow::Tag{QStringLiteral("valid"), toneColor(QelTone::Green), CraftelColor::successTint};
    case CertificateDetails::Tone::danger:
        return QelOutputRow::Tag{QStringLiteral("invalid"), toneColor(QelTone::RedDeep), CraftelColor::dangerTint};
    default:
        return std::nullopt;
    }
}

} // namespace

QelCertificateModel::QelCertificateModel(QObject *parent)
    : QelCertificateModel([] { return QDateTime::currentDateTimeUtc(); }, parent)
{
}

QelCertificateModel::QelCertificateModel(Clock clock, QObject *parent)
    : QelModel(parent)
    , m_clock(std::move(clock))
{
}

const QelUtilityContent &QelCertificateModel::content() const
{
    const QDateTime now = m_clock();
    // The last test catches a clock set back: msecsTo() is then negative and would pass as young.
    // A page built at 12:00:00 is reused at 12:00:59 and rebuilt at 12:01:00 or 11:59:00. The
    // returned reference holds until the next rebuild.
    if (m_cached && m_cached->text == m_text && m_cached->builtAt.msecsTo(now) < pageLifetimeMs
        && m_cached->builtAt <= now)
        return m_cached->page;
    m_cached = Cached{m_text, now, makeContent(m_text, now)};
    return m_cached->page;
}

QelUtilityContent QelCertificateModel::makeContent(const QString &text, const QDateTime &now)
{
    QelUtilityContent page;
    page.inputLabel = QStringLiteral("Certificate · PEM or Base64 DER");
    page.placeholder = QStringLiteral("-----BEGIN CERTIFICATE-----");
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return page;

    const auto parsed = CertificateDetails::parse(trimmed, now);
    if (!parsed) {
        page.meta = parsed.error().message;
        page.metaColor = toneColor(QelTone::Red);
        return page;
    }

    const bool numbered = parsed->size() >= 2;
    for (const CertificateDetails &certificate : *parsed) {
        for (const CertificateDetails::Field &field : certificate.fields) {
            QelOutputRow row;
            // Ids run on across certificates: after a first one with five fields, the second
            // starts at row 5. A certificate whose own id is 1 gets labels beginning with "2 · ".
            row.id = int(page.rows.size());
            row.label = numbered ? QString::number(certificate.id + 1) + QStringLiteral(" · ") + field.label
                                 : field.label;
            row.value = field.value;
            row.valueColor = toneColor(QelTone::Ink);
            if (field.label == u"Validity")
                row.tag = validityTag(field.tone);
            page.rows.append(std::move(row));
        }
    }
    page.meta = parsed->size() == 1 ? parsed->first().subject
                                    : QString::number(parsed->size()) + QStringLiteral(" certificates");
    return page;
}

} // namespace DesktopWorkspace
