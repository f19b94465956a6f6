/*
 * Cuts the change from one text to another into line hunks, and rebuilds the first text with only
 * the approved hunks applied. Both functions split text with the same helper, so the line indexes
 * that hunks() puts in a hunk are the ones apply() walks. apply() therefore needs the same
 * `before` text, and the hunks in ascending order as hunks() returns them.
 */
#include "Engines/InputRepair/QelRepairHunks.h"

#include "Engines/Diff/MyersDiff.h"

#include <QHash>

#include <vector>

namespace DesktopWorkspace::QelRepairHunks {

namespace {

QList<QStringView> lines(const QString &text)
{
    return QStringView(text).split(u'\n');
}

// Equal lines get equal ids, as the line diff compares them.
std::vector<int32_t> lineIds(const QList<QStringView> &lines, QHash<QStringView, int32_t> &ids)
{
    std::vector<int32_t> result;
    result.reserve(size_t(lines.size()));
    for (QStringView line : lines) {
        auto found = ids.constFind(line);
        // The id is the number of distinct lines met so far, since the size is read before the
        // insertion: "a", "b", "a" gives 0, 1, 0. Passing one map for both texts is what makes ids
        // comparable between them. Its keys are views, so both strings must outlive it.
        if (found == ids.cend())
            found = ids.insert(line, int32_t(ids.size()));
        result.push_back(*found);
    }
    return result;
}

QStringList strings(const QList<QStringView> &lines, qsizetype from, qsizetype to)
{
    QStringList result;
    result.reserve(to - from);
    for (qsizetype i = from; i < to; ++i)
        result.append(lines[i].toString());
    return result;
}

} // namespace

QList<Hunk> hunks(const QString &before, const QString &after)
{
    const QList<QStringView> old = lines(before);
    const QList<QStringView> fresh = lines(after);
    QHash<QStringView, int32_t> ids;
    const std::vector<int32_t> a = lineIds(old, ids);
    const std::vector<int32_t> b = lineIds(fresh, ids);
    const DiffFeature::EditScript script = DiffFeature::myersDiff(a, b);

    QList<Hunk> result;
    qsizetype i = 0;
    qsizetype j = 0;
    const qsizetype n = old.size();
    const qsizetype m = fresh.size();
    while (i < n || j < m) {
        const bool removed = i < n && script.removed[size_t(i)];
        const bool inserted = j < m && script.inserted[size_t(j)];
        // A line kept on both sides moves both indexes at once, which holds them on matching
        // lines.
        if (!removed && !inserted) {
            ++i;
            ++j;
            continue;
        }
        // A removed run and the inserted run that meets it form one hunk, so a changed line is
        // approved as a whole. Old "a, b, c" against new "a, x, c" gives start 1, end 2, removed
        // "b", added "x".
        qsizetype removedEnd = i;
        while (removedEnd < n && script.removed[size_t(removedEnd)])
            ++removedEnd;
        qsizetype addedEnd = j;
        while (addedEnd < m && script.inserted[size_t(addedEnd)])
            ++addedEnd;
        result.append({int(result.size()), i, removedEnd, strings(old, i, removedEnd), strings(fresh, j, addedEnd)});
        i = removedEnd;
        j = addedEnd;
    }
    return result;
}

QString apply(const QSet<int> &approved, const QList<Hunk> &hunks, const QString &before)
{
    const QList<QStringView> old = lines(before);
    QString output;
    output.reserve(before.size());
    qsizetype written = 0; // lines in the output so far, for the separators
    const auto append = [&](QStringView line) {
        if (written++ > 0)
            output.append(u'\n');
        output.append(line);
    };
    qsizetype cursor = 0;
    for (const Hunk &hunk : hunks) {
        // The lines of an unapproved hunk need no handling here: the cursor has not passed them,
        // so a later copy loop writes them out.
        if (!approved.contains(hunk.id))
            continue;
        for (; cursor < hunk.start && cursor < old.size(); ++cursor)
            append(old[cursor]);
        for (const QString &line : hunk.added)
            append(line);
        // Skips the replaced lines. A pure insertion has end equal to start, so nothing is
        // skipped.
        cursor = std::max(cursor, hunk.end);
    }
    for (; cursor < old.size(); ++cursor)
        append(old[cursor]);
    return output;
}

} // namespace DesktopWorkspace::QelRepairHunks
