/*
 * Turns the comparison of two .env texts into what the screen displays, through free functions
 * that keep no state between calls. read() does the costly part in one go: it diffs the texts,
 * then derives tints, table rows and copyable text from that one Diff. status(), validateTints()
 * and resultHeight() are separate, since they depend on the mode, the selected problem or the
 * area's height, which the reading's key does not hold.
 */
#include "DesktopWorkspace/Tools/DevOps/QelEnvScreen.h"

#include "DesignSystem/CraftelColor.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsText.h"
#include "HostPlatform/Text.h"

#include <QHash>

namespace DesktopWorkspace::QelEnvScreen {

namespace {

using DesignSystem::CraftelColor;
using namespace QelEnvEngine;

// "1 value differ", "3 values differ": the verb stays as it is.
QString differ(qsizetype count, const QString &noun)
{
    return pluralCount(count, noun) + QStringLiteral(" differ");
}

QHash<QString, int> lastLines(const Parsed &parsed)
{
    QHash<QString, int> lines;
    for (const Entry &entry : parsed.entries)
        lines.insert(entry.key, entry.line);
    return lines;
}

} // namespace

Status status(int mode, const QString &a, const QString &b, const Diff &diff)
{
    if (mode == validateMode) {
        // Blank text counts as no input here, while the comparison below tests isEmpty(), so there
        // a lone newline already counts as a file.
        if (HostPlatform::Text::trimmedWhitespaceAndNewlines(a).isEmpty())
            return {QString(), CraftelColor::tertiaryText, true, {}, std::nullopt};
        const Parsed &parsed = diff.a;
        if (parsed.problems.isEmpty())
            return {QStringLiteral("Valid .env"), CraftelColor::success, true,
                    {pluralCount(parsed.entries.size(), QStringLiteral("key"))}, std::nullopt};
        const auto errors = std::count_if(parsed.problems.begin(), parsed.problems.end(),
                                          [](const Problem &p) { return p.level == Level::error; });
        const auto warnings = parsed.problems.size() - errors;
        QStringList phrases;
        if (errors > 0)
            phrases.append(pluralCount(errors, QStringLiteral("error")));
        if (warnings > 0)
            phrases.append(pluralCount(warnings, QStringLiteral("warning")));
        return {phrases.join(QStringLiteral(" · ")), errors > 0 ? CraftelColor::danger : CraftelColor::warning, false,
                {pluralCount(parsed.lines, QStringLiteral("line"))}, std::nullopt};
    }
    if (a.isEmpty() && b.isEmpty())
        return {QString(), CraftelColor::tertiaryText, true, {}, QelStatusTone::info};
    if (a.isEmpty() || b.isEmpty())
        return {QStringLiteral("Paste the second file"), CraftelColor::tertiaryText, true, {}, QelStatusTone::info};
    if (diff.sameKeys())
        return {QStringLiteral("Keys match"), CraftelColor::success, true,
                {diff.rows.isEmpty() ? QStringLiteral("Values match too") : differ(diff.rows.size(), QStringLiteral("value"))},
                std::nullopt};
    // With no key missing in B the count covers all rows, so two extra keys and one changed value
    // read "3 keys differ".
    const int missing = diff.missingCount();
    return {pluralCount(diff.rows.size(), QStringLiteral("difference")), CraftelColor::tertiaryText, true,
            {missing > 0 ? QLocale().toString(missing) + QStringLiteral(" missing in B")
                         : differ(diff.rows.size() - missing, QStringLiteral("key"))},
            QelStatusTone::warning};
}

QelLineTints validateTints(const Parsed &parsed, std::optional<int> selectedProblem)
{
    QelLineTints tints;
    for (const Problem &problem : parsed.problems)
        if (problem.level == Level::error)
            tints.insert(problem.line - 1, QelLineTint::error);
    // The selection is an index that can outlive the problems it was made in, hence the range
    // check. It goes in after the errors so that its tint takes the line, and it marks warnings
    // too, which have no tint otherwise.
    if (selectedProblem && *selectedProblem >= 0 && *selectedProblem < parsed.problems.size())
        tints.insert(parsed.problems[*selectedProblem].line - 1, QelLineTint::hit);
    return tints;
}

CompareTints compareTints(const Diff &diff)
{
    const QHash<QString, int> linesA = lastLines(diff.a);
    const QHash<QString, int> linesB = lastLines(diff.b);
    CompareTints tints;
    for (const Row &row : diff.rows) {
        // A changed key is tinted on both sides, a missing one only in A and an extra one only in
        // B.
        if (row.change != Change::extra)
            if (const auto line = linesA.constFind(row.key); line != linesA.cend())
                tints.a.insert(*line - 1, QelLineTint::deleted);
        if (row.change != Change::missing)
            if (const auto line = linesB.constFind(row.key); line != linesB.cend())
                tints.b.insert(*line - 1, QelLineTint::add);
    }
    return tints;
}

QList<QelTableRow> problemRows(const Parsed &parsed)
{
    QList<QelTableRow> rows;
    for (int i = 0; i < parsed.problems.size(); ++i) {
        const Problem &problem = parsed.problems[i];
        // The id is the problem's index, the number validateTints() takes as the selection.
        rows.append({i, {rawValue(problem.level), QString::number(problem.line), problem.text}});
    }
    return rows;
}

QList<QelTableRow> compareRows(const Diff &diff, bool revealed)
{
    QList<QelTableRow> rows;
    const auto cell = [&](const Row &row, const std::optional<QString> &value) {
        return value ? displayValue(row.key, *value, revealed) : QStringLiteral("—");
    };
    for (int i = 0; i < diff.rows.size(); ++i) {
        const Row &row = diff.rows[i];
        rows.append({i, {rawValue(row.change), row.key, cell(row, row.a), cell(row, row.b)}});
    }
    return rows;
}

qreal resultHeight(const Diff &diff, qreal height)
{
    // Two rows still get room for three, 3 * 30 + 28 = 118, and ten rows ask for 328. In an area
    // 500 high the cap is 210; in one 200 high the cap of 84 gives way to the floor of 120.
    qreal base = std::max<qsizetype>(diff.rows.size(), 3) * 30 + 28;
    if (diff.sameKeys())
        base += 56;
    return std::max(120.0, std::min(0.42 * height, base));
}

Reading read(const Reading::Key &key)
{
    // The key travels with the result so that the receiver can tell whether it still fits the
    // texts on show.
    Reading reading{key, QelEnvEngine::diff(key.a, key.b), {}, {}, {}, {}, {}};
    reading.tints = compareTints(reading.diff);
    reading.compareRows = compareRows(reading.diff, key.revealed);
    reading.diffText = diffText(reading.diff, key.revealed);
    reading.problemRows = problemRows(reading.diff.a);
    reading.problemsText = problemsText(reading.diff.a.problems);
    return reading;
}

} // namespace DesktopWorkspace::QelEnvScreen
