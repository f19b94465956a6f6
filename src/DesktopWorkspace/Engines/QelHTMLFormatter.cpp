/*
 * Reads HTML text into a tree of nodes, writes such trees back out, and scans text for elements
 * left without an end tag. Reader walks the text from "<" to "<", keeps the open elements on a
 * stack, and turns each into a Node once its children are complete, which lets a node's block flag
 * be worked out from below. The tree then goes to render, closeUnclosed, appendPretty or minify;
 * the two writers lean on the block flag to decide where white space may change. unclosedElements
 * builds no tree but uses the same helpers for names, tag ends and implicit closing. The tree
 * walks use explicit stacks instead of recursion, and Node's destructor follows the same idea.
 */
#include "DesktopWorkspace/Engines/QelHTMLFormatter.h"

#include <QHash>

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace DesktopWorkspace::QelHTMLFormatter {

namespace {

using Kind = Node::Kind;

// Start tags that end an open p. closesImplicitly looks names up here, so they have to be lower
// case.
const QSet<QString> &paragraphClosers()
{
    static const QSet<QString> names{u"address"_qs, u"article"_qs, u"aside"_qs, u"blockquote"_qs, u"details"_qs,
                                     u"div"_qs, u"dl"_qs, u"fieldset"_qs, u"figcaption"_qs, u"figure"_qs,
                                     u"footer"_qs, u"form"_qs, u"h1"_qs, u"h2"_qs, u"h3"_qs, u"h4"_qs, u"h5"_qs,
                                     u"h6"_qs, u"header"_qs, u"hgroup"_qs, u"main"_qs, u"menu"_qs, u"nav"_qs,
                                     u"ol"_qs, u"p"_qs, u"section"_qs, u"table"_qs, u"ul"_qs};
    return names;
}

// A character that joins the one before it into one user-perceived character, so a "<" it
// follows is not the start of a tag.
bool extendsPrevious(QChar c)
{
    const char16_t u = c.unicode();
    // No combining mark lies below U+0300, so ASCII and Latin text leaves here without a category
    // lookup.
    if (u < 0x300)
        return false;
    const QChar::Category category = c.category();
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
        || category == QChar::Mark_Enclosing || u == 0x200D || (u >= 0xFE00 && u <= 0xFE0F);
}

// The code point at `i`, a surrogate pair read whole.
char32_t codePointAt(QStringView text, qsizetype i)
{
    const QChar c = text[i];
    // An unpaired surrogate falls through and is returned as its own value, which is not a letter
    // and so can't begin or continue a tag name.
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(c, text[i + 1]);
    return c.unicode();
}

// A tag needs a letter directly after "<" or "</". This keeps "a < b" and "<3" as text. The bounds
// check comes first because codePointAt reads text[i] unchecked.
bool startsName(QStringView text, qsizetype i)
{
    return i < text.size() && QChar::isLetter(codePointAt(text, i));
}

// Past the tag name that starts at `from`: letters, numbers, "-" and ":".
qsizetype nameEnd(QStringView text, qsizetype from)
{
    qsizetype i = from;
    while (i < text.size()) {
        const char32_t c = codePointAt(text, i);
        if (!(QChar::isLetterOrNumber(c) || c == U'-' || c == U':'))
            break;
        // A character outside the BMP takes two UTF-16 units; stepping by one would land in the
        // middle of the pair and end the name there.
        i += QChar::requiresSurrogates(c) ? 2 : 1;
    }
    return i;
}

// The first "</" and `name` at or after `from`, in any letter case; the text's end when none.
qsizetype findEndTag(QStringView text, QStringView name, qsizetype from)
{
    const QString needle = u"</"_qs + name.toString();
    const qsizetype found = text.indexOf(needle, from, Qt::CaseInsensitive);
    // Returning the text's size instead of -1 lets callers slice up to the result without a
    // special case.
    return found < 0 ? text.size() : found;
}

// Length of the text without its trailing white space; 0 when it is all white space.
qsizetype trimmedEnd(QStringView text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].isSpace())
        --end;
    return end;
}

// Builds the tree in one pass. The bottom stack entry is a nameless root that gathers the
// top-level nodes, so there is a parent to append to at every moment. Both m_html and the keys of
// m_names are views, so the text must outlive the reader; the nodes own copies of what they hold.
class Reader
{
public:
    explicit Reader(QStringView html) : m_html(html) { m_stack.push_back(Entry{}); }

    QList<Node> read()
    {
        qsizetype i = 0;
        const qsizetype n = m_html.size();
        while (i < n) {
            if (m_html[i] != u'<' || i + 1 == n || extendsPrevious(m_html[i + 1])) {
                // The search starts one past i, so a "<" that counts as text is taken along with
                // what follows it and the loop moves forward.
                qsizetype next = m_html.indexOf(u'<', i + 1);
                if (next < 0)
                    next = n;
                appendText(m_html.sliced(i, next - i));
                i = next;
                continue;
            }
            i = markup(i);
        }
        // Elements still open at the end of the text get an empty close, which is how
        // closeUnclosed later recognises them.
        while (m_stack.size() > 1)
            popInto(QString());
        // Moves the result out of the root, so read() works once per reader.
        return std::move(m_stack.front().children);
    }

private:
    struct Entry
    {
        QString name;
        QString open;
        QList<Node> children;
    };

    void appendText(QStringView text)
    {
        // Adjacent text is merged into one node. "a < b" arrives in three pieces, "a ", "<" and "
        // b", and becomes a single text child. minify and closeUnclosed look at whole text nodes,
        // so split runs would change what they see.
        QList<Node> &siblings = m_stack.back().children;
        if (!siblings.isEmpty() && siblings.last().kind == Kind::text)
            siblings.last().text.append(text);
        else
            siblings.append(Node::textNode(text.toString()));
    }

    // Finishes the innermost element and hands it to its parent. There must be an entry above the
    // root. The entry is moved out before the pop, since afterwards back() is the parent.
    void popInto(QString close)
    {
        Entry entry = std::move(m_stack.back());
        m_stack.pop_back();
        m_stack.back().children.append(
            Node::element(std::move(entry.name), std::move(entry.open), std::move(entry.children), std::move(close)));
    }

    qsizetype declaration(qsizetype from, qsizetype end)
    {
        m_stack.back().children.append(Node::declarationNode(m_html.sliced(from, end - from).toString()));
        return end;
    }

    // At a "<" that is not the last character; gives where reading goes on.
    qsizetype markup(qsizetype i)
    {
        const qsizetype n = m_html.size();
        const QStringView rest = m_html.sliced(i);
        if (rest.startsWith(u"<!--")) {
            // A comment ends at the first "-->" after its opening four characters, whatever quotes
            // or tags it holds; without one it takes the rest of the text.
            const qsizetype found = m_html.indexOf(u"-->", i + 4);
            return declaration(i, found < 0 ? n : found + 3);
        }
        if (rest[1] == u'!' || rest[1] == u'?')
            return declaration(i, tagEnd(m_html, i).value_or(n));
        const bool isEnd = rest[1] == u'/';
        const qsizetype nameStart = i + (isEnd ? 2 : 1);
        // When no name follows or the tag never ends, just the "<" becomes text and reading
        // resumes right after it, so later markup is still recognised.
        const auto end = startsName(m_html, nameStart) ? tagEnd(m_html, i) : std::nullopt;
        if (!end) {
            appendText(rest.first(1));
            return i + 1;
        }
        const QString name = internedName(m_html.sliced(nameStart, nameEnd(m_html, nameStart) - nameStart));
        const QString tag = m_html.sliced(i, *end - i).toString();
        if (isEnd)
            endTag(name, tag);
        else
            return startTag(name, tag, *end);
        return *end;
    }

    void endTag(const QString &name, const QString &tag)
    {
        // Looks for the innermost open element of that name. Index 0 is the root and stands for
        // "no match"; such a stray end tag is kept as text so that rendering still reproduces the
        // input.
        size_t match = m_stack.size() - 1;
        while (match > 0 && m_stack[match].name != name)
            --match;
        if (match == 0) {
            appendText(tag);
            return;
        }
        // Elements opened inside the match end with it, without an end tag of their own. For
        // "<div><b>x</div>" the b is popped with an empty close, then the div receives "</div>".
        while (m_stack.size() - 1 > match)
            popInto(QString());
        popInto(tag);
    }

    qsizetype startTag(const QString &name, const QString &tag, qsizetype end)
    {
        // A trailing "/>" is honoured for any name, so "<div/>" becomes a childless element and
        // what follows is its sibling.
        if (voidElements().contains(name) || tag.endsWith(u"/>")) {
            m_stack.back().children.append(Node::element(name, tag, {}, QString()));
            return end;
        }
        // The content is taken as one text node up to the end tag, so a "<" in a script or pre is
        // not read as markup. Such an element never goes on the stack.
        if (rawTextElements().contains(name)) {
            const qsizetype stop = findEndTag(m_html, name, end);
            QList<Node> content;
            if (stop > end)
                content.append(Node::textNode(m_html.sliced(end, stop - end).toString()));
            qsizetype after = stop;
            QString close;
            // With no end tag, stop is the text's size and close stays empty. An end tag lacking
            // its ">" takes everything that is left.
            if (stop < m_html.size()) {
                after = tagEnd(m_html, stop).value_or(m_html.size());
                close = m_html.sliced(stop, after - stop).toString();
            }
            m_stack.back().children.append(Node::element(name, tag, std::move(content), std::move(close)));
            return after;
        }
        // A loop, because one start tag can end several elements: in "<tr><td>x<tr>" the second tr
        // closes the td and then the first tr.
        while (m_stack.size() > 1 && closesImplicitly(m_stack.back().name, name))
            popInto(QString());
        m_stack.push_back(Entry{name, tag, {}});
        return end;
    }

    // One shared string per tag name of the document, so elements do not each own a copy.
    QString internedName(QStringView written)
    {
        const auto found = m_names.find(written);
        if (found != m_names.end())
            return found->second;
        QString name = written.toString().toLower();
        // The key is a view of the spelling in m_html, so `written` must be a slice of that text.
        // "DIV" and "div" get separate entries whose values are both "div".
        m_names.emplace(written, name);
        return name;
    }

    QStringView m_html;
    std::vector<Entry> m_stack;
    struct ViewHash
    {
        size_t operator()(QStringView view) const noexcept { return qHash(view); }
    };
    std::unordered_map<QStringView, QString, ViewHash> m_names; // as written (in the text) → lower case
};

} // namespace

Node Node::textNode(QString text)
{
    Node node;
    node.kind = Kind::text;
    node.text = std::move(text);
    return node;
}

Node Node::declarationNode(QString markup)
{
    Node node;
    node.kind = Kind::declaration;
    node.text = std::move(markup);
    // Being a block puts a comment or doctype on a line of its own in appendPretty, and makes its
    // parent a block too.
    node.block = true;
    return node;
}

Node Node::element(QString name, QString open, QList<Node> children, QString close)
{
    Node node;
    node.kind = Kind::element;
    // Looking one level down is enough, as each child already carries the answer for its own
    // subtree. This has to run before name and children are moved from below. Code that later adds
    // or removes children must account for the flag, which is not recomputed.
    node.block = blockElements().contains(name)
              || std::any_of(children.cbegin(), children.cend(), [](const Node &child) { return child.block; });
    node.name = std::move(name);
    node.open = std::move(open);
    node.children = std::move(children);
    node.close = std::move(close);
    return node;
}

namespace {

// While a tree is taken apart, the lists of children still to free; none outside that.
thread_local std::vector<QList<Node>> *t_pendingChildren = nullptr;

} // namespace

Node::~Node()
{
    // A shared list has another owner, so dropping this reference frees no nodes and needs no
    // special handling.
    if (children.isEmpty() || !children.isDetached())
        return;
    // An outer destructor on this thread is already draining a list; handing the children to it
    // keeps the call depth constant however deep the tree is.
    if (t_pendingChildren) {
        t_pendingChildren->push_back(std::move(children));
        return;
    }
    // Freeing a list runs the destructors of its nodes, which hand their own lists back here
    // instead of freeing them in a nested call.
    std::vector<QList<Node>> pending;
    t_pendingChildren = &pending;
    pending.push_back(std::move(children));
    while (!pending.empty()) {
        // The list is moved out and popped before it is freed at the end of this iteration,
        // because freeing it makes the nodes' destructors push onto the same vector.
        QList<Node> list = std::move(pending.back());
        pending.pop_back();
    }
    // `pending` is a local, so the pointer must not outlive this call.
    t_pendingChildren = nullptr;
}

// Elements without content or end tag: the reader gives them no children, and neither
// closeUnclosed nor the scan expects a close for them.
const QSet<QString> &voidElements()
{
    static const QSet<QString> names{u"area"_qs, u"base"_qs, u"br"_qs, u"col"_qs, u"embed"_qs, u"hr"_qs, u"img"_qs,
                                     u"input"_qs, u"link"_qs, u"meta"_qs, u"param"_qs, u"source"_qs, u"track"_qs,
                                     u"wbr"_qs};
    return names;
}

// Elements whose content is kept verbatim. Since pre is among them, tags inside a pre stay plain
// text in the tree and its white space survives both writers.
const QSet<QString> &rawTextElements()
{
    static const QSet<QString> names{u"pre"_qs, u"script"_qs, u"style"_qs, u"textarea"_qs};
    return names;
}

// Names that get their own line and next to which blank text may go. Elements such as br, img and
// span are absent, so they stay within the surrounding line.
const QSet<QString> &blockElements()
{
    static const QSet<QString> names{
        u"html"_qs,     u"head"_qs,       u"body"_qs,     u"title"_qs,    u"meta"_qs,       u"link"_qs,
        u"base"_qs,     u"script"_qs,     u"style"_qs,    u"noscript"_qs, u"template"_qs,   u"address"_qs,
        u"article"_qs,  u"aside"_qs,      u"blockquote"_qs, u"details"_qs, u"dialog"_qs,    u"dd"_qs,
        u"div"_qs,      u"dl"_qs,         u"dt"_qs,       u"fieldset"_qs, u"figcaption"_qs, u"figure"_qs,
        u"footer"_qs,   u"form"_qs,       u"h1"_qs,       u"h2"_qs,       u"h3"_qs,         u"h4"_qs,
        u"h5"_qs,       u"h6"_qs,         u"header"_qs,   u"hgroup"_qs,   u"hr"_qs,         u"li"_qs,
        u"main"_qs,     u"nav"_qs,        u"ol"_qs,       u"p"_qs,        u"pre"_qs,        u"section"_qs,
        u"summary"_qs,  u"table"_qs,      u"caption"_qs,  u"colgroup"_qs, u"col"_qs,        u"thead"_qs,
        u"tbody"_qs,    u"tfoot"_qs,      u"tr"_qs,       u"td"_qs,       u"th"_qs,         u"ul"_qs,
        u"menu"_qs,     u"legend"_qs,     u"option"_qs,   u"optgroup"_qs, u"select"_qs,     u"textarea"_qs,
        u"iframe"_qs,   u"video"_qs,      u"audio"_qs,    u"canvas"_qs,   u"picture"_qs,    u"svg"_qs};
    return names;
}

bool isBlock(const Node &node)
{
    return node.block;
}

// Expects lower-case names. Callers ask about the innermost open element, so in "<li><b>x<li>" the
// open b shields the outer li and the second li nests inside the b.
bool closesImplicitly(QStringView open, QStringView next)
{
    if (open == u"p")
        return paragraphClosers().contains(next.toString());
    if (open == u"li")
        return next == u"li";
    if (open == u"dt" || open == u"dd")
        return next == u"dt" || next == u"dd";
    if (open == u"tr")
        return next == u"tr";
    // A tr also ends a cell; the caller's loop then asks again and ends the row itself.
    if (open == u"td" || open == u"th")
        return next == u"td" || next == u"th" || next == u"tr";
    if (open == u"option")
        return next == u"option" || next == u"optgroup";
    return false;
}

std::optional<qsizetype> tagEnd(QStringView html, qsizetype from)
{
    // A null quote means "outside quotes"; inside, just the same quote character ends it. In <a
    // title="x>y"> the ">" at index 11 is skipped and the one at 14 gives 15. A quote left open
    // hides every later ">", so the result is none.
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
    return std::nullopt;
}

QList<Node> parse(QStringView html)
{
    return Reader(html).read();
}

namespace {

// Appends the node's source text to `out`. An element is pushed again with closing set before its
// children, so its end tag is written after them.
void renderInto(const Node &node, QString &out)
{
    if (node.kind != Kind::element) {
        out.append(node.text);
        return;
    }
    // An element's close waits on the stack below its children.
    std::vector<std::pair<const Node *, bool>> stack{{&node, false}};
    while (!stack.empty()) {
        auto [current, closing] = stack.back();
        stack.pop_back();
        if (closing) {
            out.append(current->close);
            continue;
        }
        if (current->kind != Kind::element) {
            out.append(current->text);
            continue;
        }
        out.append(current->open);
        stack.push_back({current, true});
        // Pushed in reverse so that the first child is on top and comes out first.
        for (qsizetype i = current->children.size(); i > 0; --i)
            stack.push_back({&current->children[i - 1], false});
    }
}

} // namespace

QString render(const Node &node)
{
    QString out;
    renderInto(node, out);
    return out;
}

QList<Node> closeUnclosed(QList<Node> nodes, QStringView marker)
{
    // Each element's repair touches only its own close and last text child, so the order of
    // the walk does not matter.
    std::vector<QList<Node> *> pending{&nodes};
    // The pointers stay valid because no list gains or loses nodes during the walk; just strings
    // change. Iterating detaches a list shared with the caller, so the caller's copy keeps its
    // content.
    while (!pending.empty()) {
        QList<Node> &list = *pending.back();
        pending.pop_back();
        for (Node &node : list) {
            if (node.kind != Kind::element)
                continue;
            const bool raw = rawTextElements().contains(node.name);
            if (!raw && !node.children.isEmpty())
                pending.push_back(&node.children);
            const bool needsEnd = node.close.isEmpty() && !voidElements().contains(node.name) && !node.open.endsWith(u"/>");
            if (!needsEnd)
                continue;
            // Trimming makes the new end tag follow the last word: "<p>Hello" with a line break
            // after it becomes "<p>Hello", the marker, then "</p>". A last child that is an
            // element is left alone.
            if (!node.children.isEmpty() && node.children.last().kind == Kind::text) {
                QString &text = node.children.last().text;
                text.truncate(trimmedEnd(text));
            }
            node.close = marker.toString() + u"</"_qs + node.name + u'>';
        }
    }
    return nodes;
}

// Walks the tree with one frame per nested block. With depth 0 and a two-blank indent, "<div>a
// <b>b</b><p>c</p></div>" gives four entries: "<div>", "  a <b>b</b>", "  <p>c</p>" and "</div>".
void appendPretty(const QList<Node> &nodes, int depth, QStringView indent, QStringList &lines)
{
    struct Frame
    {
        const QList<Node> *nodes;
        qsizetype next = 0;
        int depth = 0;
        QString buffer;
        const Node *owner = nullptr; // its close follows the children
    };
    const QString unit = indent.toString();
    std::vector<QString> prefixes; // by level, made once each
    const auto line = [&](int level, const QString &text) {
        // Grows the table up to the requested level; a level must not be negative, as it is used
        // as an index.
        while (prefixes.size() <= size_t(level))
            prefixes.push_back(unit.repeated(qsizetype(prefixes.size())));
        lines.append(prefixes[size_t(level)] + text);
    };
    // Ends the current inline run. A run of nothing but white space adds no entry, which is how
    // the old indentation between blocks disappears.
    const auto flush = [&](Frame &frame) {
        const QString trimmed = frame.buffer.trimmed();
        if (!trimmed.isEmpty())
            line(frame.depth, trimmed);
        frame.buffer.clear();
    };
    std::vector<Frame> stack;
    stack.push_back(Frame{&nodes, 0, depth, {}, nullptr});
    while (!stack.empty()) {
        Frame &frame = stack.back();
        if (frame.next == frame.nodes->size()) {
            flush(frame);
            // Owner and level are copied out first, since the pop destroys the frame they are read
            // from.
            const Node *owner = frame.owner;
            const int level = frame.depth - 1;
            stack.pop_back();
            if (owner && !owner->close.isEmpty())
                line(level, owner->close);
            continue;
        }
        const Node &node = (*frame.nodes)[frame.next++];
        if (!node.block) {
            renderInto(node, frame.buffer);
            continue;
        }
        // The inline run before this block has to be written first to keep the document order.
        flush(frame);
        // Only an element with a block child is spread over several lines. Others are written
        // whole, because line breaks added among inline content could show up as spaces.
        const bool nests = node.kind == Kind::element && !rawTextElements().contains(node.name)
                        && std::any_of(node.children.cbegin(), node.children.cend(), [](const Node &c) { return c.block; });
        if (!nests) {
            line(frame.depth, render(node));
            continue;
        }
        line(frame.depth, node.open);
        // Read before the push, which may reallocate the stack and leave `frame` dangling.
        const int inner = frame.depth + 1;
        stack.push_back(Frame{&node.children, 0, inner, {}, &node});
    }
}

// Joins the nodes without added line breaks. In "<ul> <li>a b</li> </ul>" both blanks beside the
// li go and the one in "a b" stays, giving "<ul><li>a b</li></ul>".
QString minify(const QList<Node> &nodes, bool collapse)
{
    struct Frame
    {
        const QList<Node> *nodes;
        qsizetype next = 0;
        bool collapse = false;
        const Node *owner = nullptr;
    };
    QString out;
    std::vector<Frame> stack{Frame{&nodes, 0, collapse, nullptr}};
    while (!stack.empty()) {
        Frame &frame = stack.back();
        const QList<Node> &list = *frame.nodes;
        if (frame.next == list.size()) {
            if (frame.owner)
                out.append(frame.owner->close);
            stack.pop_back();
            continue;
        }
        const qsizetype k = frame.next++;
        const Node &node = list[k];
        switch (node.kind) {
        case Kind::text: {
            // The two end tests come first and keep list[k - 1] and list[k + 1] in range.
            const bool edge = k == 0 || k + 1 == list.size() || list[k - 1].block || list[k + 1].block;
            // Blank text between two inline elements is kept, since it separates words there; text
            // with any visible character is kept whole, its outer blanks included.
            if (!(frame.collapse && edge && node.text.trimmed().isEmpty()))
                out.append(node.text);
            break;
        }
        case Kind::declaration:
            out.append(node.text);
            break;
        case Kind::element:
            if (rawTextElements().contains(node.name)) {
                renderInto(node, out);
                break;
            }
            out.append(node.open);
            // `collapse` covers the top level alone; below it, an element drops blank edges just
            // when it has a block child.
            stack.push_back(Frame{&node.children, 0,
                                  std::any_of(node.children.cbegin(), node.children.cend(),
                                              [](const Node &c) { return c.block; }),
                                  &node});
            break;
        }
    }
    return out;
}

// Reports an element when an outer end tag, a start tag that implies its end, or the end of the
// text finishes it. "<ul><li>a<li>b</ul>" gives three elements and two unclosed li: the first
// ended by the second, the second by "</ul>".
Scan unclosedElements(QStringView html)
{
    Scan scan;
    std::vector<Unclosed> stack;
    QList<Unclosed> found;
    const qsizetype n = html.size();
    int line = 1;
    qsizetype counted = 0;
    // The line at `position`, counting the line feeds before it.
    const auto lineAt = [&](qsizetype position) {
        // `counted` keeps its place between calls, so the line feeds are counted once over the
        // whole scan. Positions must therefore be asked for in ascending order.
        for (; counted < position; ++counted) {
            if (html[counted] == u'\n')
                ++line;
        }
        return line;
    };
    qsizetype i = 0;
    while (i < n) {
        if (html[i] != u'<' || i + 1 == n || extendsPrevious(html[i + 1])) {
            const qsizetype next = html.indexOf(u'<', i + 1);
            i = next < 0 ? n : next;
            continue;
        }
        const QChar after = html[i + 1];
        if (after == u'!' && i + 3 < n && html[i + 2] == u'-' && html[i + 3] == u'-') {
            const qsizetype close = html.indexOf(u"-->", i + 4);
            i = close < 0 ? n : close + 3;
            continue;
        }
        if (after == u'!' || after == u'?') {
            const qsizetype close = html.indexOf(u'>', i);
            i = close < 0 ? n : close + 1;
            continue;
        }
        const bool isEnd = after == u'/';
        const qsizetype nameStart = i + (isEnd ? 2 : 1);
        if (!startsName(html, nameStart)) {
            ++i;
            continue;
        }
        const qsizetype end = nameEnd(html, nameStart);
        const QString name = html.sliced(nameStart, end - nameStart).toString().toLower();
        // Starting at end - 1 makes tagEnd look from the first character after the name. A tag
        // that never ends gives g == n, which rules out selfClosed and sends i to the end of the
        // text.
        const qsizetype g = tagEnd(html, end - 1).value_or(n + 1) - 1; // the ">"
        const bool selfClosed = g < n && g > 0 && html[g - 1] == u'/';
        const Unclosed record{name, lineAt(i)};
        i = std::min(g + 1, n);
        if (isEnd) {
            auto match = std::find_if(stack.rbegin(), stack.rend(), [&](const Unclosed &r) { return r.name == name; });
            if (match != stack.rend()) {
                // base() of a reverse iterator points one past its element, hence the step back to
                // the match. Everything above it was still open and is reported; the match itself
                // is not. An end tag without a match is ignored.
                const auto base = match.base() - 1;
                for (auto it = base + 1; it != stack.end(); ++it)
                    found.append(*it);
                stack.erase(base, stack.end());
            }
            continue;
        }
        ++scan.elements;
        if (voidElements().contains(name) || selfClosed)
            continue;
        if (rawTextElements().contains(name)) {
            const qsizetype stop = findEndTag(html, name, i);
            if (stop == n) {
                found.append(record);
                i = n;
            } else {
                // Scanning resumes at the "</", so the next turn of the loop handles the end tag
                // and takes this record off the stack.
                stack.push_back(record);
                i = stop;
            }
            continue;
        }
        while (!stack.empty() && closesImplicitly(stack.back().name, name)) {
            found.append(stack.back());
            stack.pop_back();
        }
        stack.push_back(record);
    }
    for (const Unclosed &record : stack)
        found.append(record);
    // Records were added in the order the elements ended, not opened. A stable sort keeps that
    // order for elements starting on the same line.
    std::stable_sort(found.begin(), found.end(), [](const Unclosed &a, const Unclosed &b) { return a.line < b.line; });
    scan.unclosed = std::move(found);
    return scan;
}

} // namespace DesktopWorkspace::QelHTMLFormatter
