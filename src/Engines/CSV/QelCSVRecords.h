#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <expected>
#include <memory>
#include <vector>

namespace DesktopWorkspace {

// The one reader of delimited records: the CSV tool's table, the paste analysis's card, the
// structured diff and the converters all split text into records and fields here, and keep
// only their own limits and messages. It reads as Python's csv module does: a double quote
// at the start of a field opens it, a doubled quote inside is one quote, CR, LF and CR LF
// end a record (a line break inside quotes stays in the field as written), a quote inside
// an unquoted field and text after a closing quote are kept as written. Text is read in
// user-perceived characters: a quote or delimiter carrying a combining mark is neither.
// Pure; any thread.
namespace QelCSV {

// What a record got wrong, the first in it; the text stays in its fields all the same.
enum class Fault { none, quoteNotClosed, quoteInsideValue, textAfterQuote };

struct Record
{
    QStringList fields;    // none for an empty line, or when they are only counted
    qsizetype width = 0;   // how many fields it has, also when they are only counted
    int line = 1;          // where the record starts, from 1
    Fault fault = Fault::none;
    int faultColumn = 0;   // from 0
    qsizetype faultAt = 0; // the faulty quote or character, in units from the text's start
};

// What a quote left open at the end takes: the rest of the text, as Python's csv module
// reads it, or only its own line, read again as plain pieces without quotes, so that one
// stray quote spoils no more than its line.
enum class OpenQuote { runsToEnd, spoilsItsLine };

// Whether a record's fields are built, or only counted: a caller that only asks whether a
// text is a table needs its widths, not the millions of cells of a long one.
enum class Fields { built, counted };

struct Reading
{
    QChar delimiter = u',';
    OpenQuote openQuote = OpenQuote::runsToEnd;
    bool keepEmptyLines = false; // an empty line gives a record of no fields, else none
    Fields fields = Fields::built;
};

// Reads a text record by record, on demand, so a caller that only asks whether a text is a
// table stops at the first record that says no. Fields share `owner`'s buffer where they
// are a plain slice of it (when `text` is a view into it).
class RecordReader
{
public:
    RecordReader(const QString &owner, QStringView text, Reading reading);
    ~RecordReader();
    RecordReader(const RecordReader &) = delete;
    RecordReader &operator=(const RecordReader &) = delete;

    bool atEnd() const;
    Record next();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// Every record of a text.
QList<Record> readRecords(const QString &owner, QStringView text, const Reading &reading);

// A CR or LF: the characters that end a record.
bool isRecordBreak(QChar c);

// Where a long text may be cut into stretches that each start a record, for reading them side
// by side: `pieces` + 1 offsets from 0 to the text's size, fewer where stretches would be
// empty. In a text that reads, a quote opens or closes a field or is doubled inside one, so
// whether a place lies inside quotes is the evenness of the quotes before it.
std::vector<qsizetype> recordStretches(QStringView text, qsizetype minimumStretch);

} // namespace QelCSV

struct QelCSVFailure
{
    QString message; // "Unclosed quoted field." or "Unexpected text after a quoted field at character N."

    friend bool operator==(const QelCSVFailure &, const QelCSVFailure &) = default;
};

// The records of delimited text, an empty line a record of no fields, or the first fault:
// an unclosed quote, or text beside a quote out of place at character N (counted from 1 in
// user-perceived characters).
std::expected<QList<QStringList>, QelCSVFailure> splitCSVRecords(QStringView text, QChar delimiter);

// A comma-separated field as written: in double quotes, inner quotes doubled, when it holds
// a comma, a quote, CR or LF; as it is otherwise.
QString csvQuotedField(const QString &field);

} // namespace DesktopWorkspace
