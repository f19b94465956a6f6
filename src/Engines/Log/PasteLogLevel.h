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

// What the expressions below find first in a text, empty for nothing; ASCII text is
// scanned by hand, any other by the expression.
// \b(FATAL|CRITICAL|CRIT|SEVERE|PANIC|EMERG(?:ENCY)?|ALERT|ERROR|ERR|WARN|WARNING|INFO|NOTICE|DEBUG|TRACE)\b,
// case-insensitive
QStringView firstLogLevelWord(QStringView text);
// \d{4}-\d{2}-\d{2}[T ]\d{2}:\d{2}:\d{2}(\.\d+)?(Z|[+-]\d{2}:?\d{2})?
QStringView firstLogTimestamp(QStringView text);

} // namespace PasteAnalyzer

} // namespace WorkspaceFeature
