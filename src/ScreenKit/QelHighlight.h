#pragma once

#include "Engines/Text/QelTone.h"

#include <QtGlobal>

#include <cstdint>
#include <optional>

namespace DesktopWorkspace {

// A coloured range of an editor's text, as a tool's highlight function returns it. It only
// colours the text on screen: it never becomes part of the text or of its undo history.
struct QelHighlight
{
    qsizetype location = 0; // UTF-16 offset
    qsizetype length = 0;   // UTF-16 units
    std::optional<QelTone> foreground;    // none leaves the text colour
    std::optional<std::uint32_t> background; // 0xRRGGBB; none for no background
    double backgroundAlpha = 0;

    friend bool operator==(const QelHighlight &, const QelHighlight &) = default;
};

} // namespace DesktopWorkspace
