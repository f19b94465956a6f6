/*
 * Rebuilds a table from the positions of recognised words alone, chooses between finished
 * candidates and writes the chosen one as Markdown. Boxes are grouped into rows, then swept from
 * left to right to find the gaps that separate columns, and each word falls into the cell that
 * holds its centre. The cells become a result only if the header, the fill and the values all look
 * like a table; otherwise the caller gets none. Heights are fractions of the image height and
 * widths of its width, so lengths pass through the aspect before they are compared. The y axis
 * points up, so y falls from one row to the next.
 */
#include "Engines/Recognition/OCRTable.h"

#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"

#include <algorithm>
#include <cmath>

namespace WorkspaceFeature::OCRTable {

namespace {

using VisionImageOCR::Line;
using VisionImageOCR::midY;

// Six words just fill the smallest shape accepted below, three rows of two columns.
constexpr qsizetype minimumWords = 6;
constexpr qsizetype maximumWords = 10'000;
constexpr qsizetype maximumSpans = 20;
constexpr qsizetype maximumHeaderCell = 80;

qsizetype columnOf(double x, const QList<double> &separators)
{
    // The separators must ascend. With {0.3, 0.6}, x = 0.1 gives 0, x = 0.3 gives 1 and x = 0.9
    // gives 2, so callers need one slot more than there are separators.
    const auto found = std::find_if(separators.begin(), separators.end(), [x](double s) { return s > x; });
    return found - separators.begin();
}

bool containsLetter(QStringView text)
{
    // Whole code points, because a letter stored as a surrogate pair is not a letter in either
    // half.
    const QList<uint> scalars = text.toUcs4();
    return std::any_of(scalars.begin(), scalars.end(), [](uint c) { return QChar::isLetter(c); });
}

// Screenshots of code and SQL line up like tables; their first line gives them away.
bool headerLooksLikeTable(const QStringList &header)
{
    for (const QString &cell : header) {
        if (cell.isEmpty() || HostPlatform::Text::graphemeCount(cell) > maximumHeaderCell)
            return false;
    }
    if (!std::any_of(header.begin(), header.end(), [](const QString &cell) { return containsLetter(cell); }))
        return false;
    const QString joined = header.join(u' ');
    if (std::any_of(joined.begin(), joined.end(), [](QChar c) { return QStringView(u"{}[]:;=").contains(c); }))
        return false;
    // Whole words only: "Selection" passes, while "select" in any case rejects the header.
    static const HostPlatform::Regex code(
        u"(?i)\\b(SELECT|INSERT|UPDATE|DELETE|CREATE|WITH|import|func|function|class|const|let|var)\\b");
    return !code.containsMatch(joined);
}

bool bodyIsFilled(const QList<QStringList> &cells, qsizetype columns)
{
    const QList<QStringList> body = cells.mid(1);
    const qsizetype b = body.size();
    const auto filledInRow = [](const QStringList &row) {
        return std::count_if(row.begin(), row.end(), [](const QString &cell) { return !cell.isEmpty(); });
    };
    const auto rowsWithSeveral =
        std::count_if(body.begin(), body.end(), [&](const QStringList &row) { return filledInRow(row) > 1; });
    // Multiplied out to stay in integers. With 4 body rows and 3 columns the tests ask for 3 rows
    // with at least two filled cells, 2 filled cells in each column and 9 of the 12 cells filled.
    if (rowsWithSeveral * 4 < 3 * b)
        return false;
    for (qsizetype c = 0; c < columns; ++c) {
        const auto filled =
            std::count_if(body.begin(), body.end(), [c](const QStringList &row) { return !row[c].isEmpty(); });
        if (filled * 2 < b)
            return false;
    }
    return filledCells(body).size() * 4 >= 3 * b * columns;
}

bool hasValueEvidence(const QList<QStringList> &cells)
{
    static const HostPlatform::Regex value(u"^-?[\\d.,%]+$|^(?i:true|false|null)$");
    // Row 0 is skipped, so a number in the header proves nothing. One body cell such as "12.5%" or
    // "null" is enough.
    for (qsizetype r = 1; r < cells.size(); ++r) {
        for (const QString &cell : cells[r]) {
            if (!cell.isEmpty() && value.containsMatch(cell))
                return true;
        }
    }
    // Without any value the shape must speak for itself: three columns, and a header over at least
    // three rows.
    return cells.first().size() >= 3 && cells.size() >= 4;
}

qsizetype filledCount(const QList<QStringList> &cells)
{
    return filledCells(cells).size();
}

} // namespace

std::optional<Result> fromAlignment(const QList<Line> &words, double aspect)
{
    QList<Line> boxes;
    for (const Line &word : words) {
        if (!HostPlatform::Text::trimmedWhitespaceAndNewlines(word.text).isEmpty() && word.bounds.height() > 0)
            boxes.append(word);
    }
    const qsizetype n = boxes.size();
    if (n < minimumWords || n > maximumWords)
        return std::nullopt;

    QList<double> heights;
    heights.reserve(n);
    for (const Line &box : boxes)
        heights.append(box.bounds.height());
    // At least six heights are listed here, all above zero, so the median exists and is positive.
    const double m = *VisionImageOCR::median(heights);

    const QList<QList<Line>> rows = VisionImageOCR::rowsFromTop(boxes, 0.5);
    if (rows.size() < 3)
        return std::nullopt;

    QList<Line> byLeft = boxes;
    std::stable_sort(byLeft.begin(), byLeft.end(), [](const Line &a, const Line &b) { return a.bounds.x() < b.bounds.x(); });
    QList<QRectF> spans;
    // The aspect turns a height into a fraction of the width: with aspect 0.5 and m = 0.04 the
    // limit is 0.015. After a span ending at 0.20, a box starting at 0.21 joins it and one at 0.23
    // opens a new span. Comparing with the last span alone works because the boxes are sorted by
    // left edge.
    const double gapLimit = aspect * m * 0.75;
    for (const Line &box : byLeft) {
        if (!spans.isEmpty() && box.bounds.x() - spans.last().right() < gapLimit)
            spans.last() = spans.last().united(box.bounds);
        else
            spans.append(box.bounds);
    }
    if (spans.size() < 2 || spans.size() > maximumSpans)
        return std::nullopt;

    // A separator stays only where a header word starts the column to its right, so a title
    // over two columns of values does not split them.
    const QList<double> allSeparators = columnSeparators(spans);
    QList<bool> startsColumn(allSeparators.size() + 1, false);
    for (const Line &box : rows.first())
        startsColumn[columnOf(box.bounds.center().x(), allSeparators)] = true;
    QList<double> separators;
    // With separators 0.3 and 0.6 and header words only in columns 0 and 2, 0.3 is dropped and
    // columns 0 and 1 become one.
    for (qsizetype k = 0; k < allSeparators.size(); ++k) {
        if (startsColumn[k + 1])
            separators.append(allSeparators[k]);
    }
    if (separators.isEmpty())
        return std::nullopt;
    const qsizetype columns = separators.size() + 1;

    QList<QStringList> cells;
    for (QList<Line> row : rows) { // a copy, sorted by minX
        std::stable_sort(row.begin(), row.end(), [](const Line &a, const Line &b) { return a.bounds.x() < b.bounds.x(); });
        QList<QStringList> parts(columns);
        for (const Line &box : row)
            parts[columnOf(box.bounds.center().x(), separators)].append(box.text);
        QStringList cellRow;
        // A part without words still adds "", which keeps every row at `columns` cells;
        // bodyIsFilled indexes rows by column and relies on it.
        for (const QStringList &part : parts)
            cellRow.append(part.join(u' '));
        cells.append(cellRow);
    }

    if (!headerLooksLikeTable(cells.first()) || !bodyIsFilled(cells, columns) || !hasValueEvidence(cells))
        return std::nullopt;

    Result result;
    QList<double> edges{0.0};
    edges.append(separators);
    edges.append(1.0);
    for (qsizetype r = 0; r < cells.size(); ++r) {
        const double y = midY(rows[r].first().bounds);
        // Neighbouring rows meet halfway between their centres, and the outer rows reach one
        // median height further, cut at the image edge. Rows centred at 0.9 and 0.8 with m = 0.04
        // give row 0 the range 0.94 to 0.85.
        const double top = r == 0 ? std::min(y + m, 1.0) : (midY(rows[r - 1].first().bounds) + y) / 2;
        const double bottom =
            r == cells.size() - 1 ? std::max(y - m, 0.0) : (y + midY(rows[r + 1].first().bounds)) / 2;
        for (qsizetype c = 0; c < columns; ++c) {
            if (cells[r][c].isEmpty())
                result.emptyCells.append({int(r), int(c), QRectF(edges[c], bottom, edges[c + 1] - edges[c], top - bottom)});
        }
    }
    result.cells = cells;
    result.recognizedWordCount = n;
    return result;
}

std::optional<Result> best(const QList<Result> &candidates)
{
    if (candidates.isEmpty())
        return std::nullopt;
    const Result *chosen = &candidates.first();
    for (qsizetype i = 1; i < candidates.size(); ++i) {
        const Result &candidate = candidates[i];
        const qsizetype a = chosen->recognizedWordCount;
        const qsizetype b = candidate.recognizedWordCount;
        // Integer division: 100 against 91 words is close (10 < 9 fails), 100 against 89 is far
        // apart. Below ten words any difference counts as far apart. Each candidate meets only the
        // winner so far.
        const bool farApart = std::max(a, b) / 10 < std::abs(a - b);
        if (farApart ? b > a : filledCount(candidate.cells) > filledCount(chosen->cells))
            chosen = &candidate;
    }
    return *chosen;
}

QList<double> columnSeparators(const QList<QRectF> &spans)
{
    QList<double> separators;
    for (qsizetype i = 1; i < spans.size(); ++i)
        separators.append((spans[i - 1].right() + spans[i].x()) / 2);
    return separators;
}

QStringList filledCells(const QList<QStringList> &rows)
{
    QStringList filled;
    for (const QStringList &row : rows) {
        for (const QString &cell : row) {
            if (!cell.isEmpty())
                filled.append(cell);
        }
    }
    return filled;
}

QString markdownRow(const QStringList &cells)
{
    QStringList escaped;
    for (QString cell : cells) {
        // Backslashes go first; after the pipes, this step would double the backslash just put
        // before each pipe.
        cell.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
        cell.replace(QStringLiteral("|"), QStringLiteral("\\|"));
        cell.replace(u'\n', u' ');
        escaped.append(cell);
    }
    return QStringLiteral("| ") + escaped.join(QStringLiteral(" | ")) + QStringLiteral(" |");
}

QString Result::markdown() const
{
    QStringList lines;
    // Needs at least one row, since the header sets the number of "---" cells.
    lines.append(markdownRow(cells.first()));
    lines.append(markdownRow(QStringList(cells.first().size(), QStringLiteral("---"))));
    for (qsizetype r = 1; r < cells.size(); ++r)
        lines.append(markdownRow(cells[r]));
    QStringList parts;
    for (const QString &part : {before, lines.join(u'\n'), after}) {
        if (!part.isEmpty())
            parts.append(part);
    }
    return parts.join(u"\n\n");
}

} // namespace WorkspaceFeature::OCRTable
