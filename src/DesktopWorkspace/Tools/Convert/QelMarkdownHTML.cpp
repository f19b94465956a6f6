#include "DesktopWorkspace/Tools/Convert/QelMarkdownHTML.h"

#include "ScreenKit/QelMarkdown.h"
#include "Engines/Markdown/MarkdownInline.h"
#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <vector>

namespace DesktopWorkspace::QelMarkdownHTML {

namespace {

using Block = QelMarkdownBlocks::Block;
using HostPlatform::Regex;

QString escaped(QStringView text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'&': out.append(u"&amp;"); break;
        case u'<': out.append(u"&lt;"); break;
        case u'>': out.append(u"&gt;"); break;
        case u'"': out.append(u"&quot;"); break;
        default: out.append(c);
        }
    }
    return out;
}

// Two private-use characters the text does not hold, to stand for its code spans.
std::pair<QChar, QChar> placeholderMarks(QStringView text)
{
    QSet<char16_t> used;
    for (QChar c : text) {
        if (c.unicode() >= 0xE000 && c.unicode() <= 0xF8FF)
            used.insert(c.unicode());
    }
    for (char16_t c = 0xE000; c < 0xF8FF; c += 2) {
        if (!used.contains(c) && !used.contains(c + 1))
            return {QChar(c), QChar(c + 1)};
    }
    return {QChar(0xE000), QChar(0xE001)};
}

// Reference definitions ("[docs]: https://…") and the links that use them: each use becomes
// an inline link before the blocks are read, and the definition lines become blank, as
// GitHub shows neither. Fenced code is left as it is.
class References
{
public:
    explicit References(const QString &source)
    {
        static const Regex definition(uR"(^ {0,3}\[([^\]^][^\]]*)\]:[ \t]*<?([^\s>]+)>?(?:[ \t]+(?:"[^"]*"|'[^']*'|\([^)]*\)))?[ \t]*$)");
        m_lines = source.split(u'\n');
        bool fenced = false;
        for (QString &line : m_lines) {
            if (isFence(line))
                fenced = !fenced;
            if (fenced)
                continue;
            if (const auto match = definition.firstMatch(line)) {
                m_targets.insert(label(match->captured(line, 1)), match->captured(line, 2).toString());
                line.clear();
            }
        }
    }

    QString resolved() const
    {
        if (m_targets.isEmpty())
            return m_lines.join(u'\n');
        QStringList lines = m_lines;
        bool fenced = false;
        for (QString &line : lines) {
            if (isFence(line))
                fenced = !fenced;
            if (!fenced && line.contains(u'['))
                line = linked(line);
        }
        return lines.join(u'\n');
    }

private:
    static bool isFence(QStringView line)
    {
        const QStringView trimmed = HostPlatform::Text::trimmedSpacesAndTabs(line);
        return trimmed.startsWith(u"```") || trimmed.startsWith(u"~~~");
    }

    // Labels match without regard to case or runs of white space.
    static QString label(QStringView text) { return text.toString().simplified().toCaseFolded(); }

    // "[text][label]", "[label][]" and "[label]" alone, wherever the label is defined.
    QString linked(const QString &line) const
    {
        QString out;
        qsizetype i = 0;
        while (i < line.size()) {
            const qsizetype open = line.indexOf(u'[', i);
            if (open < 0)
                break;
            const qsizetype close = line.indexOf(u']', open + 1);
            if (close < 0)
                break;
            const QString text = line.mid(open + 1, close - open - 1);
            QString target;
            qsizetype end = close + 1;
            if (end < line.size() && line[end] == u'[') {
                const qsizetype refClose = line.indexOf(u']', end + 1);
                if (refClose > end) {
                    const QString ref = line.mid(end + 1, refClose - end - 1);
                    target = m_targets.value(label(ref.isEmpty() ? text : ref));
                    end = refClose + 1;
                }
            } else if (end >= line.size() || (line[end] != u'(' && line[end] != u':')) {
                target = m_targets.value(label(text));
            }
            if (target.isEmpty() || text.startsWith(u'^')) {
                out += QStringView(line).sliced(i, close + 1 - i);
                i = close + 1;
                continue;
            }
            out += QStringView(line).sliced(i, open - i);
            out += u'[' + text + QStringLiteral("](") + target + u')';
            i = end;
        }
        out += QStringView(line).sliced(std::min(i, line.size()));
        return out;
    }

    QStringList m_lines;
    QHash<QString, QString> m_targets;
};

class Renderer
{
public:
    explicit Renderer(bool gfm, int depth = 0)
        : m_gfm(gfm)
        , m_depth(depth)
    {
    }

    QString run(const QString &source)
    {
        const QString text = resolvedReferences(source);
        m_blocks = QelMarkdownBlocks::parse(m_gfm ? text : commonMarkSource(text));
        for (m_index = 0; m_index < m_blocks.size(); ++m_index)
            add(m_blocks[m_index]);
        flushParagraph();
        flushQuote();
        closeLists(0);
        return m_lines.join(u'\n');
    }

private:
    // An open list: its tag, where its open item's text starts, and the line of that item.
    struct List
    {
        QString tag;
        int content = 0;         // the column of the open item's text: a line indented this far is inside it
        qsizetype itemLine = -1; // the line the open item's text is on, while it is the last line
    };

    void add(const Block &block)
    {
        if (block.kind != Block::Kind::quote)
            flushQuote();
        if (block.kind == Block::Kind::paragraph) {
            closeLists(0);
            m_paragraph.append(block.text);
            return;
        }
        flushParagraph();
        switch (block.kind) {
        case Block::Kind::gap:
            // A blank line between items keeps the list open; anything else after it closes it.
            return;
        case Block::Kind::bullet: {
            const QString &text = block.text;
            const bool task = m_gfm && (text.startsWith(u"[ ] ") || text.startsWith(u"[x] ") || text.startsWith(u"[X] "));
            if (task)
                item(QStringLiteral("ul"), block.indent, QString(),
                     QStringLiteral("<input type=\"checkbox\" disabled")
                         + (text.startsWith(u"[ ] ") ? QString() : QStringLiteral(" checked")) + QStringLiteral("> ")
                         + inlineHTML(text.mid(4), true));
            else
                item(QStringLiteral("ul"), block.indent, QString(), inlineHTML(text, m_gfm));
            return;
        }
        case Block::Kind::numbered:
            item(QStringLiteral("ol"), block.indent, block.marker, inlineHTML(block.text, m_gfm));
            return;
        case Block::Kind::quote:
            closeLists(0);
            m_quote.append(block.text);
            return;
        case Block::Kind::code:
            if (!m_lists.empty() && belongsToItem(block)) {
                insideItem(QStringLiteral("<pre>") + codeOpening(block) + escaped(block.code)
                           + QStringLiteral("</code></pre>"));
                return;
            }
            break;
        default:
            break;
        }
        closeLists(0);
        switch (block.kind) {
        case Block::Kind::heading: {
            const QString level = QString::number(block.level);
            m_lines.append(QStringLiteral("<h") + level + u'>' + inlineHTML(block.text, m_gfm) + QStringLiteral("</h") + level + u'>');
            break;
        }
        case Block::Kind::code:
            m_lines.append(QStringLiteral("<pre>") + codeOpening(block) + escaped(block.code) + QStringLiteral("</code></pre>"));
            break;
        case Block::Kind::table:
            m_lines.append(QStringLiteral("<table>"));
            m_lines.append(QStringLiteral("  <thead>"));
            m_lines.append(tableRow(block.table.headers, QStringLiteral("th"), block.table.alignments, m_gfm));
            m_lines.append(QStringLiteral("  </thead>"));
            m_lines.append(QStringLiteral("  <tbody>"));
            for (const QStringList &row : block.table.rows)
                m_lines.append(tableRow(row, QStringLiteral("td"), block.table.alignments, m_gfm));
            m_lines.append(QStringLiteral("  </tbody>"));
            m_lines.append(QStringLiteral("</table>"));
            break;
        case Block::Kind::rule:
            m_lines.append(QStringLiteral("<hr>"));
            break;
        default:
            break;
        }
    }

    QString codeOpening(const Block &block) const
    {
        return block.language.isEmpty() ? QStringLiteral("<code>")
                                         : QStringLiteral("<code class=\"language-") + escaped(block.language) + QStringLiteral("\">");
    }

    // A fence under an item belongs to it when it is indented like the item's text, or when the
    // list goes on after it.
    bool belongsToItem(const Block &code) const
    {
        if (code.indent >= 2)
            return true;
        for (qsizetype next = m_index + 1; next < m_blocks.size(); ++next) {
            const Block::Kind kind = m_blocks[next].kind;
            if (kind == Block::Kind::gap)
                continue;
            return kind == Block::Kind::bullet || kind == Block::Kind::numbered;
        }
        return false;
    }

    QString indent(qsizetype depth) const { return QString(4 * depth, u' '); }

    // An item indented as far as the open item's text nests in it; else it is an item of the
    // innermost list whose surrounding item's text it reaches, as CommonMark reads it. A bullet
    // marker is one character, a number its digits and "." or ")", each then a space.
    void item(const QString &tag, int column, const QString &marker, const QString &html)
    {
        const auto around = [this] { return m_lists.size() > 1 ? m_lists[m_lists.size() - 2].content : 0; };
        while (!m_lists.empty() && column < m_lists.back().content && column < around())
            closeList();
        if (!m_lists.empty() && column < m_lists.back().content && m_lists.back().tag != tag)
            closeList();
        const int content = column + int(tag == u"ol" ? marker.size() : 1) + 1;
        if (!m_lists.empty() && column < m_lists.back().content) {
            closeItem(m_lists.back());
            m_lists.back().content = content;
        } else {
            // A list opens at the top or inside the open item of the list around it; an ordered
            // list that starts elsewhere than 1 says so, as GitHub numbers it.
            QString opening = u'<' + tag;
            if (tag == u"ol") {
                bool ok = false;
                const int start = QStringView(marker).chopped(marker.isEmpty() ? 0 : 1).toInt(&ok);
                if (ok && start != 1)
                    opening += QStringLiteral(" start=\"") + QString::number(start) + u'"';
            }
            if (!m_lists.empty())
                m_lists.back().itemLine = -1;
            m_lines.append(indent(qsizetype(m_lists.size())) + opening + u'>');
            m_lists.push_back({tag, content, -1});
        }
        m_lines.append(indent(qsizetype(m_lists.size()) - 1) + QStringLiteral("  <li>") + html);
        m_lists.back().itemLine = m_lines.size() - 1;
    }

    // A block inside the open item: the item's text keeps its line, the block goes under it.
    void insideItem(const QString &html)
    {
        m_lists.back().itemLine = -1;
        m_lines.append(indent(qsizetype(m_lists.size())) + html);
    }

    void closeItem(List &list)
    {
        if (list.itemLine == m_lines.size() - 1)
            m_lines.last() += QStringLiteral("</li>");
        else
            m_lines.append(indent(qsizetype(m_lists.size()) - 1) + QStringLiteral("  </li>"));
        list.itemLine = -1;
    }

    void closeList()
    {
        closeItem(m_lists.back());
        const QString tag = m_lists.back().tag;
        m_lists.pop_back();
        m_lines.append(indent(qsizetype(m_lists.size())) + QStringLiteral("</") + tag + u'>');
    }

    void closeLists(qsizetype keep)
    {
        while (qsizetype(m_lists.size()) > keep)
            closeList();
    }

    void flushParagraph()
    {
        if (m_paragraph.isEmpty())
            return;
        QStringList lines;
        for (qsizetype i = 0; i < m_paragraph.size(); ++i) {
            const QString &line = m_paragraph[i];
            QString html = inlineHTML(HostPlatform::Text::trimmedSpacesAndTabs(line).toString(), m_gfm);
            // Two spaces or more at a line's end, before another line, break the line there.
            if (i + 1 < m_paragraph.size() && line.endsWith(QStringLiteral("  ")))
                html += QStringLiteral("<br />");
            lines.append(html);
        }
        m_lines.append(QStringLiteral("<p>") + lines.join(u'\n') + QStringLiteral("</p>"));
        m_paragraph.clear();
    }

    // Consecutive quote lines are one quotation; an empty one between them starts its next
    // paragraph.
    void flushQuote()
    {
        if (m_quote.isEmpty())
            return;
        // A quotation that holds one (> >) is read again as Markdown of its own, to a depth
        // that no real document reaches; deeper, the markers stay text.
        constexpr int deepestQuote = 32;
        if (m_depth < deepestQuote
            && std::any_of(m_quote.cbegin(), m_quote.cend(), [](const QString &line) { return line.startsWith(u'>'); })) {
            const QString inner = Renderer(m_gfm, m_depth + 1).run(m_quote.join(u'\n'));
            m_lines.append(QStringLiteral("<blockquote>\n") + inner + QStringLiteral("\n</blockquote>"));
            m_quote.clear();
            return;
        }
        QStringList paragraphs{QString()};
        for (const QString &line : std::as_const(m_quote)) {
            if (line.isEmpty()) {
                if (!paragraphs.last().isEmpty())
                    paragraphs.append(QString());
                continue;
            }
            QString &current = paragraphs.last();
            current += (current.isEmpty() ? QString() : QStringLiteral("\n")) + inlineHTML(line, m_gfm);
        }
        if (paragraphs.last().isEmpty() && paragraphs.size() > 1)
            paragraphs.removeLast();
        if (paragraphs.size() == 1)
            m_lines.append(QStringLiteral("<blockquote>") + paragraphs.first() + QStringLiteral("</blockquote>"));
        else
            m_lines.append(QStringLiteral("<blockquote><p>") + paragraphs.join(QStringLiteral("</p>\n<p>"))
                           + QStringLiteral("</p></blockquote>"));
        m_quote.clear();
    }

    bool m_gfm;
    int m_depth = 0; // of the quotations around this text
    QList<Block> m_blocks;
    qsizetype m_index = 0;
    QStringList m_lines;
    std::vector<List> m_lists;
    QStringList m_paragraph;
    QStringList m_quote;
};

} // namespace

QString render(const QString &source, bool gfm)
{
    return Renderer(gfm).run(source);
}

QString resolvedReferences(const QString &source)
{
    if (!source.contains(u"]:"))
        return source;
    return References(source).resolved();
}

QString escapeGFMLine(const QString &line)
{
    const QStringView trimmed = HostPlatform::Text::trimmedSpacesAndTabs(line);
    if (trimmed.startsWith(u'|')) {
        QString out = line;
        out.replace(u'|', QStringLiteral("\\|"));
        return out;
    }
    for (QStringView marker : {u"- [ ] ", u"- [x] ", u"- [X] ", u"* [ ] ", u"* [x] "}) {
        if (trimmed.startsWith(marker)) {
            QString out = line;
            out.replace(marker.toString(), marker.first(2).toString() + u'\\' + marker.sliced(2).toString());
            return out;
        }
    }
    return line;
}

QString commonMarkSource(const QString &source)
{
    QStringList lines = source.split(u'\n');
    for (QString &line : lines)
        line = escapeGFMLine(line);
    return lines.join(u'\n');
}

QString inlineHTML(const QString &text, bool gfm)
{
    using WorkspaceFeature::MarkdownInlineText;
    using Style = MarkdownInlineText::Style;
    using Styles = MarkdownInlineText::Styles;
    // CommonMark has no strikethrough: its tildes stand in for a character the reader takes as text.
    const QChar tilde = placeholderMarks(text).first;
    const bool hideTildes = !gfm && text.contains(u'~');
    QString source = text;
    if (hideTildes)
        source.replace(u'~', tilde);
    const auto shown = [&](QStringView part) {
        QString out = escaped(part);
        if (hideTildes)
            out.replace(tilde, u'~');
        return out;
    };

    const MarkdownInlineText styled = WorkspaceFeature::MarkdownInline::parse(source);
    const QList<MarkdownInlineText::Span> pieces = styled.pieces();
    const QStringView all(styled.text);
    // Opened together, the first of these holds the others.
    static constexpr std::array order{Style::link, Style::emphasis, Style::strong, Style::strikethrough, Style::code};
    QString html;
    QList<Style> open;
    QString openLink;
    QString openTitle; // of the link a piece opens
    const auto closeOne = [&] {
        const Style style = open.takeLast();
        switch (style) {
        case Style::link: html += QStringLiteral("</a>"); break;
        case Style::emphasis: html += QStringLiteral("</em>"); break;
        case Style::strong: html += QStringLiteral("</strong>"); break;
        case Style::strikethrough: html += QStringLiteral("</del>"); break;
        default: html += QStringLiteral("</code>"); break;
        }
    };
    // Closes every tag the piece does not keep, and the tags inside them, so nesting stays whole.
    const auto closeTo = [&](Styles keep, const QString &destination) {
        for (qsizetype i = 0; i < open.size(); ++i) {
            const bool kept = keep.testFlag(open[i]) && (open[i] != Style::link || openLink == destination);
            if (!kept) {
                while (open.size() > i)
                    closeOne();
                break;
            }
        }
    };
    const auto openFor = [&](Styles wanted, const QString &destination) {
        for (Style style : order) {
            if (!wanted.testFlag(style) || open.contains(style))
                continue;
            open.append(style);
            switch (style) {
            case Style::link:
                openLink = destination;
                html += QStringLiteral("<a href=\"") + shown(destination) + u'"';
                if (!openTitle.isEmpty())
                    html += QStringLiteral(" title=\"") + shown(openTitle) + u'"';
                html += u'>';
                break;
            case Style::emphasis: html += QStringLiteral("<em>"); break;
            case Style::strong: html += QStringLiteral("<strong>"); break;
            case Style::strikethrough: html += QStringLiteral("<del>"); break;
            default: html += QStringLiteral("<code>"); break;
            }
        }
    };

    for (qsizetype k = 0; k < pieces.size(); ++k) {
        const MarkdownInlineText::Span &piece = pieces[k];
        QStringView part = all.sliced(piece.start, piece.length);
        // The reader reads "![alt](source)" as "!" and a link: the "!" makes the link an image.
        const MarkdownInlineText::Span *next = k + 1 < pieces.size() ? &pieces[k + 1] : nullptr;
        const bool beforeImage = next && !piece.styles.testFlag(Style::link) && next->styles.testFlag(Style::link)
            && part.endsWith(u'!');
        if (beforeImage)
            part.chop(1);
        if (!part.isEmpty()) {
            closeTo(piece.styles, piece.destination);
            openTitle = piece.title;
            openFor(piece.styles, piece.destination);
            html += shown(part);
        }
        if (!beforeImage)
            continue;
        qsizetype end = k + 1;
        QString alt;
        while (end < pieces.size() && pieces[end].styles.testFlag(Style::link)
               && pieces[end].destination == next->destination) {
            alt += all.sliced(pieces[end].start, pieces[end].length);
            ++end;
        }
        // The image stands in the styles that run on from before it into its text, not its text's own.
        const Styles around = piece.styles & next->styles & ~Styles(Style::link);
        closeTo(around, QString());
        openFor(around, QString());
        html += QStringLiteral("<img src=\"") + shown(next->destination) + QStringLiteral("\" alt=\"") + shown(alt) + u'"';
        if (!next->title.isEmpty())
            html += QStringLiteral(" title=\"") + shown(next->title) + u'"';
        html += u'>';
        k = end - 1;
    }
    closeTo({}, QString());
    return html;
}

QString tableRow(const QStringList &cells, const QString &tag,
                 const QList<DesignSystem::MarkdownTable::Alignment> &alignments, bool gfm)
{
    using Alignment = DesignSystem::MarkdownTable::Alignment;
    QString row = QStringLiteral("    <tr>");
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const Alignment alignment = i < alignments.size() ? alignments[i] : Alignment::left;
        row += u'<' + tag;
        if (alignment == Alignment::center)
            row += QStringLiteral(" align=\"center\"");
        else if (alignment == Alignment::right)
            row += QStringLiteral(" align=\"right\"");
        row += u'>' + inlineHTML(cells[i], gfm) + QStringLiteral("</") + tag + u'>';
    }
    return row + QStringLiteral("</tr>");
}

QStringList unrenderedFeatures(QStringView typed, bool gfm)
{
    const QString source = resolvedReferences(typed.toString());
    static const HostPlatform::Regex footnote(uR"(\[\^[^\]\s]+\])");
    static const HostPlatform::Regex bareLink(uR"((?:^|\s)https?://\S)");
    static const HostPlatform::Regex backslashBreak(uR"((?m)\S\\$)");
    QStringList found;
    if (gfm && bareLink.containsMatch(source))
        found.append(QStringLiteral("bare links"));
    if (backslashBreak.containsMatch(source))
        found.append(QStringLiteral("backslash line breaks"));
    if (footnote.containsMatch(source))
        found.append(QStringLiteral("footnotes"));
    return found;
}

} // namespace DesktopWorkspace::QelMarkdownHTML
