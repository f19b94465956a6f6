#pragma once

#include "DesignSystem/CraftelDynamicColor.h"
#include "Engines/Paste/PasteTone.h"

class QWidget;

namespace WorkspaceFeature {

// The design colour of each colour role of report text.
DesignSystem::CraftelDynamicColor pasteToneColor(PasteTone tone);

// The card's contrast ink: black under the light appearance, white under the dark one; the
// card's views draw it at an opacity.
inline constexpr DesignSystem::CraftelDynamicColor pasteInk = DesignSystem::craftelOverlay(1.0f, 1.0f);

// Draws `widget`'s text (its window text and text roles) in a design colour at an opacity,
// and again whenever the appearance changes.
void paintTextWith(QWidget *widget, const DesignSystem::CraftelDynamicColor &color, qreal opacity = 1);
// Fills `widget`'s text background (its base role) with a design colour, following the appearance.
void fillBaseWith(QWidget *widget, const DesignSystem::CraftelDynamicColor &color);

} // namespace WorkspaceFeature
