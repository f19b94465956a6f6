/*
 * Turns lines of Markdown into a MarkdownTable and measures it for display. parse() cuts the
 * header and delimiter lines with splitCells(), checks that they agree, then gathers body lines
 * until one cannot be a row; containsTable() tries parse() at one line after another. Cells stay
 * Markdown source until inlineText() styles them, so columnWidths() counts the characters of that
 * source, markers included.
 */
#include "DesignSystem/MarkdownTable.h"

#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"

#include <algorithm>

namespace DesignSystem {

namespace {

// The result is a view into `s`, not a copy, so the caller's string must outlive it; splitCells()
// copies with toString() before it clears the cell.
QStringView trimSpacesAndTabs(QStringView s)
{
    qsizetype start = 0;
    qsizetype end = s.size();
    while (start < end && (s[start] == u' ' || s[start] == u'\t'))
        ++start;
    while (end > start && (s[end - 1] == u' ' || s[end - 1] == u'\t'))
        --end;
    return s.mid(start, end - start);
}

} // namespace

QString rawValue(MarkdownTable::Alignment alignment)
{
    switch (alignment) {
    case MarkdownTable::Alignment::left: return QStringLiteral("left");
    case MarkdownTable::Alignment::center: return QStringLiteral("center");
    case MarkdownTable::Alignment::right: return QStringLiteral("right");
    }
    return {};
}

// Compares against rawValue(), so the two directions cannot drift apart; a new alignment must be
// added to this list as well. The match is exact, case included.
std::optional<MarkdownTable::Alignment> markdownTableAlignmentFromRawValue(QStringView raw)
{
    for (const auto alignment :
         {MarkdownTable::Alignment::left, MarkdownTable::Alignment::center, MarkdownTable::Alignment::right}) {
        if (raw == rawValue(alignment))
            return alignment;
    }
    return std::nullopt;
}

// Covers the same three members that operator== compares, so equal tables hash alike; a member
// added to the struct belongs here too.
size_t qHash(const MarkdownTable& table, size_t seed) noexcept
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, table.headers);
    for (const QStringList& row : table.rows)
        seed = combine(seed, row);
    for (const auto alignment : table.alignments)
        seed = combine(seed, static_cast<int>(alignment));
    return seed;
}

// Walks the line one user-perceived character at a time, so a "|" or "`" that carries a
// combining mark is text, not syntax.
QStringList MarkdownTable::splitCells(QStringView line)
{
    const QStringView trimmed = trimSpacesAndTabs(line);
    const QList<qsizetype> bounds = HostPlatform::Text::graphemeBoundaries(trimmed);
    // The boundaries include both ends of the text, so there is one more of them than there are
    // characters.
    const qsizetype count = bounds.size() - 1;
    auto character = [&](qsizetype index) { return trimmed.mid(bounds[index], bounds[index + 1] - bounds[index]); };

    QStringList cells;
    QString cell;
    qsizetype openRun = 0; // length of the backtick run of the open code span, 0 when none
    qsizetype i = 0;
    while (i < count) {
        const QStringView c = character(i);
        if (c == u"\\") {
            const QStringView next = i + 1 < count ? character(i + 1) : QStringView();
            // An escaped pipe loses its backslash inside a code span too, and never ends a cell.
            if (next == u"|") {
                cell += u'|';
                i += 2;
            } else if (next == u"\\") {
                cell += u'\\';
                i += openRun > 0 ? 1 : 2;
            } else {
                cell += u'\\';
                i += 1;
            }
            continue;
        }
        // A code span closes only at a backtick run as long as the one that opened it: after an
        // opening run of two, a single backtick is content and a pipe beside it does not split.
        if (c == u"`") {
            qsizetype run = 0;
            while (i + run < count && character(i + run) == u"`")
                ++run;
            cell += QString(run, u'`');
            if (openRun == 0)
                openRun = run;
            else if (openRun == run)
                openRun = 0;
            i += run;
            continue;
        }
        if (c == u"|" && openRun == 0) {
            cells.append(trimSpacesAndTabs(cell).toString());
            cell.clear();
            ++i;
            continue;
        }
        cell += c;
        ++i;
    }
    // The last cell has no pipe to end it, so it is added here; a blank line thus gives one empty
    // cell.
    cells.append(trimSpacesAndTabs(cell).toString());

    // "|a|b|" was cut into four cells, the outer two empty, and becomes a and b. The emptiness
    // test spares a final cell whose closing pipe was escaped or in code, and the size test leaves
    // at least one cell of a lone "|".
    if (!trimmed.isEmpty()) {
        if (character(0) == u"|" && !cells.isEmpty() && cells.front().isEmpty())
            cells.removeFirst();
        if (character(count - 1) == u"|" && cells.size() > 1 && cells.back().isEmpty())
            cells.removeLast();
    }
    return cells;
}

std::optional<MarkdownTable::Parsed> MarkdownTable::parse(const QStringList& lines, qsizetype start)
{
    if (start < 0 || start + 1 >= lines.size())
        return std::nullopt;
    const QString& headerLine = lines[start];
    if (!headerLine.contains(u'|'))
        return std::nullopt;
    const QStringList headers = splitCells(headerLine);
    const QStringList delimiters = splitCells(lines[start + 1]);
    // The delimiter row must have as many cells as the header, or the two lines are ordinary text.
    if (headers.isEmpty() || headers.size() != delimiters.size())
        return std::nullopt;

    static const HostPlatform::Regex delimiterCell(u"^:?-+:?$");
    QList<Alignment> alignments;
    for (const QString& cell : delimiters) {
        if (!delimiterCell.matchesWhole(cell))
            return std::nullopt;
        const bool leading = cell.startsWith(u':');
        const bool trailing = cell.endsWith(u':');
        // ":-:" is center and "--:" is right; both ":--" and a plain "---" are left.
        alignments.append(leading && trailing ? Alignment::center : (trailing ? Alignment::right : Alignment::left));
    }

    QList<QStringList> rows;
    qsizetype index = start + 2;
    while (index < lines.size()) {
        const QString& line = lines[index];
        if (trimSpacesAndTabs(line).isEmpty() || !line.contains(u'|'))
            break;
        QStringList cells = splitCells(line);
        // Rows are fitted to the header: with three headers, a row of two cells gains an empty one
        // and a row of five loses its last two.
        while (cells.size() < headers.size())
            cells.append(QString());
        if (cells.size() > headers.size())
            cells.resize(headers.size());
        rows.append(cells);
        ++index;
    }
    return Parsed{MarkdownTable{headers, rows, alignments}, index};
}

bool MarkdownTable::containsTable(QStringView text)
{
    QString normalized = text.toString();
    // Without this, a CR would stay at the end of each line and the last delimiter cell would fail
    // its pattern.
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList lines = normalized.split(u'\n');
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        if (!lines[i].contains(u'|'))
            continue;
        if (parse(lines, i))
            return true;
    }
    return false;
}

WorkspaceFeature::MarkdownInlineText MarkdownTable::inlineText(QStringView cell)
{
    return WorkspaceFeature::MarkdownInline::parse(WorkspaceFeature::MarkdownInline::withImagesAsText(cell));
}

QList<qreal> MarkdownTable::columnWidths(const MarkdownTable& table, qreal fontSize)
{
    QList<qreal> widths;
    const qsizetype sampled = std::min<qsizetype>(table.rows.size(), 100);
    for (qsizetype column = 0; column < table.headers.size(); ++column) {
        qsizetype longest = HostPlatform::Text::graphemeCount(table.headers[column]);
        for (qsizetype row = 0; row < sampled; ++row) {
            // A table not made by parse() may have rows shorter than its header.
            if (column < table.rows[row].size())
                longest = std::max(longest, HostPlatform::Text::graphemeCount(table.rows[row][column]));
        }
        // At size 13, 40 characters give 249.6; 10 give 62.4, raised to 110; 50 give 312, cut to
        // 300.
        widths.append(std::clamp(fontSize * qreal(longest) * 0.48, 110.0, 300.0));
    }
    return widths;
}

} // namespace DesignSystem
