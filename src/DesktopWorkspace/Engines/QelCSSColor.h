#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace DesktopWorkspace {

// One CSS colour value as 8-bit gamma-encoded sRGB with an 8-bit alpha.
struct QelCSSColor
{
    int red = 0;   // 0...255
    int green = 0; // 0...255
    int blue = 0;  // 0...255
    int alpha = 255; // 0...255, 255 is opaque

    // Reads hex (#rgb, #rgba, #rrggbb, #rrggbbaa), the 148 named colours, "transparent"
    // and the rgb(a), hsl(a), hwb, lab, lch, oklab and oklch functions. Anything that
    // is not a colour gives no value. Thread-safe.
    static std::optional<QelCSSColor> parse(QStringView text);

    friend bool operator==(const QelCSSColor &, const QelCSSColor &) = default;
};

} // namespace DesktopWorkspace
