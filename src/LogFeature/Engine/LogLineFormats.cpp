/*
 * Recognises single log lines in several well-known layouts and turns them into named fields, with
 * levels and some timestamps brought to a common form. A lookup takes the first line of the text,
 * consults a small per-thread cache, then tries the layouts in a fixed order, where the first
 * match wins. Cheap character tests come before the costlier expressions, whose capture group
 * numbers are what the field builders read, so a pattern and its builder must change together.
 * Container lines carry their payload in `inner` instead of a message field. Compiled expressions
 * are shared by all threads, while cached answers belong to one thread.
 */
#include "LogFeature/Engine/LogLineFormats.h"

#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"
#include "LogFeature/Engine/LogScanners_p.h"
#include "LogFeature/Engine/LogText.h"

#include <QDateTime>
#include <QTimeZone>

#include <cmath>
#include <limits>

namespace LogFeature {

using HostPlatform::JsonMember;
using HostPlatform::JsonValue;
using HostPlatform::Regex;
using HostPlatform::RegexMatch;

namespace {

// Returns null when the pattern doesn't compile. Each caller keeps the result in a function-local
// static, so a pattern is compiled on first use only, and a null is remembered just like a good
// expression.
const Regex *compiled(QStringView pattern)
{
    auto regex = Regex::compile(pattern, Regex::CaseInsensitive);
    return regex ? new Regex(std::move(*regex)) : nullptr; // lives for the process
}

// Groups: 1 priority, 2 time, 3 host, 4 app, 5 process id, 6 message id, 7 message. The literal 1
// after the priority is the protocol version and is what tells this form from the older one.
const Regex *rfc5424Pattern()
{
    static const Regex *re = compiled(uR"re(^<(\d{1,3})>1\s+(\S+)\s+(\S+)\s+(\S+)\s+(\S+)\s+(\S+)\s+(?:-|\[.*?\])\s?(.*)$)re");
    return re;
}
// Groups: 1 priority (optional), 2 time, 3 host, 4 app, 5 process id (optional), 6 message. Any
// change to how the line may begin must be repeated in mayBeRfc3164(), or valid lines are dropped
// before they get here.
const Regex *rfc3164Pattern()
{
    static const Regex *re = compiled(uR"re(^(?:<(\d{1,3})>)?([A-Z][a-z]{2}\s+\d{1,2}\s+\d{2}:\d{2}:\d{2})\s+(\S+)\s+([^\s\[:]+)(?:\[(\d+)\])?:\s?(.*)$)re");
    return re;
}
// Groups: 1 client, 2 user, 3 time, 4 method, 5 path, 6 protocol, 7 status, 8 bytes, 9 referrer,
// 10 agent, 11 duration. The last three are optional, and with no end anchor, extra text after
// them is tolerated.
const Regex *accessLogPattern()
{
    static const Regex *re = compiled(uR"re(^(\S+)\s+\S+\s+(\S+)\s+\[([^\]]+)\]\s+"([A-Z]+)\s+(\S+)(?:\s+(HTTP/[\d.]+))?"\s+(\d{3})\s+(\d+|-)(?:\s+"([^"]*)"\s+"([^"]*)")?(?:\s+(\d+(?:\.\d+)?))?)re");
    return re;
}
// Groups: 1 time, 2 stream, 3 payload. The F or P flag is required but not captured.
const Regex *containerPattern()
{
    static const Regex *re = compiled(uR"re(^(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(?:\.\d+)?(?:Z|[+\-]\d{2}:\d{2}))\s+(stdout|stderr)\s+[FP]\s(.*)$)re");
    return re;
}
const Regex *podPattern()
{
    static const Regex *re = compiled(uR"re(^\[(pod/[^/\]]+)/([^\]]+)\]\s(.*)$)re");
    return re;
}
// Groups: 1 kind, 2 time, 3 source, 4 event id, 5 category, 6 message. Columns may be parted by
// tabs, commas or white space, and the category may hold at most two words.
const Regex *windowsEventPattern()
{
    static const Regex *re = compiled(uR"re(^(Information|Warning|Error|Critical|Verbose|Audit Success|Audit Failure)[\t,\s]+(\d{1,2}/\d{1,2}/\d{4}\s+\d{1,2}:\d{2}:\d{2}(?:\s?[AP]M)?)[\t,\s]+(.+?)[\t,\s]+(\d{1,6})[\t,\s]+(\S+(?:\s\S+)?)[\t,\s]+(.*)$)re");
    return re;
}

// A null expression counts as no match, so a pattern that failed to compile only switches off its
// own layout.
std::optional<RegexMatch> run(const Regex *regex, QStringView line)
{
    if (!regex)
        return std::nullopt;
    return regex->firstMatch(line);
}

// Cheap necessary conditions, so that most lines never reach the six expressions.
bool mayBeRfc3164(QStringView line)
{
    qsizetype i = 0;
    // The priority is optional, so the scan steps over "<34>" and leaves `i` on the first letter
    // of the month; without a priority `i` stays at 0.
    if (line.startsWith(u'<')) {
        i = 1;
        while (i < line.size() && line[i].isDigit())
            ++i;
        if (i >= line.size() || line[i] != u'>')
            return false;
        ++i;
    }
    // Three month letters and one more character must exist, which keeps both the loop and the
    // read of line[i + 3] in range.
    if (i + 3 >= line.size())
        return false;
    // Only ASCII characters that aren't letters rule the line out. Anything beyond ASCII is left
    // for the expression to decide, so this test stays a necessary condition.
    for (qsizetype k = i; k < i + 3; ++k) {
        const QChar c = line[k];
        if (c.unicode() < 0x80 && !((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')))
            return false;
    }
    const QChar after = line[i + 3];
    return after.unicode() >= 0x80 || LogText::isRegexSpace(after);
}

bool mayBeWindowsEvent(QStringView line)
{
    const QStringView head = line.first(std::min<qsizetype>(line.size(), 14));
    // A non-ASCII start goes to the expression, because the ASCII shortcuts below can't judge it.
    if (!HostPlatform::Text::isAscii(head))
        return true;
    if (head.isEmpty())
        return false;
    switch (head.front().unicode() | 0x20) { // an ASCII letter in lower case
    case u'i': case u'w': case u'e': case u'c': case u'v': case u'a':
        break;
    default:
        return false;
    }
    // Prefixes only: "audit" passes whether or not "Success" or "Failure" follows. A kind added to
    // the expression needs an entry here and its first letter in the switch above.
    static constexpr QStringView words[] = {u"information", u"warning", u"error", u"critical",
                                            u"verbose", u"audit"};
    for (const QStringView word : words) {
        if (line.startsWith(word, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool mayBeAccessLog(QStringView line)
{
    return !line.isEmpty() && !LogText::isRegexSpace(line.front()) && line.contains(u'[') && line.contains(u'"');
}

QString group(const RegexMatch &match, QStringView line, int n)
{
    return LogText::text(match.captured(line, n));
}

// A syslog priority is facility * 8 + severity, so the remainder is the severity, with 0 the most
// severe. For example 34 % 8 = 2 gives FATAL and 165 % 8 = 5 gives INFO.
QString priorityLevel(int pri)
{
    switch (pri % 8) {
    case 0: case 1: case 2: return u"FATAL"_qs;
    case 3: return u"ERROR"_qs;
    case 4: return u"WARN"_qs;
    case 5: case 6: return u"INFO"_qs;
    default: return u"DEBUG"_qs;
    }
}

// Stricter than toLongLong(), which ignores white space around the number: such text is refused
// here, as are empty text and values beyond 64 bits.
std::optional<qint64> readInteger(QStringView text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || text.isEmpty() || LogText::isRegexSpace(text.front()) || LogText::isRegexSpace(text.back()))
        return std::nullopt;
    return value;
}

// Builds the fields for the older syslog form. The level comes from the priority if there is one,
// otherwise from words in the message; if neither gives a level, the field is left out.
LogLineFormats::Match syslogFields(const RegexMatch &m, QStringView line)
{
    LogLineFormats::Match result;
    result.format = u"Syslog"_qs;
    result.fields.append({u"time"_qs, group(m, line, 2)});
    result.fields.append({u"host"_qs, group(m, line, 3)});
    result.fields.append({u"app"_qs, group(m, line, 4)});
    bool hasLevel = false;
    if (m.hasGroup(1)) {
        bool ok = false;
        const int pri = m.captured(line, 1).toInt(&ok);
        if (ok) {
            result.fields.append({u"level"_qs, priorityLevel(pri)});
            hasLevel = true;
        }
    }
    if (m.hasGroup(5))
        result.fields.append({u"pid"_qs, group(m, line, 5)});
    // Read before the level is settled, since the fallback searches it, but appended last so that
    // the message stays the final field.
    const QString message = group(m, line, 6);
    if (!hasLevel) {
        if (auto level = LogLineFormats::levelFromMessage(message))
            result.fields.append({u"level"_qs, *level});
    }
    result.fields.append({u"message"_qs, message});
    return result;
}

LogLineFormats::Match accessLogFields(const RegexMatch &m, QStringView line)
{
    LogLineFormats::Match result;
    result.format = u"Access log"_qs;
    const QString statusText = group(m, line, 7);
    static const QStringList accessFormats = {u"dd/MMM/yyyy:HH:mm:ss Z"_qs};
    // Twelve is the count when every optional field is present.
    result.fields.reserve(12);
    result.fields.append({u"time"_qs, LogLineFormats::normalizedTimestamp(group(m, line, 3), accessFormats)});
    result.fields.append({u"client"_qs, group(m, line, 1)});
    result.fields.append({u"method"_qs, group(m, line, 4)});
    result.fields.append({u"path"_qs, group(m, line, 5)});
    // Stored as a number where it converts, otherwise as the text itself, so the field is present
    // either way.
    if (auto status = readInteger(statusText))
        result.fields.append({u"status"_qs, *status});
    else
        result.fields.append({u"status"_qs, statusText});
    const QString level = statusText.startsWith(u'5') ? u"ERROR"_qs
        : statusText.startsWith(u'4')                 ? u"WARN"_qs
                                                      : u"INFO"_qs;
    result.fields.append({u"level"_qs, level});
    const QString user = group(m, line, 2);
    if (user != u"-")
        result.fields.append({u"user"_qs, user});
    // A "-" means no size was logged; the field is then left out rather than set to 0.
    const QString bytes = group(m, line, 8);
    if (bytes != u"-") {
        if (auto count = readInteger(bytes))
            result.fields.append({u"bytes"_qs, *count});
        else
            result.fields.append({u"bytes"_qs, bytes});
    }
    if (m.hasGroup(9)) {
        const QString referrer = group(m, line, 9);
        if (referrer != u"-" && !referrer.isEmpty())
            result.fields.append({u"referrer"_qs, referrer});
    }
    if (m.hasGroup(10)) {
        const QString agent = group(m, line, 10);
        if (!agent.isEmpty())
            result.fields.append({u"user_agent"_qs, agent});
    }
    if (m.hasGroup(11)) {
        // Read without the locale machinery where the C syntax takes it (to the same
        // double); anything else goes through toDouble().
        const QStringView written = m.captured(line, 11);
        bool ok = false;
        double seconds = 0;
        if (const auto read = HostPlatform::Text::readCNumber(written, {.finiteOnly = false})) {
            seconds = *read;
            ok = true;
        } else {
            seconds = written.toDouble(&ok);
        }
        // The duration is taken as seconds and cut, not rounded, to whole milliseconds: 0.0456
        // becomes 45.6 and then 45.
        const double millis = std::trunc(seconds * 1000);
        // A count beyond 64 bits is left out rather than wrapped.
        if (ok && std::isfinite(millis) && std::fabs(millis) < 9.2e18)
            result.fields.append({u"duration_ms"_qs, qint64(millis)});
    }
    // built at its exact size: the rows keep it
    const QStringView method = m.captured(line, 4);
    const QStringView path = m.captured(line, 5);
    QString message;
    // The extra 2 is for the two spaces: "GET", "/a" and "200" need 3 + 2 + 3 + 2 = 10 characters.
    message.reserve(method.size() + path.size() + statusText.size() + 2);
    message.append(method).append(u' ').append(path).append(u' ').append(statusText);
    result.fields.append({u"message"_qs, std::move(message)});
    return result;
}

// --- date formats ---------------------------------------------------------------

struct ParsedDate
{
    // Parts the pattern doesn't mention keep these defaults. Whether the day exists in its month
    // isn't checked during parsing; normalizedTimestamp() does that through QDate.
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    int pm = -1; // -1 none, 0 AM, 1 PM
    bool twelveHour = false;
    std::optional<int> offsetSeconds;
};

// Takes as many ASCII digits as it can, up to `maxDigits`. With too few, `out` is untouched but
// `pos` may have moved, so the caller must give up on the text. Callers ask for at most four
// digits, which keeps `value` far from overflow.
bool readNumber(QStringView text, qsizetype &pos, int minDigits, int maxDigits, int &out)
{
    qsizetype start = pos;
    int value = 0;
    while (pos < text.size() && pos - start < maxDigits && text[pos] >= u'0' && text[pos] <= u'9') {
        value = value * 10 + (text[pos].unicode() - u'0');
        ++pos;
    }
    if (pos - start < minDigits)
        return false;
    out = value;
    return true;
}

// Accepts Z, a bare GMT or UTC, or a signed offset with or without that prefix and with or without
// a colon. Minutes are required. "-0730" gives -(7 * 3600 + 30 * 60) = -27000 seconds.
bool readOffset(QStringView text, qsizetype &pos, int &offset)
{
    if (pos < text.size() && (text[pos] == u'Z' || text[pos] == u'z')) {
        ++pos;
        offset = 0;
        return true;
    }
    if (text.sliced(pos).startsWith(u"GMT", Qt::CaseInsensitive) || text.sliced(pos).startsWith(u"UTC", Qt::CaseInsensitive)) {
        pos += 3;
        if (pos >= text.size() || (text[pos] != u'+' && text[pos] != u'-')) {
            offset = 0;
            return true;
        }
    }
    if (pos >= text.size() || (text[pos] != u'+' && text[pos] != u'-'))
        return false;
    const int sign = text[pos] == u'-' ? -1 : 1;
    ++pos;
    int hours = 0;
    int minutes = 0;
    if (!readNumber(text, pos, 2, 2, hours))
        return false;
    if (pos < text.size() && text[pos] == u':')
        ++pos;
    if (!readNumber(text, pos, 2, 2, minutes))
        return false;
    if (hours > 23 || minutes > 59)
        return false;
    offset = sign * (hours * 3600 + minutes * 60);
    return true;
}

// Compares just the three-letter English abbreviation, in any case and independent of the locale.
// "Oct" is found at k = 9 and gives month 10.
bool readMonthName(QStringView text, qsizetype &pos, int &month)
{
    static constexpr QStringView names[] = {u"jan", u"feb", u"mar", u"apr", u"may", u"jun",
                                            u"jul", u"aug", u"sep", u"oct", u"nov", u"dec"};
    for (int k = 0; k < 12; ++k) {
        if (text.sliced(pos).startsWith(names[k], Qt::CaseInsensitive)) {
            month = k + 1;
            pos += 3;
            return true;
        }
    }
    return false;
}

// Reads `text` with a date pattern in the platform's notation (the letters used by the
// built-in layouts: d, M, MMM, y, H, h, m, s, a, Z); the whole text must be used.
std::optional<ParsedDate> parseWithPattern(QStringView text, QStringView pattern)
{
    ParsedDate date;
    // Never passes the end of the text while parsing continues, which the sliced(pos) calls rely
    // on.
    qsizetype pos = 0;
    qsizetype p = 0;
    while (p < pattern.size()) {
        const QChar letter = pattern[p];
        // A run of one letter is a single token. Its length matters only for M, where three or
        // more mean a month name, and for literals; "d" and "dd" both read one or two digits.
        qsizetype run = 1;
        while (p + run < pattern.size() && pattern[p + run] == letter)
            ++run;
        const char16_t c = letter.unicode();
        bool ok = true;
        switch (c) {
        case u'd': ok = readNumber(text, pos, 1, 2, date.day); break;
        case u'M':
            ok = run >= 3 ? readMonthName(text, pos, date.month) : readNumber(text, pos, 1, 2, date.month);
            break;
        case u'y': ok = readNumber(text, pos, 1, 4, date.year); break;
        case u'H': ok = readNumber(text, pos, 1, 2, date.hour); break;
        case u'h':
            ok = readNumber(text, pos, 1, 2, date.hour);
            date.twelveHour = true;
            break;
        case u'm': ok = readNumber(text, pos, 1, 2, date.minute); break;
        case u's': ok = readNumber(text, pos, 1, 2, date.second); break;
        case u'a':
            if (text.sliced(pos).startsWith(u"AM", Qt::CaseInsensitive))
                date.pm = 0;
            else if (text.sliced(pos).startsWith(u"PM", Qt::CaseInsensitive))
                date.pm = 1;
            else
                ok = false;
            // Also runs when no marker was found, which does no harm because the failed parse ends
            // before `pos` is used again.
            pos += 2;
            break;
        case u'Z': {
            int offset = 0;
            ok = readOffset(text, pos, offset);
            date.offsetSeconds = offset;
            break;
        }
        case u' ':
            // white space in the pattern matches any run of blanks, or none
            while (pos < text.size() && LogText::isBlank(text[pos]))
                ++pos;
            break;
        default:
            // Any other character is a literal and must appear in the text exactly, once for each
            // repeat in the pattern.
            for (qsizetype k = 0; k < run; ++k) {
                if (pos >= text.size() || text[pos] != letter) {
                    ok = false;
                    break;
                }
                ++pos;
            }
            break;
        }
        if (!ok)
            return std::nullopt;
        p += run;
    }
    // Leftover text is a failure. This makes a 24-hour pattern refuse "3:07:09 PM" instead of
    // silently dropping the PM.
    if (pos != text.size())
        return std::nullopt;
    // A 12-hour clock needs its AM or PM marker and an hour from 1 to 12. The remainder turns 12
    // into 0 first, so 12 AM gives 0, 12 PM gives 12 and 3 PM gives 15.
    if (date.twelveHour) {
        if (date.pm < 0 || date.hour < 1 || date.hour > 12)
            return std::nullopt;
        date.hour = date.hour % 12 + (date.pm == 1 ? 12 : 0);
    }
    if (date.hour > 23 || date.minute > 59 || date.second > 59)
        return std::nullopt;
    return date;
}

// "%04d-%02d-%02dT%02d:%02d:%02dZ", written directly: this runs once per access-log line.
QString isoUtcText(int year, int month, int day, int hour, int minute, int second)
{
    // The fixed buffer holds four-digit years only. Parsed years have at most four digits, but the
    // shift to UTC can carry the last hours of 9999 into 10000, or the first hours of year 1 into
    // a negative year.
    if (year < 0 || year > 9999)
        return QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02dZ", year, month, day, hour, minute, second);
    char16_t buffer[20];
    auto two = [&](int at, int value) {
        buffer[at] = char16_t(u'0' + value / 10);
        buffer[at + 1] = char16_t(u'0' + value % 10);
    };
    // Splits the year into two pairs: 2024 gives 20 and 24.
    two(0, year / 100);
    two(2, year % 100);
    buffer[4] = u'-';
    two(5, month);
    buffer[7] = u'-';
    two(8, day);
    buffer[10] = u'T';
    two(11, hour);
    buffer[13] = u':';
    two(14, minute);
    buffer[16] = u':';
    two(17, second);
    // The string starts uninitialised, so all 20 characters must be written: 19 from the buffer,
    // then the Z.
    QString text(20, Qt::Uninitialized);
    std::copy(buffer, buffer + 19, reinterpret_cast<char16_t *>(text.data()));
    text[19] = u'Z';
    return text;
}

// Writes an offset in ISO form: 19800 seconds is 330 minutes and gives "+05:30". Seconds below a
// full minute are dropped.
QString offsetText(int seconds)
{
    if (seconds == 0)
        return u"Z"_qs;
    const int magnitude = std::abs(seconds) / 60;
    return QString::asprintf("%c%02d:%02d", seconds < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
}

} // namespace

// Tries the formats in order and uses the first that fits and names a real date and time. If none
// does, the text comes back unchanged, so callers get something to show even for an unknown
// notation.
QString LogLineFormats::normalizedTimestamp(const QString &text, const QStringList &formats)
{
    for (const QString &format : formats) {
        const std::optional<ParsedDate> parsed = parseWithPattern(text, format);
        if (!parsed)
            continue;
        const QDate date(parsed->year, parsed->month, parsed->day);
        const QTime time(parsed->hour, parsed->minute, parsed->second);
        if (!date.isValid() || !time.isValid())
            continue;
        // 2440588 is the Julian day number of 1970-01-01, so the sum counts seconds from there.
        // 00:30 on that day at +0100 gives 1800 - 3600 = -1800.
        if (parsed->offsetSeconds && format.contains(u'Z')) {
            // A zoned text goes to UTC by plain arithmetic.
            qint64 seconds = (date.toJulianDay() - 2440588) * 86400 + parsed->hour * 3600 + parsed->minute * 60
                + parsed->second - *parsed->offsetSeconds;
            // Division must round down for times before 1970, whereas integer division rounds
            // towards zero. For -1800 this gives -(88199 / 86400) = -1 day, leaving 84600 seconds,
            // which is 23:30 on 1969-12-31.
            const qint64 days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
            seconds -= days * 86400;
            const QDate utc = QDate::fromJulianDay(days + 2440588);
            return isoUtcText(utc.year(), utc.month(), utc.day(), int(seconds / 3600), int(seconds / 60 % 60),
                              int(seconds % 60));
        }
        QDateTime moment;
        if (parsed->offsetSeconds)
            moment = QDateTime(date, time, QTimeZone(*parsed->offsetSeconds));
        else
            moment = QDateTime(date, time); // texts without a zone are local time
        if (!moment.isValid())
            continue;
        if (format.contains(u'Z')) {
            return moment.toUTC().toString(u"yyyy-MM-dd'T'HH:mm:ss"_qs) + u'Z';
        }
        // The offset is the one in force at that moment, so a summer timestamp read in winter
        // still gets the summer offset.
        const QDateTime local = moment.toLocalTime();
        return local.toString(u"yyyy-MM-dd'T'HH:mm:ss"_qs) + offsetText(local.offsetFromUtc());
    }
    return text;
}

// Finds the words anywhere in the text, in any case, and table order decides: "fatal error" yields
// ERROR because that entry comes first. Without a hit there is no level, not a default one.
std::optional<QString> LogLineFormats::levelFromMessage(QStringView text)
{
    const QString upper = text.toString().toUpper();
    static const std::pair<QStringView, QStringView> table[] = {
        {u"ERROR", u"ERROR"}, {u"FATAL", u"FATAL"}, {u"CRIT", u"FATAL"}, {u"WARN", u"WARN"}, {u"DEBUG", u"DEBUG"}};
    for (const auto &[needle, level] : table) {
        if (upper.contains(needle))
            return level.toString();
    }
    return std::nullopt;
}

namespace {

// `ran` tells whether any expression or scanner looked at the line (else the cheap
// tests alone rejected it, and the answer is not worth keeping).
std::optional<LogLineFormats::Match> matchLine(QStringView line, bool &ran);

// The log parser asks about each line twice (once to end the entry before it, once to
// read it), with one other line asked about in between, so the last two answers of this
// thread are kept.
struct LastMatch
{
    // An owned copy, because the line asked about is only a view of the caller's text.
    QString line;
    std::optional<LogLineFormats::Match> result;
    // Separate from `result`, since an empty result is also a valid answer: the line was examined
    // and fits no layout.
    bool valid = false;
};

struct LastMatches
{
    LastMatch slots[3];
    // The clock value at each slot's last use. Zero marks a slot never used, so empty slots are
    // filled before any answer is replaced.
    quint64 used[3] = {0, 0, 0};
    quint64 clock = 0;
};

// One cache per thread, so no locking is needed.
LastMatches &recentMatches()
{
    thread_local LastMatches cache;
    return cache;
}

} // namespace

std::optional<LogLineFormats::Match> LogLineFormats::match(QStringView text)
{
    const QStringView line = LogText::firstLine(text);
    // Guarantees matchLine() a first character to look at.
    if (line.isEmpty())
        return std::nullopt;
    LastMatches &cache = recentMatches();
    for (int k = 0; k < 3; ++k) {
        // The whole line is compared, so a hit can't belong to another line. A hit also renews the
        // slot's age, which protects it from the next replacement.
        if (cache.slots[k].valid && QStringView(cache.slots[k].line) == line) {
            cache.used[k] = ++cache.clock;
            return cache.slots[k].result;
        }
    }
    bool ran = false;
    std::optional<Match> result = matchLine(line, ran);
    // Lines turned away by the cheap tests aren't stored, so they can't push out answers that were
    // costly to get.
    if (!ran)
        return result;
    int oldest = 0;
    for (int k = 1; k < 3; ++k) {
        if (cache.used[k] < cache.used[oldest])
            oldest = k;
    }
    cache.used[oldest] = ++cache.clock;
    LastMatch &slot = cache.slots[oldest];
    slot.line.clear();
    slot.line.append(line);
    slot.result = result;
    slot.valid = true;
    return result;
}

namespace {

// The order of the tests is part of the result, as the first layout that fits is returned. A
// failed expression falls through to the next test: "<34>Oct 11 ..." fails the newer syslog form
// for lack of the version 1 and is then tried as the older one.
std::optional<LogLineFormats::Match> matchLine(QStringView line, bool &ran)
{
    using LogLineFormats::normalizedTimestamp;
    const QChar first = line.front();

    if (first == u'<') {
        ran = true;
        if (auto m = run(rfc5424Pattern(), line)) {
            LogLineFormats::Match result;
            result.format = u"Syslog"_qs;
            result.fields.append({u"time"_qs, group(*m, line, 2)});
            result.fields.append({u"level"_qs, priorityLevel(m->captured(line, 1).toInt())});
            result.fields.append({u"host"_qs, group(*m, line, 3)});
            result.fields.append({u"app"_qs, group(*m, line, 4)});
            // "-" stands for an absent value in this syslog form, so no pid field is added for it.
            const QString pid = group(*m, line, 5);
            if (pid != u"-")
                result.fields.append({u"pid"_qs, pid});
            result.fields.append({u"message"_qs, group(*m, line, 7)});
            return result;
        }
    }
    if (mayBeRfc3164(line)) {
        ran = true;
        if (auto m = run(rfc3164Pattern(), line))
            return syslogFields(*m, line);
    }
    if (mayBeAccessLog(line)) {
        ran = true;
        LogScanners::Outcome scanned = LogScanners::accessLog(line);
        // Two levels of optional: an empty outer one means the scanner gave no verdict and the
        // expression must run, while an empty inner one means the line is no access log. The
        // scanner's match has to use the expression's group numbers, since accessLogFields() reads
        // both.
        if (!scanned)
            scanned = run(accessLogPattern(), line);
        if (*scanned)
            return accessLogFields(**scanned, line);
    }
    // Access logs often start with a digit too, from the client address; they have already had
    // their turn above.
    if (first.isDigit()) {
        ran = true;
        if (auto m = run(containerPattern(), line)) {
            LogLineFormats::Match result;
            result.format = u"Container"_qs;
            result.fields.append({u"time"_qs, group(*m, line, 1)});
            result.fields.append({u"stream"_qs, group(*m, line, 2)});
            // The payload is handed back unparsed, so the caller can treat it as a log line of its
            // own.
            result.inner = group(*m, line, 3);
            return result;
        }
    }
    if (first == u'[') {
        ran = true;
        if (auto m = run(podPattern(), line)) {
            LogLineFormats::Match result;
            result.format = u"Container"_qs;
            // The name keeps its prefix: "[pod/web-1/nginx] ready" gives pod "pod/web-1",
            // container "nginx" and inner "ready".
            result.fields.append({u"pod"_qs, group(*m, line, 1)});
            result.fields.append({u"container"_qs, group(*m, line, 2)});
            result.inner = group(*m, line, 3);
            return result;
        }
    }
    if (mayBeWindowsEvent(line)) {
        ran = true;
        if (auto m = run(windowsEventPattern(), line)) {
            // Lower case lets the tests below ignore how the kind was written. "Audit Failure"
            // counts as ERROR; "Audit Success" and "Verbose" end up as INFO.
            const QString kind = m->captured(line, 1).toString().toLower();
            const QString level = (kind.contains(u"error") || kind.contains(u"critical") || kind.contains(u"failure"))
                ? u"ERROR"_qs
                : kind == u"warning" ? u"WARN"_qs
                                     : u"INFO"_qs;
            LogLineFormats::Match result;
            result.format = u"Windows Event"_qs;
            // Month comes first. The 12-hour pattern fails without an AM or PM marker, and the
            // second pattern then reads the time as 24-hour.
            static const QStringList windowsFormats = {u"M/d/yyyy h:mm:ss a"_qs, u"M/d/yyyy H:mm:ss"_qs};
            result.fields.append({u"time"_qs, normalizedTimestamp(group(*m, line, 2), windowsFormats)});
            result.fields.append({u"level"_qs, level});
            result.fields.append({u"source"_qs, group(*m, line, 3)});
            // Falls back to 0 so that the field is a number in every case.
            result.fields.append({u"event_id"_qs, readInteger(m->captured(line, 4)).value_or(0)});
            result.fields.append({u"category"_qs, group(*m, line, 5)});
            result.fields.append({u"message"_qs, group(*m, line, 6)});
            return result;
        }
    }
    return std::nullopt;
}

} // namespace

// Clears the calling thread's cache only; other threads keep theirs. The use counters stay as they
// are, since they only decide which slot is filled next.
void LogLineFormats::forgetRecentMatches()
{
    LastMatches &cache = recentMatches();
    for (LastMatch &slot : cache.slots) {
        slot.line.clear();
        slot.result.reset();
        slot.valid = false;
    }
}

// Goes through match(), so a later match() for the same line can usually be answered from the
// cache.
bool LogLineFormats::matches(QStringView text)
{
    return match(text).has_value();
}

} // namespace LogFeature
