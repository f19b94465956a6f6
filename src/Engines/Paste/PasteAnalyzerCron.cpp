// The cron report: the schedule in words, its next runs in the user's time zone and
// what each of the five fields expands to.
#include "Engines/Paste/PasteAnalyzer.h"

#include "Engines/Cron/CronSchedule.h"
#include "Engines/Time/PasteDateFormatter.h"
#include "Engines/Paste/PasteFormat.h"

#include "HostPlatform/Text.h"

#include <QTimeZone>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature::PasteAnalyzer {

namespace {

// Cheap test run before the parser: a macro passes at once, and other text must split into exactly
// five fields of allowed characters.
bool passesGuard(const QString &text)
{
    // Five fields, each at most every value of its range listed: a long paste is no schedule.
    constexpr qsizetype longestSchedule = 1024;
    if (text.size() > longestSchedule)
        return false;
    if (CronSchedule::isMacro(text))
        return true;
    QList<QStringView> pieces;
    qsizetype start = -1;
    // The index runs one past the end, where the end itself counts as a space, so a last field
    // with nothing after it is still closed. The size test in the condition stops the loop at a
    // sixth piece, which is enough to refuse the text.
    for (qsizetype i = 0; i <= text.size() && pieces.size() <= 5; ++i) {
        const bool space = i == text.size() || HostPlatform::Text::isWhitespaceOrNewline(text.at(i));
        if (space && start >= 0) {
            pieces.append(QStringView(text).sliced(start, i - start));
            start = -1;
        } else if (!space && start < 0) {
            start = i;
        }
    }
    if (pieces.size() != 5)
        return false;
    // The match ignores case, so names such as "mon" pass as well as "MON". Whether a name or
    // number fits its field is left to the parser.
    for (QStringView piece : std::as_const(pieces))
        if (!matches(piece, uR"(^[0-9*/,\-A-Z]+$)"_s, true))
            return false;
    // The minute field has no names, so it opens with a digit or "*". This turns away five plain
    // words, which the character test alone would let through.
    const QChar first = pieces.first().front();
    return first.isNumber() || first == u'*';
}

QString valueName(int field, int value)
{
    // Cron writes Sunday as 0 or 7, and the remainder brings both to 0.
    if (field == 4)
        return PasteDateFormatter::shortWeekdaySymbol(value % 7);
    // Cron counts months from 1 and the symbols from 0: 1 gives index 0, and 12 gives 11.
    if (field == 3)
        return PasteDateFormatter::shortMonthSymbol((value - 1) % 12);
    return QString::number(value);
}

QString expansion(int index, const CronField &field)
{
    if (field.source.startsWith(u'*') && !field.source.contains(u'/'))
        return u"any"_s;
    QList<int> values(field.values.cbegin(), field.values.cend());
    std::sort(values.begin(), values.end());
    QStringList names;
    for (int value : std::as_const(values)) {
        if (names.size() == 12)
            break;
        names.append(valueName(index, value));
    }
    if (values.size() <= 12)
        return names.join(u", ");
    return names.join(u", ") + u"\u2026 ("_s + QString::number(values.size()) + u")"_s;
}

PasteRow cronRow(const QString &key, const QString &value, const QString &sub)
{
    return PasteRow{key, value, sub, PasteTone::fg, PasteTone::dim, false, std::nullopt};
}

} // namespace

std::expected<PasteReport, PasteError> cronReport(const QString &text, const QDateTime &now)
{
    if (!passesGuard(text))
        return std::unexpected(PasteError{u"use five fields: minute hour day month weekday"_s});
    const auto schedule = CronSchedule::parse(text);
    if (!schedule)
        return std::unexpected(PasteError{schedule.error().message});

    const QTimeZone zone = QTimeZone::systemTimeZone();
    // The same moment is used here and for the relative times below, so the runs and their
    // distances agree. The list can hold fewer than eight runs, or none.
    const QList<QDateTime> runs = schedule->nextRuns(now, 8, zone);

    static const QStringList fieldNames = {u"minute"_s, u"hour"_s, u"day of month"_s, u"month"_s, u"day of week"_s};
    QList<PasteRow> fieldRows;
    for (int i = 0; i < schedule->fields.size() && i < fieldNames.size(); ++i) {
        const CronField &field = schedule->fields.at(i);
        fieldRows.append(cronRow(fieldNames.at(i), field.source, expansion(i, field)));
    }
    QList<PasteRow> runRows;
    for (qsizetype i = 0; i < runs.size(); ++i)
        runRows.append(cronRow(QString::number(i + 1), PasteDateFormatter::abbreviatedDateTime(runs.at(i)),
                               PasteFormat::relativeTime(runs.at(i), now)));

    PasteReport report;
    report.label = u"Cron"_s;
    report.tone = PasteTone::boolean;
    report.summary = schedule->expression;
    // An empty list of runs is a valid result and reads "never"; the test also keeps first() from
    // being called on it.
    report.highlights = {
        PasteHighlight{u"Schedule"_s, schedule->summary(), PasteTone::fg},
        runs.isEmpty() ? PasteHighlight{u"Next run"_s, u"never"_s, PasteTone::bad}
                       : PasteHighlight{u"Next run"_s, PasteFormat::relativeTime(runs.first(), now), PasteTone::ok},
        PasteHighlight{u"Timezone"_s, QString::fromUtf8(zone.id()), PasteTone::fg},
    };
    report.sections = {
        PasteSection{u"Fields"_s, PasteSection::Rows{fieldRows}, std::nullopt, false, std::nullopt},
        PasteSection{u"Next runs"_s, PasteSection::Rows{runRows}, std::nullopt, false, std::nullopt},
    };
    return report;
}

} // namespace WorkspaceFeature::PasteAnalyzer
