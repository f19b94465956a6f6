#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <utility>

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
    // The named colours with their 0xRRGGBB values, in alphabetical order.
    static const QList<std::pair<QString, quint32>> &namedColors();
    // A 0...1 component as a channel: clamped, scaled and rounded half away from zero.
    static int channel(double component);

    friend bool operator==(const QelCSSColor &, const QelCSSColor &) = default;
};

} // namespace DesktopWorkspace
