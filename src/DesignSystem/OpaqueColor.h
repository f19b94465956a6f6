#pragma once

#include <QColor>

namespace DesignSystem {

// `top` laid over `bottom`, as one opaque colour: what a see-through palette colour shows over a
// known fill, for painting that has to stay opaque (see FlatScrollBar).
inline QColor opaqueOver(const QColor& top, const QColor& bottom)
{
    const float a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + bottom.redF() * (1 - a), top.greenF() * a + bottom.greenF() * (1 - a),
                            top.blueF() * a + bottom.blueF() * (1 - a));
}

} // namespace DesignSystem
