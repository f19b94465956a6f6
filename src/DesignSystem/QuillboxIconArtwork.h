#pragma once

class QPainter;

namespace DesignSystem {

// The application icon as a vector drawing: a blue rounded square with two overlapping tiles,
// white and yellow, their overlap pale yellow. Drawn in the painter's current units on a
// 1024 × 1024 canvas that keeps 100 units free on every side; the painter's state (clip, brush,
// pen) is the same afterwards.
struct QuillboxIconArtwork {
    static void draw(QPainter& painter);
};

} // namespace DesignSystem
