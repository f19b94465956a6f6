/*
 * Compares two .env texts key by key, using the values as written. Each side is first reduced to a
 * map of values and a list of issues in line order. The comparison then walks the sorted union of
 * both key sets, classifies each key and builds one row for it. Issues of either side become notes
 * and set the error flag; differences alone do not.
 */
#include "DesktopWorkspace/Tools/Workbench/QelDevOpsInspectors.h"

#include "Engines/Env/QelEnvCompute.h"

#include <QSet>

namespace DesktopWorkspace {

QelEnvAssignments parseEnvAssignments(QStringView text)
{
    const QelEnvCompute::Parsed parsed = QelEnvCompute::readLines(text);
    QList<std::pair<int, QString>> issues; // by line, in the order each line gives them
    // Invalid lines and variables arrive as separate lists, so each issue keeps its line number
    // until both can be merged.
    for (const QelEnvCompute::InvalidLine &line : parsed.invalid) {
        issues.append({line.line, QStringLiteral("Line ") + QString::number(line.line)
                                      + (line.text.contains(u'=') ? QStringLiteral(": invalid key") : QStringLiteral(": missing ="))});
    }
    QelEnvAssignments result;
    for (const QelEnvCompute::Variable &variable : parsed.variables) {
        if (parsed.unclosedQuotes.contains(variable.line))
            issues.append({variable.line, QStringLiteral("Key ") + variable.key + QStringLiteral(": unclosed quote")});
        // Must run before the insert, which replaces the earlier value: A=1 followed by A=2 keeps
        // 2 and reports one duplicate.
        if (result.values.contains(variable.key))
            issues.append({variable.line, QStringLiteral("Duplicate key: ") + variable.key});
        result.values.insert(variable.key, variable.written);
    }
    // Stability keeps an unclosed quote ahead of a duplicate when both concern the same line.
    std::stable_sort(issues.begin(), issues.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (auto &[line, issue] : issues)
        result.issues.append(std::move(issue));
    return result;
}

QelWorkbenchOutput inspectEnvDiff(const QelWorkbenchDraft &draft)
{
    const QelEnvAssignments a = parseEnvAssignments(draft.text);
    const QelEnvAssignments b = parseEnvAssignments(draft.secondary);
    QSet<QString> keySet(a.values.keyBegin(), a.values.keyEnd());
    keySet.unite(QSet<QString>(b.values.keyBegin(), b.values.keyEnd()));
    QStringList keys(keySet.begin(), keySet.end());
    keys.sort();

    const bool masked = draft.mode == 0;
    const QString missing = QStringLiteral("missing");
    const auto cell = [&](const QelEnvAssignments &side, const QString &key) {
        const auto found = side.values.constFind(key);
        if (found == side.values.cend())
            return missing;
        // Masking affects only the displayed cell. The comparison below uses the real values, so a
        // masked row can still read "Changed".
        return masked ? QStringLiteral("••••") : *found;
    };

    QelWorkbenchOutput output;
    int differences = 0;
    QStringList lines;
    for (const QString &key : std::as_const(keys)) {
        const auto inA = a.values.constFind(key);
        const auto inB = b.values.constFind(key);
        QString difference;
        if (inA == a.values.cend())
            difference = QStringLiteral("Only in B");
        else if (inB == b.values.cend())
            difference = QStringLiteral("Only in A");
        else
            difference = *inA == *inB ? QStringLiteral("Same") : QStringLiteral("Changed");
        // Keys found on one side count too: X=1, Y=2 against X=1, Y=3, Z=4 gives 3 keys and 2
        // differences.
        if (difference != u"Same")
            ++differences;
        QStringList row{key, difference, cell(a, key), cell(b, key)};
        lines.append(row.join(QLatin1Char('\t')));
        output.rows.append(std::move(row));
    }
    for (const QString &issue : a.issues)
        output.notes.append(QStringLiteral("A: ") + issue);
    for (const QString &issue : b.issues)
        output.notes.append(QStringLiteral("B: ") + issue);
    // Set before the standing note is added, or every result would be an error.
    output.isError = !output.notes.isEmpty();
    output.notes.append(QStringLiteral(
        "Literal comparison; variables, commands and escapes are not expanded. AI receives key names only."));
    output.text = lines.join(QLatin1Char('\n'));
    output.status = QStringLiteral("%1 keys · %2 differences").arg(keys.size()).arg(differences);
    output.columns = {QStringLiteral("Key"), QStringLiteral("Difference"), QStringLiteral("A"), QStringLiteral("B")};
    return output;
}

} // namespace DesktopWorkspace
