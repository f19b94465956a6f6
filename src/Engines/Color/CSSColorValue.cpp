/*
 * Moves a colour between pasted CSS text, four bytes and the texts and HSB fractions a card shows.
 * The readers trim the text, check its outer shape, leave the parsing to QelCSSColor::parse and
 * pass the answer through fromToolColor. The writers work from the stored bytes alone, so what
 * they print is already rounded to 8 bits per channel. No state is shared between calls.
 */
#include "Engines/Color/CSSColorValue.h"

#include "Engines/Color/QelCSSColor.h"
#include "HostPlatform/Text.h"

#include <algorithm>
#include <cmath>

namespace WorkspaceFeature {

namespace {

// Halves away from zero, as every fraction-to-byte step of a colour rounds.
quint8 roundedByte(double value)
{
    // The clamp comes before the cast, since converting a double outside the byte range to quint8
    // is undefined.
    return quint8(std::clamp(std::round(value), 0.0, 255.0));
}

double clampedUnit(double value)
{
    // NaN and both infinities become 0 here; the clamp alone would turn positive infinity into 1.
    if (!std::isfinite(value))
        return 0;
    return std::clamp(value, 0.0, 1.0);
}

// The tool's reading, shaped as the card keeps it.
std::optional<CSSColorValue> fromToolColor(std::optional<DesktopWorkspace::QelCSSColor> color, bool includesAlpha)
{
    if (!color)
        return std::nullopt;
    // The parser's ints already lie in 0...255, so the narrowing loses nothing.
    return CSSColorValue{quint8(color->red), quint8(color->green), quint8(color->blue), quint8(color->alpha),
                         includesAlpha};
}

} // namespace

std::optional<CSSColorValue> CSSColorValue::fromHex(QStringView text)
{
    QStringView digits = HostPlatform::Text::trimmedWhitespaceAndNewlines(text);
    if (digits.startsWith(u'#'))
        digits = digits.sliced(1);
    if (digits.startsWith(u'#'))
        return std::nullopt;
    // Putting the "#" back forces the parser's hex branch, so a name such as "red" is refused. The
    // flag follows the digit count, not the value: "#FF0000FF" is opaque and still keeps its alpha
    // pair.
    return fromToolColor(DesktopWorkspace::QelCSSColor::parse(u'#' + digits.toString()),
                         digits.size() == 4 || digits.size() == 8);
}

std::optional<CSSColorValue> CSSColorValue::fromFunctional(QStringView text)
{
    const QStringView trimmed = HostPlatform::Text::trimmedWhitespaceAndNewlines(text);
    const qsizetype open = trimmed.indexOf(u'(');
    // Without a "(" the index is -1; the maximum turns that into an empty name, which the test
    // below refuses.
    const QString name = trimmed.first(std::max<qsizetype>(open, 0)).toString().toLower();
    // The card reads the four functions it names; the others stay with the Color tool.
    if (name != u"rgb" && name != u"rgba" && name != u"hsl" && name != u"hsla")
        return std::nullopt;
    auto color = fromToolColor(DesktopWorkspace::QelCSSColor::parse(trimmed), false);
    // A function has no alpha pair of its own, so the flag comes from the value: "rgb(0 0 0 / 1)"
    // counts as having none.
    if (color)
        color->includesAlpha = color->alpha != 255;
    return color;
}

std::optional<CSSColorValue> CSSColorValue::fromColorFunction(QStringView text)
{
    const QStringView trimmed = HostPlatform::Text::trimmedWhitespaceAndNewlines(text);
    // Hex and plain names fail this test. The name itself is not checked, so rgb() and hsl() texts
    // pass too.
    if (!trimmed.endsWith(u')') || trimmed.indexOf(u'(') <= 0)
        return std::nullopt;
    auto color = fromToolColor(DesktopWorkspace::QelCSSColor::parse(trimmed), false);
    if (color)
        color->includesAlpha = color->alpha != 255;
    return color;
}

QString CSSColorValue::hexText() const
{
    QString text = QString::asprintf("#%02X%02X%02X", red, green, blue);
    if (includesAlpha)
        text += QString::asprintf("%02X", alpha);
    return text;
}

QString CSSColorValue::percentText(double fraction)
{
    // Rounding to whole tenths of a percent first keeps the rest in integers: 128 / 255 gives 502,
    // written "50.2%", and 1 gives 1000, written "100%".
    const long tenths = std::lround(clampedUnit(fraction) * 1000.0);
    if (tenths % 10 != 0)
        return QStringLiteral("%1.%2%").arg(tenths / 10).arg(tenths % 10);
    return QStringLiteral("%1%").arg(tenths / 10);
}

QString CSSColorValue::rgbText() const
{
    QString text = QStringLiteral("rgb(%1 %2 %3").arg(red).arg(green).arg(blue);
    // Follows the alpha value, not includesAlpha, so an opaque colour with a kept pair gets no "/"
    // part.
    if (alpha < 255)
        text += QStringLiteral(" / ") + percentText(alpha / 255.0);
    return text + u')';
}

CSSColorValue::HSB CSSColorValue::hsb() const
{
    const double r = red / 255.0;
    const double g = green / 255.0;
    const double b = blue / 255.0;
    const double maximum = std::max({r, g, b});
    const double minimum = std::min({r, g, b});
    const double delta = maximum - minimum;
    double hue = 0;
    // A grey has no hue and keeps 0, which also avoids dividing by a zero delta.
    if (delta != 0) {
        if (maximum == r)
            hue = std::fmod((g - b) / delta, 6.0);
        else if (maximum == g)
            hue = (b - r) / delta + 2;
        else
            hue = (r - g) / delta + 4;
        hue /= 6;
        // Reds leaning to blue come out negative: #FF0033 gives -0.2 / 6, about -0.033, and
        // becomes 0.967, or 348 degrees.
        if (hue < 0)
            hue += 1;
    }
    return HSB{hue, maximum == 0 ? 0 : delta / maximum, maximum};
}

QString CSSColorValue::hslText() const
{
    const double r = red / 255.0;
    const double g = green / 255.0;
    const double b = blue / 255.0;
    const double maximum = std::max({r, g, b});
    const double minimum = std::min({r, g, b});
    const double delta = maximum - minimum;
    const double lightness = (maximum + minimum) / 2;
    // A zero delta covers black and white, where the divisor would be 0.
    const double saturation = delta == 0 ? 0 : delta / (1 - std::abs(2 * lightness - 1));
    // The remainder folds a hue rounded up to 360 back to 0, as for #FF0001 at about 359.8
    // degrees.
    const long hue = std::lround(hsb().hue * 360.0) % 360;
    QString text = QStringLiteral("hsl(%1 %2 %3").arg(hue).arg(percentText(saturation), percentText(lightness));
    if (alpha != 255)
        text += QStringLiteral(" / ") + percentText(alpha / 255.0);
    return text + u')';
}

CSSColorValue CSSColorValue::fromHSB(double hue, double saturation, double brightness, double opacity,
                                     bool keepAlpha)
{
    const double h = clampedUnit(hue);
    const double s = clampedUnit(saturation);
    const double v = clampedUnit(brightness);
    const double o = clampedUnit(opacity);
    const double h6 = h * 6;
    // Hue 1 gives h6 = 6, folded to sector 0 with f = 0, the same red as hue 0.
    const int sector = int(h6) % 6;
    const double f = h6 - std::floor(h6);
    // p is the lowest channel, q falls and t rises across a sector. Hue 0.25 at full saturation
    // and brightness gives sector 1, f = 0.5 and q = 0.5, so #80FF00.
    const double p = v * (1 - s);
    const double q = v * (1 - s * f);
    const double t = v * (1 - s * (1 - f));
    double r = 0, g = 0, b = 0;
    switch (sector) {
    case 0: r = v; g = t; b = p; break;
    case 1: r = q; g = v; b = p; break;
    case 2: r = p; g = v; b = t; break;
    case 3: r = p; g = q; b = v; break;
    case 4: r = t; g = p; b = v; break;
    default: r = v; g = p; b = q; break;
    }
    CSSColorValue color;
    color.red = roundedByte(r * 255);
    color.green = roundedByte(g * 255);
    color.blue = roundedByte(b * 255);
    color.alpha = roundedByte(o * 255);
    // keepAlpha lets an opaque result keep its pair; a translucent one has it regardless.
    color.includesAlpha = color.alpha != 255 || keepAlpha;
    return color;
}

} // namespace WorkspaceFeature
