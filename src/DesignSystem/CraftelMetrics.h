/*
 * Holds shared widths, heights and tile sizes as compile-time constants, usable without a
 * CraftelMetrics object.
 */
#pragma once

#include <QSizeF>

namespace DesignSystem {

// Fixed sizes, in logical pixels.
struct CraftelMetrics {
    static constexpr qreal sidebarWidth = 232; // the workspace sidebar
    static constexpr qreal rowHeight = 26;
    static constexpr qreal toolbarHeight = 44;
    static constexpr qreal compactRowHeight = 26;
    static constexpr qreal headerHeight = 40;
    // Width comes first: the tile is 28 wide and 26 high.
    static constexpr QSizeF iconTileSize{28, 26};
    static constexpr QSizeF smallTileSize{30, 22};
    static constexpr qreal minimumTapHeight = 44;
    static constexpr qreal minimumPanelWidth = 400;
};

} // namespace DesignSystem
