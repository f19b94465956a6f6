#include "DesktopWorkspace/Tools/DevOps/QelTimestampEngine.h"

#include "Engines/Time/UnixTime.h"
#include "Engines/Time/QelDates.h"
#include "Engines/Time/QelZoneNames.h"
#include "HostPlatform/ParallelPieces.h"
#include "HostPlatform/Regex.h"

#include <QLocale>
#include <QSet>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <tuple>

namespace DesktopWorkspace::QelTimestampEngine {

namespace {

using HostPlatform::Regex;

// The editor's marks scan the text on every keystroke, so a text of a few hundred thousand
// units is matched and read on several threads too.
constexpr qsizetype scanPiece = 50'000;
constexpr qsizetype readPiece = 1'000;

// Where a match of a pattern may start: the end of the text the pattern needs to be tried at
// `at` (its longest match and the character after it, which its guards read), or -1 when the
// characters there rule a match out. Only these places are handed to the engine, which would
// otherwise try every digit of a log.
using Window = qsizetype (*)(QStringView text, qsizetype at);

bool digitsAt(QStringView text, qsizetype from, qsizetype count)
{
    if (from + count > text.size())
        return false;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if ((c < u'0' || c > u'9') && (c < 0x80 || !text[i].isDigit())) // \d: every decimal digit
            return false;
    }
    return true;
}

qsizetype capped(QStringView text, qsizetype end)
{
    return std::min(text.size(), end);
}

bool dashedDateAt(QStringView text, qsizetype at)
{
    return digitsAt(text, at, 4) && at + 10 <= text.size() && text[at + 4] == u'-' && digitsAt(text, at + 5, 2)
           && text[at + 7] == u'-' && digitsAt(text, at + 8, 2);
}

qsizetype isoWindow(QStringView text, qsizetype at)
{
    if (!dashedDateAt(text, at) || at + 16 > text.size() || (text[at + 10] != u'T' && text[at + 10] != u' ')
        || !digitsAt(text, at + 11, 2) || text[at + 13] != u':')
        return -1;
    // A match holds no blank past its date but the one before a zone's name, so it ends
    // before the next one, or after the word that follows a time.
    qsizetype end = at + 11;
    while (end < text.size() && !text[end].isSpace())
        ++end;
    if (end + 1 < text.size() && text[end] == u' ' && text[end + 1] >= u'A' && text[end + 1] <= u'Z') {
        ++end;
        while (end < text.size() && !text[end].isSpace())
            ++end;
    }
    return capped(text, end + 1);
}

qsizetype dateWindow(QStringView text, qsizetype at)
{
    return dashedDateAt(text, at) ? capped(text, at + 11) : -1;
}

qsizetype rfcWindow(QStringView text, qsizetype at)
{
    static constexpr QStringView days[] = {u"Mon, ", u"Tue, ", u"Wed, ", u"Thu, ", u"Fri, ", u"Sat, ", u"Sun, "};
    if (at + 5 > text.size() || text[at + 3] != u',' || text[at + 4] != u' ')
        return -1;
    const QStringView rest = text.mid(at, 5);
    for (QStringView day : days) {
        if (rest.startsWith(day))
            return capped(text, at + 64);
    }
    return -1;
}

// An ASCII letter, digit or "_": a unit of \w, so that "\b" fails between two of them.
bool asciiWord(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

// Whether a unit beside a number makes its guard "(?<![\w.])" or "(?![\w.])" fail for an
// ASCII reason.
bool glues(char16_t c)
{
    return asciiWord(c) || c == u'.';
}

bool gluedBefore(QStringView text, qsizetype at)
{
    return at > 0 && glues(text[at - 1].unicode());
}

// A number of fixed length is no find when it runs on into a word: most digit runs of a log
// end here, before the engine is asked.
bool gluedAfter(QStringView text, qsizetype end)
{
    return end < text.size() && glues(text[end].unicode());
}

template<int Digits>
qsizetype unixWindow(QStringView text, qsizetype at)
{
    return text[at] == u'1' && !gluedBefore(text, at) && digitsAt(text, at + 1, Digits - 1) && !gluedAfter(text, at + Digits)
               ? capped(text, at + Digits + 1)
               : -1;
}

bool monthAt(QStringView text, qsizetype at)
{
    static constexpr QStringView months[] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                             u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
    if (at + 4 > text.size() || text[at + 3] != u' ')
        return false;
    const QStringView name = text.mid(at, 3);
    return std::ranges::find(months, name) != std::end(months);
}

// Dec 28 10:00:00, a weekday before it allowed for the ctime form.
qsizetype monthDayWindow(QStringView text, qsizetype at)
{
    const bool weekday = at + 4 <= text.size() && text[at + 3] == u' ' && text[at].isUpper() && !monthAt(text, at);
    return monthAt(text, weekday ? at + 4 : at) ? capped(text, at + 40) : -1;
}

// 28/Dec/2025:10:00:00 +0000
qsizetype apacheWindow(QStringView text, qsizetype at)
{
    return digitsAt(text, at, 1) && (text.mid(at + 1, 1) == u"/" || text.mid(at + 2, 1) == u"/") ? capped(text, at + 28)
                                                                                                    : -1;
}

// A ten-digit number beside a phone word or after a "+" is a phone number, not a Unix time:
// "phone: 1234567890", "Tel 1234567890", "+1234567890".
bool phoneContext(QStringView text, qsizetype at)
{
    if (at > 0 && text[at - 1] == u'+')
        return true;
    qsizetype from = at;
    while (from > 0 && at - from < 24 && text[from - 1] != u'\n')
        --from;
    static const Regex phoneWord(u"\\b(?:phone|tel|telephone|mobile|cell|fax|call|sms|whatsapp)\\b",
                                 Regex::CaseInsensitive);
    return phoneWord.containsMatch(text.mid(from, at - from));
}

qsizetype compactWindow(QStringView text, qsizetype at)
{
    return (text[at] == u'1' || text[at] == u'2') && !gluedBefore(text, at) && digitsAt(text, at + 1, 7)
                   && !gluedAfter(text, at + 8)
               ? capped(text, at + 9)
               : -1;
}

struct Pattern
{
    Format format;
    Regex regex;
    Window window;
};

bool startsWithLetter(Format format)
{
    return format == Format::rfc || format == Format::ctime || format == Format::syslog;
}

const QList<Pattern> &patterns()
{
    static const QList<Pattern> all = [] {
        const std::tuple<Format, QStringView, Window> sources[] = {
            {Format::iso, uR"re(\b\d{4}-\d{2}-\d{2}[T ]\d{2}:\d{2}(?::\d{2}(?:[.,]\d+)?)?(?:Z|[+-]\d{2}:?\d{2})?(?: (?:[A-Z][A-Za-z]*(?:/[A-Za-z0-9_+-]+)+|[A-Z]{1,5}))?(?![\w:]))re", isoWindow},
            {Format::rfc, uR"re(\b(?:Mon|Tue|Wed|Thu|Fri|Sat|Sun), \d{1,2} (?:Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \d{4} \d{2}:\d{2}(?::\d{2})? (?:[+-]\d{4}|[A-Z][A-Za-z]*(?:/[A-Za-z0-9_+-]+)+|[A-Z]{1,5})\b)re", rfcWindow},
            {Format::ctime, uR"re(\b(?:(?:Mon|Tue|Wed|Thu|Fri|Sat|Sun) )?(?:Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) {1,2}\d{1,2} \d{2}:\d{2}:\d{2}(?: [A-Z]{2,5})? \d{4}(?: (?:GMT|UTC))?(?![\w:.]))re", monthDayWindow},
            {Format::apache, uR"re((?<![\w.])\d{1,2}/(?:Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)/\d{4}:\d{2}:\d{2}:\d{2} [+-]\d{4}(?![\w.]))re", apacheWindow},
            {Format::syslog, uR"re(\b(?:Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) {1,2}\d{1,2} \d{2}:\d{2}:\d{2}(?![\w:.]))re", monthDayWindow},
            {Format::date, uR"re(\b\d{4}-(?:0[1-9]|1[0-2])-(?:0[1-9]|[12]\d|3[01])\b)re", dateWindow},
            // The guard before a Unix time or compact date sits behind its first digit, in the
            // form "1(?<![\w.]1)" for "(?<![\w.])1": the same matches, and the engine looks only
            // where that digit stands instead of trying the guard at every position.
            {Format::unixNanos, uR"re(1(?<![\w.]1)\d{18}(?![\w.]))re", unixWindow<19>},
            {Format::unixMicros, uR"re(1(?<![\w.]1)\d{15}(?![\w.]))re", unixWindow<16>},
            {Format::unixMillis, uR"re(1(?<![\w.]1)\d{12}(?![\w.]))re", unixWindow<13>},
            {Format::unixSeconds, uR"re(1(?<![\w.]1)\d{9}(?![\w.]))re", unixWindow<10>},
            {Format::compact, uR"re((?:1(?<![\w.]1)9|2(?<![\w.]2)0)\d{2}(?:0[1-9]|1[0-2])(?:0[1-9]|[12]\d|3[01])(?![\w.]))re", compactWindow},
        };
        QList<Pattern> compiled;
        for (const auto &[format, source, window] : sources) {
            if (auto regex = Regex::compile(source))
                compiled.append({format, std::move(*regex), window});
        }
        return compiled;
    }();
    return all;
}

// The ranges already found, kept sorted so that a match looks up its neighbours instead of
// walking every range: millions of matches in a large log stay linear.
class TakenRanges
{
public:
    bool intersects(qsizetype start, qsizetype end) const
    {
        auto next = m_ranges.upper_bound(start);
        if (next != m_ranges.end() && next->first < end)
            return true;
        if (next == m_ranges.begin())
            return false;
        return std::prev(next)->second > start;
    }
    void add(qsizetype start, qsizetype end) { m_ranges.emplace(start, end); }

private:
    std::map<qsizetype, qsizetype> m_ranges; // start to end; disjoint
};

// Where the name of a zone starts in an ISO find ("… 09:26:53 PDT"), or -1 where it has none:
// the only blank past the date's is the one before it.
qsizetype zoneNameStart(QStringView written)
{
    const qsizetype blank = written.lastIndexOf(u' ');
    return blank > 10 ? blank + 1 : -1;
}

// The zone's name in an RFC 2822 find ("Tue, 14 Jul 2026 09:26:53 CEST") or in `date`'s own
// form ("Tue Jul 14 09:26:53 CEST 2026"); empty for an offset, and for the names RFC 2822 gives
// (GMT, UT, UTC and the US zones), which the date reader reads itself.
QStringView letterZone(Format format, QStringView written)
{
    const QList<QStringView> words = written.split(u' ', Qt::SkipEmptyParts);
    QStringView name;
    if (format == Format::rfc) {
        name = words.last();
    } else if (format == Format::ctime) {
        const auto time = std::ranges::find_if(words, [](QStringView word) { return word.contains(u':'); });
        if (time != words.end() && time + 1 != words.end())
            name = *(time + 1);
    }
    static const Regex known(uR"re(^(?:GMT|UTC|UT|[ECMP][SD]T)$)re");
    if (name.isEmpty() || !name.front().isLetter() || (format == Format::rfc && known.containsMatch(name)))
        return {};
    return name;
}

// A wall-clock date and time as the clocks of the zone `name` names showed it, with a note of
// what the reading chose; none where the name names no zone.
std::optional<QDateTime> atNamedWallTime(QDate date, QTime wall, QStringView name, QString &note)
{
    const std::optional<QelZoneNames::Zone> zone = QelZoneNames::named(name);
    if (!zone || !date.isValid() || !wall.isValid())
        return std::nullopt;
    QelZoneNames::Local local = QelZoneNames::atWallTime(date, wall, zone->zone);
    QStringList notes{zone->note, local.note};
    notes.removeAll(QString());
    note = notes.join(u"; ");
    return local.instant;
}

// A date and time written before a zone's name, as that zone's clocks showed it; an offset
// written with it holds instead of the name's.
std::optional<QDateTime> inNamedZone(QStringView dateTime, QStringView name, QString &note)
{
    if (!QelZoneNames::named(name))
        return std::nullopt;
    QString dotted = dateTime.toString();
    dotted.replace(u',', u'.');
    const QStringView time = QStringView(dotted).sliced(11);
    if (time.endsWith(u'Z') || time.contains(u'+') || time.contains(u'-'))
        return parseTimestamp(dotted);
    const QDate date = QDate::fromString(dotted.first(10), u"yyyy-MM-dd");
    const QStringView clock = time.first(std::min<qsizetype>(time.size(), 8));
    QTime wall = QTime::fromString(clock.toString(), clock.size() == 5 ? u"HH:mm" : u"HH:mm:ss");
    if (!date.isValid() || !wall.isValid())
        return std::nullopt;
    if (time.size() > 9) // the fraction's milliseconds; the digits past them are kept apart
        wall = wall.addMSecs(time.sliced(9).left(3).toString().leftJustified(3, u'0').toInt());
    return atNamedWallTime(date, wall, name, note);
}

// Formatters are built once per call, never shared between threads.
class Reader
{
public:
    // `note`: what the reading had to choose, for the user to see.
    std::optional<QDateTime> read(Format format, QStringView text, QString &note)
    {
        switch (format) {
        case Format::iso: {
            if (const qsizetype zone = zoneNameStart(text); zone >= 0)
                return inNamedZone(text.first(zone - 1), text.sliced(zone), note);
            QString dotted = text.toString();
            dotted.replace(u',', u'.');
            return parseTimestamp(dotted);
        }
        case Format::rfc:
            if (const QStringView zone = letterZone(format, text); !zone.isEmpty())
                return rfcInNamedZone(text, zone, note);
            return parseDate(text);
        case Format::date:
            return day(m_dashed, u"yyyy-MM-dd", text);
        case Format::compact:
            return day(m_compact, u"yyyyMMdd", text);
        case Format::apache:
            return day(m_apache, u"d/MMM/yyyy:HH:mm:ss Z", text);
        case Format::ctime:
            return ctime(text, note);
        case Format::syslog:
            return syslog(text);
        case Format::unixSeconds:
        case Format::unixMillis:
        case Format::unixMicros:
        case Format::unixNanos: {
            // The pattern's digit count and the reader's magnitude rule name the same unit.
            const auto stamp = readUnixTime(text);
            if (!stamp)
                return std::nullopt;
            return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(stamp->seconds() * 1000)), QTimeZone::utc());
        }
        }
        return std::nullopt;
    }

private:
    // Tue, 14 Jul 2026 09:26:53 CEST: the date and time without the weekday and the zone's
    // name, read as that zone's clocks showed them.
    std::optional<QDateTime> rfcInNamedZone(QStringView text, QStringView zone, QString &note)
    {
        const QStringView written = text.sliced(5, text.size() - 5 - zone.size() - 1);
        const auto wall = day(m_rfcWall, u"d MMM yyyy HH:mm:ss", written, u"UTC");
        return wall ? atNamedWallTime(wall->date(), wall->time(), zone, note) : std::nullopt;
    }

    // Dec 28 10:00:00 2026 GMT, or a weekday first, or a zone's name before the year as `date`
    // writes it (Tue Jul 14 09:26:53 CEST 2026), or no zone (the current one).
    std::optional<QDateTime> ctime(QStringView text, QString &note)
    {
        QString plain = text.toString().simplified();
        if (!monthAt(plain, 0))
            plain.remove(0, 4);
        if (const QStringView zone = letterZone(Format::ctime, text); !zone.isEmpty()) {
            const QString name = zone.toString();
            plain.replace(QChar(u' ') + name + QChar(u' '), QStringLiteral(" "));
            const auto wall = day(m_ctimeUTC, u"MMM d HH:mm:ss yyyy", plain, u"UTC");
            return wall ? atNamedWallTime(wall->date(), wall->time(), name, note) : std::nullopt;
        }
        if (plain.endsWith(u" GMT") || plain.endsWith(u" UTC")) {
            plain.chop(4);
            return day(m_ctimeUTC, u"MMM d HH:mm:ss yyyy", plain, u"UTC");
        }
        return day(m_ctime, u"MMM d HH:mm:ss yyyy", plain);
    }

    // A syslog time has no year: it is the latest such time that is not more than a day
    // ahead of the clock, so December's lines read in January fall in the year before.
    std::optional<QDateTime> syslog(QStringView text)
    {
        const QString plain = text.toString().simplified();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const int year = now.toLocalTime().date().year();
        const auto read = day(m_syslog, u"yyyy MMM d HH:mm:ss", QString::number(year) + u' ' + plain);
        if (read && *read > now.addDays(1))
            return day(m_syslog, u"yyyy MMM d HH:mm:ss", QString::number(year - 1) + u' ' + plain);
        return read;
    }

    // Read in `zone`, the current one when empty.
    static std::optional<QDateTime> day(std::optional<QelDateFormatter> &formatter, QStringView pattern, QStringView text,
                                        QStringView zone = {})
    {
        if (!formatter)
            formatter.emplace(pattern, zone, u"en_US_POSIX");
        return formatter->parse(text);
    }

    std::optional<QelDateFormatter> m_dashed;
    std::optional<QelDateFormatter> m_compact;
    std::optional<QelDateFormatter> m_apache;
    std::optional<QelDateFormatter> m_ctime;
    std::optional<QelDateFormatter> m_syslog;
    std::optional<QelDateFormatter> m_ctimeUTC;
    std::optional<QelDateFormatter> m_rfcWall;
};

bool isCalendarDate(Format format)
{
    return format == Format::date || format == Format::compact;
}

QString zoneName(const QTimeZone &zone)
{
    return QString::fromLatin1(zone.id());
}

// The texts of finds in one zone, each formatter made when first needed.
class Texts
{
public:
    explicit Texts(const QTimeZone &zone)
        : m_zone(zone)
    {
    }

    QString display(const Match &match)
    {
        if (isCalendarDate(match.format))
            return formatter(m_localDay, u"EEE, MMM d, yyyy", {}, userLocale()).format(match.date);
        const QString shown = formatter(m_localTime, u"EEE, MMM d, yyyy, h:mm:ss a", zoneName(m_zone), userLocale())
                                  .format(match.date);
        // syslog writes no year: the one read is the latest that is not ahead of the clock
        if (match.format == Format::syslog)
            return shown + QStringLiteral(" (year assumed)");
        return match.note.isEmpty() ? shown : shown + QStringLiteral(" (") + match.note + u')';
    }

    QString output(const Match &match, int outputFormat)
    {
        const qint64 ms = match.date.toMSecsSinceEpoch();
        switch (outputFormat) {
        case 1:
            return formatter(m_rfc, u"EEE, dd MMM yyyy HH:mm:ss Z", zoneName(m_zone), u"en_US_POSIX").format(match.date);
        case 2:
            return QString::number(ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000));
        case 3:
            return QString::number(ms);
        default:
            break;
        }
        if (isCalendarDate(match.format))
            return formatter(m_isoDay, u"yyyy-MM-dd", {}, u"en_US_POSIX").format(match.date);
        return withFraction(internetDateTime(match.date), match.fraction);
    }

private:
    static QString userLocale() { return QLocale().name(); }

    static HostPlatform::DateFormatter &formatter(std::optional<HostPlatform::DateFormatter> &slot, QStringView pattern,
                                                  const QString &zone, QStringView locale)
    {
        if (!slot)
            slot.emplace(pattern, zone, locale);
        return *slot;
    }

    QString internetDateTime(const QDateTime &date) const
    {
        const QDateTime local = date.toTimeZone(m_zone);
        QString text = local.toString(local.time().msec() ? u"yyyy-MM-dd'T'HH:mm:ss.zzz" : u"yyyy-MM-dd'T'HH:mm:ss");
        const int offset = local.offsetFromUtc();
        if (offset == 0)
            return text + u'Z';
        const int minutes = std::abs(offset) / 60;
        return text + QStringLiteral("%1%2:%3")
                          .arg(QChar(offset < 0 ? u'-' : u'+'))
                          .arg(minutes / 60, 2, 10, QChar(u'0'))
                          .arg(minutes % 60, 2, 10, QChar(u'0'));
    }

    QTimeZone m_zone;
    std::optional<HostPlatform::DateFormatter> m_localDay;
    std::optional<HostPlatform::DateFormatter> m_localTime;
    std::optional<HostPlatform::DateFormatter> m_rfc;
    std::optional<HostPlatform::DateFormatter> m_isoDay;
};

} // namespace

QString rawValue(Format format)
{
    switch (format) {
    case Format::iso:
        return QStringLiteral("ISO 8601");
    case Format::rfc:
        return QStringLiteral("RFC 2822");
    case Format::date:
        return QStringLiteral("DATE");
    case Format::unixSeconds:
        return QStringLiteral("UNIX S");
    case Format::unixMillis:
        return QStringLiteral("UNIX MS");
    case Format::compact:
        return QStringLiteral("COMPACT");
    case Format::apache:
        return QStringLiteral("APACHE");
    case Format::syslog:
        return QStringLiteral("SYSLOG");
    case Format::ctime:
        return QStringLiteral("CTIME");
    case Format::unixMicros:
        return QStringLiteral("UNIX \u00b5S");
    case Format::unixNanos:
        return QStringLiteral("UNIX NS");
    }
    return {};
}

QString outputFormatName(int index)
{
    static const QStringList names{QStringLiteral("ISO 8601"), QStringLiteral("RFC 2822"), QStringLiteral("Unix seconds"),
                                   QStringLiteral("Unix milliseconds")};
    return names.value(index);
}

Report scan(QStringView text, bool compact)
{
    struct Hit
    {
        Format format;
        qsizetype start;
        qsizetype end;
    };
    // No find holds a line feed and every guard reads a line feed like the edge of the text,
    // so pieces cut after line feeds are matched apart on several threads, one pattern after
    // the other. A piece keeps only the matches clear of the places already taken, and no more
    // than the cap still allows, so a large log stops early; the pieces are then taken in order.
    // The threads take the pieces in order too, so a piece whose finished predecessors fill the
    // cap is not read at all.
    const QList<Pattern> &all = patterns();
    const std::vector<qsizetype> starts =
        HostPlatform::lineAlignedPieces(text, std::max<qsizetype>(1, text.size() / scanPiece));
    const qsizetype pieces = qsizetype(starts.size()) - 1;
    const qsizetype threads = HostPlatform::pieceCount(text.size(), scanPiece);
    // The finds of one pattern clear of `taken`, at most `room` of them, piece by piece.
    const auto findAll = [&](const Pattern &pattern, qsizetype room, const TakenRanges &taken) {
        std::vector<std::vector<std::pair<qsizetype, qsizetype>>> found(static_cast<size_t>(pieces));
        std::vector<std::atomic<qsizetype>> finished(static_cast<size_t>(pieces)); // matches of a finished piece
        HostPlatform::runPiecesOn(pieces, threads, [&](qsizetype piece) {
            qsizetype left = room;
            for (qsizetype before = 0; before < piece && left > 0; ++before)
                left -= finished[size_t(before)].load(std::memory_order_relaxed);
            const qsizetype offset = starts[size_t(piece)];
            const QStringView part = text.mid(offset, starts[size_t(piece) + 1] - offset);
            auto &out = found[size_t(piece)];
            const bool byLetter = startsWithLetter(pattern.format);
            const QChar *units = part.data();
            for (qsizetype at = 0; at < part.size() && qsizetype(out.size()) < left; ++at) {
                // Every find starts with a digit, or with the capital of a weekday or month: most
                // places fail here.
                const char16_t c = units[at].unicode();
                if (c < 0x80 && (byLetter ? (c < u'A' || c > u'Z') : (c < u'0' || c > u'9')))
                    continue;
                // Every pattern opens with "\b" or a guard against a word before, and with a word
                // unit: none starts inside a number or a word.
                if (at > 0 && asciiWord(units[at - 1].unicode()))
                    continue;
                const qsizetype window = pattern.window(part, at);
                if (window < 0)
                    continue;
                // Our own patterns on short windows: no time budget, whose clock reads would cost
                // more than the matching.
                const auto match = pattern.regex.firstMatch(part.first(window), at);
                if (!match || match->whole.start != at || match->whole.end <= at)
                    continue;
                qsizetype end = match->whole.end;
                // A word after a time that names no zone ("… 09:26:53 INFO") is no part of it.
                if (pattern.format == Format::iso) {
                    const QStringView written = part.sliced(at, end - at);
                    if (const qsizetype zone = zoneNameStart(written); zone >= 0 && !QelZoneNames::named(written.sliced(zone)))
                        end = at + zone - 1;
                } else if (pattern.format == Format::rfc || pattern.format == Format::ctime) {
                    // A word in a zone's place that names none is no such date; the time in it
                    // may still be another form's (syslog's).
                    const QStringView zone = letterZone(pattern.format, part.sliced(at, end - at));
                    if (!zone.isEmpty() && !QelZoneNames::named(zone))
                        continue;
                }
                if (pattern.format == Format::unixSeconds && phoneContext(part, at))
                    continue;
                // Left to right without overlaps, as one search over the piece would go.
                if (!taken.intersects(offset + at, offset + end))
                    out.emplace_back(offset + at, offset + end);
                at = end - 1;
            }
            finished[size_t(piece)].store(qsizetype(out.size()), std::memory_order_relaxed);
        });
        return found;
    };
    QList<Hit> hits;
    TakenRanges taken;
    Report report;
    for (const Pattern &pattern : all) {
        const bool included = pattern.format != Format::compact || compact;
        const qsizetype room = included ? maxMatches - hits.size() : std::numeric_limits<qsizetype>::max();
        if (room <= 0)
            continue;
        for (const auto &piece : findAll(pattern, room, taken)) {
            for (const auto &[start, end] : piece) {
                if (!included) {
                    report.compactCandidates.append(text.mid(start, end - start).toString());
                } else if (hits.size() < maxMatches) {
                    taken.add(start, end);
                    hits.append({pattern.format, start, end});
                }
            }
        }
    }
    report.found = hits.size();
    if (hits.size() == maxMatches) {
        // The cap is the table's, not the text's: the finds past it are counted, so that the
        // screen can say how many it leaves out, up to a bound that keeps a huge log quick.
        TakenRanges counted;
        qsizetype total = 0;
        for (const Pattern &pattern : all) {
            if ((pattern.format == Format::compact && !compact) || total >= countLimit)
                continue;
            for (const auto &piece : findAll(pattern, countLimit - total, counted)) {
                for (const auto &[start, end] : piece) {
                    if (total < countLimit) {
                        counted.add(start, end);
                        ++total;
                    }
                }
            }
        }
        report.found = std::max(total, hits.size());
    }
    std::sort(hits.begin(), hits.end(), [](const Hit &a, const Hit &b) { return a.start < b.start; });

    // Line starts up to the last find only: a capped scan of a large log ends early.
    QList<qsizetype> lineStarts{0};
    const qsizetype lastStart = hits.isEmpty() ? 0 : hits.last().start;
    for (qsizetype feed = text.indexOf(u'\n'); feed >= 0 && feed < lastStart; feed = text.indexOf(u'\n', feed + 1))
        lineStarts.append(feed + 1);
    // Dates are read in pieces too, each piece with formatters of its own.
    const qsizetype readers = HostPlatform::pieceCount(hits.size(), readPiece);
    std::vector<QList<Match>> read(static_cast<size_t>(readers));
    HostPlatform::runPieces(readers, [&](qsizetype piece) {
        Reader reader;
        const qsizetype from = hits.size() * piece / readers, to = hits.size() * (piece + 1) / readers;
        for (qsizetype i = from; i < to; ++i) {
            const Hit &hit = hits[i];
            const QStringView written = text.mid(hit.start, hit.end - hit.start);
            QString note;
            const auto date = reader.read(hit.format, written, note);
            if (!date || !date->isValid())
                continue;
            const auto after = std::upper_bound(lineStarts.begin(), lineStarts.end(), hit.start);
            const bool precise = hit.format == Format::iso || hit.format == Format::unixSeconds
                || hit.format == Format::unixMillis || hit.format == Format::unixMicros || hit.format == Format::unixNanos;
            const QString fraction = precise ? preciseFraction(written) : QString();
            read[size_t(piece)].append({written.toString(), hit.format, atWrittenMillisecond(*date, fraction),
                                        {hit.start, hit.end - hit.start}, int(after - lineStarts.begin()), fraction,
                                        std::move(note)});
        }
    });
    for (QList<Match> &piece : read)
        report.matches += std::move(piece);
    return report;
}

int formatCount(const QList<Match> &matches)
{
    QSet<Format> formats;
    for (const Match &match : matches)
        formats.insert(match.format);
    return int(formats.size());
}

QString displayText(const Match &match, const QTimeZone &zone)
{
    return Texts(zone).display(match);
}

QStringList displayTexts(const QList<Match> &matches, const QTimeZone &zone)
{
    Texts texts(zone);
    QStringList out;
    out.reserve(matches.size());
    for (const Match &match : matches)
        out.append(texts.display(match));
    return out;
}

QString outputText(const Match &match, int outputFormat, const QTimeZone &zone)
{
    return Texts(zone).output(match, outputFormat);
}

Replaced replace(QStringView text, const QList<Match> &matches, int outputFormat, const QTimeZone &zone)
{
    Texts texts(zone);
    Replaced replaced;
    qsizetype cursor = 0;
    for (const Match &match : matches) {
        if (match.range.location < cursor || match.range.end() > text.size())
            continue;
        replaced.text += text.mid(cursor, match.range.location - cursor);
        const QString output = texts.output(match, outputFormat);
        replaced.ranges.append({replaced.text.size(), output.size()});
        replaced.text += output;
        cursor = match.range.end();
    }
    replaced.text += text.mid(cursor);
    return replaced;
}

QString timeColumnTitle(const QTimeZone &zone)
{
    return zone == QTimeZone::utc() ? QStringLiteral("UTC time") : QStringLiteral("Local time");
}

QString reportText(const QList<Match> &matches, const QTimeZone &zone)
{
    return reportText(matches, displayTexts(matches, zone), zone);
}

QString reportText(const QList<Match> &matches, const QStringList &localTimes, const QTimeZone &zone)
{
    QStringList lines{QStringLiteral("Found\tFormat\t") + timeColumnTitle(zone) + QStringLiteral("\tLine")};
    for (qsizetype i = 0; i < matches.size(); ++i) {
        const Match &match = matches[i];
        lines << QStringLiteral("%1\t%2\t%3\t%4").arg(match.text, rawValue(match.format), localTimes.value(i),
                                                      QString::number(match.line));
    }
    return lines.join(u'\n');
}

} // namespace DesktopWorkspace::QelTimestampEngine
