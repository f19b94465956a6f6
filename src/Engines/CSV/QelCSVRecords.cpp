/*
 * Reads delimited text into records of fields in one pass over its UTF-16 units, and finds places
 * where a long text can be cut so that several readers work side by side. Each call of
 * RecordReader::next() goes on from the position, line number and widest record that State keeps,
 * collects values through FieldBuilder and asks LoneUnits whether a quote or delimiter is a
 * character of its own. A fault is noted in the record, not thrown, and the caller decides whether
 * to go on. recordStretches judges quotes by the same LoneUnits rule, so its cuts agree with what
 * the reader takes for a quote.
 */
#include "Engines/CSV/QelCSVRecords.h"

#include "Engines/CSV/QelCSVCharacters_p.h"
#include "HostPlatform/GraphemeBoundaries.h"
#include "HostPlatform/ParallelPieces.h"
#include "HostPlatform/Text.h"

#include <algorithm>

namespace DesktopWorkspace {

namespace QelCSV {

namespace {

using QelCSVCharacters::isLineBreak;
using QelCSVCharacters::Walker;

// A field's value, kept as one slice of the text for as long as it is one.
class FieldBuilder
{
public:
    FieldBuilder(const QString &owner, QStringView text)
        : m_owner(owner)
        , m_text(text)
    {
    }

    void append(qsizetype start, qsizetype end)
    {
        // Touching ranges grow one run, so a quoted value with line breaks in it is still a single
        // slice.
        if (m_runEnd == start && m_runEnd > m_runStart) {
            m_runEnd = end;
            return;
        }
        flush();
        m_runStart = start;
        m_runEnd = end;
    }
    void appendQuote()
    {
        // The run before the quote must reach the buffer first to keep the order. For "a""b" the
        // buffer gets a, then the quote, and take() adds b, giving a"b.
        flush();
        m_buffer.append(u'"');
    }
    // Forgets the field as take() would, building nothing.
    void skip()
    {
        m_buffer.clear();
        m_runStart = m_runEnd = 0;
    }
    QString take()
    {
        QString value;
        // An empty buffer means the field is one run, or nothing at all, when 0 to 0 gives an
        // empty slice.
        if (m_buffer.isEmpty())
            value = HostPlatform::Text::sharedSlice(m_owner, m_text.sliced(m_runStart, m_runEnd - m_runStart));
        else {
            flush();
            value = std::move(m_buffer);
            // A moved-from string has no promised content, and the next take() relies on the
            // buffer being empty.
            m_buffer = QString();
        }
        m_runStart = m_runEnd = 0;
        return value;
    }

private:
    void flush()
    {
        if (m_runEnd > m_runStart)
            m_buffer.append(m_text.sliced(m_runStart, m_runEnd - m_runStart));
        m_runStart = m_runEnd = 0;
    }

    const QString &m_owner;
    QStringView m_text;
    QString m_buffer;
    qsizetype m_runStart = 0;
    qsizetype m_runEnd = 0;
};

bool isCharacter(QStringView text, qsizetype start, qsizetype end, QChar c)
{
    return end == start + 1 && text[start] == c;
}

// The line of an unclosed quote, split at every delimiter with its quotes removed.
Record rebuiltLine(QStringView line, QChar delimiter)
{
    Record record;
    std::optional<int> oddPiece;
    QString piece;
    int quotes = 0;
    const auto endPiece = [&] {
        // Only the first piece with an odd number of quotes is remembered: a,"b,c becomes a, b and
        // c with fault column 1.
        if (!oddPiece && quotes % 2 == 1)
            oddPiece = int(record.fields.size());
        record.fields.append(piece);
        piece.clear();
        quotes = 0;
    };
    Walker walker(line);
    while (!walker.atEnd()) {
        const qsizetype start = walker.position();
        const qsizetype end = walker.advance();
        if (isCharacter(line, start, end, delimiter))
            endPiece();
        else if (isCharacter(line, start, end, u'"'))
            ++quotes;
        else
            piece.append(line.sliced(start, end - start));
    }
    endPiece();
    record.fault = Fault::quoteNotClosed;
    record.faultColumn = oddPiece.value_or(0);
    return record;
}

// Whether the unit at an index is a character of its own: a quote carrying a combining mark
// (or after a prepended one) is no quote.
class LoneUnits
{
public:
    explicit LoneUnits(QStringView text)
        : m_text(text)
        , m_boundaries(text)
    {
    }

    // CR and LF never get here: both callers ask about quotes, or about delimiters once line
    // breaks are dealt with.
    bool at(qsizetype i)
    {
        // Nothing below U+0300 joins the character before it, nothing below U+0600 the
        // one after: most texts never ask the boundary rules.
        const char16_t before = i > 0 ? m_text[i - 1].unicode() : 0;
        // A missing neighbour counts as 0, so the ends of the text pass the quick test.
        const char16_t after = i + 1 < m_text.size() ? m_text[i + 1].unicode() : 0;
        if (before < 0x600 && after < 0x300)
            return true;
        return m_boundaries.isBoundary(i) && m_boundaries.isBoundary(i + 1);
    }

private:
    QStringView m_text;
    HostPlatform::Text::GraphemeBoundaries m_boundaries;
};

} // namespace

struct RecordReader::State
{
    State(const QString &owner, QStringView text, Reading reading)
        : owner(owner)
        , text(text)
        , reading(reading)
        , lone(text)
    {
    }

    // The end of the line break at `from`: CR LF is one.
    qsizetype breakEnd(qsizetype from) const
    {
        return text[from] == u'\r' && from + 1 < text.size() && text[from + 1] == u'\n' ? from + 2 : from + 1;
    }
    // Without empty lines wanted, they go before the next record is asked for, so that
    // atEnd() is true once only empty lines are left.
    void skipEmptyLines()
    {
        if (reading.keepEmptyLines)
            return;
        while (at < text.size() && isLineBreak(text[at])) {
            at = breakEnd(at);
            // Skipped lines still count, so that a record's line is its line in the text.
            ++line;
        }
    }

    // Held by reference, like the text's view: both must outlive the reader.
    const QString &owner;
    QStringView text;
    Reading reading;
    LoneUnits lone;
    qsizetype at = 0;
    int line = 1;
    qsizetype widest = 0;
};

RecordReader::RecordReader(const QString &owner, QStringView text, Reading reading)
    : m_state(std::make_unique<State>(owner, text, reading))
{
    m_state->skipEmptyLines();
}

RecordReader::~RecordReader() = default;

bool RecordReader::atEnd() const
{
    return m_state->at >= m_state->text.size();
}

// Reads up to a line break outside quotes or the end of the text. Called at the end it gives a
// record of width 0, just like an empty line, so loops must ask atEnd() first.
Record RecordReader::next()
{
    State &s = *m_state;
    const QStringView text = s.text;
    const qsizetype size = text.size();
    const char16_t *const units = text.utf16();
    const char16_t delimiter = s.reading.delimiter.unicode();
    const qsizetype recordStart = s.at;
    Record record;
    record.line = s.line;
    const bool built = s.reading.fields == Fields::built;
    // Rows no wider than the widest so far fill the list without growing it.
    if (built)
        record.fields.reserve(s.widest);
    FieldBuilder field(s.owner, text);
    const auto endField = [&] {
        if (built)
            record.fields.append(field.take());
        else
            field.skip();
        // Width is counted in both modes; without built fields it is all that tells the record's
        // size.
        ++record.width;
    };
    bool atFieldStart = true;
    bool inQuotes = false;
    bool afterClosingQuote = false;
    // Tells an empty line, of width 0, from a line holding only "", which has one empty field.
    bool sawCharacter = false;
    qsizetype openedAt = 0;
    // The first fault stands, while reading goes on. The column counts from zero, as width holds
    // the fields already ended.
    const auto fault = [&](Fault what, qsizetype at) {
        if (record.fault != Fault::none)
            return;
        record.fault = what;
        record.faultColumn = int(record.width);
        record.faultAt = at;
    };
    // Most units lie above the quote, and only a comma, semicolon or pipe among them counts.
    const auto special = [&](char16_t c) {
        if (c > u'"')
            return !inQuotes && c == delimiter;
        // A tab delimiter lies below the quote and is tested here.
        return c == u'"' || c == u'\n' || c == u'\r' || (!inQuotes && c == delimiter);
    };
    qsizetype i = s.at;
    while (i < size) {
        const char16_t c = units[i];
        if (c == u'\n' || c == u'\r') {
            const qsizetype end = s.breakEnd(i);
            ++s.line;
            if (!inQuotes) {
                i = end;
                break;
            }
            field.append(i, end);
            i = end;
            continue;
        }
        // A quote or delimiter carrying a mark is plain text, as is everything else: most of
        // a text, taken a run at a time.
        if (!special(c) || !s.lone.at(i)) {
            // The run takes at least one unit, so a quote that is no character of its own still
            // moves the reading on. It ends before the next special unit, which the next turn
            // judges.
            qsizetype end = i + 1;
            while (end < size && !special(units[end]))
                ++end;
            sawCharacter = true;
            if (!inQuotes) {
                // Even a space after the closing quote is a fault. The text still joins the value:
                // "ab"cd gives abcd, with the fault at unit 4.
                if (afterClosingQuote)
                    fault(Fault::textAfterQuote, i);
                atFieldStart = false;
            }
            field.append(i, end);
            i = end;
            continue;
        }
        if (c == u'"' && inQuotes) {
            // The second quote must stand alone as well; if it carries a mark, the first one
            // closes the field.
            if (i + 1 < size && units[i + 1] == u'"' && s.lone.at(i + 1)) {
                field.appendQuote();
                i += 2;
                continue;
            }
            inQuotes = false;
            afterClosingQuote = true;
            ++i;
            continue;
        }
        sawCharacter = true;
        // A quote opens a field only as its very first character; after a leading space it is a
        // quote inside the value.
        if (c == u'"' && atFieldStart) {
            inQuotes = true;
            atFieldStart = false;
            openedAt = i++;
            continue;
        }
        if (c == u'"') {
            fault(afterClosingQuote ? Fault::textAfterQuote : Fault::quoteInsideValue, i);
            field.append(i, i + 1);
            atFieldStart = false;
            ++i;
            continue;
        }
        // Only a delimiter outside quotes is left here. For a, this ends the first field, and the
        // empty second one is ended after the loop.
        endField();
        atFieldStart = true;
        afterClosingQuote = false;
        ++i;
    }
    s.at = i;
    if (inQuotes && s.reading.openQuote == OpenQuote::spoilsItsLine) {
        qsizetype lineEnd = recordStart;
        while (lineEnd < size && !isLineBreak(text[lineEnd]))
            ++lineEnd;
        Record rebuilt = rebuiltLine(text.sliced(recordStart, lineEnd - recordStart), QChar(delimiter));
        rebuilt.line = record.line;
        rebuilt.width = rebuilt.fields.size();
        if (!built)
            rebuilt.fields.clear();
        rebuilt.faultAt = openedAt;
        s.at = lineEnd < size ? s.breakEnd(lineEnd) : size;
        // The loop counted lines to the end of the text; the next record starts one line below
        // this one.
        s.line = record.line + 1;
        s.skipEmptyLines();
        return rebuilt;
    }
    // Comes before endField(), which would move the column on by one. An earlier fault in the
    // record is kept instead.
    if (inQuotes)
        fault(Fault::quoteNotClosed, openedAt);
    if (sawCharacter) {
        endField();
        s.widest = std::max(s.widest, record.width);
    }
    s.skipEmptyLines();
    return record;
}

// Records with a fault stay in the list, marked as such.
QList<Record> readRecords(const QString &owner, QStringView text, const Reading &reading)
{
    QList<Record> records;
    RecordReader reader(owner, text, reading);
    while (!reader.atEnd())
        records.append(reader.next());
    return records;
}

bool isRecordBreak(QChar c)
{
    return isLineBreak(c);
}

// Gives the start of each stretch and then the text's size, so neighbouring entries bound one
// stretch. A doubled quote leaves the evenness as it was, so a break after an even count of quotes
// ends a record, provided no quote is out of place.
std::vector<qsizetype> recordStretches(QStringView text, qsizetype minimumStretch)
{
    const qsizetype count = HostPlatform::pieceCount(text.size(), minimumStretch);
    if (count < 2)
        return {0, text.size()};
    // Each stretch counts its own quotes, and where its first record starts for either
    // evenness before it, side by side.
    struct Stretch
    {
        qsizetype quotes = 0;
        qsizetype afterEven = -1; // the first record start after an even count of quotes
        qsizetype afterOdd = -1;
    };
    std::vector<Stretch> stretches(static_cast<size_t>(count));
    HostPlatform::runPieces(count, [&](qsizetype k) {
        // Neighbours share their bound, so no unit is missed or counted twice: 10 units in 3
        // stretches are cut at 3 and 6.
        const qsizetype begin = text.size() * k / count;
        const qsizetype end = text.size() * (k + 1) / count;
        // Looks at the whole text, so that a quote at the edge of a stretch is judged with its
        // real neighbours.
        LoneUnits lone(text);
        Stretch &stretch = stretches[size_t(k)];
        const char16_t *const units = text.utf16();
        for (qsizetype i = begin; i < end; ++i) {
            const char16_t c = units[i];
            if (c == u'"') {
                stretch.quotes += lone.at(i);
            } else if ((c == u'\n' || c == u'\r') && !(c == u'\r' && i + 1 < text.size() && units[i + 1] == u'\n')) {
                // A stretch knows only its own quotes, so it notes a start for both cases. For CR
                // LF the start lies after the LF.
                qsizetype &start = stretch.quotes % 2 ? stretch.afterOdd : stretch.afterEven;
                if (start < 0)
                    start = i + 1;
            }
        }
    });
    std::vector<qsizetype> starts{0};
    qsizetype quotes = stretches.front().quotes;
    for (size_t k = 1; k < stretches.size(); ++k) {
        // The quotes before and within the stretch must add up to an even count: after 3 quotes,
        // the first break behind an odd number of further ones starts a record.
        const qsizetype start = quotes % 2 ? stretches[k].afterOdd : stretches[k].afterEven;
        // A stretch without a start, still -1, adds none and the stretch before it runs on. A
        // start at the very end would give an empty stretch.
        if (start > starts.back() && start < text.size())
            starts.push_back(start);
        quotes += stretches[k].quotes;
    }
    starts.push_back(text.size());
    return starts;
}

} // namespace QelCSV

std::expected<QList<QStringList>, QelCSVFailure> splitCSVRecords(QStringView text, QChar delimiter)
{
    const QString owner;
    // Empty lines are kept, each as an empty list.
    QelCSV::RecordReader reader(owner, text, {delimiter, QelCSV::OpenQuote::runsToEnd, true});
    QList<QStringList> records;
    while (!reader.atEnd()) {
        QelCSV::Record record = reader.next();
        if (record.fault == QelCSV::Fault::quoteNotClosed)
            return std::unexpected(QelCSVFailure{QStringLiteral("Unclosed quoted field.")});
        if (record.fault != QelCSV::Fault::none) {
            // The fault's place is in UTF-16 units, the message counts characters from one: in
            // "a"b the fault at unit 3 is character 4.
            qsizetype characters = 1;
            for (QelCSVCharacters::Walker walker(text.first(record.faultAt)); !walker.atEnd(); walker.advance())
                ++characters;
            return std::unexpected(QelCSVFailure{
                QStringLiteral("Unexpected text after a quoted field at character %1.").arg(characters)});
        }
        records.append(std::move(record.fields));
    }
    return records;
}

QString csvQuotedField(const QString &field)
{
    if (!field.contains(u',') && !field.contains(u'"') && !field.contains(u'\r') && !field.contains(u'\n'))
        return field;
    QString doubled = field;
    // Doubling comes before the outer quotes are added, or those would be doubled too: a"b becomes
    // "a""b".
    doubled.replace(u'"', QStringLiteral("\"\""));
    return u'"' + doubled + u'"';
}

} // namespace DesktopWorkspace
