#pragma once

#include "DesignSystem/CraftelAppearance.h"

#include <QColor>

#include <cstdint>

namespace DesignSystem {

// A palette colour with one sRGB value and opacity per appearance. It resolves when it is
// drawn: converting it to QColor (painter.setPen(CraftelColor::primaryText)) takes the value of
// the appearance in effect at that moment, so a repaint after an appearance change picks up
// the other value with no code in the view.
struct CraftelDynamicColor {
    std::uint32_t light = 0; // 0xRRGGBB
    std::uint32_t dark = 0;  // 0xRRGGBB
    float lightOpacity = 1;
    float darkOpacity = 1;

    QColor resolve(CraftelAppearanceName appearance) const
    {
        const bool isDark = appearance == CraftelAppearanceName::dark;
        const std::uint32_t value = isDark ? dark : light;
        return QColor::fromRgbF(float((value >> 16) & 0xFF) / 255.0f, float((value >> 8) & 0xFF) / 255.0f,
                                float(value & 0xFF) / 255.0f, isDark ? darkOpacity : lightOpacity);
    }
    QColor resolve() const { return resolve(CraftelAppearance::effective()); }
    operator QColor() const { return resolve(); }

    // The resolved colour with its opacity multiplied by `opacity`.
    QColor withOpacity(double opacity) const
    {
        QColor color = resolve();
        color.setAlphaF(float(color.alphaF() * opacity));
        return color;
    }

    friend constexpr bool operator==(const CraftelDynamicColor&, const CraftelDynamicColor&) = default;
};

// A pair of 24-bit values with an opacity per appearance.
constexpr CraftelDynamicColor craftelDynamic(std::uint32_t light, std::uint32_t dark, float lightOpacity = 1,
                                             float darkOpacity = 1)
{
    return {light, dark, lightOpacity, darkOpacity};
}

// Black at `lightOpacity` under the light appearance, white at `darkOpacity` under the dark one.
constexpr CraftelDynamicColor craftelOverlay(float lightOpacity, float darkOpacity)
{
    return {0x000000, 0xFFFFFF, lightOpacity, darkOpacity};
}

} // namespace DesignSystem
