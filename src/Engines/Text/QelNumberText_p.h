#pragma once

// Number text shared by the JSON, YAML and TOML engines.

#include <QStringView>

namespace DesktopWorkspace::QelNumberText {

// The nearest double of validated decimal text (ASCII: sign, digits, fraction,
// exponent). Beyond the double range it is ±infinity, below it ±0, never a failure.
double decimalToDouble(const char *first, const char *last);
double decimalToDouble(QStringView asciiText);

// Whether JSON number text is what QelJSON::formatNumber prints for its double, so
// the text need not be kept beside the value. False when unsure.
bool printsAsWritten(const char *first, const char *last) noexcept;

// Whether the C-locale decimal conversion reads the whole text as a number: decimal
// and hexadecimal forms and inf, infinity and nan in any letter case, with an optional
// sign. Leading white space never converts.
bool convertsToNumber(QStringView text);

// The order of two JSON number texts by their exact decimal values, whatever their digits
// (9007199254740993 > 9007199254740992, 1.0 == 1, 1e400 > 1e399): -1, 0 or 1.
int compareNumberTexts(QStringView a, QStringView b);

} // namespace DesktopWorkspace::QelNumberText
