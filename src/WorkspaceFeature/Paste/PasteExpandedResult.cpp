/*
 * Builds the expanded view of a paste result: a header of long-lived controls over a scroll area
 * whose content is replaced at each rebuild. The constructor makes the header, rebuild() makes the
 * section widgets for a new presentation, and updateStatus() refreshes what follows the session
 * without building sections again. Code blocks, the colour panel and the regex tester hold state
 * worth keeping, so rebuild() unparents them before the old content goes and the section builders
 * adopt them again. The scroll area has a fixed height, so a change in the height of header or
 * content has to be followed by fitScroll().
 */
#include "WorkspaceFeature/Paste/PasteExpandedResult.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/FlatScrollBar.h"
#include "DesignSystem/LibraryIcon.h"
#include "DesignSystem/LibraryIconView.h"
#include "HostPlatform/LocalModel/LocalModel.h"
#include "WorkspaceFeature/OCRAIFix/Views/OCRAIFixPanel.h"
#include "WorkspaceFeature/OCRReviewView/OCRReviewPanel.h"
#include "WorkspaceFeature/Paste/CSSColorPreview.h"
#include "WorkspaceFeature/Paste/CodeBlock.h"
#include "WorkspaceFeature/Paste/CurlRequestRules.h"
#include "WorkspaceFeature/Paste/CurlRequestView.h"
#include "WorkspaceFeature/Paste/EndpointExplorer.h"
#include "WorkspaceFeature/Paste/InlineJWTDetail.h"
#include "WorkspaceFeature/Paste/LogFilterBar.h"
#include "WorkspaceFeature/Paste/LogTable.h"
#include "WorkspaceFeature/Paste/MarkdownPreview.h"
#include "WorkspaceFeature/Paste/PasteCard.h"
#include "WorkspaceFeature/Paste/PasteAISetUpNote.h"
#include "WorkspaceFeature/Paste/PasteChipButton.h"
#include "WorkspaceFeature/Paste/PasteFontWarmup.h"
#include "WorkspaceFeature/Paste/PasteHandoffControls.h"
#include "WorkspaceFeature/Paste/PasteLogSection.h"
#include "WorkspaceFeature/Paste/PasteOriginalTextPanel.h"
#include "WorkspaceFeature/Paste/PasteRawBodyToggle.h"
#include "WorkspaceFeature/Paste/PasteReadAsMenu.h"
#include "WorkspaceFeature/Paste/PasteResultToolbar.h"
#include "WorkspaceFeature/Paste/PasteRowList.h"
#include "WorkspaceFeature/Paste/PasteRowView.h"
#include "WorkspaceFeature/Paste/PasteSearchBar.h"
#include "WorkspaceFeature/Paste/PasteStatusCapsule.h"
#include "WorkspaceFeature/Paste/PasteValueTableView.h"
#include "WorkspaceFeature/Paste/PasteValueTreeView.h"
#include "WorkspaceFeature/Paste/QuickTip.h"
#include "WorkspaceFeature/Paste/Session/PasteSession.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace DesignSystem;

namespace WorkspaceFeature {

namespace {

// Compared with QString::size(), which counts UTF-16 units, so a character outside the basic plane
// counts as two.
constexpr qsizetype textSlotLimit = 100'000; // characters

// Used both by sectionHeader() and by the font warm-up in the constructor, so the font opened
// early is the very one drawn later.
QFont sectionTitleFont()
{
    return CraftelFont::system(12.5, QFont::DemiBold);
}

QFont sectionCountFont()
{
    return CraftelFont::system(11);
}

// The plain text of a section whose own view (code block, log table, value table and tree,
// Markdown preview, colour preview, endpoint list) has not landed yet.
QWidget *textSlot(const QString &title, const QString &text, bool wraps, int maxHeight, QWidget *parent)
{
    auto *view = new QPlainTextEdit(parent);
    view->setObjectName(u"paste.text:"_s + title);
    view->setReadOnly(true);
    view->setFrameShape(QFrame::NoFrame);
    view->setFont(CraftelFont::code());
    view->setLineWrapMode(wraps ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    // Laying out a whole 20 MB text freezes the window for seconds; until the code block
    // view that draws only what is visible takes this place, the slot holds the opening of
    // the text, cut at a line break. Copying the section still copies all of it.
    QString shown = text;
    // With 250,000 characters and the last line break before the limit at 99,950, the slot keeps
    // 99,950 characters and adds the ellipsis on a line of its own. Without a break, or with one
    // only at position 0, the cut falls at exactly 100,000, since cutting at the break would leave
    // nothing.
    if (shown.size() > textSlotLimit) {
        const qsizetype cut = shown.lastIndexOf(u'\n', textSlotLimit);
        shown.truncate(cut > 0 ? cut : textSlotLimit);
        shown += u"\n…"_s;
    }
    view->setPlainText(shown);
    // Counts line breaks and not wrapped lines, so a text that wraps can need more than the height
    // worked out here and then scrolls inside its own view. An empty text counts as one line.
    const qsizetype lines = shown.count(u'\n') + 1;
    // A text taller than the result scrolls in its own view, so the result's scroll only
    // moves between sections.
    const int margins = int(2 * view->document()->documentMargin()) + 6;
    // With a line spacing of 16 and margins of 14, ten lines give 174 pixels, while forty give 654
    // and are held to a maxHeight of 300. The sum is made in qsizetype and narrowed to int only
    // after the maximum is applied.
    const int height = int(std::min<qsizetype>(lines * QFontMetrics(view->font()).lineSpacing() + margins, maxHeight));
    view->setFixedHeight(height);
    return view;
}

} // namespace

// What the headers leave of the card's maximum height, but never under 160: 600 with a header of
// 120 leaves 480, while 250 with the same header would leave 130 and gives 160. With a tall header
// the result can therefore grow past the card's maximum.
int PasteExpandedResult::scrollLimit(int maxResultHeight, int headerHeight, int logHeaderHeight)
{
    return std::max(maxResultHeight - headerHeight - logHeaderHeight, 160);
}

// Makes everything that lasts as long as the view. The content widget comes only with the first
// rebuild(), which is why code that can run earlier tests m_content before it calls fitScroll().
PasteExpandedResult::PasteExpandedResult(PasteCard &card, QWidget *parent)
    : QWidget(parent)
    , m_card(card)
{
    setObjectName(u"paste.result"_s);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 8);
    m_layout->setSpacing(0);

    // The header row holds the card header of the toolbar work when it lands: kind, status,
    // back and hand-off controls. Until then the label and the "Read as" menu.
    m_header = new QWidget(this);
    m_header->setObjectName(u"paste.header"_s);
    auto *headerStack = new QVBoxLayout(m_header);
    headerStack->setContentsMargins(10, 5, 10, 4);
    headerStack->setSpacing(2);
    auto *headerRow = new QWidget(m_header);
    headerRow->setObjectName(u"paste.headerRow"_s);
    headerRow->setFixedHeight(26);
    auto *row = new QHBoxLayout(headerRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_kindMark = new LibraryIconView(LibraryIcon(u"doc.text"_s, 13), headerRow);
    m_kindMark->setForeground(CraftelColor::tertiaryText);
    m_kindMark->setFixedWidth(18);
    row->addWidget(m_kindMark);
    m_readAs = new PasteReadAsMenu(card.session(), headerRow);
    row->addWidget(m_readAs);
    m_status = new PasteStatusCapsule(headerRow);
    row->addWidget(m_status);
    m_toolbar = new PasteResultToolbar(card, headerRow);
    row->addWidget(m_toolbar, 1);
    // The handler captures the card by reference, as others below do, so the card has to outlive
    // this view.
    m_back = new PasteChipButton({QString(), u"chevron.left"_s, u"Back"_s}, [&card] { card.session().goBack(); }, headerRow);
    m_back->setObjectName(u"paste.back"_s);
    QuickTip::attach(m_back, u"Back"_s);
    row->addWidget(m_back);
    m_handoff = new PasteHandoffControls(card, headerRow);
    row->addWidget(m_handoff);
    headerStack->addWidget(headerRow);
    m_originalText = new PasteOriginalTextPanel(card.session(), m_header);
    headerStack->addWidget(m_originalText);
    // The request line is deleted and made anew with each result. This empty layout keeps its
    // place between the original text and the cron header; m_aiFixNoteSlot does the same for the
    // set-up note.
    m_curlSlot = new QVBoxLayout;
    m_curlSlot->setContentsMargins(0, 0, 0, 0);
    headerStack->addLayout(m_curlSlot);
    m_cronHeader = new PasteCronHeader(m_header);
    headerStack->addWidget(m_cronHeader);
    m_review = new OCRReviewPanel(card.session(), m_header);
    headerStack->addWidget(m_review);
    m_aiFix = new OCRAIFixPanel(card.session(), m_header);
    headerStack->addWidget(m_aiFix);
    m_aiFixNoteSlot = new QVBoxLayout;
    m_aiFixNoteSlot->setContentsMargins(10, 2, 10, 6);
    headerStack->addLayout(m_aiFixNoteSlot);
    m_searchBar = new PasteSearchBar(card, m_header);
    headerStack->addWidget(m_searchBar);
    m_layout->addWidget(m_header);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(u"paste.scroll"_s);
    // The content follows the width of the viewport. As the horizontal bar is off, anything wider
    // has to wrap or scroll within its own view.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area takes ownership of the bar, so it is made without a parent.
    m_scroll->setVerticalScrollBar(new DesignSystem::FlatScrollBar(Qt::Vertical));
    m_layout->addWidget(m_scroll);
    // Before the first result: a long log's table, a section's header and its text
    // otherwise open their fonts while they are shown.
    PasteFontWarmup::start(QList<QFont>{CraftelFont::code(), sectionTitleFont(), sectionCountFont()}
                               << SelectableResultTextView::fonts() << LogTable::fonts() << LogFilterBar::fonts(),
                           this);
}

// Can be called on its own when only the session's state has changed. rebuild() calls it after the
// toolbar and the request line are rebuilt, so their copied marks are set on the new widgets.
void PasteExpandedResult::updateStatus()
{
    const PasteSession &session = m_card.session();
    m_readAs->refresh();
    // The kind is found through the report's label. Without a report, or with a label that maps to
    // no kind, the mark shows the plain document icon.
    const std::optional<PasteKind> kind =
        session.report() ? PasteKinds::fromReportLabel(session.report()->label) : std::nullopt;
    m_kindMark->setIcon(LibraryIcon(kind ? PasteKinds::iconName(*kind) : u"doc.text"_s, 13));
    m_back->setVisible(!session.history().isEmpty());
    if (const auto *shown = m_card.presentation())
        m_handoff->refresh(shown->report);
    m_originalText->refresh();
    // Passes the address of the report the session holds, not of a copy, or null when there is
    // none.
    m_cronHeader->setReport(session.report() ? &*session.report() : nullptr);
    m_review->refresh();
    m_aiFix->refresh();
    refreshAIFixNote();
    for (PasteRowList *list : std::as_const(m_rowLists))
        list->updateCopied();
    m_toolbar->updateCopied();
    if (m_curlLine)
        m_curlLine->updateCopied();
    refreshSearchBar();
}

// The bar shows only when the session asks for it, a presentation exists and the report's own view
// does not bring a search of its own.
void PasteExpandedResult::refreshSearchBar()
{
    const auto *shown = m_card.presentation();
    const bool visible = m_card.session().searchVisible() && shown && !PasteCardPresentation::hasOwnSearch(shown->report);
    // Equal values mean a change: wanting the bar visible while it is hidden, or the reverse.
    // isHidden() tells whether the bar itself was hidden, whereas isVisible() would also be false
    // while the window is not on screen and would report a change each time.
    const bool changed = visible == m_searchBar->isHidden();
    m_searchBar->setVisible(visible);
    // The bar is part of the header, so showing or hiding it changes the height left for the
    // results. An unchanged bar needs no new fit.
    m_searchBar->refresh(shown ? int(shown->matches.size()) : 0);
    if (changed && m_content)
        fitScroll();
}

// A fix asked while the model could not take it says why under the fix panel, until the
// model can answer or the content changes. After Try again there the fix runs once the model
// answers.
void PasteExpandedResult::refreshAIFixNote()
{
    PasteSession &session = m_card.session();
    // The exchange clears the flag before the fix is asked, so one Try again leads to one
    // automatic fix here, however often the status is refreshed. If the wait ends in another way
    // the flag is dropped, and it cannot start a fix for later content.
    if (!session.aiFixWaitsForModel())
        m_fixRetried = false;
    else if (session.canFixWithAI() && std::exchange(m_fixRetried, false))
        session.fixWithAI();
    const std::optional<PasteAISetUpNote::Content> content =
        session.aiFixWaitsForModel() && !session.canFixWithAI() ? PasteAISetUpNote::contentForQuickPaste(this)
                                                                : std::nullopt;
    // Both sides are optionals, equal when there is no note and none is wanted, or when the note
    // already says the same. Returning here keeps the shown note in place instead of replacing it
    // at each status refresh.
    if (content == (m_aiFixNote ? std::optional(m_aiFixNote->content()) : std::nullopt))
        return;
    // The member is emptied before the old note goes, and hiding takes the note out of the
    // header's size at once, while the object itself lives until the event loop deletes it.
    if (PasteAISetUpNote *shown = std::exchange(m_aiFixNote, nullptr)) {
        shown->hide();
        shown->deleteLater(); // its own Try again may have brought the change
    }
    if (content) {
        m_aiFixNote = PasteAISetUpNote::forQuickPaste(m_header, [this, &session] {
            // Set before the recheck, so that a refresh which finds the model able, however soon
            // it comes, still sees the request.
            m_fixRetried = true;
            HostPlatform::LocalModel::shared().recheck();
            session.fixWithAI();
        });
        m_aiFixNote->setObjectName(u"ai.fix.setUp"_s);
        m_aiFixNoteSlot->addWidget(m_aiFixNote);
        m_aiFixNote->show();
    }
    // The note adds to or takes from the header's height, which the limit of the scroll area
    // depends on.
    if (m_content)
        fitScroll();
}

// The session's analysed report decides whether there is a line at all; the presented report is
// handed on along with it. The exchange leaves the member null, so the early return cannot leave a
// pointer to the deleted line.
void PasteExpandedResult::rebuildCurlRequestLine(const PasteReport &presented)
{
    delete std::exchange(m_curlLine, nullptr);
    const std::optional<PasteReport> &analysed = m_card.session().report();
    if (!analysed || analysed->label != u"curl")
        return;
    m_curlLine = new CurlRequestLine(m_card, *analysed, presented, m_header);
    m_curlSlot->addWidget(m_curlLine);
    // A hidden widget adds nothing to its layout's size hint, so the line is shown now, before
    // rebuild() measures the header in fitScroll().
    m_curlLine->show();
}

// Replaces the whole result in a fixed order: detach the widgets to keep, build the new content,
// swap it in, refresh the header, fit the height, and only then restore the scroll position and
// show the match. Each of the last steps depends on sizes set by the one before.
void PasteExpandedResult::rebuild(const PasteCardPresentation::Memo::Presentation &presentation)
{
    const PasteSession &session = m_card.session();
    const QString query = PasteCardPresentation::trimmedQuery(session.query());
    // These pointers refer to lists inside the old content, which is about to go; sectionBody()
    // and curlTabContent() fill the list again.
    m_rowLists.clear();
    // The code blocks of sections that stay are moved into the new result, so their text
    // views keep their text and only take the new query and match.
    QHash<QString, CodeBlock *> previous = std::exchange(m_codeBlocks, {});
    // The old content still owns the blocks as their parent, and would take them with it when it
    // is deleted.
    for (CodeBlock *block : std::as_const(previous))
        block->setParent(nullptr);
    m_reusable = &previous;
    // The colour panel keeps the user's picks while the same input is shown.
    std::unique_ptr<CSSColorPreview> previousColor(m_colorPreview.data());
    // The local pointer owns the panel from here. If colorPreview() does not claim it during this
    // pass, it is destroyed when the function returns.
    if (previousColor)
        previousColor->setParent(nullptr);
    m_reusableColor = &previousColor;
    // The regex tester keeps the user's test text while the same load is shown.
    if (m_regexTester)
        m_regexTester->setParent(nullptr);
    // Read while the old content is still in place, as swapping the widget and fitting the height
    // both change the bar's range.
    const int scrollPosition = m_scroll->verticalScrollBar()->value();

    // Made without a parent; setWidget() below hands it to the scroll area. Until then the old
    // content stays in the scroll area, although m_content already means the new one.
    m_content = new QWidget;
    m_content->setObjectName(u"paste.resultList"_s);
    m_content->installEventFilter(this);
    auto *list = new QVBoxLayout(m_content);
    list->setContentsMargins(6, 0, 6, 2);
    list->setSpacing(0);

    if (session.aiFix() && !session.isFixingWithAI()) {
        auto *caption = new QWidget(m_content);
        caption->setObjectName(u"ai.fix.caption"_s);
        auto *line = new QHBoxLayout(caption);
        line->setContentsMargins(4, 0, 4, 6);
        line->setSpacing(6);
        auto *output = new QLabel(u"Output"_s, caption);
        output->setFont(CraftelFont::system(11, QFont::DemiBold));
        auto *fixed = new QLabel(session.aiFix()->result.byRules ? u"· fixed by rules"_s : u"· fixed by AI"_s, caption);
        fixed->setFont(CraftelFont::system(11));
        fixed->setForegroundRole(QPalette::PlaceholderText);
        auto *copy = new QToolButton(caption);
        copy->setObjectName(u"ai.fix.copyOutput"_s);
        copy->setAutoRaise(true);
        copy->setIcon(LibraryIcon(u"copy"_s, 12).icon());
        PasteCard &card = m_card;
        // Reads the input when clicked, so nothing is captured now that could be out of date by
        // then.
        connect(copy, &QToolButton::clicked, this, [&card] { card.session().copy(card.session().input(), u"result"_s); });
        line->addWidget(output);
        line->addWidget(fixed);
        line->addStretch(1);
        line->addWidget(copy);
        list->addWidget(caption);
    }

    const std::optional<PasteReport> &analysed = session.report();
    // An SQL report is listed by statement in a view of its own, in place of the result list.
    const bool sql = analysed && analysed->label == u"SQL" && m_card.options().sectionViews.sqlStatements;
    m_scroll->setVisible(!sql);
    if (m_sqlStatements)
        m_sqlStatements->setVisible(sql);
    // For SQL the scroll area is hidden, but m_content is still made and set, since fitting the
    // height and showing the match below both work on it.
    if (sql) {
        showSQLStatements(*analysed);
    } else if (analysed && analysed->label == u"curl" && query.isEmpty()) {
        // The tabs are shown only without a query. While the user searches, a curl report lists
        // its matching sections like other reports, so matches are not confined to one tab.
        list->addSpacing(2);
        if (QWidget *tab = curlTabContent(*analysed, presentation.report))
            list->addWidget(tab);
    } else {
        for (const PasteSection &section : presentation.results)
            list->addWidget(sectionContainer(section, presentation.report, presentation.results));
    }
    if (!query.isEmpty() && presentation.results.isEmpty()) {
        auto *none = new QLabel(u"No matches for “"_s + query + u"”"_s, m_content);
        none->setObjectName(u"paste.noMatches"_s);
        none->setFont(CraftelFont::system(12));
        none->setForegroundRole(QPalette::PlaceholderText);
        none->setContentsMargins(4, 14, 4, 0);
        list->addWidget(none);
    }
    // Takes up spare height, so short results stay at the top instead of being spread out.
    list->addStretch(1);
    // Both point at locals of this call and must not outlive it. With them null, the section
    // builders make new widgets instead of looking for old ones.
    m_reusable = nullptr;
    m_reusableColor = nullptr;
    // codeBlock() takes each block it reuses out of this map, so what is left belongs to sections
    // that are gone or folded.
    for (CodeBlock *block : std::as_const(previous))
        deleteNextTurn(block);
    // regexTester() gives the tester a parent when it is used, so one still without a parent has
    // no place in the new result.
    if (m_regexTester && !m_regexTester->parent())
        delete m_regexTester;
    // The old content is taken out first, because setWidget() would otherwise delete it on the
    // spot.
    deleteNextTurn(m_scroll->takeWidget());
    m_scroll->setWidget(m_content);
    m_toolbar->rebuild(presentation.report, presentation.reportRevision, presentation.steps);
    rebuildCurlRequestLine(presentation.report);
    m_status->setHighlight(PasteStatusCapsule::headerHighlight(presentation.report));
    updateStatus();
    fitScroll();
    // The bar clamps the old position to its new range, so a shorter result simply ends up at its
    // end.
    m_scroll->verticalScrollBar()->setValue(scrollPosition);
    // Comes after the restored position, so that a current match has the last word on where the
    // view stands.
    showCurrentMatch();
}

// Null is accepted because the scroll area has no widget to give back at the first rebuild.
void PasteExpandedResult::deleteNextTurn(QWidget *replaced)
{
    if (!replaced)
        return;
    replaced->hide();
    replaced->setParent(nullptr);
    // Each call adds one widget at the back and starts one timer that removes one from the front,
    // so the widgets go in the order they came.
    m_replaced.emplace_back(replaced);
    // A timer, not a posted event: posted deletions run in the same turn as the rebuild.
    QTimer::singleShot(1, this, [this] {
        if (!m_replaced.empty())
            m_replaced.pop_front();
    });
}

// A match with an occurrence number lies inside a code block; one without is found by its anchor,
// which names a row, a line or another widget. Every view is told, including those without the
// match, so that the previous mark is cleared.
void PasteExpandedResult::showCurrentMatch()
{
    const std::optional<PasteSearch::Match> match = m_card.currentMatch();
    for (auto block = m_codeBlocks.cbegin(); block != m_codeBlocks.cend(); ++block) {
        // The value is read, changed in one field and set again, so text and query stay as they
        // are. For occurrence 2 in the section Body, the block stored under Body gets 2 and the
        // others get none.
        CodeBlock::Value value = (*block)->value();
        value.currentOccurrence = match && match->section == block.key() && match->occurrence
                                      ? std::optional<int>(int(*match->occurrence))
                                      : std::nullopt;
        (*block)->setValue(value);
    }
    // Rows carry their anchor as the name of the widget around them.
    for (PasteRowView *row : m_content->findChildren<PasteRowView *>())
        row->setCurrent(match && !match->occurrence && row->parentWidget()->objectName() == match->anchor);
    for (MarkdownPreview *preview : m_content->findChildren<MarkdownPreview *>())
        preview->setCurrent(match && !match->occurrence ? std::optional(match->anchor) : std::nullopt);
    // Asks whether the view would be visible if this widget were, so the match also reaches it
    // while the card itself is not on screen.
    if (m_sqlStatements && m_sqlStatements->isVisibleTo(this))
        m_sqlStatements->setCurrent(match);
    // A log table paints its lines itself: it marks and scrolls to the match's line, and the
    // card brings that line into sight.
    for (LogTable *table : m_content->findChildren<LogTable *>()) {
        table->setCurrent(match && !match->occurrence ? std::optional(match->anchor) : std::nullopt);
        // A null rectangle means there is no line to bring into sight. The centre of the line is
        // given in the table's viewport and has to be mapped to m_content, whose coordinates the
        // scroll area works in.
        if (const QRect line = table->view()->lineRect(table->currentLine()); !line.isNull()) {
            QWidget *viewport = table->view()->viewport();
            const QPoint centre = viewport->mapTo(m_content, line.center());
            // The margin keeps lines around the match in view: a viewport 400 high asks for 160
            // above and below the centre of the line. The max keeps it from going negative in a
            // low viewport.
            m_scroll->ensureVisible(centre.x(), centre.y(), 0, std::max(0, m_scroll->viewport()->height() / 2 - 40));
        }
    }
    // Has to come before the scrolling below, since showing or hiding the bar can refit the scroll
    // area and change the viewport height used there.
    refreshSearchBar();
    // An occurrence inside a code block has no widget of its own to look up by name, so only
    // matches with a bare anchor go on.
    if (!match || match->occurrence)
        return;
    // The match comes to the middle of the view, with the rows around it in sight.
    if (QWidget *target = m_content->findChild<QWidget *>(match->anchor))
        m_scroll->ensureWidgetVisible(target, 0, std::max(0, (m_scroll->viewport()->height() - target->height()) / 2));
}

// The view is made by the card's factory at the first SQL report and then kept: rebuild() hides it
// for other reports, and each later SQL report only gives it new values.
void PasteExpandedResult::showSQLStatements(const PasteReport &analysed)
{
    const PasteSession &session = m_card.session();
    if (!m_sqlStatements) {
        m_sqlStatements = m_card.options().sectionViews.sqlStatements(this);
        m_sqlStatements->setObjectName(u"paste.sqlStatements"_s);
        // Inserted at the index of the scroll area, which puts it right under the header, where
        // the results would be.
        m_layout->insertWidget(m_layout->indexOf(m_scroll), m_sqlStatements);
    }
    m_sqlStatements->setReport(analysed);
    m_sqlStatements->setQuery(PasteCardPresentation::trimmedQuery(session.query()));
    m_sqlStatements->setCurrent(m_card.currentMatch());
    // The same rule and the same floor of 160 as scrollLimit(): a maximum of 500 and a header of
    // 140 leave 360.
    m_sqlStatements->setMaxHeight(std::max(m_card.options().maxResultHeight - m_header->sizeHint().height(), 160));
    // Sections are looked up in this set by their title; this view stands for the whole report and
    // has a key of its own.
    m_sqlStatements->setShowsAll(m_card.showAll().contains(u"__sqlVisual"_s));
    m_sqlStatements->setWraps(session.wraps());
    m_sqlStatements->show();
}

// While the load revision is the same, an edited input only changes the tester's source and the
// test text stays. A new revision gets a new tester. The reused one is without a parent at this
// point, because rebuild() detached it.
QWidget *PasteExpandedResult::regexTester()
{
    const PasteSession &session = m_card.session();
    if (m_regexTester && m_regexLoad == session.loadRevision()) {
        m_regexTester->setParent(m_content);
        m_regexTester->setSource(session.input());
        return m_regexTester;
    }
    delete m_regexTester;
    m_regexTester = m_card.options().sectionViews.regexTester(session.input(), m_content);
    m_regexLoad = session.loadRevision();
    return m_regexTester;
}

void PasteExpandedResult::refitAfterLateText(CodeBlock *block)
{
    // The result's height was fitted before the block's long text arrived. Layouts pass a new
    // size up one posted event per level, and not at all through one not yet activated, so
    // every level up to the result list is told at once.
    for (QWidget *level = block->textView(); level && level != m_content; level = level->parentWidget())
        level->updateGeometry();
    fitScroll();
}

// A log entry opened, or an answer growing inside it, makes the result taller: the scroll
// grows with it up to its limit, so the card shows the entry and its Cancel.
bool PasteExpandedResult::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_content && event->type() == QEvent::LayoutRequest && !m_refitScheduled) {
        // Many layout requests can arrive in one turn; the flag lets only the first start a timer.
        // The event itself is passed on, so the layout does its work as usual and the fit runs
        // from the event loop afterwards.
        m_refitScheduled = true;
        QTimer::singleShot(0, this, [this] {
            m_refitScheduled = false;
            if (m_content)
                fitScroll();
        });
    }
    return QWidget::eventFilter(watched, event);
}

// Needs m_content, so callers that can run before the first rebuild() test it. With a maximum of
// 600 and a header of 110 the limit is 490: content 300 high gets 300, and content 900 high gets
// 490 and scrolls.
void PasteExpandedResult::fitScroll()
{
    const int header = m_header->sizeHint().height();
    const int limit = scrollLimit(m_card.options().maxResultHeight, header, 0);
    m_scroll->setFixedHeight(std::min(m_content->sizeHint().height(), limit));
}

// The widgets are made with m_content as parent, and the container's layout then moves them into
// the container.
QWidget *PasteExpandedResult::sectionContainer(const PasteSection &section, const PasteReport &presented,
                                               const QList<PasteSection> &results)
{
    auto *container = new QWidget(m_content);
    container->setObjectName(u"paste.section:"_s + section.title);
    auto *layout = new QVBoxLayout(container);
    layout->setSpacing(0);
    const bool header = PasteCardPresentation::showsHeader(section, presented, results);
    const bool collapsed = m_card.collapsed().contains(section.title);
    layout->setContentsMargins(0, header ? 6 : 0, 0, 0);
    if (header && !std::holds_alternative<PasteSection::Logs>(section.content))
        layout->addWidget(sectionHeader(section, collapsed));
    // Folding counts only where a header is due, since without its toggle a folded section could
    // not be opened again. The body of a folded section is not built, so its old code block stays
    // unclaimed and rebuild() removes it.
    if (header && collapsed)
        return container;
    QWidget *body = sectionBody(section);
    layout->addWidget(body);
    if (header)
        layout->addSpacing(4);
    return container;
}

QWidget *PasteExpandedResult::sectionHeader(const PasteSection &section, bool collapsed)
{
    auto *header = new QWidget(m_content);
    header->setObjectName(u"paste.sectionHeader"_s);
    header->setFixedHeight(30);
    auto *line = new QHBoxLayout(header);
    line->setContentsMargins(4, 0, 4, 0);
    line->setSpacing(6);
    auto *toggle = new QToolButton(header);
    toggle->setObjectName(u"paste.sectionToggle"_s);
    toggle->setAutoRaise(true);
    toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    LibraryIcon chevron(u"chevron.right"_s, 7, CraftelColor::secondaryText, 2);
    // One chevron serves both states: pointing right when folded, turned by 90 degrees to point
    // down when open.
    chevron.rotation += collapsed ? 0 : 90;
    toggle->setIcon(chevron.icon());
    toggle->setText(section.title);
    toggle->setFont(sectionTitleFont());
    toggle->setAccessibleName((collapsed ? u"Expand "_s : u"Collapse "_s) + section.title);
    PasteCard &card = m_card;
    // The title is copied into the handler, because the section is only a reference into a
    // presentation that may be gone when the user clicks.
    connect(toggle, &QToolButton::clicked, this, [&card, title = section.title] { card.toggleCollapsed(title); });
    line->addWidget(toggle);
    // Not every section has a count; without one the label is left out instead of showing zero.
    if (const std::optional<qsizetype> count = PasteCardPresentation::sectionCount(section)) {
        auto *number = new QLabel(QString::number(*count), header);
        number->setFont(sectionCountFont());
        number->setForegroundRole(QPalette::PlaceholderText);
        line->addWidget(number);
    }
    line->addStretch(1);
    if (PasteRawBodyToggle *toggle = PasteRawBodyToggle::make(m_card, section, header))
        line->addWidget(toggle);
    auto *copy = new QToolButton(header);
    copy->setObjectName(u"paste.sectionCopy"_s);
    copy->setAutoRaise(true);
    copy->setIcon(LibraryIcon(u"copy"_s, 12).icon());
    copy->setToolTip(u"Copy "_s + section.title);
    copy->setAccessibleName(u"Copy "_s + section.title);
    // Holds a copy of the section for the same reason as the toggle does, and works out the text
    // to copy only at the click.
    connect(copy, &QToolButton::clicked, this,
            [&card, section] { card.session().copy(section.resolvedCopyText(), section.title); });
    line->addWidget(copy);
    return header;
}

// Picks the view by the type of the section's content. The regex tester comes first because it
// goes by title and report label instead, and plain text comes last, for content that codeBlock()
// turns down with null.
QWidget *PasteExpandedResult::sectionBody(const PasteSection &section)
{
    const std::optional<PasteReport> &analysed = m_card.session().report();
    // Without a tester factory in the options, this section falls through to the view its content
    // type calls for.
    if (section.title == u"Test matches" && analysed && analysed->label == u"Regex"
        && m_card.options().sectionViews.regexTester)
        return regexTester();
    const bool wraps = m_card.session().wraps();
    // A section's own view stays 24 below the limit of the scroll area, leaving room around it. A
    // maximum of 500 and a header of 120 give 356; the floor in scrollLimit() makes 136 the least.
    const int textHeight = scrollLimit(m_card.options().maxResultHeight, m_header->sizeHint().height(), 0) - 24;
    if (const auto *rows = std::get_if<PasteSection::Rows>(&section.content)) {
        auto *list = new PasteRowList(m_card, rows->rows, section.title, m_content);
        // Remembered so that updateStatus() can refresh the copied marks without a rebuild.
        m_rowLists.append(list);
        return list;
    }
    if (const auto *endpoints = std::get_if<PasteSection::Endpoints>(&section.content))
        return new EndpointExplorer(endpoints->endpoints, endpoints->server, m_content);
    if (const auto *logs = std::get_if<PasteSection::Logs>(&section.content))
        return new PasteLogSection(m_card.session(), logs->entries, section.title, m_content);
    const QString query = PasteCardPresentation::trimmedQuery(m_card.session().query());
    if (const auto *table = std::get_if<PasteSection::Table>(&section.content)) {
        auto *view = new PasteValueTableView(table->table, section.title, m_content);
        view->setWraps(wraps);
        view->setShowsNote(true);
        // A query shows all rows, so that a match cannot lie in rows the short table leaves out.
        view->setShowsAll(!query.isEmpty() || m_card.showAll().contains(section.title));
        view->setMaximumContentHeight(textHeight);
        return view;
    }
    if (const auto *tree = std::get_if<PasteSection::Tree>(&section.content)) {
        auto *view = new PasteValueTreeView(tree->tree, section.title, m_content);
        // Restored before the signal is connected, so that restoring the folded nodes is not taken
        // for folding by the user.
        view->setCollapsed(m_card.collapsedNodes());
        connect(view, &PasteValueTreeView::collapsedChanged, this,
                [this](const QSet<int> &collapsed) {
                    m_card.keepCollapsedNodes(collapsed);
                    m_toolbar->updateCopied(); // the expansion chip follows the root's folding
                });
        view->setWraps(wraps);
        view->setQuery(query);
        view->setMaximumContentHeight(textHeight);
        return view;
    }
    if (const auto *color = std::get_if<PasteSection::Color>(&section.content))
        return colorPreview(color->color);
    if (const auto *markdown = std::get_if<PasteSection::Markdown>(&section.content)) {
        const std::optional<PasteSearch::Match> match = m_card.currentMatch();
        return new MarkdownPreview(markdown->document, section.title, query,
                                   match ? std::optional(match->anchor) : std::nullopt, m_content);
    }
    if (QWidget *code = codeBlock(section, wraps, textHeight))
        return code;
    return textSlot(section.title, section.resolvedCopyText(), wraps, textHeight, m_content);
}

// The panel is reused only while the input is the one it was made for. Releasing it moves
// ownership from the local pointer in rebuild() to the new parent, and a second colour section in
// the same result then finds nothing to reuse and gets a new panel.
QWidget *PasteExpandedResult::colorPreview(const CSSColorValue &color)
{
    PasteSession &session = m_card.session();
    if (m_reusableColor && *m_reusableColor && m_colorInput == session.input()) {
        m_colorPreview = m_reusableColor->release();
        m_colorPreview->setParent(m_content);
        return m_colorPreview;
    }
    m_colorInput = session.input();
    m_colorPreview = new CSSColorPreview(
        color, [&session](const CSSColorValue &picked) { session.setCSSColorSelection(picked); }, m_content);
    return m_colorPreview;
}

// Body and the tabs matched by prefix read the presented report, while Auth, fetch() and Flags
// read the analysed one. A null result means the tab has nothing to show, and rebuild() then adds
// no widget.
QWidget *PasteExpandedResult::curlTabContent(const PasteReport &analysed, const PasteReport &presented)
{
    const QString shown = CurlRequestRules::selectedTab(CurlTab::tabs(analysed, presented), m_card.curlTab());
    const auto rowList = [this](const QList<PasteRow> &rows, const QString &listID) {
        auto *list = new PasteRowList(m_card, rows, listID, m_content);
        m_rowLists.append(list);
        return list;
    };
    if (shown == u"Body") {
        // The title has to match exactly here; the projection lets find compare titles without a
        // predicate.
        const auto body = std::ranges::find(presented.sections, u"Body"_s, &PasteSection::title);
        if (body == presented.sections.cend())
            return nullptr;
        auto *tab = new QWidget(m_content);
        tab->setObjectName(u"curl.tab:Body"_s);
        auto *stack = new QVBoxLayout(tab);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(4);
        stack->addWidget(new CurlBodyHeader(m_card, analysed, *body, tab));
        stack->addWidget(sectionBody(*body));
        return tab;
    }
    if (shown == u"Auth")
        return rowList(CurlRequestRules::authRows(analysed), u"Auth"_s);
    if (shown == u"fetch()" || shown == u"Flags") {
        const auto section = std::ranges::find(analysed.sections, shown, &PasteSection::title);
        if (section == analysed.sections.cend())
            return nullptr;
        if (const auto *rows = std::get_if<PasteSection::Rows>(&section->content))
            return rowList(rows->rows, section->title);
        return sectionBody(*section);
    }
    // Other tabs match by the start of the title, so a tab named Headers would also find a section
    // titled Headers (3). The first such section wins, and only rows are shown for it.
    const auto section = std::ranges::find_if(
        presented.sections, [&](const PasteSection &candidate) { return candidate.title.startsWith(shown); });
    if (section == presented.sections.cend())
        return nullptr;
    if (const auto *rows = std::get_if<PasteSection::Rows>(&section->content))
        return rowList(rows->rows, section->title);
    return nullptr;
}

// Gathers a fresh value for the section and gives it to a new or a reused block, so nothing from
// an earlier result remains in the fields. Content of other types returns null before a block is
// taken or made.
QWidget *PasteExpandedResult::codeBlock(const PasteSection &section, bool wraps, int maxHeight)
{
    CodeBlock::Value value;
    value.wraps = wraps;
    value.anchorPrefix = section.title;
    value.query = PasteCardPresentation::trimmedQuery(m_card.session().query());
    PasteCard &card = m_card;
    if (const auto *json = std::get_if<PasteSection::Json>(&section.content)) {
        value.text = json->text;
        value.json = true;
    } else if (const auto *xml = std::get_if<PasteSection::Xml>(&section.content)) {
        value.text = xml->text;
        value.xml = true;
    } else if (const auto *annotated = std::get_if<PasteSection::AnnotatedJson>(&section.content)) {
        value.text = annotated->text;
        value.json = true;
        value.annotations = annotated->annotations;
        value.onOpen = [&card](const QString &text) { card.session().drillDown(text, std::nullopt); };
    } else if (const auto *lines = std::get_if<PasteSection::Lines>(&section.content)) {
        value.lines = lines->lines;
        value.numbered = lines->numbered;
    } else if (const auto *text = std::get_if<PasteSection::Text>(&section.content)) {
        value.text = text->text;
        // Only a section titled exactly Text is set as prose; other plain text sections keep the
        // default.
        value.prose = section.title == u"Text";
        value.onEscape = [&card] { card.handleEscape(); };
        value.onPaste = [&card] { card.pasteFromClipboard(); };
    } else {
        return nullptr;
    }
    // Taking the block removes it from the map, which marks it as used for rebuild(). A section
    // whose title had no block before gets null here and a new block below.
    CodeBlock *block = m_reusable ? m_reusable->take(section.title) : nullptr;
    if (block)
        block->setParent(m_content);
    else {
        // Connected only at creation. A reused block brings its connection along, and connecting
        // it again would refit once more for each rebuild it has been through.
        block = new CodeBlock(m_content);
        connect(block, &CodeBlock::renderedLater, this, [this, block] { refitAfterLateText(block); });
    }
    block->setDecodedDetail([](const QString &token, bool wraps, QWidget *parent) -> QWidget * {
        return new InlineJWTDetail(token, wraps, parent);
    });
    block->setObjectName(u"paste.code:"_s + section.title);
    block->textView()->setMaximumShownHeight(std::max(120, maxHeight));
    // Set last, when the maximum height and the maker of the decoded detail are already in place.
    block->setValue(value);
    // Stored under the section title, which is how showCurrentMatch() finds the block of a match
    // and how the next rebuild() finds it again.
    m_codeBlocks.insert(section.title, block);
    return block;
}

} // namespace WorkspaceFeature
