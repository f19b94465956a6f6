/*
 * Wraps WorkspaceFeature::CronSchedule for the workspace: parse moves the reader's expression and
 * fields into this struct, and both run searches rebuild a reader from those two members on each
 * call. The summary is worked out here from what each field says and holds, and relies on the
 * order minute, hour, day, month, weekday.
 */
#include "Engines/Cron/CronDescription.h"

#include "HostPlatform/Cancellation.h"

namespace DesktopWorkspace {

std::expected<CronSchedule, CronError> CronSchedule::parse(const QString &text)
{
    auto parsed = WorkspaceFeature::CronSchedule::parse(text);
    if (!parsed)
        return std::unexpected(parsed.error());
    return CronSchedule{std::move(parsed->expression), std::move(parsed->fields)};
}

QString CronSchedule::summary() const
{
    if (fields.size() != 5)
        return {};
    if (expression == u"* * * * *")
        return QStringLiteral("Every minute");
    const CronField &minute = fields[0];
    const CronField &hour = fields[1];
    const CronField &day = fields[2];
    const CronField &weekday = fields[4];

    QString text;
    if (hour.source.startsWith(u"*/") && minute.values == QSet<int>{0}) {
        text = QStringLiteral("Every ") + hour.source.mid(2) + QStringLiteral(" hours");
    } else if (minute.source.startsWith(u"*/") && hour.source.startsWith(u'*')) {
        text = QStringLiteral("Every ") + minute.source.mid(2) + QStringLiteral(" minutes");
    } else if (minute.values.size() == 1 && hour.values.size() == 1) {
        text = QString::asprintf("At %02d:%02d", *hour.values.cbegin(), *minute.values.cbegin());
    } else {
        text = QString::number(qint64(minute.values.size()) * qint64(hour.values.size()))
            + QStringLiteral(" times per matching day");
    }
    // Only where every day of the month may run: "*/2" leaves half of them out.
    if (day.source.startsWith(u'*') && !reader().limits(2)) {
        // The values decide, not the spelling, so "1-5" and "MON-FRI" both give "weekdays".
        if (weekday.values == QSet<int>{1, 2, 3, 4, 5})
            text += QStringLiteral(", weekdays");
        else if (weekday.values == QSet<int>{0, 6})
            text += QStringLiteral(", weekends");
    }
    return text;
}

QList<QDateTime> CronSchedule::nextRuns(const QDateTime &after, const QTimeZone &zone, int count) const
{
    try {
        return reader().nextRuns(after, count, zone);
    } catch (const HostPlatform::Cancelled &) {
        return {};
    }
}

QList<QDateTime> CronSchedule::runsOnDay(QDate day, const QDateTime &after, const QTimeZone &zone, int count) const
{
    // On a day when the zone changes its offset the list can be longer than count.
    return reader().runsOnDay(day, after, zone, count);
}

} // namespace DesktopWorkspace
