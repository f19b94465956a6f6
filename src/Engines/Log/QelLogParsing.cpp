#include "Engines/Log/QelLogParsing.h"
#include "Engines/Log/LogLineStart.h"
#include "Engines/Log/QelLogTime.h"

#include "Engines/Conversion/QelDataFormatDetection.h"
#include "Engines/JSON/QelJSONPlainText.h"
#include "Engines/Log/QelLogScanners.h"
#include "HostPlatform/Cancellation.h"
#include "HostPlatform/LargeBuffers.h"
#include "HostPlatform/ParallelPieces.h"
#include "Engines/Log/LogCrashReports.h"
#include "Engines/Log/LogJavaLayouts.h"
#include "Engines/Log/LogLineFormats.h"
#include "Engines/Log/LogLines.h"
#include "Engines/Log/LogParser.h"
#include "Engines/Log/LogPatterns_p.h"
#include "Engines/Log/LogPlainJSON.h"
#include "Engines/Log/LogSummaryRow.h"
#include "Engines/Log/LogTextEntries_p.h"
#include "Engines/Log/LogText.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(Q_OS_LINUX)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace DesktopWorkspace {

namespace {

using HostPlatform::Regex;
using HostPlatform::RegexMatch;
namespace LogText = LogFeature::LogText;

const QString kNoTime = QStringLiteral("—");

const Regex &isoPattern()
{
    static const Regex pattern(
        u"^\\[?(\\d{4}-\\d{2}-\\d{2}[ T]\\d{2}:\\d{2}:\\d{2}[^\\]\\s]*)\\]?(?:\\s+-)?\\s+(?:\\{([^}]*)\\}\\s+)?"
        u"(?:([^\\s{}\\[\\]]+)\\s+-\\s+)?(TRACE|DEBUG|INFO|NOTICE|WARN|WARNING|ERROR|CRITICAL|FATAL)\\s+-\\s+(.*)$");
    return pattern;
}

const Regex &colonPattern()
{
    static const Regex pattern(u"^(DEBUG|INFO|WARNING|ERROR|CRITICAL):([^:\\s]+):(.*)$");
    return pattern;
}

const Regex &goPattern()
{
    static const Regex pattern(u"^(\\d{4}/\\d{2}/\\d{2} \\d{2}:\\d{2}:\\d{2}(?:\\.\\d+)?)\\s+(.*)$");
    return pattern;
}

const Regex &levelWordPattern()
{
    static const Regex pattern(u"^(\\S+[ T]\\d{2}:\\d{2}:\\d{2}\\S*|\\d{2}:\\d{2}:\\d{2}\\S*)?\\s*\\[?"
                               u"(TRACE|DEBUG|INFO|NOTICE|WARN|WARNING|ERROR|ERR|CRITICAL|FATAL)\\b\\]?\\s*(.*)$",
                               Regex::CaseInsensitive | Regex::DotMatchesAll);
    return pattern;
}

// The Java layout of log4j and logback: time, [thread], level, logger, " - ", message.
const Regex &threadPattern()
{
    // the time, then the thread's bracket and the rest as LogFeature::threadLayoutParts reads it
    static const Regex pattern(u"^\\[?(\\d{4}-\\d{2}-\\d{2}[ T]\\d{2}:\\d{2}:\\d{2}(?:[.,]\\d+)?|\\d{2}:\\d{2}:\\d{2}(?:[.,]\\d+)?)\\]?"
                               u"\\s+(?=\\[)");
    return pattern;
}

const Regex &lineStartPattern()
{
    static const Regex pattern(u"^(\\[?\\d{4}-\\d{2}-\\d{2}|\\d{4}/\\d{2}/\\d{2} |\\d{2}:\\d{2}:\\d{2}|\\[?"
                               u"(TRACE|DEBUG|INFO|NOTICE|WARN|WARNING|ERROR|ERR|CRITICAL|FATAL)\\b)",
                               Regex::CaseInsensitive);
    return pattern;
}

const Regex &clockPattern()
{
    static const Regex pattern(u"\\d{2}:\\d{2}:\\d{2}");
    return pattern;
}

// A part of the line as a string that shares the log's buffer while a parse runs.
QString cut(QStringView part)
{
    return LogText::text(part);
}

// A part of the line as a JSON string. A string value keeps a short text inline and copies
// one that starts past the first 64K units of its buffer: for such a part no share of the
// log is taken, as the value would drop it at once, counting down the buffer that every
// thread parsing the log counts on.
QelJSON stringValue(QStringView part)
{
    const LogText::SourceScope *scope = LogText::SourceScope::current();
    if (part.size() <= QelJSON::inlineCapacity || !scope || !scope->holds(part)
        || scope->offsetOf(part) > QelJSON::sharedOffsetLimit)
        return QelJSON::fromUtf16(part);
    return QelJSON(cut(part));
}

// `text` as a string sharing the buffer of `whole`, which holds it. A part of the log is
// shared through the parse's scope: every thread's copies of the log would otherwise count
// on the one reference count of its buffer.
QString sharedPart(const QString &whole, QStringView text)
{
    if (const LogText::SourceScope *scope = LogText::SourceScope::current();
        scope && !text.isEmpty() && scope->holds(text))
        return cut(text);
    if (text.size() == whole.size())
        return whole;
    QString part = whole;
    if (part.data_ptr().d_ptr() == nullptr)
        return text.toString();
    part.data_ptr().ptr = const_cast<char16_t *>(text.utf16());
    part.data_ptr().size = text.size();
    return part;
}

// The offset written right after the clock at `at` ("+01:00" for "+0100" too), written into
// `zone`; false for UTC or none: a time of another zone shows it, so that it is never read
// as one of the UTC times around it.
bool zoneAfterClock(QStringView text, qsizetype at, char16_t (&zone)[6])
{
    qsizetype i = at + 8;
    if (i < text.size() && (text[i] == u'.' || text[i] == u',')) {
        ++i;
        while (i < text.size() && text[i].isDigit())
            ++i;
    }
    if (i >= text.size() || (text[i] != u'+' && text[i] != u'-'))
        return false;
    const QStringView rest = text.sliced(i + 1);
    const auto digits = [&](qsizetype from) {
        return rest.size() >= from + 2 && rest[from].isDigit() && rest[from + 1].isDigit();
    };
    if (!digits(0))
        return false;
    const qsizetype minutes = rest.size() > 2 && rest[2] == u':' ? 3 : 2;
    if (!digits(minutes) || (rest.size() > minutes + 2 && rest[minutes + 2].isDigit()))
        return false;
    const QStringView hours = rest.first(2);
    const QStringView mins = rest.sliced(minutes, 2);
    if (hours == u"00" && mins == u"00")
        return false;
    zone[0] = text[i].unicode();
    zone[1] = hours[0].unicode();
    zone[2] = hours[1].unicode();
    zone[3] = u':';
    zone[4] = mins[0].unicode();
    zone[5] = mins[1].unicode();
    return true;
}

// The clock and its zone as one string of its own (one grown from a share of the log would
// copy the whole log). Entries of one second follow each other: the thread's last such
// text is handed out again while it reads the same.
QString zonedClock(QStringView clock, const char16_t (&zone)[6])
{
    char16_t units[19];
    std::copy_n(clock.utf16(), clock.size(), units);
    units[clock.size()] = u' ';
    std::copy_n(zone, 6, units + clock.size() + 1);
    const QStringView zoned(units, clock.size() + 7);
    thread_local QString last;
    if (!LogText::sameUnits(last, zoned))
        last = zoned.toString();
    return last;
}

QString firstClock(const QString &text)
{
    std::optional<qsizetype> at = QelLogScanners::findClock(text);
    if (!at) {
        const auto match = clockPattern().firstMatch(text);
        at = match ? match->whole.start : -1;
    }
    if (*at < 0)
        return {};
    // the clock with at most three digits of a fraction after its point or comma (Python's
    // logging and log4j write a comma), as written
    qsizetype length = 8;
    if (*at + 9 < text.size() && (text[*at + 8] == u'.' || text[*at + 8] == u',') && text[*at + 9].isDigit()) {
        length = 9;
        while (length < 12 && *at + length < text.size() && text[*at + length].isDigit())
            ++length;
    }
    const QStringView clock = QStringView(text).sliced(*at, length);
    if (char16_t zone[6]; zoneAfterClock(text, *at, zone))
        return zonedClock(clock, zone);
    return sharedPart(text, clock);
}

// The time column of a structured entry: the first clock of its timestamp, the UTC clock of
// a count since the epoch, else the whole.
QString structuredTime(const QString &timestamp)
{
    // a time written as an access log writes it ("14/Mar/2026:10:12:33 +0000"), whose year runs
    // into its clock, shows the clock it names
    if (LogFeature::LogLineStart::opensWithSlashedDay(timestamp)) {
        if (const auto time = LogFeature::LogLineStart::readTime(timestamp); time && time->hasDate())
            return firstClock(time->iso());
    }
    QString clock = firstClock(timestamp);
    if (clock.isEmpty())
        clock = QelLogTime::epochClock(timestamp);
    if (clock.isEmpty())
        return sharedPart(timestamp, timestamp);
    return clock;
}

// journald's PRIORITY is syslog's severity, 0 (emerg) to 7 (debug), as its level word.
QString priorityLevel(QStringView key, QString level)
{
    static constexpr QStringView names[] = {u"emerg", u"alert", u"crit", u"err", u"warning", u"notice", u"info", u"debug"};
    if (key == u"PRIORITY" && level.size() == 1 && level[0] >= u'0' && level[0] <= u'7')
        return levelWord(names[level[0].unicode() - u'0']);
    return level;
}

using LogFeature::startsCrashReport;
using LogFeature::startsWithPanic;

// The same for a JSON level; a short string is read in place, without a copy to throw away.
QString jsonLevelWord(const QelJSON &value)
{
    if (value.kind() == QelJSON::Kind::String) {
        const QAnyStringView text = value.stringView();
        constexpr qsizetype kLongestWord = 8;
        if (text.size() <= kLongestWord) {
            char16_t units[kLongestWord];
            qsizetype size = 0;
            text.visit([&](auto view) {
                for (const auto c : view)
                    units[size++] = char16_t(QChar(c).unicode());
            });
            return levelWord(QStringView(units, size));
        }
    }
    return levelWord(jsonPlainText(value));
}

// A text of the line as a member's value: shared with the log, not copied out of it. A value
// shares the log only within its buffer's first 64K units (it keeps the offset in 16 bits)
// and copies a text beyond them; threads, loggers and hosts repeat from entry to entry, so
// the thread keeps its recent short copies and hands out one that reads the same.
QelJSON lineValue(QStringView text)
{
    constexpr qsizetype kLongestKept = 64;
    if (text.size() <= QelJSON::inlineCapacity || text.size() > kLongestKept || !LogText::SourceScope::current())
        return stringValue(text);
    struct Kept
    {
        QString text;
        QelJSON value; // sharing the buffer of `text`
    };
    thread_local std::array<Kept, 64> kept;
    // by the length and a few units: names that repeat mostly differ in their last ones
    const qsizetype n = text.size();
    const char16_t *units = text.utf16();
    const size_t hash = size_t(n) * 31 + units[0] * 7 + units[n / 2] * 5 + units[n - 2] * 3 + units[n - 1];
    Kept &slot = kept[hash % kept.size()];
    if (!LogText::sameUnits(slot.text, text)) {
        slot.text = text.toString();
        slot.value = QelJSON(QString(slot.text));
    }
    return slot.value;
}

QelJSON::Member lineMember(QStringView key, QStringView text)
{
    return {QelDataFormat::logfmtKey(key), lineValue(text)};
}

// The names the layouts give their fields, each made once on a thread.
const QelJSON::Key &loggerKey()
{
    thread_local const QelJSON::Key key = QelDataFormat::logfmtKey(u"logger");
    return key;
}

const QelJSON::Key &threadKey()
{
    thread_local const QelJSON::Key key = QelDataFormat::logfmtKey(u"thread");
    return key;
}

const QelJSON::Key &pidKey()
{
    thread_local const QelJSON::Key key = QelDataFormat::logfmtKey(u"pid");
    return key;
}

QelJSON::Member loggerMember(QStringView name)
{
    return {loggerKey(), lineValue(name)};
}

// A message that starts with log4j's "[thread] logger - " gives them up as the entry's thread
// and logger (the Source), where the layout read neither.
void takeThreadAndLogger(QelLogLine &line, QStringView message)
{
    if (message.isEmpty() || message.front() != u'[' || !line.extra.isEmpty())
        return;
    if (const std::optional<LogFeature::ThreadLoggerParts> parts = LogFeature::threadLoggerParts(message)) {
        line.message = cut(parts->message);
        line.extra.reserve(2);
        line.extra.append({threadKey(), lineValue(parts->thread)});
        line.extra.append(loggerMember(parts->logger));
    }
}

void setPlainTime(QelLogLine &line, QString text)
{
    if (text.isEmpty()) {
        line.time = kNoTime;
        return;
    }
    QString clock = firstClock(text);
    line.time = clock.isEmpty() ? kNoTime : std::move(clock);
    line.timestamp = std::move(text);
}

// A time found in a line of no known layout: as ISO 8601 where it names its date, the count
// of a time since the epoch as written, a clock or a date without its year as written.
void setFoundTime(QelLogLine &line, QStringView text, const LogFeature::LogLineStart::Time &time)
{
    const QStringView written = text.sliced(time.start, time.end - time.start);
    if (time.epoch) {
        line.timestamp = cut(written);
        line.time = QelLogTime::epochClock(written);
        if (line.time.isEmpty())
            line.time = kNoTime;
    } else {
        setPlainTime(line, time.hasDate() ? time.iso() : cut(written));
    }
}

void setPlain(QelLogLine &line, QStringView raw, int id, QString level, QString message)
{
    line.id = id;
    line.raw = cut(raw);
    line.level = std::move(level);
    line.message = std::move(message);
    line.recognized = true;
}

// The fields an entry takes out of a structured line, each with the keys it reads in the
// order it tries them.
enum Field { timeField, levelField, messageField, methodField, pathField, statusField, durationField,
             traceField, requestField, fieldCount };

constexpr std::pair<QStringView, Field> kFieldKeys[] = {
    {u"ts", timeField},         {u"time", timeField},        {u"timestamp", timeField},   {u"@timestamp", timeField},
    {u"level", levelField},     {u"severity", levelField},   {u"lvl", levelField},         {u"msg", messageField},
    {u"message", messageField}, {u"event", messageField},    {u"method", methodField},     {u"path", pathField},
    {u"url", pathField},        {u"route", pathField},       {u"status", statusField},     {u"status_code", statusField},
    {u"duration_ms", durationField}, {u"latency_ms", durationField}, {u"duration", durationField},
    {u"trace_id", traceField},  {u"traceId", traceField},    {u"trace", traceField},
    // journalctl -o json: microseconds since the epoch, syslog's severity, the message
    {u"__REALTIME_TIMESTAMP", timeField}, {u"PRIORITY", levelField}, {u"MESSAGE", messageField},
    // Elastic Common Schema and OpenTelemetry's names, nginx's log_format variables, and the
    // text Docker's json-file driver keeps in "log" (a string there: ECS nests "log" as an object)
    {u"log.level", levelField}, {u"severity_text", levelField}, {u"loglevel", levelField}, {u"log_level", levelField},
    {u"log", messageField},     {u"body", messageField},     {u"time_iso8601", timeField}, {u"time_local", timeField},
    {u"request_method", methodField}, {u"request_uri", pathField}, {u"uri", pathField}, {u"request", requestField},
};

constexpr int kFieldKeyCount = int(std::size(kFieldKeys));

// Keys a field takes only where their value is a string: ECS nests an object in "log", and
// nginx's "request" is the request line.
constexpr auto kTakesOnlyString = [] {
    std::array<bool, kFieldKeyCount> only{};
    for (int k = 0; k < kFieldKeyCount; ++k) {
        const QStringView key = kFieldKeys[k].first;
        only[size_t(k)] = kFieldKeys[k].second == requestField
            || (key.size() == 3 && key[0] == u'l' && key[1] == u'o' && key[2] == u'g');
    }
    return only;
}();

// The keys of kFieldKeys by their length, in their order: a line's key is compared with
// those of its length alone.
constexpr qsizetype kLongestFieldKey = 20;
struct FieldKeysOfLength
{
    int keys[kFieldKeyCount] = {};
    int count = 0;
};
constexpr auto kFieldKeysByLength = [] {
    std::array<FieldKeysOfLength, kLongestFieldKey + 1> table{};
    for (int k = 0; k < kFieldKeyCount; ++k) {
        FieldKeysOfLength &same = table[size_t(kFieldKeys[k].first.size())];
        same.keys[same.count++] = k;
    }
    return table;
}();

// Whether a duration's text already names its unit ("12ms", "1.5 s", "250us"): the column
// gives it no second one.
bool namesItsUnit(QStringView text)
{
    qsizetype at = 0;
    while (at < text.size() && text[at].isDigit())
        ++at;
    if (at == 0)
        return false;
    if (at < text.size() && text[at] == u'.') {
        const qsizetype fraction = ++at;
        while (at < text.size() && text[at].isDigit())
            ++at;
        if (at == fraction)
            return false;
    }
    if (at < text.size() && text[at].isSpace())
        ++at;
    const QStringView unit = text.sliced(at);
    for (const QStringView known : {u"ns", u"us", u"\u00B5s", u"ms", u"s", u"m", u"h"}) {
        if (unit == known)
            return true;
    }
    return false;
}

// A duration's text in the column, which counts milliseconds.
QString millisecondsText(QString text)
{
    return namesItsUnit(text) ? text : text + QStringLiteral("ms");
}

// Status codes and durations repeat a few small whole numbers: their texts are made once and
// never freed, so an entry holds one without touching a reference count.
QString plainNumberText(const QelJSON &value, bool withUnit)
{
    if (value.kind() == QelJSON::Kind::Number) {
        const double number = value.toNumber();
        constexpr int kKept = 1024;
        constexpr int kLongest = 8; // "1023ms"
        struct Texts
        {
            char16_t units[2][kKept][kLongest];
            quint8 sizes[2][kKept];
        };
        static const Texts *const texts = [] {
            auto *made = new Texts;
            for (int unit = 0; unit < 2; ++unit) {
                for (int n = 0; n < kKept; ++n) {
                    QString text = QelJSON::formatNumber(n);
                    if (unit)
                        text += u"ms";
                    std::copy_n(reinterpret_cast<const char16_t *>(text.constData()), text.size(), made->units[unit][n]);
                    made->sizes[unit][n] = quint8(text.size());
                }
            }
            return made;
        }();
        if (number >= 0 && !std::signbit(number) && number < kKept && number == std::floor(number)) {
            const int n = int(number);
            return QString::fromRawData(reinterpret_cast<const QChar *>(texts->units[withUnit][n]),
                                        texts->sizes[withUnit][n]);
        }
    }
    return withUnit ? millisecondsText(jsonPlainText(value)) : jsonPlainText(value);
}

// Which member each field takes: the first of its keys, in the order it tries them, whose
// first member is usable (`usable(m)`). One walk over the keys finds the first member of every
// key; -1 for a field without one.
template<typename KeyAt, typename Usable>
std::array<int, fieldCount> takenMembers(int count, KeyAt keyAt, Usable usable)
{
    // the keys a line holds, each with its first member, found in one walk over the members
    static_assert(kFieldKeyCount <= 64);
    quint64 seen = 0;
    std::array<std::pair<int, int>, kFieldKeyCount> found; // key, member
    int foundCount = 0;
    for (int m = 0; m < count; ++m) {
        const QStringView key = keyAt(m);
        if (key.size() > kLongestFieldKey)
            continue;
        const FieldKeysOfLength &same = kFieldKeysByLength[size_t(key.size())];
        for (int j = 0; j < same.count; ++j) {
            const int k = same.keys[j];
            if (LogText::sameUnits(kFieldKeys[k].first, key)) {
                if (!(seen >> k & 1)) {
                    seen |= quint64(1) << k;
                    found[size_t(foundCount++)] = {k, m};
                }
                break;
            }
        }
    }
    // then in the keys' order of preference
    std::sort(found.begin(), found.begin() + foundCount);
    std::array<int, fieldCount> taken;
    taken.fill(-1);
    for (int i = 0; i < foundCount; ++i) {
        const auto [k, m] = found[size_t(i)];
        int &field = taken[kFieldKeys[k].second];
        if (field < 0 && usable(m, kTakesOnlyString[size_t(k)]))
            field = m;
    }
    return taken;
}

qsizetype takenCount(const std::array<int, fieldCount> &taken)
{
    return std::count_if(taken.begin(), taken.end(), [](int m) { return m >= 0; });
}

// The members no field took, in line order.
void keepUntaken(QelJSON::Object &members, const std::array<int, fieldCount> &taken)
{
    const qsizetype count = takenCount(taken);
    if (count == members.size()) {
        members = {};
    } else if (count > 0) {
        QelJSON::Object rest;
        rest.reserve(members.size() - count);
        for (int m = 0; m < int(members.size()); ++m) {
            if (std::find(taken.begin(), taken.end(), m) == taken.end())
                rest.append(std::move(members[m]));
        }
        members = std::move(rest);
    }
}

// What a structured line says in keys of other shapes, after the fields of kFieldKeys: ECS's
// level nested in "log", nginx's request line (the message of a line without one) and its
// status as the level of a line that names none, and the program's own line that Docker keeps
// in "log" (its level, without the line feed the program wrote).
Q_NEVER_INLINE void completeStructured(QelLogLine &line, bool levelNamed, bool fromLog, const QString &requestLine)
{
    bool levelRead = levelNamed;
    if (!levelRead) {
        for (const QelJSON::Member &member : std::as_const(line.extra)) {
            if (!member.value.isObject() || member.key.view() != u"log")
                continue;
            for (const QelJSON::Member &nested : member.value.members()) {
                if (nested.key.view() == u"level" && jsonIsTruthy(nested.value)) {
                    line.level = jsonLevelWord(nested.value);
                    levelRead = true;
                }
            }
        }
    }
    if (!requestLine.isEmpty()) {
        // "GET /index.html HTTP/1.1"
        if (line.message.isEmpty())
            line.message = requestLine;
        QelLogRequestFields request = *line.request;
        const qsizetype space = requestLine.indexOf(u' ');
        if (request.method.isEmpty() && request.path.isEmpty() && space > 0
            && std::all_of(requestLine.begin(), requestLine.begin() + space, [](QChar c) { return c >= u'A' && c <= u'Z'; })) {
            const qsizetype end = requestLine.indexOf(u' ', space + 1);
            request.method = requestLine.first(space);
            request.path = requestLine.mid(space + 1, end < 0 ? -1 : end - space - 1);
            line.request.set(std::move(request));
        }
    }
    if (fromLog) {
        qsizetype end = line.message.size();
        while (end > 0 && (line.message[end - 1] == u'\n' || line.message[end - 1] == u'\r'))
            --end;
        line.message.truncate(end);
        if (!levelRead) {
            if (auto inner = LogFeature::LogLineStart::read(line.message).level) {
                line.level = std::move(inner->canonical);
                levelRead = true;
            }
        }
    }
    // an access log's status is its level, as the access-log layout reads it
    if (!levelRead && line.status.size() == 3 && (line.status[0] == u'5' || line.status[0] == u'4')
        && line.status[1].isDigit() && line.status[2].isDigit())
        line.level = line.status[0] == u'5' ? QStringLiteral("ERROR") : QStringLiteral("WARN");
}

QelLogLine structuredLine(QelJSON::Object members, QStringView raw, int id)
{
    QelLogLine line;
    line.id = id;
    line.raw = cut(raw);
    line.isJSON = true;
    line.recognized = true;
    // a field takes the first of its keys whose member is not null
    const std::array<int, fieldCount> taken = takenMembers(
        int(members.size()), [&](int m) { return members[m].key.view(); },
        [&](int m, bool onlyString) { return onlyString ? members[m].value.isString() : !members[m].value.isNull(); });
    const auto value = [&](Field field) -> const QelJSON * {
        return taken[field] < 0 ? nullptr : &members[taken[field]].value;
    };
    if (const QelJSON *time = value(timeField)) {
        line.timestamp = jsonPlainText(*time);
        line.time = structuredTime(line.timestamp);
    } else {
        line.time = kNoTime;
    }
    if (const QelJSON *level = value(levelField))
        line.level = jsonIsTruthy(*level) ? priorityLevel(members[taken[levelField]].key.view(), jsonLevelWord(*level))
                                          : QStringLiteral("INFO");
    else
        line.level = QStringLiteral("INFO");
    if (const QelJSON *message = value(messageField))
        line.message = jsonPlainText(*message);
    const auto truthyText = [&](Field field) {
        const QelJSON *found = value(field);
        return found && jsonIsTruthy(*found) ? jsonPlainText(*found) : QString();
    };
    if (const QelJSON *status = value(statusField))
        line.status = plainNumberText(*status, false);
    if (const QelJSON *duration = value(durationField))
        line.duration = plainNumberText(*duration, true);
    line.request.set({truthyText(methodField), truthyText(pathField), truthyText(traceField)});
    const bool levelNamed = taken[levelField] >= 0;
    const bool fromLog = taken[messageField] >= 0 && members[taken[messageField]].key.view() == u"log";
    const QString requestLine = taken[requestField] >= 0 ? members[taken[requestField]].value.toString() : QString();
    keepUntaken(members, taken);
    line.extra = std::move(members);
    if (!levelNamed || fromLog || !requestLine.isEmpty())
        completeStructured(line, levelNamed, fromLog, requestLine);
    return line;
}

// Whether a line passes the format detection's logfmt test; it says nothing yet of its pairs.
bool detectedAsLogfmt(QStringView line)
{
    // the format detection answers logfmt only for a line that starts with a key
    if (line.isEmpty())
        return false;
    const char16_t first = line.front().unicode();
    if (!((first >= u'a' && first <= u'z') || (first >= u'A' && first <= u'Z') || first == u'_'))
        return false;
    if (!line.contains(u'='))
        return false;
    const std::optional<bool> scanned = QelLogScanners::isLogfmtLine(line);
    return scanned ? *scanned : QelDataFormatDetection::isLogfmt(line);
}

bool isKnownLogfmtKey(QStringView key)
{
    static const QStringView known[] = {u"level", u"lvl", u"severity", u"msg", u"message", u"ts", u"time", u"timestamp"};
    return std::any_of(std::begin(known), std::end(known), [&](QStringView name) { return LogText::sameUnits(name, key); });
}

using LogfmtPair = QelDataFormat::LogfmtPair;

// Whether a number reads back as the text it was read from: a log shows "007", "-0", "1.50"
// and digits past a double's precision as they are written, as texts.
bool writtenAsItself(const QelJSON &number, QStringView text)
{
    const QStringView digits = text.sliced(text.startsWith(u'-') ? 1 : 0);
    if (digits.size() <= 15 && std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return (digits.size() == 1 || digits.front() != u'0') && text != u"-0";
    return number.toJSONText() == text;
}

// Whether a logfmt line is a log line: two pairs or more, one of them a known log key.
bool isLogfmtLog(const QelDataFormat::LogfmtPairs &pairs)
{
    return pairs.size() >= 2
        && std::any_of(pairs.begin(), pairs.end(), [](const LogfmtPair &pair) { return isKnownLogfmtKey(pair.key); });
}

// A logfmt line carrying a known log key, read straight into a new entry, with its texts
// shared from the log. False, and the entry untouched, for another line.
bool readLogfmtLine(QStringView text, int id, QelLogLine &line)
{
    if (!detectedAsLogfmt(text))
        return false;
    // the same pairs as the format's own reading, but in views of the line, so that the
    // entry's fields are shares of the log rather than copies
    const QelDataFormat::LogfmtPairs pairs = QelDataFormat::logfmtPairs(text);
    if (!isLogfmtLog(pairs))
        return false;
    // a plain value is read once: it may be a number or a flag, and stays null when it is a
    // string (no logfmt value is null), which is made only where a member keeps it
    QVarLengthArray<QelJSON, 16> plainValues(pairs.size());
    for (qsizetype m = 0; m < pairs.size(); ++m) {
        if (pairs[m].kind == LogfmtPair::plain) {
            std::optional<QelJSON> scalar = QelDataFormat::logfmtScalar(pairs[m].value);
            if (scalar && (scalar->isBool() || writtenAsItself(*scalar, pairs[m].value)))
                plainValues[m] = std::move(*scalar);
        }
    }
    const auto plainString = [&](int m) { return plainValues[m].isNull(); };
    line.id = id;
    line.raw = cut(text);
    line.isJSON = true;
    line.recognized = true;
    // no logfmt value is null, so every field takes the first of its keys present
    const std::array<int, fieldCount> taken =
        takenMembers(int(pairs.size()), [&](int m) { return pairs[m].key; }, [](int, bool) { return true; });
    const auto value = [&](int m) {
        const LogfmtPair &pair = pairs[m];
        switch (pair.kind) {
        case LogfmtPair::quoted: return stringValue(pair.value);
        case LogfmtPair::escaped: return QelJSON(QelDataFormat::unescapedLogfmt(pair.value));
        case LogfmtPair::plain: return plainString(m) ? stringValue(pair.value) : plainValues[m];
        case LogfmtPair::bare: break;
        }
        return QelJSON(true);
    };
    const auto pairText = [&](int m) -> QString {
        const LogfmtPair &pair = pairs[m];
        switch (pair.kind) {
        case LogfmtPair::quoted: return cut(pair.value);
        case LogfmtPair::escaped: return QelDataFormat::unescapedLogfmt(pair.value);
        case LogfmtPair::bare: return QStringLiteral("true");
        case LogfmtPair::plain: break;
        }
        return plainString(m) ? cut(pair.value) : jsonPlainText(plainValues[m]);
    };
    const auto truthy = [&](int m) {
        switch (pairs[m].kind) {
        case LogfmtPair::quoted:
        case LogfmtPair::escaped: return !pairs[m].value.isEmpty();
        case LogfmtPair::bare: return true;
        case LogfmtPair::plain: break;
        }
        return plainString(m) ? !pairs[m].value.isEmpty() : jsonIsTruthy(plainValues[m]);
    };
    if (const int time = taken[timeField]; time >= 0) {
        line.timestamp = pairText(time);
        line.time = structuredTime(line.timestamp);
    } else {
        line.time = kNoTime;
    }
    const int level = taken[levelField];
    const auto levelOf = [&](int m) {
        // read in place where the entry would keep the text as written
        const LogfmtPair &pair = pairs[m];
        if (pair.kind == LogfmtPair::quoted || (pair.kind == LogfmtPair::plain && plainString(m)))
            return levelWord(pair.value);
        return levelWord(pairText(m));
    };
    line.level = level >= 0 && truthy(level) ? levelOf(level) : QStringLiteral("INFO");
    if (const int message = taken[messageField]; message >= 0)
        line.message = pairText(message);
    const auto truthyText = [&](Field field) {
        const int m = taken[field];
        return m >= 0 && truthy(m) ? pairText(m) : QString();
    };
    if (const int status = taken[statusField]; status >= 0)
        line.status = plainNumberText(value(status), false);
    if (const int duration = taken[durationField]; duration >= 0)
        line.duration = plainNumberText(value(duration), true);
    line.request.set({truthyText(methodField), truthyText(pathField), truthyText(traceField)});
    if (const qsizetype count = takenCount(taken); count < pairs.size()) {
        // the members no field took, as the format's own reading of the line gives them
        line.extra.reserve(pairs.size() - count);
        for (int m = 0; m < int(pairs.size()); ++m) {
            if (std::find(taken.begin(), taken.end(), m) == taken.end())
                line.extra.append({QelDataFormat::logfmtKey(pairs[m].key), value(m)});
        }
    }
    if (level < 0 || taken[requestField] >= 0)
        completeStructured(line, level >= 0, false, taken[requestField] >= 0 ? pairText(taken[requestField]) : QString());
    return true;
}

namespace Plain = LogFeature::LogPlainJSON;
using PlainType = LogFeature::LogField::Type;

// Whether QelJSON::parse gives plain members as they are written: it puts digit-led keys in
// order and merges repeated ones, may read keys beyond ASCII otherwise, and reads numbers
// beyond those a double holds exactly its own way.
bool readsAsWritten(const Plain::Members &plain)
{
    for (qsizetype m = 0; m < plain.size(); ++m) {
        const Plain::Member &member = plain[m];
        const QStringView key = member.key;
        if (!key.isEmpty() && (key.front().isDigit() || !QelLogScanners::isPlainAscii(key)))
            return false;
        for (qsizetype other = 0; other < m; ++other) {
            if (LogText::sameUnits(plain[other].key, key))
                return false;
        }
        constexpr qsizetype kExactDigits = 15;
        if (member.type == PlainType::number && member.value.size() - (member.value.front() == u'-' ? 1 : 0) > kExactDigits)
            return false;
    }
    return true;
}

// A plain integer of at most 15 digits, which a double holds exactly.
double plainInteger(QStringView written)
{
    const bool negative = written.front() == u'-';
    qint64 number = 0;
    for (const QChar digit : written.sliced(negative ? 1 : 0))
        number = number * 10 + (digit.unicode() - u'0');
    return double(negative ? -number : number);
}

std::optional<QelJSON> nestedValue(QStringView text);

// The value QelJSON::parse gives of a plain member; none when it does not read it.
std::optional<QelJSON> plainValue(const Plain::Member &member)
{
    switch (member.type) {
    case PlainType::string: return stringValue(member.value);
    case PlainType::boolean: return QelJSON(member.value.size() == 4); // "true" or "false"
    case PlainType::null: return QelJSON();
    case PlainType::number: return QelJSON(plainInteger(member.value));
    default: return nestedValue(member.value);
    }
}

// A nested value reads the same on its own as inside the line: an object of plain scalar
// members is made from its members, anything else by the reader.
std::optional<QelJSON> nestedValue(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    Plain::Members plain;
    const auto scalar = [](const Plain::Member &member) {
        return member.type == PlainType::string || member.type == PlainType::number
            || member.type == PlainType::boolean || member.type == PlainType::null;
    };
    if (text.front() == u'{' && Plain::read(text, plain) && readsAsWritten(plain)
        && std::all_of(plain.begin(), plain.end(), scalar)) {
        QVarLengthArray<QelJSON::Member, 16> members;
        members.reserve(plain.size());
        for (const Plain::Member &member : plain)
            members.append({QelDataFormat::logfmtKey(member.key), *plainValue(member)});
        return QelJSON::movingObject(std::span<QelJSON::Member>(members.data(), size_t(members.size())));
    }
    auto value = QelJSON::parse(text);
    if (!value)
        return std::nullopt;
    return std::move(*value);
}

// The usual JSON log line, one object of plain members (see LogPlainJSON), read straight into
// an entry: the same entry as structuredLine makes of what QelJSON::parse gives, with its
// string fields shared from the log; false, and the entry untouched, for a line the reader
// might read otherwise.
bool readPlainJSONLine(QStringView text, int id, QelLogLine &line)
{
    Plain::Members plain;
    if (!Plain::read(text, plain) || !readsAsWritten(plain))
        return false;
    const auto isString = [&](int m) { return plain[m].type == PlainType::string; };
    // the other values are made at once: a nested one the reader refuses refuses the line
    QVarLengthArray<QelJSON, 16> values(plain.size());
    for (int m = 0; m < int(plain.size()); ++m) {
        if (isString(m))
            continue;
        auto value = plainValue(plain[m]);
        if (!value)
            return false;
        values[m] = std::move(*value);
    }
    line.id = id;
    line.raw = cut(text);
    line.isJSON = true;
    line.recognized = true;
    // a field takes the first of its keys whose member is not null
    const std::array<int, fieldCount> taken = takenMembers(
        int(plain.size()), [&](int m) { return plain[m].key; },
        [&](int m, bool onlyString) { return onlyString ? isString(m) : plain[m].type != PlainType::null; });
    const auto plainText = [&](int m) { return isString(m) ? cut(plain[m].value) : jsonPlainText(values[m]); };
    const auto truthy = [&](int m) { return isString(m) ? !plain[m].value.isEmpty() : jsonIsTruthy(values[m]); };
    if (const int time = taken[timeField]; time >= 0) {
        line.timestamp = plainText(time);
        line.time = structuredTime(line.timestamp);
    } else {
        line.time = kNoTime;
    }
    if (const int level = taken[levelField]; level >= 0 && truthy(level))
        line.level = priorityLevel(plain[level].key,
                                   isString(level) ? levelWord(plain[level].value) : jsonLevelWord(values[level]));
    else
        line.level = QStringLiteral("INFO");
    if (const int message = taken[messageField]; message >= 0)
        line.message = plainText(message);
    const auto truthyText = [&](Field field) {
        const int m = taken[field];
        return m >= 0 && truthy(m) ? plainText(m) : QString();
    };
    if (const int status = taken[statusField]; status >= 0)
        line.status = isString(status) ? plainText(status) : plainNumberText(values[status], false);
    if (const int duration = taken[durationField]; duration >= 0)
        line.duration = isString(duration) ? millisecondsText(plainText(duration)) : plainNumberText(values[duration], true);
    line.request.set({truthyText(methodField), truthyText(pathField), truthyText(traceField)});
    if (const qsizetype count = takenCount(taken); count < plain.size()) {
        line.extra.reserve(plain.size() - count);
        for (int m = 0; m < int(plain.size()); ++m) {
            if (std::find(taken.begin(), taken.end(), m) == taken.end())
                line.extra.append({QelDataFormat::logfmtKey(plain[m].key),
                                   isString(m) ? stringValue(plain[m].value) : std::move(values[m])});
        }
    }
    const bool fromLog = taken[messageField] >= 0 && plain[taken[messageField]].key == u"log";
    if (taken[levelField] < 0 || fromLog || taken[requestField] >= 0)
        completeStructured(line, taken[levelField] >= 0, fromLog, taken[requestField] >= 0 ? plainText(taken[requestField]) : QString());
    return true;
}

// The key=value pairs of a text of the line, kept as fields after those already read.
void addPairs(QelLogLine &line, QStringView text)
{
    auto reader = LogFeature::LogPatterns::PairReader::firstLineOf(text);
    LogFeature::LogPatterns::Pair pair;
    while (reader.next(pair)) {
        const QStringView key = text.sliced(pair.keyStart, pair.keyEnd - pair.keyStart);
        QStringView value = text.sliced(pair.valueStart, pair.valueEnd - pair.valueStart);
        if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"')
            value = value.sliced(1, value.size() - 2);
        line.extra.append(lineMember(key, value));
    }
}

// The plain layouts read a line into a new entry; false, and the entry untouched, for a
// line of another layout.
bool readIsoLine(QStringView text, int id, QelLogLine &line)
{
    if (!QelLogScanners::mayStartWithDate(text, u'-'))
        return false;
    QelLogScanners::IsoLineParts parts;
    if (const std::optional<bool> scanned = QelLogScanners::isoLine(text, parts)) {
        if (!*scanned)
            return false;
    } else if (const auto match = isoPattern().firstMatch(text)) {
        parts.time = match->captured(text, 1);
        if (match->hasGroup(2))
            parts.bracedLogger = match->captured(text, 2);
        if (match->hasGroup(3))
            parts.logger = match->captured(text, 3);
        parts.level = match->captured(text, 4);
        parts.message = match->captured(text, 5);
    } else {
        return false;
    }
    setPlain(line, text, id, levelWord(parts.level), cut(parts.message));
    setPlainTime(line, cut(parts.time));
    if (parts.bracedLogger)
        line.extra.append(loggerMember(*parts.bracedLogger));
    else if (parts.logger)
        line.extra.append(loggerMember(*parts.logger));
    else
        takeThreadAndLogger(line, parts.message);
    return true;
}

bool readColonLine(QStringView text, int id, QelLogLine &line)
{
    // every level word of the layout starts with one of these
    if (text.isEmpty() || !QStringView(u"DIWEC").contains(text.front()))
        return false;
    const auto match = colonPattern().firstMatch(text);
    if (!match)
        return false;
    setPlain(line, text, id, levelWord(match->captured(text, 1)), cut(match->captured(text, 3)));
    line.time = kNoTime;
    line.extra.append(loggerMember(match->captured(text, 2)));
    return true;
}

// The level-word layout's parts of a line that starts with an ISO date-time ("2025-12-28T10:00:00…",
// then blanks and the level word), the commonest form, as its pattern finds them; none for
// another line, which the pattern reads.
struct LevelWordParts
{
    QStringView time;
    QStringView level;
    QStringView message;
};

std::optional<LevelWordParts> isoLevelWordParts(QStringView text)
{
    static constexpr QStringView shape = u"0000-00-00T00:00:00";
    if (text.size() <= shape.size())
        return std::nullopt;
    for (qsizetype k = 0; k < shape.size(); ++k) {
        const QChar c = text[k];
        if (shape[k] == u'0' ? !(c >= u'0' && c <= u'9') : c != shape[k])
            return std::nullopt;
    }
    const auto isAsciiBlank = [](QChar c) { return c == u' ' || c == u'\t'; };
    qsizetype i = shape.size();
    // a bracket may open the level right after the time, which the pattern then splits off
    while (i < text.size() && text[i].unicode() > u' ' && text[i].unicode() < 0x80 && text[i] != u'[')
        ++i;
    if (i >= text.size() || !isAsciiBlank(text[i]))
        return std::nullopt;
    LevelWordParts parts;
    parts.time = text.first(i);
    while (i < text.size() && isAsciiBlank(text[i]))
        ++i;
    const bool bracketed = i < text.size() && text[i] == u'[';
    if (bracketed)
        ++i;
    const qsizetype word = i;
    while (i < text.size() && (text[i].unicode() | 0x20) >= u'a' && (text[i].unicode() | 0x20) <= u'z')
        ++i;
    // the word ends where the pattern's \b does: before anything but a letter, digit or "_"
    if (i < text.size() && (text[i].unicode() >= 0x80 || text[i].isDigit() || text[i] == u'_'))
        return std::nullopt;
    parts.level = text.sliced(word, i - word);
    static constexpr QStringView levels[] = {u"trace", u"debug", u"info", u"notice", u"warn", u"warning",
                                             u"error", u"err",   u"critical", u"fatal"};
    // the word is ASCII letters: a unit matches its letter in either case
    const auto sameWord = [&](QStringView level) {
        return parts.level.size() == level.size()
            && std::equal(level.begin(), level.end(), parts.level.begin(),
                          [](QChar letter, QChar c) { return (c.unicode() | 0x20) == letter.unicode(); });
    };
    if (std::none_of(std::begin(levels), std::end(levels), sameWord))
        return std::nullopt;
    if (i < text.size() && text[i] == u']')
        ++i;
    while (i < text.size() && (isAsciiBlank(text[i]) || text[i] == u'\n' || text[i] == u'\r'))
        ++i;
    parts.message = text.sliced(i);
    return parts;
}

// NLog's "time|LEVEL|logger|message" (its longdate, "2026-03-14 10:12:33.1012"): the time, its
// level and logger between pipes.
bool readPipedLine(QStringView text, int id, QelLogLine &line)
{
    constexpr qsizetype kClockEnd = 19; // "yyyy-mm-dd hh:mm:ss"
    if (text.size() <= kClockEnd || text[13] != u':' || text[16] != u':')
        return false;
    qsizetype pipe = kClockEnd;
    if (text[pipe] == u'.' || text[pipe] == u',') {
        while (++pipe < text.size() && text[pipe].isDigit()) {
        }
    }
    if (pipe >= text.size() || text[pipe] != u'|' || !QelLogScanners::mayStartWithDate(text, u'-'))
        return false;
    const LogFeature::LogLineStart::Reading reading = LogFeature::LogLineStart::read(text);
    if (!reading.time || reading.time->start != 0 || reading.time->end != pipe || !reading.level
        || reading.level->start != pipe + 1)
        return false;
    setPlain(line, text, id, reading.level->canonical, cut(text.sliced(reading.messageStart)));
    setFoundTime(line, text, *reading.time);
    if (reading.loggerEnd > reading.loggerStart)
        line.extra.append(loggerMember(text.sliced(reading.loggerStart, reading.loggerEnd - reading.loggerStart)));
    return true;
}

bool readLevelWordLine(QStringView text, int id, QelLogLine &line)
{
    QStringView message;
    // the commonest form first: where it reads the parts the pattern would read, the quick
    // test before the pattern would have let the line pass
    if (const std::optional<LevelWordParts> parts = isoLevelWordParts(text)) {
        message = parts->message;
        setPlain(line, text, id, levelWord(parts->level), cut(message));
        setPlainTime(line, cut(parts->time));
    } else if (readPipedLine(text, id, line)) {
        return true;
    } else if (!QelLogScanners::mayBeLevelLine(text)) {
        return false;
    } else if (const auto match = levelWordPattern().firstMatch(text)) {
        message = match->captured(text, 3);
        setPlain(line, text, id, levelWord(match->captured(text, 2)), cut(message));
        setPlainTime(line, match->hasGroup(1) ? cut(match->captured(text, 1)) : QString());
        // the time may follow the level ("[DEBUG 2015-05-20 12:22:19 main] …")
        if (line.timestamp.isEmpty()) {
            if (const auto time = LogFeature::LogLineStart::findTime(text))
                setFoundTime(line, text, *time);
        }
    } else {
        return false;
    }
    // Spring Boot's layout goes on with the process, "---", [application] [thread], the logger and ":"
    if (!message.isEmpty() && message.front().isDigit()) {
        if (const std::optional<LogFeature::SpringBootParts> boot = LogFeature::springBootParts(message)) {
            line.message = cut(boot->message);
            line.extra.reserve(3);
            line.extra.append({pidKey(), QelJSON(boot->pid)}); // a few digits, inside the value
            line.extra.append({threadKey(), lineValue(boot->thread)});
            line.extra.append(loggerMember(boot->logger));
        }
    } else {
        takeThreadAndLogger(line, message);
    }
    return true;
}

bool readThreadLine(QStringView text, int id, QelLogLine &line)
{
    if (text.isEmpty() || !(text.front().isDigit() || text.front() == u'[')
        || !(QelLogScanners::mayStartWithDate(text, u'-') || QelLogScanners::mayStartWithClock(text))
        || !text.contains(u"] "))
        return false;
    const auto match = threadPattern().firstMatch(text);
    if (!match)
        return false;
    const std::optional<LogFeature::ThreadLayoutParts> parts = LogFeature::threadLayoutParts(text.sliced(match->whole.end));
    if (!parts)
        return false;
    setPlain(line, text, id, levelWord(parts->level), cut(parts->message));
    setPlainTime(line, cut(match->captured(text, 1)));
    line.extra.append({threadKey(), lineValue(parts->thread)});
    line.extra.append(loggerMember(parts->logger));
    if (parts->context.contains(u'='))
        addPairs(line, parts->context);
    return true;
}

// The first line of a trace pasted without a log line above it: Python's traceback heading,
// the JVM's "Exception in thread", or an exception's name ("java.lang.IllegalStateException: …",
// a browser's "Uncaught TypeError: …").
bool opensTrace(QStringView text)
{
    if (text.startsWith(u"Traceback (most recent call last):") || text.startsWith(u"Exception in thread \"")
        || text.startsWith(u"+ Exception Group Traceback (most recent call last):"))
        return true;
    if (!text.contains(u"Error") && !text.contains(u"Exception"))
        return false;
    static const Regex header(uR"re(^(?:Uncaught )?(?:[A-Za-z_$][\w$]*\.)*[A-Za-z_$][\w$]*(?:Error|Exception)(?::|$))re");
    return header.containsMatch(text);
}

// The time and level of a line of no known layout: the date-time at or near its start and
// the level word in its place. A line whose time opens it, with a message after it, or that
// names a level, reads as a log line; a date-time alone, or one in the middle of a sentence,
// still gives the entry its time.
bool readLineStart(QStringView text, int id, QelLogLine &line)
{
    namespace LineStart = LogFeature::LogLineStart;
    const LineStart::Reading reading = LineStart::read(text);
    if (!reading.time && !reading.level)
        return false;
    QString level = reading.level ? reading.level->canonical
        : startsCrashReport(text) || opensTrace(text) ? QStringLiteral("ERROR")
                                                      : QStringLiteral("INFO");
    const QStringView message = text.sliced(std::min(reading.messageStart, text.size()));
    setPlain(line, text, id, std::move(level), cut(message.isEmpty() ? text : message));
    line.recognized = reading.level || (reading.messageStart > 0 && !message.isEmpty());
    if (!reading.time) {
        line.time = kNoTime;
        return true;
    }
    setFoundTime(line, text, *reading.time);
    if (reading.loggerEnd > reading.loggerStart)
        line.extra.append(loggerMember(text.sliced(reading.loggerStart, reading.loggerEnd - reading.loggerStart)));
    return true;
}

void readCatchAllLine(QStringView text, int id, QelLogLine &line)
{
    if (readLineStart(text, id, line))
        return;
    // a runtime's crash report, or a trace, is an error, as the paste analysis reads it
    setPlain(line, text, id, startsCrashReport(text) || opensTrace(text) ? QStringLiteral("ERROR") : QStringLiteral("INFO"),
             cut(text));
    line.time = kNoTime;
    line.recognized = false;
}

bool readGoLine(QStringView text, int id, QelLogLine &line)
{
    if (QelLogScanners::mayStartWithDate(text, u'/')) {
        if (const auto match = goPattern().firstMatch(text)) {
            const QStringView message = match->captured(text, 2);
            // slog's text handler and loggers of the standard one write the level after the time
            QString level = u"INFO"_qs;
            if (startsWithPanic(message))
                level = u"ERROR"_qs;
            else if (auto placed = LogFeature::LogLineStart::placedLevel(message))
                level = std::move(placed->canonical);
            setPlain(line, text, id, std::move(level), cut(message));
            setPlainTime(line, cut(match->captured(text, 1)));
            return true;
        }
    }
    if (!startsWithPanic(text))
        return false;
    setPlain(line, text, id, u"ERROR"_qs, cut(text));
    line.time = kNoTime;
    return true;
}

// A number field's value as toDouble() reads it. The layouts write their numbers as plain
// digits, which are read here without the locale machinery, to the same double.
double numberValue(QStringView written)
{
    constexpr qsizetype kExactDigits = 15;
    if (!written.isEmpty() && written.size() <= kExactDigits
        && std::all_of(written.begin(), written.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return plainInteger(written);
    return written.toDouble();
}

// The extra member of a layout's field. A short ASCII text (an address, a user, an agent)
// is kept inside the value, one byte a character, rather than copied out of the log.
QelJSON fieldValue(const LogFeature::LogField &field)
{
    const QStringView written = field.valueView();
    switch (field.valueType()) {
    case LogFeature::LogField::Type::number: return QelJSON(numberValue(written));
    case LogFeature::LogField::Type::string:
        if (written.size() <= QelJSON::inlineLatin1Capacity
            && std::all_of(written.begin(), written.end(), [](QChar c) { return c.unicode() < 0x80; })) {
            char bytes[QelJSON::inlineLatin1Capacity];
            std::transform(written.begin(), written.end(), bytes, [](QChar c) { return char(c.unicode()); });
            return QelJSON::fromLatin1(QLatin1StringView(bytes, written.size()));
        }
        break;
    default: break;
    }
    return QelJSON(field.value());
}

// The duration column of a field of milliseconds: a small count written as a number
// takes its kept text, anything else its own text and the unit.
QString durationText(const LogFeature::LogField &field)
{
    const QStringView written = field.valueView();
    constexpr qsizetype kKeptDigits = 3; // plainNumberText keeps the texts of 0 to 1023
    if (field.valueType() == LogFeature::LogField::Type::number && !written.isEmpty()
        && written.size() <= kKeptDigits && (written.size() == 1 || written.front() != u'0')
        && std::all_of(written.begin(), written.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return plainNumberText(QelJSON(plainInteger(written)), true);
    return millisecondsText(field.value());
}

// The names of an access-log line's fields that no column takes, each made once on a thread.
enum AccessKey { clientKey, userKey, bytesKey, referrerKey, agentKey };
const QelJSON::Key &accessKey(AccessKey which)
{
    thread_local const std::array<QelJSON::Key, 5> keys = {
        QelDataFormat::logfmtKey(u"client"), QelDataFormat::logfmtKey(u"user"), QelDataFormat::logfmtKey(u"bytes"),
        QelDataFormat::logfmtKey(u"referrer"), QelDataFormat::logfmtKey(u"user_agent")};
    return keys[which];
}

// A text field's member value as fieldValue makes it: a short ASCII text inside the value,
// a longer one as a text of the line.
QelJSON textValue(QStringView written)
{
    if (written.size() <= QelJSON::inlineLatin1Capacity
        && std::all_of(written.begin(), written.end(), [](QChar c) { return c.unicode() < 0x80; })) {
        char bytes[QelJSON::inlineLatin1Capacity];
        std::transform(written.begin(), written.end(), bytes, [](QChar c) { return char(c.unicode()); });
        return QelJSON::fromLatin1(QLatin1StringView(bytes, written.size()));
    }
    return lineValue(written);
}

// The duration column of a count of milliseconds, as durationText gives it for the count's field.
QString millisecondsColumn(qint64 milliseconds)
{
    constexpr qint64 kKeptUpTo = 999; // durationText keeps the texts of up to three digits
    if (milliseconds >= 0 && milliseconds <= kKeptUpTo)
        return plainNumberText(QelJSON(double(milliseconds)), true);
    return millisecondsText(QString::number(milliseconds));
}

// The level of an access line (ERROR, WARN or INFO, by its status) as levelWord gives it.
QString accessLevel(QStringView level)
{
    static const QString error = levelWord(u"ERROR"), warn = levelWord(u"WARN"), info = levelWord(u"INFO");
    return level == error ? error : level == warn ? warn : level == info ? info : levelWord(level);
}

// An access-log line read straight into its entry, the same entry as readEngineLayoutLine
// makes of the layout's fields, without the fields on the way: the commonest layout of
// all. False, and the entry untouched, where the status or the bytes is written otherwise
// than as its number's plain decimal text.
bool readAccessEntry(QStringView text, int id, const LogFeature::LogLineFormats::AccessLine &access, QelLogLine &line)
{
    if (!access.plainNumbers)
        return false;
    setPlain(line, text, id, accessLevel(access.level), access.message());
    line.status = cut(access.status);
    if (access.milliseconds)
        line.duration = millisecondsColumn(*access.milliseconds);
    line.extra.reserve(1 + qsizetype(access.user.has_value()) + qsizetype(access.bytes.has_value())
                       + qsizetype(access.referrer.has_value()) + qsizetype(access.agent.has_value()));
    line.extra.emplaceBack(accessKey(clientKey), textValue(access.client));
    if (access.user)
        line.extra.emplaceBack(accessKey(userKey), textValue(*access.user));
    if (access.bytes)
        line.extra.emplaceBack(accessKey(bytesKey), QelJSON(numberValue(*access.bytes)));
    if (access.referrer)
        line.extra.emplaceBack(accessKey(referrerKey), textValue(*access.referrer));
    if (access.agent)
        line.extra.emplaceBack(accessKey(agentKey), textValue(*access.agent));
    line.request.set({cut(access.method), cut(access.path), QString()});
    setPlainTime(line, access.time ? *access.time : cut(access.writtenTime));
    return true;
}

// A line none of the layouts above reads but the log engine recognises (syslog, access
// logs, container prefixes, Windows events, the timestamp and level prefixes): the entry
// takes the engine's own reading of it, so that Home, the paste analysis and this tool
// agree on what the line says. False, and the entry untouched, for another line.
bool readEngineLayoutLine(QStringView text, int id, QelLogLine &line)
{
    namespace Formats = LogFeature::LogLineFormats;
    if (const std::optional<Formats::AccessLine> access = Formats::readAccessLine(text);
        access && readAccessEntry(text, id, *access, line))
        return true;
    const QString entry = cut(text);
    // a layout's own fields where it has them all; a container's text inside its prefix and
    // the prefix layouts are read as the paste analysis reads a whole entry
    QList<LogFeature::LogField> fields;
    std::optional<Formats::Reading> reading = Formats::read(text);
    if (reading && reading->innerStart < 0) {
        fields = std::move(reading->fields);
    } else if (!LogFeature::LogParser::looksLikeLogLine(text)) {
        return false;
    } else if (reading) {
        // the row's reading of a container starts with this very reading of its layout
        fields = LogFeature::LogTextEntries::layoutFields(std::move(*reading), entry, LogFeature::LogInputFormat::text);
    } else {
        fields = LogFeature::LogParser::textRow(entry, id, LogFeature::LogInputFormat::text).fields;
    }
    setPlain(line, text, id, QStringLiteral("INFO"), QString());
    QString timestamp;
    QelLogRequestFields request;
    bool hasMessage = false;
    // the fields no column takes, gathered first so that the entry's list is made at its size
    QVarLengthArray<const LogFeature::LogField *, 16> rest;
    for (const LogFeature::LogField &field : std::as_const(fields)) {
        const QStringView name = field.nameView();
        if (name == u"time" && timestamp.isEmpty()) {
            timestamp = field.value();
        } else if (LogFeature::LogRow::isLevelName(name)) {
            line.level = levelWord(field.valueView());
        } else if ((name == u"message" || name == u"msg") && !hasMessage) {
            line.message = field.value();
            hasMessage = true;
        } else if (name == u"method") {
            request.method = field.value();
        } else if (name == u"path") {
            request.path = field.value();
        } else if (name == u"status") {
            line.status = field.value();
        } else if (name == u"duration_ms") {
            line.duration = durationText(field);
        } else if (name != u"stack_trace") {
            rest.append(&field);
        }
    }
    line.extra.reserve(rest.size());
    for (const LogFeature::LogField *field : rest) {
        // the layouts name their fields with a few words: entries share their keys
        line.extra.append({QelDataFormat::logfmtKey(field->nameView()), fieldValue(*field)});
    }
    if (!hasMessage)
        line.message = entry;
    line.request.set(std::move(request));
    setPlainTime(line, std::move(timestamp));
    return true;
}

// nginx's error log starts as Go's log does, then names its level in brackets.
bool readNginxErrorLine(QStringView text, int id, QelLogLine &line)
{
    constexpr qsizetype kLevelAt = 20; // after "yyyy/mm/dd hh:mm:ss "
    return text.size() > kLevelAt && text[kLevelAt] == u'[' && QelLogScanners::mayStartWithDate(text, u'/')
        && readEngineLayoutLine(text, id, line);
}

// The key=value pairs a plain layout's message carries ("disk full service=api"), kept as
// fields after those the layout read; the message stays as written.
void addMessagePairs(QelLogLine &line)
{
    // (the string's search for one unit is quicker than the view's)
    if (line.message.contains(u'='))
        addPairs(line, line.message);
}

// One trimmed, non-empty line through the built-in layouts, into a new entry.
void readLogLine(QStringView text, int id, QelLogLine &line)
{
    // none of the layouts before the engine's reads a line that starts so (each needs a
    // key, a date, a clock or a level word first, or a clock right after the first word)
    if (QelLogScanners::opensWithAddressWithoutIdentity(text)) {
        if (!readEngineLayoutLine(text, id, line))
            readCatchAllLine(text, id, line);
        return;
    }
    if (text.startsWith(u'{')) {
        if (readPlainJSONLine(text, id, line))
            return;
        if (auto value = QelJSON::parse(text); value && value->isObject()) {
            line = structuredLine(value->toObject(), text, id);
            return;
        }
    } else if (readLogfmtLine(text, id, line)) {
        return;
    }
    if (readIsoLine(text, id, line)) {
        addMessagePairs(line);
    } else if (readColonLine(text, id, line) || readNginxErrorLine(text, id, line) || readGoLine(text, id, line)) {
        return;
    } else if (readLevelWordLine(text, id, line) || readThreadLine(text, id, line)) {
        addMessagePairs(line);
    } else if (!readEngineLayoutLine(text, id, line)) {
        readCatchAllLine(text, id, line);
    }
}

QStringView trimTrailingWhitespace(QStringView text)
{
    qsizetype end = text.size();
    while (end > 0 && LogText::isWhitespaceOrNewline(text[end - 1]))
        --end;
    return text.first(end);
}

bool startsWithBlank(QStringView raw)
{
    return !raw.isEmpty() && (raw.front() == u' ' || raw.front() == u'\t');
}

bool startsLikeEntry(QStringView trimmed)
{
    if (const auto scanned = QelLogScanners::startsEntry(trimmed))
        return *scanned;
    return lineStartPattern().firstMatch(trimmed).has_value();
}

// Whether no entry above can take this line in: the log can be cut before it and its parts
// read apart.
bool alwaysStartsEntry(QStringView raw, QStringView trimmed)
{
    if (trimmed.isEmpty() || startsWithBlank(raw))
        return false;
    return trimmed.front() == u'{' || startsLikeEntry(trimmed) || isLogfmtLogLine(trimmed)
        || LogFeature::LogLineFormats::matchesLine(trimmed) || LogFeature::LogParser::looksLikeLogLine(trimmed);
}

// Each part on a cache line of its own: the threads write their part's size per entry.
struct alignas(64) Part
{
    qsizetype begin = 0;
    qsizetype end = 0;
    // the part's entries, built in the slots of the shared block from the one of its first
    // line on: one entry per line at most, so parts never reach into each other's slots
    QelLogLine *lines = nullptr;
    qsizetype size = 0;
    bool complete = false;

    QelLogLine &last() { return lines[size - 1]; }
    void append(QelLogLine &&line) { new (lines + size++) QelLogLine(std::move(line)); }
    // A new entry in its slot, to be filled there rather than moved in.
    QelLogLine &emplace()
    {
        QelLogLine *const line = new (lines + size) QelLogLine;
        ++size;
        return *line;
    }
};

void readPart(const QString &text, const QList<QStringView> &physical, const QList<QelLogSourceMark> &sources,
              const QList<QelLogRule::Compiled> &rules, QelLogLine *slots, Part &part)
{
    const LogText::SourceScope sharing(text);
    qsizetype mark = 0;
    const QelLogSourceMark *passed = nullptr;
    QString sourceName;
    part.lines = slots + part.begin;
    for (qsizetype p = part.begin; p < part.end; ++p) {
        if ((p - part.begin) % 256 == 0 && HostPlatform::isCancelled())
            return;
        while (mark < sources.size() && sources[mark].line <= p) {
            passed = &sources[mark];
            sourceName = passed->name;
            ++mark;
        }
        const QStringView raw = physical[p];
        const QStringView trimmed = LogText::trimWhitespaceAndNewlines(raw);
        if (trimmed.isEmpty())
            continue;
        const int id = int(part.size);
        bool claimed = false;
        for (const QelLogRule::Compiled &rule : rules) {
            if (auto captures = rule.captures(trimmed)) {
                QelLogLine line = rule.makeLine(*captures, cut(trimmed), id);
                line.source = sourceName;
                part.append(std::move(line));
                claimed = true;
                break;
            }
        }
        if (claimed)
            continue;
        const bool startsFile = passed && passed->line == p;
        if (!startsFile && part.size > 0 && isLogContinuationLine(raw, trimmed, part.last())) {
            QelLogLine &previous = part.last();
            const QStringView added = trimTrailingWhitespace(raw);
            // a continuation right below its entry widens the entry's share of the log
            const QChar *end = previous.raw.constData() + previous.raw.size();
            if (end + 1 == added.data() && sharing.holds(QStringView(previous.raw.constData(), end + 1))
                && *end == u'\n') {
                previous.raw = cut(QStringView(previous.raw.constData(), added.data() + added.size()));
            } else {
                previous.raw += u'\n';
                previous.raw += added;
            }
            continue;
        }
        QelLogLine &line = part.emplace();
        readLogLine(trimmed, id, line);
        line.source = sourceName;
    }
    part.complete = true;
}

// The slots past the last entry were written by parts that have since moved down: their
// whole pages go back to the system (the list's spare capacity, never read before it is written).
void releaseUnusedSlots(QArrayDataPointer<QelLogLine> &block)
{
#if defined(Q_OS_LINUX)
    const auto page = quintptr(sysconf(_SC_PAGESIZE));
    const auto from = (quintptr(block.data() + block.size) + page - 1) & ~(page - 1);
    const auto to = quintptr(block.data() + block.constAllocatedCapacity()) & ~(page - 1);
    if (to > from)
        madvise(reinterpret_cast<void *>(from), to - from, MADV_DONTNEED);
#else
    Q_UNUSED(block);
#endif
}

// Parts of about equal size, each starting at a line no entry above can take in; a long
// stretch without one stays in one part.
std::vector<Part> cutParts(const QList<QStringView> &lines, int count)
{
    std::vector<Part> parts;
    qsizetype begin = 0;
    for (int k = 1; k < count; ++k) {
        qsizetype at = std::max(begin + 1, lines.size() * k / count);
        const qsizetype limit = std::min(lines.size(), at + 100000);
        while (at < limit && !alwaysStartsEntry(lines[at], LogText::trimWhitespaceAndNewlines(lines[at])))
            ++at;
        if (at >= limit)
            continue;
        parts.push_back({begin, at});
        begin = at;
    }
    parts.push_back({begin, lines.size()});
    return parts;
}

} // namespace

QList<QelLogLine> parseLogLines(const QString &text, const QList<QelLogSourceMark> &sources,
                                const QList<QelLogRule::Compiled> &rules, int threads)
{
    try {
        const QList<QStringView> physical = LogFeature::LogLines::splitAtLineFeeds(text, threads);
        constexpr int kPiecesPerThread = 4;
        const int threadCount = LogFeature::LogLines::readingThreads(physical.size(), text.size(), threads);
        std::vector<Part> parts = cutParts(physical, threadCount > 1 ? threadCount * kPiecesPerThread : 1);
        // One block holds every part's entries from the start: the join then moves them
        // down within pages already touched instead of copying them into fresh ones.
        QArrayDataPointer<QelLogLine> joined(QTypedArrayData<QelLogLine>::allocate(std::max<qsizetype>(physical.size(), 1)));
        QelLogLine *const slots = joined.data();
        HostPlatform::backWithLargePages(slots, joined.constAllocatedCapacity() * qsizetype(sizeof(QelLogLine)));
        const auto dropEntries = [&] {
            for (Part &part : parts)
                std::destroy_n(part.lines, part.size);
        };
        try {
            HostPlatform::runPiecesOn(qsizetype(parts.size()), threadCount, [&](qsizetype k) {
                readPart(text, physical, sources, rules, slots, parts[size_t(k)]);
            });
        } catch (...) {
            dropEntries();
            throw;
        }
        if (!std::all_of(parts.begin(), parts.end(), [](const Part &part) { return part.complete; })) {
            dropEntries();
            return {};
        }
        std::vector<qsizetype> firsts(parts.size(), 0);
        for (size_t k = 1; k < parts.size(); ++k)
            firsts[k] = firsts[k - 1] + parts[k - 1].size;
        HostPlatform::runPiecesOn(qsizetype(parts.size()), threadCount, [&](qsizetype k) {
            const Part &part = parts[size_t(k)];
            for (qsizetype i = 0; i < part.size; ++i)
                part.lines[i].id += int(firsts[size_t(k)]);
        });
        // in order, each part moving down to just after the one before (the entries are
        // relocatable); a part whose lines were all entries stays where it is
        for (size_t k = 1; k < parts.size(); ++k) {
            if (slots + firsts[k] != parts[k].lines)
                std::memmove(static_cast<void *>(slots + firsts[k]), static_cast<const void *>(parts[k].lines),
                             size_t(parts[k].size) * sizeof(QelLogLine));
        }
        joined.size = firsts.back() + parts.back().size;
        releaseUnusedSlots(joined);
        return QList<QelLogLine>(std::move(joined));
    } catch (const HostPlatform::Cancelled &) {
        return {};
    }
}

QelLogLine parseLogLine(const QString &line, int id)
{
    const LogText::SourceScope sharing(line);
    return parseLogLine(QStringView(line), id);
}

QelLogLine parseLogLine(QStringView line, int id)
{
    QelLogLine entry;
    readLogLine(line, id, entry);
    return entry;
}

std::optional<QelLogLine> parseGoLogLine(QStringView text, int id)
{
    QelLogLine line;
    if (!readGoLine(text, id, line))
        return std::nullopt;
    return line;
}

namespace {

// Python's line below a traceback's frames: the exception's name, whatever it is called,
// alone or before ": " and its message.
bool isPythonExceptionLine(QStringView line)
{
    if (line.isEmpty() || !(line.front().isLetter() || line.front() == u'_'))
        return false;
    for (qsizetype i = 1; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == u':')
            return i + 1 == line.size() || line[i + 1] == u' ';
        if (!(c.isLetterOrNumber() || c == u'_' || c == u'.'))
            return false;
    }
    return true;
}

bool chainsTracebacks(QStringView line)
{
    return line.startsWith(u"During handling of the above exception")
        || line.startsWith(u"The above exception was the direct cause");
}

// A trace pasted without a log line above it keeps its own lines: Firefox's and Safari's
// frames ("function@location:line:column"), a Java cause below the frames, what follows
// Rust's panic line, and Python's exception line below the frames with the lines that
// chain one traceback to the next.
bool continuesTrace(QStringView trimmed, const QelLogLine &previous)
{
    static const Regex browserFrame(uR"re(^[^@]*@(?:[a-z][\w+.-]*://|/)\S+:\d+:\d+$)re");
    if (trimmed.contains(u'@') && browserFrame.containsMatch(trimmed))
        return true;
    const QStringView last = QStringView(previous.raw).sliced(previous.raw.lastIndexOf(u'\n') + 1);
    if (trimmed.startsWith(u"Caused by: ") && startsWithBlank(last))
        return true;
    // the brace that closes the properties Node prints below an error's frames
    if (trimmed == u"}" && startsWithBlank(last))
        return true;
    if (previous.message.startsWith(u"thread '") && previous.message.contains(u" panicked at "))
        return !startsLikeEntry(trimmed);
    if (!previous.raw.contains(u"Traceback (most recent call last):"))
        return false;
    if (chainsTracebacks(trimmed))
        return true;
    if (chainsTracebacks(last))
        return trimmed.startsWith(u"Traceback (most recent call last):");
    return startsWithBlank(last) && isPythonExceptionLine(trimmed);
}

} // namespace

bool isLogContinuationLine(QStringView raw, QStringView trimmed, const QelLogLine &previous)
{
    if (previous.isJSON || trimmed.startsWith(u'{'))
        return false;
    if (startsWithBlank(raw))
        return true;
    if (startsCrashReport(trimmed))
        return false;
    // (an entry with a time takes in every line that starts no entry of its own)
    if (previous.timestamp.isEmpty() && continuesTrace(trimmed, previous))
        return true;
    // Node prints its error ("TypeError: …") below the script's location and source line;
    // only a location starts with "/", and only then are the frames looked for in the whole entry
    if (previous.message.startsWith(u'/')
        && LogFeature::continuesNodeCrash(previous.message, previous.raw.contains(u"\n    at "), trimmed))
        return true;
    if (previous.timestamp.isEmpty() && !startsWithPanic(previous.message) && !startsCrashReport(previous.message))
        return false;
    // an access or syslog line below another starts its own entry, and so does a line that
    // opens with a date-time of another form (an exception's message that names one does not);
    // a line that opens as most access lines do is looked up as one first
    if (QelLogScanners::opensWithAddressWithoutIdentity(trimmed) && LogFeature::LogLineFormats::matchesLine(trimmed))
        return false;
    if (isLogfmtLogLine(trimmed))
        return false;
    return !startsLikeEntry(trimmed) && !LogFeature::LogLineFormats::matchesLine(trimmed)
        && !LogFeature::LogParser::looksLikeLogLine(trimmed) && !LogFeature::LogLineStart::startsEntry(trimmed);
}

bool isLogfmtLogLine(QStringView line)
{
    return detectedAsLogfmt(line) && isLogfmtLog(QelDataFormat::logfmtPairs(line));
}

std::optional<QelJSON> takeLogField(std::initializer_list<QStringView> keys, QelJSON::Object &members)
{
    for (const QStringView key : keys) {
        const auto found = std::find_if(members.begin(), members.end(),
                                        [&](const QelJSON::Member &member) { return member.key == key; });
        if (found == members.end() || found->value.isNull())
            continue;
        QelJSON value = std::move(found->value);
        members.erase(found);
        return value;
    }
    return std::nullopt;
}

QString levelWord(QStringView written)
{
    if (std::optional<LogFeature::LogSummaryRow::Level> level = LogFeature::LogSummaryRow::levelOf(written))
        return std::move(level->canonical);
    return written.toString().toUpper();
}

bool jsonIsTruthy(const QelJSON &value)
{
    switch (value.kind()) {
    case QelJSON::Kind::Bool: return value.toBool();
    case QelJSON::Kind::Null: return false;
    case QelJSON::Kind::Number: return value.toNumber() != 0 && !std::isnan(value.toNumber());
    case QelJSON::Kind::String: return !value.stringView().isEmpty();
    case QelJSON::Kind::Array:
    case QelJSON::Kind::Object: return true;
    }
    return false;
}

} // namespace DesktopWorkspace
