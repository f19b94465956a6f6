#include "DesktopWorkspace/Tools/DevOps/QelTimestampEngine.h"

#include "DesktopWorkspace/Engines/QelDates.h"
#include "HostPlatform/Regex.h"

#include <QLocale>
#include <QSet>

#include <chrono>
#include <cmath>
#include <map>

namespace DesktopWorkspace::QelTimestampEngine {

namespace {

using HostPlatform::Regex;

constexpr qsizetype maxMatches = 5000;

struct Pattern
{
    Format format;
    Regex regex;
};

const QList<Pattern> &patterns()
{
    static const QList<Pattern> all = [] {
        const std::pair<Format, QStringView> sources[] = {
            {Format::iso, uR"re(\b\d{4}-\d{2}-\d{2}[T ]\d{2}:\d{2}(?::\d{2}(?:[.,]\d+)?)?(?:Z|[+-]\d{2}:?\d{2})?(?![\w:]))re"},
            {Format::rfc, uR"re(\b(?:Mon|Tue|Wed|Thu|Fri|Sat|Sun), \d{1,2} (?:Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \d{4} \d{2}:\d{2}(?::\d{2})? (?:GMT|UTC|UT|[+-]\d{4}|[ECMP][SD]T)\b)re"},
            {Format::date, uR"re(\b\d{4}-(?:0[1-9]|1[0-2])-(?:0[1-9]|[12]\d|3[01])\b)re"},
            {Format::unixMillis, uR"re((?<![\w.])1\d{12}(?![\w.]))re"},
            {Format::unixSeconds, uR"re((?<![\w.])1\d{9}(?![\w.]))re"},
            {Format::compact, uR"re((?<![\w.])(?:19|20)\d{2}(?:0[1-9]|1[0-2])(?:0[1-9]|[12]\d|3[01])(?![\w.]))re"},
        };
        QList<Pattern> compiled;
        for (const auto &[format, source] : sources) {
            if (auto regex = Regex::compile(source))
                compiled.append({format, std::move(*regex)});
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

// Formatters are built once per call, never shared between threads.
class Reader
{
public:
    std::optional<QDateTime> read(Format format, QStringView text)
    {
        switch (format) {
        case Format::iso: {
            QString dotted = text.toString();
            dotted.replace(u',', u'.');
            return parseTimestamp(dotted);
        }
        case Format::rfc:
            return parseDate(text);
        case Format::date:
            return day(m_dashed, u"yyyy-MM-dd", text);
        case Format::compact:
            return day(m_compact, u"yyyyMMdd", text);
        case Format::unixSeconds:
        case Format::unixMillis: {
            const double value = text.toDouble();
            const double seconds = format == Format::unixMillis ? value / 1000 : value;
            return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(seconds * 1000)), QTimeZone::utc());
        }
        }
        return std::nullopt;
    }

private:
    static std::optional<QDateTime> day(std::optional<QelDateFormatter> &formatter, QStringView pattern, QStringView text)
    {
        if (!formatter)
            formatter.emplace(pattern, QStringView(), u"en_US_POSIX");
        return formatter->parse(text);
    }

    std::optional<QelDateFormatter> m_dashed;
    std::optional<QelDateFormatter> m_compact;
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
        return formatter(m_localTime, u"EEE, MMM d, h:mm:ss a", zoneName(m_zone), userLocale()).format(match.date);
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
        return internetDateTime(match.date);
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
    QList<Hit> hits;
    TakenRanges taken;
    Report report;
    const auto noDeadline = std::chrono::steady_clock::now() + std::chrono::hours(24 * 365);
    for (const Pattern &pattern : patterns()) {
        const bool included = pattern.format != Format::compact || compact;
        (void)pattern.regex.forEachMatch(text, noDeadline, [&](const HostPlatform::RegexMatch &match) {
            const qsizetype start = match.whole.start, end = match.whole.end;
            if (end <= start || taken.intersects(start, end))
                return true;
            if (!included) {
                report.compactCandidates.append(text.mid(start, end - start).toString());
                return true;
            }
            if (hits.size() >= maxMatches)
                return false;
            taken.add(start, end);
            hits.append({pattern.format, start, end});
            return true;
        });
    }
    std::sort(hits.begin(), hits.end(), [](const Hit &a, const Hit &b) { return a.start < b.start; });

    QList<qsizetype> lineStarts{0};
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n')
            lineStarts.append(i + 1);
    }
    Reader reader;
    for (const Hit &hit : hits) {
        const QStringView written = text.mid(hit.start, hit.end - hit.start);
        const auto date = reader.read(hit.format, written);
        if (!date || !date->isValid())
            continue;
        const auto after = std::upper_bound(lineStarts.begin(), lineStarts.end(), hit.start);
        report.matches.append({written.toString(), hit.format, *date, {hit.start, hit.end - hit.start},
                               int(after - lineStarts.begin())});
    }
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

QString reportText(const QList<Match> &matches, const QTimeZone &zone)
{
    Texts texts(zone);
    QStringList lines{QStringLiteral("Found\tFormat\tLocal time\tLine")};
    for (const Match &match : matches)
        lines << QStringLiteral("%1\t%2\t%3\t%4").arg(match.text, rawValue(match.format), texts.display(match),
                                                      QString::number(match.line));
    return lines.join(u'\n');
}

} // namespace DesktopWorkspace::QelTimestampEngine
