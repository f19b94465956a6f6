#pragma once

#include "Engines/Recognition/VisionImageOCR.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

namespace WorkspaceFeature::VisionImageOCR {

// Text from recognised lines: rows, a split into two side-by-side columns and, for text that
// looks monospaced, the indentation and blank lines a screenshot loses.

using Row = QList<Line>;

// Stable, in place: by midY, larger (higher) first; by minX, smaller first.
void sortTopToBottom(QList<Line> &lines);
void sortByMinX(QList<Line> &lines);

// The lines as text; with `layout`, indentation and blank lines are rebuilt when the text
// fits a character grid.
QString text(QList<Line> lines, bool layout);
QString assembleRows(QList<Line> lines, bool layout);

// Rows counted with the looser 0.5-height rule.
int rowCount(QList<Line> lines);
// The x between two side-by-side columns of at least three rows each, when there is one.
std::optional<double> columnSplit(const QList<Line> &lines);

// The width of one character and the fixed extra width of a line, when most lines follow it.
struct CharacterGrid
{
    double width = 0;
    double offset = 0;
};
std::optional<CharacterGrid> characterGrid(const QList<Line> &lines);

// Spaces before each row; none when the rows are not indented text on a grid.
std::optional<QList<int>> indentLevels(const QList<Row> &rows);
QList<int> indentSpaces(const QList<double> &columns, const QList<bool> &fits, int unit);

// Characters that OCR misreads in YAML-like key lines, mended row by row.
QStringList repairKeyLines(QStringList texts, const QList<int> &indentation);

// The typical distance between rows, from the first line of each.
std::optional<double> linePitch(const QList<Row> &rows);
std::optional<QString> layoutText(const QList<Row> &rows);

// The indentation of `first` put onto the lines of `second` when both hold as many lines.
QString carryIndentation(const QString &first, const QString &second);

QList<double> rowDifferences(const QList<double> &values);

// The entry with the most members; among equal sizes, the lower score.
template <typename T>
std::optional<std::pair<QString, QList<T>>> largestGroup(const QHash<QString, QList<T>> &groups,
                                                         const std::function<double(const QList<T> &)> &score)
{
    std::optional<std::pair<QString, QList<T>>> best;
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        if (!best || it.value().size() > best->second.size()
            || (it.value().size() == best->second.size() && score(it.value()) < score(best->second)))
            best = std::pair(it.key(), it.value());
    }
    return best;
}

} // namespace WorkspaceFeature::VisionImageOCR
