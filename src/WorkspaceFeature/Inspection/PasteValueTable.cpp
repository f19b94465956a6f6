#include "WorkspaceFeature/Inspection/PasteValueTable.h"

#include "HostPlatform/Text.h"

namespace WorkspaceFeature {

namespace {

const QString kPlaceholder = QStringLiteral("\u2014");

int graphemeCount(const QString &text)
{
    return int(HostPlatform::Text::graphemeCount(text));
}

QString quotedCell(const QString &cell)
{
    if (!cell.contains(u'\t') && !cell.contains(u'\n') && !cell.contains(u'\r') && !cell.contains(u'"'))
        return cell;
    QString doubled = cell;
    doubled.replace(u'"', QStringLiteral("\"\""));
    return u'"' + doubled + u'"';
}

} // namespace

PasteValueTable::PasteValueTable(const QStringList &columns, const QList<QStringList> &rows, const QString &note)
    : columns(columns)
    , note(note)
{
    this->rows.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QStringList cells = rows[i].mid(0, columns.size());
        while (cells.size() < columns.size())
            cells.append(kPlaceholder);
        this->rows.append(Row{int(i), cells});
    }
    sampledLengths = sampledLengthsFor(columns, this->rows);
}

QList<int> PasteValueTable::sampledLengthsFor(const QStringList &columns, const QList<Row> &rows)
{
    QList<int> lengths;
    lengths.reserve(columns.size());
    const qsizetype sampled = qMin<qsizetype>(rows.size(), 200);
    for (qsizetype c = 0; c < columns.size(); ++c) {
        int longest = graphemeCount(columns[c]);
        for (qsizetype r = 0; r < sampled; ++r) {
            if (c < rows[r].cells.size())
                longest = qMax(longest, graphemeCount(rows[r].cells[c]));
        }
        lengths.append(longest);
    }
    return lengths;
}

QString PasteValueTable::tabSeparatedText(const QStringList &columns, const QList<Row> &rows)
{
    QStringList lines;
    lines.reserve(rows.size() + 1);
    lines.append(rowText(columns));
    for (const Row &row : rows)
        lines.append(rowText(row.cells));
    return lines.join(u'\n');
}

QString PasteValueTable::rowText(const QStringList &cells)
{
    QStringList quoted;
    quoted.reserve(cells.size());
    for (const QString &cell : cells)
        quoted.append(quotedCell(cell));
    return quoted.join(u'\t');
}

} // namespace WorkspaceFeature
