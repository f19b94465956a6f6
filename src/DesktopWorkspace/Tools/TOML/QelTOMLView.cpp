/*
 * Joins the TOML tool's editor, status line and output card to the workbench draft. Each model
 * change runs evaluate, which derives the result directly for a small draft or through a keyed
 * task for a large one, and then calls present to refresh the widgets from the draft and the
 * latest result. The task's callback ends in present too, so both routes draw the same way. User
 * actions write to the model and come back through its change signal; the exception is the set of
 * closed tree rows, which lives in the view and calls evaluate itself.
 */
#include "DesktopWorkspace/Tools/TOML/QelTOMLView.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/LibraryIcon.h"
#include "ScreenKit/QelCardHeader.h"
#include "ScreenKit/QelCodeView.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelLargeTextPreview.h"
#include "ScreenKit/QelLayout.h"
#include "ScreenKit/QelLineTint.h"
#include "ScreenKit/QelLineTokenizer.h"
#include "ScreenKit/QelPaneCard.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelSegmented.h"
#include "ScreenKit/QelShellEnvironment.h"
#include "ScreenKit/QelStatus.h"
#include "ScreenKit/QelTextArea.h"
#include "ScreenKit/QelToolPage.h"
#include "DesktopWorkspace/Tools/TOML/QelTOMLScreen.h"
#include "DesktopWorkspace/Tools/TOML/QelTOMLTree.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace DesktopWorkspace {

namespace {

constexpr ToolKind tool = ToolKind::toml;
const QString treeFlag = QStringLiteral("toml.tree");

// The host starts without a parent and belongs to the stack once added there. Its layout lets the
// failure or code view inside be replaced while the page stays in the stack.
QWidget *makeHost(const QString &name)
{
    auto *host = new QWidget;
    host->setObjectName(name);
    auto *layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    return host;
}

QString placeholderFor(qint64 mode)
{
    // Mode 2 is the one that reads JSON as input; the other modes read TOML.
    return mode == 2 ? u"Paste JSON\u2026"_qs : u"Paste TOML\u2026"_qs;
}

} // namespace

// Does the costly work in one go, both the conversion and the splitting into coloured lines, so
// that a large document needs neither while its output is shown. It may run in the background, so
// it must depend on the draft alone and touch neither widgets nor the model. On an error the lines
// stay empty, as the failure page does not use them.
QelTOMLView::Shown QelTOMLView::derive(const QelWorkbenchDraft &draft)
{
    Shown shown{QelTOMLTool::run(draft), {}};
    const QelTOMLTool::Result &result = shown.result;
    if (!result.error) {
        switch (result.format) {
        case QelDataFormat::yaml: shown.lines = QelLineTokenizer::yaml().lines(result.text); break;
        case QelDataFormat::xml: shown.lines = QelLineTokenizer::xml().lines(result.text); break;
        case QelDataFormat::toml: shown.lines = QelLineTokenizer::toml().lines(result.text); break;
        default: shown.lines = QelCodeLine::lines(result.text, QelCodeLine::Json{}); break;
        }
    }
    return shown;
}

QelTOMLView::QelTOMLView(QelWorkbenchModel &model, QWidget *parent)
    : QelToolScreen(QStringLiteral("toml.page"), {1.0, 1.1}, parent)
    , m_model(model)
    , m_shownOutput(new QelShownOutput(model, tool, this))
    , m_task(&QelTOMLView::derive, [this](Shown shown) {
        m_cached = std::move(shown);
        m_cachedCurrent = true;
        // The draft may have shrunk below the threshold while the task ran. evaluate has then
        // already shown a direct result, which this older one must not replace.
        if (m_size >= decltype(m_task)::threshold) {
            m_shown = m_cached;
            present();
        }
    })
{
    InputSpec input;
    input.editor.placeholder = placeholderFor(0);
    input.editor.accessibilityIdentifier = QStringLiteral("toml.input");
    makeInput(input, [this](const QString &text) {
        // Text that evaluate put into the editor can come back through this callback. The
        // comparison stops it from being written to the model again.
        if (text != m_model.draft(tool).text)
            m_model.setText(text, tool);
    });

    m_output = new QStackedWidget;
    m_output->setObjectName(QStringLiteral("toml.output"));
    m_emptyState = new QelEmptyState(QStringLiteral("toml"), QStringLiteral("Paste TOML to format it"),
                                     QStringLiteral("Cargo.toml, pyproject.toml, config files"));
    m_progress = qelCentredBusyIndicator(QStringLiteral("toml.progress"));
    m_failureHost = makeHost(QStringLiteral("toml.failure"));
    m_codeHost = makeHost(QStringLiteral("toml.text"));
    m_tree = new QelTOMLTree([this](const QString &id) { toggleCollapsed(id); });
    for (QWidget *page : {m_emptyState, m_progress, m_failureHost, m_codeHost, static_cast<QWidget *>(m_tree)})
        m_output->addWidget(page);
    makeOutput(makeOutputHeader(), m_output);

    connect(&m_model, &QelModel::changed, this, &QelTOMLView::evaluate);
    // The first pass fills the view from the draft as it stands, since no change signal may come
    // before the user edits something.
    evaluate();
}

QWidget *QelTOMLView::makeOutputHeader()
{
    auto *leading = new QWidget;
    auto *leadingLayout = new QHBoxLayout(leading);
    leadingLayout->setContentsMargins(0, 0, 0, 0);
    leadingLayout->setSpacing(6);
    m_viewPicker = qelSegI({QStringLiteral("notes"), QStringLiteral("account_tree")},
                           {QStringLiteral("Text"), QStringLiteral("Tree")}, 0, [this](int index) { setTreeView(index); });
    m_viewPicker->setObjectName(QStringLiteral("toml.view"));
    leadingLayout->addWidget(m_viewPicker);
    leadingLayout->addWidget(new QelBarSeparator);
    m_convert = new QelPopupChip(QStringLiteral("TOML"), QStringLiteral("swap_horiz"), false);
    m_convert->setObjectName(QStringLiteral("toml.convert"));
    // Rebuilding the menu each time it opens keeps its ticks in line with the draft without
    // updating them on every change.
    connect(m_convert->menu(), &QMenu::aboutToShow, this, &QelTOMLView::rebuildConvertMenu);
    leadingLayout->addWidget(m_convert);

    auto *header = new QelCardHeader(QString(), 9, new QelShellActionsSlot, leading);
    header->setRibbon(true);
    header->setHasShellSlot(true);
    return header;
}

void QelTOMLView::rebuildConvertMenu()
{
    QMenu *menu = m_convert->menu();
    // Clearing deletes the actions the menu owns and their connections with them, so reopening
    // does not pile up handlers.
    menu->clear();
    const QelWorkbenchDraft draft = m_model.draft(tool);
    const QelDataFormat current = QelTOMLTool::target(draft);
    menu->addSection(QStringLiteral("Convert to"));
    const QList<QelDataFormat> &targets = QelTOMLTool::targets();
    for (int position = 0; position < targets.size(); ++position) {
        QAction *item = menu->addAction(targets[position].title());
        if (targets[position] == current)
            item->setIcon(DesignSystem::LibraryIcon(QStringLiteral("checkmark"), 13).icon());
        // The position in targets() is what the draft stores as its choice, so the menu must list
        // the targets in that same order.
        connect(item, &QAction::triggered, this, [this, position] { selectTarget(position); });
    }
    menu->addSeparator();
    menu->addSection(QStringLiteral("Options"));
    const QelTOMLTool::Options options = QelTOMLTool::writerOptions(draft);
    const struct
    {
        QString title;
        QString key;
        bool value;
        // Passed on with the key, for a flag the draft has not stored yet. These values must agree
        // with the defaults in QelTOMLTool::Options, or the first click would start from another
        // state than the tick shows.
        bool defaultValue;
    } toggles[] = {{QStringLiteral("Sort keys"), QStringLiteral("toml.sort"), options.sort, false},
                   {QStringLiteral("Align equals signs"), QStringLiteral("toml.align"), options.align, false},
                   {QStringLiteral("Inline small tables"), QStringLiteral("toml.inline"), options.inlineSmall, true}};
    for (const auto &toggle : toggles) {
        QAction *action = menu->addAction(toggle.title);
        action->setCheckable(true);
        action->setChecked(toggle.value);
        connect(action, &QAction::triggered, this,
                [this, key = toggle.key, fallback = toggle.defaultValue] { toggleOption(key, fallback); });
    }
}

// --- Evaluation ---

void QelTOMLView::evaluate()
{
    // A small draft is derived again on each call, even when nothing in it changed, while a large
    // one shows what the task last delivered. The size is measured just when the draft changes and
    // then decides the route here, in the task's callback and in refreshOutput.
    const QelWorkbenchDraft draft = m_model.draft(tool);
    showInput(draft.text);
    // The task starts again only for a changed draft: closing a tree row keeps a large
    // document's result.
    if (!m_key || *m_key != draft) {
        m_size = decltype(m_task)::thresholdBytes(draft.text);
        m_key = draft;
        m_task.setKey(draft, m_size);
        // The cached result now belongs to an earlier draft. It may stay on screen, but
        // refreshOutput reports it as not settled until the callback sets this again.
        m_cachedCurrent = false;
    }
    if (m_size < decltype(m_task)::threshold)
        m_shown = derive(draft);
    else
        m_shown = m_cached; // the last background result, perhaps of another text, until the new one
    present();
}

void QelTOMLView::present()
{
    // The draft is read afresh, because the task's callback also lands here, possibly long after
    // the evaluate that started it.
    const QelWorkbenchDraft draft = m_model.draft(tool);
    const QelTOMLScreen::Status line = QelTOMLScreen::statusLine(draft, result());
    status()->setStatus(line.text, line.color, line.facts);

    const bool treeOn = draft.flags.value(treeFlag, false);
    m_viewPicker->setSelected({treeOn ? 1 : 0});
    const QelDataFormat target = QelTOMLTool::target(draft);
    m_convert->setTitle(target.title());
    // The chip is lit when the output is something other than TOML.
    m_convert->setOn(target != QelDataFormat::toml);
    editor()->setPlaceholder(placeholderFor(draft.mode));

    refreshEditor(draft);
    refreshOutput(draft);
}

void QelTOMLView::refreshEditor(const QelWorkbenchDraft &draft)
{
    // Modes 0 and 1 share the TOML colouring, so switching between them does not install a new
    // highlighter.
    const qint64 highlightMode = draft.mode == 2 ? 2 : 0;
    if (m_highlightMode != highlightMode) {
        m_highlightMode = highlightMode;
        // The colouring stops for a long input, also while the editor previews its start.
        const auto tooLong = [this] { return m_model.draft(tool).text.size() > QelLineTokenizer::maximumColouredLength; };
        if (highlightMode == 2)
            editor()->setHighlight([tooLong](const QString &text) {
                return tooLong() ? QList<QelHighlight>{} : toneRanges(text, QelCodeLine::Json{});
            });
        else
            editor()->setHighlight([tooLong](const QString &text) {
                return tooLong() ? QList<QelHighlight>{} : QelLineTokenizer::toml().highlights(text);
            });
    }
    // Empty input shows neither tints nor a message, even if a result of earlier text is still
    // held.
    const QelTOMLTool::Result *shown = draft.text.isEmpty() ? nullptr : result();
    QelLineTints tints;
    if (shown) {
        for (const int line : shown->errorLines)
            tints.insert(line - 1, QelLineTint::error);
    }
    applyLineTints(tints, *editor()->textView());
    std::optional<QString> message;
    if (shown && shown->error)
        message = QStringLiteral("Line %1: ").arg(shown->error->line) + shown->error->message;
    showInlineError(message);
}

void QelTOMLView::refreshOutput(const QelWorkbenchDraft &draft)
{
    // Copy Output takes what the card shows; while a large document's result is still the one
    // before, Save Output waits for the new one.
    const bool settled = m_size < decltype(m_task)::threshold || m_cachedCurrent;
    // Without a usable result the reported output is empty, so text from an earlier success cannot
    // be copied. The tree and code branches below report their own text.
    if (draft.text.isEmpty() || !m_shown || m_shown->result.error)
        m_shownOutput->report(QString(), settled);
    if (draft.text.isEmpty()) {
        m_output->setCurrentWidget(m_emptyState);
        return;
    }
    if (!m_shown) {
        m_output->setCurrentWidget(m_progress);
        return;
    }
    const QelTOMLTool::Result &shown = m_shown->result;
    if (shown.error) {
        const QString title = QelTOMLScreen::failureTitle(draft, shown);
        // The page is rebuilt just when its wording changes, as present runs on each model change
        // and often brings the same error again.
        if (!m_failure || m_failureText != title + u'\n' + shown.hint) {
            m_failureText = title + u'\n' + shown.hint;
            delete m_failure;
            m_failure = QelEmptyState::failure(title, shown.hint, QStringLiteral("error"));
            m_failureHost->layout()->addWidget(m_failure);
        }
        m_output->setCurrentWidget(m_failureHost);
        return;
    }
    if (draft.flags.value(treeFlag, false) && shown.value) {
        // Only the view on show answers the card's find bar and copy.
        delete m_code;
        // With the pointer cleared, the next switch to text finds no code view and builds a new
        // one.
        m_code = nullptr;
        m_codeText.clear();
        const QList<QelTOMLTool::TreeRow> rows = QelTOMLTool::treeRows(*shown.value, shown.info, m_collapsed);
        m_shownOutput->report(QelTOMLScreen::rowsText(rows), settled);
        m_tree->setRows(rows);
        // The rows are set before the pane, so a newly joined pane gets the current rows at once.
        // Setting a pane filters and publishes again, which is why it is skipped when the pane is
        // the same.
        if (m_tree->pane() != outputCard()->pane())
            m_tree->setPane(outputCard()->pane());
        m_output->setCurrentWidget(m_tree);
        return;
    }
    // Lets go of the card's pane, so the hidden tree no longer answers its find bar.
    m_tree->setPane(nullptr);
    // The code view is kept while format and text are the same, which also keeps its scroll
    // position. The sharing test comes first because it merely compares data pointers: a cached
    // large result shares its text with m_codeText and needs no full comparison. A small draft
    // yields a new string each time and is compared by content.
    if (!m_code || m_codeFormat != shown.format || !(m_codeText.isSharedWith(shown.text) || m_codeText == shown.text)) {
        m_codeText = shown.text;
        m_codeFormat = shown.format;
        delete m_code;
        m_code = new QelCodeView(m_shown->lines, {}, true);
        m_codeHost->layout()->addWidget(m_code);
    }
    m_shownOutput->report(shown.text, settled);
    m_output->setCurrentWidget(m_codeHost);
}

// --- Actions ---

void QelTOMLView::selectTarget(int position)
{
    // In mode 1 the target is JSON whatever the choice says, so the mode goes back to 0 for the
    // picked target to count. Mode 2 is left alone, and the input stays JSON.
    m_model.setField(tool, &QelWorkbenchDraft::choice, position);
    if (m_model.draft(tool).mode == 1)
        m_model.setField(tool, &QelWorkbenchDraft::mode, qint64(0));
}

void QelTOMLView::setTreeView(int index)
{
    const bool treeOn = m_model.draft(tool).flags.value(treeFlag, false);
    // The flag can just be flipped, not set, so picking the view already on show must return here
    // or it would switch to the other one.
    if ((index == 1) == treeOn)
        return;
    m_model.toggleFlag(tool, treeFlag, false);
}

void QelTOMLView::toggleOption(const QString &key, bool defaultValue)
{
    m_model.toggleFlag(tool, key, defaultValue);
}

void QelTOMLView::toggleCollapsed(const QString &id)
{
    // The set holds the closed ids, so a table starts open until it is clicked. remove returns
    // false for an id that was not in the set, and that one is then added.
    if (!m_collapsed.remove(id))
        m_collapsed.insert(id);
    // The closed rows are not part of the draft, so the model sends no change signal and the view
    // has to refresh itself.
    evaluate();
}

} // namespace DesktopWorkspace
