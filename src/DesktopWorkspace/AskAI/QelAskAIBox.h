#pragma once

#include "DesignSystem/CraftelDynamicColor.h"

#include <QWidget>

#include <optional>

namespace DesktopWorkspace {

// The rounded fills of the Ask AI views (bubbles, error rows, the context chip, the composer
// box): one corner radius, a tighter bottom-right one where a bubble points, and an optional
// 1-point outline inside the edge. Colours resolve when painted, so they follow the appearance.
class QelAskAIBox : public QWidget
{
public:
    QelAskAIBox(DesignSystem::CraftelDynamicColor fill, qreal radius, QWidget *parent = nullptr,
                std::optional<qreal> bottomRight = std::nullopt, std::optional<QColor> (*outline)() = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DesignSystem::CraftelDynamicColor m_fill;
    qreal m_radius;
    qreal m_bottomRight;
    std::optional<QColor> (*m_outline)();
};

} // namespace DesktopWorkspace
