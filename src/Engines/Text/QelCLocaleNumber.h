#pragma once

#include <QStringView>

#include <optional>

namespace DesktopWorkspace {

// The number a text reads as, whole, in the C locale's floating-point syntax (so "1e3",
// "0x1A", "inf" and "nan" read, and "1,5" does not, whatever the user's locale). Leading
// white space and anything left over make it no number.
std::optional<double> cLocaleNumber(QStringView text);

} // namespace DesktopWorkspace
