#pragma once

#include "HostPlatform/DesktopEntry.h"

#include <QByteArray>
#include <QList>

class QPainter;

namespace DesignSystem {

// The application icon as a vector drawing: a blue rounded square with two overlapping tiles,
// white and yellow, their overlap pale yellow. Drawn in the painter's current units on a
// 1024 × 1024 canvas that keeps 100 units free on every side; the painter's state (clip, brush,
// pen) is the same afterwards.
struct QuillboxIconArtwork {
    static void draw(QPainter& painter);

    // The artwork as files for the desktop's icon theme: a PNG image `edge` pixels square, and
    // an SVG document of the 1024 × 1024 canvas.
    static QByteArray png(int edge);
    static QByteArray svg();
    // Every image the desktop entry installs: the PNG sizes of the hicolor theme and the SVG.
    static QList<HostPlatform::DesktopEntry::IconImage> desktopIcons();
};

} // namespace DesignSystem
