#pragma once

#include <QList>
#include <QPainterPath>

namespace DesignSystem {

// One drawable piece of a library icon, in the 20-unit glyph grid.
struct LibraryIconPart {
    enum class Role {
        stroke,       // stroked in the foreground colour
        fill,         // filled, non-zero rule, in the foreground colour
        accentStroke, // stroked in the icon's accent colour
        accentFill,   // filled in the accent colour at the part's opacity
        knockout,     // erases what earlier parts painted under its path
    };

    Role role = Role::fill;
    double opacity = 1;
    QList<qreal> dash;    // dash lengths of a stroked piece; empty for a solid line
    qreal lineWidth = 1.5; // in grid units, before the icon's weight is applied
    QPainterPath path;
};

} // namespace DesignSystem
