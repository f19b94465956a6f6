/*
 * Counts the entries of a log by status class, level and stack trace, and offers a chip for each
 * group that can be filtered on. Data comes in through setRows, which recounts if needed and
 * rebuilds the chips, and through setFilter, which only refreshes the existing ones. A click
 * changes a copy of the filter and emits it with filterEdited; the bar shows the change once the
 * owner hands the filter back through setFilter.
 */
#include "WorkspaceFeature/Paste/LogFilterBar.h"

#include "WorkspaceFeature/Paste/Session/PasteRelease.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryButton.h"
#include "ScreenKit/QelLayout.h"

#include <QEnterEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;
using namespace DesignSystem;

namespace WorkspaceFeature {

namespace {

constexpr int chipHeight = 22;

// The selected weight is wider, so measuring and painting must both ask for the font with the same
// selection state.
QFont chipTitleFont(bool selected)
{
    return CraftelFont::system(11.5, selected ? QFont::DemiBold : QFont::Medium);
}

QFont countFont()
{
    return CraftelFont::system(11);
}

QFont clearFont()
{
    return CraftelFont::system(11, QFont::DemiBold);
}

// A class outside these four gets the palette's muted colour.
CraftelDynamicColor statusColor(QStringView statusClass, const PasteLogPalette &palette)
{
    if (statusClass == u"2xx")
        return PasteLogPalette::success;
    if (statusClass == u"3xx")
        return CraftelColor::syntaxKey;
    if (statusClass == u"4xx")
        return PasteLogPalette::warning;
    if (statusClass == u"5xx")
        return CraftelColor::dangerText;
    return palette.muted;
}

// Any level not named here shares the syntaxKey colour.
CraftelDynamicColor levelColor(QStringView level, const PasteLogPalette &palette)
{
    if (level == u"Error")
        return CraftelColor::dangerText;
    if (level == u"Warn")
        return PasteLogPalette::warning;
    if (level == u"Debug")
        return palette.muted;
    return CraftelColor::syntaxKey;
}

// Edits the set in place: remove returns false when the value was absent, and then it is inserted.
// {4xx} toggled with 5xx becomes {4xx, 5xx}, and toggled again returns to {4xx}.
void toggled(QSet<QString> &set, const QString &value)
{
    if (!set.remove(value))
        set.insert(value);
}

// Keyed by every raw text, so another list of the same length and ends is counted anew.
size_t rowsKey(const QList<LogFeature::LogSummaryRow> &rows)
{
    size_t key = qHashMulti(0, rows.size());
    // Each text is hashed with the key so far as its seed, so the order of the rows counts as well
    // as their content.
    for (const LogFeature::LogSummaryRow &row : rows)
        key = qHashMulti(key, row.raw);
    return key;
}

} // namespace

LogFilterChip::LogFilterChip(const QString &title, qsizetype count, CraftelDynamicColor color, bool selected,
                             const PasteLogPalette &palette, QWidget *parent)
    : QAbstractButton(parent), m_count(count), m_color(color), m_selected(selected), m_palette(palette)
{
    setText(title);
    setObjectName(u"logs.filter."_s + title);
    // The count is spoken as part of the name, since the chip paints it itself and text() holds
    // the title alone.
    setAccessibleName(title + u", "_s + QString::number(count) + u" entries"_s);
    setAccessibleDescription(selected ? u"Selected"_s : QString());
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

QString LogFilterChip::countText() const
{
    return QLocale().toString(qint64(m_count));
}

QSize LogFilterChip::sizeHint() const
{
    const QFontMetricsF title(chipTitleFont(m_selected));
    const QFontMetricsF count(countFont());
    // Left padding, dot, gap, title, gap, count, right padding and one spare pixel, in the order
    // paintEvent advances x; change both together. A title 30.4 wide and a count 12.2 wide give 33
    // + 42.6 = 75.6, rounded up to 76.
    const qreal width = 8 + 6 + 5 + title.horizontalAdvance(text()) + 5 + count.horizontalAdvance(countText()) + 8 + 1;
    return QSize(int(std::ceil(width)), chipHeight);
}

void LogFilterChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    QPainterPath shape;
    shape.addRoundedRect(bounds, 6, 6);
    // The selected fill takes precedence, so hovering a selected chip does not change its
    // background.
    if (m_selected)
        painter.fillPath(shape, m_color.withOpacity(0.18));
    else if (m_hovering)
        painter.fillPath(shape, CraftelColor::hoverFill.resolve());
    qreal x = 8;
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color.resolve());
    painter.drawEllipse(QRectF(x, (bounds.height() - 6) / 2, 6, 6));
    x += 6 + 5;
    const QFont titleFont = chipTitleFont(m_selected);
    painter.setFont(titleFont);
    painter.setPen((m_selected ? m_palette.primary : m_palette.secondary).resolve());
    const qreal titleWidth = QFontMetricsF(titleFont).horizontalAdvance(text());
    // One extra pixel of room keeps a fractional title width from clipping the last letter.
    painter.drawText(QRectF(x, 0, titleWidth + 1, bounds.height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    x += titleWidth + 5;
    painter.setFont(countFont());
    painter.setPen(m_palette.muted.resolve());
    painter.drawText(QRectF(x, 0, bounds.width() - x, bounds.height()), Qt::AlignVCenter | Qt::AlignLeft, countText());
}

void LogFilterChip::setSelected(bool selected)
{
    // An unchanged state costs no new layout or repaint, which matters because showFilter calls
    // this on every chip.
    if (m_selected == selected)
        return;
    m_selected = selected;
    setAccessibleDescription(selected ? u"Selected"_s : QString());
    updateGeometry(); // the title's weight follows the selection
    update();
}

void LogFilterChip::enterEvent(QEnterEvent *event)
{
    m_hovering = true;
    update();
    QAbstractButton::enterEvent(event);
}

void LogFilterChip::leaveEvent(QEvent *event)
{
    m_hovering = false;
    update();
    QAbstractButton::leaveEvent(event);
}

// "Clear" emits an empty filter and leaves m_filter alone, just as the chips do. The closing
// rebuildChips puts the count label and "Clear" into the flow before any rows have arrived.
LogFilterBar::LogFilterBar(const PasteLogPalette &palette, QWidget *parent)
    : QWidget(parent), m_palette(palette),
      m_flow(new DesktopWorkspace::QelFlowRow(6, 6, 0, {.alignment = Qt::AlignLeft | Qt::AlignTop, .cutsWideItems = true},
                                              this)),
      m_shown(new QLabel(this)), m_clear(new LibraryButton(u"Clear"_s, u"Clear"_s, [this] { Q_EMIT filterEdited(LogFilter{}); }, this))
{
    setObjectName(u"logs.filterBar"_s);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_shown->setObjectName(u"logs.filter.shown"_s);
    m_shown->setFont(countFont());
    m_shown->setFixedHeight(24);
    m_shown->setContentsMargins(6, 0, 0, 0);
    QPalette colours = m_shown->palette();
    colours.setColor(QPalette::WindowText, m_palette.muted.resolve());
    m_shown->setPalette(colours);
    m_clear->setObjectName(u"logs.filter.clear"_s);
    m_clear->setFont(clearFont());
    m_clear->setForeground(CraftelColor::accent);
    m_clear->setFixedHeight(24);
    rebuildChips();
}

// Lists both chip weights, because a chip changes font when it is selected.
QList<QFont> LogFilterBar::fonts()
{
    return {chipTitleFont(false), chipTitleFont(true), countFont(), clearFont()};
}

LogFilterBar::~LogFilterBar()
{
    releaseInBackground(std::move(m_rows)); // a long log's entries are slow to free
}

void LogFilterBar::setRows(const QList<LogFeature::LogSummaryRow> &rows, std::optional<LogClassification> classes)
{
    // Stores the new rows and passes the old list on for release in one step. m_rows is replaced
    // even when the counts below are kept.
    releaseInBackground(std::exchange(m_rows, rows));
    if (classes) {
        // The owner's classes are those of this list: hashing every raw text would only
        // confirm it. The key is left unknown, so a list given without classes is counted.
        m_counts = std::move(*classes);
        m_counted = false;
    } else if (const size_t key = rowsKey(rows); !m_counted || key != m_countKey) {
        m_countKey = key;
        m_counted = true;
        m_counts = LogClassification(rows);
    }
    rebuildChips();
}

// Does not emit filterEdited, so an owner can answer that signal by calling this without starting
// a loop.
void LogFilterBar::setFilter(const LogFilter &filter)
{
    if (m_filter == filter)
        return;
    m_filter = filter;
    showFilter();
}

QLabel *LogFilterBar::shownCount() const
{
    // isHidden reads the label's own flag, so the answer is right even while the bar or its window
    // is not on screen.
    return m_shown->isHidden() ? nullptr : m_shown;
}

// Must agree with the conditions in rebuildChips. Five Error entries and no other level offer no
// level chips; adding two Warn entries offers both.
bool LogFilterBar::hasChips() const
{
    const auto present = [](qsizetype count) { return count > 0; };
    return m_counts.traceCount() > 0 || std::ranges::any_of(m_counts.statusCounts(), present)
           || std::ranges::count_if(m_counts.levelCounts(), present) >= 2;
}

// selectedIn is kept in m_chips so that showFilter can ask it about each new filter, while toggle
// lives in the click handler. With 4xx selected, a click on 5xx emits a filter holding both.
void LogFilterBar::addChip(const QString &title, qsizetype count, CraftelDynamicColor color,
                           std::function<bool(const LogFilter &)> selectedIn, std::function<void(LogFilter &)> toggle)
{
    auto *chip = new LogFilterChip(title, count, color, selectedIn(m_filter), m_palette, this);
    connect(chip, &QAbstractButton::clicked, this, [this, toggle = std::move(toggle)] {
        // Copied at click time, so the edit builds on the filter in force then and not on the one
        // from when the chip was made.
        LogFilter changed = m_filter;
        toggle(changed);
        Q_EMIT filterEdited(changed);
    });
    m_flow->addWidget(chip);
    m_chips.append({chip, std::move(selectedIn)});
}

void LogFilterBar::rebuildChips()
{
    // takeAt hands over the layout item but not its widget, so a chip has to be deleted
    // separately. The count label and "Clear" are spared because they are added again below.
    while (QLayoutItem *item = m_flow->takeAt(0)) {
        if (item->widget() != m_shown && item->widget() != m_clear)
            delete item->widget();
        delete item;
    }
    // The entries point at chips just deleted, so they must go before showFilter walks the list.
    m_chips.clear();
    for (size_t i = 0; i < LogClassification::statusClasses.size(); ++i) {
        const qsizetype count = m_counts.statusCounts()[i];
        if (count == 0)
            continue;
        const QString statusClass = LogClassification::statusClasses[i].toString();
        // The lambdas capture the class name by value, since they outlive this pass of the loop.
        addChip(statusClass, count, statusColor(statusClass, m_palette),
                [statusClass](const LogFilter &filter) { return filter.statuses.contains(statusClass); },
                [statusClass](LogFilter &filter) { toggled(filter.statuses, statusClass); });
    }
    // A single level would match every entry that has one and leaves nothing to choose between, so
    // level chips start at two.
    if (std::ranges::count_if(m_counts.levelCounts(), [](qsizetype count) { return count > 0; }) >= 2) {
        for (size_t i = 0; i < LogClassification::levelNames.size(); ++i) {
            const qsizetype count = m_counts.levelCounts()[i];
            if (count == 0)
                continue;
            const QString level = LogClassification::levelNames[i].toString();
            addChip(level, count, levelColor(level, m_palette),
                    [level](const LogFilter &filter) { return filter.levels.contains(level); },
                    [level](LogFilter &filter) { toggled(filter.levels, level); });
        }
    }
    if (m_counts.traceCount() > 0)
        addChip(u"Stack trace"_s, m_counts.traceCount(), CraftelColor::dangerText,
                [](const LogFilter &filter) { return filter.hasStackTrace; },
                [](LogFilter &filter) { filter.hasStackTrace = !filter.hasStackTrace; });
    // Added after the chips, so both stay at the end of the flow.
    m_flow->addWidget(m_shown);
    m_flow->addWidget(m_clear);
    // New chips took their state from m_filter already; this call is for the count text, which
    // depends on the new rows, and for what is visible.
    showFilter();
}

void LogFilterBar::showFilter()
{
    for (const Chip &chip : std::as_const(m_chips))
        chip.chip->setSelected(chip.selectedIn(m_filter));
    // A service restriction set from an entry narrows the table whatever chips the log
    // offers, so the count and "Clear" show whenever the filter is active.
    const bool active = m_filter.isActive();
    // Matches are counted only while the text is to be seen, for example "Showing 12 of 340".
    if (active)
        m_shown->setText(u"Showing %1 of %2"_s.arg(m_counts.matchCount(m_rows, m_filter)).arg(m_rows.size()));
    m_shown->setVisible(active);
    m_clear->setVisible(active);
    // An active filter keeps the bar up even without chips, so "Clear" stays within reach.
    setVisible(hasChips() || active);
}

} // namespace WorkspaceFeature
