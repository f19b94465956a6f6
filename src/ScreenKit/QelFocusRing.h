#pragma once

#include <QRectF>

class QPainter;

namespace DesktopWorkspace {

// The soft accent ring of a focused field around a rounded rectangle: a 1-pixel inner border in
// the chrome accent at 45% over a 6-pixel stroke at 12% centred on the outline. Nothing when
// not focused. A widget cannot paint outside itself, so the outer half of the halo shows only
// where the painter's clip allows.
void focusRing(QPainter &painter, bool isFocused, const QRectF &rect, qreal radius);

} // namespace DesktopWorkspace
