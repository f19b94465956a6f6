/*
 * Turns comparison results into what a pane paints, in two ways: fromSide copies the finished data
 * of one side-by-side pane, while unified walks the rows to build the listing's text and its decor
 * together. Line keys and number columns follow the row count, so row n of the input is line n of
 * the text.
 */
#include "DesktopWorkspace/Tools/Diff/QelDiffPaneDecor.h"

namespace DesktopWorkspace {

QelDiffPaneDecor QelDiffPaneDecor::fromSide(const QelDiffSide &side, bool original)
{
    QelDiffPaneDecor decor;
    (original ? decor.deleted : decor.added) = side.tinted;
    decor.spans = side.spans;
    decor.fillersBefore = side.fillersBefore;
    decor.trailingFillers = side.trailingFillers;
    return decor;
}

QelDiffPaneDecor::Listing QelDiffPaneDecor::unified(const QList<QelDiffResult::UnifiedRow> &rows)
{
    static const QString minus = QStringLiteral("\u2212");
    Listing listing;
    QelDiffPaneDecor &decor = listing.decor;
    decor.numbersA.emplace();
    decor.numbersB.emplace();
    decor.numbersA->reserve(rows.size());
    decor.numbersB->reserve(rows.size());
    qsizetype size = 0;
    for (const auto &row : rows) {
        for (const auto &part : row.parts)
            size += part.text.size();
        // Counts the line feed. The last row has none and blank rows drop their space, so the
        // reserved size is a slight overestimate.
        ++size;
    }
    listing.text.reserve(size);
    qint64 k = 0;
    for (const auto &row : rows) {
        ++k;
        decor.numbersA->append(row.a);
        decor.numbersB->append(row.b);
        if (row.sign == minus)
            decor.deleted.insert(k);
        else if (row.sign == u"+")
            decor.added.insert(k);
        if (k > 1)
            listing.text += u'\n';
        const bool blank = row.parts.size() == 1 && row.parts.front().text == u" ";
        QList<QelDiffRange> ranges;
        qsizetype offset = 0;
        for (const auto &part : row.parts) {
            // Offsets count within the line: a plain "ab" before a highlighted "cd" gives the
            // range 2 to 4.
            if (part.highlight)
                ranges.append({offset, offset + part.text.size()});
            offset += part.text.size();
            if (!blank)
                listing.text += part.text;
        }
        if (!ranges.isEmpty())
            decor.spans.insert(k, std::move(ranges));
    }
    return listing;
}

} // namespace DesktopWorkspace
