#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>

namespace HostPlatform {

// A fixed-pattern date formatter (ICU / UTS #35 patterns) for one locale and one time zone.
// Reading is strict: the whole text must match the pattern. An unreadable pattern still
// gives a formatter; it formats and reads nothing.
class DateFormatter
{
public:
    // `timeZone` is an IANA identifier or "UTC"/"GMT"; empty means the current zone, as Qt
    // sees it, so that ICU and Qt agree within one process.
    DateFormatter(QStringView pattern, QStringView timeZone, QStringView locale);
    ~DateFormatter();
    DateFormatter(DateFormatter &&) noexcept;
    DateFormatter &operator=(DateFormatter &&) noexcept;

    void setPattern(QStringView pattern);
    // Replaces the locale's AM and PM symbols, for formatting and reading.
    void setAmPmSymbols(QStringView am, QStringView pm);

    QString format(const QDateTime &date) const;
    // Absent unless the whole, non-empty text matches and the moment fits a QDateTime.
    std::optional<QDateTime> parse(QStringView text) const;

    // The date and time in the user's locale and time zone, medium date and time styles
    // ("May 1, 2024, 10:00:00 AM").
    static QString mediumDateTime(const QDateTime &date);
    // The same with the short time style ("May 1, 2024, 10:00 AM").
    static QString mediumDateShortTime(const QDateTime &date);
    // The same in the full styles ("Wednesday, May 1, 2024 at 10:00:00 AM Central European
    // Summer Time").
    static QString fullDateTime(const QDateTime &date);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace HostPlatform
