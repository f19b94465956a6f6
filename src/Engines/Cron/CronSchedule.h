#pragma once

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTimeZone>

#include <expected>

namespace WorkspaceFeature {

// A refusal of a cron expression; the message is shown unchanged.
struct CronError
{
    QString message;

    bool operator==(const CronError &) const = default;
};

struct CronField
{
    QString source;     // as written in the expression
    QSet<int> values;   // never empty after a successful parse

    // One field's text (upper-cased, names replaced) read within [lowest, highest].
    static std::expected<QSet<int>, CronError> parse(const QString &text, int lowest, int highest);

    bool operator==(const CronField &) const = default;
};

// A five-field cron expression (minute, hour, day of month, month, day of week) or
// an "@" macro. The day-of-week field holds 0 to 6, Sunday being 0.
struct CronSchedule
{
    QString expression;     // the input, or a macro's five-field replacement
    QList<CronField> fields; // always five

    static std::expected<CronSchedule, CronError> parse(const QString &text);
    // Whether the text, lower-cased, is one of the seven "@" macros such as "@daily".
    static bool isMacro(QStringView text);
    // The pieces of an expression between runs of white space, as parse reads them.
    static QStringList splitFields(const QString &text);
    // The five fields an "@" macro stands for (any case), else the text unchanged.
    static QString expanded(const QString &text);
    // One field's text upper-cased, with the month names of field 3 and the weekday names of
    // field 4 (0 minute … 4 weekday) as their numbers; names in other fields stay and do not read.
    static QString numbered(const QString &field, int index);

    // Whether field `index` (0 minute … 4 weekday) leaves out any value of its range: "*/2"
    // in the day field does, "*" and "1-31" do not.
    bool limits(int index) const;
    // Whether a day runs when either the day of the month or the weekday matches, as cron(5)
    // has it when both fields are written without a leading "*"; otherwise both must match.
    bool eitherDayMatches() const;

    // One line of English, such as "Every 15 minutes, 09:00–17:45, Mon–Fri".
    QString summary() const;

    // The next times the schedule fires after `start` (exclusive), ascending, at most
    // `count`, within 8,784 days. A wall-clock time skipped by a daylight-saving change
    // yields nothing; one repeated by it yields both instants.
    QList<QDateTime> nextRuns(const QDateTime &start, int count, const QTimeZone &zone) const;

    // The runs on one calendar day after `start`, ascending.
    QList<QDateTime> runsOnDay(QDate day, const QDateTime &start, const QTimeZone &zone, int count) const;

    bool operator==(const CronSchedule &) const = default;
};

} // namespace WorkspaceFeature
