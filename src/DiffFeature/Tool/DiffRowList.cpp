/*
 * Holds the shared result, the wrap flag and the font measures for a painted row list. A new
 * result or wrap setting ends in rowsChanged(), after the new state is in place.
 */
#include "DiffFeature/Tool/DiffRowList.h"

#include <QFontMetricsF>
#include <QTextLayout>

namespace DiffFeature {

DiffRowList::DiffRowList(const QFont &font, QWidget *parent) : DesignSystem::PaintedRowList(parent)
{
    const QFontMetricsF metrics(font);
    m_charWidth = metrics.horizontalAdvance(u'M');
    m_lineSpacing = metrics.lineSpacing();
}

void DiffRowList::setResult(std::shared_ptr<const DiffResult> result)
{
    m_result = std::move(result);
    // A selection made in the old rows would mean nothing in the new ones.
    clearSelection();
    rowsChanged();
}

void DiffRowList::setWrapsLines(bool wraps)
{
    if (m_wraps == wraps)
        return;
    m_wraps = wraps;
    wrapsChanged();
    rowsChanged();
}

void DiffRowList::layOutLines(QTextLayout &layout, qreal width, qreal lineSpacing)
{
    layout.beginLayout();
    qreal y = 0;
    // createLine() returns an invalid line once the text is used up, which ends the loop.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += lineSpacing;
    }
    layout.endLayout();
}

} // namespace DiffFeature
