// The log report: entries counted by level, the time they span, the error and
// warning entries, and the problem messages that keep coming back.
#include "Engines/Paste/PasteAnalyzer.h"

#include "Engines/Paste/PasteFormat.h"
#include "Engines/Log/PasteLogLevel.h"
#include "Engines/Log/LogLineStart.h"
#include "Engines/Time/PasteTimestampReader.h"

#include "Engines/Log/LogEntryRows.h"
#include "Engines/Log/LogSummaryRow.h"
#include "Engines/Log/QelLogParsing.h"

#include "HostPlatform/Cancellation.h"
#include "HostPlatform/ParallelPieces.h"
#include "HostPlatform/Text.h"

#include <QHash>

#include <cmath>

#include <algorithm>
#include <memory>
#include <tuple>
#include <utility>
#include <deque>
#include <vector>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature {

std::optional<QString> normalizedLogLevel(QStringView level)
{
    static const QString names[] = {u"Error"_s, u"Warn"_s, u"Info"_s, u"Debug"_s};
    if (const std::optional<LogFeature::LogSummaryRow::Level> known = LogFeature::LogSummaryRow::levelOf(level))
        return names[known->rank];
    // pino's and bunyan's numbers
    const int rank = level == u"60" || level == u"50" ? 0 : level == u"40" ? 1 : level == u"30" ? 2
                   : level == u"20" || level == u"10" ? 3 : -1;
    return rank < 0 ? std::nullopt : std::optional(names[rank]);
}

namespace PasteAnalyzer {

namespace {

constexpr qsizetype kProblemRowLimit = 200;
constexpr qsizetype kExportBesideRowLimit = 1000;

const QString kTimePattern = uR"(\d{4}-\d{2}-\d{2}[T ]\d{2}:\d{2}:\d{2}(\.\d+)?(Z|[+-]\d{2}:?\d{2})?)"_s;
const QString kLevelWordPattern =
    uR"(\b(FATAL|CRITICAL|CRIT|SEVERE|PANIC|EMERG(?:ENCY)?|ALERT|ERROR|ERR|WARN|WARNING|INFO|NOTICE|DEBUG|TRACE)\b)"_s;

QStringView firstMatch(QStringView text, const QString &pattern, bool caseInsensitive)
{
    const auto expression = PasteFormat::regex(pattern, caseInsensitive);
    if (!expression)
        return {};
    const auto match = expression->firstMatch(text);
    return match ? match->captured(text) : QStringView();
}

PasteTone levelTone(const QString &bucket)
{
    return bucket == u"error" ? PasteTone::bad : PasteTone::warn;
}

bool isASCIILetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isASCIIDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool isASCIIWordCharacter(char16_t c)
{
    return isASCIILetter(c) || isASCIIDigit(c) || c == u'_';
}

// Letters, one "_", then letters and digits: the whole word the identifier pattern
// below matches.
bool isIdentifierWord(QStringView word)
{
    qsizetype i = 0;
    while (i < word.size() && isASCIILetter(word.at(i).unicode()))
        ++i;
    if (i == 0 || i + 1 >= word.size() || word.at(i) != u'_')
        return false;
    for (++i; i < word.size(); ++i) {
        if (word.at(i) == u'_')
            return false;
    }
    return true;
}

// The patterns repeats are counted by: identifiers and numbers of a message replaced by
// placeholders. One maker serves one thread and keeps its buffers from message to message.
class MessagePatterns
{
public:
    const QString &of(QStringView message);

private:
    void asciiPattern(QStringView message);

    QString m_words;
    QString m_pattern;
};

const QString &MessagePatterns::of(QStringView message)
{
    if (HostPlatform::Text::isAscii(message)) {
        asciiPattern(message);
        return m_pattern;
    }
    static const QString identifiers = uR"(\b[a-z]+_[a-z0-9]+\b)"_s;
    static const QString numbers = uR"(\d+(\.\d+)?)"_s;
    m_pattern = message.toString();
    if (const auto expression = PasteFormat::regex(identifiers, true))
        m_pattern = expression->replaceAll(m_pattern, u"\u2039id\u203A");
    if (const auto expression = PasteFormat::regex(numbers, false))
        m_pattern = expression->replaceAll(m_pattern, u"#");
    return m_pattern;
}

// The two replacements for a text of ASCII alone, where the expressions' words,
// boundaries and digits are ASCII ones: an identifier match is always a whole word, a
// number a run of digits with an optional fraction.
void MessagePatterns::asciiPattern(QStringView message)
{
    // Written through pointers into buffers kept from message to message: an identifier
    // of three units becomes four, so the words take at most 4/3 of the message.
    const qsizetype room = message.size() + message.size() / 3 + 4;
    if (m_words.size() < room)
        m_words.resize(room);
    char16_t *const words = reinterpret_cast<char16_t *>(m_words.data());
    char16_t *w = words;
    const char16_t *const text = message.utf16();
    for (qsizetype i = 0; i < message.size();) {
        if (!isASCIIWordCharacter(text[i])) {
            *w++ = text[i++];
            continue;
        }
        qsizetype end = i;
        while (end < message.size() && isASCIIWordCharacter(text[end]))
            ++end;
        if (isIdentifierWord(message.sliced(i, end - i))) {
            static constexpr char16_t placeholder[] = u"\u2039id\u203A";
            w = std::copy(std::begin(placeholder), std::end(placeholder) - 1, w);
        } else {
            w = std::copy(text + i, text + end, w);
        }
        i = end;
    }
    const qsizetype size = w - words;
    if (m_pattern.size() < size)
        m_pattern.resize(size);
    char16_t *const pattern = reinterpret_cast<char16_t *>(m_pattern.data());
    char16_t *p = pattern;
    for (qsizetype i = 0; i < size;) {
        if (!isASCIIDigit(words[i])) {
            *p++ = words[i++];
            continue;
        }
        while (i < size && isASCIIDigit(words[i]))
            ++i;
        if (i + 1 < size && words[i] == u'.' && isASCIIDigit(words[i + 1])) {
            for (i += 2; i < size && isASCIIDigit(words[i]);)
                ++i;
        }
        *p++ = u'#';
    }
    m_pattern.resize(p - pattern); // shrinking keeps the buffer
}

PasteRow dimKeyRow(const QString &key, const QString &value, PasteTone tone)
{
    return PasteRow{key, value, QString(), tone, PasteTone::dim, false, std::nullopt};
}

// A pattern with its hash, which is worked out once: for the piece's table, and again to
// find the pattern's shard and its place in the shard's table when pieces are merged.
struct HashedPattern
{
    QStringView text;
    size_t hash = 0;

    friend bool operator==(const HashedPattern &a, const HashedPattern &b) { return a.text == b.text; }
    friend size_t qHash(const HashedPattern &pattern, size_t seed) { return pattern.hash ^ seed; }
};

// The problem patterns of one piece of the entries, with how often each came and the
// level bucket of its first entry, in the order they first came.
class RepeatCounter
{
public:
    struct Repeat
    {
        QString pattern;
        size_t hash = 0;
        qint64 count = 0;
        QString bucket;

        HashedPattern key() const { return {pattern, hash}; }
    };

    // `pattern` may be a buffer its maker goes on writing in: a new pattern is copied.
    void add(QStringView pattern, const QString &bucket)
    {
        const HashedPattern key{pattern, qHash(pattern)};
        auto found = m_index.constFind(key);
        if (found == m_index.cend()) {
            m_repeats.push_back(Repeat{pattern.toString(), key.hash, 0, bucket});
            // The key views the string kept in the list, whose characters stay put.
            found = m_index.insert(m_repeats.back().key(), m_repeats.size() - 1);
        }
        ++m_repeats[*found].count;
    }
    const std::vector<Repeat> &repeats() const { return m_repeats; }

private:
    std::vector<Repeat> m_repeats;
    QHash<HashedPattern, size_t> m_index;
};

// A pattern counted over every piece, and where it first came: its first piece, and its
// place among that piece's patterns.
struct MergedRepeat
{
    const RepeatCounter::Repeat *first = nullptr;
    qint64 count = 0;
    size_t piece = 0;
    size_t place = 0;

    // More often first; of as often, the one that came first.
    bool operator<(const MergedRepeat &other) const
    {
        if (count != other.count)
            return count > other.count;
        return std::pair(piece, place) < std::pair(other.piece, other.place);
    }
};

// The `limit` patterns that came most often over all pieces, and more than once. Every
// pattern is counted in one of a few shards by its hash, the shards side by side, each
// keeping its own most frequent.
std::vector<MergedRepeat> mostRepeated(const std::vector<const RepeatCounter *> &pieces, size_t limit)
{
    qsizetype patterns = 0;
    for (const RepeatCounter *piece : pieces)
        patterns += qsizetype(piece->repeats().size());
    const qsizetype shards = HostPlatform::pieceCount(patterns, 16'384);
    std::vector<std::vector<MergedRepeat>> tops(static_cast<size_t>(shards));
    HostPlatform::runPieces(shards, [&](qsizetype shard) {
        QHash<HashedPattern, MergedRepeat> merged;
        for (size_t k = 0; k < pieces.size(); ++k) {
            const std::vector<RepeatCounter::Repeat> &repeats = pieces[k]->repeats();
            for (size_t place = 0; place < repeats.size(); ++place) {
                const RepeatCounter::Repeat &repeat = repeats[place];
                // By the hash's high bits: the tables place keys by the low ones.
                if (qsizetype((repeat.hash >> 40) % size_t(shards)) != shard)
                    continue;
                auto found = merged.find(repeat.key());
                if (found == merged.end())
                    merged.insert(repeat.key(), MergedRepeat{&repeat, repeat.count, k, place});
                else
                    found->count += repeat.count;
            }
        }
        std::vector<MergedRepeat> &top = tops[size_t(shard)];
        for (const MergedRepeat &repeat : std::as_const(merged)) {
            if (repeat.count > 1)
                top.push_back(repeat);
        }
        const size_t kept = std::min(limit, top.size());
        std::partial_sort(top.begin(), top.begin() + qsizetype(kept), top.end());
        top.resize(kept);
    });
    std::vector<MergedRepeat> all;
    for (const std::vector<MergedRepeat> &top : tops)
        all.insert(all.end(), top.begin(), top.end());
    std::sort(all.begin(), all.end());
    all.resize(std::min(limit, all.size()));
    return all;
}

// A word of ASCII letters, digits and "_" equal to one of the level words, ignoring case.
bool isLevelWord(QStringView word)
{
    static constexpr QStringView words[] = {u"FATAL", u"CRITICAL", u"CRIT", u"SEVERE", u"PANIC", u"EMERG",
                                            u"EMERGENCY", u"ALERT", u"ERROR", u"ERR", u"WARN", u"WARNING",
                                            u"INFO", u"NOTICE", u"DEBUG", u"TRACE"};
    for (const QStringView candidate : words) {
        if (candidate.size() == word.size() && candidate.compare(word, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The expression's words all consist of word characters, so in ASCII text its first
// match is the first whole word that is a level word.
QStringView asciiLevelWord(QStringView text)
{
    for (qsizetype i = 0; i < text.size();) {
        if (!isASCIIWordCharacter(text.at(i).unicode())) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && isASCIIWordCharacter(text.at(end).unicode()))
            ++end;
        if (end - i <= 9 && isLevelWord(text.sliced(i, end - i)))
            return text.sliced(i, end - i);
        i = end;
    }
    return {};
}

// The timestamp expression at `at` in ASCII text: its length, or 0.
qsizetype asciiTimestampAt(QStringView text, qsizetype at)
{
    const auto digits = [&](qsizetype from, qsizetype count) {
        if (from + count > text.size())
            return false;
        for (qsizetype i = from; i < from + count; ++i) {
            if (!isASCIIDigit(text.at(i).unicode()))
                return false;
        }
        return true;
    };
    const auto is = [&](qsizetype i, char16_t c) { return i < text.size() && text.at(i) == c; };
    if (!digits(at, 4) || !is(at + 4, u'-') || !digits(at + 5, 2) || !is(at + 7, u'-') || !digits(at + 8, 2)
        || !(is(at + 10, u'T') || is(at + 10, u' ')) || !digits(at + 11, 2) || !is(at + 13, u':')
        || !digits(at + 14, 2) || !is(at + 16, u':') || !digits(at + 17, 2))
        return 0;
    qsizetype end = at + 19;
    if (is(end, u'.') && digits(end + 1, 1)) {
        for (end += 2; digits(end, 1);)
            ++end;
    }
    if (is(end, u'Z'))
        return end + 1 - at;
    if ((is(end, u'+') || is(end, u'-')) && digits(end + 1, 2)) {
        const qsizetype minutes = end + 3 + (is(end + 3, u':') ? 1 : 0);
        if (digits(minutes, 2))
            return minutes + 2 - at;
    }
    return end - at;
}

// What one piece of the entries adds to the report. Pieces are read at once and merged
// in their order, so every count, first and last is that of one walk through all.
struct Tally
{
    qint64 errors = 0;
    qint64 warnings = 0;
    qint64 repaired = 0;
    qint64 dateCount = 0;
    std::optional<qint64> earliest; // milliseconds after the epoch
    std::optional<qint64> latest;
    QList<PasteRow> problems; // at most kProblemRowLimit

    void add(Tally &&later);
};

void Tally::add(Tally &&later)
{
    errors += later.errors;
    warnings += later.warnings;
    repaired += later.repaired;
    dateCount += later.dateCount;
    if (later.earliest && (!earliest || *later.earliest < *earliest))
        earliest = later.earliest;
    if (later.latest && (!latest || *later.latest > *latest))
        latest = later.latest;
    for (PasteRow &problem : later.problems) {
        if (problems.size() >= kProblemRowLimit)
            break;
        problems.append(std::move(problem));
    }
}

// The report's list of entries, its room taken at once and every entry moved into its
// place by the thread that reads it: a list of default entries made first would have one
// thread write, and fault in, all its pages before the others begin. The pieces' threads
// each build a run of consecutive places; what they built is undone when the list is not
// taken (the reading was cancelled).
class EntryStore
{
public:
    EntryStore(qsizetype count, qsizetype pieces)
        : m_built(size_t(pieces), {0, 0})
        , m_count(count)
    {
        if (count > 0)
            std::tie(m_header, m_data) = QTypedArrayData<LogFeature::LogSummaryRow>::allocate(count);
    }
    ~EntryStore()
    {
        if (!m_header)
            return;
        for (const auto &[first, end] : m_built)
            std::destroy(m_data + first, m_data + end);
        QTypedArrayData<LogFeature::LogSummaryRow>::deallocate(m_header);
    }
    EntryStore(const EntryStore &) = delete;
    EntryStore &operator=(const EntryStore &) = delete;

    // Called by one piece's thread with its indices in order, each once.
    void build(qsizetype piece, qsizetype index, LogFeature::LogSummaryRow &&entry)
    {
        new (m_data + index) LogFeature::LogSummaryRow(std::move(entry));
        auto &[first, end] = m_built[size_t(piece)];
        if (first == end)
            first = index;
        end = index + 1;
    }
    // Where each built entry lies until the list is taken, and in the list after.
    const LogFeature::LogSummaryRow *data() const { return m_data; }
    // Once every place is built.
    QList<LogFeature::LogSummaryRow> take()
    {
        if (!m_header)
            return {};
        QList<LogFeature::LogSummaryRow> list(QArrayDataPointer(std::exchange(m_header, nullptr), m_data, m_count));
        return list;
    }

private:
    std::vector<std::pair<qsizetype, qsizetype>> m_built; // each piece's places
    QTypedArrayData<LogFeature::LogSummaryRow> *m_header = nullptr;
    LogFeature::LogSummaryRow *m_data = nullptr;
    qsizetype m_count = 0;
};

// Reads the entries of one piece on one thread: counts into a tally, then moves each
// summary row into the store.
class EntryReader
{
public:
    // `count` is about the number of entries the piece holds.
    EntryReader(EntryStore &entries, qsizetype piece, qsizetype count)
        : classes(count)
        , m_entries(entries)
        , m_piece(piece)
    {
    }

    void read(LogFeature::LogSummaryRow &summary, qsizetype index);
    Tally tally;
    RepeatCounter repeats;
    LogClassification::Piece classes;

private:
    const QString &bucketOf(const LogFeature::LogSummaryRow &summary);
    std::optional<qint64> millisecondsOf(QStringView text);

    EntryStore &m_entries;
    qsizetype m_piece;
    QHash<QString, QString> m_buckets; // entries mostly repeat a handful of level texts
    QString m_lastLevel; // the level text looked up last, and its bucket
    QString m_lastBucket;
    const QString m_noBucket;
    std::optional<PasteTimestampFormatters> m_formatters; // built when the fast reader fails
    QString m_lastTime; // the last text the fast reader failed on, and its date
    std::optional<qint64> m_lastDate;
    QString m_dashed; // a slashed date written with dashes
    PasteLocalOffsets m_offsets;
    MessagePatterns m_patterns;
};

const QString &EntryReader::bucketOf(const LogFeature::LogSummaryRow &summary)
{
    // The log engine's level, as the Log Viewer counts it; an entry it gives none has none.
    if (summary.level.isEmpty())
        return m_noBucket;
    // Rows of one level mostly share its upper-case string with the row before.
    if (summary.level.constData() == m_lastLevel.constData() && summary.level.size() == m_lastLevel.size())
        return m_lastBucket;
    auto known = m_buckets.constFind(summary.level);
    if (known == m_buckets.constEnd())
        known = m_buckets.insert(summary.level, logLevelBucket(summary.level));
    m_lastLevel = summary.level;
    m_lastBucket = *known;
    return m_lastBucket;
}

std::optional<qint64> EntryReader::millisecondsOf(QStringView text)
{
    if (auto date = readISOMilliseconds(text, m_offsets))
        return date;
    // nginx's error log writes its date with slashes ("2025/12/28 10:00:00"), otherwise as
    // the ISO reader reads it, local time included.
    if (text.size() >= 19 && text[4] == u'/' && text[7] == u'/') {
        m_dashed.resize(0); // keeps the buffer
        m_dashed.append(text);
        m_dashed[4] = m_dashed[7] = u'-';
        if (auto date = readISOMilliseconds(m_dashed, m_offsets))
            return date;
    }
    // an access log's "14/Mar/2026:10:12:33 +0000", as the Log Viewer reads it
    if (LogFeature::LogLineStart::opensWithSlashedDay(text)) {
        if (const auto time = LogFeature::LogLineStart::readTime(text); time && time->hasDate())
            return qint64(std::llround(time->secondsSinceEpoch() * 1000));
    }
    // The formatters' patterns and the epoch reader all start with a number: a time that
    // starts with a word (syslog's "Jan 15 10:00:00") is none of theirs.
    if (!text.isEmpty() && isASCIILetter(text.front().unicode()))
        return std::nullopt;
    // Entries of one second share their time text, and the formatters are slow to say no.
    if (text == m_lastTime)
        return m_lastDate;
    if (!m_formatters)
        m_formatters = timestampFormatters();
    std::optional<QDateTime> date = readTimestamp(text, *m_formatters);
    if (!date)
        date = readEpochTimestamp(text);
    m_lastTime.resize(0); // keeps the buffer
    m_lastTime.append(text);
    m_lastDate = date ? std::optional<qint64>(date->toMSecsSinceEpoch()) : std::nullopt;
    return m_lastDate;
}

void EntryReader::read(LogFeature::LogSummaryRow &summary, qsizetype index)
{
    tally.repaired += summary.wasRepaired;
    const QString &bucket = bucketOf(summary);
    const bool error = bucket == u"error";
    const bool warning = bucket == u"warn";
    tally.errors += error;
    tally.warnings += warning;

    QStringView timeText;
    bool haveTime = false;
    // The fields are in column order: the time's come first.
    for (const LogFeature::LogField &field : summary.fields) {
        if (LogFeature::LogSummaryRow::column(field.nameView()) == LogFeature::LogSummaryColumn::time) {
            timeText = field.valueView();
            haveTime = true;
            break;
        }
    }
    if (haveTime) {
        if (const std::optional<qint64> date = millisecondsOf(timeText)) {
            ++tally.dateCount;
            if (!tally.earliest || *date < *tally.earliest)
                tally.earliest = *date;
            if (!tally.latest || *date > *tally.latest)
                tally.latest = *date;
        }
    }

    if (error || warning) {
        const QStringView message = HostPlatform::Text::trimmedWhitespace(summary.message);
        if (tally.problems.size() < kProblemRowLimit)
            tally.problems.append(dimKeyRow(u"#"_s + QString::number(summary.id + 1), message.toString(), levelTone(bucket)));
        repeats.add(m_patterns.of(message), bucket);
    }
    classes.add(summary);
    m_entries.build(m_piece, index, std::move(summary));
}

} // namespace

QStringView firstLogLevelWord(QStringView text)
{
    if (HostPlatform::Text::isAscii(text))
        return asciiLevelWord(text);
    return firstMatch(text, kLevelWordPattern, true);
}

QStringView firstLogTimestamp(QStringView text)
{
    if (!HostPlatform::Text::isAscii(text))
        return firstMatch(text, kTimePattern, false);
    for (qsizetype at = 0; at + 19 <= text.size(); ++at) {
        if (const qsizetype length = asciiTimestampAt(text, at))
            return text.sliced(at, length);
    }
    return {};
}

QString logLevelBucket(QStringView level)
{
    if (level.size() <= 11) {
        if (const auto normalized = normalizedLogLevel(level))
            return normalized->toLower();
    }
    const QStringView word = firstLogLevelWord(level);
    if (word.isEmpty())
        return {};
    const auto normalized = normalizedLogLevel(word);
    return normalized ? normalized->toLower() : QString();
}

PasteReport logsReport(const QString &text, const QDateTime &now)
{
    return logsReport(text, DesktopWorkspace::parseLogLines(text, {}, {}), now);
}

PasteReport logsReport(const QString &text, QList<DesktopWorkspace::QelLogLine> lines, const QDateTime &now)
{
    // The report reads the log engine's entries, each condensed into the summary row the
    // card and the export are made of, with its time as the Log Viewer shows it.
    // A long log's entries would double their fields with `extra`; the table takes it from
    // the end of `fields` for the lines it shows. Each entry is read as soon as its summary
    // row is made, on the summary's thread.
    const qsizetype entryCount = lines.size();
    const qsizetype pieces = LogFeature::LogSummaryRow::condensingPieces(entryCount);
    EntryStore store(entryCount, pieces);
    std::deque<EntryReader> readers; // which stay where they are made
    for (qsizetype k = 0; k < pieces; ++k)
        readers.emplace_back(store, k, entryCount / pieces + 1);
    LogFeature::EntryExport exportPlan(text, entryCount);
    LogFeature::condenseEntries(
        text, lines, LogFeature::LogSummaryRow::Content::withoutExtra,
        [&](qsizetype piece, qsizetype i, LogFeature::LogSummaryRow &&summary) {
            if ((i & 1023) == 1023)
                HostPlatform::checkCancellation();
            readers[size_t(piece)].read(summary, i);
        },
        [&](qsizetype piece) { exportPlan.measure(piece, store.data(), lines.constData()); });
    QList<LogFeature::LogSummaryRow> entries = store.take();
    // The JSON export's pieces are measured: its text is written beside the rest.
    std::optional<QString> conversion;
    HostPlatform::BackgroundPiece exporting([&] {
        if (const auto exported = exportPlan.write(); exported && *exported)
            conversion = **exported;
    }, entryCount >= kExportBesideRowLimit);
    Tally tally;
    std::vector<LogClassification::Piece> classes;
    classes.reserve(readers.size());
    std::vector<const RepeatCounter *> repeats;
    for (EntryReader &reader : readers) {
        tally.add(std::move(reader.tally));
        classes.push_back(std::move(reader.classes));
        repeats.push_back(&reader.repeats);
    }

    const qint64 spanMilliseconds = tally.dateCount >= 2 ? *tally.latest - *tally.earliest : 0;
    const QDateTime epoch = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    const QString spanText =
        PasteFormat::relativeTime(QDateTime::fromMSecsSinceEpoch(spanMilliseconds, Qt::UTC), epoch).sliced(3);
    const bool hasSpan = spanMilliseconds > 0;

    const qint64 errors = tally.errors;
    const qint64 warnings = tally.warnings;

    PasteReport report;
    report.label = u"Logs"_s;
    report.tone = PasteTone::warn;
    report.highlights = {
        PasteHighlight{u"Lines"_s, QString::number(entryCount), PasteTone::fg},
        PasteHighlight{u"Errors"_s, QString::number(errors), errors >= 1 ? PasteTone::bad : PasteTone::fg},
        PasteHighlight{u"Warnings"_s, QString::number(warnings), warnings >= 1 ? PasteTone::warn : PasteTone::fg},
    };
    if (hasSpan) {
        report.highlights.append(PasteHighlight{u"Time span"_s, spanText, PasteTone::fg});
        report.highlights.append(
            PasteHighlight{u"Last entry"_s, PasteFormat::relativeTime(QDateTime::fromMSecsSinceEpoch(*tally.latest, Qt::UTC), now), PasteTone::fg});
    }
    if (tally.repaired > 0)
        report.highlights.append(PasteHighlight{
            u"Correction"_s, QString::number(tally.repaired) + u" JSON records corrected"_s, PasteTone::warn});

    report.sections.append(PasteSection{u"Entries"_s, PasteSection::Logs{entries, LogClassification(std::move(classes))}, text, false, std::nullopt});

    if (const std::vector<MergedRepeat> repeated = mostRepeated(repeats, 5); !repeated.empty()) {
        QList<PasteRow> rows;
        for (const MergedRepeat &repeat : repeated)
            rows.append(dimKeyRow(u"\u00D7"_s + QString::number(repeat.count), repeat.first->pattern,
                                  levelTone(repeat.first->bucket)));
        report.sections.append(PasteSection{u"Repeated"_s, PasteSection::Rows{rows}, std::nullopt, false, std::nullopt});
    }
    if (!tally.problems.isEmpty()) {
        report.sections.append(PasteSection{u"Errors & warnings"_s, PasteSection::Rows{std::move(tally.problems)},
                                            std::nullopt, false, std::nullopt});
    }

    report.summary = PasteFormat::counted(entryCount, u"entry", u"entries");
    if (hasSpan)
        report.summary += u" · "_s + spanText;
    if (warnings > 0)
        report.summary += u" · "_s + QString::number(warnings) + u" warning"_s + (warnings == 1 ? u""_s : u"s"_s);

    exporting.wait();
    report.conversion = std::move(conversion);
    HostPlatform::releaseInBackground(std::move(lines));
    return report;
}

} // namespace PasteAnalyzer

} // namespace WorkspaceFeature
