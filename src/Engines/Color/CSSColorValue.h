#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace WorkspaceFeature {

// A colour read from CSS hex or rgb/rgba/hsl/hsla notation, as the paste inspection
// shows it. `includesAlpha` records whether the hex text carries an alpha pair.
struct CSSColorValue
{
    quint8 red = 0;
    quint8 green = 0;
    quint8 blue = 0;
    quint8 alpha = 255;
    bool includesAlpha = false;

    struct HSB
    {
        double hue = 0;        // 0 up to 1
        double saturation = 0; // 0...1
        double brightness = 0; // 0...1
    };

    // Three, four, six or eight hex digits, with or without one leading "#".
    static std::optional<CSSColorValue> fromHex(QStringView text);
    // rgb(), rgba(), hsl() or hsla() as the Color tool reads them (QelCSSColor): commas,
    // spaces or tabs, an optional "/" alpha, channels clamped as CSS clamps them.
    static std::optional<CSSColorValue> fromFunctional(QStringView text);
    // Any other function the Color tool reads (hwb, lab, lch, oklab, oklch), with the tool's
    // channels, so that the card shows the colour the tool converts.
    static std::optional<CSSColorValue> fromColorFunction(QStringView text);

    QString hexText() const;
    QString rgbText() const;
    QString hslText() const;
    HSB hsb() const;
    static CSSColorValue fromHSB(double hue, double saturation, double brightness, double opacity,
                                 bool keepAlpha);

    // A fraction as a percentage with at most one decimal ("50.2%", "100%").
    static QString percentText(double fraction);

    bool operator==(const CSSColorValue &) const = default;
};

} // namespace WorkspaceFeature
