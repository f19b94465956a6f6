#pragma once

#include "DesignSystem/CraftelDynamicColor.h"

#include <QObject>

class QPainter;
class QRectF;
class QWidget;

namespace DesktopWorkspace {

// The rounded background of chips and buttons that changes colour, at once, while the pointer
// is over the widget. It watches the widget's enter and leave events; the widget paints it
// first in its paint event.
class QelHoverBackground : public QObject
{
    Q_OBJECT

public:
    QelHoverBackground(QWidget *widget, const DesignSystem::CraftelDynamicColor &normal,
                       const DesignSystem::CraftelDynamicColor &hover, qreal radius);

    bool isHovering() const { return m_hovering; }
    void setHovering(bool hovering);
    void setColors(const DesignSystem::CraftelDynamicColor &normal, const DesignSystem::CraftelDynamicColor &hover);
    void setRadius(qreal radius) { m_radius = radius; }

    // The colour the background has now.
    DesignSystem::CraftelDynamicColor currentColor() const { return m_hovering ? m_hover : m_normal; }
    void paint(QPainter &painter, const QRectF &rect) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_widget;
    DesignSystem::CraftelDynamicColor m_normal;
    DesignSystem::CraftelDynamicColor m_hover;
    qreal m_radius;
    bool m_hovering = false;
};

// Gives `widget` a hover background, starting not hovered; it lives as long as the widget.
QelHoverBackground *hoverBackground(QWidget *widget, const DesignSystem::CraftelDynamicColor &normal,
                                    const DesignSystem::CraftelDynamicColor &hover, qreal radius);

} // namespace DesktopWorkspace
