#pragma once

#include "DesignSystem/CraftelDynamicColor.h"

#include <QWidget>

namespace DesktopWorkspace {

// A plain container painted as a rounded rectangle in a palette colour, resolved when painted,
// for the tinted boxes and grounds the tool screens set their content on.
class QelRoundedFill : public QWidget
{
public:
    QelRoundedFill(const DesignSystem::CraftelDynamicColor &fill, qreal radius, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DesignSystem::CraftelDynamicColor m_fill;
    qreal m_radius;
};

} // namespace DesktopWorkspace
