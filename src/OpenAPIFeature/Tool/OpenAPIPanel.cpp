#include "OpenAPIFeature/Tool/OpenAPIPanel.h"

#include "DesignSystem/CraftelColor.h"

#include <QPainter>
#include <QPainterPath>

namespace OpenAPIFeature {

using DesignSystem::CraftelColor;

void paintOpenAPIPanel(QPainter &painter, const QRectF &rect)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(rect, 14, 14);
    painter.fillPath(shape, QColor(CraftelColor::surface));
    // A 1-pixel pen centred half a pixel in keeps the whole stroke inside the shape.
    QPainterPath edge;
    edge.addRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 13.5, 13.5);
    painter.setPen(QPen(QColor(CraftelColor::hairline), 1));
    painter.drawPath(edge);
    painter.restore();
}

OpenAPIPanel::OpenAPIPanel(QWidget *parent)
    : QWidget(parent)
{
}

void OpenAPIPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintOpenAPIPanel(painter, rect());
}

} // namespace OpenAPIFeature
