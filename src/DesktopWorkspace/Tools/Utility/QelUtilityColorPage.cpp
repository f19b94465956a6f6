// The colour page: one CSS colour in eight notations, with its WCAG contrast.

#include "Engines/Color/QelCSSColor.h"
#include "Engines/JSON/QelJSON.h"
#include "DesktopWorkspace/Tools/Utility/QelUtilityPages_p.h"

#include <cmath>

namespace DesktopWorkspace {

namespace {

// Halves away from zero, as the notations round.
long rounded(double value)
{
    return std::lround(value);
}

// Undoes the sRGB transfer curve for a channel from 0 to 1. Both the luminance and the OKLCH
// conversion need linear light, so neither may be fed raw channels.
double linear(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

struct OKLCH
{
    double L, C, H;
};

// Mixes linear channels into three cone-like responses, takes their cube roots, turns those into a
// lightness and two opponent axes, and finally writes the axes as chroma and angle. Adding 360
// before the remainder moves the negative half of atan2's range into 0 to 360 degrees.
OKLCH oklch(double r, double g, double b)
{
    const double lr = linear(r), lg = linear(g), lb = linear(b);
    const double l = std::cbrt(0.4122214708 * lr + 0.5363325363 * lg + 0.0514459929 * lb);
    const double m = std::cbrt(0.2119034982 * lr + 0.6806995451 * lg + 0.1073969566 * lb);
    const double s = std::cbrt(0.0883024619 * lr + 0.2817188376 * lg + 0.6299787005 * lb);
    const double L = 0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s;
    const double a = 1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s;
    const double bb = 0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s;
    return {L, std::hypot(a, bb), std::fmod(std::atan2(bb, a) * 180 / M_PI + 360, 360)};
}

} // namespace

QString percentText(double fraction)
{
    return QString::number(rounded(fraction * 100)) + u'%';
}

// Thresholds are tested from the highest down: 21 is "AAA", 5 is "AA", 3.2 is "AA large". The
// ratio arrives unrounded, so 4.496 grades as "AA large" even though the row prints it as 4.50.
QelOutputRow::Tag contrastGrade(double ratio)
{
    using Qel::craftelDynamic;
    if (ratio >= 4.5)
        return {ratio >= 7 ? QStringLiteral("AAA") : QStringLiteral("AA"), utilityTone(QelTone::Green),
                craftelDynamic(0xE4F8E7, 0x1A3520)};
    if (ratio >= 3)
        return {QStringLiteral("AA large"), craftelDynamic(0xF08A00, 0xFF9F0A), craftelDynamic(0xFFF0D4, 0x403012)};
    return {QStringLiteral("Fail"), utilityTone(QelTone::RedDeep), craftelDynamic(0xFFEBE8, 0x47211E)};
}

void UtilityPages::color(const QString &trimmed, QelUtilityContent &page) const
{
    page.inputLabel = QStringLiteral("Color");
    page.placeholder = QStringLiteral(
        "#2F6FEB \u00B7 rgb(47 111 235) \u00B7 hsl(220 82% 55%) \u00B7 oklch(0.58 0.2 262) \u00B7 rebeccapurple");
    const std::optional<QelCSSColor> parsed = QelCSSColor::parse(trimmed);
    if (!parsed) {
        // Empty input leaves the status line alone; text that fails to parse turns it red.
        if (!trimmed.isEmpty()) {
            page.meta = QStringLiteral("Not a CSS color");
            page.metaColor = utilityTone(QelTone::Red);
        }
        return;
    }
    const int r = parsed->red, g = parsed->green, b = parsed->blue;
    const double R = r / 255.0, G = g / 255.0, B = b / 255.0;
    // Alpha is kept to two decimals, so byte 128 becomes 0.5. Byte 254 rounds to 1, and the colour
    // is then written as opaque.
    const double A = rounded(parsed->alpha / 255.0 * 100) / 100.0;

    const double max = std::max({R, G, B});
    const double min = std::min({R, G, B});
    const double chroma = max - min;
    double hue = 0;
    // A grey has no chroma to divide by and keeps hue 0. Comparing doubles exactly is fine here,
    // because the maximum is a copy of one of the three channels.
    if (chroma > 0) {
        if (R == max)
            hue = 60 * std::fmod((G - B) / chroma, 6);
        else if (G == max)
            hue = 60 * ((B - R) / chroma + 2);
        else
            hue = 60 * ((R - G) / chroma + 4);
    }
    // The red case can give a negative angle: #FF0080 comes out near -30 and is brought to 330
    // here.
    const long h = rounded(std::fmod(hue + 360, 360));
    const double lightness = (max + min) / 2;
    // Black and white would make the divisor zero; both have zero chroma, so the guard covers
    // them.
    const double hslS = chroma > 0 ? chroma / (1 - std::abs(2 * lightness - 1)) : 0;
    const double hsvS = max > 0 ? chroma / max : 0;

    const double Y = 0.2126 * linear(R) + 0.7152 * linear(G) + 0.0722 * linear(B);
    const OKLCH ok = oklch(R, G, B);

    const double K = 1 - max;
    QStringList cmyk;
    // Only black has K equal to 1, where the divisions below would be by zero. For #FF8000, K is 0
    // and the parts read 0%, 50%, 100%, 0%.
    if (K == 1) {
        cmyk = {QStringLiteral("0%"), QStringLiteral("0%"), QStringLiteral("0%"), QStringLiteral("100%")};
    } else {
        for (const double part : {(1 - R - K) / (1 - K), (1 - G - K) / (1 - K), (1 - B - K) / (1 - K), K})
            cmyk.append(percentText(part));
    }

    // WCAG contrast adds 0.05 to both luminances, with white at 1 and black at 0. A black sample
    // thus gets 21 on white and 1 on black.
    const double onWhite = 1.05 / (Y + 0.05);
    const double onBlack = (Y + 0.05) / 0.05;
    const QString alpha = A < 1 ? QStringLiteral(" / ") + QelJSON::formatNumber(A) : QString();
    // Both variants of the dynamic colour are the same, so the sample does not change with the
    // appearance.
    const auto fill = DesignSystem::craftelDynamic(quint32(r << 16 | g << 8 | b), quint32(r << 16 | g << 8 | b),
                                                   float(A), float(A));

    // The order matters, as the contrast rows are tagged by position below. The hex form appends
    // the exact alpha byte, whereas RGB and HSL use the rounded fraction.
    const QList<std::pair<QString, QString>> notations{
        {QStringLiteral("HEX"), QString::asprintf("#%02X%02X%02X", r, g, b)
                                    + (A < 1 ? QString::asprintf("%02X", parsed->alpha) : QString())},
        {QStringLiteral("RGB"), QStringLiteral("rgb(%1 %2 %3%4)").arg(r).arg(g).arg(b).arg(alpha)},
        {QStringLiteral("HSL"),
         QStringLiteral("hsl(%1 %2 %3%4)").arg(h).arg(percentText(hslS), percentText(lightness), alpha)},
        {QStringLiteral("HSV"), QStringLiteral("hsv(%1 %2 %3)").arg(h).arg(percentText(hsvS), percentText(max))},
        {QStringLiteral("OKLCH"), QString::asprintf("oklch(%.3f %.3f %.1f)", ok.L, ok.C, ok.H)},
        {QStringLiteral("CMYK"), QStringLiteral("cmyk(") + cmyk.join(u' ') + u')'},
        {QStringLiteral("On white"), QString::asprintf("%.2f : 1", onWhite)},
        {QStringLiteral("On black"), QString::asprintf("%.2f : 1", onBlack)},
    };
    for (const auto &[label, value] : notations) {
        QelOutputRow row = utilityRow(int(page.rows.size()), label, value);
        row.swatch = fill;
        page.rows.append(row);
    }
    // Positions 6 and 7 are the two contrast rows, provided the page came in without rows.
    page.rows[6].tag = contrastGrade(onWhite);
    page.rows[7].tag = contrastGrade(onBlack);
    page.preview = QelUtilityContent::Preview{fill, QString::asprintf("%.1f", onWhite), QString::asprintf("%.1f", onBlack)};
    page.meta = QString::asprintf("Luminance %.3f", Y);
}

} // namespace DesktopWorkspace
