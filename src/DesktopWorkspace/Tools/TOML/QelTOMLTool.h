#pragma once

#include "Engines/Conversion/QelDataFormat.h"
#include "Engines/JSON/QelJSON.h"
#include "Engines/Text/QelSourceError.h"
#include "Engines/TOML/QelTOML.h"
#include "Engines/Text/QelTone.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchDraft.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <expected>
#include <optional>

namespace DesktopWorkspace {

// The TOML tool's engine: formats TOML with its own writer, converts it to JSON, YAML or XML
// and JSON to TOML, explains read errors and flattens the document into tree rows. A key path
// is identified by its keys joined with U+0001, never with a dot, so a key holding a dot is
// never taken for two. Pure functions of their arguments; any thread.
namespace QelTOMLTool {

// What the source says besides its value.
struct SourceInfo
{
    QSet<QString> tables;      // path keys of the single-bracket header lines
    QSet<QString> arrayTables; // path keys of the double-bracket header lines
    QSet<QString> datetimes;   // the text of every datetime, date or time literal
    bool fromJSON = false;     // every object then counts as a table
    // Locations (QelTOMLReader::keySegment and indexSegment) of the floats written with a
    // fraction or exponent whose value is whole: they stay floats ("1.0"), not integers.
    QSet<QString> wholeFloats;
    // Every path key that a header declares or lies above one, so the table test of each
    // object is one lookup rather than a scan of every header.
    QSet<QString> headerAncestors;
    // Tables the source wrote between braces, by location: they stay inline.
    QSet<QString> inlineTables;
    // The comments by the location of the key or header they go with, those below the last
    // one, and how many lie inside multi-line arrays, where the writer has no line for them.
    QHash<QString, QelTOMLReader::Facts::Comments> comments;
    QStringList closingComments;
    qsizetype commentsInValues = 0;
    // Numbers in another base or with underscores, as written, and the arrays written over
    // several lines, by location: both are written back in their own form.
    QHash<QString, QString> numberTexts;
    QSet<QString> multiLineArrays;

    friend bool operator==(const SourceInfo &, const SourceInfo &) = default;
};

struct Options
{
    bool sort = false;
    bool align = false;
    bool inlineSmall = true;

    friend bool operator==(const Options &, const Options &) = default;
};

struct Result
{
    QString text;
    QelDataFormat format = QelDataFormat::toml;
    std::optional<QelJSON> value; // keys sorted when the sort option is on
    SourceInfo info;
    std::optional<QelSourceError> error;
    QList<int> errorLines; // 1-based input lines to mark
    QString errorTitle = QStringLiteral("Invalid TOML");
    QString hint;
    qsizetype tables = 0;
    qsizetype keys = 0;
    qsizetype inputBytes = 0;
    qsizetype droppedComments = 0; // of the source's, left out of the output
    bool keptComments = false;
};

struct TreeRow
{
    QString id; // the path key, with "[i]" after an element of an array of tables
    int depth = 0;
    QString key;
    QString value;
    QelTone tone;
    QString type;
    bool expandable = false;

    friend bool operator==(const TreeRow &, const TreeRow &) = default;
};

// --- Conversion and writer ---

Result run(const QelWorkbenchDraft &draft);

Options writerOptions(const QelWorkbenchDraft &draft);
// The four targets in menu order, and the one a draft picks (JSON when `mode` is 1).
const QList<QelDataFormat> &targets();
QelDataFormat target(const QelWorkbenchDraft &draft);

// The body text of one table; `location` is the table's own (QelTOMLReader's spelling).
std::expected<QString, QelDataFormat::Failure> writeTable(const QelJSON::Object &members, const QStringList &path,
                                                          const Options &options, const SourceInfo &info,
                                                          const QString &location = {});
// The inline text of one value; `path` only names a null's place.
std::expected<QString, QelDataFormat::Failure> writeValue(const QelJSON &value, const QStringList &path,
                                                          const SourceInfo &info, const QString &location = {});
// A number as the writer spells it; `wholeFloat` keeps a whole value a float ("1.0").
QString numberText(double value, bool wholeFloat);
// The segments by QelTOMLWriter::key, joined with ".".
QString headerText(const QStringList &path);
// "1023 B", "1.0 KB".
QString byteCountText(qsizetype bytes);

// --- Source facts and error explanations ---

QString pathKey(const QStringList &path);
SourceInfo sourceInfo(QStringView text);
QStringList splitKeyPath(QStringView text);
bool isTableInSource(const QStringList &path, const SourceInfo &info);
// The same for a path already joined by pathKey.
bool isPathKeyTableInSource(const QString &key, const SourceInfo &info);
void collectSourcePaths(const QelJSON::Object &members, const QStringList &path, const SourceInfo &info,
                        qsizetype &tables, qsizetype &keys);
void rewriteError(const QString &message, QStringView text, bool fromJSON, Result &result);

struct DuplicateKeyPlace
{
    std::optional<QString> header; // the header in force on the duplicate's line
    std::optional<int> firstLine;  // 1-based line of the earlier assignment
};
DuplicateKeyPlace locateDuplicateKey(const QString &key, int line, QStringView text);

// --- Tree rows ---

QList<TreeRow> treeRows(const QelJSON &value, const SourceInfo &info, const QSet<QString> &collapsed);
struct ScalarDisplay
{
    QString text;
    QelTone tone;
    QString type;
};
ScalarDisplay scalarDisplay(const QelJSON &value, const QSet<QString> &datetimes, bool wholeFloat = false);
// A row shows open when the row after it is deeper.
bool isRowOpen(const QList<TreeRow> &rows, const QString &id);

} // namespace QelTOMLTool

// The workbench inspection of the TOML tool kind: the tool's output text, or the error as
// "Line N: message".
QelWorkbenchResult inspectTOML(const QelWorkbenchDraft &draft);

} // namespace DesktopWorkspace
