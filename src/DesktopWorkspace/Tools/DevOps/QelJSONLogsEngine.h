#pragma once

#include "Engines/JSON/QelJSON.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <expected>
#include <optional>

// The JSON logs tool's engine: reads JSON Lines into records, parses the filter language
// (field conditions joined by "and" and "or") and evaluates it, and gives the texts the
// screen draws records with. Pure functions over values; any thread.
namespace DesktopWorkspace::QelJSONLogsEngine {

// One line that holds a JSON object.
struct Record
{
    int line = 0;            // from 1; blank lines keep their numbers
    QString raw;             // the line without surrounding white space
    QelJSON::Object members; // as the JSON reader orders them

    friend bool operator==(const Record &, const Record &) = default;
};

// A non-blank line that is not a JSON object.
struct Skipped
{
    int line = 0;
    QString text; // trimmed
};

struct Parsed
{
    QList<Record> records;
    QStringList keys; // every member key, once, in the order first met
    QList<Skipped> skipped;
    int total = 0; // non-blank lines: records plus skipped

    friend bool operator==(const Parsed &a, const Parsed &b);
};

// One condition. A free-text term has no field and the operator "~"; ":" is read as "~".
struct Term
{
    std::optional<QString> field;
    QString op; // "=", "!=", ">", "<", ">=", "<=" or "~"
    QString value;

    friend bool operator==(const Term &, const Term &) = default;
};

// A record passes when it satisfies every term of at least one group.
using Group = QList<Term>;
using Query = QList<Group>;

struct QueryError
{
    QString message;

    friend bool operator==(const QueryError &, const QueryError &) = default;
};

enum class Level { error, warn, info, debug, none };

Parsed parse(const QString &text);

// No query for a blank filter.
std::expected<std::optional<Query>, QueryError> parseQuery(QStringView text);
std::expected<Term, QueryError> parseTerm(QStringView text);

bool matches(const Record &record, const Term &term);
bool matches(const Record &record, const Query &query);
QList<Record> filter(const QList<Record> &records, const std::optional<Query> &query);
// The positions in `records` of those that pass, in order.
QList<int> filteredPositions(const QList<Record> &records, const std::optional<Query> &query);
// The fields the query tests, each once, in order; free-text terms name none.
QStringList queryFields(const Query &query);

// The value of the first member named exactly `key`, else the value nested along its dotted
// parts ("log.level" of {"log": {"level": …}}).
const QelJSON *member(QStringView key, const QelJSON::Object &members);

// The text of a table cell: "—" without a value, the time of day of a time string, compact
// JSON for arrays and objects.
QString displayText(const QelJSON *value, QStringView key);
Level normalizeLevel(QStringView word);
Level recordLevel(const QelJSON::Object &members);
// The record as JSON indented by two spaces.
QString prettyJSON(const QelJSON::Object &members);

bool isTimeKey(QStringView key);
bool isLevelKey(QStringView key);
bool isMessageKey(QStringView key);

} // namespace DesktopWorkspace::QelJSONLogsEngine
