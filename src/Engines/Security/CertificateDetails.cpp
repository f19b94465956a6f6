/*
 * Turns pasted certificate text into labelled rows. parse() splits the text into Base64 blocks and
 * hands each to make(), which decodes it to DER, reads the X.509 certificate, judges its dates
 * against the caller's `now` and fills the rows, extensions last. Property values become text
 * through describeValue() and describeItem(), which call each other for nested lists. A failure at
 * any stage comes back as a CertificateFailure. The only shared state is a constant table of
 * names.
 */
#include "Engines/Security/CertificateDetails.h"

#include "Engines/Security/QelCertificateBlocks_p.h"
#include "Engines/Security/QelCertificateSummary.h"

#include <QHash>

namespace DesktopWorkspace {

using HostPlatform::CertificateProperty;
using HostPlatform::CertificatePropertyValue;

namespace {

// Maps attribute OIDs to the short names describeItem() prints before a value; an OID absent here
// is shown as it stands.
const QHash<QString, QString> &labelNames()
{
    // Built once, on the first call, and never changed, so the returned reference stays valid for
    // the whole run.
    static const QHash<QString, QString> names{
        {QStringLiteral("2.5.4.3"), QStringLiteral("CN")},
        {QStringLiteral("2.5.4.4"), QStringLiteral("SN")},
        {QStringLiteral("2.5.4.5"), QStringLiteral("Serial")},
        {QStringLiteral("2.5.4.6"), QStringLiteral("C")},
        {QStringLiteral("2.5.4.7"), QStringLiteral("L")},
        {QStringLiteral("2.5.4.8"), QStringLiteral("ST")},
        {QStringLiteral("2.5.4.9"), QStringLiteral("Street")},
        {QStringLiteral("2.5.4.10"), QStringLiteral("O")},
        {QStringLiteral("2.5.4.11"), QStringLiteral("OU")},
        {QStringLiteral("2.5.4.12"), QStringLiteral("Title")},
        {QStringLiteral("2.5.4.42"), QStringLiteral("GN")},
        {QStringLiteral("1.2.840.113549.1.9.1"), QStringLiteral("Email")},
        {QStringLiteral("0.9.2342.19200300.100.1.25"), QStringLiteral("DC")},
        {QStringLiteral("0.9.2342.19200300.100.1.1"), QStringLiteral("UID")},
    };
    return names;
}

// The change to UTC comes before formatting because the rows that use this text are labelled
// "(UTC)"; the result ends in "Z", as in "2030-01-31T12:00:00Z".
QString isoText(const std::optional<QDateTime> &date)
{
    return date ? date->toUTC().toString(Qt::ISODate) : QStringLiteral("Unknown");
}

// Kind and size fall back separately: an RSA key of unknown size reads "RSA · ? bits", and no key
// at all "Unknown · ? bits".
QString keyText(const std::optional<HostPlatform::CertificatePublicKey> &key)
{
    QString type = QStringLiteral("Unknown");
    QString bits = QStringLiteral("?");
    if (key) {
        switch (key->type) {
        case HostPlatform::CertificateKeyType::rsa:
            type = QStringLiteral("RSA");
            break;
        case HostPlatform::CertificateKeyType::ec:
            type = QStringLiteral("EC");
            break;
        case HostPlatform::CertificateKeyType::other:
            if (!key->typeName.isEmpty())
                type = key->typeName;
            break;
        }
        if (key->bits)
            bits = QString::number(*key->bits);
    }
    return type + QStringLiteral(" \u00b7 ") + bits + QStringLiteral(" bits");
}

// One line per name, "DNS Name: host", an internationalised one with its Unicode form.
QString altNamesText(const HostPlatform::X509Certificate &certificate)
{
    QStringList lines;
    for (const HostPlatform::CertificateEntry &entry : certificate.altNames)
        lines << entry.label + QStringLiteral(": ") + (entry.value ? altNameText(entry) : QStringLiteral("\u2014"));
    if (lines.isEmpty())
        return QStringLiteral("\u2014");
    // The mark goes on the first line alone and stands for the whole list. front() needs the
    // return for an empty list above.
    if (certificate.altNamesCritical)
        lines.front() += QStringLiteral(" (critical)");
    return lines.join(u'\n');
}

} // namespace

// All or nothing: if the second of three blocks fails, its error is returned and the first block's
// record is dropped. An error from the split is passed on unchanged.
std::expected<QList<CertificateDetails>, CertificateFailure> CertificateDetails::parse(QStringView text,
                                                                                    const QDateTime &now)
{
    const auto blocks = QelCertificateBlocks::split(
        text, QStringLiteral("The PEM certificate is missing its END CERTIFICATE marker."));
    if (!blocks)
        return std::unexpected(blocks.error());
    QList<CertificateDetails> records;
    for (qsizetype index = 0; index < blocks->size(); ++index) {
        auto record = make(int(index), blocks->at(index), now);
        if (!record)
            return std::unexpected(record.error());
        records.append(std::move(*record));
    }
    return records;
}

// Bad Base64 and bytes that are no certificate give the same message. A certificate exists only if
// `der` does, which is why `*der` may be read for the fingerprint further down.
std::expected<CertificateDetails, CertificateFailure> CertificateDetails::make(int index, QStringView block,
                                                                             const QDateTime &now)
{
    const std::optional<QByteArray> der = QelCertificateBlocks::strictBase64(block);
    const auto certificate = der ? HostPlatform::X509Certificate::fromDER(*der) : std::nullopt;
    if (!certificate)
        return std::unexpected(CertificateFailure{
            QStringLiteral("Not a valid X.509 certificate. Paste PEM/base64 DER, or open a .cer/.der file.")});

    const auto notBefore = validityDate(*certificate, CertificateProperty::validityNotBefore);
    const auto notAfter = validityDate(*certificate, CertificateProperty::validityNotAfter);
    QString status;
    // Starts at danger so that the expired and not-yet-valid branches need to set only their text.
    Tone tone = Tone::danger;
    // The order matters: a known date that already rules the certificate out decides first, even
    // if the other date is missing. "Unknown" is left for a missing date that the known one does
    // not settle. Both ends are inclusive, so `now` equal to notAfter is still within the period.
    if (notAfter && now > *notAfter) {
        status = QStringLiteral("Expired");
    } else if (notBefore && now < *notBefore) {
        status = QStringLiteral("Not yet valid");
    } else if (!notBefore || !notAfter) {
        status = QStringLiteral("Unknown");
        tone = Tone::neutral;
    } else {
        status = QStringLiteral("Within validity period");
        tone = Tone::success;
    }

    CertificateDetails record;
    record.id = index;
    // The id counts from 0 but the fallback name from 1: index 0 without a subject summary becomes
    // "Certificate 1".
    record.subject = certificate->subjectSummary.isEmpty() ? QStringLiteral("Certificate ") + QString::number(index + 1)
                                                           : certificate->subjectSummary;
    record.validity = tone;
    const auto property = [&](CertificateProperty p) { return describeValue(certificatePropertyValue(p, *certificate)); };
    // The rows are shown in this order, and only "Validity" carries a tone other than neutral, the
    // same one as record.validity.
    record.fields = {
        {QStringLiteral("Subject"), property(CertificateProperty::subjectName), Tone::neutral},
        {QStringLiteral("Issuer"), property(CertificateProperty::issuerName), Tone::neutral},
        {QStringLiteral("Serial number"),
         certificate->serialNumber ? hexPairs(*certificate->serialNumber).join(u':') : QStringLiteral("Unknown"),
         Tone::neutral},
        {QStringLiteral("Not before (UTC)"), isoText(notBefore), Tone::neutral},
        {QStringLiteral("Not after (UTC)"), isoText(notAfter), Tone::neutral},
        {QStringLiteral("Validity"), status, tone},
        {QStringLiteral("Public key"), keyText(certificate->publicKey), Tone::neutral},
        {QStringLiteral("Signature"),
         certificate->signatureAlgorithm ? signatureAlgorithmName(*certificate->signatureAlgorithm) : QStringLiteral("Unknown"),
         Tone::neutral},
        {QStringLiteral("SHA-256 fingerprint"), sha256Fingerprint(*der), Tone::neutral},
        {QStringLiteral("Alternative names"), altNamesText(*certificate), Tone::neutral},
    };
    for (const QelCertificateSummary::Extension &extension : certificateExtensions(*certificate))
        record.fields.append({extension.label, extension.values.join(u'\n'), Tone::neutral});
    return record;
}

// Tries each kind of value in turn and takes what is left to be a string. std::get throws if the
// variant holds something else, so a new alternative needs its own branch before the last line.
QString CertificateDetails::describeValue(const std::optional<CertificatePropertyValue> &value)
{
    if (!value)
        return QStringLiteral("\u2014");
    if (const auto *items = std::get_if<QList<HostPlatform::CertificateEntry>>(&*value)) {
        QStringList lines;
        // A nested list comes back from describeItem() as several lines with the label before the
        // first one only: label "X" over items "a" and "b" gives "X: a", then "b".
        for (const HostPlatform::CertificateEntry &item : *items)
            lines << describeItem(item);
        return lines.join(u'\n');
    }
    if (const auto *bytes = std::get_if<QByteArray>(&*value))
        return hexPairs(*bytes).join(u':');
    if (const auto *date = std::get_if<QDateTime>(&*value))
        return date->toUTC().toString(Qt::ISODate);
    return std::get<QString>(*value);
}

QString CertificateDetails::describeItem(const HostPlatform::CertificateEntry &item)
{
    const QString label = labelNames().value(item.label, item.label);
    // The inner value is wrapped in an optional again so that an item without one gets the same
    // dash as a missing property.
    const QString value = describeValue(item.value ? std::optional<CertificatePropertyValue>(*item.value) : std::nullopt);
    return label.isEmpty() ? value : label + QStringLiteral(": ") + value;
}

QStringList CertificateDetails::hexPairs(QByteArrayView bytes)
{
    return digestHexPairs(bytes);
}

// A property that is absent and one that holds something other than a date both give nullopt,
// which make() reports as an unknown date.
std::optional<QDateTime> CertificateDetails::validityDate(const HostPlatform::X509Certificate &certificate,
                                                          CertificateProperty property)
{
    const auto value = certificatePropertyValue(property, certificate);
    if (const QDateTime *date = value ? std::get_if<QDateTime>(&*value) : nullptr)
        return *date;
    return std::nullopt;
}

} // namespace DesktopWorkspace
