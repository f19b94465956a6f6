#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace DesktopWorkspace {

// The difference between a repair's before and after text cut into line hunks, for
// approving one hunk at a time. Hunks are never stored: display and approval recompute
// them from the same two texts, so a hunk is named by its id alone.
namespace QelRepairHunks {

struct Hunk
{
    int id = 0;             // position among its change's hunks, from 0
    qsizetype start = 0;    // the before lines it replaces: [start, end), empty for
    qsizetype end = 0;      // a pure insertion
    QStringList removed;    // those before lines
    QStringList added;      // the after lines in their place

    friend bool operator==(const Hunk &, const Hunk &) = default;
};

// Lines are split at line feeds only; a text ending in one has an empty last line.
QList<Hunk> hunks(const QString &before, const QString &after);

// `before` with every approved hunk replaced by its added lines, the rest as it was.
QString apply(const QSet<int> &approved, const QList<Hunk> &hunks, const QString &before);

} // namespace QelRepairHunks

} // namespace DesktopWorkspace
