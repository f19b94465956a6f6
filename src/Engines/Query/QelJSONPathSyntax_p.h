#pragma once

// The parsed form of a JSONPath query, shared by its reader and its evaluation.

#include "Engines/JSON/QelJSON.h"
#include "HostPlatform/Regex.h"

#include <QString>

#include <expected>
#include <memory>
#include <optional>
#include <vector>

namespace DesktopWorkspace::JSONPathSyntax {

struct Expression;

struct Slice
{
    std::optional<qint64> start;
    std::optional<qint64> end;
    qint64 step = 1;
};

struct Selector
{
    enum class Kind : quint8 { name, wildcard, index, slice, filter };
    Kind kind = Kind::wildcard;
    QString name;
    qint64 index = 0;
    Slice slice;
    std::shared_ptr<const Expression> filter;
};

struct Segment
{
    bool descendant = false;
    std::vector<Selector> selectors;
};

struct Query
{
    bool relative = false; // from the filter's current value (@) rather than the root ($)
    std::vector<Segment> segments;
};

enum class Comparison : quint8 { equal, notEqual, less, lessOrEqual, greater, greaterOrEqual };

enum class Function : quint8 { length, count, match, search, value };

// One node of a filter's condition. Conditions (anyOf, allOf, negation, comparison, exists,
// test) are true or false; the operands of a comparison or a function (literal, singular,
// nodes, call) give a value, nothing, or a list of values.
struct Expression
{
    enum class Kind : quint8 {
        anyOf,      // operands joined by ||
        allOf,      // operands joined by &&
        negation,   // !operand
        comparison, // operands[0] op operands[1]
        exists,     // the query selects something
        test,       // a call of match() or search()
        literal,
        singular,   // a query that selects at most one value
        nodes,      // a query as a function's argument
        call,       // length(), count() or value()
    };
    Kind kind = Kind::literal;
    Comparison comparison = Comparison::equal;
    Function function = Function::length;
    std::vector<Expression> operands;
    QelJSON literal;
    Query query;
    // The pattern of match() or search() when it is written in the query: read once.
    // Null when it is no I-Regexp (nothing matches then).
    std::shared_ptr<const HostPlatform::Regex> pattern;
    bool patternIsLiteral = false;
};

// Reads a query as the JSON query tool takes it (trimmed; "$" put in front when it is left
// out), or says what in it cannot be read.
std::expected<Query, QString> readQuery(QStringView text);

} // namespace DesktopWorkspace::JSONPathSyntax
