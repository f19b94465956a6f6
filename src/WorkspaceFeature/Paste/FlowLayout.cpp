/*
 * Breaks a layout's visible items into rows and uses the same row breaking to measure and to place
 * them. sizeThatFits and setGeometry both pass the sizes from cutSizes to QelFlowRow::makeLines
 * with the same spacing, so the height reported for a width agrees with the rows later laid out in
 * it. heightForWidth and sizeHint wrap sizeThatFits, taking the contents margins off or adding
 * them back.
 */
#include "WorkspaceFeature/Paste/FlowLayout.h"

#include <QWidget>

#include <cmath>
#include <limits>

namespace WorkspaceFeature {

namespace {

using Rows = QList<DesktopWorkspace::QelFlowRow::Line>;

// As the available width this leaves every item uncut and gives a row no limit to wrap at.
constexpr qreal unlimited = std::numeric_limits<qreal>::infinity();

} // namespace

FlowLayout::FlowLayout(qreal horizontalSpacing, qreal verticalSpacing, Alignment alignment, QWidget *parent)
    : DesktopWorkspace::QelItemLayout(parent), m_horizontalSpacing(horizontalSpacing),
      m_verticalSpacing(verticalSpacing), m_alignment(alignment)
{
}

// Each visible item's measured size with its width cut to `width`; the row rule is the
// kit's flow row's once items never exceed the width.
QList<QSizeF> FlowLayout::cutSizes(qreal width) const
{
    QList<QSizeF> sizes;
    // Empty items, such as hidden widgets, get no entry, so an index into the result counts
    // visible items only.
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        sizes.append(QSizeF(std::min<qreal>(width, hint.width()), hint.height()));
    }
    return sizes;
}

QSizeF FlowLayout::sizeThatFits(std::optional<qreal> width) const
{
    const qreal available = width.value_or(unlimited);
    const Rows rows = DesktopWorkspace::QelFlowRow::makeLines(cutSizes(available), m_horizontalSpacing, 0, available);
    qreal height = 0;
    qreal widest = 0;
    for (const auto &row : rows) {
        height += row.height;
        widest = std::max(widest, row.width);
    }
    // Spacing goes between rows only: rows 20 and 30 high with a spacing of 6 give 56. Without the
    // check, no rows would give a negative height.
    if (!rows.isEmpty())
        height += m_verticalSpacing * qreal(rows.size() - 1);
    return QSizeF(width.value_or(widest), height);
}

int FlowLayout::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    const int inner = width - margins.left() - margins.right();
    // Rounded up, so a fractional row height never costs the last row a pixel.
    return int(std::ceil(sizeThatFits(qreal(inner)).height())) + margins.top() + margins.bottom();
}

QSize FlowLayout::sizeHint() const
{
    const QMargins margins = contentsMargins();
    const QSizeF size = sizeThatFits(std::nullopt);
    return QSize(int(std::ceil(size.width())), int(std::ceil(size.height())))
           + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize FlowLayout::minimumSize() const
{
    // Any width works: items are cut to it.
    return QSize(0, 0);
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const QRect bounds = rect.marginsRemoved(contentsMargins());
    const qreal width = bounds.width();
    // Must skip the same items in the same order as cutSizes, because a row's indices are used on
    // both lists.
    QList<QLayoutItem *> shown;
    for (QLayoutItem *item : m_items) {
        if (!item->isEmpty())
            shown.append(item);
    }
    const QList<QSizeF> sizes = cutSizes(width);
    const Rows rows = DesktopWorkspace::QelFlowRow::makeLines(sizes, m_horizontalSpacing, 0, width);
    qreal y = bounds.top();
    for (const auto &row : rows) {
        qreal x = bounds.left();
        // A 140 wide row in a width of 200 starts 30 from the left edge.
        if (m_alignment == Alignment::center)
            x += (width - row.width) / 2;
        for (const int index : row.indices) {
            const QSizeF size = sizes[index];
            // Only the placed rectangle is rounded; x and y stay fractional, so rounding errors do
            // not add up along a row.
            shown[index]->setGeometry(QRect(QPoint(qRound(x), qRound(y)), QSize(qRound(size.width()), qRound(size.height()))));
            x += size.width() + m_horizontalSpacing;
        }
        y += row.height + m_verticalSpacing;
    }
}

} // namespace WorkspaceFeature
