#include "Engines/Markdown/MarkdownTable.h"

#include "HostPlatform/ParallelPieces.h"
#include "HostPlatform/Regex.h"
#include "Engines/Text/InspectionText.h"

#include <algorithm>

namespace WorkspaceFeature {

using InspectionText::trimmedHorizontal;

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
    if (line.startsWith(u'|') && !cells.isEmpty() && cells.first().isEmpty())
        cells.removeFirst();
    if (line.endsWith(u'|') && cells.size() > 1 && cells.last().isEmpty())
        cells.removeLast();
    return cells;
}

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
        QStringList row = splitCells(lines[i]).mid(0, headers.size());
        while (row.size() < headers.size())
            row.append(QString());
        parsed.table.rows.append(row);
    }
    parsed.nextIndex = i;
    return parsed;
}

namespace {

// The line of `text` around `at`, cut at line feeds, without the carriage return of a CR LF.
QStringView lineAround(QStringView text, qsizetype at)
{
    const qsizetype start = at > 0 ? text.lastIndexOf(u'\n', at - 1) + 1 : 0;
    qsizetype end = text.indexOf(u'\n', at);
    if (end < 0)
        return text.sliced(start);
    const qsizetype length = end - start;
    return text.sliced(start, length > 0 && text[end - 1] == u'\r' ? length - 1 : length);
}

// Letters and digits never stand in a delimiter row's cells, nor trim off them.
bool mayBeDelimiterRow(QStringView line)
{
    return line.contains(u'-') && std::none_of(line.begin(), line.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

} // namespace

bool MarkdownTable::containsTable(QStringView text)
{
    // Only a line with a pipe followed by a delimiter row can open a table, so only those
    // pairs are read: a long text of another kind holds pipes on lines no delimiter row
    // follows, and is never split into lines; past its start, a long text is searched for
    // the next pipe in pieces side by side.
    for (qsizetype pipe = HostPlatform::indexOfLong(text, u'|'); pipe >= 0;) {
        const QStringView line = lineAround(text, pipe);
        const qsizetype next = text.indexOf(u'\n', pipe);
        if (next < 0)
            return false;
        const QStringView following = lineAround(text, next + 1);
        if (mayBeDelimiterRow(following) && parse({line, following}, 0))
            return true;
        pipe = HostPlatform::indexOfLong(text, u'|', next + 1);
    }
    return false;
}

} // namespace WorkspaceFeature
