#pragma once

#include <QStringView>

#include <span>

// The constant data of the icon catalogue. Every item is a literal, matched exactly as written.
namespace DesignSystem::LibraryIconTables {

struct KeyEntry {
    QStringView key;   // library key, such as "json" or "copy"
    QStringView glyph; // glyph name it draws
    QStringView label; // tooltip and accessibility label
};

struct NamePair {
    QStringView from;
    QStringView to;
};

std::span<const KeyEntry> keys();              // 120 library keys
std::span<const QStringView> glyphNames();     // 177 glyph names with entries of their own
std::span<const QStringView> filledGlyphNames(); // the six "_fill" names
std::span<const NamePair> symbolAliases();     // 166 dotted names
std::span<const NamePair> titleAliases();      // 58 lowered titles
std::span<const NamePair> titlePrefixes();     // 42 prefixes, in matching order
std::span<const NamePair> toolKeys();          // 26 tool identifiers

} // namespace DesignSystem::LibraryIconTables
