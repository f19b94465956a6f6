#pragma once

#include "DesignSystem/LibraryGlyphBuilder.h"

#include <span>

// Builders of the glyphs the icon library draws in code rather than taking from the glyph sets:
// check, chevron_left, chevron_right, expand_less, expand_more, keyboard_arrow_down,
// keyboard_arrow_up, remove and title.
namespace DesignSystem::LibraryIconSmallGlyphs {

std::span<const LibraryGlyphBuilder> heavy();
std::span<const LibraryGlyphBuilder> light();

} // namespace DesignSystem::LibraryIconSmallGlyphs
