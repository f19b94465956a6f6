/*
 * Paints two equal cards with their headers and lets one child widget show the lines below them.
 * The layout margins and paintEvent() use the same header height and gap, so that the painted
 * frame and the child's columns line up. setResult() passes the measured sides on and keeps the
 * result alive by its shared pointer.
 */
#include "DiffFeature/Tool/DiffSplitView.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DiffFeature/Tool/DiffCard.h"
#include "NativeEditor/SplitCodeComparison.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace DiffFeature {

using DesignSystem::CraftelColor;

DiffSplitView::DiffSplitView(QWidget *parent)
    : QWidget(parent), m_comparison(new NativeEditor::SplitCodeComparison(this))
{
    auto *layout = new QVBoxLayout(this);
    // The top margin leaves the header strip free, and the 1 pixel elsewhere keeps the child off
    // the card's edge.
    layout->setContentsMargins(1, headerHeight, 1, 1);
    layout->addWidget(m_comparison);
}

qreal DiffSplitView::columnWidth(qreal width)
{
    // With a gap of 16, a width of 816 gives two columns of 400, the second starting at 416.
    return std::max<qreal>(0, (width - NativeEditor::SplitCodeComparison::gap) / 2);
}

void DiffSplitView::setResult(std::shared_ptr<const DiffResult> result, bool wrapsLines)
{
    m_result = std::move(result);
    if (m_result)
        m_comparison->setComparison(m_result->left, m_result->right, wrapsLines);
    else
        m_comparison->setComparison(NativeEditor::ComparisonSide{}, NativeEditor::ComparisonSide{}, wrapsLines);
}

void DiffSplitView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal column = columnWidth(width());
    const QString titles[] = {u"A"_qs, u"B"_qs};
    for (int side = 0; side < 2; ++side) {
        const QRectF card(side * (column + NativeEditor::SplitCodeComparison::gap), 0, column, height());
        paintDiffCard(painter, card);
        // The header strip: round at the top only, square where it meets the lines (clipped,
        // as intersecting the two paths cost milliseconds a paint).
        QPainterPath strip;
        // The strip reaches 14 below the header, so its lower corners of radius 13 begin at 43,
        // under the clip edge at 42, and the visible bottom is square.
        strip.addRoundedRect(card.adjusted(1, 1, -1, 0).intersected(QRectF(card.left(), 0, column, headerHeight + 14)),
                             13, 13);
        painter.save();
        painter.setClipRect(QRectF(card.left(), 0, column, headerHeight));
        painter.fillPath(strip, CraftelColor::surfaceSubtle.resolve());
        // Lifts the clip again, or the second card would be painted inside the first header's
        // clip.
        painter.restore();
        painter.setPen(CraftelColor::primaryText.resolve());
        painter.setFont(DesignSystem::CraftelFont::system(14, QFont::DemiBold));
        painter.drawText(QRectF(card.left() + 16, 0, column - 32, headerHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         titles[side]);
    }
}

} // namespace DiffFeature
