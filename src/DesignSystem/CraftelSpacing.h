#pragma once

#include <QtGlobal>

namespace DesignSystem {

// The spacing scale, in logical pixels.
struct CraftelSpacing {
    static constexpr qreal xxs = 2;
    static constexpr qreal xs = 4;
    static constexpr qreal sm = 6;
    static constexpr qreal md = 8;
    static constexpr qreal lg = 12;
    static constexpr qreal xl = 16;
    static constexpr qreal xxl = 24;
};

} // namespace DesignSystem
