#pragma once

#include "Engines/Color/QelCSSColor.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>
#include <utility>

// The colour converter's engine: one colour in eight notations, its tints and shades and
// its contrast against a text colour, and the diagnosis of a text that is no colour. Pure
// functions of their arguments; safe on any thread.
namespace DesktopWorkspace::QelColorCompute {

struct Shade
{
    QString hex; // always #RRGGBB
    QelCSSColor color;

    friend bool operator==(const Shade &, const Shade &) = default;
};

struct Result
{
    QelCSSColor color;                       // alpha included
    QList<std::pair<QString, QString>> rows; // label and value, HEX first
    QList<Shade> shades;                     // four tints, the colour, three shades
    QelCSSColor text;                        // of the contrast check
    QString textHex;
    double ratio = 1; // 1...21

    friend bool operator==(const Result &, const Result &) = default;
};

struct Invalid
{
    QString status; // "Invalid hex" or "Not a CSS color"
    QString title;
    QString detail;
    std::optional<int> column; // 1-based in the trimmed input, "#" being column 1

    friend bool operator==(const Invalid &, const Invalid &) = default;
};

// Nothing exactly when `input` is not a colour; a text colour that is none counts as white.
std::optional<Result> compute(QStringView input, QStringView textColor);
// "Label: value" per row, one a line.
QString outputText(const Result &result);
// For a non-blank input that compute() rejected.
Invalid invalid(QStringView input);

// A fixed-point decimal without trailing zeros; "-0" reads "0".
QString number(int decimals, double value);
// A 0...1 fraction as a whole percentage.
QString percent(double fraction);
// "#RRGGBB", with "AA" after it when alpha is below 255.
QString hex(int red, int green, int blue, int alpha = 255);
std::array<double, 3> oklab(int red, int green, int blue);
// WCAG relative luminance.
double luminance(int red, int green, int blue);
// The CSS name of the colour, or "Nearest: " and the closest one in OKLab.
QString name(int red, int green, int blue);

} // namespace DesktopWorkspace::QelColorCompute
