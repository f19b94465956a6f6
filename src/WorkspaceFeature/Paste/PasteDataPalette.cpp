/*
 * One switch turns a report tone into a design-system colour, and some tones share one: info draws
 * as key does, and null as boolean does.
 */
#include "WorkspaceFeature/Paste/PasteDataPalette.h"

using DesignSystem::CraftelColor;

namespace WorkspaceFeature::PasteDataPalette {

DesignSystem::CraftelDynamicColor toneColor(PasteTone tone)
{
    switch (tone) {
    case PasteTone::fg:
        return CraftelColor::primaryText;
    case PasteTone::dim:
        return CraftelColor::tertiaryText;
    case PasteTone::ok:
        return CraftelColor::success;
    case PasteTone::bad:
        return CraftelColor::danger;
    case PasteTone::warn:
        return CraftelColor::warning;
    case PasteTone::info:
    case PasteTone::key:
        return CraftelColor::syntaxKey;
    case PasteTone::string:
        return CraftelColor::syntaxString;
    case PasteTone::number:
        return CraftelColor::syntaxNumber;
    case PasteTone::boolean:
    case PasteTone::null:
        return CraftelColor::syntaxKeyword;
    case PasteTone::punct:
        return CraftelColor::captionText;
    }
    // A value that no case above names falls through to the ordinary text colour, so the function
    // returns a colour for whatever it is given.
    return CraftelColor::primaryText;
}

} // namespace WorkspaceFeature::PasteDataPalette
