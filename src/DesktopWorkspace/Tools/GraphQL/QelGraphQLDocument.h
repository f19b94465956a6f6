#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include <expected>
#include <optional>

namespace DesktopWorkspace {

class QelJSON;

// The GraphQL inspector's readers: one lexer, the operation reader and the schema reader.
// They check syntax only (no schema resolution) and are pure functions of their input, so
// they run on any thread. Positions are characters (grapheme clusters), lines and columns
// from 1, as the editor shows them.
namespace QelGraphQLDocument {

struct Token
{
    enum class Kind : quint8 { name, punct, int_, float_, string, end };

    Kind kind = Kind::end;
    // The raw text, a view into the text read: strings keep their escapes and block strings
    // their indentation.
    QStringView text;
    qint64 line = 1;
    qint64 column = 1;

    friend bool operator==(const Token &, const Token &) = default;
};

// The first error of any reader, at the token that could not be read.
struct Failure
{
    qint64 line = 1;
    qint64 column = 1;
    QString message; // lower case, ending in a full stop

    // "Line 3: " and the message.
    QString errorDescription() const;

    friend bool operator==(const Failure &, const Failure &) = default;
};

struct Summary
{
    struct Operation
    {
        QString type; // "query", "mutation" or "subscription"
        std::optional<QString> name;
        // How many of the summary's variables this operation declares: they follow those of
        // the operations before it.
        qsizetype variables = 0;

        friend bool operator==(const Operation &a, const Operation &b) { return a.type == b.type && a.name == b.name; }
    };
    struct Variable
    {
        QString name; // without "$"
        QString type; // rendered, such as "[ID!]!"
        bool hasDefault = false;
        QString defaultValue; // a default of one token as written ("10", "\"x\"", "ASC"); empty otherwise
        QString defaultJSON;  // the default as JSON ("[\"OPEN\"]"); empty without one or where JSON cannot hold it

        friend bool operator==(const Variable &, const Variable &) = default;
    };

    QList<Operation> operations;
    QList<Variable> variables;   // every definition in document order, duplicates kept
    QSet<QString> usedVariables; // names referenced in values, without "$"
    qint64 fields = 0;
    qint64 depth = 0;
    qint64 cost = 0; // fields returned, nested lists weighed by their page sizes; saturates
    QStringList warnings;
    qint64 fragments = 0;
    qint64 spreads = 0; // fragment spreads, which are counted where the fragment is defined

    friend bool operator==(const Summary &a, const Summary &b)
    {
        return a.operations == b.operations && a.variables == b.variables && a.fields == b.fields
            && a.depth == b.depth && a.cost == b.cost && a.warnings == b.warnings;
    }
};

struct TypeRow
{
    QString name;
    QString kind;   // "ROOT", "TYPE", "INPUT", "INTERFACE", "ENUM", "UNION", "SCALAR" or introspection's own
    QString fields; // member names joined by ", "

    friend bool operator==(const TypeRow &, const TypeRow &) = default;
};

// Nesting of selection sets, values and list types is refused past this many levels, so a
// pasted document cannot exhaust the stack.
inline constexpr int maximumNesting = 512;

std::expected<QList<Token>, Failure> tokenize(QStringView text);

std::expected<Summary, Failure> summarize(QStringView text);

// SDL, or an introspection result when the trimmed text starts with "{".
std::expected<QList<TypeRow>, Failure> parseSchema(QStringView text);
std::expected<QList<TypeRow>, Failure> parseIntrospection(QStringView text);
// The row of one introspection type, or none for built-in, internal or malformed types.
std::optional<TypeRow> introspectionRow(const QelJSON &type, const QStringList &skipped, const QStringList &roots);

} // namespace QelGraphQLDocument

} // namespace DesktopWorkspace
