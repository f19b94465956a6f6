/*
 * Turns delimited text into a table with its issues, and turns the table's rows into JSON. Parsing
 * goes in one direction: the byte-order mark comes off, the delimiter is settled, the shared
 * reader yields records, the header fixes the expected width, and each further record becomes a
 * row with at most one issue. Numeric columns are judged last, on cells already trimmed if
 * trimming is on. The two JSON writers share the member naming and the per-column number flags;
 * one builds values, the other writes text directly in two passes, measuring and then placing each
 * object.
 */
#include "Engines/CSV/QelCSVTable.h"

#include "Engines/CSV/QelCSVCharacters_p.h"
#include "Engines/CSV/QelCSVRecords.h"
#include "Engines/JSON/QelJSONPlainText.h"
#include "HostPlatform/ParallelPieces.h"
#include "HostPlatform/Text.h"

#include <QChar>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <vector>

namespace DesktopWorkspace::QelCSV {

namespace {

using QelCSVCharacters::isLineBreak;
using QelCSVCharacters::Walker;

const QString quoteNotClosed = QStringLiteral("quote is not closed");
const QString quoteInsideValue = QStringLiteral("a quote appears inside an unquoted value");
const QString textAfterQuote = QStringLiteral("text follows a closing quote");

// The tool's words for a record's fault.
const QString &faultText(Fault fault)
{
    // The constants are returned by reference, so no string is built here. Fault::none shares the
    // last text merely to complete the switch; parse asks for a text after checking that there is
    // a fault.
    switch (fault) {
    case Fault::quoteNotClosed:
        return quoteNotClosed;
    case Fault::quoteInsideValue:
        return quoteInsideValue;
    case Fault::textAfterQuote:
    case Fault::none:
        break;
    }
    return textAfterQuote;
}

QString trimmed(const QString &value)
{
    // A cell that begins and ends with an ASCII character above the space has nothing to trim and
    // is returned as it is, sharing its buffer. Ends outside ASCII take the slower path, since
    // Unicode has white space there too.
    if (value.isEmpty() || (value.front().unicode() > u' ' && value.front().unicode() < 0x80
                            && value.back().unicode() > u' ' && value.back().unicode() < 0x80))
        return value;
    const QStringView view = HostPlatform::Text::trimmedWhitespace(value);
    // An equal size means nothing was cut, so the original is returned and no copy made.
    return view.size() == value.size() ? value : view.toString();
}

QString countMessage(qsizetype count, qsizetype expected)
{
    return QStringLiteral("Row has ") + QString::number(count) + (count == 1 ? QStringLiteral(" column") : QStringLiteral(" columns"))
           + QStringLiteral(", expected ") + QString::number(expected);
}

QString upperFirst(const QString &text)
{
    return text.isEmpty() ? text : text.front().toUpper() + text.sliced(1);
}

qsizetype widest(const QList<QStringList> &rows)
{
    qsizetype width = 0;
    for (const QStringList &row : rows)
        width = std::max(width, row.size());
    return width;
}

// For each of `columns` members, whether its cells become numbers where they read as one.
QList<bool> jsonNumberColumns(const QList<bool> &numeric, qsizetype columns, bool numbers)
{
    // Sized for the widest row, not the header: columns beyond the numeric list stay false, so
    // their cells are written as strings.
    QList<bool> flags(columns, false);
    for (qsizetype j = 0; j < columns; ++j)
        flags[j] = numbers && j < numeric.size() && numeric[j];
    return flags;
}

bool isDecimalDigit(char32_t c)
{
    if (c < 0x80)
        return c >= '0' && c <= '9';
    return QChar::category(c) == QChar::Number_DecimalDigit;
}

} // namespace

QChar delimiterCharacter(QelCSVDelimiter delimiter)
{
    // autoDetect falls back to comma here; parse calls sniffDelimiter for it instead.
    switch (delimiter) {
    case QelCSVDelimiter::tab:
        return u'\t';
    case QelCSVDelimiter::semicolon:
        return u';';
    case QelCSVDelimiter::pipe:
        return u'|';
    case QelCSVDelimiter::comma:
    case QelCSVDelimiter::autoDetect:
        break;
    }
    return u',';
}

QString delimiterName(QChar delimiter)
{
    switch (delimiter.unicode()) {
    case u'\t':
        return QStringLiteral("Tab");
    case u';':
        return QStringLiteral("Semicolon");
    case u'|':
        return QStringLiteral("Pipe");
    default:
        return QStringLiteral("Comma");
    }
}

QString delimiterTitle(QelCSVDelimiter delimiter)
{
    if (delimiter == QelCSVDelimiter::autoDetect)
        return QStringLiteral("Auto-detect");
    return delimiterName(delimiterCharacter(delimiter));
}

std::optional<QelCSVDelimiter> delimiterFromRaw(int raw)
{
    // The bounds are the first and last enumerators, so the cast below can't yield a value without
    // a name.
    if (raw < 0 || raw > 4)
        return std::nullopt;
    return QelCSVDelimiter(raw);
}

QChar sniffDelimiter(QStringView text)
{
    // The kept lines as character lists: a flag for a quote, else the character if it is a
    // candidate, else nothing.
    QList<QList<QChar>> lines;
    QList<QChar> current;
    bool currentHasCharacters = false;
    Walker walker(text);
    qsizetype characters = 0;
    // Stops at whichever limit comes first, so a huge text costs no more than a small sample.
    while (!walker.atEnd() && characters < 8192 && lines.size() < 6) {
        const qsizetype start = walker.position();
        const qsizetype end = walker.advance();
        ++characters;
        // Quotes are not tracked at this stage, so a break inside a quoted field ends a line here
        // too. Empty lines are dropped and don't use up one of the six places.
        if (isLineBreak(text[start])) {
            if (currentHasCharacters)
                lines.append(current);
            current.clear();
            currentHasCharacters = false;
            continue;
        }
        currentHasCharacters = true;
        // A character of several units, such as a comma carrying a combining mark, is no delimiter
        // to the record reader either, so it is not collected.
        if (end == start + 1) {
            const QChar c = text[start];
            if (c == u'"' || c == u',' || c == u'\t' || c == u';' || c == u'|')
                current.append(c);
        }
    }
    // Keeps a last line without a break, and also one cut short by the character limit.
    if (currentHasCharacters && lines.size() < 6)
        lines.append(current);

    QChar best = u',';
    int bestScore = 0;
    for (const QChar candidate : {QChar(u','), QChar(u'\t'), QChar(u';'), QChar(u'|')}) {
        const auto count = [candidate](const QList<QChar> &line) {
            int n = 0;
            bool inQuotes = false;
            for (const QChar c : line) {
                // A doubled quote flips the state twice and so leaves it unchanged.
                if (c == u'"')
                    inQuotes = !inQuotes;
                else if (c == candidate && !inQuotes)
                    ++n;
            }
            return n;
        };
        if (lines.isEmpty())
            break;
        const int h = count(lines.first());
        if (h < 1)
            continue;
        int same = 0;
        for (const QList<QChar> &line : std::as_const(lines))
            same += count(line) == h ? 1 : 0;
        // One more agreeing line outweighs up to 99 more delimiters on the first line. With three
        // lines holding one comma each, and two semicolons on the first line alone, comma scores
        // 301 and semicolon 102.
        const int score = 100 * same + h;
        // The strict comparison lets the earlier candidate win an equal score: comma, tab,
        // semicolon, then pipe.
        if (score > bestScore) {
            best = candidate;
            bestScore = score;
        }
    }
    return best;
}

bool looksNumeric(QStringView cell)
{
    // ^[+-]?(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?$ with \d any decimal digit.
    qsizetype i = 0;
    const qsizetype n = cell.size();
    const auto digitAt = [&](qsizetype at, qsizetype *length) {
        if (at >= n)
            return false;
        char32_t c = cell[at].unicode();
        *length = 1;
        // Some scripts have their decimal digits outside the basic plane, where one digit takes
        // two units.
        if (QChar::isHighSurrogate(c) && at + 1 < n && cell[at + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(cell[at], cell[at + 1]);
            *length = 2;
        }
        return isDecimalDigit(c);
    };
    const auto digits = [&] {
        qsizetype count = 0;
        qsizetype length = 0;
        while (digitAt(i, &length)) {
            i += length;
            ++count;
        }
        return count;
    };
    if (i < n && (cell[i] == u'+' || cell[i] == u'-'))
        ++i;
    // Digits before the point make those after it optional, so "12." passes; without them at least
    // one must follow, so ".5" passes and "." does not.
    if (digits() > 0) {
        if (i < n && cell[i] == u'.') {
            ++i;
            digits();
        }
    } else {
        if (i >= n || cell[i] != u'.')
            return false;
        ++i;
        if (digits() == 0)
            return false;
    }
    if (i < n && (cell[i] == u'e' || cell[i] == u'E')) {
        ++i;
        if (i < n && (cell[i] == u'+' || cell[i] == u'-'))
            ++i;
        if (digits() == 0)
            return false;
    }
    // Anything left over rejects the cell: "12 " and "1e5x" both stop short of the end.
    return i == n;
}

std::optional<double> cNumber(QStringView cell)
{
    return HostPlatform::Text::readCNumber(cell, {.hexAllowed = true, .finiteOnly = false});
}

namespace {

// The break after the first line outside quotes; a line feed for a text of one line.
QString firstLineBreak(QStringView text)
{
    // Breaks inside quotes are passed over: a first record holding a quoted LF but ended by CR LF
    // gives CR LF.
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && c == u'\n')
            return QStringLiteral("\n");
        else if (!quoted && c == u'\r')
            return i + 1 < text.size() && text[i + 1] == u'\n' ? QStringLiteral("\r\n") : QStringLiteral("\r");
    }
    return QStringLiteral("\n");
}

} // namespace

Table parse(const QString &owner, const Options &options)
{
    QStringView text = owner;
    Table table;
    // Removed before anything is read; otherwise it would join the first field, and a quote right
    // after it would no longer open that field.
    if (text.startsWith(QChar(0xFEFF))) {
        text = text.sliced(1);
        table.byteOrderMark = true;
    }
    const QChar delimiter = options.delimiter == QelCSVDelimiter::autoDetect ? sniffDelimiter(text)
                                                                             : delimiterCharacter(options.delimiter);
    table.delimiter = delimiter;
    table.hasHeader = options.header;
    table.lineBreak = firstLineBreak(text);
    table.endsWithLineBreak = text.endsWith(u'\n') || text.endsWith(u'\r');
    // The last value drops empty lines, so they cause no column count issue; each record still
    // carries its own line number. The owner goes along with the view so that fields can share its
    // buffer.
    QList<Record> records = readRecords(
        owner, text, {delimiter, options.quoteRunsToEnd ? OpenQuote::runsToEnd : OpenQuote::spoilsItsLine, false});
    if (records.isEmpty())
        return table;

    qsizetype first = 0;
    if (options.header) {
        Record &head = records.first();
        // Moves the fields alone; the record's line and fault are still read below.
        table.header = std::move(head.fields);
        if (options.trim) {
            for (QString &name : table.header)
                name = trimmed(name);
        }
        if (head.fault != Fault::none) {
            table.issues.append({-1, head.line, head.faultColumn,
                                 QStringLiteral("Line %1: ").arg(head.line) + faultText(head.fault) + u'.'});
        }
        first = 1;
    } else {
        // Without a header the widest record sets the width, so a row can be too short but not too
        // long.
        qsizetype widest = 0;
        for (const Record &record : std::as_const(records))
            widest = std::max(widest, record.fields.size());
        for (qsizetype c = 0; c < widest; ++c)
            table.header.append(QStringLiteral("Column %1").arg(c + 1));
    }

    const qsizetype expected = table.header.size();
    table.rows.reserve(records.size() - first);
    table.lines.reserve(records.size() - first);
    for (qsizetype r = first; r < records.size(); ++r) {
        Record &record = records[r];
        // The index this record's row will have once appended below.
        const int row = int(table.rows.size());
        const qsizetype count = record.fields.size();
        QStringList messages;
        if (record.fault != Fault::none)
            messages.append(faultText(record.fault));
        if (count != expected)
            messages.append(countMessage(count, expected));
        if (!messages.isEmpty()) {
            int column = 0;
            if (record.fault != Fault::none)
                column = record.faultColumn;
            else
                column = int(count > expected ? expected : count - 1);
            for (qsizetype m = 1; m < messages.size(); ++m)
                messages[m] = upperFirst(messages[m]);
            table.issues.append(
                {row, record.line, column, QStringLiteral("Line %1: ").arg(record.line) + messages.join(u". ") + u'.'});
        }
        if (options.trim) {
            for (QString &cell : record.fields)
                cell = trimmed(cell);
        }
        table.rows.append(std::move(record.fields));
        table.lines.append(record.line);
    }

    table.numeric.reserve(expected);
    for (qsizetype c = 0; c < expected; ++c) {
        bool any = false;
        bool all = true;
        for (const QStringList &row : std::as_const(table.rows)) {
            // Missing and empty cells don't count against a column, but a column with nothing else
            // is not numeric, because `any` stays false.
            if (c >= row.size() || row[c].isEmpty())
                continue;
            any = true;
            if (!looksNumeric(row[c])) {
                all = false;
                break;
            }
        }
        table.numeric.append(any && all);
    }
    return table;
}

QString unnamedColumnName(qsizetype column)
{
    return QStringLiteral("column") + QString::number(column + 1);
}

QStringList columnKeys(const QStringList &header, qsizetype width)
{
    // Each name resumes where its last repeat stopped, which gives the same names as counting
    // from 2 every time.
    QSet<QString> taken;
    QHash<QString, int> nextSuffix;
    QStringList keys;
    keys.reserve(std::max(width, header.size()));
    // Made names enter `taken` as well, so a later header can't repeat them: "id", "id", "id_2"
    // become "id", "id_2", "id_2_2".
    for (qsizetype i = 0; i < std::max(width, header.size()); ++i) {
        QString name = i < header.size() ? header[i] : QString();
        if (name.isEmpty())
            name = unnamedColumnName(i);
        if (taken.contains(name)) {
            int &suffix = nextSuffix[name];
            if (suffix == 0)
                suffix = 2;
            QString candidate;
            do {
                candidate = name + u'_' + QString::number(suffix++);
            } while (taken.contains(candidate));
            name = candidate;
        }
        taken.insert(name);
        keys.append(name);
    }
    return keys;
}

std::optional<QelJSON> cellNumber(QStringView cell)
{
    // A JSON number is plain ASCII, so the check must come before the conversion to Latin-1, which
    // then loses nothing. Longer cells stay text.
    if (cell.isEmpty() || cell.size() > 4096 || !isJSONNumber(cell))
        return std::nullopt;
    return QelJSON::fromNumberToken(QLatin1StringView(cell.toLatin1()));
}

QelJSON toJSON(const Table &table, const std::optional<QList<QStringList>> &rows, bool numbers)
{
    const QList<QStringList> &source = rows ? *rows : table.rows;
    QList<QelJSON::Key> keys;
    for (const QString &name : columnKeys(table.header, widest(source)))
        keys.append(QelJSON::Key(name));
    const QList<bool> numberColumns = jsonNumberColumns(table.numeric, keys.size(), numbers);
    QelJSON::Array objects;
    objects.reserve(source.size());
    for (const QStringList &row : source) {
        // A short row is filled up to the header with empty strings; a long one keeps its extra
        // cells.
        const qsizetype width = std::max(table.header.size(), row.size());
        QelJSON::Object members;
        members.reserve(width);
        for (qsizetype j = 0; j < width; ++j) {
            const QString cell = j < row.size() ? row[j] : QString();
            // The column flag alone is not enough: "00123" passes looksNumeric but is no JSON
            // number, so it stays a string.
            std::optional<QelJSON> number = numberColumns[j] ? cellNumber(cell) : std::nullopt;
            members.append({keys[j], number ? std::move(*number) : QelJSON(cell)});
        }
        objects.append(QelJSON(std::move(members)));
    }
    return QelJSON(std::move(objects));
}

QString toJSONText(const Table &table, const QList<int> &ids, const QList<bool> &numeric, bool numbers)
{
    // Also guards the code below, which takes the first id.
    if (ids.isEmpty())
        return QStringLiteral("[]");
    // Each member's line up to its value: the indent, the quoted key and its colon.
    qsizetype width = 0;
    for (const int id : ids)
        width = std::max(width, table.rows[id].size());
    QStringList memberStarts;
    for (const QString &name : columnKeys(table.header, width)) {
        QString start = QStringLiteral("\n    ");
        QelJSON::appendQuoted(name, start);
        start.append(u": ");
        memberStarts.append(start);
    }
    const QList<bool> numberColumns = jsonNumberColumns(numeric, memberStarts.size(), numbers);
    // The object of row r, with the comma before it unless it is the first.
    const auto appendObject = [&](qsizetype r, QString &out) {
        // First means first in `ids`, not the lowest row: for ids 5, 2 the object of row 2 carries
        // the comma. As the comma belongs to the object, its measured length covers it.
        out.append(r == ids.front() ? QStringView(u"\n  {") : QStringView(u",\n  {"));
        const QStringList &row = table.rows[r];
        const qsizetype members = std::max(table.header.size(), row.size());
        if (members == 0) {
            out.append(u'}');
            return;
        }
        for (qsizetype j = 0; j < members; ++j) {
            if (j > 0)
                out.append(u',');
            out.append(memberStarts[j]);
            const QStringView cell = j < row.size() ? QStringView(row[j]) : QStringView();
            // A number is written as the cell spells it: the text QelJSON::write gives cellNumber's value.
            if (numberColumns[j] && !cell.isEmpty() && isJSONNumber(cell))
                out.append(cell);
            else
                QelJSON::appendQuoted(cell, out);
        }
        out.append(u"\n  }");
    };

    // The rows are measured, then each object is written straight into its place, both in the
    // table's order on a few threads: a sorted view read in its own order would follow every
    // row to a random place in memory, twice. An object goes through a short buffer, so no
    // piece is ever held whole beside the text.
    const qsizetype rowCount = table.rows.size();
    std::vector<qsizetype> place(size_t(rowCount), -1); // where a shown row's object starts
    // Zero merely marks the row as shown for the measuring pass; the real offset is set after it.
    for (const int id : ids)
        place[size_t(id)] = 0;
    std::vector<qsizetype> length(size_t(rowCount), 0);
    constexpr qsizetype rowsPerPiece = 16384;
    const qsizetype pieces = HostPlatform::pieceCount(rowCount, rowsPerPiece);
    const auto eachObject = [&](const auto &work) {
        HostPlatform::runPieces(pieces, [&](qsizetype k) {
            QString object;
            // Neighbouring pieces share their bound, so each row falls in exactly one: 10 rows in
            // 3 pieces give 0 to 3, 3 to 6 and 6 to 10, the end excluded.
            for (qsizetype r = rowCount * k / pieces; r < rowCount * (k + 1) / pieces; ++r) {
                if (place[size_t(r)] < 0)
                    continue;
                object.resize(0);
                appendObject(r, object);
                work(r, object);
            }
        });
    };
    eachObject([&](qsizetype r, const QString &object) { length[size_t(r)] = object.size(); });
    // Starts at 1 for the opening bracket. Objects of 40 and 30 units get places 1 and 41 and
    // leave `size` at 71, where the closing line break goes. A repeated id would move its row's
    // place and leave the earlier stretch unwritten.
    qsizetype size = 1;
    for (const int id : ids) {
        place[size_t(id)] = size;
        size += length[size_t(id)];
    }
    QString text;
    HostPlatform::reserveLarge(text, size + 2);
    text.resize(size + 2);
    // The pointer is taken once, before the threads start; they then write to separate stretches
    // without touching the string itself.
    char16_t *const out = reinterpret_cast<char16_t *>(text.data());
    out[0] = u'[';
    // Each object must come out exactly as long as it was measured, so appendObject may depend on
    // nothing that changes between the two passes.
    eachObject([&](qsizetype r, const QString &object) {
        std::copy_n(object.utf16(), object.size(), out + place[size_t(r)]);
    });
    out[size] = u'\n';
    out[size + 1] = u']';
    return text;
}

} // namespace DesktopWorkspace::QelCSV
