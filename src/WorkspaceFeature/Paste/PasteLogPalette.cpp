/*
 * Maps the colour roles of the log views to the shared design colours, with two switches that make
 * the surface or the table transparent.
 */
#include "WorkspaceFeature/Paste/PasteLogPalette.h"

#include "DesignSystem/CraftelColor.h"

namespace WorkspaceFeature {

using DesignSystem::CraftelColor;

PasteLogPalette PasteLogPalette::make(bool clearSurface, bool clearTable)
{
    constexpr DesignSystem::CraftelDynamicColor clear = DesignSystem::craftelDynamic(0, 0, 0, 0);
    // The table body and the alternate lines share this value, so odd entries get the same
    // background as even ones, clear or not.
    const DesignSystem::CraftelDynamicColor table = clearTable ? clear : CraftelColor::surface;
    return PasteLogPalette{
        .surface = clearSurface ? clear : CraftelColor::surface,
        .table = table,
        .header = CraftelColor::surfaceSubtle,
        .alternate = table,
        .expanded = CraftelColor::surfaceSubtle,
        .key = CraftelColor::syntaxKey,
        .primary = CraftelColor::primaryText,
        .secondary = CraftelColor::secondaryText,
        .muted = CraftelColor::tertiaryText,
        .divider = CraftelColor::subtleFill,
    };
}

} // namespace WorkspaceFeature
