#pragma once

#include "HostPlatform/JsonSerialization.h"
#include "Engines/Paste/OCRNote.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <optional>

namespace WorkspaceFeature {

// Rule-based repairs of text that recognition (or a narrow text view) damaged: look-alike
// characters inside a JWT segment, a token wrapped over several lines, and records of
// JSON Lines, logfmt or a JSON document whose brackets, quotes and words were misread.
// Every operation is a pure function; a pass that answers nothing leaves the text as it was.
namespace OCRRepair {

// One record line as a map from field name to value. Fields keep the order they were
// read in, so every walk over them is stable within a call.
class Record
{
public:
    Record() = default;
    explicit Record(const HostPlatform::JsonValue::Object &object);

    const HostPlatform::JsonValue::Object &fields() const { return m_fields; }
    qsizetype size() const { return m_fields.size(); }
    bool contains(const QString &name) const { return m_index.contains(name); }
    const HostPlatform::JsonValue *find(const QString &name) const;
    // Replaces the value of a field that exists, in its place; adds the field otherwise.
    void set(const QString &name, HostPlatform::JsonValue value);
    void remove(const QString &name);
    QStringList names() const;

private:
    HostPlatform::JsonValue::Object m_fields;
    QHash<QString, qsizetype> m_index;
};

// The whole repair of a recognised text: quotes, look-alike letters, line numbers,
// logfmt quoting, record brackets and punctuation, stray lines, broken and joined
// records, completed field names and level words, and the JSON document repair.
// Only appends to `notes`.
QString repair(const QString &text, QList<OCRNote> &notes);
// What all JSON records of a text agree on, used to clean and doubt each one.
struct AcrossRecords
{
    QString text;
    QList<OCRNote> notes;
};
AcrossRecords repairAcrossRecords(const QString &text, const QSet<QString> &unclosedValues,
                                  const QSet<QString> &flaggedValues);

// Cross-record comparison.
extern const QStringList statusFields;
extern const QStringList durationFields;
extern const QStringList freeTextFields;
// "text" for a long or spaced value; otherwise digits as 9 and letter runs as one a.
QString valueShape(QStringView value);
struct StrayMarksCleaning
{
    QString text;                 // the value without the marks around it
    HostPlatform::JsonValue value; // what the record stores: an integer where the field holds one
};
StrayMarksCleaning stripStrayMarks(const QString &value, const QString &field);
bool fieldNameMatches(const QString &readName, const QString &commonName, const Record &record);
// Levenshtein distance over characters.
qsizetype editDistance(QStringView a, QStringView b);

// Record completion.
extern const QStringList knownFields;
extern const QStringList levelFields;
extern const QStringList levelWords;
std::optional<QString> completeRecords(const QString &text, QList<OCRNote> &notes);
std::optional<Record> parseLooseRecord(QStringView line);
Record completeFields(const Record &record);
QString completeKey(const QString &name);
HostPlatform::JsonValue completeLevel(const HostPlatform::JsonValue &value);
HostPlatform::JsonValue typedValue(QStringView text);
struct KeyValue
{
    QString key;
    QString value;
};
std::optional<KeyValue> splitQuotedKeyValue(QStringView entry);
std::optional<qsizetype> keySeparatorIndex(QStringView entry);
// Compact JSON of one line with the fields in the order given; none when a name is not a
// field or a value cannot be written.
std::optional<QString> serializeRecord(const Record &record, const QStringList &names);
// The record's field names in the order the line shows them (a name cut short in the line
// is found by its beginning).
QStringList fieldOrder(const Record &record, QStringView line);

// Line-format repairs of the whole text.
QString fixNumberedLines(const QString &text);
QString fixKeyValueLines(const QString &text);
QString fixKeyValueLine(QStringView line);
QString quoteKeyValueField(const QString &field);

// Repairs of one line.
QString mapLines(const QString &text, const std::function<QString(QStringView)> &rule);
QString replaceLookalikes(QStringView line);
QString fixRecordBrackets(QStringView line);
QString fixRecordLine(QStringView line);
QString fixRecordLines(const QString &text);

// The block of records among stray lines, and records broken over lines.
std::optional<QString> cropToRecords(const QString &text);
std::optional<QString> rejoinBrokenRecords(const QString &text);
QString joinSeparator(QStringView recordSoFar, QStringView nextLine, bool insideString, bool stringIsValue);

// The whole text as one JSON document.
std::optional<QString> repairJSONDocument(const QString &text);
bool isValidJSON(QStringView text);
QString missingClosers(QStringView text);
std::optional<QString> normalizeClaimKeyCase(const QString &text);

struct DecodedSegment
{
    HostPlatform::JsonValue object; // always an object
    qint64 corrected = 0;           // characters replaced; 0 when it decoded as read
};

struct LookalikeReading
{
    QString text;
    qint64 changes = 0;
};

// One Base64URL segment as its JSON object, trying look-alike readings when the
// segment does not decode as written.
std::optional<DecodedSegment> decodeJWTSegment(QStringView segment);
// The variant of the segment whose bytes look most like token JSON (a beam search in
// blocks of four characters); none above 20,000 characters or when a block never decodes.
std::optional<LookalikeReading> bestLookalikeReading(QStringView segment);
// Every variant of the characters, the characters themselves first.
QList<QString> lookalikeVariants(QStringView characters);
// The token when the text is one token wrapped over two or more lines.
std::optional<QString> joinWrappedToken(QStringView text);
// An ASCII character that no wrapped token holds (anything but letters, digits,
// white space, "-", "." and "_").
bool hasForeignTokenCharacter(QStringView text);

// Values of record lines (lines that begin with "{") whose closing quote was not read.
QSet<QString> unclosedQuoteValues(QStringView text);

// How well a text parses as a structured format; larger is better.
struct ParseQuality
{
    int rank = 0;       // 0 plain text, 1 a format that does not parse, 2 one that parses
    qint64 detail = 0;  // object keys of JSON, parsed fields of log entries
    friend auto operator<=>(const ParseQuality &, const ParseQuality &) = default;
};
ParseQuality parseQuality(const QString &text);

} // namespace OCRRepair

} // namespace WorkspaceFeature
