#pragma once

#include "HostPlatform/JsonSerialization.h"
#include "Engines/AI/Paste/InspectionAIRequest.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace WorkspaceFeature {

// Everything bound for the model passes here first: the gate of the fixed actions, token
// decoding, secret masking and shortening to a byte budget. Sizes are UTF-8 bytes; lines end
// at every newline character (LF, VT, FF, CR, NEL, LS, PS). Pure; callable from any thread.

// Whether a "Text" or "Logs" source of at most 128,000 bytes shows an error, a warning or
// a stack trace. Fast enough for the main thread on a source of that size.
bool containsExplainableError(const QString &source, const QString &format);

// A JWT (optionally behind "Bearer " or "Authorization: Bearer ") as readable text with its
// header, claims and dates; none when the text is no decodable three-part token.
std::optional<QString> decodeJWTForInspection(const QString &text);

// The text with secrets replaced by the Secret Scanner's placeholders: a JSON document by its
// keys (written again compact with sorted keys), anything else line by line.
QString maskForInspectionAI(const QString &text);
HostPlatform::JsonValue maskJSONValue(const HostPlatform::JsonValue &value);
// Everything the secret detector finds; the whole text withheld as "[REDACTED]" when the
// detector cannot finish in time.
QString maskSecretsInText(const QString &text);

// The text, or within `limit` bytes where possible: a JSON document's shape, a log's error
// lines with their context. draftCode input is never shortened.
QString prepareInspectionInput(const QString &text, const QString &format, InspectionAIAction action, qsizetype limit);

// The shape of a JSON document without its values; none when the text is no JSON.
std::optional<QString> jsonShapeSummary(const QString &text);
QString jsonTypeName(const HostPlatform::JsonValue &value);

// The error, warning and stack lines of a log with two lines around each, repeats folded,
// fitted into `limit` bytes by its head and tail; none when no useful excerpt exists.
std::optional<QString> logExcerpt(const QString &text, qsizetype limit);

// The text's first and last bytes around a note of how many kilobytes were left out, when
// it is over `limit` bytes.
QString capUTF8Bytes(const QString &text, qsizetype limit);

} // namespace WorkspaceFeature
