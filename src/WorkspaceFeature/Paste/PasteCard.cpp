/*
 * Shows a paste session as a column of parts, of which refresh decides what is visible. Changes in
 * the session or in the card's own view state end in scheduleRefresh, which gathers them into one
 * refresh per turn of the event loop. refresh asks the memo for a presentation of the report and
 * rebuilds the result only when the pair of presentation key and view version differs from the one
 * it was built for. View state that is not part of the presentation key must therefore be changed
 * through changeViewState, or the shown result stays as it was. Loads, edits and new analyses each
 * clear a different share of that state.
 */
#include "WorkspaceFeature/Paste/PasteCard.h"

#include "HostPlatform/LargeBuffers.h"
#include "HostPlatform/LocalModel/LocalModel.h"

#include "HostPlatform/UserDefaults.h"
#include "WorkspaceFeature/Paste/PasteTokenCheck.h"
#include "WorkspaceFeature/Paste/PasteExpandedResult.h"
#include "WorkspaceFeature/Paste/PasteInputBar.h"
#include "WorkspaceFeature/Paste/PasteBarField.h"
#include "WorkspaceFeature/Paste/PasteOpenAsList.h"
#include "WorkspaceFeature/Paste/PasteRowSelection.h"
#include "WorkspaceFeature/Paste/QuickSightLauncher.h"
#include "WorkspaceFeature/Paste/PasteStatusRow.h"
#include "WorkspaceFeature/Paste/Session/PasteAnalysisDriver.h"
#include "WorkspaceFeature/Paste/Session/PasteSession.h"
#include "Engines/Paste/PasteAnalyzer.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/SurfaceCardPainter.h"
#include "ScreenKit/QelEditorStyle.h"
#include "ScreenKit/QelPasteEnvironment.h"

#include <QDateTime>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace DesignSystem;

namespace WorkspaceFeature {

namespace {

QWidget *divider(QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setFixedHeight(1);
    line->setObjectName(u"paste.divider"_s);
    // A plain QWidget does not fill itself with its palette's Window colour; without this the line
    // would be invisible.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, CraftelColor::hairline);
    line->setPalette(palette);
    return line;
}

} // namespace

// The parts are created with references to the card or the session, so both the session and the
// clipboard must outlive it. The memo gets scheduleRefresh rather than refresh, so a call from it
// joins whatever refresh is already waiting.
PasteCard::PasteCard(PasteSession &session, AppContracts::ClipboardService &clipboard, Options options,
                     QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_clipboard(clipboard)
    , m_options(std::move(options))
    , m_memo(this, [this] { scheduleRefresh(); })
{
    setObjectName(u"paste.card"_s);
    m_driver = new PasteAnalysisDriver(session, this);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    m_progressRow = new PasteStatusRow(PasteStatusRow::Kind::progress, [this] { m_session.clear(); }, this);
    m_errorRow = new PasteStatusRow(PasteStatusRow::Kind::error, [this] { m_session.dismissError(); }, this);
    m_inputBar = new PasteInputBar(*this, this);
    m_sceneDivider = divider(this);
    m_launcher = new QuickSightLauncher(session, this);
    m_analyzing = new QLabel(this);
    m_analyzing->setObjectName(u"paste.analyzing"_s);
    m_analyzing->setAccessibleName(u"Analyzing pasted value"_s);
    m_analyzing->setFixedHeight(64);
    auto *busy = new QProgressBar(m_analyzing);
    // A range of 0 to 0 makes Qt show a busy indicator with no percentage.
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setFixedSize(36, 6);
    auto *busyLayout = new QVBoxLayout(m_analyzing);
    busyLayout->addWidget(busy, 0, Qt::AlignCenter);
    m_openAs = new PasteOpenAsList(*this, this);
    m_resultDivider = divider(this);
    m_result = new PasteExpandedResult(*this, this);
    // The order of this list is the order on screen from top to bottom. The casts give all entries
    // one type, which a loop over a braced list needs.
    for (QWidget *part : {static_cast<QWidget *>(m_progressRow), static_cast<QWidget *>(m_errorRow),
                          static_cast<QWidget *>(m_inputBar), m_sceneDivider, static_cast<QWidget *>(m_launcher),
                          static_cast<QWidget *>(m_analyzing), static_cast<QWidget *>(m_openAs), m_resultDivider,
                          static_cast<QWidget *>(m_result)})
        m_layout->addWidget(part);
    // Takes up the spare height, so the visible parts stay at the top instead of being spread out.
    m_layout->addStretch(1);

    // Hidden shortcut buttons of the card: only their keys trigger them.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &PasteCard::handleEscape);
    // This context limits the key to times when the focus is on the card or inside it; the other
    // shortcuts below follow the same rule. It is why the card takes the focus itself when the
    // input goes away.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    m_pasteShortcut = new QShortcut(QKeySequence::Paste, this, this, &PasteCard::pasteFromClipboard);
    m_pasteShortcut->setContext(Qt::WidgetWithChildrenShortcut);
    m_editShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_E), this, this, [this] { m_session.editInput(); });
    m_editShortcut->setContext(Qt::WidgetWithChildrenShortcut);
    m_findShortcut = new QShortcut(QKeySequence::Find, this, this, &PasteCard::openSearch);
    m_findShortcut->setContext(Qt::WidgetWithChildrenShortcut);

    connect(&session, &PasteSession::changed, this, &PasteCard::scheduleRefresh);
    connect(&session, &PasteSession::inputChanged, this, &PasteCard::onInputChanged);
    connect(&session, &PasteSession::loadRevisionChanged, this, &PasteCard::resetForLoad);
    connect(&session, &PasteSession::analysisRevisionChanged, this, &PasteCard::onAnalysisApplied);
    connect(&session, &PasteSession::inputVisibleChanged, this, &PasteCard::onInputVisibleChanged);
    // Fix with AI and Ask about this input follow the local model's state in place, and the
    // log entries their own: the result is not built again, so an open entry and an answer
    // shown in it stay as they are when the model goes or comes back.
    connect(&HostPlatform::LocalModel::shared(), &HostPlatform::LocalModel::availabilityChanged, this,
            &PasteCard::scheduleRefresh);
    new HostPlatform::LocalModelWatch(HostPlatform::LocalModel::shared(), this);
    // The session may already hold a report that was analysed before the signals were connected,
    // so its collapsed sections are set here by hand.
    m_collapsed = PasteCardPresentation::initiallyCollapsedTitles(session.report());
    DesktopWorkspace::QelEnvironment::set<DesktopWorkspace::PasteEscapeKey>(this, [this] { handleEscape(); });
    // Called directly and not scheduled, so that the card has its right parts before it is first
    // shown.
    refresh();
}

PasteCard::~PasteCard() = default;

bool PasteCard::isEmptyScene() const
{
    return m_options.showsScene && !m_session.hasContent() && !m_session.isRecognizingImage()
        && !m_session.ocrError();
}

// With the scene option only the empty scene is compact. Without it the card is compact until a
// result is laid out: no report, no content, or the input shown with the list of readings below
// it.
bool PasteCard::isCompact() const
{
    if (m_options.showsScene)
        return isEmptyScene();
    return !m_session.report() || !m_session.hasContent()
        || (m_session.isInputVisible() && !m_session.isEditingResult());
}

PasteDataView PasteCard::effectiveDataView() const
{
    return PasteCardPresentation::effectiveDataView(m_dataView, m_session);
}

// Holds what the presentation is computed from; equal keys mean the same presentation. An input of
// that computation left out here would leave an old result on screen after it changes.
PasteCardPresentation::Key PasteCard::presentationKey() const
{
    return {m_session.analysisRevision(),
            m_session.structuredData().has_value(),
            effectiveDataView(),
            PasteCardPresentation::trimmedQuery(m_session.query()),
            m_rawJSONBodies,
            m_session.hidesSecrets(),
            effectiveJSONLayout()};
}

PasteJSONLayout PasteCard::effectiveJSONLayout() const
{
    // Only the menu style follows the stored settings; elsewhere the layout is fixed at two
    // spaces.
    if (!isMenuStyle())
        return PasteJSONLayout::twoSpaces;
    const HostPlatform::UserDefaults &defaults = HostPlatform::UserDefaults::standard();
    const QString stored = defaults.stringValue(PasteJSONLayouts::settingsKey).value_or(QString());
    if (const std::optional<PasteJSONLayout> chosen = PasteJSONLayouts::fromRawValue(stored))
        return *chosen;
    // Until a layout is picked here, the editors' Indent setting (2 spaces, 4 spaces, Tab).
    switch (defaults.value(QString::fromLatin1(DesktopWorkspace::QelEditorStyle::indentKey)).toInt()) {
    case 1:
        return PasteJSONLayout::fourSpaces;
    case 2:
        return PasteJSONLayout::tabs;
    default:
        return PasteJSONLayout::twoSpaces;
    }
}

void PasteCard::setJSONLayout(PasteJSONLayout layout)
{
    // The layout is part of the presentation key, so storing it is enough to have the text laid
    // out anew at the next refresh.
    HostPlatform::UserDefaults::standard().setValue(PasteJSONLayouts::settingsKey, PasteJSONLayouts::rawValue(layout));
    changeViewState();
}

bool PasteCard::isResultCollapsed() const
{
    // With structured data the first row stands for the whole tree: the result counts as collapsed
    // when that row is, whatever the state of the rows below it. Otherwise one collapsed section
    // is enough.
    if (const auto &data = m_session.structuredData(); data && !data->tree.rows.isEmpty())
        return m_collapsedNodes.contains(data->tree.rows.first().id);
    return !m_collapsed.isEmpty();
}

// Expands or collapses everything, waiting for the structured data if it is still being made.
// Acting earlier would fold the report's sections, and the tree that replaces them would appear
// unfolded.
void PasteCard::expansionTask(bool expand)
{
    const int analysis = m_session.analysisRevision();
    const int input = m_session.inputRevision();
    const int load = m_session.loadRevision();
    // The three revisions are captured by value, so a request that waited is dropped once a new
    // load, edit or analysis has replaced what it was made for.
    const auto unchanged = [this, analysis, input, load] {
        return m_session.analysisRevision() == analysis && m_session.inputRevision() == input
               && m_session.loadRevision() == load;
    };
    // There is nothing to wait for when the data is there, when this input can have none, or when
    // this very analysis was found to yield none.
    const auto ready = [this, analysis] {
        return m_session.structuredData() || !m_session.canShowStructuredData()
               || m_session.structuredUnavailableAnalysis() == analysis;
    };
    // Asked for before the first test, since the data may be ready at once and no connection is
    // then needed.
    m_session.loadStructuredData();
    if (ready()) {
        setExpansion(expand);
        return;
    }
    // The handler must disconnect itself, but its connection exists only after connect returns;
    // the shared pointer lets it read the handle later.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(&m_session, &PasteSession::changed, this, [this, connection, unchanged, ready, expand] {
        if (!unchanged()) {
            disconnect(*connection);
            return;
        }
        if (!ready())
            return;
        disconnect(*connection);
        setExpansion(expand);
    });
}

void PasteCard::setExpansion(bool expand)
{
    const auto *shown = presentation();
    const auto &data = m_session.structuredData();
    const QString &label = m_session.report() ? m_session.report()->label : QString();
    if (expand) {
        // Expanding a table switches to the tree.
        if (data && effectiveDataView() == PasteDataView::table)
            m_dataView = PasteDataView::tree;
        m_collapsed.clear();
        m_collapsedNodes.clear();
        m_showAll.clear();
        if (shown) {
            // Long lists are opened as well: m_showAll holds the title of each section whose whole
            // list is shown.
            for (const PasteSection &section : shown->report.sections)
                m_showAll.insert(section.title);
        }
        if (label == u"SQL")
            m_showAll.insert(u"__sqlVisual"_s);
    } else {
        m_collapsed.clear();
        // This key shares the set with section titles but is not one, so collapsing must remove it
        // separately.
        m_showAll.remove(u"__sqlVisual"_s);
        if (data) {
            m_dataView = PasteDataView::tree;
            m_collapsedNodes.clear();
            for (const PasteValueTree::Row &row : data->tree.rows)
                if (row.container)
                    m_collapsedNodes.insert(row.id);
        } else if (shown) {
            for (const PasteSection &section : shown->report.sections)
                m_collapsed.insert(section.title);
        }
    }
    changeViewState();
}

void PasteCard::setDataView(PasteDataView view)
{
    m_dataView = view;
    changeViewState();
}

// Returns null without a report, and callers also check for null while the memo has nothing to
// show. The result points into the memo, so it must not be kept past m_memo.release().
const PasteCardPresentation::Memo::Presentation *PasteCard::presentation()
{
    if (!m_session.report())
        return nullptr;
    const PasteCardPresentation::Key key = presentationKey();
    // A large text's layout and search take long enough to be felt: they run on the pool.
    const bool inBackground = m_session.input().size() > PasteSession::decodedInPlaceBytes;
    const PasteNextStep::Session steps{m_session.input(), m_session.isOCRResult(), &m_session.structuredData()};
    // A tree or table view draws the structured data in place of the report's sections.
    if (const std::optional<PasteStructuredData> &data = m_session.structuredData();
        data && key.mode != PasteDataView::code)
        return m_memo.presentation(key, data->presentation(*m_session.report(), key.mode), steps, inBackground);
    return m_memo.presentation(key, *m_session.report(), steps, inBackground);
}

void PasteCard::setMaxResultHeight(int height)
{
    if (m_options.maxResultHeight == height)
        return;
    m_options.maxResultHeight = height;
    changeViewState();
}

void PasteCard::changeViewState()
{
    // The version is the second half of the key that refresh compares. Raising it forces a rebuild
    // even when the presentation itself is the same, as after folding a section.
    ++m_viewVersion;
    scheduleRefresh();
}

void PasteCard::setCurlTab(const QString &id)
{
    m_curlTab = id;
    changeViewState();
}

void PasteCard::toggleRawBody(const QString &title)
{
    // remove returns false when the title was not in the set, and then it is inserted; the two
    // toggles below work the same way.
    if (!m_rawJSONBodies.remove(title))
        m_rawJSONBodies.insert(title);
    // The raw and the formatted body can match the query in different places, so the old index
    // would point to another match.
    m_matchIndex = 0;
    changeViewState();
}

void PasteCard::toggleCollapsed(const QString &title)
{
    if (!m_collapsed.remove(title))
        m_collapsed.insert(title);
    changeViewState();
}

void PasteCard::toggleShowAll(const QString &listID)
{
    if (!m_showAll.remove(listID))
        m_showAll.insert(listID);
    changeViewState();
}

void PasteCard::openRowAction(const QString &action, const QString &anchor)
{
    // A text that does not read as a token is opened as new input like any other value.
    if (readsAsJWT(action)) {
        // A token is decoded in place: the anchor marks the row under which it is open, so the
        // same token in two rows opens separately.
        if (!m_decodedRows.remove(anchor))
            m_decodedRows.insert(anchor);
        changeViewState();
        return;
    }
    m_session.drillDown(action, std::nullopt);
}

void PasteCard::copyRow(const PasteRow &row, const QString &sectionTitle)
{
    m_session.copy(row.value, PasteCardPresentation::rowCopyMarker(sectionTitle, row));
}

void PasteCard::commit(std::optional<int> row)
{
    if (m_session.report() && !m_session.isEditingResult()) {
        const auto candidates =
            PasteCardPresentation::openAsCandidates(m_session, *m_session.report(), m_options.showsScene);
        // The row is limited to the last candidate: row 5 of 3 candidates gives 2, and an empty
        // list gives -1. Index 0 or less leaves the reading as it is, so only a later candidate is
        // read again.
        const int chosen = std::min(row.value_or(m_session.matchSelection()), int(candidates.size()) - 1);
        if (chosen > 0)
            m_session.readAs(candidates.at(chosen));
    }
    // Runs whether or not a reading was chosen, and also while a shown result's input is being
    // edited.
    m_session.finishEditing();
}

bool PasteCard::moveSelection(int step)
{
    // False hands the arrow key back to the input field, which then moves its caret as usual.
    if (!m_session.report() || !m_session.hasContent() || m_session.isEditingResult())
        return false;
    const int count =
        int(PasteCardPresentation::openAsCandidates(m_session, *m_session.report(), m_options.showsScene).size());
    if (count < 2)
        return false;
    m_session.setMatchSelection(PasteCardPresentation::steppedIndex(m_session.matchSelection(), step, count));
    return true;
}

// One press undoes one thing, the innermost first: the search, then editing, then a step back
// through the history, and last the content or the card itself. Changing this order would let
// Escape drop the input while a search is still open.
void PasteCard::handleEscape()
{
    if (m_session.escapeSearch()) {
        // The search may still be visible after a step, so the focus flag follows it instead of
        // being cleared.
        m_searchFocused = m_session.searchVisible();
        return;
    }
    if (m_session.isEditingResult() && m_session.hasContent()) {
        m_session.finishEditing();
        return;
    }
    if (!m_session.history().isEmpty()) {
        m_session.goBack();
        return;
    }
    resetForLoad();
    // Only a card with nothing in it is dismissed. With content, a recognition running or an error
    // shown, this press clears the session and the next one can dismiss.
    if (!m_session.hasContent() && !m_session.isRecognizingImage() && !m_session.ocrError() && m_options.onDismiss)
        m_options.onDismiss();
    else
        m_session.clear();
}

void PasteCard::pasteFromClipboard()
{
    m_session.loadPasteboard(m_clipboard);
}

// Also keeps the index in step with the query: a new query starts again at the first match. It
// must run before m_matchIndex is used, as stepMatch does.
std::optional<PasteSearch::Match> PasteCard::currentMatch()
{
    const auto *shown = presentation();
    const QString query = PasteCardPresentation::trimmedQuery(m_session.query());
    if (query != m_matchQuery) {
        m_matchQuery = query;
        m_matchIndex = 0;
    }
    if (!shown || shown->matches.isEmpty())
        return std::nullopt;
    // The matches can become fewer while the query stays the same; index 7 of 3 matches then gives
    // the last one, 2.
    return shown->matches[std::min<qsizetype>(m_matchIndex, shown->matches.size() - 1)];
}

void PasteCard::stepMatch(int delta)
{
    const auto *shown = presentation();
    // currentMatch is called here for its effect too: it resets the index if the query has changed
    // since the last step.
    if (!shown || shown->matches.isEmpty() || !currentMatch())
        return;
    const int count = int(shown->matches.size());
    const int clamped = std::min(m_matchIndex, count - 1);
    // Wraps round at both ends. The added count is needed because % keeps the sign in C++: from 0
    // back by 1 among 5 gives -1, then 4.
    m_matchIndex = ((clamped + delta) % count + count) % count;
    const PasteSearch::Match match = shown->matches[m_matchIndex];
    // A match in a folded section has no place to scroll to yet, so the section is opened and the
    // result rebuilt. Otherwise the built result only moves to the match.
    if (m_collapsed.remove(match.section)) {
        changeViewState();
        return;
    }
    if (m_result)
        m_result->showCurrentMatch();
}

void PasteCard::openSearch()
{
    // A report with a search of its own does not get the card's search as well.
    if (const auto *shown = presentation(); shown && PasteCardPresentation::hasOwnSearch(shown->report))
        return;
    if (!m_session.searchVisible())
        m_session.setSearchVisible(true);
    m_searchFocused = true;
}

// Puts the view state back to its start for a new load, and for an Escape that reaches the end of
// its steps. m_collapsed is left empty here; onAnalysisApplied fills it again for the new report.
void PasteCard::resetForLoad()
{
    m_rawJSONBodies.clear();
    m_decodedRows.clear();
    m_curlTab.reset();
    m_matchIndex = 0;
    m_collapsed.clear();
    m_collapsedNodes.clear();
    m_showAll.clear();
    m_dataView.reset();
    m_searchFocused = false;
    // Views kept across loads keep what they show; a selection made in the text before
    // (the same paste again, or the panel closed and opened) is not carried over.
    for (DesignSystem::NumberedTextView *view : findChildren<DesignSystem::NumberedTextView *>()) {
        if (view->selectedRange().length > 0)
            view->setSelectedRange(view->cursorPosition(), 0);
    }
    for (PasteRowSelection *rows : findChildren<PasteRowSelection *>())
        rows->clear();
    changeViewState();
}

void PasteCard::onInputChanged()
{
    if (m_session.searchVisible())
        m_session.setSearchVisible(false);
    m_searchFocused = false;
    // The emptied query also sends the match index back to 0, at the next call of currentMatch.
    m_session.setQuery(QString());
    // A keystroke redraws the result only when it empties some view state.
    if (m_collapsed.isEmpty() && m_showAll.isEmpty() && m_rawJSONBodies.isEmpty())
        return;
    m_collapsed.clear();
    m_showAll.clear();
    m_rawJSONBodies.clear();
    changeViewState();
}

void PasteCard::onAnalysisApplied()
{
    // The titles come from the new report, so sections folded by hand before this analysis do not
    // stay folded.
    m_collapsed = PasteCardPresentation::initiallyCollapsedTitles(m_session.report());
    changeViewState();
    // With the input hidden the card needs the focus for its shortcuts to work. It is not taken
    // while the input is visible or the search is in use, where the user may be typing.
    if (!m_session.isInputVisible() && !m_searchFocused)
        setFocus();
}

void PasteCard::onInputVisibleChanged()
{
    // The field that had the focus is gone from view, so the card takes it over.
    if (!m_session.isInputVisible())
        setFocus();
}

void PasteCard::updateShortcuts()
{
    const bool inputHidden = !m_session.isInputVisible();
    // Off while the input is visible, because the field handles the paste key itself, and off
    // during a search, so that a paste goes into the search text.
    m_pasteShortcut->setEnabled(inputHidden && !m_searchFocused);
    m_editShortcut->setEnabled(inputHidden && m_session.report().has_value());
    bool endpoints = false;
    // The presentation is asked for only once a result has been built; before that there are no
    // sections to look through.
    if (const auto *shown = m_resultBuiltFor ? presentation() : nullptr) {
        for (const PasteSection &section : shown->report.sections)
            endpoints = endpoints || std::holds_alternative<PasteSection::Endpoints>(section.content);
    }
    // isVisibleTo(this) looks only at the result's state within the card, so the answer is right
    // even while the card itself is hidden.
    m_findShortcut->setEnabled(m_result->isVisibleTo(this) && !endpoints);
    setFocusPolicy(inputHidden ? Qt::StrongFocus : Qt::NoFocus);
}

void PasteCard::scheduleRefresh()
{
    // Several changes in one turn of the event loop, such as a load that raises several signals,
    // lead to one refresh.
    if (m_refreshScheduled)
        return;
    m_refreshScheduled = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before refresh runs, so a change made during the refresh schedules another one
        // instead of being lost.
        m_refreshScheduled = false;
        refresh();
    });
}

void PasteCard::refresh()
{
    // Card-wide settings for the views inside the card.
    DesktopWorkspace::QelPasteEnvironment::write<DesktopWorkspace::PasteWrapsKey>(this, m_session.wraps());
    DesktopWorkspace::QelPasteEnvironment::write<DesktopWorkspace::PasteMenuStyleKey>(this, isMenuStyle());
    m_driver->setDataView(effectiveDataView());
    // Recognition hides an error and an error hides the input, so at most one of the three rows is
    // visible.
    const bool recognizing = m_session.isRecognizingImage();
    const bool error = !recognizing && m_session.ocrError().has_value();
    const bool input = !recognizing && !error && m_session.isInputVisible();
    const bool hasReport = m_session.report().has_value();
    m_progressRow->setVisible(recognizing);
    m_errorRow->setVisible(error);
    if (error)
        m_errorRow->setMessage(*m_session.ocrError());
    m_inputBar->setVisible(input);
    m_sceneDivider->setVisible(input && isEmptyScene());
    m_launcher->setVisible(input && isEmptyScene());
    const PasteCardPresentation::Memo::Presentation *shown = hasReport ? presentation() : nullptr;
    // Shown only when there is content but no presentation of it yet, either because the analysis
    // has not reported or because its layout is still being made.
    m_analyzing->setVisible(!recognizing && !error && !input && !shown && m_session.hasContent());
    m_inputBar->refresh();

    const bool content = shown && m_session.hasContent();
    // A presentation leads either to the list of readings, while the input is being entered, or to
    // the full result. The two are never visible together.
    const bool openAs = content && m_session.isInputVisible() && !m_session.isEditingResult();
    const bool expanded = content && !openAs;
    m_openAs->setVisible(openAs);
    if (openAs)
        m_openAs->refresh();
    m_resultDivider->setVisible(expanded && m_session.isInputVisible());
    m_result->setVisible(expanded);
    // This happens only without a report, when shown is null, so releasing the memo leaves no
    // dangling pointer for the lines below.
    if (!hasReport && !m_session.hasContent())
        releaseResult();
    if (expanded) {
        const auto key = std::pair(presentationKey(), m_viewVersion);
        // While a new presentation is made the result built before stays, as it stands.
        if (m_resultBuiltFor != key && !m_memo.isComputing()) {
            // updateShortcuts relies on this value to know that a result exists, so it is set
            // along with the rebuild.
            m_resultBuiltFor = key;
            m_result->rebuild(*shown);
        } else {
            m_result->updateStatus();
        }
    }
    // Comes after the parts are shown or hidden, because the search shortcut depends on whether
    // the result is visible.
    updateShortcuts();
    // The card paints only its surface, whose corners follow the empty scene; the parts on it
    // repaint what changes in them, so a keystroke does not repaint the whole card.
    if (const qreal radius = cornerRadius(); radius != m_paintedRadius) {
        m_paintedRadius = radius;
        update();
    }
}

void PasteCard::releaseResult()
{
    // A result can hold several times the input (its formatted text, its rows): once the
    // card is empty it is given back whole, and the next content is built into a new one.
    if (!m_resultBuiltFor && !m_memo.isComputing())
        return;
    m_resultBuiltFor.reset();
    m_memo.release();
    auto *fresh = new PasteExpandedResult(*this, this);
    fresh->setVisible(false);
    // replaceWidget returns the old layout item, which the caller owns; deleting it does not
    // delete the widget. The new result takes the same place in the column.
    delete m_layout->replaceWidget(m_result, fresh);
    // The old result is deleted from the event loop, so a call from inside it that led here can
    // still return.
    std::exchange(m_result, fresh)->deleteLater();
    HostPlatform::trimFreedMemorySoon();
}

qreal PasteCard::cornerRadius() const
{
    return isEmptyScene() ? 16 : 12;
}

void PasteCard::paintEvent(QPaintEvent *)
{
    // An embedded card draws no surface or border, so what lies behind it shows through.
    if (m_options.embedded)
        return;
    QPainter painter(this);
    // The border's 1-pixel line is centred half a pixel inside the edge, so its outline is half
    // a pixel wider in radius than the line itself.
    const qreal radius = cornerRadius();
    QColor border = CraftelColor::primaryText;
    border.setAlphaF(0.12f);
    // A line radius of 12 is passed on as 12.5, and the empty scene's 16 as 16.5.
    DesignSystem::paintSurfaceCard(painter, QRectF(rect()), radius + 0.5, CraftelColor::surface, border);
}

} // namespace WorkspaceFeature
