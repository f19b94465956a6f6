#pragma once

#include "DesktopWorkspace/Tools/Utility/QelNumberBase.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace DesktopWorkspace {

// The number at the start of a typed value, commas ignored ("1,536 MiB" reads 1536);
// "Infinity" and "-Infinity" read too. None when nothing reads.
std::optional<double> parseUnitNumber(QStringView text);
// The text cut into chunks of `n` from its end, joined by `separator`.
QString groupDigits(const QString &text, int n, QStringView separator);

} // namespace DesktopWorkspace
