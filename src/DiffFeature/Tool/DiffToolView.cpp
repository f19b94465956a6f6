/*
 * Shows the diff page: input panes while there is no result, and one of three result views once
 * there is. User actions go to the DiffToolState, and its signals come back to the refresh
 * methods, which set the widgets from the state; the buttons do not touch the views directly. The
 * view keeps its own copy of both texts and resets the state whenever these differ from the texts
 * that were compared. Result views are filled only when shown, so refreshResult() empties all
 * three and refreshMode() fills the current one.
 */
#include "DiffFeature/Tool/DiffToolView.h"

#include "CoreTypes/ToolKind.h"
#include "DesignSystem/ToolBadge.h"
#include "DesignSystem/ToolPageLayout.h"
#include "DesignSystem/ToolPrimaryAction.h"
#include "DesignSystem/ToolSecondaryAction.h"
#include "DesignSystem/ToolSegmented.h"
#include "DesignSystem/ToolStatus.h"
#include "DiffFeature/Tool/DiffChangesView.h"
#include "DiffFeature/Tool/DiffInputPane.h"
#include "DiffFeature/Tool/DiffSplitView.h"
#include "DiffFeature/Tool/DiffToolState.h"
#include "DiffFeature/Tool/DiffUnifiedView.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace DiffFeature {

using DesignSystem::ToolBadge;
using DesignSystem::ToolStatus;

DiffToolView::DiffToolView(DiffToolState &state, const QString &left, const QString &right, QWidget *parent)
    : QWidget(parent), m_state(state), m_left(left), m_right(right)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // C++ does not fix the order in which these two arguments are evaluated, so neither builder
    // may use widgets that the other creates.
    m_page = new DesignSystem::ToolPageLayout(CoreTypes::ToolKind::diff, QString(), buildActions(), buildContent(), this);
    layout->addWidget(m_page);

    // Connected after the widgets exist, because the refresh methods use them without null checks.
    connect(&m_state, &DiffToolState::snapshotChanged, this, &DiffToolView::refreshResult);
    connect(&m_state, &DiffToolState::displayModeChanged, this, &DiffToolView::refreshMode);
    connect(&m_state, &DiffToolState::isComparingChanged, this, &DiffToolView::refreshComparing);
    connect(&m_state, &DiffToolState::errorMessageChanged, this, &DiffToolView::refreshError);
    connect(&m_state, &DiffToolState::wrapsLinesChanged, this, &DiffToolView::refreshWrap);
    // The signals report changes only, so the first refresh is made by hand; the state may already
    // hold a result, an error or a running comparison. refreshResult() ends in refreshMode(),
    // which picks the page.
    refreshWrap();
    refreshComparing();
    refreshError();
    refreshResult();
}

QWidget *DiffToolView::buildActions()
{
    auto *actions = new QWidget(this);
    auto *row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_added = new ToolBadge(QString(), ToolBadge::Tone::success, actions);
    m_removed = new ToolBadge(QString(), ToolBadge::Tone::danger, actions);
    QList<DesignSystem::ToolSegmented::Option> options;
    for (DisplayMode mode : allDisplayModes)
        options.append({QVariant::fromValue(int(mode)), rawValue(mode)});
    // An option's value is the mode cast to int, and the handler below casts it back, so both must
    // use the same enum.
    m_display = new DesignSystem::ToolSegmented(u"Display"_qs, int(m_state.displayMode()), options, QString(), actions);
    connect(m_display, &DesignSystem::ToolSegmented::selectionChanged, this,
            [this](const QVariant &value) { m_state.setDisplayMode(DisplayMode(value.toInt())); });
    m_wrap = new QCheckBox(u"Wrap"_qs, actions);
    m_wrap->setToolTip(u"Wrap long lines in editors and comparison views"_qs);
    m_wrap->setObjectName(u"diff.wordWrap"_qs);
    m_wrap->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The state answers with wrapsLinesChanged, and refreshWrap() sets the box again. That ends
    // there, as setting a check box to the value it has emits nothing.
    connect(m_wrap, &QCheckBox::toggled, this, [this](bool on) { m_state.setWrapsLines(on); });
    m_edit = new DesignSystem::ToolSecondaryAction(u"Edit"_qs, [this] { edit(); }, actions);
    m_progress = new QProgressBar(actions);
    // An empty range makes Qt draw a busy indicator instead of a percentage.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedSize(40, 6);
    m_progress->setAccessibleName(u"Comparing"_qs);
    m_compare = new DesignSystem::ToolPrimaryAction(u"Compare"_qs, QString(), CoreTypes::ToolKind::diff,
                                                    [this] { compare(); }, actions);
    for (QWidget *widget : {static_cast<QWidget *>(m_added), static_cast<QWidget *>(m_removed),
                            static_cast<QWidget *>(m_display), static_cast<QWidget *>(m_wrap),
                            static_cast<QWidget *>(m_edit), static_cast<QWidget *>(m_progress),
                            static_cast<QWidget *>(m_compare)})
        row->addWidget(widget, 0, Qt::AlignVCenter);
    return actions;
}

QWidget *DiffToolView::buildContent()
{
    auto *content = new QWidget(this);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_error = new ToolStatus(QString(), ToolStatus::Tone::error, content);
    m_largeInput = new ToolStatus(u"Large input: some changes use simplified line highlighting."_qs,
                                  ToolStatus::Tone::warning, content);
    column->addWidget(m_error);
    column->addWidget(m_largeInput);

    m_stack = new QStackedWidget(content);
    m_inputRow = new QWidget(m_stack);
    auto *inputs = new QHBoxLayout(m_inputRow);
    inputs->setContentsMargins(0, 0, 0, 0);
    inputs->setSpacing(16);
    m_leftPane = new DiffInputPane(u"A"_qs, m_left, m_state.wrapsLines(), m_inputRow);
    m_rightPane = new DiffInputPane(u"B"_qs, m_right, m_state.wrapsLines(), m_inputRow);
    inputs->addWidget(m_leftPane, 1);
    inputs->addWidget(m_rightPane, 1);
    connect(m_leftPane, &DiffInputPane::textEdited, this, &DiffToolView::setLeft);
    connect(m_rightPane, &DiffInputPane::textEdited, this, &DiffToolView::setRight);
    m_changes = new DiffChangesView(m_stack);
    m_split = new DiffSplitView(m_stack);
    m_unified = new DiffUnifiedView(m_stack);
    // The input row goes in first: QStackedWidget makes its first page current, and the
    // constructor's refreshWrap() asks for the current page before refreshMode() has chosen one.
    for (QWidget *page : {m_inputRow, static_cast<QWidget *>(m_changes), static_cast<QWidget *>(m_split),
                          static_cast<QWidget *>(m_unified)})
        m_stack->addWidget(page);
    column->addWidget(m_stack, 1);
    return content;
}

// Takes text from the pane as well as from outside. Storing it before handing it to the pane means
// that an echo of the same text stops at the first check.
void DiffToolView::setLeft(const QString &left)
{
    if (m_left == left)
        return;
    m_left = left;
    m_leftPane->setText(left);
    Q_EMIT leftChanged(left);
    // Runs after the listeners have been told, and compares the new text with the one the state
    // was given.
    dropStaleResult();
}

void DiffToolView::setRight(const QString &right)
{
    if (m_right == right)
        return;
    m_right = right;
    m_rightPane->setText(right);
    Q_EMIT rightChanged(right);
    dropStaleResult();
}

void DiffToolView::compare()
{
    // Returns before there is a result; the outcome arrives through the state's signals.
    m_state.compare(m_left, m_right);
}

void DiffToolView::edit()
{
    // Clearing the result brings the input row back by way of refreshResult(). The texts live in
    // this view, so both panes still hold them.
    m_state.reset();
}

void DiffToolView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // While this view was hidden the state may have been given other texts, so a result is checked
    // again before the user sees it.
    dropStaleResult();
}

void DiffToolView::dropStaleResult()
{
    const auto &sources = m_state.sources();
    // Sources are set as soon as a comparison starts, so an edit also cancels one still running
    // and clears the error of a failed one. Example: after comparing "a" with "b", typing "ab"
    // into A makes the first texts differ and resets. Without sources there is nothing to drop.
    if (sources && (sources->first != m_left || sources->second != m_right))
        m_state.reset();
}

bool DiffToolView::hasResult() const
{
    return m_state.snapshot() != nullptr;
}

QString DiffToolView::addedBadgeText() const
{
    const DiffResult *result = m_state.result();
    // Counts lines of the text comparison, also for JSON: 12 added lines read "+12 lines". No
    // result gives an empty text.
    return result ? u"+"_qs + QString::number(result->addedLines) + u" lines"_qs : QString();
}

QString DiffToolView::removedBadgeText() const
{
    const DiffResult *result = m_state.result();
    return result ? u"\u2212"_qs + QString::number(result->removedLines) + u" lines"_qs : QString();
}

QString DiffToolView::primaryTitle() const
{
    return m_compare->title();
}

QWidget *DiffToolView::currentContent() const
{
    return m_stack->currentWidget();
}

void DiffToolView::refreshResult()
{
    const std::shared_ptr<const DiffResult> result = m_state.sharedResult();
    const bool shown = result != nullptr;
    m_added->setText(addedBadgeText());
    m_removed->setText(removedBadgeText());
    m_added->setVisible(shown);
    m_removed->setVisible(shown);
    m_edit->setVisible(shown);
    // `shown` is tested first because `result` may be null.
    m_largeInput->setVisible(shown && result->snapshot.isDetailSimplified);
    // Each view takes the result when it is shown, so a switch of Display is what builds it.
    m_changes->setResult(nullptr);
    // Emptying the hidden views matters as well: one shown earlier would otherwise keep showing
    // the old comparison and hold a reference to it.
    m_split->setResult(nullptr, m_state.wrapsLines());
    m_unified->list()->setResult(nullptr);
    // Must follow the clearing above, as it hands the new result to the view on screen.
    refreshMode();
}

void DiffToolView::refreshMode()
{
    // Keeps the control right when the mode was changed elsewhere. If it reports the selection
    // back, the state ignores a mode it already has.
    m_display->setSelection(int(m_state.displayMode()));
    const std::shared_ptr<const DiffResult> result = m_state.sharedResult();
    // Without a result the input row shows whatever the display mode is; the mode is kept for the
    // next result. The panes catch up first on wrap changes made while they were hidden.
    if (!result) {
        applyEditorWrap();
        m_stack->setCurrentWidget(m_inputRow);
        return;
    }
    switch (m_state.displayMode()) {
    case DisplayMode::changes:
        m_changes->setResult(result);
        m_changes->setWrapsLines(m_state.wrapsLines());
        m_stack->setCurrentWidget(m_changes);
        break;
    case DisplayMode::split:
        // This view takes the wrap setting together with the result, where the other two have a
        // setter for it.
        m_split->setResult(result, m_state.wrapsLines());
        m_stack->setCurrentWidget(m_split);
        break;
    case DisplayMode::unified:
        m_unified->list()->setResult(result);
        m_unified->list()->setWrapsLines(m_state.wrapsLines());
        m_stack->setCurrentWidget(m_unified);
        break;
    }
}

void DiffToolView::refreshComparing()
{
    const bool comparing = m_state.isComparing();
    m_progress->setVisible(comparing);
    m_compare->setTitle(comparing ? u"Comparing\u2026"_qs : u"Compare"_qs);
    // Disabled while comparing, so the button cannot start a second run; an edit, which resets the
    // state, enables it again.
    m_compare->setEnabled(!comparing);
}

void DiffToolView::refreshError()
{
    const auto &message = m_state.errorMessage();
    // With no message the text is emptied too, so an old error does not linger in the hidden
    // label.
    m_error->setText(message.value_or(QString()));
    m_error->setVisible(message.has_value());
}

void DiffToolView::refreshWrap()
{
    const bool wraps = m_state.wrapsLines();
    m_wrap->setChecked(wraps);
    // Behind a result the panes are left alone; refreshMode() applies the setting when they come
    // back.
    if (m_stack->currentWidget() == m_inputRow)
        applyEditorWrap();
    m_changes->setWrapsLines(wraps);
    m_unified->list()->setWrapsLines(wraps);
    // Setting the result again is how the split view learns of the new wrap. When it is not on
    // screen this is skipped, and refreshMode() passes the current setting the next time it is
    // chosen.
    if (m_state.snapshot() && m_state.displayMode() == DisplayMode::split)
        m_split->setResult(m_state.sharedResult(), wraps);
}

// Hidden editors keep their wrapping until they show again: rewrapping a long text costs a
// layout of all of it, which a result on screen should not wait for.
void DiffToolView::applyEditorWrap()
{
    m_leftPane->setWrapsLines(m_state.wrapsLines());
    m_rightPane->setWrapsLines(m_state.wrapsLines());
}

} // namespace DiffFeature
