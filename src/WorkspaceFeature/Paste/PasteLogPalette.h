#pragma once

#include "DesignSystem/CraftelDynamicColor.h"

namespace WorkspaceFeature {

// The colours of the card's log views: the filter bar, the table and the entry detail.
// Each role resolves against the appearance when drawn, so a palette is made once and
// follows appearance changes.
struct PasteLogPalette
{
    DesignSystem::CraftelDynamicColor surface;   // behind the log section
    DesignSystem::CraftelDynamicColor table;     // table body; boxes and buttons of the detail
    DesignSystem::CraftelDynamicColor header;    // the table's header line
    DesignSystem::CraftelDynamicColor alternate; // lines of odd entries
    DesignSystem::CraftelDynamicColor expanded;  // the expanded line
    DesignSystem::CraftelDynamicColor key;       // field names
    DesignSystem::CraftelDynamicColor primary;
    DesignSystem::CraftelDynamicColor secondary; // times, durations, unselected labels
    DesignSystem::CraftelDynamicColor muted;     // column titles, counts, frame numbers
    DesignSystem::CraftelDynamicColor divider;

    // The card clears the surface or the table where it already draws a background of its own.
    static PasteLogPalette make(bool clearSurface, bool clearTable);

    // Fixed, whatever palette is in effect: 2xx and ok, 4xx and warn.
    static constexpr DesignSystem::CraftelDynamicColor success = DesignSystem::craftelDynamic(0x1F7A35, 0x76CF8A);
    static constexpr DesignSystem::CraftelDynamicColor warning = DesignSystem::craftelDynamic(0xA85A00, 0xE8AA4E);

    friend constexpr bool operator==(const PasteLogPalette &, const PasteLogPalette &) = default;
};

} // namespace WorkspaceFeature
