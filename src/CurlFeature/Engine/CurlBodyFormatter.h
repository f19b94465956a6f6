#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace CurlFeature {

// Re-indents a request body for reading without changing key order, number texts or
// string escapes: one JSON text, or a sequence of JSON objects/arrays on separate lines.
namespace CurlBodyFormatter {

std::optional<QString> format(const QString &body);
std::optional<QString> prettyJSON(QByteArrayView utf8);
std::optional<QString> prettyJSON(const QString &text);
std::optional<QString> formatSequence(QByteArrayView utf8);

} // namespace CurlBodyFormatter

} // namespace CurlFeature
