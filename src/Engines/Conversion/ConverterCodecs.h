#pragma once

#include "Engines/JSON/QelJSON.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <expected>
#include <optional>
#include <utility>

namespace DesktopWorkspace {

// The data converter's codecs for what the shared data formats do not cover: CSV and TSV,
// URL query strings and PHP array literals. Pure; any thread.
namespace ConverterCodecs {

// Records of fields as the CSV tool's reader reads them, with `separator` (comma, tab,
// semicolon or pipe): a quote opens a field only at its start, a doubled quote inside is one
// quote, an open quote ends with the text, blank lines are dropped.
QList<QStringList> delimitedRecords(QStringView text, QChar separator);

struct ReadTable
{
    QelJSON rows;
    qsizetype longRecords = 0; // records with fields beyond the header's
    QStringList extraNames;    // the names those fields got, in column order
};
// An array with one object per record after the header, numbers and flags recognised. A
// record's fields beyond the header's are named as a blank header field would be, by their
// column ("column3"), so none is lost.
ReadTable readDelimited(QStringView text, QChar separator);

struct Delimited
{
    QString text;
    qsizetype rows = 0;
    qsizetype columns = 0;
};
// Nested objects become dotted columns; arrays are cells of compact JSON.
Delimited writeDelimited(const QelJSON &value, QChar separator);
QList<std::pair<QString, QString>> flattenMembers(std::span<const QelJSON::Member> members, const QString &prefix);

// Bracketed names ("a[b][]") build nested objects and arrays of strings. Fails only on a
// name nested deeper than 256 pairs.
std::expected<QelJSON, QString> parseQueryString(QStringView text);
QStringList queryKeyPath(QStringView name);
void appendQueryPairs(const QelJSON &value, const QString &prefix, QStringList &pairs);

// The lines of a PHP short array literal; every element ends with a comma.
QStringList phpLines(const QelJSON &value, int indent);
std::optional<QString> phpScalar(const QelJSON &value);

} // namespace ConverterCodecs

} // namespace DesktopWorkspace
