#pragma once

#include "DesignSystem/MarkdownInline.h"

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace DesignSystem {

struct MarkdownTableParsed;

// A Markdown pipe table (the table extension of GitHub Flavored Markdown). A table made by
// parse() has one alignment per header and exactly as many cells in every row as headers.
// Everything here is a pure function of its input and may run on any thread.
struct MarkdownTable {
    enum class Alignment { left, center, right };

    QStringList headers;
    QList<QStringList> rows;
    QList<Alignment> alignments;

    friend bool operator==(const MarkdownTable&, const MarkdownTable&) = default;

    using Parsed = struct MarkdownTableParsed;
    // Reads a table whose header is lines[start] and delimiter row lines[start + 1]; nothing when
    // no table starts there. Lines hold no line breaks.
    static std::optional<Parsed> parse(const QStringList& lines, qsizetype start);
    // Whether a table starts at any line of the text (CR LF and LF end lines; a lone CR does not).
    static bool containsTable(QStringView text);
    // The cells of one line: split at "|" outside code spans, "\|" kept as "|", each trimmed,
    // the empty cells before a leading and after a trailing "|" dropped.
    static QStringList splitCells(QStringView line);
    // A cell's inline Markdown as styled text; images read "[Image: alt]".
    static WorkspaceFeature::MarkdownInlineText inlineText(QStringView cell);
    // The width of each column at `fontSize`: fontSize × the most characters of a cell among the
    // header and the first 100 rows × 0.48, within 110 to 300.
    static QList<qreal> columnWidths(const MarkdownTable& table, qreal fontSize);
};

struct MarkdownTableParsed {
    MarkdownTable table;
    qsizetype nextLine = 0; // the first line after the table
};

QString rawValue(MarkdownTable::Alignment alignment);
std::optional<MarkdownTable::Alignment> markdownTableAlignmentFromRawValue(QStringView raw);

inline size_t qHash(MarkdownTable::Alignment alignment, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(alignment), seed);
}

size_t qHash(const MarkdownTable& table, size_t seed = 0) noexcept;

} // namespace DesignSystem
