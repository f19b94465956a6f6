/*
 * Builds the .env screen, one card whose toolbar sits over a body that is laid out anew for each
 * mode and layout. Typing goes from an editor into the model's draft, and changes of the model,
 * the view state or the reveal period all end in refresh(), the one place that brings the widgets
 * up to date. refresh() gets a Reading of both texts, at once for short ones and through m_task
 * for long ones, with busy pages on show until the task's callback calls present(). The Reading
 * does not depend on the mode, so switching between Diff and Validate presents the same one again.
 */
#include "DesktopWorkspace/Tools/DevOps/QelEnvToolView.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/CraftelStatusGlyph.h"
#include "ScreenKit/QelBarIcon.h"
#include "ScreenKit/QelCardHeader.h"
#include "ScreenKit/QelColors.h"
#include "ScreenKit/QelDataTable.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelLargeTextPreview.h"
#include "ScreenKit/QelLayout.h"
#include "ScreenKit/QelLineTint.h"
#include "ScreenKit/QelPaneCard.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelRibbon.h"
#include "ScreenKit/QelSecretField.h"
#include "ScreenKit/QelSegmented.h"
#include "ScreenKit/QelStatus.h"
#include "ScreenKit/QelTextArea.h"
#include "ScreenKit/QelToolPage.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsState.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsTints.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsViews.h"
#include "DesktopWorkspace/Tools/DevOps/QelEnvScreen.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"
#include "HostPlatform/Text.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace DesktopWorkspace {

namespace {

constexpr ToolKind tool = ToolKind::envDiff;
// The reveal button's tooltip in refreshToolbar() spells out the same 15 seconds, so the two must
// change together.
constexpr double revealSeconds = 15;

using DesignSystem::CraftelColor;
using namespace QelEnvScreen;

// The capsule that states a good result.
class MatchPill : public QWidget
{
public:
    explicit MatchPill(const QString &text, QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("envDiff.match"));
        setAccessibleName(text);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(12, 0, 12, 0);
        row->setSpacing(6);
        row->addWidget(new DesignSystem::CraftelStatusGlyph(DesignSystem::CraftelStatusGlyph::Kind::ok, 16, this));
        auto *label = new QLabel(text, this);
        label->setFont(DesignSystem::CraftelFont::system(12, QFont::DemiBold));
        label->setStyleSheet(QStringLiteral("color: %1;").arg(QColor(CraftelColor::primaryText).name(QColor::HexArgb)));
        row->addWidget(label);
        // The capsule painted below is 30 high whatever the widget's size, so this height and the
        // numbers in paintEvent() belong together.
        setFixedHeight(30 + 2); // room for the shadow below
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Inset by half a point so that the hairline drawn on its edge stays inside the widget.
        const QRectF capsule(0.5, 0.5, width() - 1, 30 - 1);
        // Four capsules, grown by 2, 1.5, 1 and 0.5 points on each side, are laid over one
        // another, each at alpha int(255 * 0.12 / 4) = 7. All four overlap in the middle and only
        // the largest reaches the rim, which makes the edge fade.
        for (int i = 4; i >= 1; --i) { // a soft shadow, black at 12%, one point down
            QPainterPath shadow;
            shadow.addRoundedRect(capsule.translated(0, 1).adjusted(-i / 2.0, -i / 2.0, i / 2.0, i / 2.0), 15, 15);
            painter.fillPath(shadow, QColor(0, 0, 0, int(255 * 0.12 / 4)));
        }
        QPainterPath shape;
        shape.addRoundedRect(capsule, 15, 15);
        painter.fillPath(shape, QColor(CraftelColor::surface));
        painter.setPen(QPen(QColor(CraftelColor::hairline), 0.5));
        painter.drawPath(shape);
    }
};

// A pill centred in the area it fills.
QWidget *centred(QWidget *pill)
{
    // The host has no parent yet; the stack it is added to takes it over, and the pill with it.
    auto *host = new QWidget;
    auto *layout = new QVBoxLayout(host);
    layout->addStretch(1);
    layout->addWidget(pill, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return host;
}

QelTableText badgeCell(const QString &text, QelBadge::Kind kind)
{
    QelTableText cell{text};
    cell.badge = kind;
    return cell;
}

} // namespace

QelEnvToolView::QelEnvToolView(QelWorkbenchModel &model, QelDevOpsViewState &state, QWidget *parent)
    : QelDevOpsScreen(tool, model, {1.0}, parent)
    , m_state(state)
    , m_reveal(new QelRevealPeriod(revealSeconds, this))
    , m_task(&QelEnvScreen::read, [this](Reading reading) {
        // A reading is kept whenever it arrives but presented only if its key is still the wanted
        // one. refresh() clears or replaces m_key when the texts or the reveal change, so a late
        // result for older texts never reaches the widgets.
        m_latest = std::move(reading);
        if (m_key == m_latest->key)
            present(*m_latest);
    })
{
    // Both editors must exist before their cards are made: makeEditorCard() compares its editor
    // with m_editorA to choose between m_largeA and m_largeB, which makeEditor() fills in.
    m_editorA = makeEditor(QStringLiteral("envDiff.input"), &QelWorkbenchDraft::text, &m_largeA);
    m_editorB = makeEditor(QStringLiteral("envDiff.secondary"), &QelWorkbenchDraft::secondary, &m_largeB);
    m_cardA = makeEditorCard(QStringLiteral(".env A"), true, m_editorA);
    m_cardB = makeEditorCard(QStringLiteral(".env B"), false, m_editorB);
    m_problemsCard = new QelPaneCard;
    m_problemsCard->setContent(makeProblems());

    m_card = new QelPaneCard;
    auto *cardContent = new QWidget;
    auto *column = new QVBoxLayout(cardContent);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_toolbar = makeToolbar());
    m_body = new QWidget;
    // The filter lets eventFilter() refit the result when the body's height changes, as the result
    // takes a share of that height.
    m_body->installEventFilter(this);
    column->addWidget(m_body, 1);
    // The cast holds because makeResult() creates a QStackedWidget and returns it as a plain
    // QWidget.
    m_result = static_cast<QStackedWidget *>(makeResult());
    m_card->setContent(cardContent);
    // One card of its own: the toolbar over the files and the result, laid out by the mode.
    setPageContent(m_card);
    reportIn(m_toolbar);

    // Each of these leads to the same full refresh, so no handler has to know which widgets a
    // change touches.
    connect(&m_model, &QelModel::changed, this, &QelEnvToolView::refresh);
    connect(&m_state, &QelDevOpsViewState::envModeChanged, this, &QelEnvToolView::refresh);
    connect(&m_state, &QelDevOpsViewState::envLayoutChanged, this, &QelEnvToolView::refresh);
    connect(&m_state, &QelDevOpsViewState::envProblemChanged, this, &QelEnvToolView::refresh);
    connect(m_reveal, &QelRevealPeriod::revealedChanged, this, &QelEnvToolView::refresh);
    // The first refresh does the first layout and fills the pages, so it has to come after all the
    // widgets it reaches are made.
    refresh();
}

// The member pointer says which of the draft's two texts this editor edits, so one function serves
// both sides. The input helper goes back through the out parameter because the card and refresh()
// need it later.
QelTextArea *QelEnvToolView::makeEditor(const QString &identifier, QString QelWorkbenchDraft::*field,
                                        QelLargeTextInput **large)
{
    QelTextArea *editor = devOpsEditor(QStringLiteral("KEY=value\u2026"), identifier);
    editor->setHighlight([](const QString &text) { return devOpsHighlights(text, {}, envLineTokens); });
    const auto store = [this, field](const QString &text) {
        // Writing only a differing text keeps an unchanged one from setting off another round of
        // model change and refresh.
        if (text != m_model.draft(tool).*field)
            m_model.setField(tool, field, text);
    };
    *large = new QelLargeTextInput(editor, store);
    // The helper's pointer is captured by value, as the out parameter itself is gone once this
    // function returns.
    connect(editor, &QelTextArea::textChanged, this, [this, large = *large, store, field](const QString &text) {
        // A change made while the helper is showing or previewing a text is not the user's typing
        // and must not be written back to the model.
        if (large->isShowing() || large->isPreviewing())
            return;
        (field == &QelWorkbenchDraft::text ? m_shownA : m_shownB) = text;
        // The text was noted as shown just before this, so the refresh that follows the store
        // finds it equal and does not put it into the editor again under the user's cursor.
        store(text);
    });
    return editor;
}

QelPaneCard *QelEnvToolView::makeEditorCard(const QString &title, bool isInput, QelTextArea *editor)
{
    auto *card = new QelPaneCard;
    card->setHeader(makeHeader(title, isInput));
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(editor, 1);
    // The helper's note stands below the editor and takes no stretch, so the editor keeps the
    // remaining height.
    column->addWidget((editor == m_editorA ? m_largeA : m_largeB)->note());
    card->setContent(body);
    return card;
}

QWidget *QelEnvToolView::makeHeader(const QString &title, bool isInput)
{
    auto *header = new QelCardHeader(title, QString());
    header->setInput(isInput);
    header->setRibbon(true);
    return header;
}

QWidget *QelEnvToolView::makeToolbar()
{
    auto *row = new QWidget;
    QelEnvironment::set<QelRibbonKey>(row, true);
    row->setObjectName(QStringLiteral("envDiff.toolbar"));
    row->setFixedHeight(61);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->setSpacing(2);

    // The ids 0 and 1 are the values of diffMode and validateMode; the picker's callback passes
    // them on to the view state as they are.
    QelSegmented::Item diff{0, QStringLiteral("Diff")};
    diff.icon = diff.ribbonIcon = QStringLiteral("difference");
    QelSegmented::Item validate{1, QStringLiteral("Validate")};
    validate.icon = validate.ribbonIcon = QStringLiteral("check_circle");
    // Choosing a mode also drops the selected problem, so Validate opens with no line marked.
    m_modePicker = new QelSegmented({diff, validate}, {m_state.envMode()}, QelSegmented::Style::regular, [this](int mode) {
        m_state.setEnvMode(mode);
        m_state.setEnvProblem(std::nullopt);
    });
    layout->addWidget(m_modePicker);

    m_layoutSeparator = new QelBarSeparator;
    layout->addWidget(m_layoutSeparator);
    // These ids are likewise the values of splitLayout and tableLayout.
    QelSegmented::Item split{0, QStringLiteral("Split")};
    split.icon = split.ribbonIcon = QStringLiteral("vertical_split");
    QelSegmented::Item table{1, QStringLiteral("Table")};
    table.icon = table.ribbonIcon = QStringLiteral("table_view");
    m_layoutPicker = new QelSegmented({split, table}, {m_state.envLayout()}, QelSegmented::Style::regular,
                                      [this](int layout) { m_state.setEnvLayout(layout); });
    layout->addWidget(m_layoutPicker);
    layout->addStretch(1);

    // Starts as hidden values; refreshToolbar() sets the true state at each refresh.
    m_revealButton = new QelRevealButton(false);
    m_revealButton->setObjectName(QStringLiteral("envDiff.reveal"));
    connect(m_revealButton, &QAbstractButton::clicked, this, &QelEnvToolView::toggleReveal);
    layout->addWidget(m_revealButton);
    m_swap = new QelBarIcon(QStringLiteral("swap_horiz"), QStringLiteral("Swap files"), QStringLiteral("Swap"));
    m_swap->setObjectName(QStringLiteral("envDiff.swap"));
    connect(m_swap, &QAbstractButton::clicked, this, &QelEnvToolView::swapFiles);
    layout->addWidget(m_swap);
    layout->addWidget(new QelDevOpsBarIcons);

    // The hairline along the bottom edge.
    auto *rule = new QWidget(row);
    // The rule is in no layout: eventFilter() finds it by this name and places it whenever the row
    // is resized. A changed name here without the same change there leaves the line unplaced.
    rule->setObjectName(QStringLiteral("envDiff.toolbar.rule"));
    // It lies over the row's bottom edge, so clicks there have to pass through it.
    rule->setAttribute(Qt::WA_TransparentForMouseEvents);
    rule->setStyleSheet(QStringLiteral("background: %1;").arg(QColor(CraftelColor::hairline).name(QColor::HexArgb)));
    row->installEventFilter(this);
    return row;
}

QWidget *QelEnvToolView::makeResult()
{
    auto *stack = new QStackedWidget;
    stack->setObjectName(QStringLiteral("envDiff.result"));
    m_bothEmpty = new QelEmptyState(QStringLiteral("envdiff"), QStringLiteral("Paste two .env files"),
                                    QStringLiteral("Keys that are missing, extra or changed. Secret values stay masked."));
    // The argument names the side that is still empty, so m_needsB is the page for a filled A.
    const auto secondFile = [](const QString &missing) {
        return new QelEmptyState(QStringLiteral("envdiff"), QStringLiteral("Paste the second file"),
                                 QStringLiteral("Put the other .env file in %1 to compare them.").arg(missing), {}, false,
                                 new QWidget);
    };
    m_needsB = secondFile(QStringLiteral(".env B"));
    m_needsA = secondFile(QStringLiteral(".env A"));
    m_busy = qelCentredBusyIndicator(QStringLiteral("envDiff.progress"));
    m_matchAll = centred(new MatchPill(QStringLiteral("Same keys and values in both files")));

    m_compare = new QWidget;
    auto *column = new QVBoxLayout(m_compare);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Sits above the table and is shown only when the keys agree but some values differ;
    // resultHeight() adds its extra 56 for that case.
    m_keysMatch = new QWidget;
    auto *pillRow = new QVBoxLayout(m_keysMatch);
    pillRow->setContentsMargins(0, 14, 0, 14);
    pillRow->addWidget(new MatchPill(QStringLiteral("Same keys in both files")), 0, Qt::AlignHCenter);
    column->addWidget(m_keysMatch);
    m_compareTable = new QelDataTable(
        QelTableColumn::columns(QStringLiteral("100px minmax(0,0.9fr) minmax(0,1.3fr) minmax(0,1.3fr)"),
                                {QStringLiteral("Change"), QStringLiteral("Key"), QStringLiteral(".env A"), QStringLiteral(".env B")}),
        30, true);
    m_compareTable->setObjectName(QStringLiteral("envDiff.table"));
    // The badge is chosen by the very words rawValue(Change) returns. A word other than the two
    // tested here, which today means EXTRA, gets the info badge, so a reworded change would lose
    // its colour without any error.
    m_compareTable->setCellBuilder([](const QelTableRow &row, int column, bool) {
        const QString &text = row.cells.value(column);
        if (column == 0)
            return badgeCell(text, text == u"CHANGED"   ? QelBadge::Kind::warn
                                   : text == u"MISSING" ? QelBadge::Kind::err
                                                        : QelBadge::Kind::info);
        return QelTableText{text, true, std::nullopt};
    });
    column->addWidget(m_compareTable, 1);

    // The casts give the list a single element type. The order of these pages is free, since they
    // are chosen by pointer.
    for (QWidget *page : {static_cast<QWidget *>(m_bothEmpty), static_cast<QWidget *>(m_needsB),
                          static_cast<QWidget *>(m_needsA), m_busy, m_matchAll, m_compare})
        stack->addWidget(page);
    return stack;
}

QWidget *QelEnvToolView::makeProblems()
{
    m_problems = new QStackedWidget;
    // present() chooses the first three pages by index: 0 for no text, 1 for no problems, 2 for
    // the table. A new page must go after them or those numbers must change; the busy page is
    // chosen by pointer.
    m_problems->addWidget(new QelEmptyState(QStringLiteral("envdiff"), QStringLiteral("Paste a .env file"),
                                            QStringLiteral("Duplicate keys, bad keys, unclosed quotes and trailing spaces.")));
    m_problems->addWidget(centred(new MatchPill(QStringLiteral("No problems found"))));
    m_problemsTable = new QelDataTable(QelTableColumn::columns(QStringLiteral("80px 50px minmax(0,1fr)"),
                                                               {QStringLiteral("Level"), QStringLiteral("Line"),
                                                                QStringLiteral("Problem")}),
                                       30, true);
    m_problemsTable->setObjectName(QStringLiteral("envDiff.problems"));
    m_problemsTable->setSelectable(true);
    m_problemsTable->setCellBuilder([](const QelTableRow &row, int column, bool) {
        const QString &text = row.cells.value(column);
        if (column == 0)
            return badgeCell(text, text == u"ERROR" ? QelBadge::Kind::err : QelBadge::Kind::warn);
        return QelTableText{text, column == 1, std::nullopt};
    });
    // The id is the row's index in the list of problems. It is stored in the view state only, and
    // the refresh that follows selects the row and tints its line.
    connect(m_problemsTable, &QelDataTable::rowSelected, this,
            [this](int id) { m_state.setEnvProblem(toggledSelection(m_state.envProblem(), id)); });
    m_problems->addWidget(m_problemsTable);
    m_problems->addWidget(m_problemsBusy = qelCentredBusyIndicator(QStringLiteral("envDiff.problemsProgress")));
    return m_problems;
}

bool QelEnvToolView::isRevealed() const
{
    return m_reveal->isRevealed();
}

void QelEnvToolView::toggleReveal()
{
    // Nothing is unmasked here: the period's change signal leads to refresh(), where the new
    // reveal flag makes a new key and so a new set of rows and copy text.
    m_reveal->toggle();
}

void QelEnvToolView::swapFiles()
{
    // A copy of the draft is needed, not a reference: after the first write both fields hold B's
    // text, and A's survives only here.
    const QelWorkbenchDraft draft = m_model.draft(tool);
    m_model.setText(draft.secondary, tool);
    m_model.setField(tool, &QelWorkbenchDraft::secondary, draft.text);
}

void QelEnvToolView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Ends the reveal when the screen goes out of view, so that secrets are masked again on return
    // even if the period had time left.
    m_reveal->hide();
}

void QelEnvToolView::relayout()
{
    const int mode = m_state.envMode();
    const int layoutChoice = m_state.envLayout();
    // The layout choice has no effect in Validate, so a change of it there is passed over. It is
    // not lost, because going back to Diff changes the mode and lays out again with the choice of
    // that moment.
    if (mode == m_laidOutMode && (mode == validateMode || layoutChoice == m_laidOutLayout))
        return;
    m_laidOutMode = mode;
    m_laidOutLayout = layoutChoice;
    // A widget takes a new layout only once the old one is gone. Deleting the layout leaves the
    // widgets it managed alive.
    delete m_body->layout();
    // The cards must leave the Split container before the next statement deletes it, or they would
    // be destroyed with it as its children.
    for (QWidget *widget : {static_cast<QWidget *>(m_cardA), static_cast<QWidget *>(m_cardB),
                            static_cast<QWidget *>(m_problemsCard), static_cast<QWidget *>(m_result)})
        widget->setParent(m_body);
    qDeleteAll(m_body->findChildren<QWidget *>(QStringLiteral("envDiff.columns"), Qt::FindDirectChildrenOnly));

    // The same card serves both modes, and only Diff has a second file to tell it from.
    m_cardA->setHeader(makeHeader(mode == validateMode ? QStringLiteral(".env") : QStringLiteral(".env A"), true));
    if (mode == validateMode) {
        auto *columns = new QelFlexColumns({1.0, 1.1}, {}, {}, 0, m_body);
        columns->addWidget(m_cardA);
        columns->addWidget(m_problemsCard);
    } else if (layoutChoice == splitLayout) {
        auto *stack = new QVBoxLayout(m_body);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(0);
        auto *editors = new QWidget(m_body);
        // The name is how the next relayout finds this container to delete it.
        editors->setObjectName(QStringLiteral("envDiff.columns"));
        auto *columns = new QelFlexColumns({1.0, 1.0}, {}, {}, 0, editors);
        m_cardA->setParent(editors);
        m_cardB->setParent(editors);
        columns->addWidget(m_cardA);
        columns->addWidget(m_cardB);
        stack->addWidget(editors, 1);
        stack->addWidget(m_result);
        // A child created under a parent that is already visible stays hidden until it is shown.
        editors->show();
    } else {
        auto *stack = new QVBoxLayout(m_body);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->addWidget(m_result);
    }
    // Giving a widget a new parent hides it, so visibility is set for all four after the moves and
    // not only for those that changed.
    m_cardA->setVisible(mode == validateMode || layoutChoice == splitLayout);
    m_cardB->setVisible(mode == diffMode && layoutChoice == splitLayout);
    m_problemsCard->setVisible(mode == validateMode);
    m_result->setVisible(mode == diffMode);
    // Undoes the fixed height fitResult() gave in Split, so the result can fill the body in Table.
    // In Split, refresh() ends in fitResult(), which sets it afresh.
    m_result->setMinimumHeight(0);
    m_result->setMaximumHeight(QWIDGETSIZE_MAX);
}

void QelEnvToolView::refresh()
{
    relayout();
    refreshToolbar();
    const QelWorkbenchDraft draft = m_model.draft(tool);
    for (auto [large, shown, text] : {std::tuple(m_largeA, &m_shownA, draft.text), std::tuple(m_largeB, &m_shownB, draft.secondary)}) {
        // The storage check comes first because it costs nothing, while comparing two long texts
        // character by character does. A text just typed was noted by the editor's handler and so
        // is not pushed back.
        if (!text.isSharedWith(*shown) && text != *shown) {
            *shown = text;
            large->show(text);
        }
    }
    // The reveal flag is part of the key because the rows and the copy text hold values already
    // masked or shown.
    const Reading::Key key{draft.text, draft.secondary, isRevealed()};
    using Task = decltype(m_task);
    // Both texts count together, so two middling files can pass the threshold although neither
    // does alone.
    const qsizetype size = Task::thresholdBytes(draft.text) + Task::thresholdBytes(draft.secondary);
    if (size < Task::threshold) {
        // Long texts read before are not needed again once short ones are on show.
        m_key.reset();
        m_latest.reset();
        present(m_task.current(key, size, m_latest));
        return;
    }
    // Large texts are read once per change of theirs, not at every change of the view.
    if (m_key != key) {
        // Noted before the task is started, since the task's callback presents only a reading that
        // matches this key.
        m_key = key;
        m_task.setKey(key, size);
    }
    // After a change of mode, layout or selected problem the key is the same, and the finished
    // reading is simply presented again.
    if (m_latest && m_latest->key == key)
        present(*m_latest);
    else
        showBusy();
}

void QelEnvToolView::showBusy()
{
    // Nothing of an older text stays on show while the new one is read.
    m_shown.reset();
    status()->setStatus(QString(), CraftelColor::tertiaryText);
    applyLineTints({}, *m_editorA->textView());
    applyLineTints({}, *m_editorB->textView());
    m_problems->setCurrentWidget(m_problemsBusy);
    m_result->setCurrentWidget(m_busy);
    // Clears the text offered for copying too, so an older result cannot be copied while the new
    // one is read.
    reportsPaneText(m_problems, QString());
    reportShown(QString(), false);
    fitResult();
}

void QelEnvToolView::present(const Reading &reading)
{
    // Kept for fitResult(), which also runs on later resizes, when no reading is at hand.
    m_shown = reading;
    const QelWorkbenchDraft draft = m_model.draft(tool);
    const QelEnvEngine::Diff &diff = reading.diff;
    const int mode = m_state.envMode();
    showDevOpsStatus(*status(), QelEnvScreen::status(mode, draft.text, draft.secondary, diff));

    // What the toolbar's Copy and Copy Output take: the result of the mode on show.
    QString shown;
    if (mode == validateMode) {
        applyLineTints(validateTints(diff.a, m_state.envProblem()), *m_editorA->textView());
        // Clears what the last comparison left in the second editor, which is hidden in this mode.
        applyLineTints({}, *m_editorB->textView());
        // The same blank test as in status(), so the page and the status line agree on a text of
        // spaces only.
        if (HostPlatform::Text::trimmedWhitespaceAndNewlines(draft.text).isEmpty()) {
            m_problems->setCurrentIndex(0);
        } else if (diff.a.problems.isEmpty()) {
            m_problems->setCurrentIndex(1);
        } else {
            m_problemsTable->setRows(reading.problemRows);
            const auto selected = m_state.envProblem();
            // An edit can shorten the list under a kept selection: index 4 with three problems
            // left selects nothing.
            m_problemsTable->setSelectedId(selected && *selected < diff.a.problems.size() ? selected : std::nullopt);
            m_problems->setCurrentIndex(2);
        }
        if (m_problems->currentIndex() == 2)
            shown = reading.problemsText;
        reportsPaneText(m_problems, shown);
    } else {
        applyLineTints(reading.tints.a, *m_editorA->textView());
        applyLineTints(reading.tints.b, *m_editorB->textView());
        // The order of these tests matters: two empty texts also have the same keys and no rows,
        // and would otherwise be reported as a match.
        if (draft.text.isEmpty() && draft.secondary.isEmpty()) {
            m_result->setCurrentWidget(m_bothEmpty);
        } else if (draft.text.isEmpty() || draft.secondary.isEmpty()) {
            m_result->setCurrentWidget(draft.text.isEmpty() ? m_needsA : m_needsB);
        } else if (diff.sameKeys() && diff.rows.isEmpty()) {
            m_result->setCurrentWidget(m_matchAll);
        } else {
            // Reached with matching keys only if some value differs, which is when the pill
            // belongs above the table.
            m_keysMatch->setVisible(diff.sameKeys());
            m_compareTable->setRows(reading.compareRows);
            m_result->setCurrentWidget(m_compare);
            // Only the table has text to copy; the other pages leave it empty.
            shown = reading.diffText;
        }
    }
    reportShown(shown);
    // Comes last, as it measures the page chosen above.
    fitResult();
}

void QelEnvToolView::fitResult()
{
    // In the other arrangements the result is hidden or fills the body, and a fixed height would
    // get in the way.
    if (m_state.envMode() != diffMode || m_state.envLayout() != splitLayout)
        return;
    // Our empty states stand taller than the rows the height is reckoned in: never cut them.
    QWidget *shown = m_result->currentWidget();
    int needed = 0;
    // Pages with wrapping text are asked for their height at the result's width, taken as at least
    // 320 so that a stack still very narrow does not ask for a great many lines.
    if (shown != m_compare)
        needed = shown->layout() && shown->layout()->hasHeightForWidth()
                     ? shown->layout()->totalHeightForWidth(std::max(m_result->width(), 320))
                     : shown->sizeHint().height();
    // With no reading on show an empty Diff stands in. It counts as having the same keys, so its
    // base is 3 * 30 + 28 + 56 = 174, before the cap and the floor.
    m_result->setFixedHeight(
        std::max(int(resultHeight(m_shown ? m_shown->diff : QelEnvEngine::Diff{}, m_body->height())), needed));
}

void QelEnvToolView::refreshToolbar()
{
    // Layout, reveal and swap act on the comparison, so Validate hides them.
    const bool diff = m_state.envMode() == diffMode;
    m_modePicker->setSelected({m_state.envMode()});
    m_layoutPicker->setSelected({m_state.envLayout()});
    m_layoutSeparator->setVisible(diff);
    m_layoutPicker->setVisible(diff);
    m_revealButton->setVisible(diff);
    m_swap->setVisible(diff);
    m_revealButton->setRevealed(isRevealed());
    m_revealButton->setToolTip(isRevealed() ? QStringLiteral("Hide values") : QStringLiteral("Show values for 15 seconds"));
}

bool QelEnvToolView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == m_body)
            fitResult();
        // The rule is moved by hand to the last point of the row's height, across its full width.
        if (watched == m_toolbar)
            if (auto *rule = m_toolbar->findChild<QWidget *>(QStringLiteral("envDiff.toolbar.rule")))
                rule->setGeometry(0, m_toolbar->height() - 1, m_toolbar->width(), 1);
    }
    // The event is only observed; the watched widget still has to get it.
    return QWidget::eventFilter(watched, event);
}

} // namespace DesktopWorkspace
