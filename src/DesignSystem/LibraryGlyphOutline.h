#pragma once

#include "DesignSystem/LibraryGlyphBuilder.h"
#include "DesignSystem/PathData.h"

#include <QtGlobal>

#include <array>
#include <cstddef>
#include <iterator>
#include <string_view>
#include <utility>

namespace DesignSystem {

// A glyph drawn by hand at both weights: its outline as path data (PathData.h) in the 20-unit
// glyph box, for the builders to append.
struct LibraryGlyphOutline {
    QStringView name;
    std::string_view heavy;
    std::string_view light;
};

using LibraryGlyphWeight = std::string_view LibraryGlyphOutline::*;

namespace LibraryGlyphOutlineBuild {
template <const auto& outlines, LibraryGlyphWeight weight, std::size_t index>
void build(QPainterPath& path)
{
    [[maybe_unused]] const bool read = appendPathData(path, outlines[index].*weight);
    Q_ASSERT(read);
}
} // namespace LibraryGlyphOutlineBuild

// One builder for each outline of a constant table at one weight (&LibraryGlyphOutline::heavy
// or &LibraryGlyphOutline::light), in the table's order.
template <const auto& outlines, LibraryGlyphWeight weight>
inline constexpr auto libraryGlyphBuilders = []<std::size_t... index>(std::index_sequence<index...>) {
    return std::array{LibraryGlyphBuilder{outlines[index].name, &LibraryGlyphOutlineBuild::build<outlines, weight, index>}...};
}(std::make_index_sequence<std::size(outlines)>());

} // namespace DesignSystem
