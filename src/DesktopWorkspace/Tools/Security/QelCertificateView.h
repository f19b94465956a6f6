#pragma once

#include "Engines/Security/QelCertificateSummary.h"
#include "ScreenKit/QelPopupChip.h"
#include "DesktopWorkspace/Tools/Security/QelSecPage.h"

#include <QDateTime>

#include <functional>

class QTimer;

namespace DesktopWorkspace {

class QelCertificateModel;
class QelSegmented;
class QelTextArea;

struct QelCertificateBadge
{
    QString text;
    QelBadge::Kind kind = QelBadge::Kind::gray;
    friend bool operator==(const QelCertificateBadge &, const QelCertificateBadge &) = default;
};

// The leaf's header badge: days left (a warning under 30), "EXPIRED 3 DAYS AGO", ….
QelCertificateBadge certificateValidityBadge(const QelCertificateSummary &summary, const QDateTime &now);
// A chain line's badge: "IN DATE", "EXPIRED", "NOT YET VALID" or "NO DATES".
QelCertificateBadge certificateStateBadge(const QelCertificateSummary &summary);
// "Leaf", "Intermediate", "Root" or "Self-signed", by position in a list written leaf first; a
// certificate alone is "CA" or "Self-signed CA" when it is a CA.
QString certificateChainRole(qsizetype index, const QList<QelCertificateSummary> &chain);
// The same for a chain built from issuers and subjects; "Not in chain" for one it doesn't reach.
QString certificateChainRole(qsizetype index, const QelCertificateChain &chain);
// The status line of a parsed chain written leaf first.
QelJWTStatus certificateStatus(const QList<QelCertificateSummary> &chain);
// The status line of a built chain: its leaf's dates, and whether the text was out of order.
QelJWTStatus certificateStatus(const QelCertificateChain &chain);
// "Jan 5, 2026" in the current time zone.
QString certificateDate(const QDateTime &date);

// The certificate viewer: PEM or Base64 DER on the left; on the right the leaf's names, dates,
// key and fingerprint with the chain under it (Details), or a card per certificate (Chain).
// Dates only: trust and revocation are not checked. The text is read again on each edit and
// once a minute, so the days left follow the clock.
class QelCertificateView : public QelSecPage
{
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    explicit QelCertificateView(QelCertificateModel &model, Clock clock = {}, QWidget *parent = nullptr);

    QelTextArea *editor() const { return m_editor; }
    QelSegmented *tabPicker() const { return m_tabs; }
    int tab() const { return m_tab; }
    void setTab(int tab);
    // Reads the text again at the clock's time; the minute timer calls it.
    void refresh();
    // Shows the Chain tab at the certificate of that place in the chain.
    void openInChain(qsizetype index);

private:
    QWidget *makeDetails(const QelCertificateChain &built, const QDateTime &now);
    QWidget *makeChain(const QelCertificateChain &built);
    void setHeader(bool parsed);

    QelCertificateModel &m_model;
    Clock m_clock;
    QTimer *m_timer;
    QelTextArea *m_editor;
    QelSegmented *m_tabs = nullptr;
    int m_tab = 0;
    int m_headerParsed = -1;
    qsizetype m_openedCertificate = -1; // a card to bring into view on the next Chain tab
};

} // namespace DesktopWorkspace
