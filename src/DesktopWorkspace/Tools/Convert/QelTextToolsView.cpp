/*
 * Shows the text tool's input next to its result and turns chip presses into changes of the shared
 * options. A press writes just to those options; refresh() then reads input, steps and view back,
 * asks the work object for a result, and brings the status, the chips and the body up to date. The
 * work object may have no answer yet or a stale one, and its completion signal brings refresh()
 * round again. showBody() rebuilds the result widgets when what they depend on has changed.
 */
#include "DesktopWorkspace/Tools/Convert/QelTextToolsView.h"

#include "DesignSystem/CraftelColor.h"
#include "ScreenKit/QelCardHeader.h"
#include "ScreenKit/QelCodeView.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelLayout.h"
#include "ScreenKit/QelPaneCard.h"
#include "ScreenKit/QelShellEnvironment.h"
#include "ScreenKit/QelStatus.h"
#include "ScreenKit/QelToggleChip.h"
#include "ScreenKit/QelToolPage.h"
#include "ScreenKit/QelTxQueryTools.h"
#include "DesktopWorkspace/Tools/Convert/QelTxViews.h"
#include "DesktopWorkspace/Tools/Utility/QelUtilityModel.h"
#include "HostPlatform/Cancellation.h"

#include <QGridLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace DesktopWorkspace {

namespace {

using DesignSystem::CraftelColor;
constexpr ToolKind tool = ToolKind::text;

// The chip bar with its hairline along the bottom.
class ChipBar final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The line covers the last half unit of the height: at a height of 40 it runs from 39.5 to
        // 40.
        painter.fillRect(QRectF(0, height() - 0.5, width(), 0.5), CraftelColor::hairline.resolve());
    }
};

QList<QelCodeLine> plainLines(const QString &text)
{
    return QelCodeLine::lines(text, QelCodeLine::Plain{QelTone::Ink});
}

} // namespace

// The edit callback captures the parameter rather than m_utility, since the base class is built
// before that member is bound.
QelTextToolsView::QelTextToolsView(QelUtilityModel &utility, QWidget *parent)
    : QelTxTwoCardPage(QStringLiteral("text"), QStringLiteral("Text"), QStringLiteral("Paste a list or any text\u2026"),
                       [&utility](const QString &text) { utility.setInput(tool, text); }, parent)
    , m_utility(utility)
{
    auto *header = new QelCardHeader(QStringLiteral("Result"), 9, new QelShellActionsSlot);
    header->setRibbon(true);
    header->setHasShellSlot(true);
    outputCard()->setHeader(header);

    auto *bar = new ChipBar;
    auto *flow = new QelFlowRow(6, 6, 26, bar);
    const auto addChip = [&](const QString &title, std::function<void()> action) {
        // An empty leading widget keeps "Sort" a word rather than the glyph of that name.
        auto *leading = new QWidget;
        leading->setFixedSize(0, 0);
        auto *chip = new QelToggleChip(title, false, 11, std::move(action), leading);
        chip->setObjectName(QStringLiteral("text.step.") + title);
        flow->addWidget(chip);
        m_chips.append({title, chip});
    };
    // These chips are titled with the step's raw value, which refresh() turns back into the step
    // to decide whether the chip is lit. A title that does not convert back would leave its chip
    // off.
    for (QelTextStep step : {QelTextStep::sort, QelTextStep::unique, QelTextStep::lowercase, QelTextStep::trim,
                             QelTextStep::removeEmpty, QelTextStep::reverse})
        addChip(QelTextToolsCompute::rawValue(step), [this, step] { pressStep(step); });
    addChip(QStringLiteral("Count"), [this] { pressCount(); });
    addChip(QStringLiteral("camelCase"), [this] { pressCase(QStringLiteral("camelCase")); });
    addChip(QStringLiteral("snake_case"), [this] { pressCase(QStringLiteral("snake_case")); });
    addChip(QStringLiteral("Slugify"), [this] { pressStep(QelTextStep::slugify); });
    setOutputBar(bar);

    // Three sources can outdate the page: the input, the options and a result that lands later.
    // The direct call after them fills the page for the first time.
    connect(&m_utility, &QelModel::changed, this, &QelTextToolsView::refresh);
    connect(m_utility.textConvert(), &QelModel::changed, this, &QelTextToolsView::refresh);
    connect(m_utility.textConvert()->work(), &QelTxWork::completedChanged, this, &QelTextToolsView::refresh);
    refresh();
}

// Matches the exact title, including case, and returns null when no chip has it.
QelToggleChip *QelTextToolsView::chip(const QString &title) const
{
    for (const auto &[name, chip] : m_chips) {
        if (name == title)
            return chip;
    }
    return nullptr;
}

// With Sort on in the pipeline, a press takes it out; with Sort on but the counts showing, the
// same press keeps it and goes back to the pipeline. The steps and the view kind are read before
// anything is written, so the decision rests on the state at the time of the press.
void QelTextToolsView::pressStep(QelTextStep step)
{
    HostPlatform::assertMainThread();
    QelTextConvertState &state = *m_utility.textConvert();
    QSet<QelTextStep> steps = state.textSteps();
    const bool inPipeline = state.textView().kind == QelTextToolView::pipeline;
    // Slugify toggles from any view; the other steps switch on when pressed from another view.
    if (step == QelTextStep::slugify || inPipeline) {
        // remove() returns false when the step was not in the set, which makes this pair a toggle.
        if (!steps.remove(step))
            steps.insert(step);
    } else {
        steps.insert(step);
    }
    state.setTextView({QelTextToolView::pipeline, {}});
    state.setTextSteps(steps);
}

// Count switches between the counts and the pipeline, and also replaces a case view. The chosen
// steps stay as they are, so leaving the counts brings the same pipeline back.
void QelTextToolsView::pressCount()
{
    HostPlatform::assertMainThread();
    QelTextConvertState &state = *m_utility.textConvert();
    state.setTextView({state.textView().kind == QelTextToolView::count ? QelTextToolView::pipeline : QelTextToolView::count, {}});
}

// Pressing the case on show returns to the pipeline, while pressing the other one switches
// straight to it: from camelCase, snake_case needs one press.
void QelTextToolsView::pressCase(const QString &name)
{
    HostPlatform::assertMainThread();
    QelTextConvertState &state = *m_utility.textConvert();
    const QelTextToolView current = state.textView();
    if (current.kind == QelTextToolView::cases && current.caseName == name)
        state.setTextView({QelTextToolView::pipeline, {}});
    else
        state.setTextView({QelTextToolView::cases, name});
}

void QelTextToolsView::refresh()
{
    const QString text = m_utility.input(tool);
    showInput(text);
    const QelTextConvertState &state = *m_utility.textConvert();
    const QelTextToolView view = state.textView();
    const bool blank = text.isEmpty();
    m_result.reset();
    m_stale = false;
    if (blank) {
        state.work()->forget(QStringLiteral("text"));
    } else {
        // No answer leaves m_result empty. A stale answer is kept, so the body can go on showing
        // it while the status says the work is still running.
        if (auto answer = state.work()->textToolsResult(text, state.textSteps(), view.computed(), view.shortName())) {
            m_result = std::move(answer->value);
            m_stale = answer->stale;
        }
    }
    // Blank is tested first, because blank input has no result either and would otherwise read as
    // work in progress.
    if (blank)
        status()->setStatus(QString(), CraftelColor::secondaryText);
    else if (!m_result || m_stale)
        status()->setStatus(QStringLiteral("Working\u2026"), CraftelColor::secondaryText);
    else
        status()->setStatus(m_result->status, CraftelColor::success, m_result->facts);

    // Chips are lit from the options, not from the press itself, so a change made elsewhere shows
    // too. Step chips go dark outside the pipeline although their steps stay chosen: with Sort on
    // and the counts showing, just Count is lit.
    for (const auto &[title, chip] : std::as_const(m_chips)) {
        bool on = false;
        if (title == u"Count")
            on = view.kind == QelTextToolView::count;
        else if (title == u"camelCase" || title == u"snake_case")
            on = view.kind == QelTextToolView::cases && view.caseName == title;
        else if (const auto step = QelTextToolsCompute::stepFromRawValue(title))
            on = view.kind == QelTextToolView::pipeline && state.textSteps().contains(*step);
        chip->setOn(on);
    }
    showBody(blank);
}

void QelTextToolsView::showBody(bool blank)
{
    const QelTextToolView view = m_utility.textConvert()->textView();
    const Shown next{blank, m_result, view};
    // An unchanged body is kept, since a rebuild would throw away its widgets. m_shown starts
    // empty and so matches nothing, which makes the first call build a body.
    if (m_shown == next)
        return;
    m_shown = next;
    QWidget *content;
    if (blank) {
        content = new QelEmptyState(QStringLiteral("text"), QStringLiteral("Paste some text"),
                                    QStringLiteral("Clean up lists, count characters and words, or convert the case."));
    } else if (!m_result) {
        // Until a first result arrives the body is a bare widget; the status carries the message.
        content = new QWidget;
    } else if (!m_result->counts.isEmpty()) {
        // The layout follows what the result holds rather than the current view, so a stale result
        // of another view is still drawn in its own form.
        auto *grid = new QWidget;
        auto *layout = new QGridLayout(grid);
        layout->setContentsMargins(16, 16, 16, 16);
        layout->setSpacing(10);
        for (qsizetype i = 0; i < m_result->counts.size(); ++i) {
            const auto &[label, value] = m_result->counts[i];
            // Two cards to a row: index 5 goes to row 2, column 1.
            layout->addWidget(new QelTxCard(label, value, true, true, false), int(i / 2), int(i % 2));
        }
        // The row after the last card takes the spare height: six counts fill rows 0 to 2, and (6
        // + 1) / 2 gives row 3. Rounding up does the same for an odd number.
        layout->setRowStretch(int((m_result->counts.size() + 1) / 2), 1);
        content = qelVerticalScroll(grid);
    } else if (!m_result->cases.isEmpty()) {
        auto *column = new QWidget;
        auto *layout = new QVBoxLayout(column);
        layout->setContentsMargins(16, 16, 16, 16);
        layout->setSpacing(8);
        for (const auto &[name, converted] : m_result->cases)
            layout->addWidget(new QelTxCard(name, converted, false, true, name == view.caseName));
        layout->addStretch(1);
        content = qelVerticalScroll(column);
    } else {
        auto *code = new QelCodeView({});
        code->setObjectName(QStringLiteral("text.output"));
        fillCode(code, m_result->output, &plainLines);
        content = code;
    }
    // The output text goes along just when there is a result, stale or not; blank input and a
    // pending first result pass none.
    showContent(content, m_result && !blank ? std::optional(QelTextToolsCompute::outputText(*m_result)) : std::nullopt);
}

} // namespace DesktopWorkspace
