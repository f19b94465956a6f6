#pragma once

#include <QString>
#include <QStringView>

namespace HostPlatform {

// ICU number formatting for one fixed locale, whatever the user's own locale is.
namespace NumberFormatter {

// The integer in decimal style with the locale's grouping ("1,234,567" in en_US); empty when
// the formatter cannot be made.
QString groupedInteger(qint64 value, QStringView locale);
// The number in decimal style with grouping and at most that many fraction digits (trailing
// zeros dropped, halves to even): "1,430.511475" in en_US; empty when the formatter cannot
// be made.
QString decimal(double value, QStringView locale, int maximumFractionDigits);
// The amount in currency style for an ISO 4217 code ("$19.99" for USD in en_US); empty when
// the code or the locale is refused.
QString currency(double amount, QStringView currencyCode, QStringView locale);

} // namespace NumberFormatter

} // namespace HostPlatform
