#pragma once

#include "Engines/JSON/QelJSON.h"

#include <QChar>
#include <QStringList>
#include <QStringView>

#include <expected>

namespace DesktopWorkspace {

// The core JMESPath evaluator of the JSON query tools. An expression is read whole into a
// tree first (so a malformed one is refused before anything runs, with where it goes wrong),
// then evaluated: projections ("[*]", "[]", "*", slices and "[?…]" filters) apply the rest of
// the expression to each element and drop the nulls, up to a pipe, "||", "&&" or a
// comparison; multi-select lists and hashes, literals, raw strings, quoted names, "&"
// expression references and JMESPath's functions with their type checks. Pure: the
// expression is read afresh on every call, so it runs on any thread.

// Why an expression gave no value, in the evaluator's own sentence; where it names a place
// in the expression it says "position N" (counted from 1), which the query tool turns into
// a column.
struct QelJMESPathFailure
{
    QString message;

    friend bool operator==(const QelJMESPathFailure &, const QelJMESPathFailure &) = default;
};

using QelJMESPathResult = std::expected<QelJSON, QelJMESPathFailure>;

// Expressions nest at most this deep (depths 0 to 31): every pipe piece, operand, multi-select
// part, function argument, "&" expression and projected remainder is one level below the
// expression holding it.
inline constexpr int jmesPathMaximumDepth = 31;

// An empty expression gives `value`, as "@" does.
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
// scalar values as written.
bool jmesOrdering(const QelJSON &first, const QelJSON &second);

} // namespace DesktopWorkspace
