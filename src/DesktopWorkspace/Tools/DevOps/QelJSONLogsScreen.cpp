/*
 * Turns a reading of JSON Lines and the outcome of a filter into what the logs page displays: a
 * status, column specs, a sentence about skipped lines, the text to copy and a badge. The
 * functions keep no state; a result follows from the arguments and, where numbers are formatted,
 * from the current locale. Columns come about in two steps: the hidden keys are dropped first,
 * then a spec is built for each key that is left. Positions are indexes into the record list they
 * are passed with, and a record's line number can be turned back into such an index.
 */
#include "DesktopWorkspace/Tools/DevOps/QelJSONLogsScreen.h"

#include "DesignSystem/CraftelColor.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsText.h"

#include <QLocale>

#include <algorithm>

namespace DesktopWorkspace::QelJSONLogsScreen {

namespace {

using DesignSystem::CraftelColor;
using namespace QelJSONLogsEngine;

// Groups digits the way the default locale does: 12345 reads "12,345" in US English.
QString count(qsizetype n)
{
    return QLocale().toString(qint64(n));
}

} // namespace

// The first case that fits wins, so their order is the priority: no reading, no records, a bad
// filter, a filter in force, skipped lines, and last a full reading. With a filter that passes 7
// of 120 records the text is "Showing 7 of 120", even when lines were skipped; the skipped count
// shows once the filter is gone.
QelDevOpsStatus status(const Parsed *parsed, const QueryResult &query, qsizetype shown)
{
    if (!parsed)
        return {QString(), CraftelColor::tertiaryText, true, {}, std::nullopt};
    const qsizetype skipped = parsed->skipped.size();
    if (parsed->records.isEmpty())
        return {QStringLiteral("Not JSON Lines"), CraftelColor::danger, false,
                {pluralCount(skipped, QStringLiteral("line")) + QStringLiteral(" skipped")}, std::nullopt};
    if (!query)
        return {QStringLiteral("Invalid filter"), CraftelColor::danger, false, {query.error().message}, std::nullopt};
    const qsizetype records = parsed->records.size();
    // The result is an optional inside an expected: the test above asked whether the filter
    // parsed, this one whether it holds a query. A parsed but empty filter falls through to the
    // unfiltered cases.
    if (*query) {
        const QStringList fields = queryFields(**query);
        return {QStringLiteral("Showing ") + count(shown) + QStringLiteral(" of ") + count(records), CraftelColor::tertiaryText,
                true, {fields.isEmpty() ? QStringLiteral("text search") : fields.join(QStringLiteral(", "))}, QelStatusTone::info};
    }
    if (skipped > 0)
        return {count(records) + QStringLiteral(" of ") + count(parsed->total) + QStringLiteral(" parsed"),
                CraftelColor::tertiaryText, true, {count(skipped) + QStringLiteral(" skipped")}, QelStatusTone::warning};
    return {pluralCount(records, QStringLiteral("line")), CraftelColor::success, true,
            {pluralCount(parsed->keys.size(), QStringLiteral("field")) + QStringLiteral(" found"), QStringLiteral("JSON Lines")},
            std::nullopt};
}

QString skippedSentence(const QList<Skipped> &skipped)
{
    const qsizetype n = skipped.size();
    const bool one = n == 1;
    QStringList first;
    // The minimum keeps first() within the list, which may hold fewer than three entries.
    for (const Skipped &s : skipped.first(std::min<qsizetype>(3, n)))
        first.append(count(s.line));
    QString lines = first.join(QStringLiteral(", "));
    if (n >= 4)
        lines += QStringLiteral(", \u2026");
    const QString noun = one ? QStringLiteral("line") : QStringLiteral("lines");
    return count(n) + u' ' + noun + u' ' + (one ? QStringLiteral("isn\u2019t") : QStringLiteral("aren\u2019t"))
        + QStringLiteral(" JSON and ") + (one ? QStringLiteral("was") : QStringLiteral("were")) + QStringLiteral(" skipped (")
        + noun + u' ' + lines + u')';
}

QStringList shownKeys(const QStringList &keys, const QSet<QString> &hidden)
{
    QStringList shown;
    for (const QString &key : keys)
        if (!hidden.contains(key))
            shown.append(key);
    return shown;
}

QelGridRow::Column columnWidth(const QString &key, const QList<Record> &records)
{
    if (isTimeKey(key))
        return QelGridRow::Column::fixed(110);
    if (isLevelKey(key))
        return QelGridRow::Column::fixed(70);
    if (isMessageKey(key))
        return QelGridRow::Column::fraction(3);
    // Tells a column of numbers from one whose key is in none of the sampled records; the latter
    // gets a flexible share instead of a numeric width.
    bool held = false;
    for (const Record &record : records.first(std::min<qsizetype>(200, records.size()))) {
        const QelJSON *value = member(key, record.members);
        if (!value)
            continue;
        if (!value->isNumber())
            return QelGridRow::Column::fraction(1);
        held = true;
    }
    if (!held)
        return QelGridRow::Column::fraction(1);
    // A 12-character title gives 7 × 12 + 6 = 90; "ms" gives 20 and is raised to 70.
    return QelGridRow::Column::fixed(std::max<qreal>(7.0 * qreal(key.size()) + 6, 70));
}

QList<QelTableColumn> columns(const QStringList &keys, const QList<Record> &records)
{
    QList<QelTableColumn> result;
    for (const QString &key : keys) {
        QelTableColumn column;
        column.title = key;
        column.width = columnWidth(key, records);
        column.mono = isTimeKey(key);
        result.append(column);
    }
    return result;
}

// Each position must be a valid index into the records. The lengths are added up first, one extra
// per line for its newline, so the text is allocated once even for a large log.
QString copyText(const QList<Record> &records, const QList<int> &positions)
{
    qsizetype length = 0;
    for (int position : positions)
        length += records[position].raw.size() + 1;
    QString text;
    text.reserve(length);
    for (int position : positions) {
        if (!text.isEmpty())
            text += u'\n';
        text += records[position].raw;
    }
    return text;
}

QelBadge::Kind badgeKind(Level level)
{
    switch (level) {
    case Level::error: return QelBadge::Kind::err;
    case Level::warn: return QelBadge::Kind::warn;
    case Level::info: return QelBadge::Kind::info;
    case Level::debug:
    case Level::none: break;
    }
    return QelBadge::Kind::gray;
}

std::optional<int> recordOnLine(const QList<Record> &records, int line)
{
    const auto found = std::lower_bound(records.cbegin(), records.cend(), line,
                                        [](const Record &record, int wanted) { return record.line < wanted; });
    if (found == records.cend() || found->line != line)
        return std::nullopt;
    return int(found - records.cbegin());
}

} // namespace DesktopWorkspace::QelJSONLogsScreen
