#pragma once

#include "Engines/Markdown/MarkdownInline.h"
#include "Engines/Markdown/MarkdownTable.h"
#include "Engines/Paste/PasteValueTable.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace WorkspaceFeature {

// The kinds of Markdown block, with what each carries.
namespace MarkdownBlockKind {

struct Heading
{
    int level = 1;
    bool operator==(const Heading &) const = default;
};
struct Code
{
    QString language;
    bool operator==(const Code &) const = default;
};
struct List
{
    QString marker;
    int level = 0;
    bool operator==(const List &) const = default;
};
struct Paragraph
{
    bool operator==(const Paragraph &) const = default;
};
struct Quote
{
    bool operator==(const Quote &) const = default;
};
struct Rule
{
    bool operator==(const Rule &) const = default;
};
struct Table
{
    bool operator==(const Table &) const = default;
};

} // namespace MarkdownBlockKind

// Markdown as one flat list of blocks, parsed line by line in a single forward pass.
struct MarkdownDocument
{
    using Heading = MarkdownBlockKind::Heading;
    using Code = MarkdownBlockKind::Code;
    using List = MarkdownBlockKind::List;
    using Paragraph = MarkdownBlockKind::Paragraph;
    using Quote = MarkdownBlockKind::Quote;
    using Rule = MarkdownBlockKind::Rule;
    using Table = MarkdownBlockKind::Table;
    using Kind = std::variant<Heading, Code, List, Paragraph, Quote, Rule, Table>;

    struct Block
    {
        qint64 id = 0; // the block's index in `blocks`
        Kind kind;
        QString source; // the raw Markdown of the block
        QString text;   // the content without block markers
        MarkdownInlineText inlineText;
        std::optional<PasteValueTable> table;
        QList<MarkdownTable::Alignment> tableAlignments;

        bool operator==(const Block &) const = default;
    };

    QString source; // exactly as given, line endings included
    QList<Block> blocks;

    MarkdownDocument() = default;
    // Stops early with the blocks so far when the ambient task is cancelled.
    explicit MarkdownDocument(const QString &text);

    bool operator==(const MarkdownDocument &) const = default;
};

// Whether an unlabelled text should be read as Markdown.
bool looksLikeMarkdown(QStringView text);
// Whether at least half of the meaningful lines look like code or shell commands.
bool looksLikeCodeLines(QStringView text);

} // namespace WorkspaceFeature
