/*
 * Turns pasted log text into a table with one row per entry, or one row per group with its count
 * and its first and last timestamps. The lines are parsed once and then either listed, sorted
 * beforehand for the timeline, or gathered under a key that becomes the first cell of the group's
 * row. Groups keep their lines in parsed order, so first and last mean position and not earliest
 * and latest time.
 */
#include "DesktopWorkspace/Tools/Workbench/QelDevOpsInspectors.h"

#include "Engines/JSON/QelJSONPlainText.h"
#include "Engines/Log/QelLogParsing.h"

#include <algorithm>

namespace DesktopWorkspace {

namespace {

// The value 3 has no name here; like other unnamed numbers it leads to grouping by service.
enum Mode { records = 0, byTrace = 1, byError = 2, timeline = 4 };

// Lower-cases the level first, so `ERROR` and `Error` count alike, while `warn` does not count.
bool isErrorLevel(const QString &level)
{
    const QString lower = level.toLower();
    return lower == u"error" || lower == u"fatal" || lower == u"critical" || lower == u"panic";
}

} // namespace

QString logLineService(const QelLogLine &line)
{
    // The order of the line's own members decides, not the order of the names in the test: if
    // `app` stands ahead of `service`, `app` wins.
    for (const QelJSON::Member &member : line.extra) {
        const QStringView key = member.key.view();
        if (key == u"service" || key == u"service.name" || key == u"app")
            return jsonPlainText(member.value);
    }
    return QStringLiteral("unknown");
}

void sortLogLinesByTimestamp(QList<QelLogLine> &lines)
{
    // The stamps are compared as text, so `10:00` goes before `9:00` and empty ones come first.
    // Being stable, the sort leaves equal stamps in their former order.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const QelLogLine &a, const QelLogLine &b) { return a.timestamp < b.timestamp; });
}

QelLogGroups groupLogLines(const QList<QelLogLine> &lines, const QelWorkbenchDraft &draft)
{
    QelLogGroups groups;
    for (const QelLogLine &line : lines) {
        QString key;
        if (draft.mode == byTrace)
            key = line.request->trace.isEmpty() ? QStringLiteral("No trace ID") : line.request->trace;
        else if (draft.mode == byError)
            key = line.message;
        else
            key = logLineService(line);
        groups[key].append(line);
    }
    return groups;
}

QStringList logGroupRow(const QString &key, const QelLogGroups &groups)
{
    // An unknown key gives an empty list, which must be caught before first() and last() are
    // called.
    const QList<QelLogLine> lines = groups.value(key);
    if (lines.isEmpty())
        return {key, QStringLiteral("0"), QString(), QString()};
    return {key, QString::number(lines.size()), lines.first().timestamp, lines.last().timestamp};
}

QelWorkbenchOutput inspectJSONLogs(const QelWorkbenchDraft &draft)
{
    QList<QelLogLine> lines = parseLogLines(draft.text, {}, {});
    QelWorkbenchOutput output;
    if (draft.mode == records || draft.mode == timeline) {
        if (draft.mode == timeline)
            sortLogLinesByTimestamp(lines);
        // `time` fills the cell when there is no timestamp, but the timeline sort has not looked
        // at it.
        for (const QelLogLine &line : std::as_const(lines))
            output.rows.append({line.timestamp.isEmpty() ? line.time : line.timestamp, line.level,
                                logLineService(line), line.request->trace, line.message});
        output.text = draft.text;
        output.status = QString::number(lines.size()) + QStringLiteral(" entries");
        output.columns = {QStringLiteral("Timestamp"), QStringLiteral("Level"), QStringLiteral("Service"),
                          QStringLiteral("Trace ID"), QStringLiteral("Message")};
        output.notes = {QStringLiteral(
            "Timeline sorts visible timestamp strings; mixed formats or missing timezones may be ambiguous.")};
        return output;
    }

    // Done before grouping, so that the counts and the number of groups cover error lines only.
    if (draft.mode == byError)
        lines.removeIf([](const QelLogLine &line) { return !isErrorLevel(line.level); });
    const QelLogGroups groups = groupLogLines(lines, draft);
    QStringList text;
    for (auto group = groups.cbegin(); group != groups.cend(); ++group) {
        QStringList row = logGroupRow(group.key(), groups);
        text.append(row.join(QLatin1Char('\t')));
        output.rows.append(std::move(row));
    }
    output.text = text.join(QLatin1Char('\n'));
    output.status = QString::number(groups.size()) + QStringLiteral(" groups");
    output.columns = {QStringLiteral("Group"), QStringLiteral("Count"), QStringLiteral("First timestamp"),
                      QStringLiteral("Last timestamp")};
    return output;
}

} // namespace DesktopWorkspace
