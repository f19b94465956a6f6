#pragma once

#include <QStringView>

class QPainterPath;

namespace DesignSystem {

// Appends outline data written in a small subset of the SVG path syntax to `path`, command by
// command: "M x y" (moveTo), "L x y" (lineTo), "Q cx cy x y" (quadTo) and "Z" (closeSubpath),
// absolute coordinates only. White space separates numbers; a command letter may stand against
// a number. Each number is read as QStringView::toDouble reads it, so the data gives the same
// doubles as the same decimals written as C++ literals. Returns false at the first thing it cannot
// read (an unknown command, a missing or malformed number), with what came before appended.
bool appendPathData(QPainterPath& path, QStringView data);

} // namespace DesignSystem
