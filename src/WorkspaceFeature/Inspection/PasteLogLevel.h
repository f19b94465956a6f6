#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace WorkspaceFeature {

// A level word or number upper-cased and folded into "Error", "Warn", "Info" or
// "Debug"; none for anything else.
std::optional<QString> normalizedLogLevel(QStringView level);

namespace PasteAnalyzer {

// "error", "warn", "info", "debug", or empty when the text names no level.
QString logLevelBucket(QStringView level);

} // namespace PasteAnalyzer

} // namespace WorkspaceFeature
