/*
 * Chooses and draws the background of a panel, as a widget of its own or through static functions
 * for a view that paints itself. Both ways take the colour from fillColor, which looks up the
 * flat-cards setting from the given reader, so that widget decides the result.
 */
#include "WorkspaceFeature/Paste/Controls/PastePanelFill.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/SurfaceCardPainter.h"
#include "ScreenKit/QelPasteEnvironment.h"

#include <QPainter>
#include <QPainterPath>

namespace WorkspaceFeature {

PastePanelFill::PastePanelFill(qreal cornerRadius, QWidget *parent) : QWidget(parent), m_cornerRadius(cornerRadius) {}

QColor PastePanelFill::fillColor(const QWidget *reader)
{
    if (DesktopWorkspace::QelEnvironment::find<DesktopWorkspace::PasteFlatCardsKey>(reader))
        return Qt::transparent;
    return DesignSystem::CraftelColor::surface;
}

void PastePanelFill::paint(QPainter &painter, const QRectF &rect, qreal cornerRadius, const QWidget *reader)
{
    const QColor fill = fillColor(reader);
    // Flat panels end here, before the painter's state is touched.
    if (fill.alpha() == 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(rect, cornerRadius, cornerRadius);
    painter.restore();
}

void PastePanelFill::paintPanel(QPainter &painter, const QRectF &rect, const QWidget *reader)
{
    const QColor fill = fillColor(reader);
    if (fill.alpha() == 255) {
        // The half-point stroke covers half of the outermost pixel: as a 1-pixel edge at half
        // its opacity, laid over the fill, only the rounded ends need antialiasing.
        QColor edge = DesignSystem::CraftelColor::panelStroke;
        edge.setAlphaF(edge.alphaF() / 2);
        DesignSystem::paintSurfaceCard(painter, rect, 8, fill, edge);
        return;
    }
    // A fill short of full opacity comes here; with the transparent one this call draws nothing
    // and only the stroke below shows.
    paint(painter, rect, 8, reader);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(DesignSystem::CraftelColor::panelStroke), 0.5));
    // Insetting by half the pen's width keeps the stroke inside the rectangle, from 0 to 0.5 off
    // its edge. The radius shrinks alike, 8 - 0.25 = 7.75, to stay concentric with the fill.
    painter.drawRoundedRect(rect.adjusted(0.25, 0.25, -0.25, -0.25), 7.75, 7.75);
    painter.restore();
}

void PastePanelFill::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, rect(), m_cornerRadius, this);
}

} // namespace WorkspaceFeature
