/*
 * Builds text from line boxes, reading two columns one after the other and, on request, restoring
 * indentation and blank lines. text splits the lines and hands each side to assembleRows, so each
 * column gets a grid and left margin of its own. There layoutText estimates the character grid,
 * turns left edges into spaces, mends key lines and spaces out rows; when no indented grid is
 * found, the rows are joined plainly. Rows, their texts and their indentation are matched by index
 * throughout. carryIndentation works apart from this, on finished strings.
 */
#include "Engines/Recognition/VisionImageOCRLayout.h"

#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace WorkspaceFeature::VisionImageOCR {

namespace {

// Bounds the pairwise comparison in characterGrid: 60 lines give at most 1770 pairs.
constexpr int gridSample = 60;

bool isBlank(const Line &line)
{
    return HostPlatform::Text::trimmedWhitespaceAndNewlines(line.text).isEmpty();
}

qsizetype characters(const Line &line)
{
    return HostPlatform::Text::graphemeCount(line.text);
}

// The tolerance is in character widths. With width 0.01 and offset 0.005, ten characters should
// span 0.105, and a tolerance of 1.5 accepts 0.09 to 0.12.
bool fitsGrid(const Line &line, const CharacterGrid &grid, double tolerance)
{
    return std::abs(line.bounds.width() - (double(characters(line)) * grid.width + grid.offset))
           <= tolerance * grid.width;
}

QString joinedRow(const Row &row)
{
    QStringList texts;
    for (const Line &line : row)
        texts.append(line.text);
    return texts.join(u' ');
}

QList<Row> rowsForAssembly(QList<Line> lines)
{
    lines.removeIf(isBlank);
    QList<Row> rows = rowsFromTop(lines, 0.45);
    // Rows come out ordered by height, not by x. The layout code takes row.first() as the leftmost
    // line, so this sort has to precede it.
    for (Row &row : rows)
        sortByMinX(row);
    return rows;
}

} // namespace

void sortTopToBottom(QList<Line> &lines)
{
    std::stable_sort(lines.begin(), lines.end(),
                     [](const Line &a, const Line &b) { return midY(a.bounds) > midY(b.bounds); });
}

void sortByMinX(QList<Line> &lines)
{
    std::stable_sort(lines.begin(), lines.end(), [](const Line &a, const Line &b) { return a.bounds.x() < b.bounds.x(); });
}

QString text(QList<Line> lines, bool layout)
{
    lines.removeIf(isBlank);
    const std::optional<double> split = columnSplit(lines);
    if (!split)
        return assembleRows(lines, layout);
    QList<Line> left;
    QList<Line> right;
    // columnSplit accepts no x that runs through a line, so the centre alone settles the side.
    for (const Line &line : lines)
        (line.bounds.center().x() < *split ? left : right).append(line);
    return assembleRows(left, layout) + QStringLiteral("\n\n") + assembleRows(right, layout);
}

QString assembleRows(QList<Line> lines, bool layout)
{
    const QList<Row> rows = rowsForAssembly(std::move(lines));
    if (layout)
        if (std::optional<QString> laidOut = layoutText(rows))
            return *laidOut;
    QStringList texts;
    for (const Row &row : rows)
        texts.append(joinedRow(row));
    return texts.join(u'\n');
}

int rowCount(QList<Line> lines)
{
    return int(rowsFromTop(std::move(lines), 0.5).size());
}

std::optional<double> columnSplit(const QList<Line> &lines)
{
    if (lines.size() < 6)
        return std::nullopt;
    QSet<double> candidates;
    // A gap between columns begins where some line ends, so only places just past a right edge are
    // tried.
    for (const Line &line : lines)
        candidates.insert(line.bounds.right() + 0.005);
    std::optional<double> best;
    qsizetype bestBalance = 0;
    for (const double x : candidates) {
        if (!(x > 0.2 && x < 0.8))
            continue;
        if (std::any_of(lines.begin(), lines.end(),
                        [x](const Line &line) { return line.bounds.left() < x && x < line.bounds.right(); }))
            continue;
        QList<Line> left;
        QList<Line> right;
        for (const Line &line : lines) {
            if (line.bounds.right() <= x)
                left.append(line);
            else if (line.bounds.left() >= x)
                right.append(line);
        }
        // Rows are counted as well as lines: three words side by side are three lines but one row,
        // and make no column.
        if (left.size() < 3 || right.size() < 3 || rowCount(left) < 3 || rowCount(right) < 3)
            continue;
        const auto span = [](const QList<Line> &side) {
            double bottom = minY(side.first().bounds);
            double top = maxY(side.first().bounds);
            for (const Line &line : side) {
                bottom = std::min(bottom, minY(line.bounds));
                top = std::max(top, maxY(line.bounds));
            }
            return std::pair(bottom, top);
        };
        const auto [leftBottom, leftTop] = span(left);
        const auto [rightBottom, rightTop] = span(right);
        const double overlap = std::min(leftTop, rightTop) - std::max(leftBottom, rightBottom);
        // The sides must stand next to each other, not one above the other. Spans 0.1 to 0.9 and
        // 0.5 to 0.8 overlap by 0.3, more than half of the shorter 0.3, and pass.
        if (!(overlap > 0.5 * std::min(leftTop - leftBottom, rightTop - rightBottom)))
            continue;
        // The split with more lines on its smaller side wins: 7 and 7 beats 10 and 4.
        const qsizetype balance = std::min(left.size(), right.size());
        if (!best || balance > bestBalance) {
            best = x;
            bestBalance = balance;
        }
    }
    return best;
}

std::optional<CharacterGrid> characterGrid(const QList<Line> &lines)
{
    QList<Line> sample;
    if (lines.size() > gridSample) {
        // Picks lines evenly over the whole list; of 120 lines it takes every second one.
        for (qsizetype k = 0; k < gridSample; ++k)
            sample.append(lines.at(k * lines.size() / gridSample));
    } else {
        sample = lines;
    }
    const qsizetype m = sample.size();
    if (m < 3)
        return std::nullopt;
    QList<qsizetype> counts;
    for (const Line &line : sample)
        counts.append(characters(line));
    // Each pair of lines gives an estimate of the character width, free of the fixed extra: 20
    // characters at 0.205 and 10 at 0.105 give 0.01. Counts closer than 3 are skipped, as a small
    // divisor magnifies errors in the boxes. The median keeps a few bad boxes from moving the
    // result.
    QList<double> slopes;
    for (qsizetype i = 0; i < m; ++i)
        for (qsizetype j = i + 1; j < m; ++j)
            if (std::abs(counts[j] - counts[i]) >= 3)
                slopes.append((sample[j].bounds.width() - sample[i].bounds.width()) / double(counts[j] - counts[i]));
    const std::optional<double> width = median(slopes);
    if (!width || !(*width > 0))
        return std::nullopt;
    QList<double> offsets;
    for (qsizetype i = 0; i < m; ++i)
        offsets.append(sample[i].bounds.width() - double(counts[i]) * *width);
    const CharacterGrid grid{*width, *median(offsets)};
    // At least three quarters of the sample must fit, so 8 of 10 lines pass and 7 do not. Text
    // with letters of varied width tends to fail here.
    const auto fits = std::count_if(sample.begin(), sample.end(), [&](const Line &line) { return fitsGrid(line, grid, 1.5); });
    if (fits * 4 < m * 3)
        return std::nullopt;
    return grid;
}

std::optional<QList<int>> indentLevels(const QList<Row> &rows)
{
    if (rows.size() < 2)
        return std::nullopt;
    QList<Line> sampled;
    for (const Row &row : rows)
        for (const Line &line : row)
            if (characters(line) > 2)
                sampled.append(line);
    const std::optional<CharacterGrid> grid = characterGrid(sampled);
    if (!grid)
        return std::nullopt;
    QList<bool> fits;
    std::optional<double> margin;
    for (const Row &row : rows) {
        // Looser than the 1.5 used to find the grid, as it only decides whether a row's left edge
        // can be relied on. Rows that fail have no say in the margin or the unit and get no
        // indentation.
        fits.append(!row.isEmpty() && fitsGrid(row.first(), *grid, 3));
        if (fits.last())
            margin = std::min(margin.value_or(row.first().bounds.left()), row.first().bounds.left());
    }
    if (!margin)
        return std::nullopt;
    QList<double> columns;
    bool indented = false;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // Distance from the margin in characters. Rows that do not fit get an entry too, so that
        // columns and fits keep the same indexes as rows.
        columns.append(rows[i].isEmpty() ? 0 : (rows[i].first().bounds.left() - *margin) / grid->width);
        if (!fits[i])
            continue;
        if (columns[i] > 80)
            return std::nullopt;
        indented = indented || columns[i] >= 1.5;
    }
    if (!indented)
        return std::nullopt;
    // The coarsest step that suits every fitting row wins. For columns 0, 4.2 and 7.9, 8 fails
    // because 4.2 is 3.8 from its nearest multiple, and 4 passes. A unit of 1 needs no test, since
    // rounding is never off by more than 0.5.
    int unit = 1;
    for (const int candidate : {8, 4, 2}) {
        bool all = true;
        for (qsizetype i = 0; i < rows.size() && all; ++i)
            all = !fits[i] || std::abs(columns[i] - std::round(columns[i] / candidate) * candidate) <= 0.55;
        if (all) {
            unit = candidate;
            break;
        }
    }
    return indentSpaces(columns, fits, unit);
}

// Snaps each column to the nearest multiple of the unit: 4.2 with unit 4 becomes 4 spaces.
QList<int> indentSpaces(const QList<double> &columns, const QList<bool> &fits, int unit)
{
    QList<int> spaces;
    for (qsizetype i = 0; i < columns.size(); ++i)
        spaces.append(fits.value(i) ? unit * int(std::round(columns[i] / unit)) : 0);
    return spaces;
}

// Works in two passes: the first takes counts over all rows, the second uses them to tell a
// misreading from the text's own style. Rows are edited in place and none is added or removed, so
// the indexes still match the indentation.
QStringList repairKeyLines(QStringList texts, const QList<int> &indentation)
{
    static const HostPlatform::Regex keyLine(uR"(^(-\s+)?("[^"]*"|[A-Za-z_][\w.\-]*)\s*:(\s|$))");
    static const HostPlatform::Regex spacedKeyLine(uR"(^(-\s+)?("[^"]*"|[A-Za-z_][\w.\-]*) :)");
    static const HostPlatform::Regex spacedKeyToRepair(uR"(^(-\s+)?("[^"]*"|[A-Za-z_][\w.\-]*) :(?=\s|$))");
    static const HostPlatform::Regex bareName(uR"(^[A-Za-z_][\w\-]*\.$)");
    static const HostPlatform::Regex clippedBracketKey(uR"(\[[^\]]*[a-z]l:$)");

    qsizetype keys = 0;
    qsizetype spaced = 0;
    qsizetype opening = 0;
    qsizetype closing = 0;
    for (const QString &text : texts) {
        if (keyLine.containsMatch(text)) {
            ++keys;
            spaced += spacedKeyLine.containsMatch(text) ? 1 : 0;
        }
        opening += text.count(u'[');
        closing += text.count(u']');
    }
    for (qsizetype i = 0; i < texts.size(); ++i) {
        QString &text = texts[i];
        // A space before the colon is removed only when fewer than a third of the key lines have
        // one. With 1 of 4 it goes; with 2 of 6 it stays as the text's own style.
        if (spaced * 3 < keys)
            text = spacedKeyToRepair.replaceAll(text, u"$1$2:");
        // A lone name ending in a full stop, with a deeper row below it, is taken for a key:
        // "steps." becomes "steps:".
        if (i + 1 < texts.size() && indentation.value(i + 1) > indentation.value(i) && bareName.containsMatch(text))
            text.back() = u':';
        // A row that is just "J" becomes a bracket only while the whole text has more opening than
        // closing ones. The counts are not updated as rows are mended.
        if (closing < opening && text == QLatin1String("J"))
            text = QStringLiteral("]");
        // Here the closing bracket was read as "l": "[mainl:" loses its last two characters and
        // becomes "[main]:".
        if (clippedBracketKey.containsMatch(text) && !text.contains(u']')) {
            text.chop(2);
            text += QStringLiteral("]:");
        }
    }
    return texts;
}

QList<double> rowDifferences(const QList<double> &values)
{
    QList<double> differences;
    for (qsizetype i = 1; i < values.size(); ++i)
        differences.append(values[i - 1] - values[i]);
    return differences;
}

std::optional<double> linePitch(const QList<Row> &rows)
{
    QList<double> middles;
    for (const Row &row : rows)
        if (!row.isEmpty())
            middles.append(midY(row.first().bounds));
    QList<double> positive = rowDifferences(middles);
    // Steps of zero or less are dropped, so a pitch, when there is one, is above zero and can be
    // divided by.
    positive.removeIf([](double d) { return !(d > 0); });
    return median(positive);
}

std::optional<QString> layoutText(const QList<Row> &rows)
{
    const std::optional<QList<int>> indentation = indentLevels(rows);
    if (!indentation)
        return std::nullopt;
    QStringList texts;
    for (const Row &row : rows)
        texts.append(joinedRow(row));
    texts = repairKeyLines(texts, *indentation);
    const std::optional<double> pitch = linePitch(rows);
    QStringList out;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (pitch && i > 0 && !rows[i - 1].isEmpty() && !rows[i].isEmpty()) {
            // The gap is in line pitches. With a pitch of 0.03, middles 0.09 apart give 3, hence
            // two blank lines; at most three are added.
            const double gap = (midY(rows[i - 1].first().bounds) - midY(rows[i].first().bounds)) / *pitch;
            if (gap >= 1.7)
                for (int k = std::min(int(std::round(gap)) - 1, 3); k > 0; --k)
                    out.append(QString());
        }
        out.append(QString((*indentation)[i], u' ') + texts[i]);
    }
    return out.join(u'\n');
}

// Lines are paired by position among the non-blank ones, and blank lines come from `first` alone:
// "a:", "  b" with "A:", "B" gives "A:", "  B".
QString carryIndentation(const QString &first, const QString &second)
{
    const QStringList firstLines = first.split(u'\n');
    if (std::none_of(firstLines.begin(), firstLines.end(), [](const QString &line) { return line.startsWith(u' '); }))
        return second;
    QStringList replacements;
    for (const QString &line : second.split(u'\n'))
        if (QString trimmed = HostPlatform::Text::trimmedSpacesAndTabs(line).toString(); !trimmed.isEmpty())
            replacements.append(std::move(trimmed));
    const auto nonBlank = std::count_if(firstLines.begin(), firstLines.end(), [](const QString &line) {
        return !HostPlatform::Text::trimmedSpacesAndTabs(line).isEmpty();
    });
    // With unequal counts the pairs would shift and put indentation on the wrong lines, so
    // `second` is returned untouched. Equal counts also keep next within replacements below.
    if (nonBlank != replacements.size())
        return second;
    QStringList rebuilt;
    qsizetype next = 0;
    for (const QString &line : firstLines) {
        if (HostPlatform::Text::trimmedSpacesAndTabs(line).isEmpty()) {
            rebuilt.append(line);
            continue;
        }
        qsizetype spaces = 0;
        while (spaces < line.size() && line[spaces] == u' ')
            ++spaces;
        rebuilt.append(line.left(spaces) + replacements[next++]);
    }
    return rebuilt.join(u'\n');
}

} // namespace WorkspaceFeature::VisionImageOCR
