#include "DesktopWorkspace/Engines/QelHTMLFormatter.h"

#include <QSet>

namespace DesktopWorkspace::QelHTMLFormatter {

namespace {

bool isNameStart(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isNameChar(QChar c)
{
    return isNameStart(c) || (c >= u'0' && c <= u'9') || c == u'-' || c == u':' || c == u'_' || c == u'.';
}

bool isRawText(QStringView name)
{
    return name == u"script" || name == u"style" || name == u"textarea" || name == u"title";
}

// The end of a tag that starts at `from` ("<"), past its ">", with quoted attribute values
// skipped; the text's end when it never closes.
qsizetype tagEnd(QStringView html, qsizetype from)
{
    QChar quote;
    for (qsizetype i = from + 1; i < html.size(); ++i) {
        const QChar c = html[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'>') {
            return i + 1;
        }
    }
    return html.size();
}

// Where "</name" starts again, any letter case; the text's end when it does not.
qsizetype rawTextEnd(QStringView html, qsizetype from, QStringView name)
{
    for (qsizetype i = html.indexOf(u"</", from); i >= 0; i = html.indexOf(u"</", i + 2)) {
        const QStringView after = html.sliced(i + 2);
        if (after.startsWith(name, Qt::CaseInsensitive)
            && (after.size() == name.size() || !isNameChar(after[name.size()])))
            return i;
    }
    return html.size();
}

class Reader
{
public:
    explicit Reader(QStringView html)
        : m_html(html)
    {
        m_stack.append(Node{}); // the root: its children are the top-level nodes
    }

    QList<Node> read()
    {
        qsizetype at = 0;
        while (at < m_html.size()) {
            const qsizetype lt = m_html.indexOf(u'<', at);
            if (lt < 0) {
                addText(m_html.sliced(at), at);
                break;
            }
            if (lt > at)
                addText(m_html.sliced(at, lt - at), at);
            at = markup(lt);
        }
        while (m_stack.size() > 1)
            popInto(QString());
        return std::move(m_stack.first().children);
    }

private:
    int lineAt(qsizetype position)
    {
        for (; m_counted < position; ++m_counted) {
            if (m_html[m_counted] == u'\n')
                ++m_line;
        }
        return m_line;
    }

    void addText(QStringView text, qsizetype at)
    {
        if (text.isEmpty())
            return;
        QList<Node> &siblings = m_stack.last().children;
        if (!siblings.isEmpty() && siblings.last().kind == Node::Kind::text) {
            siblings.last().text.append(text);
            return;
        }
        Node node;
        node.kind = Node::Kind::text;
        node.text = text.toString();
        node.line = lineAt(at);
        siblings.append(std::move(node));
    }

    void popInto(const QString &close)
    {
        Node element = m_stack.takeLast();
        element.close = close;
        m_stack.last().children.append(std::move(element));
    }

    // Reads the markup at `lt` and gives the position after it.
    qsizetype markup(qsizetype lt)
    {
        const QStringView rest = m_html.sliced(lt);
        if (rest.startsWith(u"<!--")) {
            const qsizetype end = m_html.indexOf(u"-->", lt + 4);
            return declaration(lt, end < 0 ? m_html.size() : end + 3);
        }
        if (rest.startsWith(u"<!") || rest.startsWith(u"<?"))
            return declaration(lt, tagEnd(m_html, lt));
        if (rest.startsWith(u"</") && rest.size() > 2 && isNameStart(rest[2]))
            return closing(lt);
        if (rest.size() > 1 && isNameStart(rest[1]))
            return opening(lt);
        addText(rest.first(1), lt);
        return lt + 1;
    }

    qsizetype declaration(qsizetype lt, qsizetype end)
    {
        Node node;
        node.kind = Node::Kind::declaration;
        node.text = m_html.sliced(lt, end - lt).toString();
        node.line = lineAt(lt);
        m_stack.last().children.append(std::move(node));
        return end;
    }

    qsizetype closing(qsizetype lt)
    {
        const qsizetype end = tagEnd(m_html, lt);
        qsizetype nameEnd = lt + 2;
        while (nameEnd < end && isNameChar(m_html[nameEnd]))
            ++nameEnd;
        const QString name = m_html.sliced(lt + 2, nameEnd - lt - 2).toString().toLower();
        qsizetype match = m_stack.size() - 1;
        while (match > 0 && m_stack[match].name != name)
            --match;
        if (match == 0) {
            addText(m_html.sliced(lt, end - lt), lt);
            return end;
        }
        while (m_stack.size() - 1 > match)
            popInto(QString());
        popInto(m_html.sliced(lt, end - lt).toString());
        return end;
    }

    qsizetype opening(qsizetype lt)
    {
        const qsizetype end = tagEnd(m_html, lt);
        if (m_stack.size() > maximumDepth) {
            addText(m_html.sliced(lt, end - lt), lt);
            return end;
        }
        qsizetype nameEnd = lt + 1;
        while (nameEnd < end && isNameChar(m_html[nameEnd]))
            ++nameEnd;
        Node element;
        element.kind = Node::Kind::element;
        element.name = m_html.sliced(lt + 1, nameEnd - lt - 1).toString().toLower();
        element.open = m_html.sliced(lt, end - lt).toString();
        element.line = lineAt(lt);
        if (isVoid(element.name) || element.open.endsWith(u"/>")) {
            m_stack.last().children.append(std::move(element));
            return end;
        }
        if (isRawText(element.name)) {
            const qsizetype stop = rawTextEnd(m_html, end, element.name);
            if (stop > end) {
                Node text;
                text.kind = Node::Kind::text;
                text.text = m_html.sliced(end, stop - end).toString();
                text.line = lineAt(end);
                element.children.append(std::move(text));
            }
            if (stop < m_html.size()) {
                const qsizetype closeEnd = tagEnd(m_html, stop);
                element.close = m_html.sliced(stop, closeEnd - stop).toString();
                m_stack.last().children.append(std::move(element));
                return closeEnd;
            }
            m_stack.last().children.append(std::move(element));
            return m_html.size();
        }
        m_stack.append(std::move(element));
        return end;
    }

    QStringView m_html;
    QList<Node> m_stack;
    qsizetype m_counted = 0;
    int m_line = 1;
};

bool leftOpen(const Node &node)
{
    return node.kind == Node::Kind::element && node.close.isEmpty() && !isVoid(node.name) && !node.open.endsWith(u"/>");
}

QString collapsed(QStringView text)
{
    QString out;
    out.reserve(text.size());
    bool space = false;
    for (QChar c : text) {
        if (c.isSpace()) {
            space = true;
            continue;
        }
        if (space && !out.isEmpty())
            out.append(u' ');
        else if (space)
            out.append(u' ');
        space = false;
        out.append(c);
    }
    if (space)
        out.append(u' ');
    return out;
}

bool keepsWhitespace(const Node &node)
{
    return node.name == u"pre" || node.name == u"textarea" || node.name == u"script" || node.name == u"style";
}

void writeMinified(const QList<Node> &nodes, bool dropEdges, QString &out)
{
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        const Node &node = nodes[i];
        switch (node.kind) {
        case Node::Kind::declaration:
            out.append(node.text);
            break;
        case Node::Kind::element:
            out.append(node.open);
            if (keepsWhitespace(node)) {
                for (const Node &child : node.children)
                    out.append(child.kind == Node::Kind::element ? child.open : child.text);
            } else {
                writeMinified(node.children, true, out);
            }
            out.append(node.close);
            break;
        case Node::Kind::text: {
            QString text = collapsed(node.text);
            const bool blockBefore = i == 0 ? dropEdges : nodes[i - 1].kind == Node::Kind::element && isBlock(nodes[i - 1].name);
            const bool blockAfter = i + 1 == nodes.size()
                                        ? dropEdges
                                        : nodes[i + 1].kind == Node::Kind::element && isBlock(nodes[i + 1].name);
            if (blockBefore && text.startsWith(u' '))
                text.remove(0, 1);
            if (blockAfter && text.endsWith(u' '))
                text.chop(1);
            out.append(text);
            break;
        }
        }
    }
}

} // namespace

bool isVoid(QStringView name)
{
    static const QSet<QString> names{"area", "base", "br", "col", "embed", "hr", "img", "input", "link",
                                     "meta", "param", "source", "track", "wbr"};
    return names.contains(name.toString());
}

bool isBlock(QStringView name)
{
    static const QSet<QString> names{"address", "article", "aside", "blockquote", "body", "dd", "details", "div",
                                     "dl", "dt", "fieldset", "figcaption", "figure", "footer", "form", "h1", "h2",
                                     "h3", "h4", "h5", "h6", "head", "header", "hr", "html", "li", "link", "main",
                                     "meta", "nav", "noscript", "ol", "p", "pre", "script", "section", "style",
                                     "summary", "table", "tbody", "td", "tfoot", "th", "thead", "title", "tr", "ul",
                                     "br"};
    return names.contains(name.toString());
}

QList<Node> parse(QStringView html)
{
    return Reader(html).read();
}

QList<Node> closeUnclosed(QList<Node> nodes, QStringView marker)
{
    for (Node &node : nodes) {
        if (node.kind != Node::Kind::element)
            continue;
        node.children = closeUnclosed(std::move(node.children), marker);
        if (!leftOpen(node))
            continue;
        if (!node.children.isEmpty() && node.children.last().kind == Node::Kind::text) {
            QString &text = node.children.last().text;
            qsizetype end = text.size();
            while (end > 0 && text[end - 1].isSpace())
                --end;
            text.truncate(end);
            if (text.isEmpty())
                node.children.removeLast();
        }
        node.close = marker.toString() + QStringLiteral("</") + node.name + u'>';
    }
    return nodes;
}

void appendPretty(const QList<Node> &nodes, int depth, QStringView indent, QStringList &lines)
{
    const QString pad = indent.toString().repeated(depth);
    for (const Node &node : nodes) {
        switch (node.kind) {
        case Node::Kind::declaration:
            lines.append(pad + node.text.trimmed());
            break;
        case Node::Kind::text:
            for (QStringView line : QStringView(node.text).split(u'\n')) {
                const QStringView trimmed = line.trimmed();
                if (!trimmed.isEmpty())
                    lines.append(pad + trimmed.toString());
            }
            break;
        case Node::Kind::element: {
            if (keepsWhitespace(node)) {
                // Their text is written as it stands: its line breaks and spaces are content.
                QString raw = pad + node.open;
                for (const Node &child : node.children)
                    raw.append(child.kind == Node::Kind::element ? child.open + child.close : child.text);
                raw.append(node.close);
                lines.append(raw.split(u'\n'));
                break;
            }
            const bool oneText = node.children.size() == 1 && node.children.first().kind == Node::Kind::text
                                 && !node.children.first().text.trimmed().contains(u'\n')
                                 && node.children.first().text.size() <= 120;
            if (node.children.isEmpty() || oneText) {
                lines.append(pad + node.open + (oneText ? node.children.first().text.trimmed() : QString()) + node.close);
                break;
            }
            lines.append(pad + node.open);
            appendPretty(node.children, depth + 1, indent, lines);
            if (!node.close.isEmpty())
                lines.append(pad + node.close);
            break;
        }
        }
    }
}

QString minify(const QList<Node> &nodes, bool dropEdgeWhitespace)
{
    QString out;
    writeMinified(nodes, dropEdgeWhitespace, out);
    return out;
}

Scan unclosedElements(QStringView html)
{
    return unclosedElements(parse(html));
}

Scan unclosedElements(const QList<Node> &nodes)
{
    Scan scan;
    // Depth first, in document order, without recursion.
    QList<std::pair<const QList<Node> *, qsizetype>> stack{{&nodes, 0}};
    while (!stack.isEmpty()) {
        auto &[list, index] = stack.last();
        if (index >= list->size()) {
            stack.removeLast();
            continue;
        }
        const Node &node = (*list)[index++];
        if (node.kind != Node::Kind::element)
            continue;
        ++scan.elements;
        if (leftOpen(node))
            scan.unclosed.append(Unclosed{node.name, node.line});
        if (!node.children.isEmpty())
            stack.append({&node.children, 0});
    }
    return scan;
}

} // namespace DesktopWorkspace::QelHTMLFormatter
