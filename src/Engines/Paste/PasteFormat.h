#pragma once

#include "HostPlatform/JsonSerialization.h"
#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringView>

#include <optional>

namespace WorkspaceFeature {

// Pure helpers shared by every report builder; callable from any thread.
namespace PasteFormat {

// A compiled expression from the process-wide cache, or none when the pattern does
// not compile (nothing is cached then). The cache is emptied when it is full (512).
std::optional<HostPlatform::Regex> regex(const QString &pattern, bool caseInsensitive);
// How many expressions the cache holds now.
qsizetype regexCacheCount();

// Lays JSON text out with one member per line, byte by byte and without parsing,
// so text that is not valid JSON is laid out too.
QString reindentJSON(QStringView text, QStringView indent);

// One value as compact JSON (a top-level scalar allowed, slashes unescaped), or the
// empty text when it cannot be written. Decimals keep the digits the user wrote: the
// writer gives the shortest text that reads back as the same double (0.1 stays 0.1).
QString compactJSON(const HostPlatform::JsonValue &value);
// One string as compactJSON writes it, appended without building a value.
void appendJSONString(QStringView text, QString &out);
// Indented JSON (two spaces a level) whose object keys come in rank order.
QString orderedJSON(const HostPlatform::JsonValue &value, const QHash<QString, int> &keyRanks, int level = 0);

// "in 1h 1m", "2d 3h ago", "in the far future".
QString relativeTime(const QDateTime &date, const QDateTime &now);
// Every screen counts with the one platform helper; the reports name it here.
using HostPlatform::Text::counted;
// "512 B", "1.5 KB", "2.00 MB".
QString byteSize(qint64 count);

} // namespace PasteFormat

} // namespace WorkspaceFeature
