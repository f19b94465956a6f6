/*
 * Turns Markdown source into one HTML page, line by line. inspectMarkdown walks the lines with a
 * single flag for an open code fence, offers each position outside a fence to the table reader
 * first, and then picks an element by how the line starts. Plain lines go through paragraph, which
 * escapes the text once and then runs a chain of inline passes, each on the previous one's output.
 * The passes share replaceEach for the scan and supply only their matchers. Headings, list items,
 * quotes and table cells are escaped but get no inline passes.
 */
#include "Engines/Markdown/QelMarkdownPreview.h"

#include <QStringView>

#include <optional>
#include <vector>

namespace DesktopWorkspace {

namespace {

using WorkspaceFeature::MarkdownTable;

QString escaped(QStringView text)
{
    return text.toString().toHtmlEscaped();
}

// For each position, the first position at or after it that holds `c`, or the text's length:
// one backward pass, so that finding where a bracket closes costs nothing per attempt and a
// line full of openers stays linear.
std::vector<qsizetype> nextOf(QStringView text, QChar c)
{
    // The extra last entry is a sentinel: a lookup at the text's length is valid and answers "not
    // found". For "a]b" and "]" the entries are 1, 1, 3, 3.
    std::vector<qsizetype> next(text.size() + 1, text.size());
    for (qsizetype i = text.size() - 1; i >= 0; --i)
        next[i] = text[i] == c ? i : next[i + 1];
    return next;
}

struct Span
{
    qsizetype end = 0;        // just after the match
    qsizetype groupStart = 0; // the kept text
    qsizetype groupEnd = 0;
};

// Every leftmost match of one inline form, scanned left to right as a regular-expression
// replacement would, replaced by `before`, the kept text and `after`.
template<typename MatchAt>
QString replaceEach(const QString &text, MatchAt matchAt, QStringView before, QStringView after)
{
    const QStringView view(text);
    QString out;
    out.reserve(text.size());
    qsizetype copied = 0;
    for (qsizetype i = 0; i < view.size();) {
        const std::optional<Span> span = matchAt(view, i);
        if (!span) {
            ++i;
            continue;
        }
        out += view.sliced(copied, i - copied);
        out += before;
        out += view.sliced(span->groupStart, span->groupEnd - span->groupStart);
        out += after;
        // Scanning resumes after the match, so matches never overlap and the kept text is not
        // searched again in this pass. A matcher must return an end beyond i, or the loop would
        // not advance.
        i = copied = span->end;
    }
    out += view.sliced(copied);
    return out;
}

// "![alt](target)" and "[text](target)": the bracketed text, then "(" right after "]", then
// the next ")". An image's text may be empty, a link's may not.
QString replaceBracketed(const QString &text, bool image, QStringView before, QStringView after)
{
    const auto closeBracket = nextOf(text, u']');
    const auto closeParen = nextOf(text, u')');
    const qsizetype n = text.size();
    const qsizetype lead = image ? 2 : 1;
    return replaceEach(
        text,
        [&](QStringView view, qsizetype i) -> std::optional<Span> {
            // The first test keeps both the character reads and the table lookup below in range: i
            // + lead may equal n, where the sentinel sits, but not exceed it.
            if (i + lead > n || (image && view[i] != u'!') || view[i + lead - 1] != u'[')
                return std::nullopt;
            const qsizetype close = closeBracket[i + lead];
            // A missing bracket gives close == n and fails here too. In "[a](b)" close is 2 and
            // paren is 5, so the span ends at 6 and keeps positions 1 up to 2.
            if (close + 1 >= n || view[close + 1] != u'(' || (!image && close == i + lead))
                return std::nullopt;
            const qsizetype paren = closeParen[close + 2];
            if (paren >= n)
                return std::nullopt;
            return Span{paren + 1, i + lead, close};
        },
        before, after);
}

// "**text**" and "`text`": the opener, a run without the marker character, the closer.
QString replaceDelimited(const QString &text, QStringView marker, QStringView before, QStringView after)
{
    const auto next = nextOf(text, marker.front());
    const qsizetype n = text.size();
    const qsizetype width = marker.size();
    return replaceEach(
        text,
        [&](QStringView view, qsizetype i) -> std::optional<Span> {
            if (i + width > n || view.sliced(i, width) != marker)
                return std::nullopt;
            // Only the first marker character after the opener is tried as the closer: in
            // "**a*b**" that is the lone asterisk at 3, so the text stays as written. An empty
            // pair such as "****" is refused as well.
            const qsizetype close = next[i + width];
            if (close == i + width || close + width > n || view.sliced(close, width) != marker)
                return std::nullopt;
            return Span{close + width, i + width, close};
        },
        before, after);
}

QString paragraph(QStringView line)
{
    // Escaping comes first because the passes insert real tags, which a later escape would turn
    // into text. It adds no brackets, asterisks or backticks, so the passes still find only the
    // source's markers.
    QString html = escaped(line);
    // Images go before links, since the link pass would otherwise take the "[alt](target)" inside
    // an image and leave its exclamation mark behind.
    html = replaceBracketed(html, true, u"<span>[image: ", u"]</span>");
    html = replaceBracketed(html, false, u"<span style='color:#2f6feb;text-decoration:underline'>", u"</span>");
    html = replaceDelimited(html, u"**", u"<strong>", u"</strong>");
    html = replaceDelimited(html, u"`", u"<code>", u"</code>");
    return QStringLiteral("<p>") + html + QStringLiteral("</p>");
}

std::optional<QString> heading(QStringView line)
{
    qsizetype level = 0;
    while (level < line.size() && line[level] == u'#')
        ++level;
    // Seven or more hashes, or hashes without a space after them, end up as a paragraph. "##
    // Title" gives level 2 and the text from position 3.
    if (level < 1 || level > 6 || level >= line.size() || line[level] != u' ')
        return std::nullopt;
    const QString number = QString::number(level);
    return QStringLiteral("<h") + number + u'>' + escaped(line.sliced(level + 1)) + QStringLiteral("</h") + number + u'>';
}

QString tableElement(const MarkdownTable &table)
{
    QString html = QStringLiteral("<table><thead>") + markdownTableRow(table.headers, QStringLiteral("th"), table.alignments)
        + QStringLiteral("</thead><tbody>");
    for (const QStringList &row : table.rows)
        html += markdownTableRow(row, QStringLiteral("td"), table.alignments);
    return html + QStringLiteral("</tbody></table>");
}

QString alignmentName(MarkdownTable::Alignment alignment)
{
    switch (alignment) {
    case MarkdownTable::Alignment::center: return QStringLiteral("center");
    case MarkdownTable::Alignment::right: return QStringLiteral("right");
    case MarkdownTable::Alignment::left: break;
    }
    return QStringLiteral("left");
}

} // namespace

QString markdownPreviewHeader()
{
    // The policy has to allow inline styles: the style element here and the style attributes on
    // links and table cells depend on them.
    return QStringLiteral("<!doctype html><meta charset='utf-8'><meta http-equiv='Content-Security-Policy' content=\""
                          "default-src 'none'; style-src 'unsafe-inline'\"><style>body{font:14px -apple-system;"
                          "padding:18px;color:#202124}pre,code{background:#f1f3f5;padding:5px;border-radius:4px}"
                          "pre{overflow:auto}blockquote{border-left:3px solid #bbb;padding-left:12px}p{line-height:1.6}"
                          "ul{margin:3px 0}table{border-collapse:collapse}th,td{border:1px solid #ddd;padding:8px}</style>");
}

QString markdownTableRow(const QStringList &cells, const QString &tag, const QList<MarkdownTable::Alignment> &alignments)
{
    QString row = QStringLiteral("<tr>");
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const auto alignment = i < alignments.size() ? alignments[i] : MarkdownTable::Alignment::left;
        // The tag is written as given, without escaping, so callers must pass a plain element
        // name.
        row += u'<' + tag + QStringLiteral(" style='text-align:") + alignmentName(alignment) + QStringLiteral("'>")
            + escaped(cells[i]) + QStringLiteral("</") + tag + u'>';
    }
    return row + QStringLiteral("</tr>");
}

QString inspectMarkdown(const QString &markdown)
{
    QString text = markdown;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The lines are views into text, which must stay unchanged until the loop is done.
    const QList<QStringView> lines = QStringView(text).split(u'\n');
    QStringList elements;
    bool inCode = false;
    for (qsizetype index = 0; index < lines.size();) {
        if (!inCode) {
            if (const auto table = MarkdownTable::parse(lines, index)) {
                elements.append(tableElement(table->table));
                index = table->nextIndex;
                continue;
            }
        }
        const QStringView line = lines[index++];
        if (line.startsWith(u"```")) {
            elements.append(inCode ? QStringLiteral("</code></pre>") : QStringLiteral("<pre><code>"));
            inCode = !inCode;
        } else if (inCode) {
            elements.append(escaped(line));
        } else if (const auto title = heading(line)) {
            elements.append(*title);
        } else if (line.startsWith(u"- ") || line.startsWith(u"* ")) {
            elements.append(QStringLiteral("<ul><li>") + escaped(line.sliced(2)) + QStringLiteral("</li></ul>"));
        } else if (line.startsWith(u"> ")) {
            elements.append(QStringLiteral("<blockquote>") + escaped(line.sliced(2)) + QStringLiteral("</blockquote>"));
        } else if (!line.isEmpty()) {
            elements.append(paragraph(line));
        } else {
            elements.append(QStringLiteral("<br>"));
        }
    }
    // A fence still open at the end of the text is closed here, so the page's tags stay balanced.
    if (inCode)
        elements.append(QStringLiteral("</code></pre>"));
    // The joining line feeds also keep code lines apart inside the pre element.
    return markdownPreviewHeader() + elements.join(u'\n');
}

} // namespace DesktopWorkspace
