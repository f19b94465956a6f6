#pragma once

#include "Engines/Cron/CronDescription.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsState.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <expected>
#include <optional>

namespace DesktopWorkspace {

// What a person reads about a five-field cron expression: what is wrong with it, one
// sentence for the whole schedule, a reading per field, a cadence, the preset it equals and
// a plain-text report with the next runs. Reading and the run search are CronSchedule's.
// Pure; any thread.
namespace QelCronEngine {

struct Field
{
    QString source; // as typed, after macro expansion
    QString label;
    QString meaning;

    friend bool operator==(const Field &, const Field &) = default;
};

struct Report
{
    CronSchedule schedule;
    QString summary;
    QList<Field> fields; // five, in field order
    QString cadence;
    // Why the schedule never runs ("February has no 30th"); absent when it runs.
    std::optional<QString> neverRuns;
};

struct Preset
{
    QString title;
    QString expression;
};

// Nothing typed, a problem, or the explanation.
using Evaluation = std::optional<std::expected<Report, QelDevOpsProblem>>;

const QStringList &labels(); // "minute" … "weekday"
const QStringList &hints();
const QList<Preset> &presets();

// Trimmed, or the expansion of an "@" macro.
QString expandMacro(const QString &expression);
// The first problem found, none when the expression reads.
std::optional<QelDevOpsProblem> explain(const QString &expression);
Evaluation evaluate(const QString &expression);
// The reading of one field's text after name replacement.
QString meaning(const QString &text, int field);
QString summary(const QList<CronField> &fields);
QString cadence(const QList<CronField> &fields);
// Why no date ever matches: days of the month that none of the months has, with the weekday
// left open (a restricted weekday runs on its own). Absent for a schedule that runs.
std::optional<QString> neverRuns(const QList<CronField> &fields);
std::optional<int> presetIndex(const QString &expression);
// The expression, its summary and its next five runs after `now` in `zone`; problems as text.
QString report(const QString &expression, const QDateTime &now, const QTimeZone &zone);
// The same of an expression already evaluated, `trimmed` as typed; nothing for nothing typed.
QString report(const QString &trimmed, const Evaluation &evaluation, const QDateTime &now, const QTimeZone &zone);
// "1 min", "2 h 5 min", "3 days": how far `run` is ahead of `now`.
QString relativeOffset(const QDateTime &run, const QDateTime &now);
// A run as the runs table and the report show it: "Mon, Jun 3 · 9:00 AM" in the user's locale.
QString runText(const QDateTime &run, const QTimeZone &zone);

QString valueName(qint64 value, int field);
QString clockLabel(qint64 hour, qint64 minute, bool hourOnly);
QString ordinal(qint64 n);
QString joinList(const QStringList &items);

} // namespace QelCronEngine

} // namespace DesktopWorkspace
