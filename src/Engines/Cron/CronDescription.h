#pragma once

#include "Engines/Cron/CronSchedule.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <expected>

namespace DesktopWorkspace {

// The workspace reads fields and searches days by the same rules as paste inspection;
// only the one-line description is its own.
using CronError = WorkspaceFeature::CronError;
using CronField = WorkspaceFeature::CronField;

// A five-field cron expression (minute, hour, day of month, month, weekday) or an "@"
// macro, as the cron tools, the dev-ops checker, Home and the AI read it.
struct CronSchedule
{
    QString expression;      // the input unchanged, or a macro's five-field expansion
    QList<CronField> fields; // always five; the weekday field holds 0 to 6, Sunday 0

    static std::expected<CronSchedule, CronError> parse(const QString &text);
    // The pieces of an expression between runs of white space, as parse reads them.
    static QStringList splitFields(const QString &text) { return WorkspaceFeature::CronSchedule::splitFields(text); }

    // One line of English about the times of day ("Every 15 minutes", "At 09:30, weekdays");
    // it never mentions the day of month or the month.
    QString summary() const;

    // The runs strictly after `after`, ascending, at most `count`, within 8,784 days from
    // the start of `after`'s day in `zone`. A cancelled search answers nothing.
    QList<QDateTime> nextRuns(const QDateTime &after, const QTimeZone &zone, int count) const;

    // The runs of one calendar day that fall after `after`, ascending.
    QList<QDateTime> runsOnDay(QDate day, const QDateTime &after, const QTimeZone &zone, int count) const;

    bool operator==(const CronSchedule &) const = default;

private:
    WorkspaceFeature::CronSchedule reader() const { return {expression, fields}; }
};

} // namespace DesktopWorkspace
