#pragma once

#include "DesignSystem/LibraryGlyphBuilder.h"

#include <span>

// The glyphs whose outline the icon font draws otherwise than the icon library wants, drawn here
// by hand at both weights: auto_awesome, auto_fix_normal, content_paste_search, gradient, keep,
// power_settings_new and table_view. Each weight's builders are in ascending order of the names.
namespace DesignSystem::LibraryGlyphsHeavy {
std::span<const LibraryGlyphBuilder> drawn();
} // namespace DesignSystem::LibraryGlyphsHeavy

namespace DesignSystem::LibraryGlyphsLight {
std::span<const LibraryGlyphBuilder> drawn();
} // namespace DesignSystem::LibraryGlyphsLight
