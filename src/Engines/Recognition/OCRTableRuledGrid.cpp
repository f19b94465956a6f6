/*
 * Finds the ruling lines of an image and turns a full grid of them into a table filled with the
 * recognised words. The image is reduced to luminance, horizontal rules are located first, and
 * their outer pair limits where vertical ones are sought. With at most two vertical rules there
 * are no inner column lines to go by, and the work passes to the detector that reads columns from
 * the header. Otherwise each band between rules becomes a row, columns without words are removed,
 * and a header is recognised or generated. Words outside the grid are kept as the text around the
 * table.
 */
#include "Engines/Recognition/OCRTable.h"
#include "Engines/Recognition/OCRTableRuled.h"

#include "HostPlatform/Text.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace WorkspaceFeature::OCRTable {

using VisionImageOCR::Line;
using VisionImageOCR::maxY;
using VisionImageOCR::midY;
using VisionImageOCR::minY;

namespace {

constexpr qsizetype fewestWords = 4;
constexpr qsizetype mostWords = 10'000;
// One more than the cells they enclose: at most 500 bands and 20 columns.
constexpr qsizetype mostHorizontalRules = 501;
constexpr qsizetype mostVerticalRules = 21;

// Case and diacritics ignored, so "Mô tả" and "GIÁ TRỊ" read as their plain spellings.
QString folded(QStringView text)
{
    QString plain;
    // Decomposition splits an accented letter into its base and its marks, and only the marks are
    // dropped: "Trạng thái" becomes "trang thai".
    for (QChar c : text.toString().normalized(QString::NormalizationForm_D)) {
        if (c.category() != QChar::Mark_NonSpacing && c.category() != QChar::Mark_SpacingCombining &&
            c.category() != QChar::Mark_Enclosing)
            plain.append(c);
    }
    return HostPlatform::Text::caseFolded(plain);
}

bool isHeaderWord(const QString &cell)
{
    static const QSet<QString> vocabulary{
        u"row"_qs,   u"name"_qs,        u"id"_qs,    u"country"_qs, u"column"_qs, u"type"_qs,  u"value"_qs,
        u"status"_qs, u"date"_qs,       u"description"_qs, u"table"_qs, u"field"_qs, u"amount"_qs, u"total"_qs,
        u"nguoi viet"_qs, u"ten"_qs,    u"mo ta"_qs, u"gia tri"_qs, u"trang thai"_qs,
    };
    return vocabulary.contains(folded(cell));
}

bool centreInside(const QRectF &box, const QRectF &area)
{
    const double x = Ruled::midX(box);
    const double y = midY(box);
    // Left and bottom edges belong to the area, right and top edges do not, so a centre on the top
    // edge counts as above the grid.
    return x >= area.x() && x < area.right() && y >= minY(area) && y < maxY(area);
}

std::optional<double> smallestMinX(const QList<Line> &words, double top, double bottom, double left, double right)
{
    std::optional<double> smallest;
    for (const Line &word : words) {
        const double x = Ruled::midX(word.bounds);
        const double y = midY(word.bounds);
        if (bottom < y && y < top && left < x && x < right)
            smallest = std::min(smallest.value_or(word.bounds.x()), word.bounds.x());
    }
    return smallest;
}

} // namespace

std::optional<Result> fromRuledImage(const QImage &image, const QList<Line> &words)
{
    if (words.size() < fewestWords || words.size() > mostWords)
        return std::nullopt;
    const auto map = luminanceMap(image);
    if (!map)
        return std::nullopt;
    const QList<double> horizontal = ruleLines(RuleDirection::horizontal, 0, map->width, *map);
    if (horizontal.size() < 3)
        return std::nullopt;
    // Column lines count only between the outer rules, not in the text around the table.
    const int first = std::max(int(std::floor(horizontal.first() * map->height)), 0);
    // The end is exclusive, hence the extra 1 to take in the row of the last rule. Rules at 0.1
    // and 0.9 of 1000 rows give rows 100 up to, but not including, 901.
    const int end = std::min(int(std::floor(horizontal.last() * map->height)) + 1, map->height);
    if (end <= first)
        return std::nullopt;
    const QList<double> vertical = ruleLines(RuleDirection::vertical, first, end, *map);
    return fromRulePositions(horizontal, vertical, words, double(map->height) / map->width);
}

std::optional<Result> fromRulePositions(const QList<double> &horizontal, const QList<double> &vertical,
                                        const QList<Line> &words, double aspect)
{
    if (horizontal.size() > mostHorizontalRules)
        return std::nullopt;
    if (vertical.size() <= 2)
        return fromHorizontalRules(horizontal, words, aspect);
    if (vertical.size() > mostVerticalRules)
        return std::nullopt;

    QList<double> ys;
    for (double rule : horizontal)
        ys.append(1 - rule);
    std::sort(ys.begin(), ys.end(), std::greater<>());
    QList<double> xs = vertical;
    std::sort(xs.begin(), xs.end());

    if (const auto header = headerRow(words)) {
        double top = 0;
        double bottom = 1;
        for (const Line &word : *header) {
            top = std::max(top, maxY(word.bounds));
            bottom = std::min(bottom, minY(word.bounds));
        }
        // Rules above and through the header give way to one edge just above it.
        const double headerHeight = std::max(top - bottom, 0.001);
        QList<double> edges{std::min(top + 0.3 * headerHeight, 1.0)};
        // Only rules below the lowest edge of the header words survive, and the new edge lies
        // above all of them, so the list stays in descending order.
        std::copy_if(ys.begin(), ys.end(), std::back_inserter(edges), [&](double y) { return y < bottom; });
        ys = edges;
    }
    if (ys.size() < 3)
        return std::nullopt;

    Result result;
    for (qsizetype i = 0; i + 1 < ys.size(); ++i) {
        if (auto row = Ruled::bandRow(words, ys[i], ys[i + 1], xs, result))
            result.cells.append(*row);
    }

    const QRectF grid(xs.first(), ys.last(), xs.last() - xs.first(), ys.first() - ys.last());
    const auto inside = std::count_if(words.begin(), words.end(),
                                      [&](const Line &word) { return centreInside(word.bounds, grid); });
    // At least nine tenths of the words centred in the grid must have reached a cell, 45 of 50 for
    // example. bandRow passes over words centred exactly on an inner edge, and this bounds how
    // many may be lost that way.
    if (result.recognizedWordCount * 10 < inside * 9)
        return std::nullopt;
    if (result.cells.size() < 2)
        return std::nullopt;
    const auto filled = [](const QStringList &row) {
        return std::count_if(row.begin(), row.end(), [](const QString &c) { return !c.isEmpty(); });
    };
    // Stricter than the detectors without column lines: a single row with fewer than two filled
    // cells rejects the grid.
    if (std::any_of(result.cells.begin(), result.cells.end(), [&](const QStringList &row) { return filled(row) <= 1; }))
        return std::nullopt;

    // Columns without a word anywhere are gaps between rules, not columns.
    QList<int> newColumn;
    int columns = 0;
    for (qsizetype c = 0; c < result.cells.first().size(); ++c) {
        const bool used = std::any_of(result.cells.begin(), result.cells.end(),
                                      [c](const QStringList &row) { return !row[c].isEmpty(); });
        // Maps old column numbers to new ones, with -1 for a dropped column: used, unused, used
        // gives {0, -1, 1} and two columns.
        newColumn.append(used ? columns++ : -1);
    }
    if (columns < 2)
        return std::nullopt;
    for (QStringList &row : result.cells) {
        QStringList kept;
        for (qsizetype c = 0; c < row.size(); ++c) {
            if (newColumn[c] >= 0)
                kept.append(row[c]);
        }
        row = kept;
    }
    QList<EmptyCell> emptyCells;
    // The empty cells were recorded under the old numbers. Those of dropped columns go and the
    // rest are renumbered, so that they still point at the "" cells; their bounds stay as they
    // were.
    for (EmptyCell cell : result.emptyCells) {
        if (newColumn[cell.column] < 0)
            continue;
        cell.column = newColumn[cell.column];
        emptyCells.append(cell);
    }
    result.emptyCells = emptyCells;

    // A heading centred over left-aligned values, or a heading word, marks the first row as the
    // header; otherwise the table gets numbered headings of its own.
    const auto firstIndent = smallestMinX(words, ys[0], ys[1], xs[0], xs[1]);
    const auto secondIndent = ys.size() > 2 ? smallestMinX(words, ys[1], ys[2], xs[0], xs[1]) : std::nullopt;
    // In a first column from 0.1 to 0.3 the threshold is 0.03: a heading starting at 0.16 over
    // values starting at 0.11 counts as centred. If either band has no word in that column, the
    // indent says nothing and only the vocabulary decides.
    const bool indented = firstIndent && secondIndent && *firstIndent - *secondIndent > 0.15 * (xs[1] - xs[0]);
    const QStringList &firstRow = result.cells.first();
    if (!indented && !std::any_of(firstRow.begin(), firstRow.end(), isHeaderWord)) {
        QStringList generated;
        for (int c = 1; c <= columns; ++c)
            generated.append(QStringLiteral("Column %1").arg(c));
        result.cells.prepend(generated);
        // The generated header pushes every row down by one, and the empty cells have to follow.
        for (EmptyCell &cell : result.emptyCells)
            ++cell.row;
    }

    QList<double> heights;
    for (const Line &word : words)
        heights.append(word.bounds.height());
    // Two filled rows were required above, so there are words here and the median exists.
    const double m = *VisionImageOCR::median(heights);
    QList<Line> above;
    QList<Line> below;
    for (const Line &word : words) {
        if (centreInside(word.bounds, grid))
            continue;
        (midY(word.bounds) >= maxY(grid) ? above : below).append(word);
    }
    result.before = textAbove(above, m);
    result.after = VisionImageOCR::assembleRows(below);
    return result;
}

} // namespace WorkspaceFeature::OCRTable
