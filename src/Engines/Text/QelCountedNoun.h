#pragma once

#include <QString>

#include <optional>

namespace DesktopWorkspace {

// "1 row", "1,204 rows": the count with the locale's grouping, a space, and the singular
// word for exactly one, otherwise the plural word or the singular word with "s".
QString pluralizedCount(qint64 count, const std::optional<QString> &plural, const QString &singular);

} // namespace DesktopWorkspace
