#pragma once

#include "DesignSystem/CraftelColor.h"
#include "Engines/Text/QelTone.h"

#include <QHashFunctions>

#include <cstdint>

namespace DesktopWorkspace {

// A two-appearance colour from two opaque 0xRRGGBB values; like every palette colour it
// resolves against the appearance in effect when it is drawn.
constexpr DesignSystem::CraftelDynamicColor dynamicColor(std::uint32_t light, std::uint32_t dark)
{
    return DesignSystem::craftelDynamic(light & 0xFFFFFFu, dark & 0xFFFFFFu);
}

// The colour a tone draws in: a named tone's palette colour, or a custom tone's low 24 bits
// in both appearances.
DesignSystem::CraftelDynamicColor toneColor(QelTone tone);
// The same colour as one shared object per tone (custom tones cached per value), for views
// that colour many runs: the same tone always gives back the same object.
const DesignSystem::CraftelDynamicColor &cachedToneColor(QelTone tone);

// Named tones hash their case index 0 to 16, custom tones 17 and their value.
inline size_t qHash(QelTone tone, size_t seed = 0) noexcept
{
    if (tone.kind == QelTone::Custom)
        return qHashMulti(seed, 17, tone.rgb);
    return ::qHash(int(tone.kind) - 1, seed);
}

inline size_t qHash(const QelToken &token, size_t seed = 0) noexcept
{
    return qHashMulti(seed, token.text, token.color);
}

// The chrome palette of the workspace: the accent family and the canvas.
struct QelChromeColors
{
    DesignSystem::CraftelDynamicColor accent = DesignSystem::CraftelColor::accent;
    DesignSystem::CraftelDynamicColor accentSoft = DesignSystem::CraftelColor::accentSoft;
    DesignSystem::CraftelDynamicColor accentTint = DesignSystem::CraftelColor::accentSoft;
    DesignSystem::CraftelDynamicColor accentInk = DesignSystem::CraftelColor::accentInk;
    DesignSystem::CraftelDynamicColor accentOn = DesignSystem::craftelDynamic(0xFFFFFF, 0xFFFFFF);
    DesignSystem::CraftelDynamicColor canvas = DesignSystem::craftelDynamic(0xFFFFFF, 0x1E1E1E);

    friend constexpr bool operator==(const QelChromeColors &, const QelChromeColors &) = default;

    // The process-wide current palette, guarded by its own lock; the workspace shell is its
    // only writer. Any thread may read.
    static QelChromeColors current();
    static DesignSystem::CraftelDynamicColor currentAccent();
    static void storeCurrent(const QelChromeColors &colors);
};

// The module's chrome and surface colours.
namespace Qel {
using DesignSystem::CraftelDynamicColor;
using DesignSystem::craftelDynamic;
using DesignSystem::craftelOverlay;

inline constexpr CraftelDynamicColor surface = craftelDynamic(0xFFFFFF, 0x1E1E1E); // cards and pane headers
inline constexpr CraftelDynamicColor hairline = craftelOverlay(0.08f, 0.1f);
inline constexpr CraftelDynamicColor divider = craftelOverlay(0.07f, 0.12f); // the card header
inline constexpr CraftelDynamicColor placeholder = craftelDynamic(0xB0B0B5, 0x6E6E76);
inline constexpr CraftelDynamicColor subtleFill = craftelOverlay(0.05f, 0.07f);
inline constexpr CraftelDynamicColor hoverFill = craftelOverlay(0.06f, 0.08f);
inline constexpr CraftelDynamicColor rowHoverFill = craftelOverlay(0.06f, 0.08f);
inline constexpr CraftelDynamicColor successFill = craftelDynamic(0xE4F8E7, 0x1A3520);
inline constexpr CraftelDynamicColor errorFill = craftelDynamic(0xFFEBE8, 0x47211E);
inline constexpr CraftelDynamicColor warning = craftelDynamic(0xF08A00, 0xFF9F0A);
inline constexpr CraftelDynamicColor warningFill = craftelDynamic(0xFFF0D4, 0x403012);
inline constexpr CraftelDynamicColor caution = craftelDynamic(0xB35A00, 0xFFB15C); // warning text in status lines
inline constexpr CraftelDynamicColor rustFill = craftelDynamic(0xFFF0D4, 0x403012);
inline constexpr CraftelDynamicColor violetFill = dynamicColor(0xF1EBFB, 0x2F2740);

// Design colours the kit's controls draw with, by the role they play here.
inline constexpr CraftelDynamicColor accentValue = craftelDynamic(0x0A7AFF, 0x0A84FF);
inline constexpr CraftelDynamicColor accentWash = craftelDynamic(0x0A7AFF, 0x0A84FF, 0.12f, 0.22f);
inline constexpr CraftelDynamicColor dimmedIcon = craftelDynamic(0xD1D1D6, 0x48484E);
inline constexpr CraftelDynamicColor mediumText = craftelDynamic(0x4A4A4E, 0xC7C7CC);
inline constexpr CraftelDynamicColor mutedText = craftelDynamic(0x86868B, 0x8E8E93);
inline constexpr CraftelDynamicColor primaryText = craftelDynamic(0x1D1D1F, 0xF2F2F5);
inline constexpr CraftelDynamicColor emptyGlyph = craftelDynamic(0xAEAEB2, 0x6E6E76);
inline constexpr CraftelDynamicColor fieldBorder = craftelOverlay(0.22f, 0.24f);
inline constexpr CraftelDynamicColor danger = craftelDynamic(0xFF3B30, 0xFF453A);
} // namespace Qel

} // namespace DesktopWorkspace
