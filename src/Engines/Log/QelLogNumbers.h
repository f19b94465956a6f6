#pragma once

#include <QStringView>

#include <optional>

namespace DesktopWorkspace {

// The whole text read as a floating-point number in C-locale syntax ("1e9" included);
// none for anything else, non-ASCII digits too.
std::optional<double> readLogNumber(QStringView text);

} // namespace DesktopWorkspace
