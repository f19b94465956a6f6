/*
 * Builds the CSV screen, with the input text on one card and a table or JSON page on the other,
 * and keeps both in step with the model. Model changes and the choices held in m_state lead to
 * evaluate, which packs them into a key and has a result derived, at once for a small text and
 * through m_task for a large one. A result to be shown goes to present, which stores it in m_shown
 * and lets the refresh methods fill the widgets. Text, delimiter, mode and option flags live in
 * the model's draft, while sort, filters, hidden columns and type overrides live in this view.
 */
#include "DesktopWorkspace/Tools/CSV/QelCSVView.h"

#include "DesignSystem/CraftelColor.h"
#include "ScreenKit/QelBarIcon.h"
#include "ScreenKit/QelCardHeader.h"
#include "ScreenKit/QelClipboard.h"
#include "ScreenKit/QelCodeView.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelLargeTextPreview.h"
#include "ScreenKit/QelLayout.h"
#include "ScreenKit/QelLineTint.h"
#include "ScreenKit/QelPaneCard.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelSegmented.h"
#include "ScreenKit/QelShellEnvironment.h"
#include "ScreenKit/QelStatus.h"
#include "ScreenKit/QelTextArea.h"
#include "ScreenKit/QelToolPage.h"
#include "DesktopWorkspace/Tools/CSV/QelCSVFilterEditor.h"
#include "DesktopWorkspace/Tools/CSV/QelCSVFiltersBar.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace DesktopWorkspace {

namespace {

constexpr ToolKind tool = ToolKind::csv;
// Keys into the draft's flags. An unset trim flag counts as off and the other two as on, which the
// code writes as key != trimFlag.
const QString headerFlag = QStringLiteral("csv.header");
const QString trimFlag = QStringLiteral("csv.trim");
const QString numbersFlag = QStringLiteral("csv.numbers");

} // namespace

QelCSVView::QelCSVView(QelWorkbenchModel &model, QWidget *parent)
    : QelToolScreen(QStringLiteral("csv.page"), {0.8, 1.4}, parent)
    , m_model(model)
    , m_shownOutput(new QelShownOutput(model, tool, this))
    , m_task(&QelCSVWork::derive, [this](QelCSVWork::Result result) {
        m_cached = std::move(result);
        // A background result may arrive after a small text has replaced the large one. It is
        // cached either way but not presented then, as evaluate has already shown the small text's
        // own rows.
        if (m_size >= decltype(m_task)::threshold)
            present(*m_cached, true);
    })
{
    // Input card: the text with its tints and the first issue under it.
    InputSpec input;
    input.editor.placeholder = QStringLiteral("Paste CSV or TSV\u2026");
    input.editor.accessibilityIdentifier = QStringLiteral("csv.input");
    makeInput(input, [this](const QString &text) {
        // Text equal to the draft's is not written back, so an editor change that merely mirrors
        // the model ends here instead of going round again.
        if (text != m_model.draft(tool).text)
            m_model.setText(text, tool);
    });
    // The function captures nothing and works from its argument alone, so it does not touch the
    // view when it runs off the main thread.
    editor()->setHighlight([](const QString &text) { return QelCSV::inputHighlights(text); },
                           QelTextArea::HighlightThread::any);

    // Output card: the header's controls, the filters bar and the table or JSON.
    QWidget *outputHeader = makeOutputHeader();
    auto *output = new QWidget;
    auto *outputColumn = new QVBoxLayout(output);
    outputColumn->setContentsMargins(0, 0, 0, 0);
    outputColumn->setSpacing(0);
    m_filtersBar = new QelCSVFiltersBar({[this](int column) { addFilter(column); },
                                         [this](const QelCSVFilter &filter) { editFilter(filter); },
                                         [this](const QUuid &id) { removeFilter(id); }});
    outputColumn->addWidget(m_filtersBar);
    m_output = new QStackedWidget;
    m_output->setObjectName(QStringLiteral("csv.output"));
    m_emptyState = new QelEmptyState(QStringLiteral("view-table"), QStringLiteral("Paste rows to see a table"),
                                     QStringLiteral("Comma, tab, semicolon or pipe"));
    m_progress = qelCentredBusyIndicator(QStringLiteral("csv.progress"));
    m_jsonHost = new QWidget;
    m_jsonHost->setObjectName(QStringLiteral("csv.json"));
    auto *jsonLayout = new QVBoxLayout(m_jsonHost);
    jsonLayout->setContentsMargins(0, 0, 0, 0);
    m_grid = new QelCSVGrid([this](const QelCSVGridAction &action) { handleGridAction(action); });
    m_output->addWidget(m_emptyState);
    m_output->addWidget(m_progress);
    m_output->addWidget(m_jsonHost);
    m_output->addWidget(m_grid);
    outputColumn->addWidget(m_output, 1);
    makeOutput(outputHeader, output);
    m_grid->setPane(outputCard()->pane());

    connect(&m_model, &QelModel::changed, this, &QelCSVView::evaluate);
    // Comes last because evaluate goes on to present, which uses the editor, chips, bar and grid
    // created above.
    evaluate();
}

// The popup is tested first because closeEditorPopup clears m_popup at once but deletes the frame
// later, so the editor inside can outlive its closing for a moment.
QelCSVFilterEditor *QelCSVView::filterEditor() const
{
    return m_popup ? m_filterEditor.data() : nullptr;
}

QelCSVView::~QelCSVView()
{
    // Deleted while the members still exist. The popup is a child widget, and the base class would
    // delete it after m_state is gone, when its destroyed handler still writes m_state.editing.
    delete m_popup;
}

QWidget *QelCSVView::makeOutputHeader()
{
    auto *leading = new QWidget;
    auto *leadingLayout = new QHBoxLayout(leading);
    leadingLayout->setContentsMargins(0, 0, 0, 0);
    leadingLayout->setSpacing(6);
    QelSegmented::Item table{0, QStringLiteral("Table")};
    table.icon = table.ribbonIcon = QStringLiteral("table_view");
    QelSegmented::Item json{1, QStringLiteral("JSON")};
    json.icon = json.ribbonIcon = QStringLiteral("data_object");
    m_modePicker = new QelSegmented({table, json}, {0}, QelSegmented::Style::regular, [this](int index) { setViewMode(index); });
    m_modePicker->setObjectName(QStringLiteral("csv.mode"));
    leadingLayout->addWidget(m_modePicker);
    leadingLayout->addWidget(new QelBarSeparator);
    m_delimiter = new QelPopupChip(QStringLiteral("Comma"), QStringLiteral("more_vert"), false);
    m_delimiter->setObjectName(QStringLiteral("csv.delimiter"));
    // The menu is filled each time it opens, so its check marks come from the draft of that moment
    // and need no updating in between.
    connect(m_delimiter->menu(), &QMenu::aboutToShow, this, &QelCSVView::rebuildDelimiterMenu);
    leadingLayout->addWidget(m_delimiter);

    auto *trailing = new QWidget;
    auto *trailingLayout = new QHBoxLayout(trailing);
    trailingLayout->setContentsMargins(0, 0, 0, 0);
    trailingLayout->setSpacing(6);
    m_filterToggle = new QelBarIcon(QStringLiteral("filter_alt"), QStringLiteral("Filter rows"), QStringLiteral("Filter"));
    m_filterToggle->setObjectName(QStringLiteral("csv.filters"));
    connect(m_filterToggle, &QAbstractButton::clicked, this, &QelCSVView::toggleFilters);
    trailingLayout->addWidget(m_filterToggle);
    trailingLayout->addWidget(new QelShellActionsSlot);

    auto *header = new QelCardHeader(QString(), 9, trailing, leading);
    header->setRibbon(true);
    header->setHasShellSlot(true);
    return header;
}

void QelCSVView::rebuildDelimiterMenu()
{
    QMenu *menu = m_delimiter->menu();
    menu->clear();
    const QelWorkbenchDraft draft = m_model.draft(tool);
    const QelCSV::Options options = QelCSV::optionsFromDraft(draft);
    menu->addSection(QStringLiteral("Delimiter"));
    for (const QelCSVDelimiter delimiter : {QelCSVDelimiter::autoDetect, QelCSVDelimiter::comma, QelCSVDelimiter::tab,
                                            QelCSVDelimiter::semicolon, QelCSVDelimiter::pipe}) {
        QAction *item = menu->addAction(QelCSV::delimiterTitle(delimiter));
        if (delimiter == options.delimiter)
            item->setIcon(DesignSystem::LibraryIcon(QStringLiteral("checkmark"), 13).icon());
        // The loop variable is captured by value, since the action fires long after the loop has
        // ended.
        connect(item, &QAction::triggered, this, [this, delimiter] { selectDelimiter(delimiter); });
    }
    menu->addSeparator();
    menu->addSection(QStringLiteral("Options"));
    const std::pair<QString, QString> toggles[] = {{QStringLiteral("First row is header"), headerFlag},
                                                   {QStringLiteral("Trim spaces"), trimFlag},
                                                   {QStringLiteral("Detect numbers"), numbersFlag}};
    for (const auto &[title, key] : toggles) {
        QAction *toggle = menu->addAction(title);
        toggle->setCheckable(true);
        // The fallback must match the one toggleOption passes to the model. If they differed, the
        // first click on an unset flag could leave it as the menu already showed it.
        toggle->setChecked(draft.flags.value(key, key != trimFlag));
        // The key is copied into the handler because the toggles array is local and gone by the
        // time the menu is used.
        connect(toggle, &QAction::triggered, this, [this, key] { toggleOption(key); });
    }
}

// --- Evaluation ---

void QelCSVView::evaluate()
{
    // Runs on the model's changed signal and after a change to this view's own choices. It
    // compares the size measured for the text with the task's threshold: below it the result is
    // derived and presented within this call, otherwise the task delivers it later through the
    // callback set in the constructor.
    const QelWorkbenchDraft draft = m_model.draft(tool);
    // The shared-buffer test comes first because it costs nothing, while comparing two large equal
    // texts reads them through. The size is measured again just when the text differs.
    const bool sameText = m_haveKey && (draft.text.isSharedWith(m_key.text) || draft.text == m_key.text);
    if (!sameText)
        m_size = decltype(m_task)::thresholdBytes(draft.text);
    showInput(draft.text);
    QelCSVWork::Key key;
    key.text = draft.text;
    key.options = QelCSV::optionsFromDraft(draft);
    key.filters = m_state.filters;
    key.sort = m_state.sort;
    key.typeOverride = m_state.typeOverride;
    // Hidden columns belong to the key because the copied table text leaves them out, so hiding
    // one needs a new result even though the rows stay the same.
    key.hidden = m_state.hidden;
    key.json = QelCSVScreen::isJSONMode(draft.mode);
    // The read of the same text with the same options is kept: a new sort or filter of a
    // large table does not read it again.
    const auto known = [&](const std::optional<QelCSVWork::Result> &result) -> std::shared_ptr<const QelCSV::Table> {
        if (result && result->options == key.options && (result->text.isSharedWith(key.text) || result->text == key.text))
            return result->table;
        return nullptr;
    };
    // The result on show is tried before the last background one. Filters and sort play no part in
    // the match, as they select and order rows of a table already read.
    key.known = known(m_shown);
    if (!key.known)
        key.known = known(m_cached);
    m_key = key;
    m_haveKey = true;
    m_task.setKey(key, m_size);
    if (m_size < decltype(m_task)::threshold) {
        // The last background result is of a large text no longer here; a later large text
        // is read afresh anyway.
        if (m_cached)
            qelReleaseOnPool(std::exchange(m_cached, std::nullopt));
        present(QelCSVWork::derive(key), true);
    }
    else if (m_cached)
        present(*m_cached, false); // the last background result, perhaps of another text, until the new one
    else
        present(std::nullopt, false);
}

// Makes a result the one on show and refreshes the widgets from it. `current` is false while an
// earlier result, or none, stands in for a large text still being read.
void QelCSVView::present(const std::optional<QelCSVWork::Result> &result, bool current)
{
    // No result counts as an empty header, so going from a table with the header "name, age" to no
    // result is a header change as well.
    const QStringList header = result && result->table ? result->table->header : QStringList();
    const bool newHeader = m_header && *m_header != header;
    // Stored before the evaluate call below. The nested present then compares the new header with
    // itself and does not reset and evaluate once more.
    m_header = header;
    m_shown = result;
    if (newHeader && (m_state.sort || !m_state.filters.isEmpty() || !m_state.hidden.isEmpty() || !m_state.typeOverride.isEmpty())) {
        m_state.resetForNewHeader();
        evaluate(); // the rows again, without the old header's choices
        // The nested call has already refreshed the widgets and reported the output. Going on
        // would repeat that work for a result derived with the old choices.
        return;
    }
    refreshEditor();
    refreshControls();
    refreshOutput();
    // What Copy Output takes: the JSON, or the rows in view with their filters and order, both
    // written with the result (a large table's on the pool). Save Output waits for the result
    // of the text and choices in place.
    const QelWorkbenchDraft draft = m_model.draft(tool);
    // The text is checked as well as the table, so an emptied input offers nothing to copy. A true
    // value also means m_shown holds a result, which the lines below rely on.
    const bool shown = !draft.text.isEmpty() && table();
    const QString copied = !shown                                 ? QString()
                           : QelCSVScreen::isJSONMode(draft.mode) ? m_shown->json
                                                                  : m_shown->tableText;
    // An empty text counts as current because there is no pending result to wait for.
    m_shownOutput->report(copied, current || draft.text.isEmpty());
}

void QelCSVView::refreshEditor()
{
    const QelCSV::Table *shown = table();
    QelLineTints tints;
    if (shown) {
        for (const QelCSV::Issue &issue : shown->issues)
            tints.insert(issue.line - 1, QelLineTint::error);
    }
    applyLineTints(tints, *editor()->textView());
    showInlineError(shown && !shown->issues.isEmpty() ? std::optional(shown->issues.first().message) : std::nullopt);
}

void QelCSVView::refreshControls()
{
    const QelWorkbenchDraft draft = m_model.draft(tool);
    const QelCSV::Options options = QelCSV::optionsFromDraft(draft);
    // An empty text hides the table even if m_shown still holds one, so the status line, delimiter
    // chip and filters bar treat it as absent.
    const QelCSV::Table *shown = draft.text.isEmpty() ? nullptr : table();
    const bool json = QelCSVScreen::isJSONMode(draft.mode);

    QelCSVScreen::StatusInput input;
    input.textEmpty = draft.text.isEmpty();
    input.table = shown;
    input.visible = m_shown ? m_shown->visible.size() : 0;
    input.json = json;
    input.filters = m_state.filters.size();
    input.sort = m_state.sort;
    input.numeric = m_shown ? m_shown->numeric : QList<bool>{};
    input.numbers = options.numbers;
    const QelCSVScreen::Status line = QelCSVScreen::statusLine(input);
    status()->setStatus(line.text, line.color, line.facts, line.tone);

    m_modePicker->setSelected({json ? 1 : 0});
    const bool chosen = options.delimiter != QelCSVDelimiter::autoDetect;
    // With automatic detection the chip names the delimiter found in the text, and a comma until a
    // table has been read.
    m_delimiter->setTitle(chosen ? QelCSV::delimiterTitle(options.delimiter)
                                 : QelCSV::delimiterName(shown ? shown->delimiter : QChar(u',')));
    // The chip lights when the draft's choice is non-zero too. A delimiter that the options report
    // while choice is 0 names the chip but leaves it unlit.
    m_delimiter->setOn(chosen && draft.choice != 0);

    m_filterToggle->setTitle(m_state.showsFilters ? QStringLiteral("Hide filters") : QStringLiteral("Filter rows"));
    m_filterToggle->setOn(m_state.showsFilters || !m_state.filters.isEmpty());
    m_filterToggle->setDimmed(draft.text.isEmpty());

    // Active filters keep the bar in view even when the toggle is off, so rows are not left out
    // without a visible reason. With two filters set, Hide filters changes the button's title but
    // the bar stays.
    const bool barShown = (m_state.showsFilters || !m_state.filters.isEmpty()) && !draft.text.isEmpty() && shown;
    m_filtersBar->setVisible(barShown);
    if (barShown)
        m_filtersBar->setContent(m_state.filters, shown->header, m_shown->visible.size(), shown->rows.size());
    // A popup needs both the bar and a filter being edited. When a new text removes the table, for
    // example, an open editor goes with it.
    if (!barShown || !m_state.editing)
        closeEditorPopup();
}

// Picks one of four pages in order: the empty state, the busy indicator while there is no table,
// the JSON page, then the grid. Each early return leaves the later pages' content as it was.
void QelCSVView::refreshOutput()
{
    const QelWorkbenchDraft draft = m_model.draft(tool);
    const QelCSV::Table *shown = table();
    if (draft.text.isEmpty()) {
        // The grid and the JSON page would otherwise keep the last table, however large.
        m_grid->setContent({});
        delete std::exchange(m_jsonContent, nullptr);
        m_jsonShownFor.clear();
        m_output->setCurrentWidget(m_emptyState);
        return;
    }
    if (!shown) {
        m_output->setCurrentWidget(m_progress);
        return;
    }
    if (QelCSVScreen::isJSONMode(draft.mode)) {
        // One issue is enough to replace the whole JSON output with its message, whereas the grid
        // still shows the table. This is decided before hasJSON is looked at, so a failure does
        // not wait for JSON to be written.
        const std::optional<QString> failure =
            shown->issues.isEmpty() ? std::nullopt : std::optional(shown->issues.first().message);
        if (!failure && !m_shown->hasJSON) {
            // A large table read for the grid: its JSON is being written in the background.
            m_output->setCurrentWidget(m_progress);
            return;
        }
        // The JSON page follows the result on show: the failure, or the text it holds. A
        // large text is compared by its buffer first.
        const QString &json = failure ? *failure : m_shown->json;
        // The failure flag is compared as well as the text, since the two cases use different
        // widgets. When both match, the existing widget stays, so a refresh that changes nothing
        // does not rebuild a long code view.
        const bool same = m_jsonContent && m_jsonIsFailure == failure.has_value()
                          && (m_jsonShownFor.isSharedWith(json) || m_jsonShownFor == json);
        if (!same) {
            // Keeping a copy of the string shares its buffer, which is what lets the next
            // comparison succeed without reading the text.
            m_jsonShownFor = json;
            m_jsonIsFailure = failure.has_value();
            delete m_jsonContent;
            if (failure)
                m_jsonContent = QelEmptyState::failure(QStringLiteral("Some rows need attention"), *failure,
                                                       QStringLiteral("error"));
            else
                m_jsonContent = new QelCodeView(m_shown->jsonLines, {}, true);
            m_jsonHost->layout()->addWidget(m_jsonContent);
        }
        m_output->setCurrentWidget(m_jsonHost);
        return;
    }
    QelCSVGrid::Content content;
    content.table = m_shown->table;
    content.rows = m_shown->visible;
    content.hidden = m_state.hidden;
    content.numeric = m_shown->numeric;
    content.sort = m_state.sort;
    // The columns with a filter are passed separately from the rows, which already have the
    // filters applied in m_shown->visible.
    for (const QelCSVFilter &filter : std::as_const(m_state.filters))
        content.filtered.insert(filter.column);
    m_grid->setContent(std::move(content));
    m_output->setCurrentWidget(m_grid);
}

// --- Actions ---

void QelCSVView::handleGridAction(const QelCSVGridAction &action)
{
    using Kind = QelCSVGridAction::Kind;
    // The action's flag depends on its kind: ascending for a sort, numbers rather than text for a
    // type override. Cases that break change what is derived and share the evaluate call at the
    // end.
    switch (action.kind) {
    case Kind::sort:
        m_state.sort = QelCSVScreen::Sort{action.column, action.flag};
        break;
    case Kind::filter:
        m_state.showsFilters = true;
        m_state.editing = QelCSVScreen::newFilter(action.column, m_shown ? m_shown->numeric : QList<bool>{});
        // Evaluated before the popup opens, so the filters bar is already in view and the popup
        // can be placed beneath it.
        evaluate();
        showEditorPopup();
        return;
    case Kind::hide:
        // Just the display and the copied text lose the column. Its sort and filters stay in
        // m_state and go on into the key.
        m_state.hidden.insert(action.column);
        break;
    case Kind::copy:
        // Copies the cells of the rows in view, in their shown order. Nothing in the state
        // changes, so there is no evaluate.
        if (const QelCSV::Table *shown = table())
            qelClipboard(this).writeString(QelCSVScreen::columnText(*shown, m_shown->visible, action.column));
        return;
    case Kind::number:
        m_state.typeOverride.insert(action.column, action.flag);
        break;
    }
    evaluate();
}

void QelCSVView::setViewMode(int index)
{
    // Index 1 stores mode 2, which isJSONMode accepts, and index 0 stores mode 0. The screen
    // follows through the model's changed signal rather than a direct call.
    m_model.setField(tool, &QelWorkbenchDraft::mode, qint64(index == 1 ? 2 : 0));
}

void QelCSVView::selectDelimiter(QelCSVDelimiter delimiter)
{
    m_model.setField(tool, &QelWorkbenchDraft::choice, int(delimiter));
    // Picking a delimiter turns mode 1 back into 0, while the JSON modes 2 and 3 stay, so the view
    // does not switch away from JSON.
    if (m_model.draft(tool).mode == 1)
        m_model.setField(tool, &QelWorkbenchDraft::mode, qint64(0));
}

void QelCSVView::toggleOption(const QString &key)
{
    m_model.toggleFlag(tool, key, key != trimFlag);
}

void QelCSVView::toggleFilters()
{
    m_state.showsFilters = !m_state.showsFilters;
    // Showing or hiding the bar does not affect the rows, so the controls are refreshed without
    // deriving a new result.
    refreshControls();
}

void QelCSVView::addFilter(int column)
{
    // The new filter is a draft in m_state.editing and does not touch the rows until
    // applyEditedFilter adds it to the list.
    m_state.editing = QelCSVScreen::newFilter(column, m_shown ? m_shown->numeric : QList<bool>{});
    showEditorPopup();
}

void QelCSVView::editFilter(const QelCSVFilter &filter)
{
    // The copy keeps the filter's id, by which applyEditedFilter later finds the entry to replace.
    m_state.editing = filter;
    showEditorPopup();
}

void QelCSVView::removeFilter(const QUuid &id)
{
    // Matched by id rather than column, because one column can have several filters.
    m_state.filters.removeIf([&id](const QelCSVFilter &filter) { return filter.id == id; });
    evaluate();
}

// Takes the editor's answer. No value means the edit was given up, and the filter list stays as it
// was. A known id is replaced in its place, and an unknown one goes to the end.
void QelCSVView::applyEditedFilter(const std::optional<QelCSVFilter> &filter)
{
    if (filter) {
        const auto same = std::find_if(m_state.filters.begin(), m_state.filters.end(),
                                       [&](const QelCSVFilter &kept) { return kept.id == filter->id; });
        if (same != m_state.filters.end())
            *same = *filter;
        else
            m_state.filters.append(*filter);
    }
    m_state.editing.reset();
    closeEditorPopup();
    evaluate();
}

// Opens an editor for m_state.editing, which the caller must set first. Without it, or without a
// table to take the header from, an earlier popup is closed and no new one opens.
void QelCSVView::showEditorPopup()
{
    closeEditorPopup();
    if (!m_state.editing || !table())
        return;
    // Brings the bar to its current visibility before the position is worked out. It also runs
    // before the popup exists, since it closes an open one when the bar is not shown.
    refreshControls();
    m_popup = new QFrame(this, Qt::Popup);
    m_popup->setObjectName(QStringLiteral("csv.filterPopover"));
    m_popup->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(m_popup);
    layout->setContentsMargins(0, 0, 0, 0);
    m_filterEditor = new QelCSVFilterEditor(*m_state.editing, table()->header,
                                            [this](std::optional<QelCSVFilter> result) {
                                                // Leave the editor's own signal before it goes.
                                                QMetaObject::invokeMethod(this, [this, result] { applyEditedFilter(result); },
                                                                          Qt::QueuedConnection);
                                            });
    layout->addWidget(m_filterEditor);
    // Placed 12 pixels in from the left, under the filters bar when it is visible, otherwise at
    // the top of the output area.
    const QPoint below = m_filtersBar->isVisible() ? m_filtersBar->mapToGlobal(QPoint(12, m_filtersBar->height()))
                                                   : m_output->mapToGlobal(QPoint(12, 0));
    m_popup->adjustSize();
    m_popup->move(below);
    m_popup->show();
    // Dismissed by a click elsewhere: the edit is dropped.
    connect(m_popup, &QWidget::destroyed, this, [this] { m_state.editing.reset(); });
    m_popup->setAttribute(Qt::WA_DeleteOnClose);
}

// Closes the popup without touching m_state.editing. showEditorPopup depends on that, as it calls
// this when the next filter to edit is already stored there.
void QelCSVView::closeEditorPopup()
{
    if (m_popup) {
        QFrame *popup = m_popup;
        // Cleared before close, so code that runs during the closing finds no popup and does not
        // close it a second time.
        m_popup = nullptr;
        // Without this, the destroyed handler would run when the old frame is deleted, possibly
        // after a new popup has opened, and would clear the new edit.
        popup->disconnect(this);
        popup->close();
        popup->deleteLater();
    }
}

} // namespace DesktopWorkspace
