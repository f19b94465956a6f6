/*
 * Groups recognised boxes into rows of text and merges two lists of lines by box overlap. As y
 * points up, sorting by larger middle first lets rowsFromTop compare a line with the last row
 * alone; assembleRows then orders each row from left to right. The functions change copies of
 * their input and keep no state between calls.
 */
#include "Engines/Recognition/VisionImageOCR.h"

#include "HostPlatform/Text.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace WorkspaceFeature::VisionImageOCR {

namespace {

bool overlapsEnough(const QRectF &a, const QRectF &b)
{
    const double left = std::max(a.x(), b.x());
    const double right = std::min(a.x() + a.width(), b.x() + b.width());
    const double bottom = std::max(minY(a), minY(b));
    const double top = std::min(maxY(a), maxY(b));
    const double width = right - left;
    const double height = top - bottom;
    if (!(width > 0) || !(height > 0))
        return false;
    const double smaller = std::min(a.width() * a.height(), b.width() * b.height());
    return width * height > 0.3 * smaller;
}

} // namespace

std::optional<double> median(QList<double> values)
{
    if (values.isEmpty())
        return std::nullopt;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

QList<QList<Line>> rowsFromTop(QList<Line> lines, double tolerance)
{
    std::stable_sort(lines.begin(), lines.end(),
                     [](const Line &a, const Line &b) { return midY(a.bounds) > midY(b.bounds); });
    QList<QList<Line>> rows;
    for (const Line &line : lines) {
        if (!rows.isEmpty()) {
            // The row's first line stays the reference, so a row cannot drift down line by line.
            // With tolerance 0.45 and heights 0.04 and 0.02, middles must be under 0.009 apart.
            const QRectF &first = rows.last().first().bounds;
            if (std::abs(midY(first) - midY(line.bounds)) < tolerance * std::min(first.height(), line.bounds.height())) {
                rows.last().append(line);
                continue;
            }
        }
        rows.append({line});
    }
    return rows;
}

QString assembleRows(QList<Line> lines)
{
    lines.removeIf([](const Line &line) { return HostPlatform::Text::trimmedWhitespaceAndNewlines(line.text).isEmpty(); });
    QList<QList<Line>> rows = rowsFromTop(lines, 0.45);
    QStringList texts;
    for (QList<Line> &row : rows) {
        std::stable_sort(row.begin(), row.end(), [](const Line &a, const Line &b) { return a.bounds.x() < b.bounds.x(); });
        QStringList words;
        for (const Line &line : row)
            words.append(line.text);
        texts.append(words.join(u' '));
    }
    return texts.join(u'\n');
}

QList<Line> merging(const QList<Line> &base, const QList<Line> &extra)
{
    QList<Line> merged = base;
    for (const Line &line : extra) {
        if (HostPlatform::Text::trimmedSpacesAndTabs(line.text).isEmpty())
            continue;
        // Checked against the base only, so two extra lines that overlap each other are both kept.
        const bool covered = std::any_of(base.begin(), base.end(),
                                         [&](const Line &b) { return overlapsEnough(b.bounds, line.bounds); });
        if (!covered)
            merged.append(line);
    }
    return merged;
}

} // namespace WorkspaceFeature::VisionImageOCR
