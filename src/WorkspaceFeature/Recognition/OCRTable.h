#pragma once

#include "WorkspaceFeature/Recognition/VisionImageOCR.h"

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

// The candidate that accounts for the most words, or when the counts are within a tenth of
// each other the one with the most filled cells; ties keep the earlier one.
std::optional<Result> best(const QList<Result> &candidates);

// The midpoints between neighbouring column spans.
QList<double> columnSeparators(const QList<QRectF> &spans);
QStringList filledCells(const QList<QStringList> &rows);
QString markdownRow(const QStringList &cells);

} // namespace OCRTable

} // namespace WorkspaceFeature
