#include "OpenAPIFeature/Tool/OpenAPIPanel.h"

#include "DesignSystem/CraftelColor.h"

#include <QLabel>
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

void paintOpenAPICard(QPainter &painter, const QRectF &rect, bool filled)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    if (filled)
        painter.fillPath(shape, QColor(CraftelColor::surface));
    painter.setPen(QPen(QColor(CraftelColor::hairline), 1));
    painter.drawPath(shape);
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

QLabel *openAPILabel(const QString &text, const QFont &font, const DesignSystem::CraftelDynamicColor &color,
                     QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

OpenAPIDivider::OpenAPIDivider(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(1);
}

void OpenAPIDivider::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), QColor(CraftelColor::hairline));
}

OpenAPIFill::OpenAPIFill(DesignSystem::CraftelDynamicColor color, qreal radius, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
    , m_radius(radius)
{
}

void OpenAPIFill::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(rect(), m_radius, m_radius);
    painter.fillPath(shape, QColor(m_color));
}

} // namespace OpenAPIFeature
