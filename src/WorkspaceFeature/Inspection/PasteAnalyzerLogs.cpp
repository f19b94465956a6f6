// The log report: entries counted by level, the time they span, the error and
// warning entries, and the problem messages that keep coming back.
#include "WorkspaceFeature/Inspection/PasteAnalyzer.h"

#include "WorkspaceFeature/Inspection/PasteFormat.h"
#include "WorkspaceFeature/Inspection/PasteLogLevel.h"
#include "WorkspaceFeature/Inspection/PasteTimestampReader.h"

#include "LogFeature/Engine/LogParser.h"
#include "LogFeature/Engine/LogSummaryRow.h"

#include "HostPlatform/Cancellation.h"
#include "HostPlatform/ParallelPieces.h"
#include "HostPlatform/Text.h"

#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature {

// Ignores case but does not trim, and matches the whole text only. LogFilter compares the four
// returned names with its level sets and level indices, so their spelling has to stay in step with
// those.
std::optional<QString> normalizedLogLevel(QStringView level)
{
    static const QHash<QString, QString> levels = [] {
        QHash<QString, QString> map;
        for (const char16_t *word : {u"ERROR", u"ERR", u"FATAL", u"CRITICAL", u"CRIT", u"SEVERE", u"PANIC",
                                     u"EMERGENCY", u"EMERG", u"ALERT", u"50", u"60"})
            map.insert(QString::fromUtf16(word), u"Error"_s);
        for (const char16_t *word : {u"WARN", u"WARNING", u"40"})
            map.insert(QString::fromUtf16(word), u"Warn"_s);
        for (const char16_t *word : {u"INFO", u"NOTICE", u"INFORMATION", u"30"})
            map.insert(QString::fromUtf16(word), u"Info"_s);
        for (const char16_t *word : {u"DEBUG", u"TRACE", u"VERBOSE", u"FINE", u"FINER", u"FINEST", u"10", u"20"})
            map.insert(QString::fromUtf16(word), u"Debug"_s);
        return map;
    }();
    const auto found = levels.constFind(level.toString().toUpper());
    if (found == levels.cend())
        return std::nullopt;
    return *found;
}

namespace PasteAnalyzer {

namespace {

// Limits only the rows listed as problems; counts and repeats still take in every entry.
constexpr qsizetype kProblemRowLimit = 200;
constexpr qsizetype kExportBesideRowLimit = 1000;

const QString kTimePattern = uR"(\d{4}-\d{2}-\d{2}[T ]\d{2}:\d{2}:\d{2}(\.\d+)?(Z|[+-]\d{2}:?\d{2})?)"_s;
// Each word here is also a key of normalizedLogLevel; one added only here would be found and then
// give no bucket. The closing word boundary makes WARNING match in full although WARN is tried
// first.
const QString kLevelWordPattern =
    uR"(\b(FATAL|CRITICAL|CRIT|SEVERE|PANIC|EMERG(?:ENCY)?|ALERT|ERROR|ERR|WARN|WARNING|INFO|NOTICE|DEBUG|TRACE)\b)"_s;

// Gives an empty view both when no expression can be made from the pattern and when nothing
// matches. The result points into text.
QStringView firstMatch(QStringView text, const QString &pattern, bool caseInsensitive)
{
    const auto expression = PasteFormat::regex(pattern, caseInsensitive);
    if (!expression)
        return {};
    const auto match = expression->firstMatch(text);
    return match ? match->captured(text) : QStringView();
}

// Expects "error" or "warn"; logsReport has skipped entries of other buckets before it calls this.
PasteTone levelTone(const QString &bucket)
{
    return bucket == u"error" ? PasteTone::bad : PasteTone::warn;
}

// Trims spaces and tabs of every kind, keeping line breaks.
QString trimmedSpaces(const QString &text)
{
    return HostPlatform::Text::trimmedWhitespace(text).toString();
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
    // Rejects words without leading letters, without an underscore after them, or with nothing
    // behind it: "user2_id" and "user_" fail, "user_id42" passes.
    if (i == 0 || i + 1 >= word.size() || word.at(i) != u'_')
        return false;
    // A second underscore rules the word out, as the expression would find no word boundary there:
    // "user_id_2" is left as it is.
    for (++i; i < word.size(); ++i) {
        if (word.at(i) == u'_')
            return false;
    }
    return true;
}

// The two replacements of messagePattern for a text of ASCII alone, where the
// expressions' words, boundaries and digits are ASCII ones: an identifier match is
// always a whole word, a number a run of digits with an optional fraction.
QString asciiMessagePattern(QStringView message)
{
    // Identifiers must be replaced before numbers. Otherwise "order_981" would turn into "order_#"
    // and never be seen as an identifier. "Order order_981 took 12.5 ms" becomes "Order ‹id› took
    // # ms".
    QString words;
    words.reserve(message.size());
    for (qsizetype i = 0; i < message.size();) {
        if (!isASCIIWordCharacter(message.at(i).unicode())) {
            words.append(message.at(i++));
            continue;
        }
        qsizetype end = i;
        while (end < message.size() && isASCIIWordCharacter(message.at(end).unicode()))
            ++end;
        const QStringView word = message.sliced(i, end - i);
        if (isIdentifierWord(word))
            words.append(u"\u2039id\u203A");
        else
            words.append(word);
        i = end;
    }
    QString pattern;
    pattern.reserve(words.size());
    for (qsizetype i = 0; i < words.size();) {
        if (!isASCIIDigit(words.at(i).unicode())) {
            pattern.append(words.at(i++));
            continue;
        }
        while (i < words.size() && isASCIIDigit(words.at(i).unicode()))
            ++i;
        // A dot belongs to the number only when a digit follows, so "3." becomes "#." and "1.2.3"
        // becomes "#.#". Digits inside other words are replaced too: "http2" gives "http#".
        if (i + 1 < words.size() && words.at(i) == u'.' && isASCIIDigit(words.at(i + 1).unicode())) {
            for (i += 2; i < words.size() && isASCIIDigit(words.at(i).unicode());)
                ++i;
        }
        pattern.append(u'#');
    }
    return pattern;
}

// Reduces a message to a form in which entries that differ only in ids and numbers are equal. Both
// expressions must keep agreeing with asciiMessagePattern, or the same kind of message would be
// grouped differently depending on its characters.
QString messagePattern(const QString &message)
{
    if (HostPlatform::Text::isAscii(message))
        return asciiMessagePattern(message);
    static const QString identifiers = uR"(\b[a-z]+_[a-z0-9]+\b)"_s;
    static const QString numbers = uR"(\d+(\.\d+)?)"_s;
    QString pattern = message;
    if (const auto expression = PasteFormat::regex(identifiers, true))
        pattern = expression->replaceAll(pattern, u"\u2039id\u203A");
    if (const auto expression = PasteFormat::regex(numbers, false))
        pattern = expression->replaceAll(pattern, u"#");
    return pattern;
}

PasteRow dimKeyRow(const QString &key, const QString &value, PasteTone tone)
{
    return PasteRow{key, value, QString(), tone, PasteTone::dim, false, std::nullopt};
}

// The bucket is that of the first entry with the pattern; later entries raise the count but do not
// change the tone.
struct Repeat
{
    qint64 count = 0;
    QString bucket;
};

} // namespace

QString logLevelBucket(QStringView level)
{
    // The longest known level name, INFORMATION, has 11 characters, so a longer text can skip the
    // direct lookup. Whole raw lines come here as well: "[error] disk full" goes on to the word
    // search and gives "error".
    if (level.size() <= 11) {
        if (const auto normalized = normalizedLogLevel(level))
            return normalized->toLower();
    }
    const QStringView word = firstMatch(level, kLevelWordPattern, true);
    if (word.isEmpty())
        return {};
    const auto normalized = normalizedLogLevel(word);
    return normalized ? normalized->toLower() : QString();
}

PasteReport logsReport(const QString &text, const QDateTime &now)
{
    LogFeature::LogSnapshot snapshot = LogFeature::LogParser::parse(text, LogFeature::LogInputFormat::automatic);
    // The JSON export needs nothing but the parsed rows: for a long log it is made
    // beside the rest.
    std::optional<QString> conversion;
    // The piece reads snapshot.rows and writes conversion by reference. Until wait() returns, the
    // rows must not be changed or moved and conversion must not be read.
    HostPlatform::BackgroundPiece exporting([&] {
        if (const auto exported = LogFeature::LogParser::exportJSON(snapshot.rows); exported && *exported)
            conversion = **exported;
    }, snapshot.rows.size() >= kExportBesideRowLimit);
    QList<LogFeature::LogSummaryRow> summaries = LogFeature::LogSummaryRow::rows(snapshot.rows);
    const PasteTimestampFormatters formatters = timestampFormatters();

    QHash<QString, qint64> counts;
    QHash<QString, QString> buckets;
    QHash<QString, Repeat> repeats;
    QStringList firstSeen;
    QList<PasteRow> problems;
    std::optional<QDateTime> earliest;
    std::optional<QDateTime> latest;
    qint64 dateCount = 0;
    qint64 repaired = 0;
    QList<PasteLogEntry> entries;
    entries.reserve(summaries.size());

    // Both lists are indexed with the same i, so the loop stops at the end of the shorter one.
    const qsizetype pairs = std::min(snapshot.rows.size(), summaries.size());
    for (qsizetype i = 0; i < pairs; ++i) {
        // Checks once per 1,024 entries, first at i = 1023, to keep the cost out of the other
        // rounds.
        if ((i & 1023) == 1023)
            HostPlatform::checkCancellation();
        const LogFeature::LogRow &row = snapshot.rows.at(i);
        const LogFeature::LogSummaryRow &summary = summaries.at(i);
        entries.append(PasteLogEntry{summary.time, summary.level, summary.message});
        repaired += row.wasRepaired;

        // Entries mostly repeat a handful of level texts.
        QString bucket;
        // Without a level field the raw line is searched for a level word. These results are not
        // cached, since raw lines seldom repeat.
        if (summary.level.isEmpty()) {
            bucket = logLevelBucket(row.raw);
        } else {
            auto known = buckets.constFind(summary.level);
            if (known == buckets.constEnd())
                known = buckets.insert(summary.level, logLevelBucket(summary.level));
            bucket = *known;
        }
        if (!bucket.isEmpty())
            ++counts[bucket];

        QStringView timeText;
        bool haveTime = false;
        // The first field that maps to the time column wins, even if its text turns out to be
        // unreadable. The raw line is searched only when there is no such field.
        for (const LogFeature::LogField &field : row.fields) {
            if (LogFeature::LogSummaryRow::column(field.nameView()) == LogFeature::LogSummaryColumn::time) {
                timeText = field.valueView();
                haveTime = true;
                break;
            }
        }
        if (!haveTime) {
            timeText = firstMatch(row.raw, kTimePattern, false);
            haveTime = !timeText.isEmpty();
        }
        if (haveTime) {
            std::optional<QDateTime> date = readTimestamp(timeText, formatters);
            if (!date)
                date = readEpochTimestamp(timeText);
            if (date) {
                ++dateCount;
                if (!earliest || *date < *earliest)
                    earliest = *date;
                if (!latest || *date > *latest)
                    latest = *date;
            }
        }

        // What follows is for errors and warnings only; other entries have already been added to
        // the counts and the time span.
        if (bucket != u"error" && bucket != u"warn")
            continue;
        const QString message = trimmedSpaces(summary.message);
        if (problems.size() < kProblemRowLimit)
            problems.append(dimKeyRow(u"#"_s + QString::number(summary.id + 1), message, levelTone(bucket)));
        const QString pattern = messagePattern(message);
        auto found = repeats.find(pattern);
        if (found == repeats.end()) {
            // The hash has no order of its own, so this list remembers which pattern came first.
            firstSeen.append(pattern);
            found = repeats.insert(pattern, Repeat{0, bucket});
        }
        ++found->count;
    }

    // Two readable dates are needed for a span; the count also guarantees that latest and earliest
    // are set before they are dereferenced.
    const qint64 spanMilliseconds =
        dateCount >= 2 ? latest->toMSecsSinceEpoch() - earliest->toMSecsSinceEpoch() : 0;
    const QDateTime epoch = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    // Words the span by treating it as a moment that far after the epoch, seen from the epoch, and
    // cuts off the three-character lead-in. The text is made for a span of 0 too, so it must
    // always have at least three characters.
    const QString spanText =
        PasteFormat::relativeTime(QDateTime::fromMSecsSinceEpoch(spanMilliseconds, Qt::UTC), epoch).sliced(3);
    // Also false when all dates are equal, which leaves out both the span and the last entry.
    const bool hasSpan = spanMilliseconds > 0;

    const qint64 errors = counts.value(u"error"_s);
    const qint64 warnings = counts.value(u"warn"_s);
    const qsizetype entryCount = summaries.size();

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
        report.highlights.append(PasteHighlight{u"Last entry"_s, PasteFormat::relativeTime(*latest, now), PasteTone::fg});
    }
    if (repaired > 0)
        report.highlights.append(
            PasteHighlight{u"Correction"_s, QString::number(repaired) + u" JSON records corrected"_s, PasteTone::warn});

    report.sections.append(PasteSection{u"Entries"_s, PasteSection::Logs{entries}, text, false, std::nullopt});

    QStringList repeated;
    for (const QString &pattern : std::as_const(firstSeen))
        if (repeats.value(pattern).count > 1)
            repeated.append(pattern);
    if (!repeated.isEmpty()) {
        // The stable sort keeps patterns with equal counts in the order they first appeared, so
        // the same log always gives the same list.
        std::stable_sort(repeated.begin(), repeated.end(), [&](const QString &a, const QString &b) {
            return repeats.value(a).count > repeats.value(b).count;
        });
        QList<PasteRow> rows;
        // Shows at most five patterns; first() must not be asked for more elements than the list
        // holds.
        for (const QString &pattern : repeated.first(std::min<qsizetype>(5, repeated.size()))) {
            const Repeat repeat = repeats.value(pattern);
            rows.append(dimKeyRow(u"\u00D7"_s + QString::number(repeat.count), pattern, levelTone(repeat.bucket)));
        }
        report.sections.append(PasteSection{u"Repeated"_s, PasteSection::Rows{rows}, std::nullopt, false, std::nullopt});
    }
    if (!problems.isEmpty()) {
        report.sections.append(
            PasteSection{u"Errors & warnings"_s, PasteSection::Rows{problems}, std::nullopt, false, std::nullopt});
    }

    report.summary = QString::number(entryCount) + u" entries"_s;
    if (hasSpan)
        report.summary += u" · "_s + spanText;
    if (warnings > 0)
        report.summary += u" · "_s + QString::number(warnings) + u" warning"_s + (warnings == 1 ? u""_s : u"s"_s);

    // Must come before conversion is moved into the report and before the snapshot is given away,
    // as the export may still be using both.
    exporting.wait();
    report.conversion = std::move(conversion);
    // The report holds its own copies of what it shows; a long log's rows are freed
    // while the report is on its way.
    HostPlatform::releaseInBackground(std::pair{std::move(snapshot), std::move(summaries)});
    return report;
}

} // namespace PasteAnalyzer

} // namespace WorkspaceFeature
