/*
 * Builds a table whose rows lie between horizontal rules and whose columns are derived from the
 * header words. A row of known column names is looked for first; failing that, the words above the
 * top rule serve as the header. Its words are gathered into headings, each heading gives a column
 * edge, and the bands between the rules are then read from top to bottom into cells. Reading one
 * band and collecting the text above a table also serve the detector for full grids. Rules arrive
 * measured from the top and are flipped here, because word boxes are measured from the bottom.
 */
#include "Engines/Recognition/OCRTable.h"
#include "Engines/Recognition/OCRTableRuled.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace WorkspaceFeature::OCRTable {

using VisionImageOCR::Line;
using VisionImageOCR::maxY;
using VisionImageOCR::midY;
using VisionImageOCR::minY;

namespace Ruled {

std::optional<QStringList> bandRow(const QList<Line> &words, double top, double bottom, const QList<double> &xs,
                                   Result &result)
{
    QList<Line> band;
    for (const Line &word : words) {
        const double y = midY(word.bounds);
        if (bottom < y && y < top)
            band.append(word);
    }
    // Leaves before `result` is touched, so an empty band uses up no row number.
    if (band.isEmpty())
        return std::nullopt;
    QStringList row;
    for (qsizetype c = 0; c + 1 < xs.size(); ++c) {
        QList<Line> cell;
        for (const Line &word : band) {
            const double x = midX(word.bounds);
            // Both comparisons are strict: a word centred exactly on an edge belongs to neither
            // cell and is not counted.
            if (xs[c] < x && x < xs[c + 1])
                cell.append(word);
        }
        result.recognizedWordCount += cell.size();
        const QString text = VisionImageOCR::assembleRows(cell).replace(u'\n', u' ');
        // The row number is the current size of `result.cells`, so the caller has to append the
        // returned row before it reads the next band.
        if (text.isEmpty())
            result.emptyCells.append({int(result.cells.size()), int(c),
                                      QRectF(xs[c], bottom, xs[c + 1] - xs[c], top - bottom)});
        row.append(text);
    }
    return row;
}

} // namespace Ruled

std::optional<QList<Line>> headerRow(const QList<Line> &words)
{
    static const QSet<QString> vocabulary{
        u"row"_qs,   u"country"_qs, u"source"_qs, u"name"_qs,  u"id"_qs,   u"status"_qs,
        u"service"_qs, u"version"_qs, u"owner"_qs, u"logic"_qs, u"query"_qs, u"type"_qs,
        u"value"_qs, u"date"_qs,    u"endpoint"_qs, u"requests"_qs, u"errors"_qs,
    };
    const QList<QList<Line>> rows = VisionImageOCR::rowsFromTop(words, 0.65);
    for (const QList<Line> &row : rows.first(std::min<qsizetype>(6, rows.size()))) { // the top six only
        // The whole text of a word has to match, in any case: "Status" counts, "Status:" does not.
        // Two matches are needed, so a lone "Name" in running text is no header.
        const auto named = std::count_if(row.begin(), row.end(),
                                         [](const Line &word) { return vocabulary.contains(word.text.toLower()); });
        if (named > 1)
            return row;
    }
    return std::nullopt;
}

QString textAbove(const QList<Line> &words, double referenceHeight)
{
    QList<Line> kept;
    for (const Line &word : words) {
        // A word cut by the image's top edge is a fragment of something not in the picture.
        if (maxY(word.bounds) >= 0.999 && word.bounds.height() < 0.8 * referenceHeight)
            continue;
        kept.append(word);
    }
    return VisionImageOCR::assembleRows(kept);
}

std::optional<Result> fromHorizontalRules(const QList<double> &rules, const QList<Line> &words, double aspect)
{
    QList<double> ys;
    for (double rule : rules)
        ys.append(1 - rule);
    // Descending order makes each pair of neighbours the top and bottom of one band: rules 0.2 and
    // 0.5 become 0.8 and 0.5.
    std::sort(ys.begin(), ys.end(), std::greater<>());

    QList<double> kept;
    QList<Line> headerBoxes;
    if (const auto header = headerRow(words)) {
        double headerBottom = 1;
        for (const Line &word : *header)
            headerBottom = std::min(headerBottom, minY(word.bounds));
        // Rules above the header (a title band) are not rows of the table.
        std::copy_if(ys.begin(), ys.end(), std::back_inserter(kept), [&](double y) { return y < headerBottom; });
        if (kept.size() < 3)
            return std::nullopt;
        headerBoxes = *header;
    } else {
        if (ys.size() < 3)
            return std::nullopt;
        kept = ys;
        // Without known names, everything centred above the top rule is a possible header, titles
        // included; the anchor below narrows it to one line.
        std::copy_if(words.begin(), words.end(), std::back_inserter(headerBoxes),
                     [&](const Line &word) { return midY(word.bounds) > ys.first(); });
    }
    const double lowestRule = kept.last();

    QList<double> heights;
    for (const Line &word : words) {
        if (word.bounds.height() > 0)
            heights.append(word.bounds.height());
    }
    const auto median = VisionImageOCR::median(heights);
    if (!median || headerBoxes.isEmpty())
        return std::nullopt;
    const double m = *median;

    // The lowest box is the one nearest the table. Only words within 0.65 of a median height of
    // its centre stay, which drops title lines further up. The list was checked for emptiness
    // above, so there is a minimum to dereference.
    const Line anchor = *std::min_element(headerBoxes.begin(), headerBoxes.end(), [](const Line &a, const Line &b) {
        return midY(a.bounds) < midY(b.bounds);
    });
    QList<Line> header;
    std::copy_if(headerBoxes.begin(), headerBoxes.end(), std::back_inserter(header), [&](const Line &word) {
        return std::abs(midY(word.bounds) - midY(anchor.bounds)) < 0.65 * m;
    });
    std::stable_sort(header.begin(), header.end(), [](const Line &a, const Line &b) { return a.bounds.x() < b.bounds.x(); });

    // Words of one column heading ("Unit price") stand closer than the gap between headings.
    QList<QList<Line>> groups;
    for (const Line &word : header) {
        if (!groups.isEmpty() && word.bounds.x() - groups.last().last().bounds.right() < aspect * m * 1.8)
            groups.last().append(word);
        else
            groups.append({word});
    }
    if (groups.size() < 3 || groups.size() > 12)
        return std::nullopt;
    QList<double> xs{0.0};
    // Each column begins a little left of its heading: with aspect 0.5 and m = 0.04, a heading
    // starting at 0.400 puts the edge at 0.392. The first and last columns run to the image's
    // sides.
    for (qsizetype g = 1; g < groups.size(); ++g)
        xs.append(groups[g].first().bounds.x() - aspect * m * 0.4);
    xs.append(1.0);

    double headerTop = maxY(anchor.bounds);
    for (const Line &word : header)
        headerTop = std::max(headerTop, maxY(word.bounds));
    const double tableTop = std::min(headerTop + 0.3 * m, 1.0);

    QList<double> edges{tableTop};
    edges.append(kept);
    // Words under the lowest rule mean the last row has no closing line, so the bottom of the
    // image closes it. All of them land in that one row, and `after` stays empty.
    if (std::any_of(words.begin(), words.end(), [&](const Line &word) { return midY(word.bounds) < lowestRule; }))
        edges.append(0.0);

    Result result;
    for (qsizetype i = 0; i + 1 < edges.size(); ++i) {
        // A band without words adds no row, so a doubled rule leaves no blank one.
        if (auto row = Ruled::bandRow(words, edges[i], edges[i + 1], xs, result))
            result.cells.append(*row);
    }
    if (result.cells.size() < 3)
        return std::nullopt;
    if (std::any_of(result.cells.first().begin(), result.cells.first().end(), [](const QString &c) { return c.isEmpty(); }))
        return std::nullopt;
    const qsizetype b = result.cells.size() - 1;
    const auto rowsWithSeveral = std::count_if(result.cells.begin() + 1, result.cells.end(), [](const QStringList &row) {
        return std::count_if(row.begin(), row.end(), [](const QString &c) { return !c.isEmpty(); }) > 1;
    });
    // With 5 body rows, 4 need more than one filled cell; 3 are too few (12 < 15).
    if (rowsWithSeveral * 4 < 3 * b)
        return std::nullopt;

    QList<Line> above;
    // The exact counterpart of the strict test in bandRow, so no word is both above the table and
    // in a cell.
    std::copy_if(words.begin(), words.end(), std::back_inserter(above),
                 [&](const Line &word) { return midY(word.bounds) >= tableTop; });
    result.before = textAbove(above, m);
    return result;
}

} // namespace WorkspaceFeature::OCRTable
