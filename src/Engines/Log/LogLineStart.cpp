#include "Engines/Log/LogLineStart.h"

#include "Engines/Log/LogSummaryRow.h"

#include <algorithm>
#include <array>

namespace LogFeature::LogLineStart {

namespace {

// How far into a line a date-time still counts as the line's own: past an address, a host,
// a bucket's id or a logger's name, short of a message that merely mentions a date.
constexpr qsizetype kNearStart = 100;
// The words after the time among which the level word stands (a zone, a pid, a thread, a
// user or a client may come first).
constexpr int kLevelWords = 6;

bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

bool isUpper(QChar c)
{
    return c.unicode() >= u'A' && c.unicode() <= u'Z';
}

bool isLower(QChar c)
{
    return c.unicode() >= u'a' && c.unicode() <= u'z';
}

bool isLetter(QChar c)
{
    return isUpper(c) || isLower(c);
}

bool isAlnum(QChar c)
{
    return isLetter(c) || isDigit(c);
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// `count` digits at `at` as a number; false where they are not all there.
bool digits(QStringView t, qsizetype from, int count, int &value)
{
    if (from < 0 || from + count > t.size())
        return false;
    value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        if (!isDigit(t[i]))
            return false;
        value = value * 10 + (t[i].unicode() - u'0');
    }
    return true;
}

bool at(QStringView t, qsizetype i, char16_t c)
{
    return i < t.size() && t[i] == c;
}

bool allDigits(QStringView t, qsizetype from, qsizetype count)
{
    return from + count <= t.size() && std::all_of(t.begin() + from, t.begin() + from + count, isDigit);
}

// A three-letter month name at `i` ("Feb", "FEB"), 1 to 12; 0 for none.
int monthAt(QStringView t, qsizetype i)
{
    static constexpr std::array<QStringView, 12> months{u"jan", u"feb", u"mar", u"apr", u"may", u"jun",
                                                        u"jul", u"aug", u"sep", u"oct", u"nov", u"dec"};
    if (i + 3 > t.size() || !isUpper(t[i]) || !isLetter(t[i + 1]) || !isLetter(t[i + 2])
        || (i + 3 < t.size() && isLetter(t[i + 3])))
        return 0;
    for (size_t m = 0; m < months.size(); ++m) {
        if ((t[i].unicode() | 0x20) == months[m][0].unicode() && (t[i + 1].unicode() | 0x20) == months[m][1].unicode()
            && (t[i + 2].unicode() | 0x20) == months[m][2].unicode())
            return int(m) + 1;
    }
    return 0;
}

bool dayNameAt(QStringView t, qsizetype i)
{
    static constexpr std::array<QStringView, 7> days{u"mon", u"tue", u"wed", u"thu", u"fri", u"sat", u"sun"};
    if (i + 3 > t.size() || !isUpper(t[i]))
        return false;
    return std::any_of(days.begin(), days.end(), [&](QStringView day) {
        return (t[i].unicode() | 0x20) == day[0].unicode() && (t[i + 1].unicode() | 0x20) == day[1].unicode()
            && (t[i + 2].unicode() | 0x20) == day[2].unicode();
    });
}

// The offsets of the zone names logs write most; a name outside the list is read as no zone.
std::optional<int> zoneNameOffset(QStringView name)
{
    static constexpr std::pair<QStringView, int> zones[] = {
        {u"UTC", 0},       {u"GMT", 0},       {u"Z", 0},         {u"WET", 0},       {u"WEST", 60},
        {u"BST", 60},      {u"CET", 60},      {u"CEST", 120},    {u"MET", 60},      {u"MEST", 120},
        {u"EET", 120},     {u"EEST", 180},    {u"MSK", 180},     {u"EST", -300},    {u"EDT", -240},
        {u"CST", -360},    {u"CDT", -300},    {u"MST", -420},    {u"MDT", -360},    {u"PST", -480},
        {u"PDT", -420},    {u"AKST", -540},   {u"AKDT", -480},   {u"HST", -600},    {u"JST", 540},
        {u"KST", 540},     {u"SGT", 480},     {u"HKT", 480},     {u"AEST", 600},    {u"AEDT", 660},
        {u"NZST", 720},    {u"NZDT", 780},
    };
    for (const auto &[zone, minutes] : zones) {
        if (zone == name)
            return minutes * 60;
    }
    return std::nullopt;
}

struct Clock
{
    int hour = 0;
    int minute = 0;
    int second = 0;
    QStringView fraction;
    QChar mark = u'.';
    qsizetype end = 0;
};

// "HH:MM:SS" with a fraction after a point or a comma (or three digits after a colon), and a
// 12-hour clock's AM or PM.
std::optional<Clock> readClock(QStringView t, qsizetype i)
{
    Clock clock;
    qsizetype k = i;
    if (digits(t, k, 2, clock.hour) && at(t, k + 2, u':')) {
        k += 3;
    } else if (digits(t, k, 1, clock.hour) && at(t, k + 1, u':')) {
        k += 2;
    } else {
        return std::nullopt;
    }
    if (!digits(t, k, 2, clock.minute) || !at(t, k + 2, u':') || !digits(t, k + 3, 2, clock.second))
        return std::nullopt;
    k += 5;
    if (clock.hour > 24 || clock.minute > 59 || clock.second > 60)
        return std::nullopt;
    if ((at(t, k, u'.') || at(t, k, u',')) && k + 1 < t.size() && isDigit(t[k + 1])) {
        clock.mark = t[k];
        qsizetype end = k + 1;
        while (end < t.size() && end - k <= 9 && isDigit(t[end]))
            ++end;
        clock.fraction = t.sliced(k + 1, end - k - 1);
        k = end;
    } else if (int ms = 0; at(t, k, u':') && digits(t, k + 1, 3, ms) && !(k + 4 < t.size() && isDigit(t[k + 4]))) {
        clock.fraction = t.sliced(k + 1, 3);
        k += 4;
    }
    if (k < t.size() && isDigit(t[k]))
        return std::nullopt;
    const qsizetype meridiem = at(t, k, u' ') ? k + 1 : k;
    if (meridiem + 1 < t.size() && (t[meridiem] == u'A' || t[meridiem] == u'P') && t[meridiem + 1] == u'M'
        && !(meridiem + 2 < t.size() && isLetter(t[meridiem + 2])) && clock.hour >= 1 && clock.hour <= 12) {
        clock.hour = clock.hour % 12 + (t[meridiem] == u'P' ? 12 : 0);
        k = meridiem + 2;
    }
    clock.end = k;
    return clock;
}

// The zone written after a clock at `i`: "Z", "+01:00", "+0100", " -0500", " UTC", " PDT";
// the position past it, `i` itself where none is written.
qsizetype readZone(QStringView t, qsizetype i, std::optional<int> &offset)
{
    const auto numeric = [&](qsizetype k) -> qsizetype {
        if (k >= t.size() || (t[k] != u'+' && t[k] != u'-'))
            return -1;
        int hours = 0;
        int minutes = 0;
        qsizetype end = k + 3;
        if (!digits(t, k + 1, 2, hours))
            return -1;
        if (at(t, end, u':') && digits(t, end + 1, 2, minutes))
            end += 3;
        else if (digits(t, end, 2, minutes))
            end += 2;
        if ((end < t.size() && isDigit(t[end])) || hours > 14 || minutes > 59)
            return -1;
        offset = (t[k] == u'-' ? -1 : 1) * (hours * 3600 + minutes * 60);
        return end;
    };
    if (at(t, i, u'Z') && !(i + 1 < t.size() && isAlnum(t[i + 1]))) {
        offset = 0;
        return i + 1;
    }
    if (const qsizetype end = numeric(i); end > 0)
        return end;
    if (!at(t, i, u' '))
        return i;
    if (const qsizetype end = numeric(i + 1); end > 0 && end - i >= 6) // " -0500", " +01:00"
        return end;
    qsizetype end = i + 1;
    while (end < t.size() && end - i <= 5 && isUpper(t[end]))
        ++end;
    if (end - i < 2 || (end < t.size() && isAlnum(t[end])))
        return i;
    if (const auto named = zoneNameOffset(t.sliced(i + 1, end - i - 1))) {
        offset = named;
        return end;
    }
    return i;
}

bool validDate(int year, int month, int day)
{
    return year >= 1970 && year <= 2200 && month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

// The clock at `k` and the zone after it, into `time`; false where no clock is there.
bool clockAndZone(QStringView t, qsizetype k, Time &time, bool zone = true)
{
    const auto clock = readClock(t, k);
    if (!clock)
        return false;
    time.hour = clock->hour;
    time.minute = clock->minute;
    time.second = clock->second;
    time.fraction = clock->fraction;
    time.fractionMark = clock->mark;
    time.end = zone ? readZone(t, clock->end, time.offset) : clock->end;
    return true;
}

// A one- or two-digit day at `k` (a space may pad a one-digit one), the position past it.
qsizetype dayAt(QStringView t, qsizetype k, int &day)
{
    if (at(t, k, u' ') && digits(t, k + 1, 1, day) && !(k + 2 < t.size() && isDigit(t[k + 2])))
        return k + 2;
    if (digits(t, k, 2, day))
        return k + 2;
    if (digits(t, k, 1, day))
        return k + 1;
    return -1;
}

// The forms that open with digits.
std::optional<Time> readDigitLed(QStringView t, qsizetype i)
{
    Time time;
    time.start = i;
    int a = 0;
    int b = 0;
    int c = 0;
    // 2024-01-02T03:04:05, 2024/01/02 03:04:05, 20240102 03:04:05
    if (digits(t, i, 4, a)) {
        const bool separated = (at(t, i + 4, u'-') || at(t, i + 4, u'/')) && at(t, i + 7, t[i + 4].unicode());
        if (separated && digits(t, i + 5, 2, b) && digits(t, i + 8, 2, c) && i + 10 < t.size()
            && (t[i + 10] == u'T' || t[i + 10] == u't' || t[i + 10] == u' ') && validDate(a, b, c)) {
            time.year = a;
            time.month = b;
            time.day = c;
            return clockAndZone(t, i + 11, time) ? std::optional(time) : std::nullopt;
        }
        if (digits(t, i + 4, 2, b) && digits(t, i + 6, 2, c) && at(t, i + 8, u' ') && validDate(a, b, c)) {
            time.year = a;
            time.month = b;
            time.day = c;
            return clockAndZone(t, i + 9, time) ? std::optional(time) : std::nullopt;
        }
        return std::nullopt;
    }
    // 11/Feb/2013:06:43:36 +0000, 29/Aug/2023 22:02:58
    qsizetype k = dayAt(t, i, a);
    if (k < 0 || at(t, i, u' '))
        return std::nullopt;
    if (at(t, k, u'/') && monthAt(t, k + 1) && at(t, k + 4, u'/') && digits(t, k + 5, 4, c)
        && (at(t, k + 9, u':') || at(t, k + 9, u' '))) {
        time.year = c;
        time.month = monthAt(t, k + 1);
        time.day = a;
        return validDate(c, time.month, a) && clockAndZone(t, k + 10, time) ? std::optional(time) : std::nullopt;
    }
    // 29 Aug 2023 13:47:38.984, 13 Apr 12:52:30.731
    if (at(t, k, u' ') && monthAt(t, k + 1) && at(t, k + 4, u' ')) {
        time.month = monthAt(t, k + 1);
        time.day = a;
        if (digits(t, k + 5, 4, c) && at(t, k + 9, u' ')) {
            time.year = c;
            return validDate(c, time.month, a) && clockAndZone(t, k + 10, time) ? std::optional(time) : std::nullopt;
        }
        return a >= 1 && a <= 31 && clockAndZone(t, k + 5, time) ? std::optional(time) : std::nullopt;
    }
    // 06/09/2014 02:49:59 PM (month first, unless the first number cannot be a month),
    // 14.03.2026 10:12:33 (day first)
    if (k == i + 2 && (at(t, k, u'/') || at(t, k, u'.')) && digits(t, k + 1, 2, b) && at(t, k + 3, t[k].unicode())
        && digits(t, k + 4, 4, c) && (at(t, k + 8, u' ') || at(t, k + 8, u','))) {
        const bool dayFirst = t[k] == u'.' || a > 12;
        time.year = c;
        time.month = dayFirst ? b : a;
        time.day = dayFirst ? a : b;
        const qsizetype clock = at(t, k + 9, u' ') ? k + 10 : k + 9;
        return validDate(c, time.month, time.day) && clockAndZone(t, clock, time) ? std::optional(time) : std::nullopt;
    }
    return std::nullopt;
}

// The forms that open with a day's or a month's name.
std::optional<Time> readNameLed(QStringView t, qsizetype i)
{
    Time time;
    time.start = i;
    int day = 0;
    int year = 0;
    if (dayNameAt(t, i) && !(i + 3 < t.size() && isLetter(t[i + 3]))) {
        // Fri, 14 Mar 2025 10:12:33 +0100
        if (at(t, i + 3, u',') && at(t, i + 4, u' ')) {
            const qsizetype k = dayAt(t, i + 5, day);
            if (k < 0 || !at(t, k, u' ') || !monthAt(t, k + 1) || !at(t, k + 4, u' ') || !digits(t, k + 5, 4, year)
                || !at(t, k + 9, u' '))
                return std::nullopt;
            time.year = year;
            time.month = monthAt(t, k + 1);
            time.day = day;
            return validDate(year, time.month, day) && clockAndZone(t, k + 10, time) ? std::optional(time) : std::nullopt;
        }
        // Sat Apr 27 03:33:07 PDT 2013, Wed Jul 25 23:01:18 2012, Thu Jun 2 08:00:01 UTC 2022
        if (!at(t, i + 3, u' ') || !monthAt(t, i + 4) || !at(t, i + 7, u' '))
            return std::nullopt;
        const qsizetype k = dayAt(t, i + 8, day);
        if (k < 0 || !at(t, k, u' '))
            return std::nullopt;
        time.month = monthAt(t, i + 4);
        time.day = day;
        if (digits(t, k + 1, 4, year) && at(t, k + 5, u' ')) {
            time.year = year;
            return validDate(year, time.month, day) && clockAndZone(t, k + 6, time) ? std::optional(time) : std::nullopt;
        }
        if (!clockAndZone(t, k + 1, time))
            return std::nullopt;
        if (at(t, time.end, u' ') && digits(t, time.end + 1, 4, year) && !(time.end + 5 < t.size() && isAlnum(t[time.end + 5]))
            && validDate(year, time.month, day)) {
            time.year = year;
            time.end += 5;
            return time;
        }
        return std::nullopt;
    }
    // Feb 26 10:07:24 (syslog, no year), Jan 02 2024 10:00:00, Mar-18 21:41:15.684
    const int month = monthAt(t, i);
    if (!month || !(at(t, i + 3, u' ') || at(t, i + 3, u'-')))
        return std::nullopt;
    const qsizetype k = dayAt(t, i + 4, day);
    if (k < 0 || !at(t, k, u' ') || day < 1 || day > 31)
        return std::nullopt;
    time.month = month;
    time.day = day;
    if (digits(t, k + 1, 4, year) && at(t, k + 5, u' ')) {
        time.year = year;
        return validDate(year, month, day) && clockAndZone(t, k + 6, time) ? std::optional(time) : std::nullopt;
    }
    return clockAndZone(t, k + 1, time) ? std::optional(time) : std::nullopt;
}

// The forms read only where the line opens with them, which a message's numbers would
// otherwise be taken for: a clock alone, a month and day without a year ("05-26 11:18:41.509",
// "10.30 16:49:06"), a count of seconds since the epoch with its fraction, and a shell
// history's "#+1375138067".
std::optional<Time> readOpening(QStringView t, qsizetype i)
{
    Time time;
    time.start = i;
    if (at(t, i, u'#') && at(t, i + 1, u'+')) {
        if (allDigits(t, i + 2, 10) && !(i + 12 < t.size() && isAlnum(t[i + 12]))) {
            time.start = i + 2;
            time.end = i + 12;
            time.epoch = true;
            return time;
        }
        return std::nullopt;
    }
    if (allDigits(t, i, 10) && at(t, i + 10, u'.') && (t[i] == u'1' || t[i] == u'2')) {
        qsizetype end = i + 11;
        while (end < t.size() && isDigit(t[end]))
            ++end;
        if (end - i - 11 >= 3 && end - i - 11 <= 9 && !(end < t.size() && isAlnum(t[end]))) {
            time.end = end;
            time.epoch = true;
            return time;
        }
        return std::nullopt;
    }
    int month = 0;
    int day = 0;
    if (digits(t, i, 2, month) && (at(t, i + 2, u'-') || at(t, i + 2, u'.')) && digits(t, i + 3, 2, day)
        && at(t, i + 5, u' ') && month >= 1 && month <= 12 && day >= 1 && day <= 31) {
        time.month = month;
        time.day = day;
        return clockAndZone(t, i + 6, time, false) ? std::optional(time) : std::nullopt;
    }
    return clockAndZone(t, i, time, false) ? std::optional(time) : std::nullopt;
}

std::optional<Time> readAt(QStringView t, qsizetype i, bool opening)
{
    std::optional<Time> time;
    if (isDigit(t[i]))
        time = readDigitLed(t, i);
    else if (isUpper(t[i]))
        time = readNameLed(t, i);
    if (!time && opening)
        time = readOpening(t, i);
    if (!time || (time->end < t.size() && isAlnum(t[time->end])))
        return std::nullopt;
    return time;
}

// Where the line may open with a time of readOpening's forms: at its start, inside its first
// bracket, or after a leading count (a pid: "478760 12:21:46.359506 openat(…)").
bool isOpening(QStringView t, qsizetype i)
{
    if (i == 0 || (i == 1 && t[0] == u'['))
        return true;
    qsizetype k = 0;
    while (k < t.size() && isDigit(t[k]))
        ++k;
    if (k == 0 || k > 10 || !at(t, k, u' '))
        return false;
    while (k < t.size() && t[k] == u' ')
        ++k;
    return k == i;
}

// The level words a line writes in their place, lower-case; "note" is MySQL's.
std::optional<QString> levelOfWord(QStringView word)
{
    static constexpr QStringView words[] = {u"trace", u"debug", u"info",     u"notice",   u"note",   u"warn",
                                            u"warning", u"error", u"err",    u"crit",     u"critical", u"alert",
                                            u"emerg", u"emergency", u"fatal", u"severe", u"panic",  u"dpanic"};
    if (word.size() < 3 || word.size() > 9)
        return std::nullopt;
    for (const QStringView known : words) {
        if (known.size() == word.size()
            && std::equal(word.begin(), word.end(), known.begin(),
                          [](QChar c, QChar letter) { return (c.unicode() | 0x20) == letter.unicode(); })) {
            if (known == u"note")
                return QStringLiteral("INFO");
            if (auto level = LogSummaryRow::levelOf(word))
                return std::move(level->canonical);
        }
    }
    return std::nullopt;
}

bool isLeftBound(QChar c)
{
    return QStringView(u"[](|.:)<#*/").contains(c);
}

bool isRightBound(QChar c)
{
    return QStringView(u":]),|>").contains(c);
}

// Whether slog's offset of a level ("WARN+2", "DEBUG-4") runs from `k` to the end of the word.
bool isLevelOffset(QStringView t, qsizetype k, qsizetype end)
{
    if (k + 1 >= end || (t[k] != u'+' && t[k] != u'-'))
        return false;
    for (qsizetype i = k + 1; i < end; ++i) {
        if (!isDigit(t[i]))
            return false;
    }
    return true;
}

// A level word inside the word of the line from `from` to `end`, bounded on both sides by
// the word's ends or its punctuation ("[ERROR]", "LOG:", "local.ERROR:", "[2376]DEBUG:x").
std::optional<Level> levelInWord(QStringView t, qsizetype from, qsizetype end)
{
    // ESX's level codes: "In(14)", "Wa(180)"
    if (end - from >= 5 && isUpper(t[from]) && isLower(t[from + 1]) && t[from + 2] == u'(' && t[end - 1] == u')') {
        static constexpr std::pair<QStringView, QStringView> codes[] = {
            {u"Vb", u"DEBUG"}, {u"Db", u"DEBUG"}, {u"In", u"INFO"},  {u"No", u"INFO"},  {u"Wa", u"WARN"},
            {u"Er", u"ERROR"}, {u"Cr", u"ERROR"}, {u"Al", u"ERROR"}, {u"Em", u"ERROR"},
        };
        for (const auto &[code, level] : codes) {
            if (t.sliced(from, 2) == code)
                return Level{from, from + 2, level.toString()};
        }
    }
    for (qsizetype i = from; i < end;) {
        if (!isLetter(t[i]) || (i > from && !isLeftBound(t[i - 1]))) {
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < end && isLetter(t[j]))
            ++j;
        if (j == end || isRightBound(t[j]) || isLevelOffset(t, j, end)) {
            if (auto level = levelOfWord(t.sliced(i, j - i)))
                return Level{i, j, std::move(*level)};
        }
        i = j;
    }
    return std::nullopt;
}

qsizetype firstLineEnd(QStringView t)
{
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i] == u'\n' || t[i] == u'\r')
            return i;
    }
    return t.size();
}

// The level among the first words from `from` on.
std::optional<Level> levelAfter(QStringView t, qsizetype from, qsizetype end, int words, bool &first)
{
    qsizetype i = from;
    for (int word = 0; word < words; ++word) {
        while (i < end && isBlank(t[i]))
            ++i;
        if (i >= end || t[i] == u'{' || t[i] == u'"')
            return std::nullopt;
        qsizetype j = i;
        while (j < end && !isBlank(t[j]))
            ++j;
        if (auto level = levelInWord(t, i, j)) {
            first = word == 0;
            return level;
        }
        i = j;
    }
    return std::nullopt;
}

// The level before the time: a letter ("I [04/Nov/2010:…", "E, [2024-…"), or a word of the
// text before it ("[DEBUG 2015-…", "Thread-1950::INFO::2011-…").
std::optional<Level> levelBefore(QStringView t, qsizetype timeStart)
{
    if (timeStart >= 2 && isUpper(t[0]) && (t[1] == u' ' || t[1] == u',')) {
        qsizetype k = 1;
        while (k < timeStart && (t[k] == u' ' || t[k] == u',' || t[k] == u'['))
            ++k;
        static constexpr std::pair<char16_t, QStringView> letters[] = {
            {u'T', u"TRACE"}, {u'D', u"DEBUG"}, {u'I', u"INFO"},  {u'N', u"INFO"},  {u'W', u"WARN"},
            {u'E', u"ERROR"}, {u'C', u"ERROR"}, {u'A', u"ERROR"}, {u'F', u"ERROR"},
        };
        for (const auto &[letter, level] : letters) {
            if (k == timeStart && t[0] == letter)
                return Level{0, 1, level.toString()};
        }
    }
    bool first = false;
    return levelAfter(t, 0, timeStart, kLevelWords, first);
}

// Past the blanks and the punctuation that part the time or the level from what follows:
// "] ", " - ", "|", ": ", "::".
qsizetype pastSeparators(QStringView t, qsizetype i, qsizetype end)
{
    while (i < end) {
        const QChar c = t[i];
        if (isBlank(c) || c == u']' || c == u'|' || c == u'>' || (c == u':' && (i + 1 >= end || !isAlnum(t[i + 1]) || at(t, i + 1, u':')))
            || (c == u'-' && (i + 1 >= end || isBlank(t[i + 1])))) {
            ++i;
            continue;
        }
        break;
    }
    return i;
}

} // namespace

double Time::secondsSinceEpoch() const
{
    // days from 1970-01-01 by the days-from-civil rule of the proleptic Gregorian calendar
    const qint64 y = year - (month <= 2);
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const qint64 yearOfEra = y - era * 400;
    const qint64 dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const qint64 days = era * 146097 + yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear - 719468;
    double seconds = double(days) * 86400 + hour * 3600 + minute * 60 + second - offset.value_or(0);
    double scale = 0.1;
    for (const QChar digit : fraction) {
        seconds += (digit.unicode() - u'0') * scale;
        scale /= 10;
    }
    return seconds;
}

QString Time::iso() const
{
    if (!hasDate())
        return {};
    QString text = QStringLiteral("%1-%2-%3T%4:%5:%6")
                       .arg(year, 4, 10, QChar(u'0'))
                       .arg(month, 2, 10, QChar(u'0'))
                       .arg(day, 2, 10, QChar(u'0'))
                       .arg(hour, 2, 10, QChar(u'0'))
                       .arg(minute, 2, 10, QChar(u'0'))
                       .arg(second, 2, 10, QChar(u'0'));
    if (!fraction.isEmpty())
        text.append(fractionMark).append(fraction);
    if (offset) {
        if (*offset == 0) {
            text += u'Z';
        } else {
            const int minutes = std::abs(*offset) / 60;
            text += QStringLiteral("%1%2:%3")
                        .arg(QChar(*offset < 0 ? u'-' : u'+'))
                        .arg(minutes / 60, 2, 10, QChar(u'0'))
                        .arg(minutes % 60, 2, 10, QChar(u'0'));
        }
    }
    return text;
}

std::optional<Time> findTime(QStringView line)
{
    // every form writes digits: most lines of a trace or a message have none near their start
    const QStringView head = line.first(std::min(line.size(), kNearStart));
    if (std::none_of(head.begin(), head.end(), [](QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }))
        return std::nullopt;
    const qsizetype limit = std::min(firstLineEnd(head), kNearStart);
    for (qsizetype i = 0; i < limit; ++i) {
        const QChar c = line[i];
        if (!(isDigit(c) || isUpper(c) || c == u'#') || (i > 0 && isAlnum(line[i - 1])))
            continue;
        if (c == u'#' && i > 0)
            continue;
        if (auto time = readAt(line, i, isOpening(line, i)))
            return time;
    }
    return std::nullopt;
}

bool opensWithSlashedDay(QStringView text)
{
    return text.size() > 3 && isDigit(text[0]) && (text[1] == u'/' || (isDigit(text[1]) && text[2] == u'/'));
}

std::optional<Time> readTime(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && (isBlank(text[i]) || text[i] == u'['))
        ++i;
    if (i >= text.size())
        return std::nullopt;
    return readAt(text, i, true);
}

Reading read(QStringView line)
{
    Reading reading;
    const qsizetype end = firstLineEnd(line);
    reading.time = findTime(line);
    if (!reading.time) {
        reading.level = leadingLevel(line);
        if (reading.level)
            reading.messageStart = pastSeparators(line, reading.level->end, end);
        return reading;
    }
    const qsizetype after = reading.time->end;
    reading.level = levelBefore(line, reading.time->start);
    // the message follows a time that opens the line, alone or after its level ("[…", "#+…",
    // "I [04/Nov/2010:…", "[DEBUG 2015-…"); a line that names other things first is its own message
    const auto onlyPunctuation = [&](qsizetype from, qsizetype to) {
        return std::all_of(line.begin() + from, line.begin() + to, [](QChar c) { return isBlank(c) || c == u'[' || c == u','; });
    };
    const qsizetype start = reading.time->start;
    // a time a comma or a semicolon follows is a field of a table's row
    const bool parted = after == end || !(line[after] == u',' || line[after] == u';');
    const bool opens = parted
        && (start == 0 || (start == 1 && line[0] == u'[') || (start == 2 && line[0] == u'#')
            || (reading.level && onlyPunctuation(0, reading.level->start) && onlyPunctuation(reading.level->end, start)));
    if (opens)
        reading.messageStart = pastSeparators(line, after, end);
    if (!reading.level) {
        bool first = false;
        reading.level = levelAfter(line, after, end, kLevelWords, first);
        // a level right after the time is no part of the message
        if (opens && reading.level && first && reading.level->start <= reading.messageStart + 1) {
            qsizetype k = reading.level->end;
            while (k < end && !isBlank(line[k]) && (isRightBound(line[k]) || line[k] == u'+' || line[k] == u'-' || isDigit(line[k])))
                ++k;
            reading.messageStart = pastSeparators(line, k, end);
        }
    }
    // NLog's pipes: the logger, a name without blanks, before the next pipe
    if (reading.messageStart > 0 && reading.messageStart < end && line[reading.messageStart - 1] == u'|') {
        qsizetype pipe = reading.messageStart;
        while (pipe < end && line[pipe] != u'|' && !isBlank(line[pipe]))
            ++pipe;
        if (pipe < end && line[pipe] == u'|'
            && std::any_of(line.begin() + reading.messageStart, line.begin() + pipe, isLetter)) {
            reading.loggerStart = reading.messageStart;
            reading.loggerEnd = pipe;
            reading.messageStart = pipe + 1;
        }
    }
    return reading;
}

bool startsEntry(QStringView line)
{
    // Only the places such a time stands are tried, not every place near the start: this is
    // asked of the lines below an entry, the lines of traces among them.
    const QStringView head = line.first(std::min(line.size(), kNearStart));
    if (std::none_of(head.begin(), head.end(), [](QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }))
        return false;
    const qsizetype limit = std::min(firstLineEnd(head), kNearStart);
    // every form opens with a digit, a capital, or the "#" of a shell's history
    const auto timeAt = [&](qsizetype i) {
        return i < limit && (isDigit(line[i]) || isUpper(line[i]) || line[i] == u'#')
            && readAt(line, i, isOpening(line, i)).has_value();
    };
    if (timeAt(0))
        return true;
    qsizetype k = 0;
    // after a pid ("10000 1697048351.000561 …") or a level letter ("I [04/Nov/2010:…", "E, [2024-…")
    while (k < limit && isDigit(line[k]))
        ++k;
    if (k == 0 && k + 1 < limit && isUpper(line[0]) && (line[1] == u' ' || line[1] == u','))
        k = 1;
    while (k < limit && (isBlank(line[k]) || line[k] == u',' || line[k] == u'['))
        ++k;
    if (k > 0 && timeAt(k))
        return true;
    // in brackets ("… kurt 401 [22/Apr/2003:10:28:43 +0100] …"), after a level in them ("[ INFO
    // 2015-05-20 …"), or after one name and a colon ("amLog:06/09/2014 …", "Thread-1950::INFO::2011-…",
    // "(sqlalchemy.orm.mapper.Mapper): 2021-04-27 …")
    bool firstWord = true;
    for (qsizetype i = 0; i < limit; ++i) {
        const QChar c = line[i];
        if (isBlank(c) && !(i > 0 && line[i - 1] == u':'))
            firstWord = false;
        if (c == u'[') {
            qsizetype j = i + 1;
            while (j < limit && isBlank(line[j]))
                ++j;
            if (const auto time = j < limit ? readAt(line, j, false) : std::nullopt;
                time && time->end < line.size() && line[time->end] == u']')
                return true;
            while (j < limit && isLetter(line[j]))
                ++j;
            if (j > i + 1 && j < limit && isBlank(line[j]) && timeAt(j + 1))
                return true;
        } else if (c == u':' && firstWord && i + 1 < limit) {
            if (timeAt(i + 1) || (line[i + 1] == u' ' && timeAt(i + 2)))
                return true;
        }
    }
    return false;
}

std::optional<Level> placedLevel(QStringView text)
{
    bool first = false;
    return levelAfter(text, 0, firstLineEnd(text), kLevelWords, first);
}

std::optional<Level> leadingLevel(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    const bool bracket = at(text, i, u'[') || at(text, i, u'<');
    if (bracket)
        ++i;
    const qsizetype start = i;
    while (i < text.size() && isLetter(text[i]))
        ++i;
    if (i == start)
        return std::nullopt;
    const QStringView word = text.sliced(start, i - start);
    // a word of prose ("Error handling is…") is no level: the level is written in capitals,
    // or closed by a colon or a bracket
    const bool closed = i < text.size() && (text[i] == u':' || text[i] == u']' || text[i] == u'>');
    const bool capitals = std::all_of(word.begin(), word.end(), isUpper);
    if (!(closed || (capitals && (i == text.size() || isBlank(text[i]) || text[i] == u'|'))))
        return std::nullopt;
    if (auto level = levelOfWord(word))
        return Level{start, i, std::move(*level)};
    return std::nullopt;
}

} // namespace LogFeature::LogLineStart
