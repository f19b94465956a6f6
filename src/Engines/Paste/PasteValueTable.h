#pragma once

#include "Engines/Paste/PasteValueTree.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace WorkspaceFeature {

// The column-and-row model behind every table of a report. Every row has exactly as
// many cells as there are columns; a missing value is the placeholder "—".
struct PasteValueTable
{
    struct Row
    {
        int id = 0; // for a table made from strings, the row's position from 0
        QStringList cells;

        bool operator==(const Row &) const = default;
    };

    QStringList columns;
    QList<Row> rows;
    QList<int> sampledLengths; // per column: the width, in characters, to size it by
    QString note;              // empty for none

    // Tables flattened from a tree stop here: the leading columns that fit stay (at
    // least one), and the note says how many were left out.
    static constexpr qint64 defaultCellBudget = 5'000'000;

    PasteValueTable() = default;
    // The tree's records (the first list of objects in pre-order, else a root object)
    // with a column per key in order of first occurrence; any other tree is one
    // "Value" column over the root's children, or the root scalar itself.
    explicit PasteValueTable(const PasteValueTree &tree, qint64 cellBudget = defaultCellBudget);
    // Rows shorter than the header are padded with "—", longer ones cut.
    PasteValueTable(const QStringList &columns, const QList<QStringList> &rows, const QString &note);

    // Per column, the largest grapheme count among its title and its cells in the
    // first 200 rows.
    static QList<int> sampledLengthsFor(const QStringList &columns, const QList<Row> &rows);
    // The titles and every row as tab-separated lines (no final line feed).
    static QString tabSeparatedText(const QStringList &columns, const QList<Row> &rows);
    // One tab-separated line.
    static QString rowText(const QStringList &cells);

    bool operator==(const PasteValueTable &) const = default;
};

} // namespace WorkspaceFeature
