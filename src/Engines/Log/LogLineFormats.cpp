#include "Engines/Log/LogLineFormats.h"

#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"
#include "Engines/Log/LogScanners_p.h"
#include "Engines/Log/LogSummaryRow.h"
#include "Engines/Log/LogText.h"

#include <QDateTime>
#include <QTimeZone>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

namespace LogFeature {

using HostPlatform::JsonMember;
using HostPlatform::JsonValue;
using HostPlatform::Regex;
using HostPlatform::RegexMatch;
using LogText::operator""_view;

namespace {

const Regex *compiled(QStringView pattern)
{
    auto regex = Regex::compile(pattern, Regex::CaseInsensitive);
    return regex ? new Regex(std::move(*regex)) : nullptr; // lives for the process
}

const Regex *rfc5424Pattern()
{
    static const Regex *re = compiled(
        // every structured-data element, each of whose quoted values may hold "]" escaped or not
        uR"re(^<(\d{1,3})>1\s+(\S+)\s+(\S+)\s+(\S+)\s+(\S+)\s+(\S+)\s+(?:-|(?:\[(?:[^\]"\\]|\\.|"(?:[^"\\]|\\.)*")*\])+)\s?(.*)$)re");
    return re;
}
const Regex *rfc3164Pattern()
{
    static const Regex *re = compiled(uR"re(^(?:<(\d{1,3})>)?([A-Z][a-z]{2}\s+\d{1,2}\s+\d{2}:\d{2}:\d{2})\s+(\S+)\s+([^\s\[:]+)(?:\[(\d+)\])?:\s?(.*)$)re");
    return re;
}
const Regex *accessLogPattern()
{
    static const Regex *re = compiled(uR"re(^(\S+)\s+\S+\s+(\S+)\s+\[([^\]]+)\]\s+"([A-Z]+)\s+(\S+)(?:\s+(HTTP/[\d.]+))?"\s+(\d{3})\s+(\d+|-)(?:\s+"([^"]*)"\s+"([^"]*)")?(?:\s+(\d+(?:\.\d+)?))?)re");
    return re;
}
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
const Regex *windowsEventPattern()
{
    static const Regex *re = compiled(uR"re(^(Information|Warning|Error|Critical|Verbose|Audit Success|Audit Failure)[\t,\s]+(\d{1,2}/\d{1,2}/\d{4}\s+\d{1,2}:\d{2}:\d{2}(?:\s?[AP]M)?)[\t,\s]+(.+?)[\t,\s]+(\d{1,6})[\t,\s]+(\S+(?:\s\S+)?)[\t,\s]+(.*)$)re");
    return re;
}

const Regex *nginxErrorPattern()
{
    static const Regex *re = compiled(
        uR"re(^(\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2}) \[(debug|info|notice|warn|error|crit|alert|emerg)\] (\d+)#(\d+): (?:\*(\d+) )?(.*)$)re");
    return re;
}
// Apache httpd's error log: "[Thu Jan 01 10:15:02.123456 2026] [core:error] [pid 12:tid 34]
// [client 1.2.3.4:5678] message", the module and the pid since 2.4, the fraction with
// ErrorLogFormat's %{u}t
const Regex *apacheErrorPattern()
{
    static const Regex *re = compiled(
        uR"re(^\[[A-Za-z]{3} ([A-Za-z]{3}) {1,2}(\d{1,2}) (\d{2}:\d{2}:\d{2}(?:\.\d+)?) (\d{4})\] \[(?:([^\s\[\]:]+):)?(emerg|alert|crit|error|warn|notice|info|debug|trace[1-8])\](?: \[pid (\d+)(?::tid (\d+))?\])?(?: \[client ([^\]]+)\])? ?(.*)$)re");
    return re;
}
// journalctl -o short-iso: the syslog layout with an ISO time, its offset with or without a colon
const Regex *isoSyslogPattern()
{
    static const Regex *re = compiled(
        uR"re(^(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(?:[.,]\d+)?(?:Z|[+\-]\d{2}:?\d{2}))\s+([\w.-]+)\s+([^\s\[:]+)(?:\[(\d+)\])?:\s(.*)$)re");
    return re;
}
// kubectl logs --timestamps: an RFC 3339 time, then a klog line or the container's JSON
const Regex *klogPattern()
{
    static const Regex *re = compiled(
        uR"re(^(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(?:\.\d+)?(?:Z|[+\-]\d{2}:\d{2})) ([IWEF])\d{4} \d{2}:\d{2}:\d{2}\.\d+\s+(\d+) ([^\s\]]+)\] ?(.*)$)re");
    return re;
}
const Regex *timestampedJSONPattern()
{
    static const Regex *re = compiled(
        uR"re(^(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(?:\.\d+)?(?:Z|[+\-]\d{2}:\d{2})) (\{.*)$)re");
    return re;
}

std::optional<RegexMatch> run(const Regex *regex, QStringView line)
{
    if (!regex)
        return std::nullopt;
    return regex->firstMatch(line);
}

// Cheap necessary conditions, so that most lines never reach the six expressions. Each
// but the last reads only the beginning of its expression from the start of the line, and
// lets a line pass where a non-ASCII character could answer otherwise than its ASCII
// look-alike.

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// ^<\d{1,3}>1
bool mayBeRfc5424(QStringView line)
{
    if (!line.startsWith(u'<'))
        return false;
    qsizetype i = 1;
    while (i < line.size() && i <= 4) {
        const QChar c = line[i];
        if (c.unicode() >= 0x80)
            return true;
        if (!isAsciiDigit(c))
            break;
        ++i;
    }
    return i > 1 && i <= 4 && i + 1 < line.size() && line[i] == u'>' && line[i + 1] == u'1';
}

bool mayBeRfc3164(QStringView line)
{
    qsizetype i = 0;
    if (line.startsWith(u'<')) {
        i = 1;
        while (i < line.size() && line[i].isDigit())
            ++i;
        if (i >= line.size() || line[i] != u'>')
            return false;
        ++i;
    }
    if (i + 3 >= line.size())
        return false;
    for (qsizetype k = i; k < i + 3; ++k) {
        const QChar c = line[k];
        if (c.unicode() < 0x80 && !isAsciiLetter(c))
            return false;
    }
    const QChar after = line[i + 3];
    return after.unicode() >= 0x80 || LogText::isRegexSpace(after);
}

// ^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(?:\.\d+)?(?:Z|[+\-]\d{2}:\d{2})\s+std(?:out|err),
// case-insensitive
bool mayBeContainer(QStringView line)
{
    const qsizetype n = line.size();
    const auto wide = [&](qsizetype k) { return k < n && line[k].unicode() >= 0x80; };
    const auto digitAt = [&](qsizetype k) { return k < n && isAsciiDigit(line[k]); };
    static constexpr QStringView shape = u"0000-00-00T00:00:00";
    for (qsizetype k = 0; k < shape.size(); ++k) {
        if (wide(k))
            return true;
        const bool fits = shape[k] == u'0' ? digitAt(k)
            : shape[k] == u'T'            ? k < n && (line[k].unicode() | 0x20) == u't'
                                          : k < n && line[k] == shape[k];
        if (!fits)
            return false;
    }
    qsizetype i = shape.size();
    if (i < n && line[i] == u'.') {
        const qsizetype digits = ++i;
        while (digitAt(i))
            ++i;
        if (wide(i))
            return true;
        if (i == digits)
            return false;
    }
    if (wide(i))
        return true;
    if (i < n && (line[i].unicode() | 0x20) == u'z') {
        ++i;
    } else if (i < n && (line[i] == u'+' || line[i] == u'-')) {
        for (const qsizetype k : {i + 1, i + 2, i + 4, i + 5}) {
            if (wide(k))
                return true;
            if (!digitAt(k))
                return false;
        }
        if (i + 3 >= n || line[i + 3] != u':')
            return false;
        i += 6;
    } else {
        return false;
    }
    const qsizetype blanks = i;
    while (i < n && line[i].unicode() < 0x80 && LogText::isRegexSpace(line[i]))
        ++i;
    if (wide(i))
        return true;
    if (i == blanks)
        return false;
    // "stdout" or "stderr" in any case, compared in place: an ASCII unit ORed with 0x20
    // is a lower-case letter only when it is that letter in either case
    const qsizetype count = std::min<qsizetype>(6, n - i);
    for (qsizetype k = i; k < i + count; ++k) {
        if (line[k].unicode() >= 0x80)
            return true;
    }
    if (count < 6)
        return false;
    const auto lowerAt = [&](qsizetype k) { return char16_t(line[i + k].unicode() | 0x20); };
    if (lowerAt(0) != u's' || lowerAt(1) != u't' || lowerAt(2) != u'd')
        return false;
    return (lowerAt(3) == u'o' && lowerAt(4) == u'u' && lowerAt(5) == u't')
        || (lowerAt(3) == u'e' && lowerAt(4) == u'r' && lowerAt(5) == u'r');
}

// ^\[pod/, case-insensitive
bool mayBePod(QStringView line)
{
    static constexpr QStringView start = u"[pod/";
    if (line.size() < start.size() || line.front() != u'[')
        return false;
    const QStringView head = line.first(start.size());
    return !HostPlatform::Text::isAscii(head) || head.compare(start, Qt::CaseInsensitive) == 0;
}

// Whether ASCII `text` begins with `lower` (lower-case ASCII letters and spaces) in any case:
// an ASCII unit ORed with 0x20 is a lower-case letter only when it is that letter in either
// case.
bool startsWithAsciiWord(QStringView text, QStringView lower)
{
    if (text.size() < lower.size())
        return false;
    for (qsizetype k = 0; k < lower.size(); ++k) {
        const char16_t want = lower[k].unicode();
        const char16_t unit = text[k].unicode();
        if (want == u' ' ? unit != u' ' : char16_t(unit | 0x20) != want)
            return false;
    }
    return true;
}

// ^(?:Information|Warning|Error|Critical|Verbose|Audit Success|Audit Failure)[\t,\s]
bool mayBeWindowsEvent(QStringView line)
{
    const QStringView head = line.first(std::min<qsizetype>(line.size(), 14));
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
    static constexpr QStringView words[] = {u"information", u"warning",       u"error",        u"critical",
                                            u"verbose",     u"audit success", u"audit failure"};
    for (const QStringView word : words) {
        if (head.size() > word.size() && startsWithAsciiWord(head, word)) {
            const QChar after = head[word.size()];
            return after == u',' || LogText::isRegexSpace(after);
        }
    }
    return false;
}

// Whether the line starts with `shape`, where "0" stands for any ASCII digit.
bool startsWithShape(QStringView line, QStringView shape)
{
    if (line.size() < shape.size())
        return false;
    for (qsizetype k = 0; k < shape.size(); ++k) {
        if (shape[k] == u'0' ? !isAsciiDigit(line[k]) : line[k] != shape[k])
            return false;
    }
    return true;
}

// ^\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2} \[
bool mayBeNginxError(QStringView line)
{
    return startsWithShape(line, u"0000/00/00 00:00:00 [");
}

// ^\[[A-Za-z]{3} [A-Za-z]{3} , a weekday and a month in brackets
bool mayBeApacheError(QStringView line)
{
    if (line.size() < 9 || line.front() != u'[' || line[4] != u' ' || line[8] != u' ')
        return false;
    for (const qsizetype k : {1, 2, 3, 5, 6, 7}) {
        if (!isAsciiLetter(line[k]))
            return false;
    }
    return true;
}

// ^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}, then a character that carries on an RFC 3339 time
bool mayBeIsoStamped(QStringView line)
{
    static constexpr QStringView shape = u"0000-00-00T00:00:00";
    if (line.size() <= shape.size() || !startsWithShape(line, shape))
        return false;
    const QChar next = line[shape.size()];
    return next == u'.' || next == u',' || next == u'Z' || next == u'+' || next == u'-';
}

// For the expression, when the scanner leaves a line to it.
bool mayBeAccessLog(QStringView line)
{
    return !line.isEmpty() && !LogText::isRegexSpace(line.front()) && line.contains(u'[') && line.contains(u'"');
}

using Type = LogField::Type;

LogField textField(QStringView name, QStringView value)
{
    return LogField(name, value, Type::string);
}

LogField group(QStringView name, const RegexMatch &match, QStringView line, int n)
{
    return textField(name, match.captured(line, n));
}

// The number as QString::number writes it.
LogField numberField(QStringView name, qint64 number)
{
    char16_t digits[20];
    qsizetype at = std::size(digits);
    quint64 magnitude = number < 0 ? 0 - quint64(number) : quint64(number);
    do {
        digits[--at] = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (number < 0)
        digits[--at] = u'-';
    return LogField(name, QStringView(digits + at, qsizetype(std::size(digits)) - at), Type::number);
}

std::optional<qint64> readInteger(QStringView text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || text.isEmpty() || LogText::isRegexSpace(text.front()) || LogText::isRegexSpace(text.back()))
        return std::nullopt;
    return value;
}

// Digits that are the decimal writing of their own value: the field can keep the text.
bool isCanonicalInteger(QStringView text)
{
    if (text.isEmpty() || text.size() > 18 || (text.size() > 1 && text.front() == u'0'))
        return false;
    return std::all_of(text.begin(), text.end(), isAsciiDigit);
}

// A number field when the text reads as an integer, else the text as it is.
LogField integerField(QStringView name, QStringView text)
{
    if (isCanonicalInteger(text))
        return LogField(name, text, Type::number);
    if (const auto value = readInteger(text))
        return numberField(name, *value);
    return textField(name, text);
}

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

LogLineFormats::Reading rfc5424Fields(const RegexMatch &m, QStringView line)
{
    LogLineFormats::Reading result;
    result.format = u"Syslog"_qs;
    result.fields.reserve(6);
    result.fields.append(group(u"time"_view, m, line, 2));
    result.fields.append(LogField(u"level"_qs, priorityLevel(m.captured(line, 1).toInt())));
    result.fields.append(group(u"host"_view, m, line, 3));
    result.fields.append(group(u"app"_view, m, line, 4));
    const QStringView pid = m.captured(line, 5);
    if (pid != u"-"_view)
        result.fields.append(textField(u"pid"_view, pid));
    result.fields.append(group(u"message"_view, m, line, 7));
    return result;
}

LogLineFormats::Reading rfc3164Fields(const RegexMatch &m, QStringView line)
{
    LogLineFormats::Reading result;
    result.format = u"Syslog"_qs;
    result.fields.reserve(6);
    result.fields.append(group(u"time"_view, m, line, 2));
    result.fields.append(group(u"host"_view, m, line, 3));
    result.fields.append(group(u"app"_view, m, line, 4));
    bool hasLevel = false;
    if (m.hasGroup(1)) {
        bool ok = false;
        const int pri = m.captured(line, 1).toInt(&ok);
        if (ok) {
            result.fields.append(LogField(u"level"_qs, priorityLevel(pri)));
            hasLevel = true;
        }
    }
    if (m.hasGroup(5))
        result.fields.append(group(u"pid"_view, m, line, 5));
    const QStringView message = m.captured(line, 6);
    if (!hasLevel) {
        if (auto level = LogLineFormats::levelFromMessage(message))
            result.fields.append(LogField(u"level"_qs, *level));
    }
    result.fields.append(textField(u"message"_view, message));
    return result;
}

LogLineFormats::Reading nginxErrorFields(const RegexMatch &m, QStringView line)
{
    LogLineFormats::Reading result;
    result.format = u"nginx error"_qs;
    result.fields.reserve(6);
    result.fields.append(group(u"time"_view, m, line, 1));
    const QStringView level = m.captured(line, 2);
    // nginx's levels are syslog's: crit, alert and emerg are worse than error
    result.fields.append(LogField(u"level"_qs, level == u"warn"_view                                    ? u"WARN"_qs
                                                   : level == u"error"_view                               ? u"ERROR"_qs
                                                   : level == u"debug"_view                               ? u"DEBUG"_qs
                                                   : level == u"info"_view || level == u"notice"_view ? u"INFO"_qs
                                                                                                           : u"FATAL"_qs));
    result.fields.append(integerField(u"pid"_view, m.captured(line, 3)));
    result.fields.append(integerField(u"tid"_view, m.captured(line, 4)));
    if (m.hasGroup(5))
        result.fields.append(integerField(u"connection"_view, m.captured(line, 5)));
    result.fields.append(group(u"message"_view, m, line, 6));
    return result;
}

bool readMonthName(QStringView text, qsizetype &pos, int &month);

LogLineFormats::Reading apacheErrorFields(const RegexMatch &m, QStringView line)
{
    LogLineFormats::Reading result;
    result.format = u"Apache error"_qs;
    result.fields.reserve(7);
    // the time as lnav shows it, "2026-01-01 10:15:02.123456": a local time, as Apache writes it
    int month = 0;
    qsizetype at = 0;
    const QStringView monthName = m.captured(line, 1);
    const int day = m.captured(line, 2).toInt();
    if (readMonthName(monthName, at, month) && at == 3 && day >= 1 && day <= 31)
        result.fields.append(LogField(u"time"_qs, QString::asprintf("%s-%02d-%02d ", qPrintable(m.captured(line, 4).toString()), month, day)
                                                      + m.captured(line, 3).toString()));
    else
        result.fields.append(textField(u"time"_view, line.sliced(1, m.groups[3].end - 1)));
    const QStringView level = m.captured(line, 6);
    // Apache's levels are syslog's, and trace1 to trace8 below debug
    const auto is = [&](QStringView word) { return level.compare(word, Qt::CaseInsensitive) == 0; };
    result.fields.append(LogField(u"level"_qs, is(u"warn") ? u"WARN"_qs
                                               : is(u"error")                  ? u"ERROR"_qs
                                               : is(u"debug")                  ? u"DEBUG"_qs
                                               : is(u"info") || is(u"notice") ? u"INFO"_qs
                                               : level.size() == 6             ? u"TRACE"_qs
                                                                               : u"FATAL"_qs));
    if (m.hasGroup(5))
        result.fields.append(group(u"module"_view, m, line, 5));
    if (m.hasGroup(7))
        result.fields.append(integerField(u"pid"_view, m.captured(line, 7)));
    if (m.hasGroup(8))
        result.fields.append(integerField(u"tid"_view, m.captured(line, 8)));
    if (m.hasGroup(9))
        result.fields.append(group(u"client"_view, m, line, 9));
    result.fields.append(group(u"message"_view, m, line, 10));
    return result;
}

LogLineFormats::Reading isoSyslogFields(const RegexMatch &m, QStringView line)
{
    LogLineFormats::Reading result;
    result.format = u"Syslog"_qs;
    result.fields.reserve(6);
    result.fields.append(group(u"time"_view, m, line, 1));
    result.fields.append(group(u"host"_view, m, line, 2));
    result.fields.append(group(u"app"_view, m, line, 3));
    if (m.hasGroup(4))
        result.fields.append(group(u"pid"_view, m, line, 4));
    const QStringView message = m.captured(line, 5);
    if (auto level = LogLineFormats::levelFromMessage(message))
        result.fields.append(LogField(u"level"_qs, *level));
    result.fields.append(textField(u"message"_view, message));
    return result;
}

LogLineFormats::Reading klogFields(const RegexMatch &m, QStringView line)
{
    LogLineFormats::Reading result;
    result.format = u"klog"_qs;
    result.fields.reserve(5);
    result.fields.append(group(u"time"_view, m, line, 1));
    const QChar severity = m.captured(line, 2).front();
    result.fields.append(LogField(u"level"_qs, severity == u'E' ? u"ERROR"_qs
                                               : severity == u'W' ? u"WARN"_qs
                                               : severity == u'F' ? u"FATAL"_qs
                                                                  : u"INFO"_qs));
    result.fields.append(integerField(u"thread"_view, m.captured(line, 3)));
    result.fields.append(group(u"source"_view, m, line, 4));
    result.fields.append(group(u"message"_view, m, line, 5));
    return result;
}

LogLineFormats::Reading timestampedJSONFields(const RegexMatch &m, QStringView line)
{
    LogLineFormats::Reading result;
    result.format = u"Container"_qs;
    result.fields.append(group(u"time"_view, m, line, 1));
    result.innerStart = m.groups[1].start; // the object runs to the end of the line
    return result;
}

std::optional<QString> normalized(QStringView text, const QStringList &formats);

// Digits with an optional fraction, read to the nearest double as from_chars reads them:
// with at most 15 digits both the digits and the power of ten are exact doubles, so one
// division rounds once, to the same value. Empty for any other text.
std::optional<double> plainDecimal(QStringView written)
{
    static constexpr double powers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    quint64 digits = 0;
    int count = 0;
    int fraction = -1; // digits after the point, -1 without one
    for (const QChar c : written) {
        if (c == u'.' && fraction < 0) {
            fraction = 0;
            continue;
        }
        if (!isAsciiDigit(c) || ++count > 15)
            return std::nullopt;
        digits = digits * 10 + (c.unicode() - u'0');
        if (fraction >= 0)
            ++fraction;
    }
    if (count == 0 || fraction == 0)
        return std::nullopt;
    return double(digits) / powers[std::max(fraction, 0)];
}

// The seconds as whole milliseconds, absent when the count leaves 64 bits.
std::optional<qint64> millisecondsOf(QStringView written)
{
    // Read without the locale machinery where the C syntax takes it (to the same double);
    // anything else goes through toDouble().
    bool ok = false;
    double seconds = 0;
    if (const auto plain = plainDecimal(written)) {
        seconds = *plain;
        ok = true;
    } else if (const auto read = HostPlatform::Text::readCNumber(written, {.finiteOnly = false})) {
        seconds = *read;
        ok = true;
    } else {
        seconds = written.toDouble(&ok);
    }
    const double millis = std::trunc(seconds * 1000);
    if (ok && std::isfinite(millis) && std::fabs(millis) < 9.2e18)
        return qint64(millis);
    return std::nullopt;
}

// Fields gathered on the stack, so that the row's list is allocated once, at its size.
using GatheredFields = QVarLengthArray<LogField, 12>;

// The gathered fields as a list with room for `spare` more.
QList<LogField> listOf(GatheredFields &gathered, qsizetype spare)
{
    const auto first = std::make_move_iterator(gathered.begin());
    const auto last = std::make_move_iterator(gathered.end());
    if (spare == 0)
        return QList<LogField>(first, last);
    QList<LogField> fields;
    fields.reserve(gathered.size() + spare);
    std::copy(first, last, std::back_inserter(fields));
    return fields;
}

// An integer field as integerField makes it, built in place where it can be.
void appendInteger(GatheredFields &fields, QStringView name, QStringView text)
{
    if (isCanonicalInteger(text))
        fields.emplace_back(name, text, Type::number);
    else
        fields.append(integerField(name, text));
}

// The parts of an access-log line found by its scanner or its expression, which both give
// all eleven groups, those not taking part as invalid ranges.
LogLineFormats::AccessLine accessLine(const RegexMatch &m, QStringView line)
{
    static const QStringList accessFormats = {u"dd/MMM/yyyy:HH:mm:ss Z"_qs};
    Q_ASSERT(m.groups.size() == 11);
    const RegexMatch::Range *groups = m.groups.constData();
    const auto captured = [&](int n) {
        const RegexMatch::Range range = groups[n - 1];
        return range.isValid() ? line.sliced(range.start, range.length()) : QStringView();
    };
    LogLineFormats::AccessLine parts;
    parts.client = captured(1);
    parts.writtenTime = captured(3);
    parts.time = normalized(parts.writtenTime, accessFormats);
    parts.method = captured(4);
    parts.path = captured(5);
    parts.status = captured(7);
    parts.level = parts.status.startsWith(u'5') ? u"ERROR"_view
        : parts.status.startsWith(u'4')         ? u"WARN"_view
                                                : u"INFO"_view;
    if (const QStringView user = captured(2); user != u"-"_view)
        parts.user = user;
    if (const QStringView bytes = captured(8); bytes != u"-"_view)
        parts.bytes = bytes;
    if (groups[8].isValid()) {
        if (const QStringView referrer = captured(9); referrer != u"-"_view && !referrer.isEmpty())
            parts.referrer = referrer;
    }
    if (groups[9].isValid()) {
        if (const QStringView agent = captured(10); !agent.isEmpty())
            parts.agent = agent;
    }
    if (groups[10].isValid())
        parts.milliseconds = millisecondsOf(captured(11));
    parts.plainNumbers = isCanonicalInteger(parts.status) && (!parts.bytes || isCanonicalInteger(*parts.bytes));
    return parts;
}

// `spare`: how many fields the caller may add.
LogLineFormats::Reading accessLogFields(const RegexMatch &m, QStringView line, qsizetype spare)
{
    LogLineFormats::Reading result;
    result.format = u"Access log"_qs;
    const LogLineFormats::AccessLine parts = accessLine(m, line);
    GatheredFields fields;
    if (parts.time)
        fields.emplace_back(u"time"_qs, *parts.time);
    else
        fields.emplace_back(u"time"_view, parts.writtenTime, Type::string);
    fields.emplace_back(u"client"_view, parts.client, Type::string);
    fields.emplace_back(u"method"_view, parts.method, Type::string);
    fields.emplace_back(u"path"_view, parts.path, Type::string);
    appendInteger(fields, u"status"_view, parts.status);
    fields.emplace_back(u"level"_view, parts.level, Type::string);
    if (parts.user)
        fields.emplace_back(u"user"_view, *parts.user, Type::string);
    if (parts.bytes)
        appendInteger(fields, u"bytes"_view, *parts.bytes);
    if (parts.referrer)
        fields.emplace_back(u"referrer"_view, *parts.referrer, Type::string);
    if (parts.agent)
        fields.emplace_back(u"user_agent"_view, *parts.agent, Type::string);
    if (parts.milliseconds)
        fields.append(numberField(u"duration_ms"_view, *parts.milliseconds));
    fields.emplace_back(u"message"_qs, parts.message());
    result.fields = listOf(fields, spare);
    return result;
}

// The container and pod prefixes: two fields, then the container's own text as group 3.
LogLineFormats::Reading containerFields(const RegexMatch &m, QStringView line, QStringView first,
                                        QStringView second)
{
    LogLineFormats::Reading result;
    result.format = u"Container"_qs;
    result.fields.reserve(2);
    result.fields.append(group(first, m, line, 1));
    result.fields.append(group(second, m, line, 2));
    result.innerStart = m.groups[2].start; // (.*)$ takes the rest of the line
    return result;
}

LogLineFormats::Reading windowsEventFields(const RegexMatch &m, QStringView line)
{
    // the kind is one of the layout's words in any case; an ASCII one is told without
    // lower-casing a copy
    const QStringView written = m.captured(line, 1);
    QString level;
    if (HostPlatform::Text::isAscii(written)) {
        const auto is = [&](QStringView word) { return written.size() == word.size() && startsWithAsciiWord(written, word); };
        level = is(u"error") || is(u"critical") || is(u"audit failure") ? u"ERROR"_qs
            : is(u"warning")                                             ? u"WARN"_qs
                                                                         : u"INFO"_qs;
    } else {
        const QString kind = written.toString().toLower();
        level = (kind.contains(u"error") || kind.contains(u"critical") || kind.contains(u"failure")) ? u"ERROR"_qs
            : kind == u"warning"                                                                   ? u"WARN"_qs
                                                                                                   : u"INFO"_qs;
    }
    LogLineFormats::Reading result;
    result.format = u"Windows Event"_qs;
    result.fields.reserve(6);
    static const QStringList windowsFormats = {u"M/d/yyyy h:mm:ss a"_qs, u"M/d/yyyy H:mm:ss"_qs};
    const QStringView writtenTime = m.captured(line, 2);
    if (std::optional<QString> time = normalized(writtenTime, windowsFormats))
        result.fields.append(LogField(u"time"_qs, std::move(*time)));
    else
        result.fields.append(textField(u"time"_view, writtenTime));
    result.fields.append(LogField(u"level"_qs, level));
    result.fields.append(group(u"source"_view, m, line, 3));
    const QStringView id = m.captured(line, 4);
    result.fields.append(isCanonicalInteger(id) ? LogField(u"event_id"_qs, id, Type::number)
                                                : numberField(u"event_id"_view, readInteger(id).value_or(0)));
    result.fields.append(group(u"category"_view, m, line, 5));
    result.fields.append(group(u"message"_view, m, line, 6));
    return result;
}

// --- date formats ---------------------------------------------------------------

struct ParsedDate
{
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    int pm = -1; // -1 none, 0 AM, 1 PM
    bool twelveHour = false;
    std::optional<int> offsetSeconds;
};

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

bool readOffset(QStringView text, qsizetype &pos, int &offset)
{
    if (pos < text.size() && (text[pos] == u'Z' || text[pos] == u'z')) {
        ++pos;
        offset = 0;
        return true;
    }
    // only a G, a U or a character beyond ASCII (which case folding may take to one) can start a zone name
    const char16_t lead = pos < text.size() ? char16_t(text[pos].unicode() | 0x20) : u'\0';
    const bool zoneName = lead == u'g' || lead == u'u' || (pos < text.size() && text[pos].unicode() >= 0x80);
    if (zoneName
        && (text.sliced(pos).startsWith(u"GMT", Qt::CaseInsensitive) || text.sliced(pos).startsWith(u"UTC", Qt::CaseInsensitive))) {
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

bool readMonthName(QStringView text, qsizetype &pos, int &month)
{
    static constexpr QStringView names[] = {u"jan", u"feb", u"mar", u"apr", u"may", u"jun",
                                            u"jul", u"aug", u"sep", u"oct", u"nov", u"dec"};
    const QStringView word = text.sliced(pos).first(std::min<qsizetype>(3, text.size() - pos));
    if (word.size() == 3 && HostPlatform::Text::isAscii(word)) {
        // ASCII case folding is plain lower-casing of the letters
        const auto lower = [&](qsizetype i) {
            const char16_t c = word[i].unicode();
            return c >= u'A' && c <= u'Z' ? char16_t(c | 0x20) : c;
        };
        const char16_t a = lower(0), b = lower(1), c = lower(2);
        for (int k = 0; k < 12; ++k) {
            if (names[k][0] == a && names[k][1] == b && names[k][2] == c) {
                month = k + 1;
                pos += 3;
                return true;
            }
        }
        return false;
    }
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
    qsizetype pos = 0;
    qsizetype p = 0;
    while (p < pattern.size()) {
        const QChar letter = pattern[p];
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
    if (pos != text.size())
        return std::nullopt;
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
    if (year < 0 || year > 9999)
        return QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02dZ", year, month, day, hour, minute, second);
    char16_t buffer[20];
    auto two = [&](int at, int value) {
        buffer[at] = char16_t(u'0' + value / 10);
        buffer[at + 1] = char16_t(u'0' + value % 10);
    };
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
    QString text(20, Qt::Uninitialized);
    std::copy(buffer, buffer + 19, reinterpret_cast<char16_t *>(text.data()));
    text[19] = u'Z';
    return text;
}

QString offsetText(int seconds)
{
    if (seconds == 0)
        return u"Z"_qs;
    const int magnitude = std::abs(seconds) / 60;
    return QString::asprintf("%c%02d:%02d", seconds < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
}

// The text as an ISO 8601 date-time, when one of the date formats reads it.
std::optional<QString> readDate(QStringView text, const QStringList &formats)
{
    for (const QString &format : formats) {
        const std::optional<ParsedDate> parsed = parseWithPattern(text, format);
        if (!parsed)
            continue;
        const QDate date(parsed->year, parsed->month, parsed->day);
        const QTime time(parsed->hour, parsed->minute, parsed->second);
        if (!date.isValid() || !time.isValid())
            continue;
        if (parsed->offsetSeconds && format.contains(u'Z')) {
            // A zoned text goes to UTC by plain arithmetic.
            qint64 seconds = (date.toJulianDay() - 2440588) * 86400 + parsed->hour * 3600 + parsed->minute * 60
                + parsed->second - *parsed->offsetSeconds;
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
        const QDateTime local = moment.toLocalTime();
        return local.toString(u"yyyy-MM-dd'T'HH:mm:ss"_qs) + offsetText(local.offsetFromUtc());
    }
    return std::nullopt;
}

// readDate, with the last answer of this thread kept: a log writes the same second on
// many lines in a row.
std::optional<QString> normalized(QStringView text, const QStringList &formats)
{
    struct Last
    {
        QString text; // a copy in storage that is used again
        QStringList formats;
        std::optional<QString> answer;
    };
    thread_local Last last;
    if (QStringView(last.text) == text && last.formats == formats)
        return last.answer;
    last.answer = readDate(text, formats);
    last.text.resize(0);
    last.text.append(text);
    last.formats = formats;
    return last.answer;
}

} // namespace

QString LogLineFormats::normalizedTimestamp(const QString &text, const QStringList &formats)
{
    return normalized(text, formats).value_or(text);
}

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

enum class Layout : quint8 { rfc5424, rfc3164, accessLog, container, pod, windowsEvent, nginxError, apacheError,
                             isoSyslog, klog, timestampedJSON };

// Which layout a line has, and where the expression (or its scanner) found the groups.
struct Recognition
{
    Layout layout = Layout::rfc5424;
    RegexMatch match;
};

bool take(Layout layout, std::optional<RegexMatch> match, Recognition &into)
{
    if (!match)
        return false;
    into = {layout, std::move(*match)};
    return true;
}

// The layouts whose lines start with an ISO time, tried last, as recognize() does.
bool recognizeIsoStamped(QStringView line, Recognition &into)
{
    if (!mayBeIsoStamped(line))
        return false;
    // Most lines that start with an ISO time are a level and a message: what follows the time
    // is looked at before any expression runs.
    const qsizetype stampEnd = line.indexOf(u' ');
    if (stampEnd < 0)
        return false;
    const QStringView rest = line.sliced(stampEnd + 1);
    const char16_t lead = rest.isEmpty() ? 0 : rest.front().unicode();
    if (rest.size() > 5 && (lead == u'I' || lead == u'W' || lead == u'E' || lead == u'F')
        && std::all_of(rest.begin() + 1, rest.begin() + 5, isAsciiDigit) && rest[5] == u' ')
        return take(Layout::klog, run(klogPattern(), line), into);
    if (rest.startsWith(u'{'))
        return take(Layout::timestampedJSON, run(timestampedJSONPattern(), line), into);
    // "host app:" or "host app[pid]:", where the host is no level word
    const QStringView words = LogText::trimBlanks(rest);
    const qsizetype hostEnd = words.indexOf(u' ');
    if (hostEnd <= 0 || LogSummaryRow::levelOf(words.first(hostEnd)))
        return false;
    const QStringView afterHost = LogText::trimBlanks(words.sliced(hostEnd));
    const qsizetype appEnd = afterHost.indexOf(u' ');
    if (appEnd <= 1 || afterHost[appEnd - 1] != u':' || LogSummaryRow::levelOf(afterHost.first(appEnd - 1)))
        return false;
    return take(Layout::isoSyslog, run(isoSyslogPattern(), line), into);
}

// Recognises the line into `into`, whose list of groups is used again; false when no
// layout fits. `accessStart`, when given, was read from a text that begins with the line.
bool recognize(QStringView line, const LogScanners::AccessLogStart *accessStart, Recognition &into)
{
    const auto take = [&](Layout layout, std::optional<RegexMatch> match) {
        return LogFeature::take(layout, std::move(match), into);
    };
    // the scanner where it decides, else the expression
    using Scanner = LogScanners::Decision (*)(QStringView, RegexMatch &);
    const auto scan = [&](Layout layout, Scanner scanner, const Regex *regex) {
        if (const LogScanners::Decision scanned = scanner(line, into.match)) {
            if (*scanned)
                into.layout = layout;
            return *scanned;
        }
        return take(layout, run(regex, line));
    };
    if (mayBeRfc5424(line) && scan(Layout::rfc5424, LogScanners::rfc5424, rfc5424Pattern()))
        return true;
    if (mayBeRfc3164(line) && scan(Layout::rfc3164, LogScanners::rfc3164, rfc3164Pattern()))
        return true;
    // the scanner turns most lines away within their first three words
    if (const LogScanners::Decision scanned = LogScanners::accessLog(line, into.match, accessStart)) {
        if (*scanned) {
            into.layout = Layout::accessLog;
            return true;
        }
    } else if (mayBeAccessLog(line) && take(Layout::accessLog, run(accessLogPattern(), line))) {
        return true;
    }
    if (mayBeContainer(line) && scan(Layout::container, LogScanners::container, containerPattern()))
        return true;
    if (mayBePod(line) && scan(Layout::pod, LogScanners::pod, podPattern()))
        return true;
    if (mayBeWindowsEvent(line) && scan(Layout::windowsEvent, LogScanners::windowsEvent, windowsEventPattern()))
        return true;
    if (mayBeNginxError(line))
        return take(Layout::nginxError, run(nginxErrorPattern(), line));
    if (mayBeApacheError(line))
        return take(Layout::apacheError, run(apacheErrorPattern(), line));
    return recognizeIsoStamped(line, into);
}

// `spare`: how many fields the caller may add.
LogLineFormats::Reading fieldsOf(const Recognition &recognition, QStringView line, qsizetype spare)
{
    const RegexMatch &m = recognition.match;
    switch (recognition.layout) {
    case Layout::rfc5424: return rfc5424Fields(m, line);
    case Layout::rfc3164: return rfc3164Fields(m, line);
    case Layout::accessLog: return accessLogFields(m, line, spare);
    case Layout::container: return containerFields(m, line, u"time"_view, u"stream"_view);
    case Layout::pod: return containerFields(m, line, u"pod"_view, u"container"_view);
    case Layout::windowsEvent: return windowsEventFields(m, line);
    case Layout::nginxError: return nginxErrorFields(m, line);
    case Layout::apacheError: return apacheErrorFields(m, line);
    case Layout::isoSyslog: return isoSyslogFields(m, line);
    case Layout::klog: return klogFields(m, line);
    case Layout::timestampedJSON: return timestampedJSONFields(m, line);
    }
    Q_UNREACHABLE();
}

// The log parser asks about each line twice (once to end the entry before it, once to
// read it), with one other line asked about in between, so the last answers of this
// thread are kept, with a copy of their line and their groups in storage that is used
// again.
struct RecentLine
{
    QString line;
    Recognition recognition;
    bool recognized = false; // whether `recognition` holds a layout
    quint64 used = 0;
    bool valid = false;
};

struct RecentLines
{
    RecentLine slots[3];
    quint64 clock = 0;
};

RecentLines &recentLines()
{
    thread_local RecentLines cache;
    return cache;
}

// Whether `line` (which holds no line break) is the first line of `text`.
bool isFirstLineOf(QStringView line, QStringView text)
{
    const qsizetype n = line.size();
    return text.size() >= n && (text.size() == n || LogText::isLineBreak(text[n]))
        && std::memcmp(text.data(), line.data(), size_t(n) * sizeof(QChar)) == 0;
}

// The answer for the first line of a text (null when no layout fits), and that line's
// length where a layout was recognised; valid until the next call on this thread.
struct Recognized
{
    const Recognition *answer;
    qsizetype lineLength;
};

// `isLine`: the text holds no line break, so it is its own first line.
Recognized recognized(QStringView text, bool isLine = false)
{
    RecentLines &cache = recentLines();
    for (RecentLine &slot : cache.slots) {
        if (slot.valid && isFirstLineOf(slot.line, text)) {
            slot.used = ++cache.clock;
            return {slot.recognized ? &slot.recognition : nullptr, slot.line.size()};
        }
    }
    // Whether the text may start with a line of one of the layouts. Each test reads from the
    // start and answers no where a line would end, so asked of a whole text it is never
    // stricter than asked of its first line; most lines are settled here without finding
    // where they end. The start of an access-log line is read once, for the test and the
    // scan, and only past the syslog tests, whose lines need no access-log start.
    // A text that only the ISO-time layouts may fit (most lines of a timestamped log) is
    // tried against those alone: the tests that ruled the others out hold for its first line.
    std::optional<LogScanners::AccessLogStart> accessStart;
    bool isoStampedOnly = false;
    if (mayBeIsoStamped(text)) {
        // Twenty ASCII units of an ISO time at the start rule out the syslog, pod, Windows
        // event, nginx and Apache tests, which look no further on such a line.
        accessStart = LogScanners::accessLogStart(text);
        isoStampedOnly = !accessStart->mayStart() && !mayBeContainer(text);
    } else if (!mayBeRfc5424(text) && !mayBeRfc3164(text)) {
        accessStart = LogScanners::accessLogStart(text);
        if (!accessStart->mayStart() && !mayBeContainer(text) && !mayBePod(text) && !mayBeWindowsEvent(text)
            && !mayBeNginxError(text) && !mayBeApacheError(text))
            return {nullptr, 0};
    }
    const QStringView line = isLine ? text : LogText::firstLine(text);
    if (line.isEmpty())
        return {nullptr, 0};
    RecentLine *oldest = &cache.slots[0];
    for (RecentLine &slot : cache.slots) {
        if (slot.used < oldest->used)
            oldest = &slot;
    }
    oldest->recognized = isoStampedOnly ? recognizeIsoStamped(line, oldest->recognition)
                                        : recognize(line, accessStart ? &*accessStart : nullptr, oldest->recognition);
    oldest->line.resize(0); // keeps the storage
    oldest->line.append(line);
    oldest->used = ++cache.clock;
    oldest->valid = true;
    return {oldest->recognized ? &oldest->recognition : nullptr, line.size()};
}

} // namespace

std::optional<LogLineFormats::Reading> LogLineFormats::read(QStringView text)
{
    const Recognized recognition = recognized(text);
    if (!recognition.answer)
        return std::nullopt;
    // the row takes the rest of an entry of more lines as one more field
    const qsizetype spare = text.size() > recognition.lineLength ? 1 : 0;
    Reading reading = fieldsOf(*recognition.answer, text.first(recognition.lineLength), spare);
    reading.lineLength = recognition.lineLength;
    return reading;
}

QString LogLineFormats::AccessLine::message() const
{
    // written at its exact size: the rows keep it
    QString message(method.size() + path.size() + status.size() + 2, Qt::Uninitialized);
    QChar *out = message.data();
    out = std::copy(method.begin(), method.end(), out);
    *out++ = u' ';
    out = std::copy(path.begin(), path.end(), out);
    *out++ = u' ';
    std::copy(status.begin(), status.end(), out);
    return message;
}

std::optional<LogLineFormats::AccessLine> LogLineFormats::readAccessLine(QStringView text)
{
    const Recognized recognition = recognized(text);
    if (!recognition.answer || recognition.answer->layout != Layout::accessLog)
        return std::nullopt;
    return accessLine(recognition.answer->match, text.first(recognition.lineLength));
}

std::optional<LogLineFormats::Match> LogLineFormats::match(QStringView text)
{
    std::optional<Reading> reading = read(text);
    if (!reading)
        return std::nullopt;
    Match result;
    result.format = reading->format;
    result.fields.reserve(reading->fields.size());
    for (const LogField &field : reading->fields) {
        if (field.valueType() == LogField::Type::number)
            result.fields.append({field.name(), JsonValue(field.valueView().toLongLong())});
        else
            result.fields.append({field.name(), JsonValue(field.value())});
    }
    if (reading->innerStart >= 0)
        result.inner = LogText::text(text.first(reading->lineLength).sliced(reading->innerStart));
    return result;
}

bool LogLineFormats::matches(QStringView text)
{
    return recognized(text).answer != nullptr;
}

bool LogLineFormats::matchesLine(QStringView line)
{
    return recognized(line, true).answer != nullptr;
}

void LogLineFormats::forgetRecentMatches()
{
    for (RecentLine &slot : recentLines().slots)
        slot = {};
}

} // namespace LogFeature
