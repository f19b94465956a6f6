/*
 * Builds the scroll areas, padded hosts and input/output pairs of the screens, and implements
 * three layouts over one shared, owned item list. The arithmetic of line breaks and column widths
 * sits in static functions on plain numbers, which setGeometry and the computed size methods run
 * again on each call, so a measured height and the placement that follows agree. Positions are
 * carried as fractions and become whole pixels only in pixelRect. A setter that changes the result
 * has to call invalidate(), or Qt keeps the old geometry.
 */
#include "ScreenKit/QelLayout.h"

#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelShellEnvironment.h"

#include <QProgressBar>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>

namespace DesktopWorkspace {

void qelLayoutInputAndOutput(QWidget *host, QWidget *input, QWidget *output, bool inputShown, QList<qreal> weights)
{
    // A widget holds one layout at a time, so the old one goes before the new one is installed.
    // This deletes the layout items but not the cards themselves.
    delete host->layout();
    // With weights 1.0 and 1.1, a host 2100 wide gives the input 1000 and the output 1100; alone,
    // the output takes the whole width.
    auto *columns = new QelFlexColumns(inputShown ? std::move(weights) : QList<qreal>{1.0}, {}, {}, 0, host);
    // Parented to the host even when hidden, so the host owns the card and it never becomes a
    // window of its own.
    input->setParent(host);
    input->setVisible(inputShown);
    if (inputShown)
        columns->addWidget(input);
    output->setParent(host);
    columns->addWidget(output);
    // setParent hides a widget that moves to another parent, so the output has to be shown again.
    output->show();
}

QScrollArea *qelPlainScroll(QWidget *content, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the content grow to fill the viewport instead of staying at its preferred size.
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    // Has to follow setWidget, which turns the content's background filling on.
    content->setAutoFillBackground(false);
    return scroll;
}

QScrollArea *qelVerticalScroll(QWidget *content, QWidget *parent)
{
    QScrollArea *scroll = qelPlainScroll(content, parent);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return scroll;
}

QelInputOutputColumns::QelInputOutputColumns(QWidget *input, QWidget *output, QWidget *parent)
    : QWidget(parent)
    , m_input(input)
    , m_output(output)
{
    qelLayoutInputAndOutput(this, m_input, m_output, m_inputShown, {1.0, 1.1});
}

void QelInputOutputColumns::setInputShown(bool shown)
{
    // An unchanged flag returns early, so each show event does not rebuild the layout.
    if (shown == m_inputShown)
        return;
    m_inputShown = shown;
    qelLayoutInputAndOutput(this, m_input, m_output, m_inputShown, {1.0, 1.1});
}

void QelInputOutputColumns::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Without a binding, or with one that has no getter, the last state stays.
    if (const auto binding = QelEnvironment::find<QelInputOpenKey>(this); binding && binding->get)
        setInputShown(binding->get());
}

namespace {
constexpr qreal unlimited = std::numeric_limits<qreal>::infinity();

// An item's height when it is given `width`.
qreal heightAt(const QLayoutItem *item, qreal width)
{
    // Rounded down because the cell may get the narrower whole width: at 100.6 the height is asked
    // for 100, so wrapped text is not measured wider than its cell.
    if (item->hasHeightForWidth())
        return item->heightForWidth(int(std::floor(width)));
    return item->sizeHint().height();
}

QRect pixelRect(qreal x, qreal y, qreal width, qreal height)
{
    // Edges are rounded, not sizes, so neighbouring cells never overlap or leave a gap.
    const int left = int(std::lround(x));
    const int top = int(std::lround(y));
    // At x 10.4 and width 20.3 the edges round to 10 and 31, giving 21 pixels; a neighbour
    // starting at 30.7 also rounds to 31. The clamp keeps a negative size out of the rectangle.
    return QRect(left, top, std::max(0, int(std::lround(x + width)) - left), std::max(0, int(std::lround(y + height)) - top));
}
} // namespace

QelItemLayout::QelItemLayout(QWidget *parent)
    : QLayout(parent)
{
    // Without this the layout would take the style's default margins.
    setContentsMargins(0, 0, 0, 0);
}

QelItemLayout::~QelItemLayout()
{
    // The item list belongs to this class, so QLayout cannot empty it. Deleting a widget's item
    // leaves the widget to its parent.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void QelItemLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
    invalidate();
}

QLayoutItem *QelItemLayout::takeAt(int index)
{
    // QLayout's contract asks for null past the end; loops that take items until none is left,
    // such as the destructor's, stop on it. A taken item belongs to the caller.
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem *item = m_items.takeAt(index);
    invalidate();
    return item;
}

// --- Flow row ---

QelFlowRow::QelFlowRow(qreal spacing, qreal lineSpacing, qreal minLineHeight, QWidget *parent)
    : QelFlowRow(spacing, lineSpacing, minLineHeight, Options{}, parent)
{
}

QelFlowRow::QelFlowRow(qreal spacing, qreal lineSpacing, qreal minLineHeight, Options options, QWidget *parent)
    : QelItemLayout(parent)
    , m_spacing(spacing)
    , m_lineSpacing(lineSpacing)
    , m_minLineHeight(minLineHeight)
    , m_options(options)
{
}

void QelFlowRow::setMinLineHeight(qreal height)
{
    m_minLineHeight = height;
    invalidate();
}

QList<QelFlowRow::Line> QelFlowRow::makeLines(const QList<QSizeF> &sizes, qreal spacing, qreal minLineHeight,
                                              qreal maxWidth)
{
    QList<Line> lines;
    Line current;
    for (int i = 0; i < sizes.size(); ++i) {
        const qreal w = sizes[i].width();
        const qreal h = sizes[i].height();
        qreal gap = 0;
        // Only a line that already holds something can break, so even an oversized item is placed.
        // With widths 40, 50 and 30, spacing 10 and a limit of 100, the first two fill the line
        // exactly (40 + 10 + 50) and the third starts a new one.
        if (!current.indices.isEmpty() && current.width + spacing + w > maxWidth) {
            lines.append(current);
            current = Line();
        } else if (!current.indices.isEmpty()) {
            gap = spacing;
        }
        current.height = std::max({current.height, h, minLineHeight});
        current.indices.append(i);
        current.width += gap + w;
    }
    // The loop stores a line only when the next one starts, so the last is stored here.
    if (!current.indices.isEmpty())
        lines.append(current);
    return lines;
}

qreal QelFlowRow::totalHeight(const QList<Line> &lines, qreal lineSpacing, qreal minLineHeight)
{
    qreal sum = 0;
    for (const Line &line : lines)
        sum += line.height;
    if (!lines.isEmpty())
        sum += lineSpacing * qreal(lines.size() - 1);
    // An empty flow still takes minLineHeight. Lines of 20 and 30 with a spacing of 5 come to 55.
    return std::max(minLineHeight, sum);
}

// The indices in a Line count positions in this filtered list, not in m_items, so sizes, lines and
// placement must all start from the same result.
QList<QLayoutItem *> QelFlowRow::shownItems() const
{
    QList<QLayoutItem *> shown;
    for (QLayoutItem *item : m_items) {
        if (!item->isEmpty())
            shown.append(item);
    }
    return shown;
}

QList<QSizeF> QelFlowRow::itemSizes(const QList<QLayoutItem *> &items, qreal width) const
{
    QList<QSizeF> sizes;
    sizes.reserve(items.size());
    for (const QLayoutItem *item : items) {
        QSizeF size(item->sizeHint());
        if (m_options.cutsWideItems)
            size.setWidth(std::min(size.width(), width));
        sizes.append(size);
    }
    return sizes;
}

QSize QelFlowRow::withMargins(qreal width, qreal height) const
{
    const QMargins margins = contentsMargins();
    // Rounded up, so a fraction of a pixel never cuts the last item or pushes it onto another
    // line.
    return QSize(int(std::ceil(width)) + margins.left() + margins.right(),
                 int(std::ceil(height)) + margins.top() + margins.bottom());
}

int QelFlowRow::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    // Margins come off before breaking lines, just as setGeometry removes them, so both find the
    // same breaks.
    const qreal inner = width - margins.left() - margins.right();
    const auto lines = makeLines(itemSizes(shownItems(), inner), m_spacing, m_minLineHeight, inner);
    return withMargins(0, totalHeight(lines, m_lineSpacing, m_minLineHeight)).height();
}

QSize QelFlowRow::sizeHint() const
{
    // An infinite width never forces a break, so the hint is the size of all shown items on one
    // line.
    const auto lines = makeLines(itemSizes(shownItems(), unlimited), m_spacing, m_minLineHeight, unlimited);
    qreal width = 0;
    for (const Line &line : lines)
        width = std::max(width, line.width);
    return withMargins(width, totalHeight(lines, m_lineSpacing, m_minLineHeight));
}

QSize QelFlowRow::minimumSize() const
{
    // It wraps, so it can be as narrow as its widest item, or any width where it cuts them.
    qreal width = 0;
    if (!m_options.cutsWideItems) {
        for (const QSizeF &size : itemSizes(shownItems(), unlimited))
            width = std::max(width, size.width());
    }
    // The height is that of one minimal line; what wrapping really needs comes from
    // heightForWidth.
    return withMargins(width, m_minLineHeight);
}

void QelFlowRow::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const QRect bounds = rect.marginsRemoved(contentsMargins());
    const QList<QLayoutItem *> items = shownItems();
    const QList<QSizeF> sizes = itemSizes(items, bounds.width());
    const bool centredAcross = m_options.alignment & Qt::AlignHCenter;
    const bool centredDown = m_options.alignment & Qt::AlignVCenter;
    const auto lines = makeLines(sizes, m_spacing, m_minLineHeight, bounds.width());
    qreal y = bounds.top();
    for (const Line &line : lines) {
        qreal x = bounds.left() + (centredAcross ? (bounds.width() - line.width) * 0.5 : 0);
        for (int index : line.indices) {
            const qreal width = sizes[index].width();
            const qreal height = heightAt(items[index], width);
            // Each item is centred by its own height: 20 in a line of 30 moves down 5.
            const qreal drop = centredDown ? (line.height - height) * 0.5 : 0;
            items[index]->setGeometry(pixelRect(x, y + drop, width, height));
            // x stays fractional, so rounding errors do not add up along the line.
            x += width + m_spacing;
        }
        y += line.height + m_lineSpacing;
    }
}

// --- Grid row ---

QelGridRow::QelGridRow(QList<Column> columns, qreal spacing, bool centered, QWidget *parent)
    : QelItemLayout(parent)
    , m_columns(std::move(columns))
    , m_spacing(spacing)
    , m_centered(centered)
{
}

void QelGridRow::setColumns(QList<Column> columns)
{
    m_columns = std::move(columns);
    invalidate();
}

QList<qreal> QelGridRow::columnWidths(const QList<Column> &columns, qreal spacing, int cellCount, qreal available)
{
    QList<qreal> widths;
    if (cellCount <= 0)
        return widths;
    qreal fixedSum = 0;
    qreal fractionSum = 0;
    for (int i = 0; i < cellCount; ++i) {
        const Column column = i < columns.size() ? columns[i] : Column::fraction(1);
        (column.kind == Column::Kind::fixed ? fixedSum : fractionSum) += column.value;
    }
    // With 310 available, a spacing of 10 and columns fixed 80, fraction 1 and fraction 2, the
    // rest is 310 - 80 - 20 = 210, shared as 70 and 140. It stops at zero when the fixed columns
    // and gaps already exceed the room.
    const qreal rest = std::max<qreal>(0, available - fixedSum - spacing * (cellCount - 1));
    widths.reserve(cellCount);
    for (int i = 0; i < cellCount; ++i) {
        const Column column = i < columns.size() ? columns[i] : Column::fraction(1);
        if (column.kind == Column::Kind::fixed)
            widths.append(column.value);
        else
            widths.append(fractionSum > 0 ? column.value * rest / fractionSum : 0);
    }
    return widths;
}

// Widths 80, 70 and 140 with a spacing of 10 give offsets 0, 90 and 170.
QList<qreal> QelGridRow::columnOffsets(const QList<qreal> &widths, qreal spacing)
{
    QList<qreal> offsets;
    offsets.reserve(widths.size());
    qreal x = 0;
    for (qreal width : widths) {
        offsets.append(x);
        x += width + spacing;
    }
    return offsets;
}

int QelGridRow::heightForWidth(int width) const
{
    // One width comes back per item, even beyond the configured columns, so the index below stays
    // in range.
    const QList<qreal> widths = columnWidths(int(m_items.size()), width);
    qreal height = 0;
    for (int i = 0; i < m_items.size(); ++i)
        height = std::max(height, heightAt(m_items[i], widths[i]));
    return int(std::ceil(height));
}

QSize QelGridRow::sizeHint() const
{
    // The height is measured at the same 600, so the two halves of the hint belong together.
    return {600, heightForWidth(600)};
}

QSize QelGridRow::minimumSize() const
{
    // Fraction columns may shrink to nothing; the fixed ones and the gaps stay.
    const QList<qreal> widths = columnWidths(int(m_items.size()), 0);
    // columnWidths returns the cells without their gaps, so these are added here. Fixed columns of
    // 80 and 40 beside one fraction column, at a spacing of 10, need 20 + 120 = 140.
    qreal width = m_items.isEmpty() ? 0 : m_spacing * qreal(m_items.size() - 1);
    for (qreal w : widths)
        width += w;
    return {int(std::ceil(width)), heightForWidth(int(std::ceil(width)))};
}

void QelGridRow::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const QList<qreal> widths = columnWidths(int(m_items.size()), rect.width());
    qreal x = rect.left();
    for (int i = 0; i < m_items.size(); ++i) {
        const qreal height = heightAt(m_items[i], widths[i]);
        // Cells keep their own height rather than the row's: centred, a cell of 24 in a row of 40
        // starts 8 down.
        const qreal y = m_centered ? rect.top() + rect.height() * 0.5 - height * 0.5 : rect.top();
        m_items[i]->setGeometry(pixelRect(x, y, widths[i], height));
        x += widths[i] + m_spacing;
    }
}

// --- Flex columns ---

QelFlexColumns::QelFlexColumns(QList<qreal> weights, QList<std::optional<qreal>> fixed,
                               QList<std::optional<qreal>> fractions, qreal spacing, QWidget *parent)
    : QelItemLayout(parent)
    , m_weights(std::move(weights))
    , m_fixed(std::move(fixed))
    , m_fractions(std::move(fractions))
    , m_spacing(spacing)
{
}

QList<qreal> QelFlexColumns::columnWidths(const QList<qreal> &weights, const QList<std::optional<qreal>> &fixed,
                                          const QList<std::optional<qreal>> &fractions, qreal spacing, int count,
                                          qreal width)
{
    QList<std::optional<qreal>> resolved;
    qreal resolvedSum = 0;
    qreal weightSum = 0;
    for (int i = 0; i < count; ++i) {
        // Stays empty when the column has no share and its fixed entry is missing or empty; such a
        // column is sized by weight. Lists are indexed by column position, so weights needs an
        // entry, though unused, for a resolved column that precedes a weighted one.
        std::optional<qreal> value;
        if (i < fractions.size() && fractions[i])
            value = width * *fractions[i];
        else if (i < fixed.size())
            value = fixed[i];
        resolved.append(value);
        if (value)
            resolvedSum += *value;
        else
            weightSum += i < weights.size() ? weights[i] : 1;
    }
    // At width 1000 with four columns and a spacing of 10, a share of 0.3 takes 300 of the whole
    // width and a fixed column 170; 500 remains, which weights 1 and 3 split into 125 and 375.
    const qreal remaining = std::max<qreal>(0, width - (spacing * std::max(0, count - 1) + resolvedSum));
    QList<qreal> widths;
    for (int i = 0; i < count; ++i) {
        if (resolved[i])
            widths.append(*resolved[i]);
        else
            widths.append(weightSum > 0 ? (i < weights.size() ? weights[i] : 1) * remaining / weightSum : 0);
    }
    return widths;
}

QList<qreal> QelFlexColumns::raisedToMinimums(QList<qreal> widths, const QList<qreal> &minimums)
{
    qreal deficit = 0;
    qreal spare = 0;
    for (int i = 0; i < widths.size(); ++i) {
        // value() gives 0 for a missing minimum, so that column counts as all spare.
        const qreal difference = widths[i] - minimums.value(i);
        (difference < 0 ? deficit : spare) += std::abs(difference);
    }
    // Also keeps both divisions below from dividing by zero.
    if (deficit <= 0 || spare <= 0)
        return widths;
    // What the narrow columns lack comes from the others, each in proportion to its room.
    const qreal share = std::min(deficit, spare) / spare;
    // Widths 100, 300, 200 with minimums 160, 200, 180 lack 60 and have 120 spare, so half of each
    // surplus moves: 160, 250, 190. When the spare falls short, as with 100 and 220 against
    // minimums of 180, the surplus goes entirely and the narrow column gets part of its lack: 140
    // and 180. The sum does not change.
    const qreal raised = std::min(deficit, spare) / deficit;
    for (int i = 0; i < widths.size(); ++i) {
        const qreal difference = widths[i] - minimums.value(i);
        // A narrow column's difference is negative, so subtracting it widens the column.
        widths[i] -= difference * (difference < 0 ? raised : share);
    }
    return widths;
}

void QelFlexColumns::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    QList<qreal> minimums;
    // The layout reports a minimum size of zero, so a parent may squeeze it; the items' own
    // minimums are honoured only here, and fixed and share columns take part in the exchange too.
    for (const QLayoutItem *item : std::as_const(m_items))
        minimums.append(item->minimumSize().width());
    const QList<qreal> widths = raisedToMinimums(
        columnWidths(m_weights, m_fixed, m_fractions, m_spacing, int(m_items.size()), rect.width()), minimums);
    qreal x = rect.left();
    for (int i = 0; i < m_items.size(); ++i) {
        m_items[i]->setGeometry(pixelRect(x, rect.top(), widths[i], rect.height()));
        x += widths[i] + m_spacing;
    }
}

QWidget *qelPadded(QWidget *content, const QMargins &margins)
{
    // Created without a parent: the caller has to place it. The content becomes its child through
    // addWidget.
    auto *host = new QWidget;
    auto *layout = new QVBoxLayout(host);
    layout->setContentsMargins(margins);
    layout->setSpacing(0);
    layout->addWidget(content);
    return host;
}

QWidget *qelCentredBusyIndicator(const QString &objectName)
{
    auto *host = new QWidget;
    host->setObjectName(objectName);
    auto *layout = new QVBoxLayout(host);
    auto *bar = new QProgressBar;
    // An empty range puts QProgressBar into its busy animation instead of showing a percentage.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedSize(120, 6);
    // Equal stretches above and below keep the bar in the vertical middle at any height.
    layout->addStretch(1);
    layout->addWidget(bar, 0, Qt::AlignCenter);
    layout->addStretch(1);
    return host;
}

} // namespace DesktopWorkspace
