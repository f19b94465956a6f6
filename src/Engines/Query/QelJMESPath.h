#pragma once

#include "Engines/JSON/QelJSON.h"

#include <QChar>
#include <QStringList>
#include <QStringView>

#include <expected>

namespace DesktopWorkspace {

// The core JMESPath evaluator of the JSON query tools. It reads JMESPath's own forms itself
// (pipes, JSON literals, raw strings, multi-select lists and hashes, quoted identifiers,
// function calls), turns the first filter into the JSONPath filter form and hands every
// other expression to QelJSONPath as a path. Pure: the expression is read afresh on every
// call, so it runs on any thread.

// Why an expression gave no value: the evaluator's own sentence, or the message of a JSON
// literal or of the path engine, passed through as it is (so "position N" stays readable).
struct QelJMESPathFailure
{
    QString message;

    friend bool operator==(const QelJMESPathFailure &, const QelJMESPathFailure &) = default;
};

using QelJMESPathResult = std::expected<QelJSON, QelJMESPathFailure>;

// Expressions nest at most this deep (depths 0 to 31): every pipe piece, multi-select
// part, function argument and sort key is one level below the expression holding it.
inline constexpr int jmesPathMaximumDepth = 31;

QelJMESPathResult evaluateJMESPath(QStringView expression, const QelJSON &value, int depth = 0);
// Argument `index` of a call, evaluated against `value` one level below `depth`.
QelJMESPathResult evaluateJMESPathArgument(qsizetype index, const QStringList &arguments, const QelJSON &value, int depth);
// Pieces between top-level separators: quotes ('…', "…", `…`, with backslash escapes) and
// brackets never split; each piece is trimmed; an empty text gives one empty piece.
QStringList splitTopLevel(QStringView text, QChar separator);
// The name the "type" function gives a value: "boolean", "number", "string", "array",
// "object" or "null".
QString jsonKindName(const QelJSON &value);
// Numbers by value; anything else as strings (a non-string counting as ""), by Unicode
// scalar values of their canonical composition.
bool jmesOrdering(const QelJSON &first, const QelJSON &second);

} // namespace DesktopWorkspace
