/*
 * Builds the results for one colour: its notations, lighter and darker shades, and the contrast
 * with a text colour. The compute function parses the input once and derives the rest from the
 * resulting bytes. Notations that can lose precision are written by way of exact, which adds
 * decimals until reading the text gives the same bytes again. For input that compute refuses,
 * invalid supplies the message, and outputText flattens a finished result into lines. Nothing is
 * kept between calls.
 */
#include "Engines/Color/QelColorCompute.h"

#include "HostPlatform/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <numbers>

namespace DesktopWorkspace::QelColorCompute {

namespace {

// Halves away from zero.
long rounded(double value)
{
    return std::lround(value);
}

// Undoes the sRGB gamma for a byte from 0 to 255, the inverse of the transfer used when parsing
// lab and oklab. Mixing and weighting of light has to happen on these values, not on the bytes.
double linear(int channel)
{
    const double v = channel / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// A notation's text with the fewest extra decimals, up to four, that reads back as the colour it
// was written from: the base precision is short, but a copied value has to come back as the
// same colour. `write` gives the text with a number of extra decimals.
QString exact(const std::function<QString(int)> &write, const std::function<bool(const QString &)> &readsBack)
{
    for (int extra = 0; extra < 4; ++extra) {
        QString text = write(extra);
        if (readsBack(text))
            return text;
    }
    // The fifth and longest form is returned without a check, so the loop ends even if no text
    // reads back.
    return write(4);
}

// The channels of a hue (degrees), a saturation and a value, each 0...1 but the hue.
std::array<int, 3> fromHSV(double hue, double saturation, double value)
{
    const double chroma = value * saturation;
    // A written hue may have rounded up to 360; the remainder brings it back to 0.
    const double h = std::fmod(hue, 360) / 60;
    // x is the channel that rises or falls between two pure hues. Hue 90 at full saturation and
    // value gives h = 1.5 and x = 0.5, so the channels are 128, 255 and 0.
    const double x = chroma * (1 - std::abs(std::fmod(h, 2) - 1));
    double r = 0, g = 0, b = 0;
    if (h < 1)
        r = chroma, g = x;
    else if (h < 2)
        r = x, g = chroma;
    else if (h < 3)
        g = chroma, b = x;
    else if (h < 4)
        g = x, b = chroma;
    else if (h < 5)
        r = x, b = chroma;
    else
        r = chroma, b = x;
    // Lifts all three equally so that the largest one equals the value.
    const double m = value - chroma;
    return {QelCSSColor::channel(r + m), QelCSSColor::channel(g + m), QelCSSColor::channel(b + m)};
}

// The numbers of a notation's text in order ("hsv(213.5 96% 100%)" gives 213.5, 96, 100).
QList<double> numbersIn(const QString &text)
{
    QList<double> numbers;
    // Exponents are not understood, which holds because the texts read here come from fixed-point
    // formatting. Labels in such a text must contain no digit, point or hyphen.
    static const QString digits = QStringLiteral("0123456789.-");
    qsizetype start = -1;
    // Goes one step past the end so that a number closing the text is stored as well.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool inNumber = i < text.size() && digits.contains(text[i]);
        if (inNumber && start < 0)
            start = i;
        else if (!inNumber && start >= 0) {
            numbers.append(QStringView(text).sliced(start, i - start).toDouble());
            start = -1;
        }
    }
    return numbers;
}

bool isAsciiHexDigit(QStringView grapheme)
{
    // A digit joined with a combining mark is one longer grapheme and so is not a hex digit.
    if (grapheme.size() != 1)
        return false;
    const char16_t u = grapheme.front().unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}

} // namespace

QString number(int decimals, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    QString text = QString::fromLatin1(buffer);
    // Zeros are cut only after a point, so 100 with no decimals stays "100", while "0.50" becomes
    // "0.5" and "100.0" becomes "100".
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    // A tiny negative value such as -0.001 with two decimals prints "-0.00", which the trimming
    // leaves as "-0".
    return text == u"-0" ? QStringLiteral("0") : text;
}

QString percent(double fraction)
{
    return QString::number(rounded(fraction * 100)) + u'%';
}

QString hex(int red, int green, int blue, int alpha)
{
    char buffer[16];
    // The width in the format is a minimum, so two digits per channel depend on values within
    // 0...255.
    if (alpha < 255)
        std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X%02X", red, green, blue, alpha);
    else
        std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", red, green, blue);
    return QString::fromLatin1(buffer);
}

// The inverse of oklabToSRGB: linear light is mixed into three responses, their cube roots are
// taken, and these are mixed into L (0...1), a and b.
std::array<double, 3> oklab(int red, int green, int blue)
{
    const double r = linear(red), g = linear(green), b = linear(blue);
    const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
    const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
    const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
            1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

double luminance(int red, int green, int blue)
{
    // The weights add up to 1, so white has luminance 1 and black 0.
    return 0.2126 * linear(red) + 0.7152 * linear(green) + 0.0722 * linear(blue);
}

QString name(int red, int green, int blue)
{
    // Distances are measured in Oklab, where they follow perceived difference more closely than
    // distances between bytes.
    const auto target = oklab(red, green, blue);
    double best = std::numeric_limits<double>::infinity();
    QString bestName;
    // Alphabetical order, so of two names for one colour the first in code-point order wins,
    // both for an exact match and at an equal distance.
    for (const auto &[entry, rgb] : QelCSSColor::namedColors()) {
        const int r = int(rgb >> 16 & 0xff), g = int(rgb >> 8 & 0xff), b = int(rgb & 0xff);
        // An exact match returns the bare name; otherwise the result carries the "Nearest: "
        // prefix. For #00FFFF this gives "aqua", which sorts before "cyan".
        if (r == red && g == green && b == blue)
            return entry;
        const auto lab = oklab(r, g, b);
        // The squared distance is enough for comparing, so no root is taken.
        const double distance = std::pow(lab[0] - target[0], 2) + std::pow(lab[1] - target[1], 2)
                                + std::pow(lab[2] - target[2], 2);
        // Strictly smaller, so the earlier name keeps its place at equal distance.
        if (distance < best) {
            best = distance;
            bestName = entry;
        }
    }
    return QStringLiteral("Nearest: ") + bestName;
}

std::optional<Result> compute(QStringView input, QStringView textColor)
{
    const std::optional<QelCSSColor> parsed = QelCSSColor::parse(input);
    if (!parsed)
        return std::nullopt;
    const int r = parsed->red, g = parsed->green, b = parsed->blue, a = parsed->alpha;
    const double R = r / 255.0, G = g / 255.0, B = b / 255.0;
    const double max = std::max({R, G, B});
    const double min = std::min({R, G, B});
    const double delta = max - min;

    // Hue in sixths of a circle, 0 for greys. It can be negative until 360 is added below: #FF0033
    // gives -0.2, then -12 + 360 = 348.
    double h = 0;
    if (delta > 0) {
        if (max == R)
            h = std::fmod((G - B) / delta, 6);
        else if (max == G)
            h = (B - R) / delta + 2;
        else
            h = (R - G) / delta + 4;
    }
    const QString H = QString::number(rounded(std::fmod(h * 60 + 360, 360)));
    const double L = (max + min) * 0.5;
    // With a positive delta, L lies strictly between 0 and 1, so the divisor is not zero.
    const double S = delta > 0 ? delta / (1 - std::abs(2 * L - 1)) : 0;
    const double Sv = max > 0 ? delta / max : 0;

    const auto lab = oklab(r, g, b);
    const double C = std::hypot(lab[1], lab[2]);
    // For greys a and b hold only rounding noise, whose angle would be arbitrary, so the hue is
    // set to 0.
    const double hok = C < 0.0001 ? 0 : std::fmod(std::atan2(lab[2], lab[1]) * 180 / std::numbers::pi + 360, 360);

    const double K = 1 - max;
    QStringList cmyk;
    // Only black has K of exactly 1, and the formula in the other branch would divide by zero for
    // it.
    if (K == 1) {
        cmyk = {QStringLiteral("0%"), QStringLiteral("0%"), QStringLiteral("0%"), QStringLiteral("100%")};
    } else {
        // The ink left after black is taken out: for #FFA500 K is 0 and the parts are 0%, 35%,
        // 100% and 0%.
        for (double part : {(1 - R - K) / (1 - K), (1 - G - K) / (1 - K), (1 - B - K) / (1 - K), K})
            cmyk.append(QString::number(rounded(part * 100)) + u'%');
    }

    // Each notation is written as briefly as its base precision allows, with more decimals only
    // where the colour would not come back from the text: hsl(348 100% 50%) is #FF0033, so
    // #FF0032 is written hsl(348.2 100% 50%).
    const double hue = std::fmod(h * 60 + 360, 360);
    // Compares alpha as well as colour. A text that does not parse is an empty optional, which
    // equals no colour.
    const auto readsBack = [&](const QString &text) { return QelCSSColor::parse(text) == *parsed; };
    const auto sameChannels = [&](const std::array<int, 3> &channels) {
        return channels == std::array{r, g, b};
    };
    // Settled first and reused below, so later searches add decimals for the colour alone. Alpha
    // 128 is written 0.5, while 127 would read back from 0.5 as 128 and becomes 0.498.
    const QString opacity = a == 255 ? QString() : exact([&](int extra) { return number(2 + extra, a / 255.0); }, [&](const QString &text) {
        return QelCSSColor::channel(text.toDouble()) == a;
    });
    const QString alpha = a == 255 ? QString() : QStringLiteral(" / ") + opacity;
    const auto percentage = [](int extra, double fraction) {
        return extra == 0 ? percent(fraction) : number(extra, fraction * 100) + u'%';
    };
    const auto degrees = [&](int extra) { return extra == 0 ? H : number(extra, hue); };
    const QString hslText = exact(
        [&](int extra) {
            return QStringLiteral("hsl(%1 %2 %3%4)").arg(degrees(extra), percentage(extra, S), percentage(extra, L), alpha);
        },
        readsBack);
    const QString oklchText = exact(
        [&](int extra) {
            // The parts start from different precisions, as one step of chroma matters far more
            // than one degree of hue; each gains a decimal per round.
            return QStringLiteral("oklch(%1% %2 %3%4)")
                .arg(number(1 + extra, lab[0] * 100), number(2 + extra, C), number(extra, hok), alpha);
        },
        readsBack);
    const QString swiftText = exact(
        [&](int extra) {
            return QStringLiteral("Color(red: %1, green: %2, blue: %3%4)")
                .arg(number(2 + extra, R), number(2 + extra, G), number(2 + extra, B),
                     a < 255 ? QStringLiteral(", opacity: ") + opacity : QString());
        },
        [&](const QString &text) {
            const QList<double> n = numbersIn(text);
            // This text is not CSS, so its numbers are picked out and compared directly. An
            // opacity would be a fourth number and was already checked on its own.
            return n.size() >= 3
                && sameChannels({QelCSSColor::channel(n[0]), QelCSSColor::channel(n[1]), QelCSSColor::channel(n[2])});
        });
    const QString hsvText = exact(
        [&](int extra) {
            return QStringLiteral("hsv(%1 %2 %3)").arg(degrees(extra), percentage(extra, Sv), percentage(extra, max));
        },
        [&](const QString &text) {
            const QList<double> n = numbersIn(text);
            // The notation carries no alpha, so only the three channels are compared.
            return n.size() == 3 && sameChannels(fromHSV(n[0], n[1] / 100, n[2] / 100));
        });
    const QString cmykText = exact(
        [&](int extra) {
            // The first round uses the list made above, which handles black. Black reads back from
            // it at once, so the division by 1 - K below is not reached with K of 1.
            if (extra == 0)
                return QStringLiteral("cmyk(") + cmyk.join(u' ') + u')';
            QStringList parts;
            for (double part : {(1 - R - K) / (1 - K), (1 - G - K) / (1 - K), (1 - B - K) / (1 - K), K})
                parts.append(number(extra, part * 100) + u'%');
            return QStringLiteral("cmyk(") + parts.join(u' ') + u')';
        },
        [&](const QString &text) {
            const QList<double> n = numbersIn(text);
            // Uses the fourth number, so it may be called only after the size test in the return
            // below has passed.
            const auto channel = [&](double part) { return QelCSSColor::channel((1 - part / 100) * (1 - n[3] / 100)); };
            return n.size() == 4 && sameChannels({channel(n[0]), channel(n[1]), channel(n[2])});
        });
    Result result;
    result.color = *parsed;
    // The order here is the order of the lines in outputText. HEX and RGB hold whole bytes and
    // need no search for decimals.
    result.rows = {
        {QStringLiteral("HEX"), hex(r, g, b, a)},
        {QStringLiteral("RGB"), QStringLiteral("rgb(%1 %2 %3%4)").arg(r).arg(g).arg(b).arg(alpha)},
        {QStringLiteral("HSL"), hslText},
        {QStringLiteral("OKLCH"), oklchText},
        {QStringLiteral("Swift"), swiftText},
        {QStringLiteral("Name"), name(r, g, b)},
        {QStringLiteral("HSV"), hsvText},
        {QStringLiteral("CMYK"), cmykText},
    };

    const auto mixed = [&](double target, double f) {
        // Moves a channel the fraction f of the way to the target: 100 towards 255 at 0.5 gives
        // 177.5, so 178. The result lies between the two and needs no clamp.
        const auto mix = [&](int c) { return int(rounded((target - c) * f + c)); };
        const QelCSSColor color{mix(r), mix(g), mix(b), 255};
        return Shade{hex(color.red, color.green, color.blue), color};
    };
    // The list runs from lightest to darkest: four steps towards white, the colour itself without
    // its alpha, then three steps towards black.
    for (double f : {0.9, 0.75, 0.5, 0.25})
        result.shades.append(mixed(255, f));
    result.shades.append(Shade{hex(r, g, b), QelCSSColor{r, g, b, 255}});
    for (double f : {0.16, 0.36, 0.56})
        result.shades.append(mixed(0, f));

    // A text colour that cannot be read falls back to opaque white, so the contrast is still
    // computed.
    result.text = QelCSSColor::parse(textColor).value_or(QelCSSColor{255, 255, 255, 255});
    result.textHex = hex(result.text.red, result.text.green, result.text.blue, result.text.alpha);
    const double l1 = luminance(r, g, b);
    const double l2 = luminance(result.text.red, result.text.green, result.text.blue);
    // The lighter colour goes on top, so the ratio is at least 1 whichever colour is the text:
    // black and white give 1.05 / 0.05 = 21. Alpha plays no part in it.
    result.ratio = (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05);
    return result;
}

QString outputText(const Result &result)
{
    QStringList lines;
    for (const auto &[label, value] : result.rows)
        lines.append(label + QStringLiteral(": ") + value);
    return lines.join(u'\n');
}

// Explains why a text is no colour and does not test that itself, so it is meant for input that
// compute has refused.
Invalid invalid(QStringView input)
{
    const QStringView trimmed = HostPlatform::Text::trimmedWhitespaceAndNewlines(input);
    const QString title = QStringLiteral("Not a color");
    if (trimmed.startsWith(u'#')) {
        // Only the characters up to the first unit that is not a hex digit (and a little past it,
        // to finish its character) are split: a pasted megabyte of digits is counted, not split.
        const QStringView digits = trimmed.sliced(1);
        const qsizetype firstOther =
            std::find_if(digits.begin(), digits.end(), [](QChar c) { return !isAsciiHexDigit(QStringView(&c, 1)); })
            - digits.begin();
        // Everything is a hex digit, so what is wrong is the count.
        if (firstOther == digits.size())
            return {QStringLiteral("Invalid hex"), title,
                    QStringLiteral("A hex color has 3, 4, 6 or 8 digits; this one has %1.").arg(digits.size()), std::nullopt};
        const QStringList characters = HostPlatform::Text::graphemes(digits.left(firstOther + 1000));
        for (qsizetype i = 0; i < characters.size(); ++i) {
            // Whole graphemes are tested, so a digit with a combining mark is quoted together with
            // its mark. The position counts from 1 and includes the "#": in "#12G" the G has index
            // 2 and is reported as 4.
            if (!isAsciiHexDigit(characters[i])) {
                return {QStringLiteral("Invalid hex"), title,
                        QStringLiteral("\u201C%1\u201D isn\u2019t a hex digit. Use 0\u20139 and A\u2013F.").arg(characters[i]),
                        int(i) + 2};
            }
        }
        return {QStringLiteral("Invalid hex"), title,
                QStringLiteral("A hex color has 3, 4, 6 or 8 digits; this one has %1.").arg(characters.size()), std::nullopt};
    }
    return {QStringLiteral("Not a CSS color"), title,
            QStringLiteral("Use a hex value, rgb(), hsl(), oklch() or a CSS name like dodgerblue."), std::nullopt};
}

} // namespace DesktopWorkspace::QelColorCompute
