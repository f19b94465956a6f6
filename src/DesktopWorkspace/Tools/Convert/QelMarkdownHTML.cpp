#include "DesktopWorkspace/Tools/Convert/QelMarkdownHTML.h"

#include "DesktopWorkspace/Kit/QelMarkdown.h"
#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"

#include <QSet>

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

// For each position, the next position at or after it that holds a character the predicate
// accepts (the text's length when none does): one backward pass, so that a rule asks in
// constant time where its bracket or parenthesis closes.
template<typename Accept>
std::vector<qsizetype> nextOf(QStringView text, Accept accept)
{
    std::vector<qsizetype> next(text.size() + 1, text.size());
    for (qsizetype i = text.size() - 1; i >= 0; --i)
        next[i] = accept(text[i]) ? i : next[i + 1];
    return next;
}

// The image and link rules, "!?\[label\](address title)": the label up to the first "]", the
// address up to white space or ")", anything up to the next ")" dropped. Found with lookup
// tables instead of a backtracking search, which took seconds on a long line of "[a](b ".
QString replaceLinks(const QString &text, bool image)
{
    const QStringView view(text);
    const auto bracket = nextOf(view, [](QChar c) { return c == u']'; });
    const auto paren = nextOf(view, [](QChar c) { return c == u')'; });
    const auto stop = nextOf(view, [](QChar c) { return c == u')' || c.isSpace(); });
    const qsizetype n = text.size();
    QString out;
    qsizetype copied = 0;
    for (qsizetype i = 0; i < n; ++i) {
        qsizetype open = i;
        if (image) {
            if (text[i] != u'!' || i + 1 >= n || text[i + 1] != u'[')
                continue;
            open = i + 1;
        } else if (text[i] != u'[') {
            continue;
        }
        const qsizetype close = bracket[open + 1];
        if (close >= n)
            break; // no "]" anywhere after: no later match either
        if (!image && close == open + 1)
            continue;
        if (close + 1 >= n || text[close + 1] != u'(')
            continue;
        const qsizetype addressEnd = stop[close + 2];
        const qsizetype end = paren[close + 2];
        if (end >= n)
            break; // no ")" after this point: nothing later closes either
        out.append(view.sliced(copied, i - copied));
        const QStringView label = view.sliced(open + 1, close - open - 1);
        const QStringView address = view.sliced(close + 2, addressEnd - close - 2);
        if (image)
            out.append(u"<img src=\"").append(address).append(u"\" alt=\"").append(label).append(u"\">");
        else
            out.append(u"<a href=\"").append(address).append(u"\">").append(label).append(u"</a>");
        copied = end + 1;
        i = end;
    }
    out.append(view.sliced(copied));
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

class Renderer
{
public:
    explicit Renderer(bool gfm)
        : m_gfm(gfm)
    {
    }

    QString run(const QString &source)
    {
        const QList<Block> blocks = QelMarkdownBlocks::parse(m_gfm ? source : commonMarkSource(source));
        for (const Block &block : blocks)
            add(block);
        flushParagraph();
        switchList(QString());
        return m_lines.join(u'\n');
    }

private:
    void add(const Block &block)
    {
        if (block.kind == Block::Kind::paragraph) {
            switchList(QString());
            m_paragraph.append(block.text);
            return;
        }
        flushParagraph();
        switch (block.kind) {
        case Block::Kind::bullet: {
            switchList(QStringLiteral("ul"));
            const QString &text = block.text;
            const bool task = m_gfm && (text.startsWith(u"[ ] ") || text.startsWith(u"[x] ") || text.startsWith(u"[X] "));
            if (task)
                m_lines.append(QStringLiteral("  <li><input type=\"checkbox\" disabled")
                               + (text.startsWith(u"[ ] ") ? QString() : QStringLiteral(" checked")) + QStringLiteral("> ")
                               + inlineHTML(text.mid(4), true) + QStringLiteral("</li>"));
            else
                m_lines.append(QStringLiteral("  <li>") + inlineHTML(text, m_gfm) + QStringLiteral("</li>"));
            return;
        }
        case Block::Kind::numbered:
            switchList(QStringLiteral("ol"));
            m_lines.append(QStringLiteral("  <li>") + inlineHTML(block.text, m_gfm) + QStringLiteral("</li>"));
            return;
        default:
            break;
        }
        switchList(QString());
        switch (block.kind) {
        case Block::Kind::heading: {
            const QString level = QString::number(block.level);
            m_lines.append(QStringLiteral("<h") + level + u'>' + inlineHTML(block.text, m_gfm) + QStringLiteral("</h") + level + u'>');
            break;
        }
        case Block::Kind::quote:
            m_lines.append(QStringLiteral("<blockquote>") + inlineHTML(block.text, m_gfm) + QStringLiteral("</blockquote>"));
            break;
        case Block::Kind::code: {
            const QString open = block.language.isEmpty()
                                     ? QStringLiteral("<code>")
                                     : QStringLiteral("<code class=\"language-") + escaped(block.language) + QStringLiteral("\">");
            m_lines.append(QStringLiteral("<pre>") + open + escaped(block.code) + QStringLiteral("</code></pre>"));
            break;
        }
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

    void switchList(const QString &wanted)
    {
        if (!m_list.isEmpty() && m_list == wanted)
            return;
        if (!m_list.isEmpty()) {
            m_lines.append(QStringLiteral("</") + m_list + u'>');
            m_list.clear();
        }
        if (!wanted.isEmpty()) {
            m_lines.append(u'<' + wanted + u'>');
            m_list = wanted;
        }
    }

    void flushParagraph()
    {
        if (m_paragraph.isEmpty())
            return;
        QStringList lines;
        for (const QString &line : std::as_const(m_paragraph))
            lines.append(inlineHTML(HostPlatform::Text::trimmedSpacesAndTabs(line).toString(), m_gfm));
        m_lines.append(QStringLiteral("<p>") + lines.join(u'\n') + QStringLiteral("</p>"));
        m_paragraph.clear();
    }

    bool m_gfm;
    QStringList m_lines;
    QString m_list;
    QStringList m_paragraph;
};

} // namespace

QString render(const QString &source, bool gfm)
{
    return Renderer(gfm).run(source);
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
    QString html = escaped(text);

    // Code spans first: their content stays escaped and no later rule reaches into it.
    const auto [openMark, closeMark] = placeholderMarks(html);
    QStringList spans;
    if (html.contains(u'`')) {
        QString out;
        qsizetype copied = 0;
        qsizetype i = html.indexOf(u'`');
        while (i >= 0) {
            const qsizetype j = html.indexOf(u'`', i + 1);
            if (j < 0)
                break;
            if (j == i + 1) {
                i = j;
                continue;
            }
            out.append(QStringView(html).sliced(copied, i - copied));
            out.append(openMark).append(QString::number(spans.size())).append(closeMark);
            spans.append(QStringLiteral("<code>") + html.mid(i + 1, j - i - 1) + QStringLiteral("</code>"));
            copied = j + 1;
            i = html.indexOf(u'`', copied);
        }
        out.append(QStringView(html).sliced(copied));
        html = std::move(out);
    }

    if (html.contains(u'[')) {
        html = replaceLinks(html, true);
        html = replaceLinks(html, false);
    }
    static const Regex strong1(uR"(\*\*([^*]+)\*\*)");
    static const Regex strong2(uR"(__([^_]+)__)");
    static const Regex em1(uR"((?<![\w*])\*([^*\s][^*]*)\*)");
    static const Regex em2(uR"((?<!\w)_([^_\s][^_]*)_(?!\w))");
    static const Regex del(uR"(~~([^~]+)~~)");
    static const Regex backslash(uR"(\\([\\`*_{}\[\]()#+\-.!|~]))");
    if (html.contains(u'*')) {
        html = strong1.replaceAll(html, u"<strong>$1</strong>");
        html = em1.replaceAll(html, u"<em>$1</em>");
    }
    if (html.contains(u'_')) {
        html = strong2.replaceAll(html, u"<strong>$1</strong>");
        html = em2.replaceAll(html, u"<em>$1</em>");
    }
    if (gfm && html.contains(u"~~"))
        html = del.replaceAll(html, u"<del>$1</del>");
    if (html.contains(u'\\'))
        html = backslash.replaceAll(html, u"$1");
    if (spans.isEmpty())
        return html;
    QString out;
    out.reserve(html.size());
    for (qsizetype i = 0; i < html.size(); ++i) {
        const qsizetype close = html[i] == openMark ? html.indexOf(closeMark, i + 1) : -1;
        bool ok = false;
        const qsizetype n = close > i ? QStringView(html).sliced(i + 1, close - i - 1).toLongLong(&ok) : -1;
        if (ok && n >= 0 && n < spans.size()) {
            out.append(spans[n]);
            i = close;
        } else {
            out.append(html[i]);
        }
    }
    return out;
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

QStringList unrenderedFeatures(QStringView source, bool gfm)
{
    static const HostPlatform::Regex nested(uR"((?m)^(?: {2,}|\t)(?:[-*+]|\d+[.)]) \S)");
    static const HostPlatform::Regex bareLink(uR"((?:^|\s)https?://\S)");
    static const HostPlatform::Regex backslashBreak(uR"((?m)\S\\$)");
    QStringList found;
    if (nested.containsMatch(source))
        found.append(QStringLiteral("nested lists"));
    if (gfm && bareLink.containsMatch(source))
        found.append(QStringLiteral("bare links"));
    if (backslashBreak.containsMatch(source))
        found.append(QStringLiteral("backslash line breaks"));
    return found;
}

} // namespace DesktopWorkspace::QelMarkdownHTML
