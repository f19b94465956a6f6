#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace DesktopWorkspace {

// Checks a .env file line by line and compares two key by key, with secret-looking values
// masked for display. Values are kept as written between their quotes; the comparison
// takes each value as a shell sourcing the file sets it, references to keys set earlier
// in the file expanded. Pure; any thread.
namespace QelEnvEngine {

struct Entry
{
    QString key;
    QString value; // quotes removed, backslash sequences as written
    int line = 0;  // of the key, from 1
    QChar quote;   // the value's quote, null when unquoted: only a single quote keeps "$" literal

    friend bool operator==(const Entry &, const Entry &) = default;
};

enum class Level { error, warn };
QString rawValue(Level level); // "ERROR", "WARN"

struct Problem
{
    Level level = Level::error;
    int line = 0;
    QString text;

    friend bool operator==(const Problem &, const Problem &) = default;
};

struct Parsed
{
    QList<Entry> entries; // file order, repeated keys included
    QList<Problem> problems; // by line
    int lines = 0;

    friend bool operator==(const Parsed &, const Parsed &) = default;
};

enum class Change { changed, missing, extra }; // missing: only in the first text
QString rawValue(Change change); // "CHANGED", "MISSING", "EXTRA"
std::optional<Change> changeFromRawValue(QStringView raw);

struct Row
{
    Change change = Change::changed;
    QString key;
    std::optional<QString> a;
    std::optional<QString> b;

    friend bool operator==(const Row &, const Row &) = default;
};

struct Diff
{
    QList<Row> rows;
    Parsed a;
    Parsed b;

    // Neither text has a key the other lacks (also with no rows at all).
    bool sameKeys() const;
    int missingCount() const;
};

// Values share the text's storage, so a value left open to the end costs no copy.
Parsed parse(const QString &text);
Diff diff(const QString &first, const QString &second);
// Each key's last value with the references to keys set before it expanded, as
// `set -a; source` leaves it; a reference to anything else stays as written. Where the
// references would expand past their limit, the values from there on are taken as written
// and a problem at that line says so.
QHash<QString, QString> effectiveValues(Parsed &parsed);
// Where the value's closing quote stands, a backslash escaping inside double quotes only.
std::optional<qsizetype> closingQuote(QStringView text, QChar quote);
bool looksSecret(QStringView key, QStringView value);
QString displayValue(QStringView key, const QString &value, bool reveal);
// Tab-separated, with a header line; "—" for an absent side.
QString diffText(const Diff &diff, bool reveal);
QString problemsText(const QList<Problem> &problems);

} // namespace QelEnvEngine

} // namespace DesktopWorkspace
