#pragma once

#include <string_view>

class QPainterPath;

namespace DesignSystem {

// Appends outline data written in a small subset of the SVG path syntax to `path`, command by
// command: "M x y" (moveTo), "L x y" (lineTo), "Q cx cy x y" (quadTo) and "Z" (closeSubpath),
// absolute coordinates only. White space separates numbers; a command letter may stand against
// a number. Numbers are read with std::from_chars, which rounds exactly as the compiler rounds a
// literal, so the data gives the same doubles as the same decimals written in C++ (and reads
// them far faster than QString::toDouble). Returns false at the first thing it cannot read (an
// unknown command, a missing or malformed number), with what came before it appended.
bool appendPathData(QPainterPath& path, std::string_view data);

} // namespace DesignSystem
