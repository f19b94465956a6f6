#pragma once

#include "HostPlatform/JsonSerialization.h"
#include "Engines/Log/LogRecords.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <expected>
#include <optional>
#include <utility>

namespace LogFeature {

// Turns pasted or loaded log text into structured entries: JSON documents, NDJSON,
// logfmt, prefixed text lines, the built-in layouts and multi-line entries such as
// stack traces. It never fails: unreadable input becomes plain-text rows.
namespace LogParser {

const QStringList &preferredColumns();

// Polls the calling task's cancellation between entries and returns what it has. A large
// log is read in parts on up to `threads` threads (0: as many as the machine offers, at
// most 8); the result is the same for any number.
LogSnapshot parse(const QString &text, LogInputFormat format = LogInputFormat::automatic, int threads = 0);
LogSnapshot makeSnapshot(QList<LogRow> rows);
bool columnPrecedes(const QString &a, const QString &b);

// JSON entries
struct JSONReading
{
    HostPlatform::JsonValue value; // always an object or an array
    bool wasRepaired = false;
};
std::optional<JSONReading> readJSONValue(QStringView text);
// The platform reader's value of `text` with fragments allowed, absent when it fails.
std::optional<HostPlatform::JsonValue> readJSONFragment(QStringView text);
LogRow jsonRow(const HostPlatform::JsonValue &value, const QString &raw, qint64 id, bool wasRepaired);
LogField makeField(const QString &name, const HostPlatform::JsonValue &value);
// The two writings of the log engine: pretty (sorted keys, slashes as is) and compact.
QString prettyJSON(const HostPlatform::JsonValue &value);
QString compactJSON(const HostPlatform::JsonValue &value);

// Text and logfmt entries
LogRow textRow(const QString &entry, qint64 id, LogInputFormat format);
HostPlatform::JsonValue logfmtValue(QStringView raw);
QStringView firstLine(QStringView text);

// Line patterns and entry grouping
bool hasTimestampLevelPrefix(QStringView text);
bool looksLikeLogLine(QStringView text);
bool isJSONContinuationLine(QStringView line);
bool isDatabaseDetailLine(QStringView line);
bool isIndentedContinuationLine(QStringView line);

// Export: one JSON value for one row, an array for several; absent for none.
std::expected<std::optional<QString>, HostPlatform::JsonError> exportJSON(const QList<LogRow> &rows);

} // namespace LogParser

} // namespace LogFeature
