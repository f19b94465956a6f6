#pragma once

#include "DesignSystem/CraftelColor.h"

// The design colours the workspace controls draw with, under the names the controls use for
// them; each is the palette member of the same light and dark values.
namespace DesktopWorkspace::QelControlColor {
using DesignSystem::CraftelColor;
using DesignSystem::CraftelDynamicColor;

inline constexpr const CraftelDynamicColor &accentValue = CraftelColor::accent;
inline constexpr const CraftelDynamicColor &accentWash = CraftelColor::accentSoft;
inline constexpr const CraftelDynamicColor &actionText = CraftelColor::accentInk;
inline constexpr const CraftelDynamicColor &codeFill = CraftelColor::chipFill;          // black 5% / white 7%
inline constexpr const CraftelDynamicColor &controlText = CraftelColor::labelText;      // 0x4A4A4E / 0xC7C7CC
inline constexpr const CraftelDynamicColor &danger = CraftelColor::danger;
inline constexpr const CraftelDynamicColor &dangerText = CraftelColor::dangerText;
inline constexpr const CraftelDynamicColor &emptyGlyph = CraftelColor::inactiveText;    // 0xAEAEB2 / 0x6E6E76
inline constexpr const CraftelDynamicColor &hairline = CraftelColor::hairline;
inline constexpr const CraftelDynamicColor &hoverFill = CraftelColor::hoverFill;
inline constexpr const CraftelDynamicColor &mutedText = CraftelColor::captionText;      // 0x86868B / 0x8E8E93
inline constexpr const CraftelDynamicColor &paneFill = CraftelColor::surface;           // 0xFFFFFF / 0x1E1E1E
inline constexpr const CraftelDynamicColor &primaryText = CraftelColor::primaryText;
inline constexpr const CraftelDynamicColor &secondaryText = CraftelColor::tertiaryText; // 0x6E6E73 / 0xA1A1A8
inline constexpr const CraftelDynamicColor &segmentThumb = CraftelColor::thumbFill;
inline constexpr const CraftelDynamicColor &segmentTrack = CraftelColor::trackFill;
inline constexpr CraftelDynamicColor clear = DesignSystem::craftelDynamic(0, 0, 0, 0);
// The outline of a plain push button: black at 20%, and in the dark the strong outline's white
// at 24%, as black would vanish into the dark pane.
inline constexpr CraftelDynamicColor buttonStroke = DesignSystem::craftelOverlay(0.20f, CraftelColor::markFill.darkOpacity);
} // namespace DesktopWorkspace::QelControlColor
