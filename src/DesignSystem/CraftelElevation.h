#pragma once

#include <QtGlobal>

#include <array>

namespace DesignSystem {

// How high a card surface stands: its hairline border and the shadow it casts.
enum class CraftelElevation { hairline, raised, drawer, window };

inline constexpr std::array<CraftelElevation, 4> allCraftelElevations{
    CraftelElevation::hairline, CraftelElevation::raised, CraftelElevation::drawer, CraftelElevation::window};

struct CraftelElevationStyle {
    qreal strokeOpacity;
    qreal shadowOpacity;
    qreal shadowYOffset; // negative casts the shadow upwards
    qreal shadowRadius;  // blur radius
};

constexpr CraftelElevationStyle craftelElevationStyle(CraftelElevation elevation)
{
    switch (elevation) {
    case CraftelElevation::hairline: return {0.07, 0, 0, 0};
    case CraftelElevation::raised: return {0.08, 0.05, 2, 3};
    case CraftelElevation::drawer: return {0, 0.06, -6, 8};
    case CraftelElevation::window: return {0.12, 0.18, 20, 25};
    }
    return {0.07, 0, 0, 0};
}

} // namespace DesignSystem
