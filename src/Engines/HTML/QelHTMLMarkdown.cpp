/*
 * Turns HTML text into Markdown. The text is parsed into a node tree, the tree's depth is capped,
 * and a recursive walk over block elements then appends output lines to one shared list, in which
 * an empty string stands for a blank line. Inline content collects in a buffer that becomes a
 * paragraph when a block element starts or the node list ends. Headings, list items and table
 * cells take their content through the inline helpers, while preformatted text has its own path
 * that keeps white space. The cap has to come before the walk, since these helpers call themselves
 * for nested elements.
 */
#include "Engines/HTML/QelHTMLMarkdown.h"

#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"

#include <QSet>

#include <cctype>
#include <vector>

namespace DesktopWorkspace::QelHTMLMarkdown {

namespace {

using HostPlatform::Regex;
using Kind = Node::Kind;
namespace Text = HostPlatform::Text;

// True only for elements, so text and declarations pass through to the callers, which drop a
// skipped element together with everything below it.
bool skipped(const Node &node)
{
    return node.kind == Kind::element && skippedElements().contains(node.name);
}

// Elements that add no Markdown of their own but end the paragraph before them and start a new
// one. An li gets here only when it is met outside the direct children of a ul or ol, and then
// reads as a plain paragraph.
bool isContainer(QStringView name)
{
    static const QSet<QString> names{"p",    "div",  "section", "article",    "header", "footer", "main",     "nav",
                                     "aside", "body", "html",    "figure",     "figcaption", "form", "fieldset",
                                     "address", "details", "summary", "dl", "dt", "dd", "li"};
    return names.contains(name.toString());
}

QString trimmed(QStringView text)
{
    return Text::trimmedWhitespaceAndNewlines(text).toString();
}

// The first value of an attribute in an opening tag: double-quoted, single-quoted or bare.
std::optional<QString> attribute(QStringView open, const Regex &pattern)
{
    // The patterns passed in capture the whole value in group 1, quotes included, and the bare
    // value in group 2, 3 or 4 by quoting style. For alt="a b", group 2 holds a b without the
    // quotes.
    const auto match = pattern.firstMatch(open);
    if (!match)
        return std::nullopt;
    for (int group = 2; group <= 4; ++group) {
        if (match->hasGroup(group))
            return match->captured(open, group).toString();
    }
    return std::nullopt;
}

// Ends the paragraph collected so far. The buffer is emptied even when it holds only white space,
// so the gaps between blocks leave no lines behind.
void flushParagraph(QString &buffer, QStringList &lines, const QString &prefix)
{
    const QString text = trimmed(buffer);
    buffer.clear();
    if (text.isEmpty())
        return;
    QString line = text;
    // Line feeds inside the paragraph, such as those from br, need the prefix again: with "> ",
    // the text "a\nb" becomes "> a\n> b".
    line.replace(u'\n', u'\n' + prefix);
    lines.append(prefix + line);
    lines.append(QString());
}

bool blankAfterTrim(QStringView text)
{
    return HostPlatform::Text::trimmedSpacesAndTabs(text).isEmpty();
}

// The conversion descends one call per element; below this depth an element's content is
// kept as its markup text, so no paste can exhaust the stack.
constexpr int convertedDepth = 256;

// Walks with its own stack, as the tree may still be of any depth here. Top-level nodes have depth
// 0, so elements at depth 255 are the deepest ones kept, and their children are folded into a
// single text node.
QelHTMLFormatter::Tree boundedDepth(QelHTMLFormatter::Tree tree)
{
    std::vector<std::pair<Nodes, int>> pending{{tree.nodes(), 0}};
    while (!pending.empty()) {
        // Copied out before the pop, since the pushes below may move the vector's storage.
        auto [list, depth] = pending.back();
        pending.pop_back();
        for (const Node &node : list) {
            if (node.kind != Kind::element || node.children().empty())
                continue;
            if (depth + 1 < convertedDepth) {
                pending.push_back({node.children(), depth + 1});
                continue;
            }
            QString markup;
            for (const Node &child : node.children())
                markup += QelHTMLFormatter::render(child);
            // The first child's slot is reused for the joined text, so the markup of all children
            // must be rendered before this line overwrites it. The tree keeps the string, because
            // the node holds only a view of it.
            tree.edit(node.children().front()) = Node{.kind = Kind::text, .markup = tree.keep(std::move(markup))};
            // The siblings stay in the tree's storage but can no longer be reached from this node.
            tree.edit(node).childCount = 1;
        }
    }
    return tree;
}

} // namespace

// Elements whose whole content is left out of the Markdown, in block and inline positions alike.
// The names are in lower case, as the parser gives them.
const QStringList &skippedElements()
{
    static const QStringList names{"head",   "script", "style", "noscript", "template", "iframe", "object",
                                   "embed",  "svg",    "video", "audio",    "canvas",   "link",   "meta",
                                   "title",  "button", "select", "input",   "textarea"};
    return names;
}

QString convert(QStringView html)
{
    QStringList lines;
    // The tree must stay alive until appendBlocks returns, since the nodes only view its text.
    const QelHTMLFormatter::Tree tree = boundedDepth(QelHTMLFormatter::parse(html.toString()));
    appendBlocks(tree.nodes(), lines, QString());
    // Paragraphs end with an empty entry, so "<p>a</p>" gives the lines "a" and "" and the result
    // "a\n".
    QString text = lines.join(u'\n');
    // Runs of three or more line feeds become two.
    QString out;
    out.reserve(text.size());
    qsizetype run = 0;
    for (QChar c : std::as_const(text)) {
        if (c == u'\n') {
            if (++run <= 2)
                out.append(c);
            continue;
        }
        run = 0;
        out.append(c);
    }
    return out;
}

// Appends the Markdown of sibling nodes to `lines`. `prefix` goes before paragraph lines and list
// items and grows by "> " with each enclosing blockquote. Every block branch flushes the buffer
// first, which keeps the output in document order.
void appendBlocks(Nodes nodes, QStringList &lines, const QString &prefix)
{
    QString buffer;
    for (const Node &node : nodes) {
        if (skipped(node))
            continue;
        if (node.kind != Kind::element) {
            buffer.append(inlineMarkdown(node));
            continue;
        }
        const QStringView name = node.name;
        // The digit check keeps hr, also two letters long, out of this branch. For h3, '3' - '0'
        // gives three "#" signs.
        if (name.size() == 2 && name[0] == u'h' && name[1] >= u'1' && name[1] <= u'6') {
            flushParagraph(buffer, lines, prefix);
            lines.append(QString(name[1].unicode() - u'0', u'#') + u' ' + trimmed(inlineList(node.children())));
            lines.append(QString());
        } else if (name == u"ul" || name == u"ol") {
            flushParagraph(buffer, lines, prefix);
            int count = 0;
            for (const Node &child : node.children()) {
                // Only li children count, so white space between items neither produces output nor
                // advances the numbers.
                if (child.kind != Kind::element || child.name != u"li")
                    continue;
                ++count;
                const QString marker = name == u"ul" ? QStringLiteral("- ") : QString::number(count) + QStringLiteral(". ");
                // Item content is rendered inline, so blocks inside an item get no Markdown
                // markers of their own.
                lines.append(prefix + marker + trimmed(inlineList(child.children())));
            }
            lines.append(QString());
        } else if (name == u"pre") {
            flushParagraph(buffer, lines, prefix);
            QString raw = rawText(node.children());
            qsizetype start = 0, end = raw.size();
            // Only line feeds at the ends are cut, not spaces, so the indentation of the first
            // code line survives: "\n  x\n" becomes "  x".
            while (start < end && Text::isNewline(raw[start]))
                ++start;
            while (end > start && Text::isNewline(raw[end - 1]))
                --end;
            lines.append(QStringLiteral("```"));
            lines.append(raw.mid(start, end - start));
            lines.append(QStringLiteral("```"));
            lines.append(QString());
        } else if (name == u"table") {
            flushParagraph(buffer, lines, prefix);
            const QList<QStringList> rows = tableRows(node);
            if (rows.isEmpty())
                continue;
            // The widest row sets the column count, and shorter rows are padded to it so that all
            // rows match the delimiter line.
            qsizetype width = 0;
            for (const QStringList &row : rows)
                width = std::max(width, row.size());
            // The first row serves as the header whether its cells are th or td, because a
            // Markdown table needs one.
            lines.append(tableRow(rows.first(), width));
            lines.append(u'|' + QStringLiteral("---|").repeated(width));
            for (qsizetype i = 1; i < rows.size(); ++i)
                lines.append(tableRow(rows[i], width));
            lines.append(QString());
        } else if (name == u"hr") {
            flushParagraph(buffer, lines, prefix);
            lines.append(QStringLiteral("---"));
            lines.append(QString());
        } else if (name == u"blockquote") {
            flushParagraph(buffer, lines, prefix);
            appendBlocks(node.children(), lines, prefix + QStringLiteral("> "));
        } else if (isContainer(name)) {
            flushParagraph(buffer, lines, prefix);
            appendBlocks(node.children(), lines, prefix);
        } else {
            // Any other element is inline and joins the current paragraph.
            buffer.append(inlineMarkdown(node));
        }
    }
    // Inline content after the last block has no following element to flush it.
    flushParagraph(buffer, lines, prefix);
}

// Returns the Markdown of one node within a line. White space runs in text collapse to one space,
// also at either end, so "<b>a</b> b" keeps the gap between its words.
QString inlineMarkdown(const Node &node)
{
    if (node.kind == Kind::text) {
        QString text;
        text.reserve(node.markup.size());
        bool space = false;
        for (QChar c : node.markup) {
            if (c.isSpace()) {
                space = true;
                continue;
            }
            if (space)
                text.append(u' ');
            space = false;
            text.append(c);
        }
        if (space)
            text.append(u' ');
        // Decoding comes after the collapse, so white space written as a numeric reference is not
        // folded.
        return decodeEntities(text);
    }
    if (node.kind == Kind::declaration || skipped(node))
        return {};
    const QString inner = inlineList(node.children());
    const QStringView name = node.name;
    // Blank content goes out without markers, since an empty pair would read as a literal "****".
    if (name == u"strong" || name == u"b")
        return blankAfterTrim(inner) ? inner : QStringLiteral("**") + inner + QStringLiteral("**");
    if (name == u"em" || name == u"i")
        return blankAfterTrim(inner) ? inner : u'*' + inner + u'*';
    if (name == u"code" || name == u"kbd" || name == u"samp")
        return u'`' + inner + u'`';
    if (name == u"br")
        return QStringLiteral("\n");
    if (name == u"img") {
        static const Regex alt(uR"re(\balt\s*=\s*("([^"]*)"|'([^']*)'|([^\s>]+)))re", Regex::CaseInsensitive);
        return QStringLiteral("[image: ") + decodeEntities(attribute(node.markup, alt).value_or(QString())) + u']';
    }
    if (name == u"a") {
        static const Regex href(uR"re(\bhref\s*=\s*("([^"]*)"|'([^']*)'|([^\s>]+)))re", Regex::CaseInsensitive);
        QString address = attribute(node.markup, href).value_or(QString());
        // A link with no address, or with a script in place of one, keeps only its text.
        // Lower-casing a copy makes the test independent of case and leaves the address as
        // written.
        if (address.isEmpty() || address.toLower().startsWith(u"javascript:"))
            return inner;
        // A plain space would end the link target in Markdown.
        address.replace(u' ', QStringLiteral("%20"));
        return u'[' + inner + QStringLiteral("](") + address + u')';
    }
    return inner;
}

QString inlineList(Nodes nodes)
{
    QString out;
    for (const Node &node : nodes)
        out.append(inlineMarkdown(node));
    return out;
}

// Gathers the text below the nodes with white space untouched and without inline markers, so a b
// or span inside a pre adds only its text.
QString rawText(Nodes nodes)
{
    QString out;
    for (const Node &node : nodes) {
        if (node.kind == Kind::text)
            out.append(decodeEntities(node.markup));
        else if (node.kind == Kind::element)
            out.append(rawText(node.children()));
    }
    return out;
}

// Searches down through thead, tbody and other wrappers until it meets a tr, and goes no deeper
// there, so a table nested in a cell becomes part of that cell's text. Rows without cells are
// dropped, so any row returned has at least one.
QList<QStringList> tableRows(const Node &node)
{
    QList<QStringList> rows;
    if (node.kind != Kind::element)
        return rows;
    if (node.name == u"tr") {
        QStringList cells;
        for (const Node &cell : node.children()) {
            if (cell.kind == Kind::element && (cell.name == u"td" || cell.name == u"th")) {
                QString text = Text::trimmedSpacesAndTabs(inlineList(cell.children())).toString();
                // An unescaped "|" in the text would start a new column.
                text.replace(u'|', QStringLiteral("\\|"));
                cells.append(text);
            }
        }
        if (!cells.isEmpty())
            rows.append(cells);
        return rows;
    }
    for (const Node &child : node.children())
        rows.append(tableRows(child));
    return rows;
}

// Pads a short row with empty cells: one cell "a" at width 3 gives "| a |  |  |".
QString tableRow(const QStringList &cells, qsizetype width)
{
    QStringList padded = cells;
    while (padded.size() < width)
        padded.append(QString());
    return QStringLiteral("| ") + padded.join(QStringLiteral(" | ")) + QStringLiteral(" |");
}

// Decodes in three passes: the named entities listed here, then numeric references, then "&amp;".
// A name not listed stays as written.
QString decodeEntities(QStringView text)
{
    if (!text.contains(u'&'))
        return text.toString();
    QString out = text.toString();
    static const std::pair<const char16_t *, const char16_t *> named[] = {
        {u"&nbsp;", u" "},  {u"&lt;", u"<"},     {u"&gt;", u">"},        {u"&quot;", u"\""},     {u"&#39;", u"'"},
        {u"&apos;", u"'"},  {u"&copy;", u"\u00a9"}, {u"&mdash;", u"\u2014"}, {u"&ndash;", u"\u2013"},
        {u"&hellip;", u"\u2026"},
    };
    for (const auto &[from, to] : named)
        out.replace(QString::fromUtf16(from), QString::fromUtf16(to));
    // Numeric references: "&#" and a lower-case "x" for hex, digits, ";".
    QString decoded;
    decoded.reserve(out.size());
    qsizetype i = 0;
    while (i < out.size()) {
        if (out[i] == u'&' && i + 1 < out.size() && out[i + 1] == u'#') {
            qsizetype j = i + 2;
            const bool hex = j < out.size() && out[j] == u'x';
            if (hex)
                ++j;
            const qsizetype digits = j;
            // Characters beyond ASCII are passed as 0, which is no hex digit, because isxdigit is
            // defined only for unsigned char values and EOF.
            while (j < out.size() && isxdigit(out[j].unicode() < 128 ? int(out[j].unicode()) : 0))
                ++j;
            if (j > digits && j < out.size() && out[j] == u';') {
                bool ok = false;
                const uint value = QStringView(out).sliced(digits, j - digits).toUInt(&ok, hex ? 16 : 10);
                // Surrogates, values past the last Unicode code point and numbers that fail to
                // parse, such as "&#4a;" read as decimal, add nothing, yet the reference is still
                // consumed. "&#x41;" gives 65, the letter A.
                if (ok && value < 0x110000 && !(value >= 0xD800 && value <= 0xDFFF)) {
                    const char32_t scalar = value;
                    decoded.append(QString::fromUcs4(&scalar, 1));
                }
                i = j + 1;
                continue;
            }
        }
        // A reference without digits or without its ";" falls through to here and is copied
        // character by character.
        decoded.append(out[i]);
        ++i;
    }
    // Must come last: "&amp;lt;" then ends as the text "&lt;", whereas decoding the ampersand
    // first would turn it into "<".
    decoded.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return decoded;
}

} // namespace DesktopWorkspace::QelHTMLMarkdown
