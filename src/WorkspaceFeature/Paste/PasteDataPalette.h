#pragma once

#include "WorkspaceFeature/Inspection/PasteTone.h"

#include "DesignSystem/CraftelColor.h"

namespace WorkspaceFeature::PasteDataPalette {

// The card's ink: black under the light appearance, white under the dark one.
inline constexpr DesignSystem::CraftelDynamicColor ink = DesignSystem::craftelDynamic(0x000000, 0xFFFFFF);

// The colour a report tone draws in on the card's data views.
DesignSystem::CraftelDynamicColor toneColor(PasteTone tone);

} // namespace WorkspaceFeature::PasteDataPalette
