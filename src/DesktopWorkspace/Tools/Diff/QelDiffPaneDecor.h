#pragma once

#include "Engines/Diff/QelDiffResult.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace DesktopWorkspace {

// What one diff pane paints, in 1-based lines of that pane's own text: removed and added lines,
// pills over changed text, filler rows above a line (line 1's are the band at the top) and
// after the last one, and for the unified listing two columns of line numbers.
struct QelDiffPaneDecor
{
    QSet<qint64> deleted;
    QSet<qint64> added; // a line in both is drawn as removed
    QHash<qint64, QList<QelDiffRange>> spans;
    QHash<qint64, qint64> fillersBefore;
    qint64 trailingFillers = 0;
    // Per line, the original and modified line numbers (0 for none); both set or neither.
    std::optional<QList<qint64>> numbersA;
    std::optional<QList<qint64>> numbersB;

    friend bool operator==(const QelDiffPaneDecor &, const QelDiffPaneDecor &) = default;

    // A side-by-side pane's decor; its changed lines are removed on the original side and
    // added on the other.
    static QelDiffPaneDecor fromSide(const QelDiffSide &side, bool original);

    struct Listing;
    // The unified listing of `rows`: one line per row (a lone space becomes an empty line),
    // joined by line feeds, with both number columns.
    static Listing unified(const QList<QelDiffResult::UnifiedRow> &rows);
};

struct QelDiffPaneDecor::Listing
{
    QString text;
    QelDiffPaneDecor decor;
};

} // namespace DesktopWorkspace
