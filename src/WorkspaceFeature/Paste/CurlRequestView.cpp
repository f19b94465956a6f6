/*
 * Joins the curl widgets to the card and its session. The request line is built from a snapshot of
 * the report, query and chosen tab; clicks write back to the session or the card. Only the copy
 * mark can be refreshed in place, so another query, tab or report needs a new CurlRequestLine. The
 * body header is likewise filled once, when it is built.
 */
#include "WorkspaceFeature/Paste/CurlRequestView.h"

#include "WorkspaceFeature/Paste/CurlRequestBar.h"
#include "WorkspaceFeature/Paste/CurlRequestRules.h"
#include "WorkspaceFeature/Paste/PasteCard.h"
#include "WorkspaceFeature/Paste/PasteRawBodyToggle.h"
#include "WorkspaceFeature/Paste/PasteRowCopyButton.h"
#include "WorkspaceFeature/Paste/Session/PasteSession.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace DesignSystem;

namespace WorkspaceFeature {

namespace {

// This id marks a copy as the URL's own. It is passed when copying and compared when showing the
// check, so a session that last copied something else shows none here.
const QString urlCopyID = u"curl.url"_s;

} // namespace

CurlRequestLine::CurlRequestLine(PasteCard &card, const PasteReport &analysed, const PasteReport &presented,
                                 QWidget *parent)
    : QWidget(parent)
    , m_card(card)
{
    setObjectName(u"curl.requestLine"_s);
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(10);
    const CurlRequestRules::RequestLine line = CurlRequestRules::requestLine(analysed);
    PasteSession &session = card.session();
    // The URL is captured by value because the request line is local to this constructor; the
    // session is held by reference and must outlive the bar.
    m_urlBar = new CurlURLBar(line.method, line.tone, line.url, session.copied() == urlCopyID,
                              [&session, url = line.url] { session.copy(url, urlCopyID); }, this);
    stack->addWidget(m_urlBar);
    // During a search the widget ends with the URL bar. It is already created here, so
    // updateCopied works in both cases.
    if (!CurlRequestRules::showsTabs(session.query()))
        return;
    const QList<CurlTab> tabs = CurlTab::tabs(analysed, presented);
    // The stored choice may name a tab this report lacks, so it is checked against the list before
    // use. A click only stores the new id in the card.
    stack->addWidget(new CurlTabBar(tabs, CurlRequestRules::selectedTab(tabs, card.curlTab()),
                                    [&card](const QString &id) { card.setCurlTab(id); }, this));
}

void CurlRequestLine::updateCopied()
{
    // The mark is derived again from the session, so calling this after any copy is enough to set
    // or clear it.
    m_urlBar->setCopied(m_card.session().copied() == urlCopyID);
}

CurlBodyHeader::CurlBodyHeader(PasteCard &card, const PasteReport &analysed, const PasteSection &body, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"curl.bodyHeader"_s);
    setFixedHeight(24);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(6);
    const std::optional<PasteHighlight> highlight = analysed.highlight(u"Body"_s);
    // Without a Body highlight the label stays but is empty, and the stretch after it still holds
    // the buttons at the right.
    auto *kind = new QLabel(highlight ? highlight->value : QString(), this);
    kind->setObjectName(u"curl.bodyKind"_s);
    kind->setFont(CraftelFont::system(11.5));
    kind->setStyleSheet(u"color: %1;"_s.arg(QColor(CraftelColor::secondaryText).name()));
    row->addWidget(kind);
    row->addStretch(1);
    // The toggle is optional: a null result adds nothing to the row.
    if (PasteRawBodyToggle *toggle = PasteRawBodyToggle::make(card, body, this))
        row->addWidget(toggle);
    // The section is captured by value, so the button can still produce its text after the
    // caller's report is gone.
    auto *copy = new PasteRowCopyButton(u"Copy body"_s, [body] { return body.resolvedCopyText(); }, this);
    copy->setObjectName(u"curl.copyBody"_s);
    row->addWidget(copy);
    PasteCopyHover::install(this);
}

} // namespace WorkspaceFeature
