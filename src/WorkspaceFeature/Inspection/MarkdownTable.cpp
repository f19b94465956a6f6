/*
 * Recognises pipe tables in Markdown text and reads them into headers, alignments and rows.
 * containsTable tries parse at each line, and parse relies on splitCells for the header, the
 * delimiter line and the body, so all three follow the same quoting rules.
 */
#include "WorkspaceFeature/Inspection/MarkdownTable.h"

#include "HostPlatform/Regex.h"
#include "WorkspaceFeature/Inspection/InspectionText.h"

namespace WorkspaceFeature {

using InspectionText::trimmedHorizontal;

// Splits at pipes that are neither escaped nor inside a code span, and always returns at least one
// cell. A backtick run that is never closed keeps the rest of the line in one cell.
QStringList MarkdownTable::splitCells(QStringView rawLine)
{
    const QStringView line = trimmedHorizontal(rawLine);
    QStringList cells;
    QString cell;
    qsizetype codeRun = 0; // length of the backtick run that opened the current code span
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == u'`') {
            qsizetype run = 1;
            while (i + run < line.size() && line[i + run] == u'`')
                ++run;
            // Only a run of the same length closes a span, so a single backtick inside a
            // double-backtick span is plain text and a pipe after it still does not split.
            if (codeRun == 0)
                codeRun = run;
            else if (codeRun == run)
                codeRun = 0;
            cell.append(line.sliced(i, run));
            i += run - 1;
            continue;
        }
        if (c == u'\\' && i + 1 < line.size() && codeRun == 0) {
            const QChar next = line[i + 1];
            if (next == u'|' || next == u'\\') {
                cell.append(next);
                ++i;
                continue;
            }
        }
        if (c == u'|' && codeRun == 0) {
            cells.append(trimmedHorizontal(cell).toString());
            cell.clear();
            continue;
        }
        cell.append(c);
    }
    cells.append(trimmedHorizontal(cell).toString());
    // Outer pipes yield an empty first and last cell, which are not columns: "| a | b |" gives a
    // and b. The size check leaves one empty cell for a lone "|".
    if (line.startsWith(u'|') && !cells.isEmpty() && cells.first().isEmpty())
        cells.removeFirst();
    if (line.endsWith(u'|') && cells.size() > 1 && cells.last().isEmpty())
        cells.removeLast();
    return cells;
}

// Needs a header line with a pipe and a delimiter line with the same number of cells. On success
// nextIndex is the first line after the table, which may be lines.size().
std::optional<MarkdownTable::Parsed> MarkdownTable::parse(const QList<QStringView> &lines, qsizetype index)
{
    if (index < 0 || index + 1 >= lines.size() || !lines[index].contains(u'|'))
        return std::nullopt;
    const QStringList headers = splitCells(lines[index]);
    const QStringList delimiters = splitCells(lines[index + 1]);
    if (headers.isEmpty() || headers.size() != delimiters.size())
        return std::nullopt;
    static const HostPlatform::Regex delimiterCell(u"^:?-+:?$");
    QList<Alignment> alignments;
    for (const QString &cell : delimiters) {
        if (!delimiterCell.matchesWhole(cell))
            return std::nullopt;
        if (cell.size() > 1 && cell.startsWith(u':') && cell.endsWith(u':'))
            alignments.append(Alignment::center);
        else if (cell.endsWith(u':'))
            alignments.append(Alignment::right);
        else
            alignments.append(Alignment::left);
    }
    Parsed parsed;
    parsed.table.headers = headers;
    parsed.table.alignments = alignments;
    qsizetype i = index + 2;
    for (; i < lines.size(); ++i) {
        if (trimmedHorizontal(lines[i]).isEmpty() || !lines[i].contains(u'|'))
            break;
        // Body rows are made exactly as wide as the header: with three headers, "1|2" gets an
        // empty third cell and a fourth cell would be dropped.
        QStringList row = splitCells(lines[i]).mid(0, headers.size());
        while (row.size() < headers.size())
            row.append(QString());
        parsed.table.rows.append(row);
    }
    parsed.nextIndex = i;
    return parsed;
}

bool MarkdownTable::containsTable(QStringView text)
{
    // A table starts on a line with a pipe; most texts have none, and need no lines.
    if (!text.contains(u'|'))
        return false;
    const QString normalized = InspectionText::normalizingCRLF(text);
    // The lines are views into normalized, which has to live as long as they do.
    const QList<QStringView> lines = QStringView(normalized).split(u'\n');
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        if (parse(lines, i))
            return true;
    }
    return false;
}

} // namespace WorkspaceFeature
