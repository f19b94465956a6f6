/*
 * Shows a pasted certificate, or several as a chain, with its dates, names, key and fingerprint
 * and a verdict on the dates. Everything passes through refresh, which text changes, tab switches
 * and a timer all call: it parses the text against one reading of the clock, orders the
 * certificates into a chain and builds the body of the open tab afresh. The free functions derive
 * badges, roles and verdicts from the parsed data and keep no state. A click on a chain line
 * leaves an index in m_openedCertificate, which the next refresh uses to scroll to that card.
 */
#include "DesktopWorkspace/Tools/Security/QelCertificateView.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryIcon.h"
#include "DesignSystem/LibraryIconView.h"
#include "Engines/Security/QelSecurityText.h"
#include "ScreenKit/QelCardHeader.h"
#include "ScreenKit/QelColors.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelKVList.h"
#include "ScreenKit/QelLayout.h"
#include "ScreenKit/QelPaneCard.h"
#include "ScreenKit/QelSegmented.h"
#include "ScreenKit/QelStatus.h"
#include "ScreenKit/QelTextArea.h"
#include "DesktopWorkspace/Tools/Crypto/QelCertificateModel.h"
#include "DesktopWorkspace/Tools/Security/QelSecurityKit.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace DesktopWorkspace {

using DesignSystem::CraftelColor;
using DesignSystem::CraftelFont;
using V = QelCertificateSummary::Validity;

namespace {

QString dayCount(qint64 days)
{
    // Just 1 takes the singular, so a certificate in its last day reads "0 DAYS LEFT".
    return QString::number(days) + (days == 1 ? QStringLiteral(" DAY") : QStringLiteral(" DAYS"));
}

QString dateOrUnknown(const std::optional<QDateTime> &date)
{
    return date ? certificateDate(*date) : QStringLiteral("Unknown");
}

// One certificate of the chain: glyph or indented chevron, name, role and state badge. A click
// opens the certificate's card in the Chain tab.
class ChainLine : public QWidget
{
public:
    ChainLine(const QelCertificateSummary &summary, const QString &role, std::function<void()> open)
        : m_open(std::move(open))
    {
        // The name below is cut in the middle when space is short, so the whole subject stays
        // within reach here.
        setToolTip(summary.subject);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(summary.commonName + QStringLiteral(", ") + role);
        setMinimumHeight(32);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(16, 0, 16, 0);
        row->setSpacing(8);
        if (summary.id == 0) {
            auto *glyph = new DesignSystem::LibraryIconView(DesignSystem::LibraryIcon(QStringLiteral("verified_user"), 16));
            glyph->setForeground(summary.validity == V::expired ? CraftelColor::danger : CraftelColor::success);
            glyph->setObjectName(QStringLiteral("certificate.chain.glyph"));
            row->addWidget(glyph);
        } else {
            // Each step indents by 16 points and stops growing at id 4: ids 1, 2, 3 and 4 give 0,
            // 16, 32 and 48, and a higher id stays at 48, so a long chain does not push the names
            // out of the row.
            row->addSpacing(int(std::max<qint64>(std::min<qint64>(summary.id, 4) - 1, 0) * 16));
            auto *chevron = new DesignSystem::LibraryIconView(DesignSystem::LibraryIcon(QStringLiteral("chevron-right"), 14));
            chevron->setForeground(CraftelColor::mutedText);
            row->addWidget(chevron);
        }
        // The stretch of 1 gives the name the spare width, while the role and the badge keep to
        // their own size at the right.
        row->addWidget(new QelKitText(summary.commonName,
                                      CraftelFont::system(12.5, summary.id == 0 ? QFont::DemiBold : QFont::Normal),
                                      CraftelColor::primaryText, Qt::ElideMiddle),
                       1);
        auto *roleText = new QelKitText(role, CraftelFont::system(12), CraftelColor::mutedText);
        roleText->setObjectName(QStringLiteral("certificate.chain.role"));
        row->addWidget(roleText);
        row->addSpacing(8);
        const QelCertificateBadge badge = certificateStateBadge(summary);
        row->addWidget(new QelBadge(badge.text, badge.kind));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRectF(0, height() - 0.5, width(), 0.5), Qel::hairline.resolve());
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Acting on release inside the row lets the user back out by dragging off it. Nothing
        // after m_open may rely on this row: the call leads to refresh, which sets a new output
        // body in place of the one that holds it.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_open)
            m_open();
    }

private:
    std::function<void()> m_open;
};

// A certificate's role when no chain gives it one: a CA is none of the leaves it issues.
QString loneRole(const QelCertificateSummary &certificate)
{
    if (certificate.isCA)
        return certificate.selfSigned ? QStringLiteral("Self-signed CA") : QStringLiteral("CA");
    return certificate.selfSigned ? QStringLiteral("Self-signed") : QStringLiteral("Leaf");
}

// The first certificate of a chain of several: a CA there was pasted without its leaf, and is
// issued by the next one.
QString firstRole(const QelCertificateSummary &certificate)
{
    return certificate.isCA ? QStringLiteral("Intermediate") : QStringLiteral("Leaf");
}

QelKV monoRow(const QString &key, const QString &value, std::optional<DesignSystem::CraftelDynamicColor> color = std::nullopt,
              std::optional<QString> copy = std::nullopt)
{
    return QelKV::row(key, value, true, color, true, std::move(copy));
}

// A list of values as rows of their own under one key, so that no value is cut to fit
// beside the others: an IP name after three long host names stays in view.
void appendListRows(QList<QelKV> &rows, const QString &key, const QStringList &values)
{
    // An empty list still gets a row, with a dash, so that the reader sees the value is absent and
    // not forgotten.
    if (values.isEmpty()) {
        rows.append(monoRow(key, QStringLiteral("\u2014")));
        return;
    }
    // The key stands on the first row alone: three names give one row with the key and two with a
    // blank one, which read as a single group.
    for (qsizetype i = 0; i < values.size(); ++i)
        rows.append(monoRow(i == 0 ? key : QString(), values[i]));
}

void appendExtensionRows(QList<QelKV> &rows, const QelCertificateSummary &summary)
{
    for (const QelCertificateSummary::Extension &extension : summary.extensions)
        appendListRows(rows, extension.label, extension.values);
}

QelKV fingerprintRow(const QelCertificateSummary &summary)
{
    // The row shows the shortened fingerprint and hands over the full one as its copy text, so
    // that what is copied can be compared elsewhere.
    return monoRow(QStringLiteral("SHA-256"), abbreviatedFingerprint(summary.fingerprint), std::nullopt, summary.fingerprint);
}

QelKV validUntilRow(const QelCertificateSummary &summary)
{
    return monoRow(QStringLiteral("Valid until"), dateOrUnknown(summary.notAfter),
                   summary.validity == V::expired ? std::optional(CraftelColor::dangerText) : std::nullopt);
}

} // namespace

QString certificateDate(const QDateTime &date)
{
    return posixDateFormatter(u"MMM d, yyyy").format(date);
}

// `now` should be the time the summary was parsed with. The validity was settled then, and a later
// clock could give an in-date certificate a negative count; refresh passes the same value to both.
QelCertificateBadge certificateValidityBadge(const QelCertificateSummary &summary, const QDateTime &now)
{
    using K = QelBadge::Kind;
    switch (summary.validity) {
    case V::expired: {
        // Whole days, rounded down: 90,000 seconds past the end is 1 day, 80,000 is 0 and reads
        // "EXPIRED TODAY". That wording thus means less than 24 hours ago. A missing end date
        // counts as 0 as well.
        const qint64 days = summary.notAfter ? summary.notAfter->secsTo(now) / 86400 : 0;
        if (days < 1)
            return {QStringLiteral("EXPIRED TODAY"), K::err};
        return {QStringLiteral("EXPIRED ") + dayCount(days) + QStringLiteral(" AGO"), K::err};
    }
    case V::notYetValid:
        return {QStringLiteral("NOT YET VALID"), K::warn};
    case V::unknown:
        return {QStringLiteral("NO DATES"), K::gray};
    case V::inDate:
        break;
    }
    // Relies on an in-date summary having an end date, which is read here without a check. The
    // warning starts below 30 whole days: 2,592,000 seconds left is 30 and still ok, one second
    // less is 29 and warns.
    const qint64 days = now.secsTo(*summary.notAfter) / 86400;
    return {dayCount(days) + QStringLiteral(" LEFT"), days < 30 ? K::warn : K::ok};
}

// Takes the validity found at parsing and needs no clock, which is why the chain lines and cards
// use it in place of the day count.
QelCertificateBadge certificateStateBadge(const QelCertificateSummary &summary)
{
    using K = QelBadge::Kind;
    switch (summary.validity) {
    case V::inDate:
        return {QStringLiteral("IN DATE"), K::ok};
    case V::expired:
        return {QStringLiteral("EXPIRED"), K::err};
    case V::notYetValid:
        return {QStringLiteral("NOT YET VALID"), K::warn};
    case V::unknown:
        break;
    }
    return {QStringLiteral("NO DATES"), K::gray};
}

QString certificateChainRole(qsizetype index, const QList<QelCertificateSummary> &chain)
{
    const bool selfSigned = chain.at(index).selfSigned;
    // Tested before the position, because a single certificate is first and last at once and its
    // role then comes from its own flags.
    if (chain.size() == 1)
        return loneRole(chain.front());
    if (index == 0)
        return firstRole(chain.front());
    // Being last is not enough to be the root. In a chain of a leaf and its issuer, pasted without
    // the root, the last one is not self-signed and stays an intermediate.
    if (index == chain.size() - 1 && selfSigned)
        return QStringLiteral("Root");
    return QStringLiteral("Intermediate");
}

QString certificateChainRole(qsizetype index, const QelCertificateChain &chain)
{
    // Certificates that link up stand first, the others behind them, so `linked` is the boundary.
    // With four certificates and three linked, a self-signed one at index 2 is the root and index
    // 3 is not in the chain.
    if (index >= chain.linked)
        return QStringLiteral("Not in chain");
    const bool selfSigned = chain.certificates.at(index).selfSigned;
    if (chain.certificates.size() == 1)
        return loneRole(chain.certificates.front());
    if (index == 0)
        return firstRole(chain.certificates.front());
    if (index == chain.linked - 1 && selfSigned)
        return QStringLiteral("Root");
    return QStringLiteral("Intermediate");
}

QelJWTStatus certificateStatus(const QelCertificateChain &chain)
{
    // The verdict on dates comes from the list overload; what follows adds just what the order and
    // the links of the chain say.
    QelJWTStatus status = certificateStatus(chain.certificates);
    const qsizetype unlinked = chain.certificates.size() - chain.linked;
    // Goes in before the last fact, which for a leaf in date is the note that trust is not
    // checked. The index cannot fall below 0, since each return of the list overload carries at
    // least one fact.
    if (unlinked > 0)
        status.facts.insert(status.facts.size() - 1, QString::number(unlinked) + QStringLiteral(" not in chain"));
    if (!chain.reordered)
        return status;
    // openssl verify and most servers want the leaf first; roles and dates here follow the chain.
    status.facts.prepend(QStringLiteral("Leaf is certificate ") + QString::number(chain.certificates.front().id + 1));
    // A verdict about dates weighs more than the order, so only an ok one is replaced. With an
    // expired leaf the order still shows, as the first fact.
    if (status.tone == QelStatusTone::ok) {
        status.text = QStringLiteral("Certificates out of order");
        status.tone = QelStatusTone::warning;
    }
    return status;
}

QelJWTStatus certificateStatus(const QList<QelCertificateSummary> &chain)
{
    // The list must not be empty, as the first entry is read without a check.
    const QelCertificateSummary &leaf = chain.front();
    const QString which = leaf.isCA ? QStringLiteral("CA certificate") : QStringLiteral("Leaf certificate");
    // The cases run from the gravest down, and the first that fits returns: an expired first
    // certificate, one not valid yet, then an expired one elsewhere.
    if (leaf.validity == V::expired)
        return {QStringLiteral("Expired ") + dateOrUnknown(leaf.notAfter), QelStatusTone::error, {which}};
    if (leaf.validity == V::notYetValid)
        return {QStringLiteral("Not valid until ") + dateOrUnknown(leaf.notBefore), QelStatusTone::warning, {which}};
    QStringList facts;
    if (chain.size() >= 2)
        facts << QString::number(chain.size()) + QStringLiteral(" in chain");
    // The first certificate was found not expired above, so a hit here lies further up the chain.
    // It gives a warning and not an error.
    const bool chainExpired = std::any_of(chain.cbegin(), chain.cend(), [](const auto &c) { return c.validity == V::expired; });
    if (chainExpired)
        return {QStringLiteral("A chain certificate has expired"), QelStatusTone::warning,
                facts << QStringLiteral("Not checked for trust")};
    if (leaf.notAfter)
        facts << QStringLiteral("Expires ") + certificateDate(*leaf.notAfter);
    facts << QStringLiteral("Not checked for trust");
    return {QStringLiteral("Certificate in date"), QelStatusTone::ok, facts};
}

QelCertificateView::QelCertificateView(QelCertificateModel &model, Clock clock, QWidget *parent)
    : QelSecPage(QStringLiteral("certificate.page"), true, parent)
    , m_model(model)
    , m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTimeUtc(); }))
    , m_timer(new QTimer(this))
{
    auto *header = new QelCardHeader(QStringLiteral("PEM"), QString());
    header->setInput(true);
    header->setRibbon(true);
    inputCard()->setHeader(header);
    QelTextArea::Options options;
    options.placeholder = QStringLiteral("Paste a PEM certificate, or drop .pem / .crt / .cer\u2026");
    options.accessibilityIdentifier = QStringLiteral("certificate.input");
    m_editor = new QelTextArea(options);
    inputCard()->setContent(m_editor);
    connect(m_editor, &QelTextArea::textChanged, this, [this](const QString &text) { m_model.setText(text); });
    connect(&m_model, &QelModel::changed, this, [this] {
        // An edit typed into the editor arrives here with both texts alike and is not written
        // back; a text set on the model from elsewhere is.
        if (m_editor->text() != m_model.text())
            m_editor->setText(m_model.text());
        refresh();
    });
    // Once a minute the page is worked out again against the clock, so the day count moves on and
    // a certificate can turn expired while the text stays the same.
    m_timer->setInterval(60'000);
    connect(m_timer, &QTimer::timeout, this, &QelCertificateView::refresh);
    m_timer->start();
    m_editor->setText(m_model.text());
    // Called outright so that the page is filled at the start, without waiting for the model to
    // signal a change.
    refresh();
}

void QelCertificateView::setTab(int tab)
{
    // Choosing the tab already open must not rebuild the page, which would lose the scroll
    // position.
    if (tab == m_tab)
        return;
    m_tab = tab;
    refresh();
}

void QelCertificateView::setHeader(bool parsed)
{
    // The header has two forms, with tabs and without, and is rebuilt when the form changes.
    // Refreshes by the timer thus keep the same tab control.
    if (m_headerParsed == int(parsed))
        return;
    m_headerParsed = int(parsed);
    // Cleared before the controls are replaced, so that it does not go on pointing at tabs that
    // have left the header.
    m_tabs = nullptr;
    if (!parsed) {
        setOutputControls({}, QStringLiteral("Output"));
        return;
    }
    m_tabs = qelSegT({QStringLiteral("Details"), QStringLiteral("Chain")}, m_tab == 0 ? 0 : 1,
                     [this](int index) { setTab(index); }, {QStringLiteral("info"), QStringLiteral("link")});
    m_tabs->setObjectName(QStringLiteral("certificate.tab"));
    setOutputControls({m_tabs});
}

void QelCertificateView::refresh()
{
    const QString trimmed = m_model.text().trimmed();
    if (trimmed.isEmpty()) {
        showVerdict({QStringLiteral("No input"), QelStatusTone::none, {}});
        setHeader(false);
        setOutputBody(new QelEmptyState(QStringLiteral("cert"), QStringLiteral("Paste a certificate to inspect it"),
                                        QStringLiteral("Shows dates, names, key and the full chain."), {}, false, new QWidget));
        return;
    }
    // Read once, so that the parsing and the day count in the details judge by the same moment.
    const QDateTime now = m_clock();
    const auto parsed = QelCertificateSummary::parse(trimmed, now);
    if (!parsed) {
        // Only a text that is no certificate is something to repair; one too large to read is
        // said to be too large, and another kind of PEM block sent to the tool that reads it.
        const QString &title = parsed.error().title;
        // Set on both paths, here and after a good parse, because the flag stays on the status
        // line from one refresh to the next.
        status()->setCanFixInput(parsed.error().repairable);
        showVerdict({title, QelStatusTone::error, {}});
        setHeader(false);
        setOutputBody(QelEmptyState::failure(title, parsed.error().message));
        return;
    }
    // A certificate that reads well but has expired has nothing to repair in its text.
    status()->setCanFixInput(false);
    const QelCertificateChain chain = QelCertificateChain::of(*parsed);
    showVerdict(certificateStatus(chain));
    // Must come before the next line: m_tabs is null until the header with tabs has been built.
    setHeader(true);
    // The tab can also change through a click on a chain line, which does not go through the
    // control, so the control is brought into step here.
    m_tabs->setSelected({m_tab == 0 ? 0 : 1});
    auto *scroll = qelVerticalScroll(m_tab == 0 ? makeDetails(chain, now) : makeChain(chain));
    setOutputBody(scroll);
    if (m_tab == 1 && m_openedCertificate >= 0) {
        // Once laid out, the card clicked in the Details tab's chain comes to the top.
        const QString name = QStringLiteral("certificate.chain.") + QString::number(std::exchange(m_openedCertificate, -1));
        // A zero timer fires once control is back in the event loop, since the cards have no final
        // positions yet. With the scroll area as context, the call is dropped if another refresh
        // has destroyed that area by then.
        QTimer::singleShot(0, scroll, [scroll, name] {
            if (QWidget *card = scroll->widget()->findChild<QWidget *>(name))
                scroll->verticalScrollBar()->setValue(card->y());
        });
    }
}

void QelCertificateView::openInChain(qsizetype index)
{
    // Stored before either call, because the refresh they lead to is what uses it.
    m_openedCertificate = index;
    // setTab does nothing for the tab already open, so in that case the refresh has to be asked
    // for directly.
    if (m_tab == 1)
        refresh();
    else
        setTab(1);
}

QWidget *QelCertificateView::makeDetails(const QelCertificateChain &built, const QDateTime &now)
{
    const QList<QelCertificateSummary> &chain = built.certificates;
    const QelCertificateSummary &leaf = chain.front();
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("certificate.details"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The details show the days left or past, so this needs the clock reading, unlike the cards of
    // the Chain tab.
    const QelCertificateBadge badge = certificateValidityBadge(leaf, now);
    column->addWidget(new QelSecHeaderCard(QStringLiteral("cert"), leaf.commonName,
                                           QStringLiteral("Issued by ") + leaf.issuerName, false,
                                           QelSecHeaderCard::Badge{badge.text, badge.kind}));
    QList<QelKV> rows{monoRow(QStringLiteral("Valid from"), dateOrUnknown(leaf.notBefore)), validUntilRow(leaf)};
    appendListRows(rows, QStringLiteral("Alt names"), leaf.altNames);
    rows << monoRow(QStringLiteral("Key"), leaf.key) << monoRow(QStringLiteral("Signature"), leaf.signature)
         << fingerprintRow(leaf);
    appendExtensionRows(rows, leaf);
    auto *details = new QelKVList(rows, 150, true);
    details->setObjectName(QStringLiteral("certificate.details.rows"));
    column->addWidget(details);
    auto *heading = new QelKitText(QStringLiteral("Chain"), CraftelFont::system(12.5, QFont::DemiBold), CraftelColor::secondaryText);
    column->addWidget(qelPadded(heading, {16, 14, 16, 6}));
    // The index handed to openInChain is also the number in the card's object name in makeChain.
    // Both loops must go over the same list in the same order, or a click opens the wrong card.
    for (qsizetype i = 0; i < chain.size(); ++i)
        column->addWidget(new ChainLine(chain[i], certificateChainRole(i, built), [this, i] { openInChain(i); }));
    auto *footnote = new QelKitText(QStringLiteral("Dates only: trust and revocation aren\u2019t checked."),
                                    CraftelFont::system(11.5), CraftelColor::mutedText);
    column->addWidget(qelPadded(footnote, {16, 8, 16, 14}));
    column->addStretch(1);
    return page;
}

QWidget *QelCertificateView::makeChain(const QelCertificateChain &built)
{
    const QList<QelCertificateSummary> &chain = built.certificates;
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("certificate.chain"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (qsizetype i = 0; i < chain.size(); ++i) {
        const QelCertificateSummary &c = chain[i];
        const QelCertificateBadge badge = certificateStateBadge(c);
        auto *card = new QWidget;
        // refresh looks the card up by this name to scroll to it, so the prefix has to stay the
        // same in both places.
        card->setObjectName(QStringLiteral("certificate.chain.") + QString::number(i));
        auto *cardColumn = new QVBoxLayout(card);
        cardColumn->setContentsMargins(0, 0, 0, 0);
        cardColumn->setSpacing(0);
        // The card must remain a direct child of the page, since refresh takes its y as the
        // distance to scroll.
        column->addWidget(card);
        cardColumn->addWidget(new QelSecHeaderCard(i == 0 ? std::optional(QStringLiteral("cert")) : std::nullopt, c.commonName,
                                               certificateChainRole(i, built) + QStringLiteral(" \u00b7 issued by ") + c.issuerName,
                                               false, QelSecHeaderCard::Badge{badge.text, badge.kind}));
        QList<QelKV> rows{monoRow(QStringLiteral("Subject"), c.subject),
                          monoRow(QStringLiteral("Valid from"), dateOrUnknown(c.notBefore)), validUntilRow(c),
                          monoRow(QStringLiteral("Key"), c.key), monoRow(QStringLiteral("Serial"), c.serial),
                          fingerprintRow(c)};
        appendListRows(rows, QStringLiteral("Alt names"), c.altNames);
        appendExtensionRows(rows, c);
        auto *list = new QelKVList(rows, 150, true);
        cardColumn->addWidget(qelPadded(list, {0, 0, 0, 8}));
    }
    // The stretch takes up the height left over, so a short chain stays at the top and its cards
    // are not spread apart.
    column->addStretch(1);
    return page;
}

} // namespace DesktopWorkspace
