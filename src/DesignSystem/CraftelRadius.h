/*
 * Names the corner radii as compile-time constants, rising from 5 to 16; md and control are both
 * 8.
 */
#pragma once

#include <QtGlobal>

namespace DesignSystem {

// Corner radii, in logical pixels.
struct CraftelRadius {
    static constexpr qreal xs = 5;
    static constexpr qreal sm = 6;
    static constexpr qreal md = 8;
    static constexpr qreal control = 8;
    static constexpr qreal lg = 10;
    static constexpr qreal xl = 12;
    static constexpr qreal xxl = 16;
};

} // namespace DesignSystem
