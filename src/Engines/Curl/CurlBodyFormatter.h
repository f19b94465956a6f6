#pragma once

#include <QStringView>
#include <QString>

#include <optional>

namespace CurlFeature {

// Re-indents a request body for reading without changing key order, number texts or
// string escapes: one JSON text, or a sequence of JSON objects/arrays on separate lines.
namespace CurlBodyFormatter {

std::optional<QString> format(const QString &body);
// The layout prettyJSON gives a text the caller already knows to be JSON, without checking it.
QString layoutJSON(QStringView text);
std::optional<QString> prettyJSON(QStringView text);
std::optional<QString> formatSequence(QStringView text);

} // namespace CurlBodyFormatter

} // namespace CurlFeature
