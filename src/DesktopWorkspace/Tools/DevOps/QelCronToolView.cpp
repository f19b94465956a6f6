/*
 * Lets a person type a cron expression and shows at once what it means, whether it is valid and
 * when it next runs. The input field, the preset menu and the preset chips all write to the
 * model's cronText, and the model's change signal leads back to refresh, which brings the field
 * and the result in line with it. A reading goes from refresh, or from the background task's
 * callback for a long text, into present, which sets status and verdict. For a valid expression,
 * tick then builds the result from m_shown and the clock. Times come from m_clock and the system
 * time zone, and the ticker runs only while a schedule with future runs is on show.
 */
#include "DesktopWorkspace/Tools/DevOps/QelCronToolView.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "ScreenKit/QelDataTable.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelHoverBackground.h"
#include "ScreenKit/QelLayout.h"
#include "ScreenKit/QelPaneCard.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelQueryField.h"
#include "ScreenKit/QelStatus.h"
#include "DesktopWorkspace/Tools/DevOps/QelCronEngine.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsText.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsViews.h"
#include "DesktopWorkspace/Tools/Utility/QelUtilityModel.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

namespace DesktopWorkspace {

namespace {

using DesignSystem::CraftelColor;
using DesignSystem::CraftelDynamicColor;
using DesignSystem::CraftelFont;

// HexArgb keeps the alpha channel, so translucent colours survive the trip through the style
// sheet. The transparent background lets a rounded panel behind the label show through.
QString colourStyle(const QColor &color)
{
    return QStringLiteral("color: %1; background: transparent;").arg(color.name(QColor::HexArgb));
}

// The dynamic colour is turned into a fixed one here, when the label is made. A label therefore
// takes a new appearance's colour only when it is built again, unlike FillPanel, which asks for
// its colour on each paint.
QLabel *textLabel(const QString &text, const QFont &font, const CraftelDynamicColor &color)
{
    auto *label = new QLabel(text);
    label->setFont(font);
    label->setStyleSheet(colourStyle(color));
    return label;
}

// A rounded panel that paints its fill at paint time, so it follows the appearance.
class FillPanel : public QWidget
{
public:
    FillPanel(std::function<QColor()> fill, qreal radius)
        : m_fill(std::move(fill))
        , m_radius(radius)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), m_radius, m_radius);
        // m_fill is called on each paint instead of storing a colour, which is what lets the panel
        // change with the appearance.
        painter.fillPath(shape, m_fill());
    }

private:
    std::function<QColor()> m_fill;
    qreal m_radius;
};

// One preset as a capsule: the accent colour when the expression equals it.
class QelCronPresetChip : public QAbstractButton
{
public:
    QelCronPresetChip(const QString &title, bool isOn, std::function<void()> action)
    {
        setText(title);
        setAccessibleName(title);
        setCheckable(true);
        setChecked(isOn); // the selected trait
        setCursor(Qt::PointingHandCursor);
        setFont(CraftelFont::system(12, isOn ? QFont::DemiBold : QFont::Normal));
        // The radius of 13 is half the height of 26 from sizeHint, which gives round ends. A
        // selected chip has the accent as both normal and hover fill, so hovering does not change
        // it.
        m_background = hoverBackground(this, isOn ? CraftelColor::accent : CraftelColor::subtleFill,
                                       isOn ? CraftelColor::accent : CraftelColor::hoverFill, 13);
        // A click must not flip the shown state: only cronText does.
        connect(this, &QAbstractButton::clicked, this, [this, action = std::move(action)] {
            setChecked(!isChecked());
            action();
        });
    }

    // The text is centred, so the extra 20 pixels leave 10 on each side: a title 50 pixels wide
    // gives a chip of 70 by 26. The minimum is the same size, which keeps a layout from squeezing
    // the title.
    QSize sizeHint() const override { return QSize(fontMetrics().horizontalAdvance(text()) + 20, 26); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The background goes first, since the text is drawn over it.
        m_background->paint(painter, QRectF(rect()));
        painter.setPen(isChecked() ? QColor(Qt::white) : QColor(CraftelColor::primaryText));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

    // Limits clicks to the capsule shape: a press in a corner of the rectangle, outside the round
    // ends, does not count.
    bool hitButton(const QPoint &pos) const override
    {
        QPainterPath capsule;
        capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        return capsule.contains(pos);
    }

private:
    QelHoverBackground *m_background;
};

QWidget *fieldCard(const QelCronEngine::Field &field)
{
    auto *card = new FillPanel([] { return QColor(CraftelColor::subtleFill); }, 10);
    card->setObjectName(QStringLiteral("cron.field"));
    card->setAccessibleName(field.source + u", "_qs + field.label + u", "_qs + field.meaning);
    // Ignoring the width hint, together with the equal stretch in makeFieldCards, shares the row
    // evenly instead of giving long texts wider cards.
    card->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *stack = new QVBoxLayout(card);
    stack->setContentsMargins(14, 12, 14, 12);
    stack->setSpacing(6);
    auto *source = textLabel(QString(), CraftelFont::monospaced(16, QFont::DemiBold), CraftelColor::accent);
    source->setObjectName(QStringLiteral("cron.field.source"));
    // Without an explicit minimum the label would insist on the full width of its text and keep
    // the card from shrinking.
    source->setMinimumWidth(1);
    // One line, cut at the end when the card is narrow.
    source->setText(source->fontMetrics().elidedText(field.source, Qt::ElideRight, 10'000));
    source->setToolTip(field.source);
    stack->addWidget(source);
    stack->addWidget(textLabel(field.label, CraftelFont::system(11.5), CraftelColor::secondaryText));
    auto *meaning = textLabel(field.meaning, CraftelFont::system(12), CraftelColor::primaryText);
    meaning->setObjectName(QStringLiteral("cron.field.meaning"));
    meaning->setWordWrap(true);
    // Room for two lines and 2 pixels to spare: with a line spacing of 15 the limit is 32 pixels.
    // A longer meaning is cut off here, but the card's accessible name holds it whole.
    meaning->setMaximumHeight(meaning->fontMetrics().lineSpacing() * 2 + 2);
    stack->addWidget(meaning);
    stack->addStretch(1);
    return card;
}

} // namespace

QelCronToolView::QelCronToolView(QelUtilityModel &model, QWidget *parent)
    : QelCronToolView(model, [] { return QDateTime::currentDateTime(); }, parent)
{
}

// Takes the clock as a function, so the caller decides what "now" is for the run list and the
// report. The other constructor passes the system's current time.
QelCronToolView::QelCronToolView(QelUtilityModel &model, Clock clock, QWidget *parent)
    : QelToolScreen(QStringLiteral("cron.page"), {1.0}, parent)
    , m_model(model)
    , m_clock(std::move(clock))
    , m_task([](const QString &text) { return Reading{text, QelCronEngine::evaluate(text)}; },
             [this](Reading reading) {
                 // The result is kept even when the text has changed meanwhile, but shown only if
                 // it still matches the model. present is called directly because refresh would
                 // return early: this text is already noted in m_shownText.
                 m_latest = std::move(reading);
                 if (m_latest->text == m_model.cronText())
                     present(*m_latest);
             })
    , m_ticker(new QTimer(this))
{
    auto *card = new QelPaneCard;
    auto *barPage = new QelQueryBarPage(true);
    QelQueryBar *bar = barPage->bar();
    m_input = new QelQueryField(QStringLiteral("*/15 9-17 * * 1-5"), QStringLiteral("cron"), 28);
    m_input->setObjectName(QStringLiteral("cron.input"));
    m_input->setMono(true);
    connect(m_input, &QelQueryField::textEdited, this, [this](const QString &text) { m_model.setCronText(text); });
    bar->addControl(m_input, 1);

    m_dialect = new QelPopupChip(QStringLiteral("Unix · 5 fields"), QStringLiteral("code_blocks"), false);
    m_dialect->setObjectName(QStringLiteral("cron.dialect"));
    m_dialect->menu()->addSection(QStringLiteral("Presets"));
    for (const QelCronEngine::Preset &preset : QelCronEngine::presets()) {
        // The action changes the model and not the field; refresh then copies the text into
        // m_input. The expression is captured by value, so the action does not depend on the loop
        // variable.
        connect(m_dialect->menu()->addAction(preset.title), &QAction::triggered, this,
                [this, expression = preset.expression] { m_model.setCronText(expression); });
    }
    bar->addControl(m_dialect);

    m_verdict = new QLabel;
    m_verdict->setObjectName(QStringLiteral("cron.verdict"));
    m_verdict->setFont(CraftelFont::system(11.5, QFont::Medium));
    bar->addControl(m_verdict);
    bar->addControl(new QelDevOpsBarIcons);

    auto *resultArea = new QWidget;
    m_resultHost = new QVBoxLayout(resultArea);
    m_resultHost->setContentsMargins(0, 0, 0, 0);
    barPage->setContent(resultArea);
    card->setContent(barPage);
    // One card of its own: the expression's bar over the result, no input card.
    setPageContent(card);

    m_ticker->setInterval(tickMilliseconds);
    connect(m_ticker, &QTimer::timeout, this, &QelCronToolView::tick);
    // Connected before the first refresh, which must come last because it uses the field, the
    // verdict label and the result host created above. That call fills the page before anything is
    // typed.
    connect(&m_model, &QelModel::changed, this, &QelCronToolView::refresh);
    refresh();
}

// Brings the page in line with the model's text. Changes that leave cronText as it was end at the
// first check, so they neither evaluate again nor rebuild the result.
void QelCronToolView::refresh()
{
    const QString text = m_model.cronText();
    // The flag lets the first call through even when the model's text is empty, which would
    // otherwise equal the initial m_shownText and leave the page without its empty state.
    if (m_shownOnce && text == m_shownText)
        return;
    m_shownOnce = true;
    m_shownText = text;
    // When the change came from typing, the field already holds this text and is left alone; it is
    // written only for changes from elsewhere, such as a preset.
    if (m_input->text() != text)
        m_input->setText(text);
    const qsizetype size = decltype(m_task)::thresholdBytes(text);
    // A long text read before is not needed again once a short one is on show.
    if (size < decltype(m_task)::threshold)
        m_latest.reset();
    const Reading reading = m_task.current(text, size, m_latest);
    // A reading that carries another text means this one is not ready yet. The sharing test is a
    // cheap pointer comparison that usually spares comparing a long text character by character.
    if (reading.text.isSharedWith(text) || reading.text == text) {
        present(reading);
        return;
    }
    // A long text is still being read: nothing stale stays on show meanwhile.
    m_shown.reset();
    // With m_shown empty and the ticker stopped, no tick can replace the busy indicator; the
    // task's callback does so through present.
    m_ticker->stop();
    m_input->setError(false);
    status()->setStatus(QString(), CraftelColor::tertiaryText);
    m_verdict->clear();
    showResult(qelCentredBusyIndicator(QStringLiteral("cron.progress")), QString());
}

// Sorts a reading into four cases: nothing typed, a problem, a schedule that never runs and one
// that does. The first two show a fixed result and return; the others go on to tick.
void QelCronToolView::present(const Reading &reading)
{
    // A copy, because refresh passes a local reading while later ticks still need the text and the
    // evaluation.
    m_shown = reading;
    const QelCronEngine::Evaluation &evaluation = reading.evaluation;
    // An absent evaluation means nothing was typed, which is no error: the field is marked only
    // when an evaluation exists and holds a problem.
    const bool failed = evaluation && !evaluation->has_value();
    m_input->setError(failed);
    // Stopped before the cases part, so the early returns below leave no timer running from the
    // previous schedule.
    m_ticker->stop();
    if (!evaluation) {
        status()->setStatus(QString(), CraftelColor::tertiaryText);
        m_verdict->clear();
        showResult(new QelEmptyState(QStringLiteral("cron"), QStringLiteral("Type a cron expression"),
                                     QStringLiteral("Five fields: minute, hour, day, month and weekday. @daily and "
                                                    "names like MON-FRI work too.")),
                   QString());
        return;
    }
    if (failed) {
        const QelDevOpsProblem &problem = evaluation->error();
        status()->setStatus(problem.status, CraftelColor::danger,
                            problem.inlineFact ? QStringList{*problem.inlineFact} : QStringList{});
        m_verdict->setText(QStringLiteral("Error"));
        m_verdict->setStyleSheet(colourStyle(CraftelColor::danger));
        showResult(QelEmptyState::failure(problem.title, problem.detail, QStringLiteral("error")),
                   QelCronEngine::report(reading.text.trimmed(), evaluation, m_clock(), QTimeZone::systemTimeZone()));
        return;
    }
    // a schedule no date matches reads, but is no working schedule
    if (const std::optional<QString> never = (*evaluation)->neverRuns) {
        status()->setStatus(QStringLiteral("Never runs"), CraftelColor::warning, {*never});
        m_verdict->setText(QStringLiteral("Never runs"));
        m_verdict->setStyleSheet(colourStyle(CraftelColor::warningText));
    } else {
        status()->setStatus(QStringLiteral("Valid cron"), CraftelColor::success, {(*evaluation)->cadence});
        m_verdict->setText(QStringLiteral("Valid"));
        m_verdict->setStyleSheet(colourStyle(CraftelColor::successText));
    }
    // Called directly so that the result appears now and not after the first interval. It reads
    // m_shown, which must be set by this point.
    tick();
    // a schedule that never runs has no next run to count down to
    if ((*evaluation)->neverRuns)
        m_ticker->stop();
    else
        m_ticker->start();
}

// Rebuilds the whole result for the current time, so runs that have passed drop out and the
// offsets shrink. The stored evaluation is used again; the expression is not read anew.
void QelCronToolView::tick()
{
    if (!m_shown || !m_shown->evaluation || !m_shown->evaluation->has_value())
        return;
    // Read once and handed to both the widgets and the report, so that the two agree on which runs
    // are next.
    const QDateTime now = m_clock();
    const QString trimmed = m_shown->text.trimmed();
    // The first star opens the optional, the second the expected; the check above guarantees that
    // both hold a value.
    showResult(makeLiveResult(**m_shown->evaluation, now),
               QelCronEngine::report(trimmed, m_shown->evaluation, now, QTimeZone::systemTimeZone()));
}

void QelCronToolView::showResult(QWidget *result, const QString &paneText)
{
    if (m_result)
        m_result->deleteLater();
    m_result = result;
    m_resultHost->addWidget(result);
    reportsPaneText(result, paneText);
}

// Builds the summary, then preset chips or field cards, then the next runs or the reason there are
// none. It reads the text from m_shown, so it may only be called while that is set.
QWidget *QelCronToolView::makeLiveResult(const QelCronEngine::Report &report, const QDateTime &now)
{
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const std::optional<int> preset = QelCronEngine::presetIndex(m_shown->text.trimmed());

    auto *column = new QelDevOpsColumn(12);
    column->setObjectName(QStringLiteral("cron.live"));

    auto *summaryCard = new FillPanel([] { return CraftelColor::accent.withOpacity(0.06); }, 10);
    auto *summaryLayout = new QVBoxLayout(summaryCard);
    summaryLayout->setContentsMargins(14, 12, 14, 12);
    auto *summary = textLabel(report.summary, CraftelFont::system(16, QFont::DemiBold), CraftelColor::primaryText);
    summary->setObjectName(QStringLiteral("cron.summary"));
    summary->setWordWrap(true);
    summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    summaryLayout->addWidget(summary);
    column->addWidget(summaryCard);

    // An expression equal to a preset shows the chips with that one selected; any other shows a
    // card per field instead.
    if (preset) {
        column->addWidget(new QelDevOpsSection(QStringLiteral("Presets")));
        column->addWidget(makePresetChips(*preset));
    } else {
        column->addWidget(makeFieldCards(report));
    }

    column->addWidget(new QelDevOpsSection(QStringLiteral("Next runs · ") + zoneOffsetLabel(zone, now)));
    // The reason is placed inside a sentence and gets its full stop here, so it must come without
    // one: "February has no 30th" becomes "This schedule never runs: February has no 30th."
    if (report.neverRuns) {
        auto *notice = textLabel(QStringLiteral("This schedule never runs: ") + *report.neverRuns + u'.',
                                 CraftelFont::system(12.5), CraftelColor::warningText);
        notice->setObjectName(QStringLiteral("cron.neverRuns"));
        notice->setWordWrap(true);
        column->addWidget(notice);
        return column;
    }
    // Asks for five runs after the same `now` the offsets are measured from. The loop below goes
    // by the size of the list, so a shorter one gives fewer rows.
    const QList<QDateTime> runs = report.schedule.nextRuns(now, zone, 5);
    auto *table = new QelDataTable(QelTableColumn::columns(QStringLiteral("40px minmax(0,1fr) 120px"),
                                                           {QStringLiteral("#"), QStringLiteral("Time"), QStringLiteral("In")}),
                                   30, false);
    table->setObjectName(QStringLiteral("cron.runs"));
    QList<QelTableRow> rows;
    for (int index = 0; index < runs.size(); ++index)
        rows.append({index,
                     {QString::number(index + 1), QelCronEngine::runText(runs[index], zone),
                      QelCronEngine::relativeOffset(runs[index], now)}});
    table->setRows(rows);
    column->addWidget(table);
    return column;
}

QWidget *QelCronToolView::makeFieldCards(const QelCronEngine::Report &report)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("cron.fields"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    for (const QelCronEngine::Field &field : report.fields)
        layout->addWidget(fieldCard(field), 1, Qt::AlignVCenter);
    return row;
}

// `selected` is an index into presets(), as presetIndex returns it: 2 marks the third chip. A
// click only sets the model's text; the new selection appears when the result is rebuilt.
QWidget *QelCronToolView::makePresetChips(int selected)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("cron.presets"));
    auto *flow = new QelFlowRow(6, 6, 26, row);
    flow->setContentsMargins(0, 0, 0, 0);
    const QList<QelCronEngine::Preset> &presets = QelCronEngine::presets();
    for (int index = 0; index < presets.size(); ++index) {
        auto *chip = new QelCronPresetChip(presets[index].title, index == selected,
                                           [this, expression = presets[index].expression] { m_model.setCronText(expression); });
        chip->setObjectName(QStringLiteral("cron.preset"));
        flow->addWidget(chip);
    }
    return row;
}

} // namespace DesktopWorkspace
