#pragma once

#include "Engines/JSON/QelJSON.h"
#include "Engines/JSON/QelPathKey.h"
#include "Engines/Text/QelSourceError.h"
#include "Engines/Query/QelTryExample.h"

#include <QList>
#include <QString>

#include <optional>

namespace DesktopWorkspace {

// The JSON query tool's engine: a JSONPath (with a trailing aggregate such as ".sum()") or
// JMESPath query over a pasted JSON document, the source lines of the matches, the starter
// examples and the key suggestions. Pure functions; safe on any thread.
namespace QelJSONQueryTool {

struct Input
{
    QString text;  // as typed
    QString query; // as typed
    bool jmes = false;

    friend bool operator==(const Input &, const Input &) = default;
};

struct Result
{
    std::optional<QelSourceError> jsonError;
    std::optional<QString> queryError;
    std::optional<int> queryColumn;
    QString text; // pretty-printed with two spaces; empty without a result
    qsizetype count = 0;
    bool isFunction = false; // one computed value, not a list of matches
    QList<int> lines;        // from 1, one per match, in match order
    QList<QelTryExample> examples;
    QString rootFact;
    std::optional<QelJSON> root;

    friend bool operator==(const Result &, const Result &) = default;
};

struct Suggestions
{
    struct Key
    {
        QString name;
        QString type; // "string", "number", "boolean", "null", "array" or "object"
    };

    QString title;   // "Keys at " and the prefix
    QString prefix;  // the query before its last "."; "$" when that is empty
    QString partial; // the query after its last "."
    QList<Key> keys;
    bool functions = false;

    // The key Return inserts and the popup highlights.
    std::optional<QString> firstMatch() const;

    friend bool operator==(const Suggestions &a, const Suggestions &b);
};

struct ArrayMember
{
    QString key;
    QelJSON::Array elements;
};

Result evaluate(const Input &input);
// "length", "min", "max", "sum" or "avg" over the matched values.
QelJSON aggregate(const QString &function, const QList<QelJSON> &matches);
QString summarizeRoot(const QelJSON &root);

std::optional<Suggestions> suggestions(const std::optional<QelJSON> &root, const QString &query);
QList<QelTryExample> examples(const QelJSON &root, bool jmes);
std::optional<QString> deepStringKey(const QelJSON &value, int depth = 0);
// The first member of an object whose value is a non-empty array.
std::optional<ArrayMember> firstArrayMember(const QelJSON &value);
// "orders" → "order", "categories" → "category".
QString singular(const QString &key);
// The query without spaces, tabs or other space separators at either end; line breaks stay.
QString trimmedQuery(const QString &query);

} // namespace QelJSONQueryTool

} // namespace DesktopWorkspace
