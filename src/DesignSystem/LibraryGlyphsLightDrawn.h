#pragma once

#include "DesignSystem/LibraryGlyphBuilder.h"

#include <span>

class QPainterPath;

// The lighter glyphs whose outline the icon font draws otherwise than the icon library wants, drawn
// here by hand in the same form as the generated builders: straight-line code with literal points.
namespace DesignSystem::LibraryGlyphsLight {

void autoAwesome(QPainterPath& path); // auto_awesome
void autoFixNormal(QPainterPath& path); // auto_fix_normal
void contentPasteSearch(QPainterPath& path); // content_paste_search
void gradient(QPainterPath& path); // gradient
void keep(QPainterPath& path); // keep
void powerSettingsNew(QPainterPath& path); // power_settings_new
void tableView(QPainterPath& path); // table_view

// The builders above under their glyph names, in ascending order of the names.
std::span<const LibraryGlyphBuilder> drawn();

} // namespace DesignSystem::LibraryGlyphsLight
