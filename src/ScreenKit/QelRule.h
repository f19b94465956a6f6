#pragma once

#include "DesignSystem/CraftelDynamicColor.h"

#include <QWidget>

namespace DesktopWorkspace {

// A one-pixel line as wide as it is offered.
class QelRule : public QWidget
{
    Q_OBJECT

public:
    explicit QelRule(const DesignSystem::CraftelDynamicColor &color, QWidget *parent = nullptr);

    DesignSystem::CraftelDynamicColor color() const { return m_color; }
    void setColor(const DesignSystem::CraftelDynamicColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DesignSystem::CraftelDynamicColor m_color;
};

} // namespace DesktopWorkspace
