/*
 * Measures the text widths and largest line numbers of one or two sides, so that showing them
 * later needs no measuring. The rows are split into pieces, each handled by measureRows() with its
 * own measurer; a long comparison runs three pieces on extra threads and one on the calling
 * thread. Each piece writes its own stretch of the width arrays and its own extremes, which are
 * merged after all threads have joined.
 */
#include "NativeEditor/ComparisonSide.h"

#include "NativeEditor/ComparisonStyle.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <algorithm>
#include <thread>
#include <vector>

namespace NativeEditor {

namespace {

struct Extremes {
    float widest = 0;
    int largestNumber = 1;
};

void add(Extremes& extremes, const ComparisonCodeLine& line, float width)
{
    extremes.widest = std::max(extremes.widest, width);
    if (line.number)
        extremes.largestNumber = std::max(extremes.largestNumber, *line.number);
}

// Compares the buffer's address and length, not the characters: equal texts in separate buffers
// count as different and are merely measured twice.
bool sharesText(const QList<ComparisonCodeLine>& other, qsizetype row, const QString& text)
{
    return row < other.size() && other[row].text.size() == text.size()
        && other[row].text.constData() == text.constData();
}

// Measures rows [from, to) of both sides with a measurer of its own. The extremes are kept
// locally until the end: pieces side by side would otherwise write to one cache line per row.
void measureRows(const QList<ComparisonCodeLine>& left, const QList<ComparisonCodeLine>& right, float* leftWidths,
                 float* rightWidths, qsizetype from, qsizetype to, Extremes& leftOut, Extremes& rightOut)
{
    const ComparisonStyle::LineMeasure measure;
    Extremes leftExtremes;
    Extremes rightExtremes;
    for (qsizetype row = from; row < to; ++row) {
        float leftWidth = 0;
        if (row < left.size()) {
            leftWidth = float(measure.naturalWidth(left[row].text));
            leftWidths[row] = leftWidth;
            add(leftExtremes, left[row], leftWidth);
        }
        if (row < right.size()) {
            const QString& text = right[row].text;
            const float width = sharesText(left, row, text) ? leftWidth : float(measure.naturalWidth(text));
            rightWidths[row] = width;
            add(rightExtremes, right[row], width);
        }
    }
    leftOut = leftExtremes;
    rightOut = rightExtremes;
}

} // namespace

ComparisonSide ComparisonSide::measure(QList<ComparisonCodeLine> lines)
{
    // The empty right side adds no rows and is dropped.
    return measure(std::move(lines), {}).first;
}

std::pair<ComparisonSide, ComparisonSide> ComparisonSide::measure(QList<ComparisonCodeLine> left,
                                                                  QList<ComparisonCodeLine> right)
{
    std::pair<ComparisonSide, ComparisonSide> sides;
    auto& [l, r] = sides;
    l.lines = std::move(left);
    r.lines = std::move(right);
    // The lines are still returned, but without widths, so isMeasured() is false for any non-empty
    // side.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return sides;
    l.widths.resize(l.lines.size());
    r.widths.resize(r.lines.size());
    const qsizetype rows = std::max(l.lines.size(), r.lines.size());
    // Reading the texts is all the work, so pieces on other threads share nothing but the lists.
    const qsizetype pieces = rows < 50'000 ? 1 : 4;
    std::vector<Extremes> leftExtremes(static_cast<std::size_t>(pieces));
    std::vector<Extremes> rightExtremes(static_cast<std::size_t>(pieces));
    // Taken before the threads start, since data() on a non-const list may detach it; the pieces
    // then write through plain pointers.
    float* const leftWidths = l.widths.data();
    float* const rightWidths = r.widths.data();
    const auto run = [&](qsizetype piece) {
        // Neighbouring pieces share their bound, leaving no gap or overlap: 100,001 rows split at
        // 25,000, 50,000 and 75,000.
        measureRows(l.lines, r.lines, leftWidths, rightWidths, rows * piece / pieces,
                    rows * (piece + 1) / pieces, leftExtremes[std::size_t(piece)], rightExtremes[std::size_t(piece)]);
    };
    std::vector<std::thread> others;
    for (qsizetype piece = 1; piece < pieces; ++piece)
        others.emplace_back(run, piece);
    run(0);
    // The threads use this function's locals by reference, so they must end before the merge and
    // the return.
    for (std::thread& other : others)
        other.join();
    for (std::size_t piece = 0; piece < std::size_t(pieces); ++piece) {
        l.widest = std::max(l.widest, leftExtremes[piece].widest);
        r.widest = std::max(r.widest, rightExtremes[piece].widest);
        l.largestNumber = std::max(l.largestNumber, leftExtremes[piece].largestNumber);
        r.largestNumber = std::max(r.largestNumber, rightExtremes[piece].largestNumber);
    }
    return sides;
}

} // namespace NativeEditor
