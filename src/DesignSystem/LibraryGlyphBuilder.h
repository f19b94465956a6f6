#pragma once

#include <QStringView>

class QPainterPath;

namespace DesignSystem {

// One glyph outline builder: appends the glyph's closed contours, in the 20-unit glyph box
// (origin top left, y downward), to the path it is given, to be filled with the non-zero rule.
using LibraryGlyphBuildFunction = void (*)(QPainterPath& path);

struct LibraryGlyphBuilder {
    QStringView name; // the glyph name, such as "account_tree"
    LibraryGlyphBuildFunction build = nullptr;
};

} // namespace DesignSystem
