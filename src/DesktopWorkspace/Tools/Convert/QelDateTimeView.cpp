/*
 * Builds the date page's controls once and afterwards redraws them from the utility model and its
 * convert options. Edits, the mode switch and the chip's menu write to that state and leave the
 * drawing to refresh(), which reads it back, computes a conversion or a difference against the
 * present moment, and updates the fields, the status and the chip. The answer's widgets are
 * rebuilt only when the computed value differs from the one last shown, so a tick that changes
 * nothing leaves the body alone. The timer calls refresh(), and refresh() in turn sets the timer's
 * pace.
 */
#include "DesktopWorkspace/Tools/Convert/QelDateTimeView.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryIcon.h"
#include "ScreenKit/QelColors.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelKVList.h"
#include "ScreenKit/QelLayout.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelQueryField.h"
#include "ScreenKit/QelSegmented.h"
#include "ScreenKit/QelStatus.h"
#include "ScreenKit/QelTableColumn.h"
#include "ScreenKit/QelTxQueryTools.h"
#include "DesktopWorkspace/Tools/Convert/QelTxViews.h"
#include "DesktopWorkspace/Tools/Utility/QelUtilityModel.h"
#include "HostPlatform/Text.h"

#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QVBoxLayout>

namespace DesktopWorkspace {

namespace {

using DesignSystem::CraftelColor;
namespace Dates = QelDateTimeCompute;
// The key of the single date in the model. The two ends of a difference are not kept under it but
// in the convert options.
constexpr ToolKind tool = ToolKind::dateTime;

// The colour is resolved into the style sheet once, so a label keeps the shade it was built with
// until the table makes a new one.
QLabel *cellLabel(const QString &text)
{
    auto *label = new QLabel(text);
    label->setFont(DesignSystem::CraftelFont::monospaced(12));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(CraftelColor::secondaryText.resolve().name(QColor::HexArgb)));
    return label;
}

// Adds an s for everything but exactly 1: 0 and -1 give "days", 1 gives "day". It suits only words
// with a regular plural.
QString noun(qint64 value, const QString &singular)
{
    return value == 1 ? singular : singular + u's';
}

} // namespace

// An empty clock is replaced here, so refresh() can call m_clock without a check. All controls
// have to exist before the closing refresh(), which writes to each of them.
QelDateTimeView::QelDateTimeView(QelUtilityModel &utility, std::function<QDateTime()> clock, QWidget *parent)
    : QelTxQueryScreen(QStringLiteral("dateTime"), utility, parent)
    , m_clock(clock ? std::move(clock) : [] { return QDateTime::currentDateTime(); })
{
    m_mode = qelSegT({QStringLiteral("Convert"), QStringLiteral("Difference")}, 0, [this](int index) { setMode(index); },
                     {QStringLiteral("swap_horiz"), QStringLiteral("timelapse")});
    m_mode->setObjectName(QStringLiteral("dateTime.mode"));
    addControl(m_mode);
    m_input = monoField(QStringLiteral("Unix time, ISO 8601 or a date \u00b7 empty = now"), QStringLiteral("relative-time"), QStringLiteral("dateTime.input"));
    // Inside the constructor the bare name utility is the parameter, which this lambda does not
    // capture; this-> reaches the method instead.
    connect(m_input, &QelQueryField::textEdited, this, [this](const QString &text) { this->utility().setInput(tool, text); });
    addControl(m_input, 1);
    m_start = monoField(QStringLiteral("Start \u00b7 empty = now"), QStringLiteral("date"), QStringLiteral("dateTime.start"));
    connect(m_start, &QelQueryField::textEdited, this, [this](const QString &text) { this->utility().textConvert()->setDiffStart(text); });
    addControl(m_start, 1);
    auto *arrow = new QLabel;
    arrow->setPixmap(DesignSystem::LibraryIcon(QStringLiteral("arrow-right"), 16, Qel::accentValue)
                         .pixmap(CraftelColor::mutedText.resolve(), devicePixelRatioF()));
    // Kept as a member because refresh() shows and hides it together with the start and end
    // fields.
    m_arrow = arrow;
    addControl(m_arrow);
    m_end = monoField(QStringLiteral("End \u00b7 empty = now"), QStringLiteral("date"), QStringLiteral("dateTime.end"));
    connect(m_end, &QelQueryField::textEdited, this, [this](const QString &text) { this->utility().textConvert()->setDiffEnd(text); });
    addControl(m_end, 1);
    m_chip = new QelPopupChip(QStringLiteral("Auto"), QStringLiteral("format_align_left"), false);
    m_chip->setObjectName(QStringLiteral("dateTime.format"));
    // Filled on each opening, so the ticks match the state of that moment.
    connect(m_chip->menu(), &QMenu::aboutToShow, this, &QelDateTimeView::fillMenu);
    addControl(m_chip);

    // The present moment moves: a second at a time while it is shown, else a minute.
    connect(&m_tick, &QTimer::timeout, this, &QelDateTimeView::refresh);
    // Besides filling the controls, this first call starts the timer, which is idle until then.
    refresh();
}

void QelDateTimeView::showEvent(QShowEvent *event)
{
    QelTxQueryScreen::showEvent(event);
    // The cron mode of this tool is not shown here; leaving it lets the field edit the date.
    if (utility().timeMode() != 0)
        utility().setTimeMode(0);
}

// Index 1 is the difference, any other the conversion. Entering the difference without a start
// takes the converted date over: with "2024-01-01" in the input and an empty end, the page opens
// on the distance from that day to now. A start already typed is kept.
void QelDateTimeView::setMode(int index)
{
    QelTextConvertState &state = *utility().textConvert();
    const bool difference = index == 1;
    // The check of the old mode limits the copy to a real switch. Choosing the difference again
    // after clearing the start leaves it empty, which stands for now.
    if (difference && !state.dateDifference() && state.diffStart().isEmpty())
        state.setDiffStart(utility().input(tool));
    // Set last, so a redraw that follows the switch finds the start already in place.
    state.setDateDifference(difference);
}

// Formats apply to the single date alone, so picking one also leaves the difference.
void QelDateTimeView::selectFormat(Dates::Format format)
{
    utility().textConvert()->setDateDifference(false);
    utility().textConvert()->setDateFormat(int(format));
}

// Goes through setMode() so that the menu entry carries the input over as the start, just as the
// switch does.
void QelDateTimeView::startDifference()
{
    setMode(1);
}

// While a difference is shown no format is ticked, but the stored one stays and applies again when
// the mode switch returns to the conversion.
void QelDateTimeView::fillMenu()
{
    QMenu *menu = m_chip->menu();
    menu->clear();
    const QelTextConvertState &state = *utility().textConvert();
    const Dates::Format current = Dates::formatFromRaw(state.dateFormat());
    for (Dates::Format format : {Dates::Format::automatic, Dates::Format::seconds, Dates::Format::milliseconds,
                                 Dates::Format::microseconds, Dates::Format::nanoseconds, Dates::Format::text}) {
        // The format is captured by copy, since the loop variable is gone by the time the entry is
        // clicked.
        addTxMenuChoice(menu, Dates::title(format), !state.dateDifference() && current == format,
                        [this, format] { selectFormat(format); });
    }
    menu->addSeparator();
    addTxMenuChoice(menu, QStringLiteral("Difference between dates"), state.dateDifference(), [this] { startDifference(); });
    menu->addSeparator();
    addTxMenuChoice(menu, QStringLiteral("24-hour clock"), utility().clock() == 0, [this] { utility().setClock(0); });
    addTxMenuChoice(menu, QStringLiteral("12-hour clock"), utility().clock() == 1, [this] { utility().setClock(1); });
}

// Carries the state to the screen in one pass: controls first, then the computation with its
// status and chip, then the timer, and last the body, which may be skipped.
void QelDateTimeView::refresh()
{
    const QelTextConvertState &state = *utility().textConvert();
    // Read once, so the result and the zone offset in the status refer to the same instant.
    const double now = Dates::seconds(m_clock());
    const bool difference = state.dateDifference();
    const QString input = utility().input(tool);
    m_mode->setSelected({difference ? 1 : 0});
    m_input->setVisible(!difference);
    m_start->setVisible(difference);
    m_arrow->setVisible(difference);
    m_end->setVisible(difference);

    bool fixed;
    Shown shown;
    if (difference) {
        // A difference stands still only with both ends filled in. If either is blank, that end is
        // the present moment and the page needs the fast tick.
        fixed = !HostPlatform::Text::trimmedSpacesAndTabs(state.diffStart()).isEmpty()
                && !HostPlatform::Text::trimmedSpacesAndTabs(state.diffEnd()).isEmpty();
        // Written only when it differs, so a redraw set off by typing does not put the same text
        // back into the field being edited.
        if (m_start->text() != state.diffStart())
            m_start->setText(state.diffStart());
        if (m_end->text() != state.diffEnd())
            m_end->setText(state.diffEnd());
        const Dates::Difference result = Dates::difference(state.diffStart(), state.diffEnd(), now);
        // The status takes the message up to its first dot, so "Bad start. Try ISO 8601." would
        // give "Bad start"; the body shows it whole.
        if (result.error)
            status()->setStatus(QStringLiteral("Invalid date"), CraftelColor::danger, {result.error->section(u'.', 0, 0)});
        else
            status()->setStatus(result.headline(), CraftelColor::success);
        m_chip->setTitle(QStringLiteral("Difference"));
        shown = result;
    } else {
        const bool blank = HostPlatform::Text::trimmedWhitespaceAndNewlines(input).isEmpty();
        fixed = !blank;
        if (m_input->text() != input)
            m_input->setText(input);
        const Dates::Format format = Dates::formatFromRaw(state.dateFormat());
        const Dates::Result result = Dates::convert(input, format, utility().clock() == 1, now);
        m_input->setError(result.error.has_value());
        const QString offset = Dates::offsetText(QTimeZone::systemTimeZone(), now, false);
        if (result.error)
            status()->setStatus(QStringLiteral("Invalid date"), CraftelColor::danger);
        else if (!blank)
            status()->setStatus(result.readAs, CraftelColor::success, {offset});
        else
            status()->setStatus(QStringLiteral("Now"), CraftelColor::success, {QStringLiteral("Updates every second"), offset});
        // A chosen format is named as it is. On automatic the chip adds what the input was read
        // as, and falls back to plain "Auto" when the input is blank or failed.
        if (format != Dates::Format::automatic)
            m_chip->setTitle(Dates::title(format));
        else if (!blank && !result.error)
            m_chip->setTitle(QStringLiteral("Auto \u00b7 ") + result.readAs);
        else
            m_chip->setTitle(QStringLiteral("Auto"));
        shown = result;
    }
    // Both computations take the present moment as an argument, so even a fixed input is computed
    // again once a minute.
    const int interval = fixed ? 60000 : 1000;
    // Starting a running timer resets its countdown. Doing so on each refresh would let steady
    // typing hold the next tick back.
    if (!m_tick.isActive() || m_tick.interval() != interval)
        m_tick.start(interval);

    // The results are compared, not the inputs. An empty m_shown equals no result, so the first
    // refresh always builds the body.
    if (m_shown == shown)
        return;
    m_shown = shown;
    QWidget *next;
    if (const auto *result = std::get_if<Dates::Result>(&shown)) {
        next = result->error ? QelEmptyState::failure(result->error->first, result->error->second, QStringLiteral("date"))
                             : resultView(*result);
    } else {
        const auto &distance = std::get<Dates::Difference>(shown);
        next = distance.error ? QelEmptyState::failure(QStringLiteral("Not a valid date"), *distance.error, QStringLiteral("date"))
                              : differenceView(distance);
    }
    showBody(next);
}

// Stacks the notations, the zones and the plain output text; the stretch before the last one
// pushes it to the bottom.
QWidget *QelDateTimeView::resultView(const Dates::Result &result)
{
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(16, 6, 16, 18);
    layout->setSpacing(0);
    QList<QelKV> rows;
    for (const Dates::Row &row : result.rows)
        rows.append(QelKV::row(row.label, row.value, row.mono));
    auto *list = new QelKVList(rows, 140, false);
    list->setObjectName(QStringLiteral("dateTime.rows"));
    layout->addWidget(list);
    layout->addWidget(new QelTxSection(QStringLiteral("Time zones")));
    // The cell builder holds its own copy, because result refers to a local of refresh() that is
    // gone when the table asks for a cell later.
    const QList<Dates::Zone> zones = result.zones;
    auto *table = new QelTxStaticTable(
        QelTableColumn::columns(QStringLiteral("150px 1fr 90px"), {QStringLiteral("Zone"), QStringLiteral("Time"), QStringLiteral("Offset")}),
        int(zones.size()), [zones](int row, int column) -> QWidget * {
            const Dates::Zone &zone = zones[row];
            return cellLabel(column == 0 ? zone.name : column == 1 ? zone.time : zone.offset);
        });
    table->setObjectName(QStringLiteral("dateTime.zones"));
    layout->addWidget(table);
    layout->addStretch(1);
    layout->addWidget(new QelTxPaneValue(result.outputText()));
    return qelVerticalScroll(column);
}

// Has the same build as resultView(), with a row of cards in place of the zone table.
QWidget *QelDateTimeView::differenceView(const Dates::Difference &difference)
{
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    auto *grid = new QGridLayout;
    grid->setSpacing(10);
    const std::pair<qint64, QString> cards[] = {{difference.days, QStringLiteral("day")},
                                                {difference.hours, QStringLiteral("hour")},
                                                {difference.minutes, QStringLiteral("minute")},
                                                {difference.weekdays, QStringLiteral("weekday")}};
    // The grid column: the cards fill row 0 from left to right in the order above.
    int at = 0;
    for (const auto &[value, singular] : cards)
        grid->addWidget(new QelTxCard(noun(value, singular), QString::number(value), true, true, false), 0, at++);
    layout->addLayout(grid);
    auto *list = new QelKVList({QelKV::row(QStringLiteral("Total hours"), Dates::totalHoursText(difference.totalHours), true),
                                QelKV::row(QStringLiteral("ISO duration"), difference.iso, true),
                                QelKV::row(QStringLiteral("Weeks"), difference.weeks, false)},
                               140, false);
    list->setObjectName(QStringLiteral("dateTime.difference"));
    layout->addWidget(list);
    layout->addStretch(1);
    layout->addWidget(new QelTxPaneValue(difference.outputText()));
    return qelVerticalScroll(column);
}

} // namespace DesktopWorkspace
