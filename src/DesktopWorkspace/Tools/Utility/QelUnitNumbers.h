#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace DesktopWorkspace {

// A converted value as the unit pages show it: "—" when not finite, 1.5000e-7 below 1e-6
// or from 1e15 on, otherwise en_US with grouping and at most six fraction digits.
QString formatConvertedNumber(double x);
// The number at the start of a typed value, commas ignored ("1,536 MiB" reads 1536);
// "Infinity" and "-Infinity" read too. None when nothing reads.
std::optional<double> parseUnitNumber(QStringView text);
// The text cut into chunks of `n` from its end, joined by `separator`.
QString groupDigits(const QString &text, int n, QStringView separator);

} // namespace DesktopWorkspace
