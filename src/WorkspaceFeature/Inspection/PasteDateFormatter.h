#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>

namespace WorkspaceFeature {

// A fixed-pattern date formatter (ICU patterns) for one locale and one time zone.
// Reading is strict: the whole text must match the pattern.
class PasteDateFormatter
{
public:
    // `timeZone` is an IANA identifier or "UTC"/"GMT"; empty means the current zone.
    PasteDateFormatter(QStringView pattern, QStringView timeZone, QStringView locale);
    ~PasteDateFormatter();
    PasteDateFormatter(PasteDateFormatter &&) noexcept;
    PasteDateFormatter &operator=(PasteDateFormatter &&) noexcept;

    QString format(const QDateTime &date) const;
    std::optional<QDateTime> parse(QStringView text) const;

    // The date and time in the user's locale and time zone, abbreviated date and
    // standard time ("May 1, 2024, 10:00:00 AM").
    static QString abbreviatedDateTime(const QDateTime &date);
    // Internet date-time in UTC with whole seconds ("2024-05-01T10:00:00Z").
    static QString iso8601(const QDateTime &date);
    // Short symbols of the user's locale: weekday 0 is Sunday, month 0 is January.
    static QString shortWeekdaySymbol(int weekday);
    static QString shortMonthSymbol(int month);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace WorkspaceFeature
