#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace WorkspaceFeature {

// A Markdown pipe table: a header row, a delimiter row with the column alignments,
// and body rows as long as the header.
struct MarkdownTable
{
    enum class Alignment { left, center, right };

    QStringList headers;
    QList<QStringList> rows;
    QList<Alignment> alignments;

    struct Parsed;
    // The table starting at line `index` of `lines` (split at LF, without line ends).
    static std::optional<Parsed> parse(const QList<QStringView> &lines, qsizetype index);
    static bool containsTable(QStringView text);
    // One table line split into trimmed cells; "\|" and "|" inside code spans do
    // not split.
    static QStringList splitCells(QStringView line);

    bool operator==(const MarkdownTable &) const = default;
};

struct MarkdownTable::Parsed
{
    MarkdownTable table;
    qsizetype nextIndex = 0; // the first line after the table
};

} // namespace WorkspaceFeature
