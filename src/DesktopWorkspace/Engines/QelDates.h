#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>

namespace DesktopWorkspace {

// A fixed-pattern date formatter (UTS #35 patterns) for one locale and time zone, with
// the AM and PM symbols "am" and "pm". Parsing is strict: the whole text must match.
class QelDateFormatter
{
public:
    // `timeZone` is an IANA or "UTC"/"GMT" identifier; an empty one is the current zone.
    QelDateFormatter(QStringView pattern, QStringView timeZone, QStringView locale);
    ~QelDateFormatter();
    QelDateFormatter(QelDateFormatter &&) noexcept;
    QelDateFormatter &operator=(QelDateFormatter &&) noexcept;

    void setPattern(QStringView pattern);
    QString format(const QDateTime &date) const;
    std::optional<QDateTime> parse(QStringView text) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

QelDateFormatter makeDateFormatter(QStringView pattern, QStringView timeZone, QStringView locale);

// A Unix time in seconds (fewer than 12 integer digits) or milliseconds, else parseDate.
std::optional<QDateTime> parseTimestamp(QStringView text);
// ISO 8601 first, then thirty fixed English patterns in the current time zone.
std::optional<QDateTime> parseDate(QStringView text);
std::optional<QDateTime> parseISO8601Date(QStringView text);

// "now", "5 seconds ago", "in 1 minute", ... between `date` and `reference`.
QString relativeTime(const QDateTime &date, const QDateTime &reference);

// 2024-03-05T14:07:09.250Z
QString iso8601UTCString(const QDateTime &date);
// Tue, 05 Mar 2024 14:07:09 GMT
QString gmtDateString(const QDateTime &date);

} // namespace DesktopWorkspace
