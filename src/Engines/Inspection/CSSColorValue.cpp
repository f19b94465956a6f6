/*
 * Reads a colour from hex digits, from rgb()/hsl() notation or from hue, saturation and
 * brightness, and writes it back as hex, rgb or hsl text. Everything meets in four bytes plus a
 * flag telling whether the hex form shows alpha. The text readers refuse values out of range,
 * while the numeric conversion clamps them. Fractions become bytes through one shared rounding
 * helper, so the routes agree on halves.
 */
#include "Engines/Inspection/CSSColorValue.h"

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace WorkspaceFeature {

namespace {

// Halves away from zero, as every fraction-to-byte step of a colour rounds.
quint8 roundedByte(double value)
{
    return quint8(std::clamp(std::round(value), 0.0, 255.0));
}

double clampedUnit(double value)
{
    // std::clamp would let NaN through. Infinity also becomes 0 here, not 1.
    if (!std::isfinite(value))
        return 0;
    return std::clamp(value, 0.0, 1.0);
}

bool isSpaceOrNewline(QChar c)
{
    return c.isSpace();
}

QStringView trimmedWhitespaceAndNewlines(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isSpaceOrNewline(text[start]))
        ++start;
    while (end > start && isSpaceOrNewline(text[end - 1]))
        --end;
    return text.sliced(start, end - start);
}

// The whole token read as C-locale strtod reads numbers; leading white space, an
// embedded NUL or anything left over makes it unreadable.
std::optional<double> readNumber(QStringView token)
{
    // strtod itself skips leading white space, so it has to be refused beforehand.
    if (token.isEmpty() || token.front().isSpace())
        return std::nullopt;
    const QByteArray bytes = token.toUtf8();
    if (bytes.contains('\0'))
        return std::nullopt;
    // Made once and kept for the life of the process. With it the decimal separator stays a point
    // even if the process runs in a locale that uses a comma.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    char *end = nullptr;
    const double value = strtod_l(bytes.constData(), &end, cLocale);
    // "12px" stops after the 12 and is refused. Words that strtod knows, such as "inf" and "nan",
    // do pass, so each caller has to check the range or finiteness of the result.
    if (end != bytes.constData() + bytes.size())
        return std::nullopt;
    return value;
}

std::optional<double> readPercentOrNumber(QStringView token, double percentScale)
{
    // The scale applies to percentages only: with a scale of 255, "50%" gives 127.5, while "50"
    // stays 50.
    if (token.endsWith(u'%')) {
        const auto number = readNumber(token.chopped(1));
        if (!number)
            return std::nullopt;
        return *number / 100.0 * percentScale;
    }
    return readNumber(token);
}

bool within(double value, double low, double high)
{
    return value >= low && value <= high; // false for NaN
}

} // namespace

std::optional<CSSColorValue> CSSColorValue::fromHex(QStringView text)
{
    QStringView digits = trimmedWhitespaceAndNewlines(text);
    if (digits.startsWith(u'#'))
        digits = digits.sliced(1);
    // The length is counted in UTF-8 bytes. A non-ASCII character may bring the count to an
    // accepted length, but its bytes then fail the hex digit test.
    const QByteArray bytes = digits.toUtf8();
    if (bytes.size() != 3 && bytes.size() != 4 && bytes.size() != 6 && bytes.size() != 8)
        return std::nullopt;
    for (char c : bytes) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
    }
    QByteArray expanded;
    // The short forms double each digit, so "f80" becomes "ff8800" and "f808" becomes "ff880088".
    // After this step only lengths 6 and 8 remain.
    if (bytes.size() <= 4) {
        for (char c : bytes)
            expanded.append(c).append(c);
    } else {
        expanded = bytes;
    }
    // Eight hex digits fill 32 bits exactly, so this cannot overflow. The casts below keep the
    // lowest byte of each shifted value.
    const quint32 value = expanded.toUInt(nullptr, 16);
    CSSColorValue color;
    if (expanded.size() == 6) {
        color.red = quint8(value >> 16);
        color.green = quint8(value >> 8);
        color.blue = quint8(value);
        color.alpha = 255;
        color.includesAlpha = false;
    } else {
        color.red = quint8(value >> 24);
        color.green = quint8(value >> 16);
        color.blue = quint8(value >> 8);
        color.alpha = quint8(value);
        // Set even when the alpha digits are FF, so "#112233FF" keeps its eight digits when
        // written again.
        color.includesAlpha = true;
    }
    return color;
}

QStringList CSSColorValue::splitArguments(QStringView arguments)
{
    QStringList tokens;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= arguments.size(); ++i) {
        // The turn at i == size closes the last token. Runs of separators add no empty tokens:
        // "255,  0 0" gives "255", "0", "0". Other white space, such as a tab, does not separate
        // and stays in its token.
        if (i == arguments.size() || arguments[i] == u',' || arguments[i] == u' ') {
            if (i > start)
                tokens.append(arguments.sliced(start, i - start).toString());
            start = i + 1;
        }
    }
    return tokens;
}

std::optional<CSSColorValue> CSSColorValue::fromFunctional(QStringView text)
{
    const QString lowered = trimmedWhitespaceAndNewlines(text).toString().toLower();
    const qsizetype open = lowered.indexOf(u'(');
    if (open < 0 || !lowered.endsWith(u')'))
        return std::nullopt;
    const QStringView name = QStringView(lowered).first(open);
    if (name != u"rgb" && name != u"rgba" && name != u"hsl" && name != u"hsla")
        return std::nullopt;
    if (lowered.size() - 1 < open + 1)
        return std::nullopt; // the only ")" is the opening's own position
    QString arguments = lowered.mid(open + 1, lowered.size() - 1 - (open + 1));
    // Spacing out the slash lets "0/50%" split into three tokens, of which the slash itself is
    // then dropped. The fourth remaining value is alpha, whether a comma, a space or a slash stood
    // before it.
    arguments.replace(u'/', QStringLiteral(" / "));
    QStringList tokens = splitArguments(arguments);
    tokens.removeAll(QStringLiteral("/"));
    if (tokens.size() != 3 && tokens.size() != 4)
        return std::nullopt;

    double alpha = 1;
    if (tokens.size() == 4) {
        // "50%" and "0.5" both give 0.5, which ends as byte 128 since 127.5 rounds up. Values
        // beyond 0 to 1 are refused, not clamped.
        const auto value = readPercentOrNumber(tokens[3], 1.0);
        if (!value || !within(*value, 0, 1))
            return std::nullopt;
        alpha = *value;
    }

    CSSColorValue color;
    if (name.startsWith(u"rgb")) {
        quint8 channels[3];
        for (int i = 0; i < 3; ++i) {
            // "100%" and "255" both reach 255, and "256" fails the range test. The channels are
            // read one by one, so numbers and percentages may be mixed.
            const auto value = readPercentOrNumber(tokens[i], 255.0);
            if (!value || !within(*value, 0, 255))
                return std::nullopt;
            channels[i] = roundedByte(*value);
        }
        color.red = channels[0];
        color.green = channels[1];
        color.blue = channels[2];
    } else {
        // "120deg" and "120" read alike. Another unit leaves letters behind, and readNumber
        // refuses the token.
        QString hueToken = tokens[0];
        hueToken.remove(QStringLiteral("deg"));
        const auto hue = readNumber(hueToken);
        // An infinite or NaN hue has no angle to wrap: such text is no colour.
        if (!hue || !std::isfinite(*hue))
            return std::nullopt;
        if (!tokens[1].endsWith(u'%') || !tokens[2].endsWith(u'%'))
            return std::nullopt;
        const auto s = readNumber(QStringView(tokens[1]).chopped(1));
        const auto l = readNumber(QStringView(tokens[2]).chopped(1));
        if (!s || !l)
            return std::nullopt;
        const double saturation = *s / 100.0;
        const double lightness = *l / 100.0;
        if (!within(saturation, 0, 1) || !within(lightness, 0, 1))
            return std::nullopt;
        // fmod keeps the sign of its first operand, so -30 stays -30 and becomes 330 after the
        // addition.
        double h = std::fmod(*hue, 360.0);
        if (h < 0)
            h += 360.0;
        // A tiny negative hue plus 360 can round to exactly 360, which is the same angle as 0.
        if (h >= 360.0)
            h = 0;
        // `a` is the largest distance a channel can lie from the lightness, and the offsets 0, 8
        // and 4 place red, green and blue on a circle of twelve steps. For hsl(120 100% 50%), a is
        // 0.5 and h / 30 is 4: red has k = 4 and gives 0, green has k = 0 and gives 1, blue has k
        // = 8 and gives 0.
        const double a = saturation * std::min(lightness, 1 - lightness);
        auto channel = [&](double n) {
            const double k = std::fmod(n + h / 30.0, 12.0);
            const double fraction = lightness - a * std::max(-1.0, std::min({k - 3, 9 - k, 1.0}));
            return roundedByte(fraction * 255.0);
        };
        color.red = channel(0);
        color.green = channel(8);
        color.blue = channel(4);
    }
    color.alpha = roundedByte(alpha * 255.0);
    // Tested on the rounded byte, so an alpha of 0.999 becomes 255 and counts as opaque. Unlike in
    // fromHex, an alpha written out as 1 is not remembered.
    color.includesAlpha = color.alpha != 255;
    return color;
}

QString CSSColorValue::hexText() const
{
    QString text = QString::asprintf("#%02X%02X%02X", red, green, blue);
    // The flag decides here, not the alpha value, so an opaque colour can still be written with a
    // final FF.
    if (includesAlpha)
        text += QString::asprintf("%02X", alpha);
    return text;
}

QString CSSColorValue::percentText(double fraction)
{
    // Counts tenths of a percent, so that whole percentages lose their decimal: 128 / 255 gives
    // 502 and "50.2%", while 0.5 gives 500 and "50%".
    const long tenths = std::lround(clampedUnit(fraction) * 1000.0);
    if (tenths % 10 != 0)
        return QStringLiteral("%1.%2%").arg(tenths / 10).arg(tenths % 10);
    return QStringLiteral("%1%").arg(tenths / 10);
}

QString CSSColorValue::rgbText() const
{
    QString text = QStringLiteral("rgb(%1 %2 %3").arg(red).arg(green).arg(blue);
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
    // A grey has no hue, and dividing by its zero delta would give NaN. It keeps hue 0.
    if (delta != 0) {
        // Comparing doubles for equality is sound here, because `maximum` is a copy of one of the
        // three. Magenta (255, 0, 255) takes the red branch with -1, which becomes -1/6 and, after
        // the wrap, 5/6, or 300 degrees.
        if (maximum == r)
            hue = std::fmod((g - b) / delta, 6.0);
        else if (maximum == g)
            hue = (b - r) / delta + 2;
        else
            hue = (r - g) / delta + 4;
        hue /= 6;
        if (hue < 0)
            hue += 1;
    }
    // Black has a maximum of 0 and gets saturation 0 in place of a division by zero. All three
    // results lie between 0 and 1.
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
    // The divisor is zero only at lightness 0 or 1, where all channels are equal and the delta
    // test has already answered.
    const double saturation = delta == 0 ? 0 : delta / (1 - std::abs(2 * lightness - 1));
    // A hue just below the full circle can round to 360: (255, 0, 1) gives about 359.8, which the
    // remainder turns into 0.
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
    // A hue of exactly 1 gives h6 = 6, which the remainder brings back to sector 0, the same red
    // as hue 0.
    const int sector = int(h6) % 6;
    const double f = h6 - std::floor(h6);
    // Within a sector one channel stays at v, one at the floor p, and the third falls along q or
    // rises along t. Hue 0.5 at full saturation and brightness gives sector 3 with f = 0, p = 0
    // and q = 1, so the result is cyan (0, 255, 255).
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
    // `keepAlpha` lets an opaque colour go on being written with eight hex digits.
    color.includesAlpha = color.alpha != 255 || keepAlpha;
    return color;
}

} // namespace WorkspaceFeature
