#include "Engines/Log/LogParser.h"

#include "Engines/Log/LogCrashReports.h"
#include "Engines/Log/LogLines.h"

#include "HostPlatform/Cancellation.h"
#include "HostPlatform/ParallelPieces.h"
#include "HostPlatform/Regex.h"
#include "Engines/Log/LogLineFormats.h"
#include "Engines/Log/LogPatterns_p.h"
#include "Engines/Log/LogPlainJSON_p.h"
#include "Engines/Log/LogText.h"
#include "Engines/Log/LogTextEntries_p.h"
#include "Engines/JSON/JSONSyntaxRepair.h"

#include <QSet>
#include <QTextBoundaryFinder>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <memory>
#include <cstring>
#include <vector>

namespace LogFeature {

using HostPlatform::JsonReadingOption;
using HostPlatform::JsonSerialization;
using HostPlatform::JsonValue;

namespace {

qsizetype indentOf(QStringView line)
{
    qsizetype n = 0;
    while (n < line.size() && line[n] == u' ')
        ++n;
    return n;
}

bool isDatabaseDetail(QStringView trimmed)
{
    if (trimmed.isEmpty())
        return false;
    switch (trimmed.front().unicode()) {
    case u'D': return trimmed.startsWith(u"DETAIL:");
    case u'H': return trimmed.startsWith(u"HINT:");
    case u'C': return trimmed.startsWith(u"CONTEXT:");
    case u'S': return trimmed.startsWith(u"STATEMENT:");
    case u'E': return trimmed.startsWith(u"ERROR:") && trimmed.contains(u"SQLSTATE");
    case u'P': break;
    default: return false;
    }
    if (!trimmed.startsWith(u"Process "))
        return false;
    static const HostPlatform::Regex process(uR"re(^Process \d+ (?:waits for|holds ))re");
    return process.containsMatch(trimmed);
}

bool isIndentedContinuation(QStringView line, QStringView trimmed)
{
    if (trimmed.isEmpty() || trimmed.front() == u'{' || trimmed.front() == u'[')
        return false;
    const bool indented = line.front() == u' ' || line.front() == u'\t';
    if (!indented && !trimmed.startsWith(u"Caused by:") && !trimmed.startsWith(u"Traceback "))
        return false;
    return !LogPatterns::containsLogfmtPair(trimmed);
}

bool isJSONContinuation(QStringView trimmed)
{
    if (trimmed.isEmpty())
        return true;
    const QChar c = trimmed.front();
    if (c == u'"' || c == u'{' || c == u'}' || c == u'[' || c == u']' || c == u',' || c == u'-'
        || (c >= u'0' && c <= u'9'))
        return true;
    return trimmed.startsWith(u"true") || trimmed.startsWith(u"false") || trimmed.startsWith(u"null");
}

// What the entry-grouping tests answer for one line. Each test runs when first asked and
// its answer is kept, so a line looked at while the entry before it was gathered is not
// tested again when it starts its own; the cheap tests are asked first.
class LineFacts
{
public:
    // `readsRows`: the format reads JSON lines as rows, so the row of a JSON line is made
    // when the line is first judged and kept for when it is read.
    void reset(QStringView line, bool readsRows);

    QStringView line() const { return m_line; }
    QStringView trimmed() const { return m_trimmed; }
    bool isBlank() const { return m_trimmed.isEmpty(); }
    // the first character that is not a blank, or U+0000
    QChar first() const { return m_trimmed.isEmpty() ? QChar() : m_trimmed.front(); }

    bool hasTimestampLevelPrefix()
    {
        return answer(m_prefix, [this] { return LogParser::hasTimestampLevelPrefix(m_line); });
    }
    bool startsNewTextEntry();
    bool readsAsJSONObject();
    bool isDatabaseDetail()
    {
        return answer(m_detail, [this] { return ::LogFeature::isDatabaseDetail(m_trimmed); });
    }
    bool isIndentedContinuation()
    {
        return answer(m_indented, [this] { return ::LogFeature::isIndentedContinuation(m_line, m_trimmed); });
    }
    bool isTrace()
    {
        return answer(m_trace, [this] { return LogStackTrace::isTraceLine(m_line); });
    }
    bool isJSONContinuation() const { return ::LogFeature::isJSONContinuation(m_trimmed); }

    // The row of a plain JSON object line (readsRows only), null for any other; the
    // caller moves it away, once.
    LogRow *plainRow();
    // Whether the reading of the line alone is known, and then what it is.
    bool knowsReading() const { return m_readingKnown; }
    std::optional<LogParser::JSONReading> takeReading()
    {
        m_readingKnown = false;
        std::optional<LogParser::JSONReading> reading = std::move(m_reading);
        m_reading.reset();
        return reading;
    }

private:
    enum class Answer : signed char { unknown, no, yes };
    template <typename Test>
    static bool answer(Answer &kept, Test test)
    {
        if (kept == Answer::unknown)
            kept = test() ? Answer::yes : Answer::no;
        return kept == Answer::yes;
    }
    bool objectReads();
    bool hasPlainRow();

    QStringView m_line;
    QStringView m_trimmed;
    bool m_readsRows = false;
    Answer m_prefix = Answer::unknown;
    Answer m_startsNew = Answer::unknown;
    Answer m_object = Answer::unknown;
    Answer m_detail = Answer::unknown;
    Answer m_indented = Answer::unknown;
    Answer m_trace = Answer::unknown;
    bool m_rowKnown = false;
    bool m_readingKnown = false;
    std::optional<LogRow> m_row;
    std::optional<LogParser::JSONReading> m_reading;
};

void LineFacts::reset(QStringView line, bool readsRows)
{
    m_line = line;
    m_trimmed = LogText::trimBlanks(line);
    m_readsRows = readsRows;
    m_prefix = m_startsNew = m_object = m_detail = m_indented = m_trace = Answer::unknown;
    m_rowKnown = m_readingKnown = false;
    m_row.reset();
    m_reading.reset();
}

bool LineFacts::startsNewTextEntry()
{
    return answer(m_startsNew, [this] {
        // only a line whose first visible character is "{" can read as an object
        if (first() == u'{' && readsAsJSONObject())
            return true;
        if (LogPatterns::hasLeadingTimestamp(m_line) || LogPatterns::hasLeadingLevel(m_line)
            || LogPatterns::logfmtPairAtStart(m_line))
            return true;
        // every built-in layout begins with a visible character (frame lines are indented)
        const bool indented = m_line.isEmpty() || m_line.front() == u' ' || m_line.front() == u'\t';
        return !indented && LogLineFormats::matchesLine(m_line);
    });
}

bool LineFacts::readsAsJSONObject()
{
    if (first() != u'{')
        return false;
    return answer(m_object, [this] { return objectReads(); });
}

bool LineFacts::objectReads()
{
    if (m_readsRows) {
        // A plain row reads as an object; any other line is read as its entry would be.
        if (hasPlainRow())
            return true;
        m_reading = LogParser::readJSONValue(m_line);
        m_readingKnown = true;
        return m_reading && m_reading->value.isObject();
    }
    LogPlainJSON::Members members;
    if (LogPlainJSON::read(m_line, members)) {
        const bool nested = std::any_of(members.begin(), members.end(), [](const LogPlainJSON::Member &m) {
            return m.type == LogField::Type::object || m.type == LogField::Type::array;
        });
        if (!nested)
            return true;
    }
    // Text the reader takes as it is reads as this object; only other text needs the repair.
    if (JsonSerialization::isValid(m_line, JsonReadingOption::fragmentsAllowed))
        return true;
    const auto reading = LogParser::readJSONValue(m_line);
    return reading && reading->value.isObject();
}

bool LineFacts::hasPlainRow()
{
    if (!m_rowKnown) {
        m_row = LogPlainJSON::row(LogText::text(m_line), 0);
        m_rowKnown = true;
    }
    return m_row.has_value();
}

LogRow *LineFacts::plainRow()
{
    if (!hasPlainRow())
        return nullptr;
    m_object = Answer::yes;
    return &*m_row;
}

// The facts of the lines a part's reader is looking at: the current line and the few
// after it that the grouping of its entry asked about.
class LineWindow
{
public:
    LineWindow(const QList<QStringView> &lines, bool readsRows) : m_lines(lines), m_readsRows(readsRows) {}

    const QList<QStringView> &lines() const { return m_lines; }
    qsizetype size() const { return m_lines.size(); }
    LineFacts &operator[](qsizetype index)
    {
        // The grouping looks at most one line past the one it stops at, so four slots
        // keep every answer until its line is read.
        const qsizetype slot = index & 3;
        if (m_indexes[slot] != index) {
            m_indexes[slot] = index;
            m_facts[slot].reset(m_lines[index], m_readsRows);
        }
        return m_facts[slot];
    }

private:
    const QList<QStringView> &m_lines;
    const bool m_readsRows;
    std::array<LineFacts, 4> m_facts;
    std::array<qsizetype, 4> m_indexes = {-1, -1, -1, -1};
};

void scanBrackets(QStringView line, int &depth, bool &inString, bool &escape)
{
    const char16_t *data = line.utf16();
    const qsizetype n = line.size();
    for (qsizetype i = 0;; ++i) {
#if defined(__SSE2__)
        // Only quotes, backslashes and brackets change the state (and "|", whose bits
        // differ from "\\" only where "[" differs from "{", comes along): other units
        // are passed over eight at a time.
        if (!escape) {
            const __m128i lowest = _mm_set1_epi16(u'{');
            const __m128i span = _mm_set1_epi16(u'}' - u'{');
            const __m128i quote = _mm_set1_epi16(u'"');
            const __m128i caseBit = _mm_set1_epi16(0x20);
            const __m128i zero = _mm_setzero_si128();
            for (; i + 8 <= n; i += 8) {
                const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
                const __m128i folded = _mm_or_si128(units, caseBit);
                const __m128i bracket = _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(folded, lowest), span), zero);
                const unsigned found = unsigned(_mm_movemask_epi8(_mm_or_si128(bracket, _mm_cmpeq_epi16(units, quote))));
                if (found != 0) {
                    i += std::countr_zero(found) / 2;
                    break;
                }
            }
        }
#endif
        if (i >= n)
            return;
        const QChar c(data[i]);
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

// The grouping of an entry's first line `line` with the lines after it: `index` points
// at the line after `line` on entry and past the consumed lines on return.
class EntryGrouping
{
public:
    EntryGrouping(LineWindow &window, qsizetype &index) : m_window(window), m_index(index) {}

    // The lines up to the next one that starts an entry of any kind.
    QString prefixed(QStringView line)
    {
        return gather(line, [](LineWindow &, LineFacts &next, qsizetype) {
            return !next.hasTimestampLevelPrefix() && !next.startsNewTextEntry();
        });
    }
    // The detail, indented and trace lines that follow; after the first line of a crash
    // report, every line up to one that starts another entry or another crash.
    QString textContinuation(QStringView line)
    {
        const QStringView first = LogText::trimBlanks(line);
        if (startsCrashReport(first))
            return crashReport(line, first);
        return gather(line, [](LineWindow &window, LineFacts &next, qsizetype at) {
            if (next.isDatabaseDetail())
                return true;
            if (next.startsNewTextEntry())
                return false;
            if (next.isIndentedContinuation() || next.isTrace())
                return true;
            // the brace that closes the properties Node prints below an error's frames
            if (next.trimmed() == u"}" && at > 0) {
                const QStringView above = window.lines()[at - 1];
                return !above.isEmpty() && (above.front() == u' ' || above.front() == u'\t');
            }
            // a blank line inside a trace
            return next.isBlank() && at + 1 < window.size() && window[at + 1].isTrace();
        });
    }
    // A crash report's lines; blank lines inside it are its own, those after it are not.
    QString crashReport(QStringView line, QStringView first)
    {
        bool framesRead = false;
        const auto continues = [&](LineFacts &next) {
            if (next.line().front() == u' ' || next.line().front() == u'\t') {
                framesRead |= next.trimmed().startsWith(u"at ");
                return true;
            }
            if (startsCrashReport(next.trimmed()) || next.first() == u'{')
                return false;
            return continuesNodeCrash(first, framesRead, next.trimmed()) || !next.startsNewTextEntry();
        };
        return gather(line, [&](LineWindow &window, LineFacts &next, qsizetype at) {
            if (!next.isBlank())
                return continues(next);
            qsizetype after = at + 1;
            while (after < window.size() && window[after].isBlank())
                ++after;
            return after < window.size() && continues(window[after]);
        });
    }
    // The lines up to where the brackets opened on `line` close.
    QString json(QStringView line)
    {
        int depth = 0;
        bool inString = false;
        bool escape = false;
        scanBrackets(line, depth, inString, escape);
        if (depth < 1)
            return LogText::text(line);
        const qsizetype indent = indentOf(line);
        const qsizetype from = m_index;
        while (depth >= 1 && m_index < m_window.size()) {
            LineFacts &next = m_window[m_index];
            if (!next.isJSONContinuation() || (indentOf(next.line()) <= indent && next.readsAsJSONObject()))
                break;
            scanBrackets(next.line(), depth, inString, escape);
            ++m_index;
        }
        return joinLines(line, m_window.lines(), from, m_index);
    }

private:
    template <typename Continues>
    QString gather(QStringView line, Continues continues)
    {
        const qsizetype from = m_index;
        while (m_index < m_window.size() && !HostPlatform::isCancelled()) {
            if (!continues(m_window, m_window[m_index], m_index))
                break;
            ++m_index;
        }
        return joinLines(line, m_window.lines(), from, m_index);
    }

    LineWindow &m_window;
    qsizetype &m_index;
};

// The text of the entry that starts with `facts`, the line before `index`.
QString entryText(LineWindow &window, LineFacts &facts, qsizetype &index, LogInputFormat format)
{
    const QStringView line = facts.line();
    if (format == LogInputFormat::logfmt)
        return LogText::text(line);
    EntryGrouping grouping(window, index);
    if ((format == LogInputFormat::automatic || format == LogInputFormat::text) && facts.hasTimestampLevelPrefix())
        return grouping.prefixed(line);
    if (format == LogInputFormat::text)
        return grouping.textContinuation(line);
    if (facts.first() == u'{' || facts.first() == u'[')
        return grouping.json(line);
    if (format == LogInputFormat::automatic)
        return grouping.textContinuation(line);
    return LogText::text(line);
}

qsizetype clusterCountUpTo(QStringView text, qsizetype limit)
{
    // Printable ASCII: one cluster per unit, and `limit` such units are enough.
    const qsizetype plain = LogText::plainPrefixLength(text.first(std::min(text.size(), limit)), 0x7F);
    if (plain == std::min(text.size(), limit))
        return plain;
    // Other ASCII: one cluster per unit but for CR LF.
    qsizetype count = plain;
    for (qsizetype i = plain; i < text.size() && count < limit; ++i) {
        if (text[i].unicode() >= 0x80) {
            count = -1;
            break;
        }
        ++count;
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
    }
    if (count >= 0)
        return count;
    // 40 clusters fit in far fewer units; the finder reads only that much.
    const QStringView head = text.first(std::min<qsizetype>(text.size(), 4000));
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, head.data(), head.size());
    count = 0;
    while (count < limit && finder.toNextBoundary() > 0)
        ++count;
    return count;
}

// Whether the upper-case form of `text` is `upper`, decided without allocating for ASCII
// text (whose upper case is plain ASCII mapping); false leaves it to toUpper().
bool asciiUpperEquals(QStringView text, QStringView upper)
{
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
    const LogPatterns::Pairs pairs = LogPatterns::logfmtPairs(line);
    if (!pairs.isEmpty() && pairs.front().start == 0) {
        QSet<QString> keys;
        for (const auto &pair : pairs)
            keys.insert(line.sliced(pair.keyStart, pair.keyEnd - pair.keyStart).toString().toLower());
        const bool level = keys.contains(u"level"_qs) || keys.contains(u"severity"_qs) || keys.contains(u"lvl"_qs);
        const bool context = keys.contains(u"time"_qs) || keys.contains(u"timestamp"_qs) || keys.contains(u"ts"_qs)
            || keys.contains(u"msg"_qs) || keys.contains(u"message"_qs);
        if (level && context)
            return true;
    }
    if (auto timestamp = LogPatterns::leadingTimestamp(text))
        return LogPatterns::leadingLevel(text.sliced(timestamp->whole.end)).has_value();
    return false;
}

bool LogParser::isJSONContinuationLine(QStringView line)
{
    return isJSONContinuation(LogText::trimBlanks(line));
}

bool LogParser::isDatabaseDetailLine(QStringView line)
{
    return isDatabaseDetail(LogText::trimBlanks(line));
}

bool LogParser::isIndentedContinuationLine(QStringView line)
{
    return !line.isEmpty() && isIndentedContinuation(line, LogText::trimBlanks(line));
}

namespace {

// Whether every reading ends the entry before `line` and starts a new one at it, so a log
// can be cut there and its parts read apart: no entry grouping (timestamp prefix, text
// continuation, JSON gathering) takes such a line into the entry before it. A line that
// could carry on a JSON value (one starting with a digit or a bracket, as timestamps and
// prefixes do) still starts one where `jsonMayReach()` tells that no JSON entry can be
// gathering before it.
template <typename MayReach>
bool alwaysStartsEntry(QStringView line, const MayReach &jsonMayReach)
{
    if (line.isEmpty() || LogText::isBlank(line.front()))
        return false;
    LineFacts facts;
    facts.reset(line, false);
    if (facts.isDatabaseDetail() || !facts.startsNewTextEntry())
        return false;
    return !facts.isJSONContinuation() || facts.readsAsJSONObject() || !jsonMayReach();
}

// Tells whether a JSON entry could still be gathering at a line. One is gathered only from
// a line that opens an object or array and leaves it open, and only over the lines right
// after it that could carry on a JSON value, so a line that could not ends every gathering
// before it. Once a gathering may be going on, its depth is not followed: a later line may
// start an entry of its own or be taken into it.
class JSONReach
{
public:
    // The lines are followed in `stretches` stretches side by side on up to `threads`
    // threads the first time one is asked about.
    JSONReach(const QList<QStringView> &lines, qsizetype stretches, int threads)
        : m_lines(lines), m_stretches(std::clamp<qsizetype>(stretches, 1, std::max<qsizetype>(1, lines.size()))),
          m_threads(threads)
    {
    }

    // Whether a gathering may reach the line at `index`; asked with indexes that never go down.
    bool mayReach(qsizetype index)
    {
        if (m_openAt.empty())
            followStretches();
        // a stretch that starts at the line or before it
        const qsizetype stretch = std::min(m_stretches - 1, index * m_stretches / m_lines.size());
        if (startOf(stretch) > m_next) {
            m_next = startOf(stretch);
            m_open = m_openAt[size_t(stretch)];
        }
        for (; m_next < index; ++m_next)
            m_open = openAfter(m_lines[m_next], m_open);
        return m_open;
    }
    // The line at `index` starts an entry in every reading, so no gathering reaches it.
    void restartAt(qsizetype index)
    {
        if (index >= m_next) {
            m_next = index;
            m_open = false;
        }
    }

private:
    static bool openAfter(QStringView line, bool open)
    {
        const QStringView trimmed = LogText::trimBlanks(line);
        if (!isJSONContinuation(trimmed))
            return false;
        if (open || !(trimmed.startsWith(u'{') || trimmed.startsWith(u'[')))
            return open;
        // a line whose brackets all close on it gathers nothing
        int depth = 0;
        bool inString = false;
        bool escape = false;
        scanBrackets(line, depth, inString, escape);
        return depth >= 1;
    }
    qsizetype startOf(qsizetype stretch) const { return m_lines.size() * stretch / m_stretches; }

    // Each stretch followed from a state of no gathering tells where it leaves the state
    // and whether one of its lines ended every gathering; from a gathering one, it ends in
    // that state too unless such a line came, after which the two followings agree.
    void followStretches()
    {
        struct Run
        {
            bool open = false;
            bool ended = false;
        };
        std::vector<Run> runs{size_t(m_stretches)};
        HostPlatform::runPiecesOn(m_stretches, m_threads, [&](qsizetype k) {
            Run run;
            for (qsizetype i = startOf(k); i < startOf(k + 1); ++i) {
                const QStringView line = m_lines[i];
                run.ended = run.ended || !isJSONContinuation(LogText::trimBlanks(line));
                run.open = openAfter(line, run.open);
            }
            runs[size_t(k)] = run;
        });
        m_openAt.assign(size_t(m_stretches), false);
        for (size_t k = 1; k < runs.size(); ++k)
            m_openAt[k] = (m_openAt[k - 1] && !runs[k - 1].ended) || runs[k - 1].open;
    }

    const QList<QStringView> &m_lines;
    const qsizetype m_stretches;
    const int m_threads;
    std::vector<bool> m_openAt; // at the start of each stretch
    qsizetype m_next = 0;
    bool m_open = false;
};

// How many threads a job of `amount` is worth when each should get at least `perThread`
// of it, given the threads the caller allows (0: as many as the machine offers).
int threadCountFor(qsizetype amount, qsizetype perThread, int threads)
{
    if (threads <= 0)
        return int(HostPlatform::pieceCount(amount, perThread));
    return int(std::clamp<qsizetype>(amount / perThread, 1, threads));
}

// Blocks of Qt's array data hold the lines and the rows that threads gather apart, so
// that joining them can move the elements' bytes (they are relocatable) and then set the
// size of each emptied block to nothing, which QList does not allow.
template <typename T>
using Block = QArrayDataPointer<T>;

template <typename T, typename Value>
void append(Block<T> &block, Value &&value)
{
    block->emplace(block.size, std::forward<Value>(value));
}

// The blocks joined in order on up to `threads` threads. The first is grown in place (by
// realloc where the allocator allows); each of the others is copied behind it as bytes by
// one thread, which then frees it.
template <typename T>
QList<T> concatenate(std::vector<Block<T>> &blocks, int threads)
{
    static_assert(QTypeInfo<T>::isRelocatable);
    std::vector<qsizetype> offsets;
    qsizetype total = 0;
    for (const Block<T> &block : blocks) {
        offsets.push_back(total);
        total += block.size;
    }
    Block<T> &head = blocks.front();
    if (total > head.size && (head.needsDetach() || head.freeSpaceAtEnd() < total - head.size))
        head.reallocateAndGrow(QArrayData::GrowsAtEnd, total - head.size);
    T *const base = head.data();
    HostPlatform::runPiecesOn(qsizetype(blocks.size()) - 1, threads, [&](qsizetype piece) {
        Block<T> &tail = blocks[size_t(piece) + 1];
        std::memcpy(static_cast<void *>(base + offsets[size_t(piece) + 1]), static_cast<const void *>(tail.data()),
                    size_t(tail.size) * sizeof(T));
        tail.size = 0;
        tail = {};
    });
    head.size = total;
    return QList<T>(std::move(head));
}

// A job worth `threads` threads is cut in more pieces than that, so that threads the
// machine runs slower take fewer of them.
constexpr int kPiecesPerThread = 4;

// The lines that end at a break in data[from, to); the first starts at `start`.
struct LineRun
{
    Block<QStringView> lines;
    qsizetype rest = -1; // where the text after the run's last break starts; -1 without one
    bool carriageReturn = false;
};

// With `lineFeedsOnly` only LF ends a line (CR and the other breaks stay in their line).
template <bool lineFeedsOnly>
LineRun splitRun(const char16_t *data, qsizetype from, qsizetype to, qsizetype start)
{
    LineRun run;
    run.lines = Block<QStringView>(QTypedArrayData<QStringView>::allocate((to - from) / 64 + 1));
    const auto breakAt = [&](qsizetype at) {
        if (lineFeedsOnly ? data[at] != u'\n' : !LogText::isLineBreak(QChar(data[at])))
            return;
        run.carriageReturn = run.carriageReturn || data[at] == u'\r';
        append(run.lines, QStringView(data + start, at - start));
        start = run.rest = at + 1;
    };
    qsizetype i = from;
#if defined(__SSE2__)
    // Only units outside U+000E..U+0084 can be line breaks: printable text is passed over
    // thirty-two units at a time.
    const __m128i offset = _mm_set1_epi16(0x0E);
    const __m128i span = _mm_set1_epi16(0x84 - 0x0E);
    const auto beyond = [&](qsizetype at) { // non-zero for the units of data[at..at+8) out of the range
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + at));
        return _mm_subs_epu16(_mm_sub_epi16(units, offset), span);
    };
    const __m128i zero = _mm_setzero_si128();
    for (; i + 32 <= to; i += 32) {
        const __m128i first = _mm_packs_epi16(beyond(i), beyond(i + 8)); // non-zero stays non-zero
        const __m128i second = _mm_packs_epi16(beyond(i + 16), beyond(i + 24));
        const unsigned low = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(first, zero))) ^ 0xFFFFu;
        const unsigned high = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(second, zero))) ^ 0xFFFFu;
        for (quint64 mask = low | quint64(high) << 16; mask; mask &= mask - 1)
            breakAt(i + std::countr_zero(mask));
    }
#endif
    for (; i < to; ++i)
        breakAt(i);
    return run;
}

// The lines of `all` between its line breaks, split in stretches on up to `threads`
// threads; `carriageReturn` tells whether one of the breaks was a CR.
template <bool lineFeedsOnly = false>
QList<QStringView> splitLines(QStringView all, int threads, bool &carriageReturn)
{
    const char16_t *data = all.utf16();
    const qsizetype size = all.size();
    // scanning a stretch this long costs far more than starting its thread
    constexpr qsizetype kUnitsPerThread = 1 << 20;
    const int threadCount = threadCountFor(size, kUnitsPerThread, threads);
    const qsizetype count = threadCount > 1 ? threadCount * kPiecesPerThread : 1;
    std::vector<LineRun> runs(static_cast<size_t>(count));
    HostPlatform::runPiecesOn(count, threadCount, [&](qsizetype k) {
        const qsizetype from = size * k / count;
        runs[size_t(k)] = splitRun<lineFeedsOnly>(data, from, size * (k + 1) / count, from);
    });
    // A stretch's first line starts after the last break before the stretch.
    std::vector<Block<QStringView>> blocks;
    qsizetype start = 0;
    for (LineRun &run : runs) {
        if (run.lines.size > 0) {
            QStringView &first = *run.lines.data();
            first = QStringView(data + start, first.utf16() + first.size() - (data + start));
            start = run.rest;
        }
        carriageReturn = carriageReturn || run.carriageReturn;
        blocks.push_back(std::move(run.lines));
    }
    append(blocks.back(), QStringView(data + start, size - start));
    return concatenate(blocks, threadCount);
}

// The counts and widths of makeSnapshot, gathered row by row while the rows are made.
class SnapshotTally
{
public:
    void add(const LogRow &row);
    void merge(const SnapshotTally &other);
    LogSnapshot finish(QList<LogRow> rows);

private:
    // Rows of one format mostly repeat the field names of the row of that format before
    // them; remembering where each name's width lives, the name's own width and whether
    // it names the level saves a hash look-up, a count and a name test per field.
    struct Slot
    {
        QString name;
        qsizetype nameClusters = 0;
        double *width = nullptr;
        qsizetype unitsToWiden = 0; // values shorter than this leave the width as it is
        bool isLevel = false;
    };
    struct Shape
    {
        const QChar *format = nullptr; // the rows' format text, by place
        std::vector<Slot> slots;
    };
    // and they use few levels
    struct Level
    {
        QString upper;
        qint64 *count = nullptr;
    };

    // Clusters past this many widen no column.
    static constexpr qsizetype kClusters = 40;

    Shape &shapeOf(const QString &format);
    Slot &slotFor(Shape &shape, qsizetype k, const LogField &field);
    void widen(Slot &slot, QStringView value);
    void countLevel(QStringView text);
    // An insertion may have moved every value of a hash.
    void forgetPlaces();

    QHash<QString, qint64> m_levels;
    QHash<QString, double> m_widths;
    std::array<Shape, 4> m_shapes;
    size_t m_nextShape = 0;
    Slot m_spare; // a name found after a gap in a shape's slots
    std::vector<Level> m_recentLevels;
};

// The rows of one part. They are made in the part's own stretch of one block that holds
// the rows of the whole log, where a row for each line is room enough but for arrays of
// JSON objects; rows past that room go to a block of their own. Joining the parts moves
// the rows as bytes (they are relocatable), mostly within the block.
class PartRows
{
public:
    PartRows(LogRow *stretch, qsizetype room) : m_stretch(stretch), m_room(room) {}
    PartRows(PartRows &&other) noexcept
        : m_stretch(other.m_stretch), m_room(other.m_room), m_count(std::exchange(other.m_count, 0)),
          m_spill(std::move(other.m_spill))
    {
    }
    PartRows &operator=(PartRows &&) = delete;
    ~PartRows() { clear(); }

    qsizetype size() const { return m_count + m_spill.size; }
    void append(LogRow &&row)
    {
        if (m_count < m_room) {
            new (m_stretch + m_count) LogRow(std::move(row));
            ++m_count;
        } else {
            LogFeature::append(m_spill, std::move(row));
        }
    }
    // Moves the rows as bytes to `to`, taking those of the stretch from where it lies now
    // (the block may have moved), and counts their ids on from `firstId`; the part holds
    // no rows afterwards. `to` lies at least a row before the stretch, or at it.
    void moveTo(LogRow *to, const LogRow *stretch, qint64 firstId)
    {
        // Row by row, so that each is touched once: a row's bytes overwrite only rows
        // already moved.
        const auto land = [&](LogRow *row, const LogRow *from) {
            if (row != from)
                std::memcpy(static_cast<void *>(row), static_cast<const void *>(from), sizeof(LogRow));
            row->id += firstId;
        };
        if (to != stretch || firstId != 0) {
            for (qsizetype i = 0; i < m_count; ++i)
                land(to + i, stretch + i);
        }
        for (qsizetype i = 0; i < m_spill.size; ++i)
            land(to + m_count + i, m_spill.data() + i);
        m_count = 0;
        m_spill.size = 0;
        m_spill = {};
    }
    void clear()
    {
        std::destroy_n(m_stretch, m_count);
        m_count = 0;
        m_spill = {};
    }

private:
    LogRow *m_stretch;
    qsizetype m_room;
    qsizetype m_count = 0; // in the stretch
    Block<LogRow> m_spill;
};

struct Part
{
    Part(qsizetype begin, qsizetype end, LogRow *rowBlock) : begin(begin), end(end), rows(rowBlock + begin, end - begin) {}

    qsizetype begin;
    qsizetype end;
    PartRows rows;
    SnapshotTally tally;
    bool complete = false; // false when cancellation stopped it
};

// Reads the entries of part.begin up to part.end; ids count from 0 within the part.
void readPart(const QString &source, const QList<QStringView> &lines, LogInputFormat format, Part &part)
{
    const LogText::SourceScope sharing(source);
    const bool tryJSON = format == LogInputFormat::automatic || format == LogInputFormat::json;
    PartRows &rows = part.rows;
    const auto keep = [&](LogRow &&row) {
        part.tally.add(row);
        rows.append(std::move(row));
    };
    LineWindow window(lines, tryJSON);
    qsizetype index = part.begin;
    while (index < part.end) {
        if (HostPlatform::isCancelled())
            break;
        LineFacts &facts = window[index];
        ++index;
        if (facts.isBlank())
            continue;
        // A plain JSON object closes on its line, so it is an entry of its own.
        if (tryJSON && facts.first() == u'{') {
            if (LogRow *row = facts.plainRow()) {
                row->id = rows.size();
                keep(std::move(*row));
                continue;
            }
        }
        // only an entry whose first visible character opens an object or array reads as JSON
        const bool mayBeJSON = tryJSON && (facts.first() == u'{' || facts.first() == u'[');
        const bool knowsReading = mayBeJSON && facts.knowsReading();
        std::optional<LogParser::JSONReading> lineReading = knowsReading ? facts.takeReading() : std::nullopt;
        const qsizetype next = index;
        QString entry = entryText(window, facts, index, format);
        if (mayBeJSON) {
            // an entry of its line alone was read when the entry before it was grouped
            if (auto reading = knowsReading && index == next ? std::move(lineReading) : LogParser::readJSONValue(entry)) {
                if (reading->value.isArray()) {
                    const auto &elements = reading->value.toArray();
                    const qsizetype base = rows.size();
                    for (qsizetype i = 0; i < elements.size(); ++i) {
                        LogRow row = LogParser::jsonRow(elements[i], LogParser::prettyJSON(elements[i]), base + i, false);
                        row.setFormatted(row.raw);
                        keep(std::move(row));
                    }
                } else {
                    keep(LogParser::jsonRow(reading->value, entry, rows.size(), reading->wasRepaired));
                }
                continue;
            }
        }
        // The grouping asked whether the line has a timestamp-level prefix; an entry of that
        // line alone need not be asked again.
        const bool prefixRuledOut = index == next && (format == LogInputFormat::automatic || format == LogInputFormat::text)
            && !facts.hasTimestampLevelPrefix();
        keep(LogTextEntries::textRow(std::move(entry), rows.size(), format, prefixRuledOut));
    }
    part.complete = index >= part.end;
    LogLineFormats::forgetRecentMatches();
}

// Parts of about equal size, each starting at a line where every reading starts an entry;
// a stretch without such a line stays in one part. Each line is looked at once at most.
std::vector<Part> cutParts(const QList<QStringView> &lines, int count, int threads, LogRow *rowBlock)
{
    std::vector<Part> parts;
    parts.reserve(size_t(count));
    JSONReach reach(lines, count, threads);
    qsizetype begin = 0;
    qsizetype cut = 0;
    for (int k = 1; k < count && cut < lines.size(); ++k) {
        cut = std::max(cut + 1, lines.size() * k / count);
        while (cut < lines.size() && !alwaysStartsEntry(lines[cut], [&] { return reach.mayReach(cut); }))
            ++cut;
        if (cut >= lines.size())
            break;
        reach.restartAt(cut);
        parts.emplace_back(begin, cut, rowBlock);
        begin = cut;
    }
    parts.emplace_back(begin, lines.size(), rowBlock);
    return parts;
}

// Joins the rows of the parts in order up to the first one cancellation cut short, so
// the rows are always a beginning of the serial reading.
LogSnapshot joinParts(Block<LogRow> &rowBlock, std::vector<Part> &parts)
{
    SnapshotTally tally = std::move(parts.front().tally);
    size_t joined = 0;
    while (joined < parts.size()) {
        const Part &part = parts[joined++];
        if (joined > 1)
            tally.merge(part.tally);
        if (!part.complete)
            break;
    }
    for (size_t k = joined; k < parts.size(); ++k)
        parts[k].rows.clear();
    // The rows move down within the block, in order, so that they overwrite only rows
    // already moved: each part's stretch starts at its first line, which lies past the
    // rows of the parts before unless arrays of objects made more rows than lines.
    qsizetype total = 0;
    bool inPlace = true;
    for (size_t k = 0; k < joined; ++k) {
        total += parts[k].rows.size();
        inPlace = inPlace && (k + 1 == joined || total <= parts[k + 1].begin);
    }
    Block<LogRow> rows = inPlace ? std::move(rowBlock) : Block<LogRow>(QTypedArrayData<LogRow>::allocate(total));
    if (inPlace && total > rows.constAllocatedCapacity())
        rows->reallocate(total, QArrayData::KeepSize);
    const LogRow *const stretches = inPlace ? rows.data() : rowBlock.data();
    qsizetype moved = 0;
    for (size_t k = 0; k < joined; ++k) {
        const qsizetype count = parts[k].rows.size();
        // ids count on from the rows of the parts before
        parts[k].rows.moveTo(rows.data() + moved, stretches + parts[k].begin, moved);
        moved += count;
    }
    rows.size = total;
    // the room of the rows not made, and of the places rows moved from
    if (total > 0 && total < rows.constAllocatedCapacity())
        rows->reallocate(total, QArrayData::KeepSize);
    return tally.finish(QList<LogRow>(std::move(rows)));
}

} // namespace

QList<QStringView> LogLines::splitAtLineFeeds(QStringView text, int threads)
{
    bool carriageReturn = false;
    return splitLines<true>(text, threads, carriageReturn);
}

int LogLines::readingThreads(qsizetype lineCount, qsizetype units, int threads)
{
    // below either of these a part costs less than starting a thread
    constexpr qsizetype kLinesPerThread = 20000;
    constexpr qsizetype kUnitsPerThread = qsizetype(1) << 20;
    return std::max(threadCountFor(lineCount, kLinesPerThread, threads), threadCountFor(units, kUnitsPerThread, threads));
}

LogSnapshot LogParser::parse(const QString &text, LogInputFormat format, int threads)
{
    const bool tryJSON = format == LogInputFormat::automatic || format == LogInputFormat::json;
    if (tryJSON) {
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
    Block<LogRow> rowBlock; // outlives the parts, whose rows it holds
    std::vector<Part> parts;
    {
        // gone before the parts are joined, when the rows take the most room
        bool carriageReturn = false;
        QList<QStringView> lines = splitLines(normalized, threads, carriageReturn);
        if (carriageReturn) {
            lines = {};
            normalized.replace(u"\r\n"_qs, u"\n"_qs);
            lines = splitLines(normalized, threads, carriageReturn);
        }
        const int threadCount = LogLines::readingThreads(lines.size(), normalized.size(), threads);
        rowBlock = Block<LogRow>(QTypedArrayData<LogRow>::allocate(lines.size()));
        parts = cutParts(lines, threadCount > 1 ? threadCount * kPiecesPerThread : 1, threadCount, rowBlock.data());
        HostPlatform::runPiecesOn(qsizetype(parts.size()), threadCount,
                                  [&](qsizetype k) { readPart(normalized, lines, format, parts[size_t(k)]); });
    }
    return joinParts(rowBlock, parts);
}

LogSnapshot LogParser::makeSnapshot(QList<LogRow> rows)
{
    SnapshotTally tally;
    for (const LogRow &row : rows)
        tally.add(row);
    return tally.finish(std::move(rows));
}

namespace {

void SnapshotTally::add(const LogRow &row)
{
    Shape &shape = shapeOf(row.format);
    const LogField *fields = row.fields.constData();
    const LogField *levelField = nullptr; // the first whose name is a level name, as levelText reads
    for (qsizetype k = 0; k < row.fields.size(); ++k) {
        const LogField &field = fields[k];
        Slot &slot = slotFor(shape, k, field);
        if (slot.isLevel && !levelField)
            levelField = &field;
        const QStringView value = field.valueView();
        if (value.size() >= slot.unitsToWiden)
            widen(slot, value);
    }
    if (levelField)
        countLevel(levelField->valueView());
}

void SnapshotTally::widen(Slot &slot, QStringView value)
{
    const auto widthOf = [](qsizetype clusters) { return std::min(double(std::min(clusters, kClusters)) * 7 + 24, 320.0); };
    // A text has at most as many clusters as units, so a value that cannot widen the
    // column is not counted, nor is any shorter one after it (widths only grow).
    qsizetype n = slot.nameClusters;
    if (*slot.width >= widthOf(std::max(n, value.size()))) {
        slot.unitsToWiden = value.size() + 1;
        return;
    }
    if (n < kClusters && value.size() > n)
        n = std::max(n, clusterCountUpTo(value, kClusters));
    *slot.width = std::max(*slot.width, widthOf(n));
}

SnapshotTally::Shape &SnapshotTally::shapeOf(const QString &format)
{
    for (Shape &shape : m_shapes) {
        if (shape.format == format.constData())
            return shape;
    }
    Shape &shape = m_shapes[m_nextShape];
    m_nextShape = (m_nextShape + 1) % m_shapes.size();
    shape.format = format.constData();
    shape.slots.clear();
    return shape;
}

SnapshotTally::Slot &SnapshotTally::slotFor(Shape &shape, qsizetype k, const LogField &field)
{
    const QStringView name = field.nameView();
    const size_t at = size_t(k);
    if (at < shape.slots.size() && LogText::sameUnits(shape.slots[at].name, name))
        return shape.slots[at];
    Slot found{field.name(), clusterCountUpTo(name, kClusters), nullptr, 0, LogRow::isLevelName(name)};
    auto place = m_widths.find(found.name);
    if (place == m_widths.end()) {
        place = m_widths.insert(found.name, 110);
        forgetPlaces();
    }
    found.width = &place.value();
    if (at < shape.slots.size()) {
        shape.slots[at] = std::move(found);
        return shape.slots[at];
    }
    if (at == shape.slots.size())
        return shape.slots.emplace_back(std::move(found));
    m_spare = std::move(found);
    return m_spare;
}

void SnapshotTally::countLevel(QStringView text)
{
    auto level = std::find_if(m_recentLevels.begin(), m_recentLevels.end(),
                              [&](const Level &known) { return asciiUpperEquals(text, known.upper); });
    if (level == m_recentLevels.end()) {
        const QString upper = text.toString().toUpper();
        level = std::find_if(m_recentLevels.begin(), m_recentLevels.end(),
                             [&](const Level &known) { return known.upper == upper; });
        if (level == m_recentLevels.end()) {
            const qsizetype before = m_levels.size();
            qint64 *count = &m_levels[upper];
            if (m_levels.size() != before)
                m_recentLevels.clear(); // the insertion may have moved every count
            m_recentLevels.push_back({upper, count});
            level = m_recentLevels.end() - 1;
        }
    }
    ++*level->count;
}

void SnapshotTally::forgetPlaces()
{
    for (Shape &shape : m_shapes)
        shape.slots.clear();
}

void SnapshotTally::merge(const SnapshotTally &other)
{
    forgetPlaces();
    m_recentLevels.clear();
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
