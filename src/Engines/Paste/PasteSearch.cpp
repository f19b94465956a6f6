/*
 * Narrows a report's sections to a search query and lists the matches inside them. filter() takes
 * one section, picks a test by the kind of its content, and returns a copy with the number of
 * matches, or nothing. matches() then walks the surviving sections in order and gives each match
 * an anchor. It relies on filter() having run first, because it lists the rows of tables, row
 * lists and logs without testing them again. Sections shown as code are searched through their
 * shared PasteCodeDocument, while the other kinds go through matchesText().
 */
#include "Engines/Paste/PasteSearch.h"

#include "Engines/Paste/PasteCodeDocument.h"

using namespace Qt::StringLiterals;

namespace WorkspaceFeature {

namespace {

char16_t asciiLower(char16_t unit)
{
    // Upper and lower case lie 32 apart in ASCII, so 'A' (65) becomes 'a' (97); units outside A to
    // Z pass through unchanged.
    return unit >= u'A' && unit <= u'Z' ? char16_t(unit + 32) : unit;
}

bool rowMatches(const PasteRow &row, QStringView query)
{
    return PasteSearch::matchesText(row.key, query) || PasteSearch::matchesText(row.value, query)
           || PasteSearch::matchesText(row.sub, query) || (row.action && PasteSearch::matchesText(*row.action, query));
}

bool entryMatches(const LogFeature::LogSummaryRow &entry, QStringView query)
{
    return PasteSearch::matchesText(entry.message, query) || PasteSearch::matchesText(entry.level, query)
           || PasteSearch::matchesText(entry.time, query);
}

bool treeRowMatches(const PasteValueTree::Row &row, QStringView query)
{
    return PasteSearch::matchesText(row.key, query) || PasteSearch::matchesText(row.value, query);
}

QString colorText(const CSSColorValue &color)
{
    // The line breaks keep a query without one from matching across the end of one notation and
    // the start of the next.
    return color.hexText() + u'\n' + color.rgbText() + u'\n' + color.hslText();
}

// The code document of a section shown as code, or none for any other content.
std::shared_ptr<PasteCodeDocument> codeDocument(const PasteSection::Content &content)
{
    // The branch is chosen at compile time from the exact content type. A null result lets the if
    // chains in filter() and matches() go on to the other kinds.
    return std::visit(
        [](const auto &value) -> std::shared_ptr<PasteCodeDocument> {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, PasteSection::Lines>)
                return PasteCodeDocument::shared(value.lines);
            else if constexpr (std::is_same_v<T, PasteSection::Xml> || std::is_same_v<T, PasteSection::Json>
                               || std::is_same_v<T, PasteSection::Text>
                               || std::is_same_v<T, PasteSection::AnnotatedJson>)
                return PasteCodeDocument::shared(value.text);
            else
                return nullptr;
        },
        content);
}

template <typename Item, typename Test>
QList<Item> kept(const QList<Item> &items, Test test)
{
    QList<Item> out;
    for (const Item &item : items)
        if (test(item))
            out.append(item);
    return out;
}

} // namespace

std::optional<bool> asciiCaseInsensitiveContains(QStringView haystack, QStringView needle)
{
    // Settled before the ASCII checks, so an empty needle is false even against non-ASCII text.
    if (needle.isEmpty())
        return false;
    // Unicode case folding can join ASCII and non-ASCII letters: the Kelvin sign U+212A folds to
    // "k". A byte-like comparison cannot settle such text.
    for (const QChar c : needle)
        if (c.unicode() >= 0x80)
            return std::nullopt;
    const qsizetype n = needle.size();
    // Even a haystack shorter than the needle is a sure miss only when it is all ASCII, since one
    // non-ASCII character can fold to several letters, as the ligature U+FB01 does to "fi".
    if (haystack.size() < n) {
        for (const QChar c : haystack)
            if (c.unicode() >= 0x80)
                return std::nullopt;
        return false;
    }
    const char16_t first = asciiLower(needle[0].unicode());
    // The bound keeps haystack[p + i] in range. For "Abc" and "BC", p = 0 fails on the first
    // letter, p = 1 matches "b" and then "c", so i reaches n = 2 and the answer is true.
    for (qsizetype p = 0; p + n <= haystack.size(); ++p) {
        const char16_t c = haystack[p].unicode();
        if (c >= 0x80)
            return std::nullopt;
        if (asciiLower(c) != first)
            continue;
        qsizetype i = 1;
        for (; i < n; ++i) {
            const char16_t h = haystack[p + i].unicode();
            if (h >= 0x80)
                return std::nullopt;
            if (asciiLower(h) != asciiLower(needle[i].unicode()))
                break;
        }
        if (i == n)
            return true;
    }
    return false;
}

namespace PasteSearch {

bool matchesText(QStringView text, QStringView query)
{
    // The condition tests whether an answer exists, not what it is: a settled false is returned
    // here, and only an undecided result pays for the full search.
    if (const std::optional<bool> settled = asciiCaseInsensitiveContains(text, query))
        return *settled;
    return PasteCodeDocument::caselessContains(text, query);
}

std::optional<std::pair<PasteSection, qsizetype>> filter(const PasteSection &section, const QString &query)
{
    // Must come before the zero test at the end, which would drop the section.
    if (query.isEmpty())
        return std::make_pair(section, qsizetype(0));
    // Starts as a full copy. Only tables, row lists and logs get reduced content below; code,
    // trees, Markdown and colours stay whole and are merely counted.
    PasteSection narrowed = section;
    qsizetype count = 0;
    if (const auto document = codeDocument(section.content)) {
        // Counts occurrences, so two hits on one line add 2.
        count = document->search(query).occurrenceLines.size();
    } else if (const auto *table = std::get_if<PasteSection::Table>(&section.content)) {
        // A hit in a column title keeps every row of the table, and the count is then the number
        // of rows rather than of matching cells.
        const bool titled = std::any_of(table->table.columns.cbegin(), table->table.columns.cend(),
                                        [&](const QString &column) { return matchesText(column, query); });
        PasteValueTable shown = table->table;
        shown.rows = kept(table->table.rows, [&](const PasteValueTable::Row &row) {
            return titled || std::any_of(row.cells.cbegin(), row.cells.cend(),
                                         [&](const QString &cell) { return matchesText(cell, query); });
        });
        // The sampled lengths are derived from the rows, so they are worked out again for those
        // that remain.
        shown.sampledLengths = PasteValueTable::sampledLengthsFor(shown.columns, shown.rows);
        count = shown.rows.size();
        narrowed.content = PasteSection::Table{std::move(shown)};
    } else if (const auto *tree = std::get_if<PasteSection::Tree>(&section.content)) {
        count = std::count_if(tree->tree.rows.cbegin(), tree->tree.rows.cend(),
                              [&](const PasteValueTree::Row &row) { return treeRowMatches(row, query); });
    } else if (const auto *markdown = std::get_if<PasteSection::Markdown>(&section.content)) {
        count = std::count_if(markdown->document.blocks.cbegin(), markdown->document.blocks.cend(),
                              [&](const MarkdownDocument::Block &block) { return matchesText(block.source, query); });
    } else if (const auto *color = std::get_if<PasteSection::Color>(&section.content)) {
        count = matchesText(colorText(color->color), query) ? 1 : 0;
    } else if (const auto *rows = std::get_if<PasteSection::Rows>(&section.content)) {
        QList<PasteRow> shown = kept(rows->rows, [&](const PasteRow &row) { return rowMatches(row, query); });
        count = shown.size();
        narrowed.content = PasteSection::Rows{std::move(shown)};
    } else if (const auto *logs = std::get_if<PasteSection::Logs>(&section.content)) {
        QList<LogFeature::LogSummaryRow> shown =
            kept(logs->entries, [&](const LogFeature::LogSummaryRow &entry) { return entryMatches(entry, query); });
        count = shown.size();
        narrowed.content = PasteSection::Logs{std::move(shown)};
    } else if (std::holds_alternative<PasteSection::Endpoints>(section.content)) {
        // Returns before the zero test, which would otherwise remove the section.
        return std::make_pair(section, qsizetype(0));
    }
    // Content kinds that no branch above handles also arrive here with 0 and are dropped.
    if (count == 0)
        return std::nullopt;
    return std::make_pair(std::move(narrowed), count);
}

QList<Match> lineMatches(const PasteCodeDocument &document, const QString &title, const QString &query)
{
    QList<Match> out;
    const QList<qint64> lines = document.search(query).occurrenceLines;
    out.reserve(lines.size());
    // Occurrence lines {3, 3, 7} give the anchors "#line3", "#line3" and "#line7" after the title;
    // only the occurrence numbers 0, 1 and 2 tell the first two apart.
    for (qsizetype i = 0; i < lines.size(); ++i)
        out.append({title + u"#line"_s + QString::number(lines[i]), title, i});
    return out;
}

QList<Match> matches(const QList<PasteSection> &sections, const QString &query)
{
    QList<Match> out;
    if (query.isEmpty())
        return out;
    for (const PasteSection &section : sections) {
        const QString &title = section.title;
        auto add = [&](const QString &suffix, qint64 number) {
            out.append({title + suffix + QString::number(number), title, std::nullopt});
        };
        if (const auto document = codeDocument(section.content)) {
            out.append(lineMatches(*document, title, query));
        } else if (const auto *table = std::get_if<PasteSection::Table>(&section.content)) {
            // Rows keep their own id when the table is narrowed, so the anchor number need not be
            // the row's position in the shown table.
            for (const PasteValueTable::Row &row : table->table.rows)
                add(u"#row"_s, row.id);
        } else if (const auto *tree = std::get_if<PasteSection::Tree>(&section.content)) {
            // Tested again because filter() leaves a tree whole; the same holds for the Markdown
            // blocks below.
            for (const PasteValueTree::Row &row : tree->tree.rows)
                if (treeRowMatches(row, query))
                    add(u"#row"_s, row.id);
        } else if (const auto *markdown = std::get_if<PasteSection::Markdown>(&section.content)) {
            for (const MarkdownDocument::Block &block : markdown->document.blocks)
                if (matchesText(block.source, query))
                    add(u"#row"_s, block.id);
        } else if (const auto *color = std::get_if<PasteSection::Color>(&section.content)) {
            if (matchesText(colorText(color->color), query))
                out.append({title, title, std::nullopt});
        } else if (const auto *rows = std::get_if<PasteSection::Rows>(&section.content)) {
            // Numbered by position in the narrowed list: if only the fifth row matched, its anchor
            // ends in "#row0". Log entries below are numbered the same way.
            for (qsizetype i = 0; i < rows->rows.size(); ++i)
                add(u"#row"_s, i);
        } else if (const auto *logs = std::get_if<PasteSection::Logs>(&section.content)) {
            for (qsizetype i = 0; i < logs->entries.size(); ++i)
                add(u"#log"_s, i);
        }
    }
    return out;
}

} // namespace PasteSearch

} // namespace WorkspaceFeature
