/*
 * Parses the text of one CSS colour into 8-bit sRGB with alpha. The parse method lower-cases the
 * text once and sends it to the hex reader, the name table or the function path. A function goes
 * through three steps in a fixed order: the argument list is split and read, the units are checked
 * against the function's grammar, and the values are converted to fractional channels. Those may
 * lie outside 0...1 until byteOf clips them at the very end. The tables and the number pattern are
 * built on first use and only read afterwards.
 */
#include "Engines/Color/QelCSSColor.h"

#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"

#include <QHash>
#include <QList>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace DesktopWorkspace {

namespace {

using HostPlatform::Regex;

// One value as written, not yet scaled: "50%" is held as 50 with unit "%". What 100% means depends
// on the function and the position, so convert does the scaling.
struct Argument
{
    double value = 0;
    QString unit; // empty, "%", "deg", "grad", "rad" or "turn"
};

// Gamma-encoded channels with 1 as full strength. Colours outside sRGB give values below 0 or
// above 1, which stay as they are until byteOf.
struct Channels
{
    double red = 0;
    double green = 0;
    double blue = 0;
};

// CSS Color Module Level 4 named colours: the SVG 1.1 list and rebeccapurple.
const QHash<QString, quint32> &colorsByName()
{
    // The initialiser of a local static runs once even when several threads arrive together, and
    // the table is constant afterwards.
    static const QHash<QString, quint32> table = [] {
        // Keys must be lower case, because parse looks up lower-cased text. Both spellings of the
        // greys are separate entries.
        static constexpr std::pair<const char *, quint32> entries[] = {
            {"aliceblue", 0xf0f8ff}, {"antiquewhite", 0xfaebd7}, {"aqua", 0x00ffff},
            {"aquamarine", 0x7fffd4}, {"azure", 0xf0ffff}, {"beige", 0xf5f5dc},
            {"bisque", 0xffe4c4}, {"black", 0x000000}, {"blanchedalmond", 0xffebcd},
            {"blue", 0x0000ff}, {"blueviolet", 0x8a2be2}, {"brown", 0xa52a2a},
            {"burlywood", 0xdeb887}, {"cadetblue", 0x5f9ea0}, {"chartreuse", 0x7fff00},
            {"chocolate", 0xd2691e}, {"coral", 0xff7f50}, {"cornflowerblue", 0x6495ed},
            {"cornsilk", 0xfff8dc}, {"crimson", 0xdc143c}, {"cyan", 0x00ffff},
            {"darkblue", 0x00008b}, {"darkcyan", 0x008b8b}, {"darkgoldenrod", 0xb8860b},
            {"darkgray", 0xa9a9a9}, {"darkgreen", 0x006400}, {"darkgrey", 0xa9a9a9},
            {"darkkhaki", 0xbdb76b}, {"darkmagenta", 0x8b008b}, {"darkolivegreen", 0x556b2f},
            {"darkorange", 0xff8c00}, {"darkorchid", 0x9932cc}, {"darkred", 0x8b0000},
            {"darksalmon", 0xe9967a}, {"darkseagreen", 0x8fbc8f}, {"darkslateblue", 0x483d8b},
            {"darkslategray", 0x2f4f4f}, {"darkslategrey", 0x2f4f4f}, {"darkturquoise", 0x00ced1},
            {"darkviolet", 0x9400d3}, {"deeppink", 0xff1493}, {"deepskyblue", 0x00bfff},
            {"dimgray", 0x696969}, {"dimgrey", 0x696969}, {"dodgerblue", 0x1e90ff},
            {"firebrick", 0xb22222}, {"floralwhite", 0xfffaf0}, {"forestgreen", 0x228b22},
            {"fuchsia", 0xff00ff}, {"gainsboro", 0xdcdcdc}, {"ghostwhite", 0xf8f8ff},
            {"gold", 0xffd700}, {"goldenrod", 0xdaa520}, {"gray", 0x808080},
            {"green", 0x008000}, {"greenyellow", 0xadff2f}, {"grey", 0x808080},
            {"honeydew", 0xf0fff0}, {"hotpink", 0xff69b4}, {"indianred", 0xcd5c5c},
            {"indigo", 0x4b0082}, {"ivory", 0xfffff0}, {"khaki", 0xf0e68c},
            {"lavender", 0xe6e6fa}, {"lavenderblush", 0xfff0f5}, {"lawngreen", 0x7cfc00},
            {"lemonchiffon", 0xfffacd}, {"lightblue", 0xadd8e6}, {"lightcoral", 0xf08080},
            {"lightcyan", 0xe0ffff}, {"lightgoldenrodyellow", 0xfafad2}, {"lightgray", 0xd3d3d3},
            {"lightgreen", 0x90ee90}, {"lightgrey", 0xd3d3d3}, {"lightpink", 0xffb6c1},
            {"lightsalmon", 0xffa07a}, {"lightseagreen", 0x20b2aa}, {"lightskyblue", 0x87cefa},
            {"lightslategray", 0x778899}, {"lightslategrey", 0x778899}, {"lightsteelblue", 0xb0c4de},
            {"lightyellow", 0xffffe0}, {"lime", 0x00ff00}, {"limegreen", 0x32cd32},
            {"linen", 0xfaf0e6}, {"magenta", 0xff00ff}, {"maroon", 0x800000},
            {"mediumaquamarine", 0x66cdaa}, {"mediumblue", 0x0000cd}, {"mediumorchid", 0xba55d3},
            {"mediumpurple", 0x9370db}, {"mediumseagreen", 0x3cb371}, {"mediumslateblue", 0x7b68ee},
            {"mediumspringgreen", 0x00fa9a}, {"mediumturquoise", 0x48d1cc}, {"mediumvioletred", 0xc71585},
            {"midnightblue", 0x191970}, {"mintcream", 0xf5fffa}, {"mistyrose", 0xffe4e1},
            {"moccasin", 0xffe4b5}, {"navajowhite", 0xffdead}, {"navy", 0x000080},
            {"oldlace", 0xfdf5e6}, {"olive", 0x808000}, {"olivedrab", 0x6b8e23},
            {"orange", 0xffa500}, {"orangered", 0xff4500}, {"orchid", 0xda70d6},
            {"palegoldenrod", 0xeee8aa}, {"palegreen", 0x98fb98}, {"paleturquoise", 0xafeeee},
            {"palevioletred", 0xdb7093}, {"papayawhip", 0xffefd5}, {"peachpuff", 0xffdab9},
            {"peru", 0xcd853f}, {"pink", 0xffc0cb}, {"plum", 0xdda0dd},
            {"powderblue", 0xb0e0e6}, {"purple", 0x800080}, {"rebeccapurple", 0x663399},
            {"red", 0xff0000}, {"rosybrown", 0xbc8f8f}, {"royalblue", 0x4169e1},
            {"saddlebrown", 0x8b4513}, {"salmon", 0xfa8072}, {"sandybrown", 0xf4a460},
            {"seagreen", 0x2e8b57}, {"seashell", 0xfff5ee}, {"sienna", 0xa0522d},
            {"silver", 0xc0c0c0}, {"skyblue", 0x87ceeb}, {"slateblue", 0x6a5acd},
            {"slategray", 0x708090}, {"slategrey", 0x708090}, {"snow", 0xfffafa},
            {"springgreen", 0x00ff7f}, {"steelblue", 0x4682b4}, {"tan", 0xd2b48c},
            {"teal", 0x008080}, {"thistle", 0xd8bfd8}, {"tomato", 0xff6347},
            {"turquoise", 0x40e0d0}, {"violet", 0xee82ee}, {"wheat", 0xf5deb3},
            {"white", 0xffffff}, {"whitesmoke", 0xf5f5f5}, {"yellow", 0xffff00},
            {"yellowgreen", 0x9acd32},
        };
        QHash<QString, quint32> colors;
        colors.reserve(std::size(entries));
        for (const auto &[name, rgb] : entries)
            colors.insert(QString::fromLatin1(name), rgb);
        return colors;
    }();
    return table;
}

int byteOf(double v)
{
    // Written as a negated comparison so that NaN fails it too. Positive infinity also gives 0
    // here, unlike in QelCSSColor::channel, where it gives 255.
    if (!(v > 0) || !std::isfinite(v))
        return 0;
    // A half such as 0.5 * 255 = 127.5 rounds up to 128.
    return static_cast<int>(std::round(std::min(v, 1.0) * 255));
}

bool isHexDigit(QChar c)
{
    // Compares code units, because QChar's own digit test also accepts digits of other scripts,
    // which are not hex digits in CSS.
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}

// Takes the digits without "#". The name lookup in parse also ends here, with its table value
// written as six digits.
std::optional<QelCSSColor> hexColor(QStringView digits)
{
    if (digits.size() != 3 && digits.size() != 4 && digits.size() != 6 && digits.size() != 8)
        return std::nullopt;
    if (!std::all_of(digits.begin(), digits.end(), isHexDigit))
        return std::nullopt;
    QString full;
    if (digits.size() <= 4) {
        // Each short digit is doubled, so "f80" becomes "ff8800" and "f808" becomes "ff880088"
        // with alpha 136.
        for (QChar c : digits)
            full.append(c).append(c);
    } else {
        full = digits.toString();
    }
    // At most eight checked hex digits remain, which fit 32 bits, so the conversion needs no
    // success flag.
    const quint32 value = full.toUInt(nullptr, 16);
    // With eight digits the alpha is the lowest byte and the colour bytes sit one place higher
    // than in the six-digit form.
    if (full.size() == 8)
        return QelCSSColor{int(value >> 24 & 0xff), int(value >> 16 & 0xff), int(value >> 8 & 0xff),
                           int(value & 0xff)};
    return QelCSSColor{int(value >> 16 & 0xff), int(value >> 8 & 0xff), int(value & 0xff), 255};
}

std::optional<Argument> readArgument(QStringView piece)
{
    // "none" counts as a plain 0 without a unit. As an alpha it therefore makes the colour fully
    // transparent.
    if (piece == u"none")
        return Argument{0, {}};
    // Accepts "+5", ".5" and "1e3" but not "1.", as a point needs digits after it. The unit must
    // touch the number. Only lower-case units match, which relies on parse having lowered the
    // text.
    static const Regex number(u"^([+-]?(?:\\d+(?:\\.\\d+)?|\\.\\d+)(?:e[+-]?\\d+)?)(%|deg|grad|rad|turn)?$");
    const auto match = number.firstMatch(piece);
    if (!match)
        return std::nullopt;
    const QString numberText = match->captured(piece, 1).toString();
    bool ok = false;
    double value = numberText.toDouble(&ok);
    // A failed conversion has two causes here, told apart by whether the text is pure ASCII.
    if (!ok) {
        // Unicode digits pass the pattern but are no number here.
        if (!std::all_of(numberText.cbegin(), numberText.cend(), [](QChar c) { return c.unicode() < 0x80; }))
            return std::nullopt;
        // Out of the double range: overflow reads as infinity, underflow as zero.
        const bool overflow = !numberText.contains(u"e-");
        // "1e999" has no "e-" and becomes infinity, while "1e-999" becomes 0.
        value = overflow ? std::numeric_limits<double>::infinity() : 0.0;
        // The replacement value carries no sign, so the minus is put back: "-1e999" is negative
        // infinity.
        if (numberText.startsWith(u'-'))
            value = -value;
    }
    return Argument{value, match->captured(piece, 2).toString()};
}

// The separators of the modern syntax. Other Unicode spaces between two channels do not split
// them, and the joined piece then fails as a number.
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

// The arguments of a colour function in either CSS syntax: the legacy one, commas between
// every value and no "none", or the modern one, blanks between the three channels and an
// optional "/ alpha". A text mixing the two, or with an empty value, is no colour.
struct ArgumentList
{
    // In the order written, with units still attached; fitsGrammar decides which units each
    // position may have.
    std::array<Argument, 3> channels;
    // Stays 1 when no alpha is written; readArgumentList leaves it within 0...1.
    double alpha = 1;
    bool legacy = false; // written with commas
};

// Only splits and reads; whether the units suit the function is left to fitsGrammar. One comma
// anywhere selects the legacy syntax for the whole text.
std::optional<ArgumentList> readArgumentList(QStringView text)
{
    ArgumentList list;
    QList<QStringView> pieces;
    std::optional<QStringView> alphaText;
    const auto trimmed = [](QStringView piece) { return HostPlatform::Text::trimmedSpacesAndTabs(piece).trimmed(); };
    if (text.contains(u',')) {
        list.legacy = true;
        if (text.contains(u'/'))
            return std::nullopt;
        for (QStringView piece : text.split(u',')) {
            piece = trimmed(piece);
            // Empty pieces come from doubled or trailing commas. A blank left inside a trimmed
            // piece, as in "255 0, 0", means the two syntaxes are mixed.
            if (piece.isEmpty() || std::any_of(piece.begin(), piece.end(), isBlank) || piece == u"none")
                return std::nullopt;
            pieces.append(piece);
        }
        // Taking the fourth value off as alpha leaves three for the count below; five values stay
        // five and are refused there.
        if (pieces.size() == 4)
            alphaText = pieces.takeLast();
    } else {
        QStringView channelText = text;
        if (const qsizetype slash = text.indexOf(u'/'); slash >= 0) {
            // Everything after the first slash is the alpha, so a second slash or a second value
            // there ends up in this piece and fails as a number. An empty alpha fails the same
            // way.
            alphaText = trimmed(text.sliced(slash + 1));
            channelText = text.first(slash);
        }
        qsizetype start = 0;
        // Runs one step past the end so that the last piece is closed too; the end test comes
        // first, so no character is read there.
        for (qsizetype i = 0; i <= channelText.size(); ++i) {
            if (i == channelText.size() || isBlank(channelText[i])) {
                // With several blanks in a row i equals start, so no empty piece arises.
                if (i > start)
                    pieces.append(channelText.sliced(start, i - start));
                start = i + 1;
            }
        }
    }
    // The loop below indexes exactly three pieces and relies on this count.
    if (pieces.size() != 3)
        return std::nullopt;
    for (int k = 0; k < 3; ++k) {
        const auto argument = readArgument(pieces[k]);
        if (!argument)
            return std::nullopt;
        list.channels[k] = *argument;
    }

    if (alphaText) {
        const auto alpha = readArgument(*alphaText);
        // An alpha is a number or a percentage; an angle such as "1deg" makes the whole text no
        // colour.
        if (!alpha || !(alpha->unit.isEmpty() || alpha->unit == u"%"))
            return std::nullopt;
        // "50%" and "0.5" both give 0.5.
        list.alpha = alpha->unit == u"%" ? alpha->value / 100 : alpha->value;
    }
    // Alpha out of range is clipped rather than refused, so "/ 3" is opaque and "/ -1"
    // transparent.
    list.alpha = std::clamp(list.alpha, 0.0, 1.0);
    if (std::isnan(list.alpha))
        list.alpha = 0;
    return list;
}

bool isAngleOrNumber(const Argument &argument)
{
    return argument.unit.isEmpty() || argument.unit == u"deg" || argument.unit == u"grad" || argument.unit == u"rad"
        || argument.unit == u"turn";
}

bool isPercentOrNumber(const Argument &argument)
{
    return argument.unit.isEmpty() || argument.unit == u"%";
}

// The value types each function takes, as CSS Color 4 gives them: the legacy syntax of rgb()
// takes three numbers or three percentages and that of hsl() percentages for S and L; only
// rgb() and hsl() have a legacy syntax.
bool fitsGrammar(QStringView name, const ArgumentList &list)
{
    const auto &c = list.channels;
    const bool hueFirst = name == u"hsl" || name == u"hsla" || name == u"hwb";
    const bool hueLast = name == u"lch" || name == u"oklch";
    // A comma list for hwb, lab or any unknown name stops here, so below this point legacy means
    // the rgb or hsl family.
    if (list.legacy && name != u"rgb" && name != u"rgba" && name != u"hsl" && name != u"hsla")
        return false;
    // Angle units are allowed only in the hue position, and a hue may not be a percentage.
    for (int k = 0; k < 3; ++k) {
        const bool hue = (hueFirst && k == 0) || (hueLast && k == 2);
        if (hue ? !isAngleOrNumber(c[k]) : !isPercentOrNumber(c[k]))
            return false;
    }
    // The loop has left only no unit or "%", so equal units mean all numbers or all percentages:
    // "rgb(100%, 0, 0)" fails while "rgb(100% 0 0)" passes.
    if (list.legacy && (name == u"rgb" || name == u"rgba"))
        return (c[0].unit == c[1].unit) && (c[1].unit == c[2].unit);
    if (list.legacy)
        return c[1].unit == u"%" && c[2].unit == u"%";
    // The name is not fully checked here: an unknown function in modern syntax gets this far and
    // is turned away by convert.
    return true;
}

// A number without a unit is taken as degrees. 100grad and 0.25turn both give 90. The result is
// not wrapped, and it can be infinite.
double hueDegrees(const Argument &argument)
{
    if (argument.unit == u"rad")
        return argument.value * 180 / std::numbers::pi;
    if (argument.unit == u"grad")
        return argument.value * 0.9;
    if (argument.unit == u"turn")
        return argument.value * 360;
    return argument.value;
}

// Turns linear light into the gamma-encoded channel. The straight part also takes the negative
// values of out-of-range colours, for which the power would give NaN.
double srgbTransfer(double v)
{
    return v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
}

Channels hsl(double h, double s, double l)
{
    // fmod keeps the sign of its input, so the step runs twice: -90 stays -90, becomes 270 and
    // remains 270; 400 becomes 40, then 400, then 40 again.
    h = std::fmod(std::fmod(h, 360) + 360, 360);
    s = std::clamp(s, 0.0, 1.0);
    l = std::clamp(l, 0.0, 1.0);
    const double a = s * std::min(l, 1 - l);
    // Each channel is the same curve shifted along the hue circle by n. For hue 120, saturation 1
    // and lightness 0.5, a is 0.5; red has k = 4 and gives 0, green has k = 0 and gives 1, blue
    // has k = 8 and gives 0.
    const auto channel = [&](double n) {
        const double k = std::fmod(n + h / 30, 12);
        return l - a * std::max(-1.0, std::min({k - 3, 9 - k, 1.0}));
    };
    return {channel(0), channel(8), channel(4)};
}

// Takes L on a 0...100 scale and goes from Lab to XYZ under the D50 white, then to XYZ under D65,
// then to linear sRGB and last to gamma-encoded channels. The order matters, since each matrix
// expects the white point the step before it leaves.
Channels labToSRGB(double L, double a, double b)
{
    constexpr double epsilon = 216.0 / 24389.0;
    constexpr double kappa = 24389.0 / 27.0;
    const double fy = (L + 16) / 116;
    const double fx = a / 500 + fy;
    const double fz = fy - b / 200;
    const double xr = fx * fx * fx > epsilon ? fx * fx * fx : (116 * fx - 16) / kappa;
    // The switch at L = 8 is the same limit as epsilon for the other two, as kappa * epsilon is 8.
    const double yr = L > 8 ? fy * fy * fy : L / kappa;
    const double zr = fz * fz * fz > epsilon ? fz * fz * fz : (116 * fz - 16) / kappa;
    const double X50 = xr * 0.3457 / 0.3585;
    const double Y50 = yr;
    const double Z50 = zr * 0.2958 / 0.3585;

    // Adapts from the D50 white that Lab uses to the D65 white that sRGB uses; without it neutral
    // greys would come out tinted.
    const double X = 0.9554734527042182 * X50 - 0.023098536874261423 * Y50 + 0.0632593086610217 * Z50;
    const double Y = -0.028369706963208136 * X50 + 1.0099954580058226 * Y50 + 0.021041398966943008 * Z50;
    const double Z = 0.012314001688319899 * X50 - 0.020507696433477912 * Y50 + 1.3303659366080753 * Z50;

    const double r = 3.2409699419045226 * X - 1.537383177570094 * Y - 0.4986107602930034 * Z;
    const double g = -0.9692436362808796 * X + 1.8759675015077202 * Y + 0.04155505740717559 * Z;
    const double bl = 0.05563007969699366 * X - 0.20397695888897652 * Y + 1.0569715142428786 * Z;
    return {srgbTransfer(r), srgbTransfer(g), srgbTransfer(bl)};
}

// Takes L on a 0...1 scale, unlike labToSRGB. Cubing undoes the cube roots of the forward
// conversion and keeps the sign of a negative value. L = 1 with a and b at 0 gives l, m and s of
// 1, and each row then sums to 1, which is white.
Channels oklabToSRGB(double L, double a, double b)
{
    const double l1 = L + 0.3963377774 * a + 0.2158037573 * b;
    const double m1 = L - 0.1055613458 * a - 0.0638541728 * b;
    const double s1 = L - 0.0894841775 * a - 1.291485548 * b;
    const double l = l1 * l1 * l1;
    const double m = m1 * m1 * m1;
    const double s = s1 * s1 * s1;
    const double r = 4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s;
    const double g = -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s;
    const double bl = -0.0041960863 * l - 0.7034186147 * m + 1.707614701 * s;
    return {srgbTransfer(r), srgbTransfer(g), srgbTransfer(bl)};
}

// Expects arguments that fitsGrammar has passed and does not check units again.
std::optional<Channels> convert(QStringView name, const std::array<Argument, 3> &c)
{
    const auto percent = [](const Argument &argument) { return argument.unit == u"%"; };
    if (name == u"rgb" || name == u"rgba") {
        const auto channel = [&](const Argument &argument) {
            // 50% gives 0.5 and 128 gives 128 / 255, so a whole byte value comes back unchanged
            // from byteOf.
            return percent(argument) ? argument.value / 100 : argument.value / 255;
        };
        return Channels{channel(c[0]), channel(c[1]), channel(c[2])};
    }
    // An infinite hue has no angle: such text is no colour rather than black.
    const bool hueFirst = name == u"hsl" || name == u"hsla" || name == u"hwb";
    const bool hueLast = name == u"lch" || name == u"oklch";
    // Tests the hue after its unit is applied, because a finite value such as 1e308turn overflows
    // only when multiplied by 360.
    if ((hueFirst && !std::isfinite(hueDegrees(c[0]))) || (hueLast && !std::isfinite(hueDegrees(c[2]))))
        return std::nullopt;
    // The unit of S and L is not looked at, so "50" and "50%" mean the same.
    if (name == u"hsl" || name == u"hsla")
        return hsl(hueDegrees(c[0]), c[1].value / 100, c[2].value / 100);
    if (name == u"hwb") {
        const double w = c[1].value / 100;
        const double b = c[2].value / 100;
        // When white and black fill the whole mix no hue is left and only their proportion counts:
        // 60% and 60% give 0.6 / 1.2 = 0.5. Below this point the hue's share is positive.
        if (w + b >= 1) {
            const double grey = w / (w + b);
            return Channels{grey, grey, grey};
        }
        const Channels hue = hsl(hueDegrees(c[0]), 1, 0.5);
        const double w1 = std::max(w, 0.0);
        const double b1 = std::max(b, 0.0);
        // The pure hue is rounded to a byte before mixing, which can shift the result: hwb(30 0%
        // 30%) has green 128 * 0.7 = 89.6, so 90, where the unrounded 127.5 would give 89.
        const auto channel = [&](double v) { return byteOf(v) / 255.0 * (1 - w1 - b1) + w1; };
        return Channels{channel(hue.red), channel(hue.green), channel(hue.blue)};
    }
    if (name == u"lab") {
        // For a and b, 100% stands for 125. L needs no such step, as its number and percentage
        // share one scale.
        const double a = percent(c[1]) ? c[1].value * 125 / 100 : c[1].value;
        const double b = percent(c[2]) ? c[2].value * 125 / 100 : c[2].value;
        return labToSRGB(c[0].value, a, b);
    }
    if (name == u"lch") {
        const double chroma = percent(c[1]) ? c[1].value * 150 / 100 : c[1].value;
        const double hue = hueDegrees(c[2]) * std::numbers::pi / 180;
        // Chroma and hue are polar coordinates of a and b, so the rest is the lab path.
        return labToSRGB(c[0].value, chroma * std::cos(hue), chroma * std::sin(hue));
    }
    if (name == u"oklab" || name == u"oklch") {
        // Here the number runs 0...1, so 70% and 0.7 are the same lightness; for the other values
        // 100% stands for 0.4.
        const double L = percent(c[0]) ? c[0].value / 100 : c[0].value;
        if (name == u"oklab") {
            const double a = percent(c[1]) ? c[1].value * 0.4 / 100 : c[1].value;
            const double b = percent(c[2]) ? c[2].value * 0.4 / 100 : c[2].value;
            return oklabToSRGB(L, a, b);
        }
        const double chroma = percent(c[1]) ? c[1].value * 0.4 / 100 : c[1].value;
        const double hue = hueDegrees(c[2]) * std::numbers::pi / 180;
        return oklabToSRGB(L, chroma * std::cos(hue), chroma * std::sin(hue));
    }
    return std::nullopt;
}

} // namespace

const QList<std::pair<QString, quint32>> &QelCSSColor::namedColors()
{
    static const QList<std::pair<QString, quint32>> sorted = [] {
        QList<std::pair<QString, quint32>> list;
        for (auto it = colorsByName().cbegin(); it != colorsByName().cend(); ++it)
            list.append({it.key(), it.value()});
        // Hash iteration has no defined order, so the list is sorted once. Names are unique, so
        // the pair comparison never reaches the colour value. QelColorCompute::name depends on
        // this order to settle ties.
        std::sort(list.begin(), list.end());
        return list;
    }();
    return sorted;
}

int QelCSSColor::channel(double component)
{
    // Negative values and NaN both fail the comparison and give 0.
    if (!(component > 0))
        return 0;
    return int(std::lround(std::min(component, 1.0) * 255));
}

std::optional<QelCSSColor> QelCSSColor::parse(QStringView input)
{
    // A hex colour or a name is a few characters; only a function's arguments run long. A long
    // text of another shape is no colour, found without lowering a pasted megabyte first.
    const QStringView trimmed = input.trimmed();
    if (trimmed.isEmpty() || (trimmed.size() > 64 && !trimmed.endsWith(u')')))
        return std::nullopt;
    // Makes hex digits, names, functions and units case-insensitive in one place. The views taken
    // below point into this string, so it has to live until the function returns.
    const QString text = trimmed.toString().toLower();
    if (text.startsWith(u'#'))
        return hexColor(QStringView(text).sliced(1));
    // Handled apart from the table, whose entries have no alpha.
    if (text == u"transparent")
        return QelCSSColor{0, 0, 0, 0};
    // Number formatting drops leading zeros: navy is 0x000080 and comes out as "80", which
    // hexColor would refuse without the padding.
    if (const auto named = colorsByName().constFind(text); named != colorsByName().cend())
        return hexColor(QString::number(*named, 16).rightJustified(6, u'0'));

    const qsizetype open = text.indexOf(u'(');
    if (open < 0 || !text.endsWith(u')'))
        return std::nullopt;
    // The name runs right up to its "(": "rgb (…)" is no function in CSS.
    const QStringView name = QStringView(text).first(open);
    // The length leaves out the name and both brackets. The final ")" lies after the first "(", so
    // it is never negative.
    const QStringView arguments = QStringView(text).sliced(open + 1, text.size() - open - 2);
    const auto list = readArgumentList(arguments);
    // The grammar check must come before convert, which scales by unit without asking whether the
    // unit is allowed.
    if (!list || !fitsGrammar(name, *list))
        return std::nullopt;
    const auto channels = convert(name, list->channels);
    if (!channels)
        return std::nullopt;
    return QelCSSColor{byteOf(channels->red), byteOf(channels->green), byteOf(channels->blue),
                       byteOf(list->alpha)};
}

} // namespace DesktopWorkspace
