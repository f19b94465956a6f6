#pragma once

#include <QString>

#include <expected>

namespace FeatureHost {

// The host's Format and Minify for JSON screens, by the platform writers. A text that does
// not read as JSON gives the reader's message instead.
namespace HostJSONText {
std::expected<QString, QString> formatted(const QString &text);
std::expected<QString, QString> minified(const QString &text);
} // namespace HostJSONText

} // namespace FeatureHost
