#pragma once

#include "DesignSystem/CraftelDynamicColor.h"

#include <QMargins>
#include <QWidget>

#include <optional>

namespace WorkspaceFeature {

// A rounded shape filled with a design colour at an opacity, inside the widget's padding,
// under whatever the widget holds; nothing while it has no colour.
class PasteRoundedFill : public QWidget
{
public:
    struct Fill
    {
        DesignSystem::CraftelDynamicColor color;
        qreal opacity = 1;
    };

    PasteRoundedFill(std::optional<Fill> fill, qreal radius, QWidget *parent = nullptr, QMargins padding = {});

    void setFill(std::optional<Fill> fill);
    const std::optional<Fill> &fill() const { return m_fill; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<Fill> m_fill;
    qreal m_radius;
    QMargins m_padding;
};

} // namespace WorkspaceFeature
