#pragma once

#include "Engines/Recognition/VisionImageOCR.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>

namespace WorkspaceFeature {

// Tables rebuilt from the word boxes of one recognition. Pure functions: no state, no errors.
namespace OCRTable {

struct EmptyCell
{
    int row = 0;
    int column = 0;
    QRectF bounds; // the cell's area on the image, normalised, origin at the bottom left

    friend bool operator==(const EmptyCell &, const EmptyCell &) = default;
};

// One table candidate: at least two rows (row 0 the header) of at least two cells, every row
// equally long.
struct Result
{
    QList<QStringList> cells;     // a cell holds its words joined by single spaces; "" when empty
    QList<EmptyCell> emptyCells;  // exactly the "" cells, row by row
    QString before;               // text above the table
    QString after;                // text below or beside the table
    qsizetype recognizedWordCount = 0;

    // The pipe table with the text around it.
    QString markdown() const;
};

// A table from the geometry of the boxes alone: words lined up in rows and in columns
// separated by clear vertical gaps. `aspect` is the image's height over its width, to turn
// a vertical length into a horizontal one.
std::optional<Result> fromAlignment(const QList<VisionImageOCR::Line> &words, double aspect);

// A table drawn with ruling lines (a grid, or shaded row bands), filled with the word boxes.
// Without inner column lines the columns come from the header's word groups.
std::optional<Result> fromRuledImage(const QImage &image, const QList<VisionImageOCR::Line> &words);

// Rows between horizontal rules (fractions of the height from the top), columns from the
// groups of header words. `aspect` is the height over the width.
std::optional<Result> fromHorizontalRules(const QList<double> &rules, const QList<VisionImageOCR::Line> &words,
                                          double aspect);

// The candidate that accounts for the most words, or when the counts are within a tenth of
// each other the one with the most filled cells; ties keep the earlier one.
std::optional<Result> best(const QList<Result> &candidates);

// The midpoints between neighbouring column spans.
QList<double> columnSeparators(const QList<QRectF> &spans);
QStringList filledCells(const QList<QStringList> &rows);
QString markdownRow(const QStringList &cells);

// The image as luminance, 0 black to 1 white, top row first, at most 1600 pixels a side.
struct LuminanceMap
{
    int width = 0;
    int height = 0;
    int neighbourOffset = 2; // how far a line's neighbours lie, in pixels
    QList<float> values;     // row by row
};
std::optional<LuminanceMap> luminanceMap(const QImage &image);

enum class RuleDirection { horizontal, vertical };
// The rule positions as fractions, ascending: rows over h for horizontal rules (each row
// examined over the whole width), columns over w for vertical ones (examined over the rows
// [first, end)).
QList<double> ruleLines(RuleDirection direction, int first, int end, const LuminanceMap &map);

// The grid detection once the rules are known (fractions from the top and from the left).
std::optional<Result> fromRulePositions(const QList<double> &horizontal, const QList<double> &vertical,
                                        const QList<VisionImageOCR::Line> &words, double aspect);

// The row of a page whose words name columns ("Name", "Status"…), looked for in the top six rows.
std::optional<QList<VisionImageOCR::Line>> headerRow(const QList<VisionImageOCR::Line> &words);
// The text above a table, without words cut by the image's top edge.
QString textAbove(const QList<VisionImageOCR::Line> &words, double referenceHeight);

} // namespace OCRTable

} // namespace WorkspaceFeature
