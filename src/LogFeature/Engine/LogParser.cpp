/*
 * Turns log text into a LogSnapshot: rows with ids, a count per level, and sorted columns with
 * display widths. parse first tries the whole text as one JSON value. Failing that, it splits the
 * text into lines, cuts them into parts, has readPart read the parts through runPieces and joins
 * the results in order. readPart takes a line, and nextEntryText moves the shared index past the
 * lines that belong to it. That grouping does not look at where a part ends, so alwaysStartsEntry
 * must accept only lines at which every grouping loop stops.
 */
#include "LogFeature/Engine/LogParser.h"

#include "HostPlatform/Cancellation.h"
#include "HostPlatform/ParallelPieces.h"
#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"
#include "LogFeature/Engine/LogLineFormats.h"
#include "LogFeature/Engine/LogPatterns_p.h"
#include "LogFeature/Engine/LogPlainJSON_p.h"
#include "LogFeature/Engine/LogText.h"
#include "StructuredData/JSONSyntaxRepair.h"

#include <QSet>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <vector>

namespace LogFeature {

using HostPlatform::JsonReadingOption;
using HostPlatform::JsonSerialization;
using HostPlatform::JsonValue;

namespace {

// Counts spaces only. A tab ends the count, so a line indented with tabs has indent 0.
qsizetype indentOf(QStringView line)
{
    qsizetype n = 0;
    while (n < line.size() && line[n] == u' ')
        ++n;
    return n;
}

bool readsAsJSONObject(QStringView line)
{
    // Only an object can answer yes, so a line whose first visible character is not "{"
    // is settled without the reader.
    for (const QChar c : line) {
        if (LogText::isWhitespaceOrNewline(c))
            continue;
        if (c != u'{')
            return false;
        break;
    }
    // A flat object is settled by the plain reader alone. If a member is an object or array, or
    // the plain reader gives up, the full reader decides.
    if (const auto members = LogPlainJSON::read(line)) {
        const bool nested = std::any_of(members->begin(), members->end(), [](const LogPlainJSON::Member &m) {
            return m.type == LogField::Type::object || m.type == LogField::Type::array;
        });
        if (!nested)
            return true;
    }
    const auto reading = LogParser::readJSONValue(line);
    return reading && reading->value.isObject();
}

// The tests that make a line the start of a new entry for a text continuation.
bool startsNewTextEntry(QStringView line)
{
    return LogLineFormats::matches(line) || LogPatterns::leadingTimestamp(line) || LogPatterns::leadingLevel(line)
        || readsAsJSONObject(line) || LogPatterns::logfmtPairAtStart(line);
}

// Updates the nesting depth over one line. Braces and brackets share one counter, and those inside
// strings are passed over. The three states belong to the caller and carry over from line to line,
// so a string left open on one line still hides brackets on the next. Surplus closers can take the
// depth below zero.
void scanBrackets(QStringView line, int &depth, bool &inString, bool &escape)
{
    for (const QChar c : line) {
        if (escape) {
            escape = false;
        } else if (inString) {
            if (c == u'\\')
                escape = true;
            else if (c == u'"')
                inString = false;
        } else if (c == u'"') {
            inString = true;
        } else if (c == u'{' || c == u'[') {
            ++depth;
        } else if (c == u'}' || c == u']') {
            --depth;
        }
    }
}

// The lines joined with LF; lines that already lie in the log that way are shared, not copied.
QString joinLines(QStringView first, const QList<QStringView> &lines, qsizetype from, qsizetype to)
{
    if (from == to)
        return LogText::text(first);
    bool contiguous = true;
    QStringView previous = first;
    for (qsizetype k = from; k < to && contiguous; ++k) {
        // The address test has to come first: the unit after the previous line is read only once
        // the next line is known to start just behind it. If every gap is a single LF, one view
        // over the whole stretch can stand for the joined text.
        contiguous = lines[k].data() == previous.data() + previous.size() + 1 && *(previous.data() + previous.size()) == u'\n';
        previous = lines[k];
    }
    if (contiguous)
        return LogText::text(QStringView(first.data(), previous.data() + previous.size()));
    qsizetype size = first.size();
    for (qsizetype k = from; k < to; ++k)
        size += 1 + lines[k].size();
    QString text;
    text.reserve(size);
    text += first;
    for (qsizetype k = from; k < to; ++k) {
        text += u'\n';
        text += lines[k];
    }
    return text;
}

// Takes following lines until the brackets opened by `line` are closed. For example, `{"a": [`
// leaves depth 2, `1, 2],` brings it to 1 and `}` to 0, so the entry has three lines. A line that
// closes all it opens is returned alone. On return, index is at the first line not taken.
QString gatherJSON(QStringView line, const QList<QStringView> &lines, qsizetype &index)
{
    int depth = 0;
    bool inString = false;
    bool escape = false;
    scanBrackets(line, depth, inString, escape);
    const qsizetype from = index;
    if (depth >= 1) {
        const qsizetype indent = indentOf(line);
        while (depth >= 1 && index < lines.size()) {
            const QStringView next = lines[index];
            // A complete object at the same or a smaller indent is taken as the next entry, so an
            // object that was cut off and never closes does not swallow the entries after it. A
            // deeper one is still treated as nested content.
            if (indentOf(next) <= indent && readsAsJSONObject(next))
                break;
            if (!LogParser::isJSONContinuationLine(next))
                break;
            scanBrackets(next, depth, inString, escape);
            ++index;
        }
    }
    return joinLines(line, lines, from, index);
}

// Counts user-visible characters but stops at `limit`, so a very long value costs no more than a
// short one. The prefix tested is limit * 2 + 1 units because a CR LF pair is one cluster of two
// units: 40 clusters of ASCII text can take 80 units.
qsizetype clusterCountUpTo(QStringView text, qsizetype limit)
{
    // ASCII without CR (and without control characters, to keep the test short): one
    // cluster per unit.
    if (LogText::plainPrefixLength(text.first(std::min(text.size(), limit * 2 + 1)), 0x7F)
        == std::min(text.size(), limit * 2 + 1))
        return std::min(text.size(), limit);
    if (text.size() <= limit) {
        bool simple = true;
        for (const QChar c : text) {
            if (c.unicode() >= 0x80 || c == u'\r') {
                simple = false;
                break;
            }
        }
        if (simple)
            return text.size();
    }
    // ASCII text forms clusters of more than one unit only at CR LF, so a simple scan is enough:
    // "a", CR, LF, "b" counts as 3.
    if (HostPlatform::Text::isAscii(text.first(std::min(text.size(), limit * 2 + 1)))) {
        qsizetype count = 0;
        for (qsizetype i = 0; i < text.size() && count < limit; ++i) {
            ++count;
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        }
        return count;
    }
    // 40 clusters fit in far fewer units; the finder reads only that much.
    const QStringView head = text.first(std::min<qsizetype>(text.size(), 4000));
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, head.data(), head.size());
    qsizetype count = 0;
    while (count < limit && finder.toNextBoundary() > 0)
        ++count;
    return count;
}

// Whether the upper-case form of `text` is `upper`, decided without allocating for ASCII
// text (whose upper case is plain ASCII mapping); false leaves it to toUpper().
bool asciiUpperEquals(QStringView text, QStringView upper)
{
    // Equal length is a fair test only for ASCII. Upper-casing can lengthen other text, as "ß"
    // becomes "SS", and those cases get false here and go through toUpper() in the caller.
    if (text.size() != upper.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t c = text[i].unicode();
        if (c >= 0x80)
            return false;
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - 32);
        if (c != upper[i].unicode())
            return false;
    }
    return true;
}

// The position in preferredColumns, ignoring case; other names share rank 8, one past the last
// index of that list. Adding a preferred name means raising this number too.
int columnRank(const QString &name)
{
    const qsizetype index = LogParser::preferredColumns().indexOf(name.toLower());
    return index < 0 ? 8 : int(index);
}

} // namespace

const QStringList &LogParser::preferredColumns()
{
    static const QStringList names = {u"time"_qs, u"timestamp"_qs, u"ts"_qs,  u"@timestamp"_qs,
                                      u"level"_qs, u"severity"_qs, u"msg"_qs, u"message"_qs};
    return names;
}

// The order finish sorts columns by. "host", "msg" and "Time" come out as Time (rank 0), msg (6),
// host (8). Names of equal rank, such as "Level" and "level", are ordered by scalarLess.
bool LogParser::columnPrecedes(const QString &a, const QString &b)
{
    const int rankA = columnRank(a);
    const int rankB = columnRank(b);
    if (rankA != rankB)
        return rankA < rankB;
    return LogText::scalarLess(a, b);
}

bool LogParser::hasTimestampLevelPrefix(QStringView text)
{
    return LogPatterns::hasTimestampLevelPrefix(text);
}

bool LogParser::looksLikeLogLine(QStringView text)
{
    if (hasTimestampLevelPrefix(text))
        return true;
    const QStringView line = LogText::firstLine(text);
    if (LogLineFormats::matches(line))
        return true;
    const QList<LogPatterns::Pair> pairs = LogPatterns::logfmtPairs(line);
    // The first pair must open the line, so prose that merely contains a pair does not count. A
    // level key alone is not enough either: `level=info msg=ok` passes, while `level=info user=7`
    // goes on to the timestamp test.
    if (!pairs.isEmpty() && pairs.front().start == 0) {
        QSet<QString> keys;
        for (const auto &pair : pairs)
            keys.insert(line.sliced(pair.keyStart, pair.keyEnd - pair.keyStart).toString().toLower());
        const bool level = keys.contains(u"level"_qs) || keys.contains(u"severity"_qs);
        const bool context = keys.contains(u"time"_qs) || keys.contains(u"timestamp"_qs) || keys.contains(u"ts"_qs)
            || keys.contains(u"msg"_qs) || keys.contains(u"message"_qs);
        if (level && context)
            return true;
    }
    // The timestamp expression also takes the spaces after the date, so the slice begins right at
    // the word that has to be a level.
    if (auto timestamp = LogPatterns::leadingTimestamp(text))
        return LogPatterns::leadingLevel(text.sliced(timestamp->whole.end)).has_value();
    return false;
}

// A loose test by first character or word: could this line stand inside JSON that is spread over
// several lines? Blank lines pass. So do lines that open with a digit, which includes lines that
// begin with a date; alwaysStartsEntry has to allow for that.
bool LogParser::isJSONContinuationLine(QStringView line)
{
    const QStringView t = LogText::trimBlanks(line);
    if (t.isEmpty())
        return true;
    const QChar c = t.front();
    if (c == u'"' || c == u'{' || c == u'}' || c == u'[' || c == u']' || c == u',' || c == u'-'
        || (c >= u'0' && c <= u'9'))
        return true;
    return t.startsWith(u"true") || t.startsWith(u"false") || t.startsWith(u"null");
}

bool LogParser::isDatabaseDetailLine(QStringView line)
{
    const QStringView t = LogText::trimBlanks(line);
    if (t.startsWith(u"DETAIL:") || t.startsWith(u"HINT:") || t.startsWith(u"CONTEXT:") || t.startsWith(u"STATEMENT:"))
        return true;
    // SQLSTATE is required because a plain "ERROR:" line is an entry of its own, not a detail of
    // the one before.
    if (t.startsWith(u"ERROR:") && t.contains(u"SQLSTATE"))
        return true;
    if (!t.startsWith(u"Process "))
        return false;
    // The prefix test above keeps most lines away from this expression, which is compiled once.
    // "Process 41 waits for ShareLock" matches, "Process 41 started" does not.
    static const HostPlatform::Regex process(uR"re(^Process \d+ (?:waits for|holds ))re");
    return process.containsMatch(t);
}

// Indentation alone is not enough. An indented line that opens a JSON value or holds a key=value
// pair anywhere is refused, because it may carry data of its own. "Caused by:" and "Traceback "
// are accepted without indentation.
bool LogParser::isIndentedContinuationLine(QStringView line)
{
    const QStringView t = LogText::trimBlanks(line);
    if (t.isEmpty() || t.startsWith(u'{') || t.startsWith(u'['))
        return false;
    if (LogPatterns::containsLogfmtPair(t))
        return false;
    return line.startsWith(u' ') || line.startsWith(u'\t') || t.startsWith(u"Caused by:") || t.startsWith(u"Traceback ");
}

// Adds the database details, indented lines and stack trace lines that follow `line`. index comes
// in at the first unread line and goes out at the first line not taken, which the caller reads
// next.
QString LogParser::textContinuation(QStringView line, const QList<QStringView> &lines, qsizetype &index)
{
    const qsizetype from = index;
    while (index < lines.size() && !HostPlatform::isCancelled()) {
        const QStringView next = lines[index];
        // Details are tested before new entries because the two overlap: "ERROR: ... SQLSTATE ..."
        // also begins with a level word and would otherwise split off from its entry.
        const bool detail = isDatabaseDetailLine(next);
        if (!detail && startsNewTextEntry(next))
            break;
        bool append = detail || isIndentedContinuationLine(next) || LogStackTrace::isTraceLine(next);
        // A blank line is kept only when a trace line follows it, so a gap inside a stack trace
        // does not end the entry. A blank last line is left for readPart to skip.
        if (!append && LogText::trimBlanks(next).isEmpty() && index + 1 < lines.size())
            append = LogStackTrace::isTraceLine(lines[index + 1]);
        if (!append)
            break;
        ++index;
    }
    return joinLines(line, lines, from, index);
}

// Picks the grouping rule for one entry. The order of the tests matters: the timestamp prefix is
// tried before the opening bracket, as "[2024-05-01 10:00:00] INFO - start" begins with "[" but is
// not an array. Under the json format, a line that opens no object or array stays an entry of one
// line.
QString LogParser::nextEntryText(QStringView line, const QList<QStringView> &lines, qsizetype &index,
                                 LogInputFormat format)
{
    if (format == LogInputFormat::logfmt)
        return LogText::text(line);
    if ((format == LogInputFormat::automatic || format == LogInputFormat::text) && hasTimestampLevelPrefix(line)) {
        const qsizetype from = index;
        while (index < lines.size() && !HostPlatform::isCancelled()) {
            const QStringView next = lines[index];
            // After a timestamp and level prefix, everything up to the next recognised start
            // belongs to the entry, including blank lines and free text. This is wider than
            // textContinuation, which takes only lines it knows as continuations.
            if (hasTimestampLevelPrefix(next) || LogLineFormats::matches(next) || LogPatterns::leadingTimestamp(next)
                || LogPatterns::leadingLevel(next) || readsAsJSONObject(next) || LogPatterns::logfmtPairAtStart(next))
                break;
            ++index;
        }
        return joinLines(line, lines, from, index);
    }
    if (format == LogInputFormat::text)
        return textContinuation(line, lines, index);
    const QStringView trimmed = LogText::trimBlanks(line);
    if (!trimmed.isEmpty() && (trimmed.front() == u'{' || trimmed.front() == u'['))
        return gatherJSON(line, lines, index);
    if (format == LogInputFormat::automatic)
        return textContinuation(line, lines, index);
    return LogText::text(line);
}

namespace {

// Whether every reading ends the entry before `line` and starts a new one at it, so a log
// can be cut there and its parts read apart: no entry grouping (timestamp prefix, text
// continuation, JSON gathering) takes such a line into the entry before it.
bool alwaysStartsEntry(QStringView line)
{
    // Leading blanks rule a line out because gatherJSON may take an indented object as nested
    // content.
    if (line.isEmpty() || LogText::isBlank(line.front()))
        return false;
    // textContinuation takes a database detail even if it looks like a new entry, so a detail line
    // cannot be a cut.
    if (LogParser::isDatabaseDetailLine(line) || !startsNewTextEntry(line))
        return false;
    // While an object is open, gatherJSON takes lines that pass the JSON continuation test. A line
    // starting with a date or "[" is therefore refused, whereas "ERROR: x" or `level=info` will
    // do. A complete object is accepted, since gatherJSON stops at it when it has no indent.
    return !LogParser::isJSONContinuationLine(line) || readsAsJSONObject(line);
}

// Returns views into `all`, which must outlive them. One unit is skipped after each line, which is
// why parse turns CR LF into LF beforehand. There is at least one line: empty text gives one empty
// line, and text ending in LF gives an empty last line.
QList<QStringView> splitLines(QStringView all)
{
    QList<QStringView> lines;
    lines.reserve(all.size() / 64 + 1);
    qsizetype start = 0;
    for (;;) {
        const QStringView line = LogText::firstLine(all.sliced(start));
        lines.append(line);
        start += line.size() + 1;
        if (start > all.size())
            return lines;
    }
}

// The counts and widths of makeSnapshot, gathered part by part.
class SnapshotTally
{
public:
    void add(const QList<LogRow> &rows);
    void merge(const SnapshotTally &other);
    LogSnapshot finish(QList<LogRow> rows);

private:
    // Keyed by the upper-case level, so "Info" and "INFO" are counted together.
    QHash<QString, qint64> m_levels;
    // The widest value seen per field name. Its keys also become the column list in finish.
    QHash<QString, double> m_widths;
};

struct Part
{
    // Half-open range: the line at `end` is the first line of the next part.
    qsizetype begin = 0;
    qsizetype end = 0;
    QList<LogRow> rows;
    SnapshotTally tally;
    bool complete = false; // false when cancellation stopped it
};

// Reads the entries of part.begin up to part.end; ids count from 0 within the part.
void readPart(const QString &source, const QList<QStringView> &lines, LogInputFormat format, Part &part)
{
    const LogText::SourceScope sharing(source);
    const bool tryJSON = format == LogInputFormat::automatic || format == LogInputFormat::json;
    QList<LogRow> &rows = part.rows;
    qsizetype index = part.begin;
    while (index < part.end) {
        if (HostPlatform::isCancelled())
            break;
        const QStringView line = lines[index];
        ++index;
        const QStringView trimmed = LogText::trimBlanks(line);
        if (trimmed.isEmpty())
            continue;
        // A plain JSON object closes on its line, so it is an entry of its own.
        if (tryJSON && trimmed.front() == u'{') {
            if (auto row = LogPlainJSON::row(LogText::text(line), rows.size())) {
                rows.append(std::move(*row));
                continue;
            }
        }
        // This may look at lines beyond part.end. It stops there only because the next part begins
        // at a line that no grouping takes in.
        const QString entry = LogParser::nextEntryText(line, lines, index, format);
        if (tryJSON) {
            if (auto reading = LogParser::readJSONValue(entry)) {
                // An array becomes one row per element, with ids running on from the rows already
                // read. An element has no source line of its own, so its pretty-printed form is
                // passed as the text and reused as the formatted text.
                if (reading->value.isArray()) {
                    const auto &elements = reading->value.toArray();
                    const qsizetype base = rows.size();
                    for (qsizetype i = 0; i < elements.size(); ++i) {
                        LogRow row = LogParser::jsonRow(elements[i], LogParser::prettyJSON(elements[i]), base + i, false);
                        row.setFormatted(row.raw);
                        rows.append(std::move(row));
                    }
                } else {
                    rows.append(LogParser::jsonRow(reading->value, entry, rows.size(), reading->wasRepaired));
                }
                continue;
            }
        }
        rows.append(LogParser::textRow(entry, rows.size(), format));
    }
    // A stop by cancellation leaves index short of the end, and parse then drops the parts after
    // this one.
    part.complete = index >= part.end;
    LogLineFormats::forgetRecentMatches();
    part.tally.add(rows);
}

// Parts of about equal size, each starting at a line where every reading starts an entry;
// a stretch without such a line stays in one part.
QList<Part> cutParts(const QList<QStringView> &lines, int count)
{
    QList<Part> parts;
    qsizetype begin = 0;
    for (int k = 1; k < count; ++k) {
        qsizetype cut = std::max(begin + 1, lines.size() * k / count);
        const qsizetype limit = std::min(lines.size(), cut + 100000);
        while (cut < limit && !alwaysStartsEntry(lines[cut]))
            ++cut;
        if (cut >= limit)
            continue;
        parts.append(Part{begin, cut, {}, {}, false});
        begin = cut;
    }
    parts.append(Part{begin, lines.size(), {}, {}, false});
    return parts;
}

int threadCountFor(qsizetype lineCount, int threads)
{
    // below this a part costs less than starting a thread
    constexpr qsizetype kLinesPerThread = 20000;
    if (threads <= 0)
        return int(HostPlatform::pieceCount(lineCount, kLinesPerThread));
    // With threads = 8, 70000 lines give 3 parts and 5000 lines give 1. The division rounds down,
    // so the average share stays at 20000 lines or more once there are several parts.
    return int(std::clamp<qsizetype>(lineCount / kLinesPerThread, 1, threads));
}

} // namespace

LogSnapshot LogParser::parse(const QString &text, LogInputFormat format, int threads)
{
    const bool tryJSON = format == LogInputFormat::automatic || format == LogInputFormat::json;
    if (tryJSON) {
        // Tried on the whole text first because a pretty-printed document would otherwise be taken
        // apart line by line.
        if (auto whole = readJSONValue(LogText::trimWhitespaceAndNewlines(text))) {
            QList<LogRow> rows;
            if (whole->value.isArray()) {
                const auto &elements = whole->value.toArray();
                rows.reserve(elements.size());
                for (qsizetype i = 0; i < elements.size(); ++i) {
                    LogRow row = jsonRow(elements[i], prettyJSON(elements[i]), i, false);
                    row.setFormatted(row.raw);
                    rows.append(std::move(row));
                }
            } else {
                rows.append(jsonRow(whole->value, text, 0, whole->wasRepaired));
            }
            return makeSnapshot(std::move(rows));
        }
    }

    QString normalized = text;
    // Lines are split at single units, so CR LF has to become LF first. A CR standing alone is
    // left in place.
    if (normalized.indexOf(u'\r') >= 0)
        normalized.replace(u"\r\n"_qs, u"\n"_qs);
    QList<Part> parts;
    {
        // gone before the parts are joined, when the rows take the most room
        const QList<QStringView> lines = splitLines(normalized);
        parts = cutParts(lines, threadCountFor(lines.size(), threads));
        // Each call writes to its own Part and only reads the text and the lines, so the calls
        // need no lock between them.
        HostPlatform::runPieces(parts.size(), [&](qsizetype k) { readPart(normalized, lines, format, parts[k]); });
    }

    // Parts are joined in order up to the first one cancellation cut short, so the rows
    // are always a beginning of the serial reading.
    qsizetype total = 0;
    for (const Part &part : parts)
        total += part.rows.size();
    // The first part's list grows in place (rows move by realloc), so the rows are never
    // held twice.
    QList<LogRow> rows = std::move(parts.front().rows);
    SnapshotTally tally = std::move(parts.front().tally);
    bool complete = parts.front().complete;
    rows.reserve(total);
    for (qsizetype k = 1; k < parts.size() && complete; ++k) {
        Part &part = parts[k];
        const qsizetype base = rows.size();
        for (LogRow &row : part.rows) {
            // Ids count from 0 in each part. After a first part of 3 rows, the second part's ids 0
            // and 1 become 3 and 4.
            row.id += base;
            rows.append(std::move(row));
        }
        part.rows = {};
        tally.merge(part.tally);
        // Checked after the rows are taken over: a part that was cut short still contributes what
        // it read, and the loop ends there.
        complete = part.complete;
    }
    return tally.finish(std::move(rows));
}

LogSnapshot LogParser::makeSnapshot(QList<LogRow> rows)
{
    SnapshotTally tally;
    tally.add(rows);
    return tally.finish(std::move(rows));
}

namespace {

void SnapshotTally::add(const QList<LogRow> &rows)
{
    // Rows of one log mostly repeat the field names of the row before them; remembering
    // where each name's width lives saves a hash look-up per field.
    struct Slot
    {
        QString name;
        double *width = nullptr;
    };
    QList<Slot> previous;
    QString lastLevel;
    qint64 *lastLevelCount = nullptr;
    for (const LogRow &row : rows) {
        if (const auto text = row.levelText()) {
            // Runs of the same level skip both the allocation and the look-up. A level with
            // non-ASCII letters fails this quick test and is compared again below in its full
            // upper-case form.
            if (!lastLevelCount || !asciiUpperEquals(*text, lastLevel)) {
                const QString level = text->toString().toUpper();
                if (!lastLevelCount || level != lastLevel) {
                    lastLevel = level;
                    // the only insertions into `levels` happen here, so the address holds
                    // until the level changes
                    lastLevelCount = &m_levels[lastLevel];
                }
            }
            ++*lastLevelCount;
        }
        for (qsizetype k = 0; k < row.fields.size(); ++k) {
            const LogField &field = row.fields[k];
            const QStringView name = field.nameView();
            const qsizetype n = std::max(clusterCountUpTo(name, 40), clusterCountUpTo(field.valueView(), 40));
            // The name and the value compete for the width. 13 clusters give 13 * 7 + 24 = 115,
            // the first count to exceed the 110 a new column starts with; 40 clusters give 304.
            const double w = std::min(double(std::min<qsizetype>(n, 40)) * 7 + 24, 320.0);
            double *slot = nullptr;
            if (k < previous.size() && previous[k].name == name) {
                slot = previous[k].width;
            } else {
                const qsizetype before = m_widths.size();
                const QString key = field.name();
                auto found = m_widths.find(key);
                if (found == m_widths.end()) {
                    m_widths.insert(key, 110);
                    found = m_widths.find(key);
                }
                if (m_widths.size() != before)
                    previous.clear(); // the insertion may have moved every value
                // Taken after any insertion, so the pointer refers to the value's present place.
                slot = &found.value();
                // After a clear in mid-row, k is past the end and nothing is stored. The list then
                // fills again from the first field of a later row.
                if (k < previous.size())
                    previous[k] = {key, slot};
                else if (k == previous.size())
                    previous.append({key, slot});
            }
            *slot = std::max(*slot, w);
        }
    }
}

// Counts add up and widths take the maximum, so the merged result equals that of one pass over all
// the rows.
void SnapshotTally::merge(const SnapshotTally &other)
{
    for (auto it = other.m_levels.cbegin(); it != other.m_levels.cend(); ++it)
        m_levels[it.key()] += it.value();
    for (auto it = other.m_widths.cbegin(); it != other.m_widths.cend(); ++it) {
        auto found = m_widths.find(it.key());
        if (found == m_widths.end())
            m_widths.insert(it.key(), it.value());
        else
            *found = std::max(*found, it.value());
    }
}

// Moves the counts and widths out, so a tally can be finished only once. The columns come from a
// hash in no fixed order and need the sort.
LogSnapshot SnapshotTally::finish(QList<LogRow> rows)
{
    LogSnapshot snapshot;
    snapshot.levels = std::move(m_levels);
    snapshot.widths = std::move(m_widths);
    snapshot.columns = snapshot.widths.keys();
    std::sort(snapshot.columns.begin(), snapshot.columns.end(), LogParser::columnPrecedes);
    snapshot.rows = std::move(rows);
    return snapshot;
}

} // namespace

} // namespace LogFeature
