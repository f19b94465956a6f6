#include "Engines/HTML/QelHTMLFormatter.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace DesktopWorkspace::QelHTMLFormatter {

namespace {

using namespace std::string_view_literals;
using Kind = Node::Kind;

static_assert(sizeof(Node) == 64);

constexpr std::u16string_view voidNames[] = {u"area"sv, u"base"sv, u"br"sv,    u"col"sv,    u"embed"sv,
                                             u"hr"sv,   u"img"sv,  u"input"sv, u"link"sv,   u"meta"sv,
                                             u"param"sv, u"source"sv, u"track"sv, u"wbr"sv};

// The elements a browser opens again after an end tag of an outer element closed them.
constexpr std::u16string_view formattingNames[] = {u"a"sv,    u"b"sv,      u"big"sv, u"code"sv, u"em"sv,
                                                   u"font"sv, u"i"sv,      u"nobr"sv, u"s"sv,    u"small"sv,
                                                   u"strike"sv, u"strong"sv, u"tt"sv, u"u"sv};
// The elements a browser treats apart when it repairs misnested tags: an end tag of an
// inline element never closes one of these, and the first of them inside a misnested
// formatting element is where that element's content goes on.
constexpr std::u16string_view specialNames[] = {
    u"address"sv, u"applet"sv,   u"area"sv,     u"article"sv,  u"aside"sv,    u"base"sv,     u"basefont"sv, u"bgsound"sv,
    u"blockquote"sv, u"body"sv,  u"br"sv,       u"button"sv,   u"caption"sv,  u"center"sv,   u"col"sv,      u"colgroup"sv,
    u"dd"sv,      u"details"sv,  u"dir"sv,      u"div"sv,      u"dl"sv,       u"dt"sv,       u"embed"sv,    u"fieldset"sv,
    u"figcaption"sv, u"figure"sv, u"footer"sv,  u"form"sv,     u"frame"sv,    u"frameset"sv, u"h1"sv,       u"h2"sv,
    u"h3"sv,      u"h4"sv,       u"h5"sv,       u"h6"sv,       u"head"sv,     u"header"sv,   u"hgroup"sv,   u"hr"sv,
    u"html"sv,    u"iframe"sv,   u"img"sv,      u"input"sv,    u"keygen"sv,   u"li"sv,       u"link"sv,     u"listing"sv,
    u"main"sv,    u"marquee"sv,  u"menu"sv,     u"meta"sv,     u"nav"sv,      u"noembed"sv,  u"noframes"sv, u"noscript"sv,
    u"object"sv,  u"ol"sv,       u"p"sv,        u"param"sv,    u"plaintext"sv, u"pre"sv,     u"script"sv,   u"search"sv,
    u"section"sv, u"select"sv,   u"source"sv,   u"style"sv,    u"summary"sv,  u"table"sv,    u"tbody"sv,    u"td"sv,
    u"template"sv, u"textarea"sv, u"tfoot"sv,   u"th"sv,       u"thead"sv,    u"title"sv,    u"tr"sv,       u"track"sv,
    u"ul"sv,      u"wbr"sv,      u"xmp"sv};
// Where an element stops being "in scope" for an end tag looking for it.
constexpr std::u16string_view scopeNames[] = {u"applet"sv, u"caption"sv, u"html"sv,   u"table"sv,
                                              u"td"sv,     u"th"sv,      u"marquee"sv, u"object"sv, u"template"sv};
// The elements that start a fresh run of formatting inside them (a cell, a caption).
constexpr std::u16string_view markerNames[] = {u"applet"sv, u"caption"sv, u"marquee"sv, u"object"sv,
                                               u"td"sv,     u"th"sv,      u"template"sv};
// The start tags that end an open paragraph wherever it is in scope, with what is open inside
// it. A pre, read here as verbatim text, stays inside the paragraph it is written in.
constexpr std::u16string_view paragraphEnders[] = {
    u"address"sv, u"article"sv, u"aside"sv, u"blockquote"sv, u"center"sv, u"details"sv, u"dialog"sv, u"dir"sv,
    u"div"sv,     u"dl"sv,      u"fieldset"sv, u"figcaption"sv, u"figure"sv, u"footer"sv, u"header"sv, u"hgroup"sv,
    u"main"sv,    u"menu"sv,    u"nav"sv,   u"ol"sv,         u"p"sv,      u"search"sv,  u"section"sv, u"summary"sv,
    u"ul"sv,      u"h1"sv,      u"h2"sv,    u"h3"sv,         u"h4"sv,     u"h5"sv,      u"h6"sv,      u"listing"sv,
    u"form"sv,    u"table"sv,   u"hr"sv,    u"xmp"sv,        u"li"sv,     u"dd"sv,      u"dt"sv};
// The end tags that close their element wherever it is in scope, with what is open inside it.
constexpr std::u16string_view scopedEnds[] = {
    u"address"sv, u"article"sv, u"aside"sv, u"blockquote"sv, u"button"sv, u"center"sv, u"details"sv, u"dialog"sv,
    u"dir"sv,     u"div"sv,     u"dl"sv,    u"fieldset"sv,   u"figcaption"sv, u"figure"sv, u"footer"sv, u"header"sv,
    u"hgroup"sv,  u"listing"sv, u"main"sv,  u"menu"sv,       u"nav"sv,    u"ol"sv,      u"pre"sv,     u"search"sv,
    u"section"sv, u"summary"sv, u"ul"sv,    u"li"sv,         u"dd"sv,     u"dt"sv,      u"p"sv,       u"h1"sv,
    u"h2"sv,      u"h3"sv,      u"h4"sv,    u"h5"sv,         u"h6"sv};
constexpr std::u16string_view headingNames[] = {u"h1"sv, u"h2"sv, u"h3"sv, u"h4"sv, u"h5"sv, u"h6"sv};

constexpr std::u16string_view rawTextNames[] = {u"pre"sv, u"script"sv, u"style"sv, u"textarea"sv};

constexpr std::u16string_view blockNames[] = {
    u"html"sv,    u"head"sv,     u"body"sv,     u"title"sv,      u"meta"sv,       u"link"sv,     u"base"sv,
    u"script"sv,  u"style"sv,    u"noscript"sv, u"template"sv,   u"address"sv,    u"article"sv,  u"aside"sv,
    u"blockquote"sv, u"details"sv, u"dialog"sv, u"dd"sv,         u"div"sv,        u"dl"sv,       u"dt"sv,
    u"fieldset"sv, u"figcaption"sv, u"figure"sv, u"footer"sv,    u"form"sv,       u"h1"sv,       u"h2"sv,
    u"h3"sv,      u"h4"sv,       u"h5"sv,       u"h6"sv,         u"header"sv,     u"hgroup"sv,   u"hr"sv,
    u"li"sv,      u"main"sv,     u"nav"sv,      u"ol"sv,         u"p"sv,          u"pre"sv,      u"section"sv,
    u"summary"sv, u"table"sv,    u"caption"sv,  u"colgroup"sv,   u"col"sv,        u"thead"sv,    u"tbody"sv,
    u"tfoot"sv,   u"tr"sv,       u"td"sv,       u"th"sv,         u"ul"sv,         u"menu"sv,     u"legend"sv,
    u"option"sv,  u"optgroup"sv, u"select"sv,   u"textarea"sv,   u"iframe"sv,     u"video"sv,    u"audio"sv,
    u"canvas"sv,  u"picture"sv,  u"svg"sv};

constexpr std::u16string_view paragraphClosers[] = {
    u"address"sv, u"article"sv, u"aside"sv, u"blockquote"sv, u"details"sv, u"div"sv,    u"dl"sv,
    u"fieldset"sv, u"figcaption"sv, u"figure"sv, u"footer"sv, u"form"sv,   u"h1"sv,     u"h2"sv,
    u"h3"sv,      u"h4"sv,      u"h5"sv,    u"h6"sv,         u"header"sv,  u"hgroup"sv, u"main"sv,
    u"menu"sv,    u"nav"sv,     u"ol"sv,    u"p"sv,          u"section"sv, u"table"sv,  u"ul"sv};

constexpr std::u16string_view listItemEnders[] = {u"li"sv};
constexpr std::u16string_view definitionEnders[] = {u"dt"sv, u"dd"sv};
constexpr std::u16string_view rowEnders[] = {u"tr"sv};
constexpr std::u16string_view cellEnders[] = {u"td"sv, u"th"sv, u"tr"sv};
constexpr std::u16string_view optionEnders[] = {u"option"sv, u"optgroup"sv};

// The elements a start tag can end without an end tag, and the start tags that do.
struct ImpliedEnd
{
    std::u16string_view open;
    std::span<const std::u16string_view> next;
};
constexpr ImpliedEnd impliedEnds[] = {{u"p"sv, paragraphClosers}, {u"li"sv, listItemEnders}, {u"dt"sv, definitionEnders},
                                      {u"dd"sv, definitionEnders}, {u"tr"sv, rowEnders},     {u"td"sv, cellEnders},
                                      {u"th"sv, cellEnders},       {u"option"sv, optionEnders}};

struct ViewHash
{
    size_t operator()(QStringView view) const noexcept { return qHash(view); }
};

bool among(std::span<const std::u16string_view> names, QStringView name)
{
    return std::any_of(names.begin(), names.end(), [name](std::u16string_view n) {
        return n.size() == size_t(name.size()) && n.front() == name.front().unicode() && QStringView(n) == name;
    });
}

// The elements whose end tag HTML lets a writer leave out, where the next start tag or the end
// of the parent implies it: "<ul><li>a<li>b</ul>" is valid as written.
constexpr std::u16string_view omissibleEnds[] = {
    u"li"sv,    u"p"sv,     u"dt"sv,    u"dd"sv,    u"tr"sv,       u"td"sv,   u"th"sv,   u"option"sv, u"optgroup"sv,
    u"thead"sv, u"tbody"sv, u"tfoot"sv, u"colgroup"sv, u"rb"sv,    u"rt"sv,   u"rtc"sv,  u"rp"sv,
    u"html"sv,  u"head"sv,  u"body"sv};

bool endTagOmissible(QStringView name)
{
    return among(omissibleEnds, name);
}

const ImpliedEnd *impliedEnd(QStringView open)
{
    const auto found = std::find_if(std::begin(impliedEnds), std::end(impliedEnds),
                                    [open](const ImpliedEnd &rule) { return QStringView(rule.open) == open; });
    return found == std::end(impliedEnds) ? nullptr : found;
}

// A character that joins the one before it into one user-perceived character, so a "<" it
// follows is not the start of a tag.
bool extendsPrevious(QChar c)
{
    const char16_t u = c.unicode();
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
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(c, text[i + 1]);
    return c.unicode();
}

bool startsName(QStringView text, qsizetype i)
{
    return i < text.size() && QChar::isLetter(codePointAt(text, i));
}

// Past the tag name that starts at `from`: letters, numbers, "-" and ":".
qsizetype nameEnd(QStringView text, qsizetype from)
{
    qsizetype i = from;
    while (i < text.size()) {
        const char16_t u = text[i].unicode();
        if (u < 0x80) { // without the Unicode tables
            if (!((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'-' || u == u':'))
                break;
            ++i;
            continue;
        }
        const char32_t c = codePointAt(text, i);
        if (!QChar::isLetterOrNumber(c))
            break;
        i += QChar::requiresSurrogates(c) ? 2 : 1;
    }
    return i;
}

// The first "</" and `name` at or after `from`, in any letter case; the text's end when none.
qsizetype findEndTag(QStringView text, QStringView name, qsizetype from)
{
    const QString needle = u"</"_qs + name.toString();
    const qsizetype found = text.indexOf(needle, from, Qt::CaseInsensitive);
    return found < 0 ? text.size() : found;
}

// Whether a tag ends in "/>"; asked at every start tag, so compared in place.
bool selfClosing(QStringView tag)
{
    const qsizetype n = tag.size();
    return n >= 2 && tag[n - 2] == u'/' && tag[n - 1] == u'>';
}

qsizetype trimmedEnd(QStringView text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].isSpace())
        --end;
    return end;
}

bool nestsBlocks(const Node &node)
{
    return std::any_of(node.children().begin(), node.children().end(), [](const Node &child) { return child.block; });
}

// A start tag's attributes, each as "name=value" with the name in lower case, sorted: two
// tags are alike when these are equal, whatever their order and quotes.
QStringList attributesOf(QStringView tag)
{
    QStringList attributes;
    qsizetype i = 1;
    const qsizetype n = tag.size() - 1; // before the ">"
    while (i < n && !tag[i].isSpace() && tag[i] != u'/')
        ++i;
    while (i < n) {
        while (i < n && (tag[i].isSpace() || tag[i] == u'/'))
            ++i;
        const qsizetype start = i;
        while (i < n && !tag[i].isSpace() && tag[i] != u'=' && tag[i] != u'/')
            ++i;
        if (i == start)
            break;
        QString attribute = tag.sliced(start, i - start).toString().toLower();
        while (i < n && tag[i].isSpace())
            ++i;
        attribute += u'=';
        if (i < n && tag[i] == u'=') {
            ++i;
            while (i < n && tag[i].isSpace())
                ++i;
            if (i < n && (tag[i] == u'"' || tag[i] == u'\'')) {
                const QChar quote = tag[i++];
                const qsizetype from = i;
                while (i < n && tag[i] != quote)
                    ++i;
                attribute += tag.sliced(from, i - from);
                ++i;
            } else {
                const qsizetype from = i;
                while (i < n && !tag[i].isSpace())
                    ++i;
                attribute += tag.sliced(from, i - from);
            }
        }
        attributes.append(attribute);
    }
    attributes.sort();
    return attributes;
}

// Reads a text into a tree. The children of the open elements wait in one list, the deepest
// last; when an element ends, its children move to the tree's storage side by side and the
// element joins its parent's.
class Reader
{
public:
    // `repair`: whether it reads misnested markup as a browser does, opening elements again
    // and moving blocks; without, an end tag closes what is open inside its element and the
    // tree renders as the text it was read from.
    Reader(QStringView html, std::vector<std::vector<Node>> &blocks, QStringList &kept, std::optional<Unrepaired> &unrepaired,
           bool repair)
        : m_html(html), m_blocks(blocks), m_kept(kept), m_unrepaired(unrepaired), m_repair(repair)
    {
        m_stack.push_back(Open{});
    }

    // Gives the top-level nodes.
    Nodes read()
    {
        qsizetype i = 0;
        const qsizetype n = m_html.size();
        while (i < n) {
            if (m_html[i] != u'<' || i + 1 == n || extendsPrevious(m_html[i + 1])) {
                qsizetype next = m_html.indexOf(u'<', i + 1);
                if (next < 0)
                    next = n;
                const QStringView text = m_html.sliced(i, next - i);
                if (inTableOutsideCells()) {
                    // White space between a table's parts stays in the table.
                    if (!text.trimmed().isEmpty())
                        notFollowed(i, u"text inside <"_qs + m_stack.back().name->lower.toString() + movedOut);
                } else if (m_selects == 0) {
                    reopen();
                }
                appendText(text);
                i = next;
                continue;
            }
            i = markup(i);
        }
        while (m_stack.size() > 1)
            popInto({});
        return place(0);
    }

private:
    // One per element name, whatever its spellings.
    struct Name
    {
        QStringView lower;
        bool isVoid = false;
        bool rawText = false;
        bool block = false;
        const ImpliedEnd *impliedEnd = nullptr; // the start tags that end it, if any
        bool formatting = false;
        bool special = false;
        bool scope = false;  // an end tag looks no further out than this
        bool marker = false; // formatting outside does not go on inside it
    };
    struct Open
    {
        const Name *name = nullptr;
        QStringView open;
        size_t first = 0; // its first child in m_pending
        bool reopened = false;
        quint32 id = 0;
    };
    // A formatting element a browser keeps for what follows: open, or closed by an end tag of
    // an outer element and opened again before the next text. A marker (id 0) stands for a
    // cell or caption, whose content starts a run of its own.
    struct Active
    {
        const Name *name = nullptr;
        QStringView open;
        quint32 id = 0;
        QString alike; // the name and attributesOf(open), one text; with the marker count
    };

    // Nodes per block of storage: a few hundred kilobytes.
    static constexpr size_t blockSize = 4096;

    void appendText(QStringView text)
    {
        if (m_pending.size() > m_stack.back().first && m_pending.back().kind == Kind::text) {
            // Reading took nothing else since that text went to the same parent, so the two are
            // side by side.
            QStringView &last = m_pending.back().markup;
            Q_ASSERT(last.data() + last.size() == text.data());
            last = QStringView(last.data(), last.size() + text.size());
            return;
        }
        m_pending.push_back(Node{.kind = Kind::text, .markup = text});
    }

    // Moves the pending nodes from `from` on to the tree's storage, where they never move again.
    Nodes place(size_t from)
    {
        const size_t count = m_pending.size() - from;
        if (count == 0)
            return {};
        std::vector<Node> &block = room(count);
        const size_t at = block.size();
        block.insert(block.end(), m_pending.cbegin() + qsizetype(from), m_pending.cend());
        m_pending.resize(from);
        return Nodes(block.data() + at, count);
    }

    // A block with room for `count` more nodes; a group larger than a block gets one of its own.
    std::vector<Node> &room(size_t count)
    {
        if (count >= blockSize) {
            const auto own = m_blocks.insert(m_blocks.empty() ? m_blocks.end() : m_blocks.end() - 1, std::vector<Node>());
            own->reserve(count);
            return *own;
        }
        if (m_blocks.empty() || m_blocks.back().capacity() - m_blocks.back().size() < count) {
            m_blocks.emplace_back();
            m_blocks.back().reserve(blockSize);
        }
        return m_blocks.back();
    }

    void appendElement(const Name &name, QStringView open, Nodes children, QStringView close, bool reopened = false)
    {
        Node node{.kind = Kind::element,
                  .reopened = reopened,
                  .childCount = quint32(children.size()),
                  .firstChild = children.data(),
                  .markup = open,
                  .name = name.lower,
                  .close = close};
        node.block = name.block || nestsBlocks(node);
        m_pending.push_back(node);
    }

    void popInto(QStringView close)
    {
        const Open entry = m_stack.back();
        m_stack.pop_back();
        m_openIds.remove(entry.id);
        countOpen(*entry.name, -1);
        const Nodes children = place(entry.first);
        appendElement(*entry.name, entry.open, children, close, entry.reopened);
        if (entry.name->marker)
            clearToMarker();
    }

    // Pops up to and including the open element at `k`, which gets `close`.
    void popTo(size_t k, QStringView close)
    {
        while (m_stack.size() - 1 > k)
            popInto({});
        popInto(close);
    }

    void clearToMarker()
    {
        while (!m_active.empty()) {
            const bool marker = m_active.back().id == 0;
            eraseActive(m_active.size() - 1);
            if (marker)
                break;
        }
    }

    // Every change of m_active goes through these, which keep the counts of alike entries
    // and the set of ids in it, so that a long run of formatting costs no walk of it per tag.
    void insertActive(size_t at, Active entry)
    {
        if (entry.id == 0) {
            ++m_markers;
        } else {
            ++m_alike[entry.alike];
            m_activeIds.insert(entry.id);
        }
        m_active.insert(m_active.begin() + qsizetype(at), std::move(entry));
    }

    void eraseActive(size_t at)
    {
        const Active &entry = m_active[at];
        if (entry.id == 0) {
            --m_markers;
        } else {
            if (--m_alike[entry.alike] == 0)
                m_alike.remove(entry.alike);
            m_activeIds.remove(entry.id);
        }
        m_active.erase(m_active.begin() + qsizetype(at));
    }

    void setActiveId(size_t at, quint32 id)
    {
        m_activeIds.remove(m_active[at].id);
        m_active[at].id = id;
        m_activeIds.insert(id);
    }

    QString alikeKey(const Name &name, QStringView tag) const
    {
        return QString::number(m_markers) + u' ' + name.lower.toString() + u' ' + attributesOf(tag).join(u'\n');
    }

    // Where the open element `id` is on the stack; none when it is no longer open.
    std::optional<size_t> onStack(quint32 id) const
    {
        for (size_t k = m_stack.size(); k-- > 1;)
            if (m_stack[k].id == id)
                return k;
        return std::nullopt;
    }

    std::optional<size_t> activeAt(quint32 id) const
    {
        for (size_t k = m_active.size(); k-- > 0;)
            if (m_active[k].id == id)
                return k;
        return std::nullopt;
    }

    size_t push(const Name &name, QStringView tag, bool reopened = false)
    {
        m_stack.push_back(Open{&name, tag, m_pending.size(), reopened, ++m_lastId});
        m_openIds.insert(m_lastId);
        countOpen(name, 1);
        return m_stack.size() - 1;
    }

    // Whether the formatting elements kept for what follows open again before this start tag:
    // before any but a block's (and a few that hold other content).
    static bool reopensBefore(const Name &name)
    {
        static constexpr std::u16string_view reopening[] = {u"applet"sv, u"area"sv,  u"br"sv,    u"button"sv,
                                                            u"embed"sv,  u"image"sv, u"img"sv,   u"input"sv,
                                                            u"keygen"sv, u"marquee"sv, u"object"sv, u"select"sv,
                                                            u"wbr"sv,    u"xmp"sv};
        return !name.special || among(reopening, name.lower);
    }

    // Whether the open element is a table or a part of one that holds cells, not content.
    bool inTableOutsideCells() const
    {
        static constexpr std::u16string_view parts[] = {u"table"sv, u"tbody"sv, u"thead"sv, u"tfoot"sv, u"tr"sv};
        return m_stack.size() > 1 && among(parts, m_stack.back().name->lower);
    }

    static constexpr QLatin1StringView movedOut{"> outside its cells, which a browser moves before the table"};

    void notFollowed(qsizetype at, QString what)
    {
        if (!m_unrepaired)
            m_unrepaired = Unrepaired{at, std::move(what)};
    }

    // How many selects, paragraphs and buttons are open, asked at every tag and text: a block's
    // start tag looks for an open paragraph only where there is one.
    void countOpen(const Name &name, int change)
    {
        if (name.lower == u"select")
            m_selects += change;
        else if (name.lower == u"p")
            m_paragraphs += change;
        else if (name.lower == u"button")
            m_buttons += change;
    }

    // A formatting element joins the ones kept for what follows; of more than three alike
    // (same name and attributes) since the last marker, the earliest is no longer kept.
    void keepFormatting(const Open &open)
    {
        QString alike = alikeKey(*open.name, open.open);
        if (m_alike.value(alike) >= 3) {
            std::optional<size_t> earliest;
            for (size_t k = m_active.size(); k-- > 0 && m_active[k].id != 0;) {
                if (m_active[k].alike == alike)
                    earliest = k;
            }
            eraseActive(*earliest);
        }
        insertActive(m_active.size(), Active{open.name, open.open, open.id, std::move(alike)});
    }

    // The formatting elements an end tag of an outer element closed are opened again before
    // the next text or inline start tag, as a browser reconstructs them.
    void reopen()
    {
        if (!m_repair || m_active.empty() || m_active.back().id == 0 || m_openIds.contains(m_active.back().id))
            return;
        size_t k = m_active.size() - 1;
        while (k > 0 && m_active[k - 1].id != 0 && !m_openIds.contains(m_active[k - 1].id))
            --k;
        for (; k < m_active.size(); ++k)
            setActiveId(k, m_stack[push(*m_active[k].name, m_active[k].open, true)].id);
    }

    // Whether the open element at `k` is in scope: no cell, caption or table opened inside it.
    bool inScope(size_t k, std::span<const std::u16string_view> moreEdges = {}) const
    {
        for (size_t j = k + 1; j < m_stack.size(); ++j)
            if (m_stack[j].name->scope || among(moreEdges, m_stack[j].name->lower))
                return false;
        return true;
    }

    // The innermost open element named `lower` that is in scope.
    std::optional<size_t> openInScope(std::span<const std::u16string_view> names,
                                      std::span<const std::u16string_view> moreEdges = {}) const
    {
        for (size_t k = m_stack.size(); k-- > 1;) {
            if (among(names, m_stack[k].name->lower))
                return k;
            if (m_stack[k].name->scope || among(moreEdges, m_stack[k].name->lower))
                return std::nullopt;
        }
        return std::nullopt;
    }

    qsizetype declaration(qsizetype from, qsizetype end)
    {
        m_pending.push_back(Node{.kind = Kind::declaration, .block = true, .markup = m_html.sliced(from, end - from)});
        return end;
    }

    // At a "<" that is not the last character; gives where reading goes on.
    qsizetype markup(qsizetype i)
    {
        const qsizetype n = m_html.size();
        const QStringView rest = m_html.sliced(i);
        if (rest.size() >= 4 && rest[1] == u'!' && rest[2] == u'-' && rest[3] == u'-') {
            const qsizetype found = m_html.indexOf(u"-->", i + 4);
            return declaration(i, found < 0 ? n : found + 3);
        }
        if (rest[1] == u'!' || rest[1] == u'?')
            return declaration(i, tagEnd(m_html, i).value_or(n));
        const bool isEnd = rest[1] == u'/';
        const qsizetype nameStart = i + (isEnd ? 2 : 1);
        const auto end = startsName(m_html, nameStart) ? tagEnd(m_html, i) : std::nullopt;
        if (!end) {
            appendText(rest.first(1));
            return i + 1;
        }
        const Name &name = named(m_html.sliced(nameStart, nameEnd(m_html, nameStart) - nameStart));
        const QStringView tag = m_html.sliced(i, *end - i);
        if (isEnd)
            endTag(name, tag);
        else
            return startTag(name, tag, *end);
        return *end;
    }

    // A formatting end tag misnested with other elements, as "<b>1<p>2</b>3" is: the browser's
    // adoption of the misnested formatting. The first special element B inside the formatting
    // element F moves out of it, to after F, inside copies of the formatting elements between
    // them; B's content goes on inside a copy of F, which the end tag closes. The copies are
    // repairs.
    void adoptionAgency(const Name &name, QStringView tag)
    {
        if (m_stack.size() > 1 && m_stack.back().name == &name && !m_activeIds.contains(m_stack.back().id)) {
            popInto(tag);
            return;
        }
        // A browser adopts at most eight times for one end tag.
        for (int round = 0; round < 8; ++round) {
            std::optional<size_t> formattingEntry;
            for (size_t k = m_active.size(); k-- > 0 && m_active[k].id != 0;) {
                if (m_active[k].name == &name) {
                    formattingEntry = k;
                    break;
                }
            }
            if (!formattingEntry) {
                otherEndTag(name, tag);
                return;
            }
            const std::optional<size_t> at = onStack(m_active[*formattingEntry].id);
            if (!at) {
                // Kept for what follows but no longer open: no longer kept; the end tag stays as text.
                eraseActive(*formattingEntry);
                keepAsText(tag);
                return;
            }
            const size_t f = *at;
            if (!inScope(f)) {
                keepAsText(tag);
                return;
            }
            size_t block = 0;
            for (size_t k = f + 1; k < m_stack.size() && block == 0; ++k)
                block = m_stack[k].name->special ? k : 0;
            if (block == 0) {
                eraseActive(*formattingEntry);
                popTo(f, tag);
                return;
            }
            adopt(f, block);
        }
        // What is left of a formatting element adopted eight times ends here.
        if (const auto last = std::find_if(m_active.rbegin(), m_active.rend(), [&](const Active &a) { return a.name == &name; });
            last != m_active.rend() && last->id != 0) {
            if (const auto k = onStack(last->id)) {
                eraseActive(size_t(std::distance(m_active.begin(), std::next(last).base())));
                popTo(*k, tag);
                return;
            }
        }
        keepAsText(tag);
    }

    // One round of the adoption: F at `f`, B at `block` on the stack.
    void adopt(size_t f, size_t block)
    {
        // The elements between F and B: those kept as formatting get a copy (at most three,
        // as a browser copies), the others stay where they are, closed.
        std::vector<size_t> copied; // inner first
        std::optional<quint32> bookmarkAfter;
        for (size_t k = block - 1, counter = 1; k > f; --k, ++counter) {
            std::optional<size_t> entry = activeAt(m_stack[k].id);
            if (counter > 3 && entry) {
                eraseActive(*entry);
                entry.reset();
            }
            if (!entry)
                continue;
            if (copied.empty())
                bookmarkAfter = m_stack[k].id;
            copied.push_back(k);
        }
        const Open formatting = m_stack[f];
        const Open furthest = m_stack[block];
        // B and what it holds wait aside while F and the elements between close.
        std::vector<Node> inside(m_pending.cbegin() + qsizetype(furthest.first), m_pending.cend());
        std::vector<Open> above(m_stack.begin() + qsizetype(block) + 1, m_stack.end());
        std::vector<Open> between;
        for (size_t k : copied)
            between.push_back(m_stack[k]);
        m_pending.resize(furthest.first);
        m_stack.resize(block);
        popTo(f, {});
        // The copies, outer first, then B and the copy of F, which takes B's content.
        for (auto k = between.rbegin(); k != between.rend(); ++k) {
            const size_t copy = push(*k->name, k->open, true);
            if (const auto entry = activeAt(k->id))
                setActiveId(*entry, m_stack[copy].id);
            if (bookmarkAfter == k->id)
                bookmarkAfter = m_stack[copy].id;
        }
        m_stack.push_back(Open{furthest.name, furthest.open, m_pending.size(), furthest.reopened, furthest.id});
        const size_t copyOfF = push(*formatting.name, formatting.open, true);
        const size_t moved = m_pending.size();
        m_pending.insert(m_pending.end(), inside.cbegin(), inside.cend());
        for (Open &open : above) {
            open.first = open.first - furthest.first + moved;
            m_stack.push_back(open);
        }
        const auto old = activeAt(formatting.id);
        if (!old)
            return;
        Active copy = m_active[*old];
        copy.id = m_stack[copyOfF].id;
        if (bookmarkAfter) {
            insertActive(*activeAt(*bookmarkAfter) + 1, std::move(copy));
            eraseActive(*activeAt(formatting.id));
        } else {
            setActiveId(*old, copy.id);
        }
    }

    // An end tag of an element that is neither formatting nor a block: it closes the innermost
    // open element of its name, unless a special element is open inside that one, which an
    // end tag like it never closes (it stays as text, as it does when nothing matches).
    void otherEndTag(const Name &name, QStringView tag)
    {
        for (size_t k = m_stack.size(); k-- > 1;) {
            if (m_stack[k].name == &name) {
                popTo(k, tag);
                return;
            }
            if (m_stack[k].name->special)
                break;
        }
        keepAsText(tag);
    }

    // An end tag that closes nothing stays as text; a start tag's own closing of an element
    // has none.
    void keepAsText(QStringView tag)
    {
        if (!tag.isEmpty())
            appendText(tag);
    }

    void endTag(const Name &name, QStringView tag)
    {
        if (m_selects > 0 && name.lower != u"option" && name.lower != u"optgroup" && name.lower != u"select") {
            appendText(tag);
            return;
        }
        if (name.lower == u"br") {
            // A browser reads "</br>" as a line break.
            reopen();
            appendElement(name, tag, {}, {});
            return;
        }
        if (name.formatting && m_repair) {
            adoptionAgency(name, tag);
            return;
        }
        if (among(scopedEnds, name.lower)) {
            static constexpr std::u16string_view listEdges[] = {u"ol"sv, u"ul"sv};
            static constexpr std::u16string_view buttonEdge[] = {u"button"sv};
            const QStringView lower = name.lower;
            const std::u16string_view own[] = {std::u16string_view(lower.utf16(), size_t(lower.size()))};
            const std::optional<size_t> k =
                among(headingNames, lower) ? openInScope(headingNames)
                : lower == u"li"           ? openInScope(own, listEdges)
                : lower == u"p"            ? openInScope(own, buttonEdge)
                                           : openInScope(own);
            if (k) {
                popTo(*k, tag);
            } else if (lower == u"p" && m_repair) {
                // A browser reads a "</p>" with no paragraph open as an empty paragraph.
                appendElement(name, m_kept.emplaceBack(u"<p>"_qs), {}, tag, true);
            } else {
                appendText(tag);
            }
            return;
        }
        if (!name.block && !name.special && m_repair) {
            otherEndTag(name, tag);
            return;
        }
        // The others (tables, forms, the document's own) close the innermost open element of
        // their name, with what is open inside it.
        size_t match = m_stack.size() - 1;
        while (match > 0 && m_stack[match].name != &name)
            --match;
        if (match == 0) {
            appendText(tag);
            return;
        }
        if (name.lower == u"form") {
            for (size_t k = match + 1; k < m_stack.size(); ++k) {
                if (!endTagOmissible(m_stack[k].name->lower)) {
                    notFollowed(qsizetype(tag.data() - m_html.data()),
                                u"</form> with <"_qs + m_stack[k].name->lower.toString()
                                    + u"> open inside the form, which a browser leaves open after it"_qs);
                    break;
                }
            }
        }
        popTo(match, tag);
    }

    // The paragraph a start tag of a block ends, with what is open inside it.
    void closeParagraph()
    {
        static constexpr std::u16string_view paragraph[] = {u"p"sv};
        static constexpr std::u16string_view buttonEdge[] = {u"button"sv};
        if (m_paragraphs == 0)
            return;
        if (const auto k = openInScope(paragraph, buttonEdge))
            popTo(*k, {});
    }

    qsizetype startTag(const Name &name, QStringView tag, qsizetype end)
    {
        static constexpr std::u16string_view tableContent[] = {u"caption"sv, u"colgroup"sv, u"col"sv,   u"tbody"sv,
                                                               u"thead"sv,   u"tfoot"sv,    u"tr"sv,    u"td"sv,
                                                               u"th"sv,      u"table"sv,    u"script"sv, u"style"sv,
                                                               u"template"sv, u"form"sv};
        if (inTableOutsideCells() && !among(tableContent, name.lower))
            notFollowed(qsizetype(tag.data() - m_html.data()),
                        u'<' + name.lower.toString() + u"> inside <"_qs + m_stack.back().name->lower.toString() + movedOut);
        if (m_selects > 0) {
            // Inside a select a browser keeps only options (and what runs or hides): any other
            // start tag is dropped, and a select ends the open one.
            static constexpr std::u16string_view inSelect[] = {u"option"sv, u"optgroup"sv, u"hr"sv, u"script"sv,
                                                               u"style"sv,  u"template"sv, u"select"sv};
            if (!among(inSelect, name.lower)) {
                appendText(tag);
                return end;
            }
            if (name.lower == u"select") {
                appendText(tag);
                for (size_t k = m_stack.size(); k-- > 1;) {
                    if (m_stack[k].name == &name) {
                        popTo(k, {});
                        break;
                    }
                }
                return end;
            }
        }
        if (among(paragraphEnders, name.lower))
            closeParagraph();
        if (name.isVoid || selfClosing(tag)) {
            if (reopensBefore(name))
                reopen();
            appendElement(name, tag, {}, {});
            return end;
        }
        if (name.rawText) {
            const qsizetype stop = findEndTag(m_html, name.lower, end);
            const size_t first = m_pending.size();
            if (stop > end)
                m_pending.push_back(Node{.kind = Kind::text, .markup = m_html.sliced(end, stop - end)});
            const Nodes content = place(first);
            qsizetype after = stop;
            QStringView close;
            if (stop < m_html.size()) {
                after = tagEnd(m_html, stop).value_or(m_html.size());
                close = m_html.sliced(stop, after - stop);
            }
            appendElement(name, tag, content, close);
            return after;
        }
        if (const QStringView lower = name.lower; lower == u"td" || lower == u"th" || lower == u"tr") {
            // A cell ends the open cell of its table, a row the open row, with what is open
            // inside them.
            for (size_t k = m_stack.size(); k-- > 1;) {
                const QStringView open = m_stack[k].name->lower;
                if (open == u"td" || open == u"th" || (lower == u"tr" && open == u"tr")) {
                    popTo(k, {});
                    if (lower != u"tr" || open == u"tr")
                        break;
                    continue;
                }
                if (open == u"table" || open == u"template" || open == u"html" || (lower != u"tr" && open == u"tr"))
                    break;
            }
        } else if (name.lower == u"li" || name.lower == u"dd" || name.lower == u"dt") {
            // A list item ends the open one of its kind, unless another block stands between.
            const bool item = name.lower == u"li";
            for (size_t k = m_stack.size(); k-- > 1;) {
                const QStringView open = m_stack[k].name->lower;
                if (item ? open == u"li" : (open == u"dd" || open == u"dt")) {
                    popTo(k, {});
                    break;
                }
                if (m_stack[k].name->special && open != u"address" && open != u"div" && open != u"p")
                    break;
            }
        } else if (among(headingNames, name.lower) && m_stack.size() > 1 && among(headingNames, m_stack.back().name->lower)) {
            popInto({});
        } else {
            while (m_stack.size() > 1 && m_stack.back().name->impliedEnd && m_stack.back().name->lower != u"p"
                   && among(m_stack.back().name->impliedEnd->next, name.lower))
                popInto({});
        }
        if (name.lower == u"nobr" && m_repair) {
            static constexpr std::u16string_view nobr[] = {u"nobr"sv};
            reopen();
            if (openInScope(nobr)) {
                adoptionAgency(name, {});
                reopen();
            }
        }
        if (name.lower == u"a" && m_repair) {
            // A link inside a link ends the outer one first.
            for (size_t k = m_active.size(); k-- > 0 && m_active[k].id != 0;) {
                if (m_active[k].name != &name)
                    continue;
                const quint32 outer = m_active[k].id;
                adoptionAgency(name, {});
                if (const auto still = activeAt(outer))
                    eraseActive(*still);
                break;
            }
        }
        if (name.lower == u"button") {
            // A button inside a button ends the outer one first.
            static constexpr std::u16string_view button[] = {u"button"sv};
            if (const auto k = m_buttons == 0 ? std::nullopt : openInScope(button))
                popTo(*k, {});
        }
        if (reopensBefore(name))
            reopen();
        const size_t k = push(name, tag);
        if (name.formatting)
            keepFormatting(m_stack[k]);
        if (name.marker)
            insertActive(m_active.size(), Active{});
        return end;
    }

    // What the document's tag names are, worked out once per spelling; a name written in lower
    // case is a view of the text, another one is kept by the tree once.
    const Name &named(QStringView written)
    {
        if (const Name *spelt = m_spellings.value(written))
            return *spelt;
        const QString lower = written.toString().toLower();
        auto found = m_names.find(lower);
        if (found == m_names.end()) {
            QStringView key = written;
            if (lower != written) {
                m_kept.append(lower);
                key = m_kept.constLast();
            }
            found = m_names
                        .emplace(key, Name{key, isVoidElement(key), isRawTextElement(key), isBlockElement(key), impliedEnd(key),
                                           among(formattingNames, key), among(specialNames, key), among(scopeNames, key),
                                           among(markerNames, key)})
                        .first;
        }
        m_spellings.insert(written, &found->second);
        return found->second;
    }

    QStringView m_html;
    std::vector<std::vector<Node>> &m_blocks;
    QStringList &m_kept;
    std::optional<Unrepaired> &m_unrepaired;
    const bool m_repair;
    std::vector<Node> m_pending;
    std::vector<Open> m_stack; // the document itself first
    std::vector<Active> m_active; // outer first
    QHash<QString, int> m_alike;  // entries of m_active by Active::alike
    QSet<quint32> m_activeIds;    // the ids of m_active
    int m_markers = 0;
    quint32 m_lastId = 0;
    QSet<quint32> m_openIds; // of the elements on m_stack
    int m_selects = 0;
    int m_paragraphs = 0;
    int m_buttons = 0;
    std::unordered_map<QStringView, Name, ViewHash> m_names; // by lower-case name; records never move
    QHash<QStringView, const Name *> m_spellings;           // by the spelling in the text, asked at every tag
};

// Writes nodes back as they were read, reusing one stack for every node.
class Renderer
{
public:
    void into(const Node &node, QString &out)
    {
        if (node.kind != Kind::element) {
            out.append(node.markup);
            return;
        }
        if (node.children().empty()) {
            out.append(node.markup);
            out.append(node.close);
            return;
        }
        // An element's close waits on the stack below its children.
        m_stack.push_back({&node, false});
        while (!m_stack.empty()) {
            auto [current, closing] = m_stack.back();
            m_stack.pop_back();
            if (closing) {
                out.append(current->close);
                continue;
            }
            if (current->kind != Kind::element) {
                out.append(current->markup);
                continue;
            }
            out.append(current->markup);
            m_stack.push_back({current, true});
            for (size_t i = current->children().size(); i > 0; --i)
                m_stack.push_back({&current->children()[i - 1], false});
        }
    }

private:
    std::vector<std::pair<const Node *, bool>> m_stack;
};

} // namespace

Tree::Tree(Tree &&other) noexcept
    : m_source(std::move(other.m_source))
    , m_blocks(std::move(other.m_blocks))
    , m_top(std::exchange(other.m_top, {}))
    , m_kept(std::move(other.m_kept))
    , m_unrepaired(std::exchange(other.m_unrepaired, std::nullopt))
{
}

Tree &Tree::operator=(Tree &&other) noexcept
{
    if (this == &other)
        return *this;
    m_source = std::move(other.m_source);
    m_blocks = std::move(other.m_blocks);
    other.m_blocks.clear();
    m_top = std::exchange(other.m_top, {});
    m_kept = std::move(other.m_kept);
    m_unrepaired = std::exchange(other.m_unrepaired, std::nullopt);
    return *this;
}

Nodes Tree::nodes() const
{
    return m_top;
}

Node &Tree::edit(const Node &node)
{
    // Every node of the tree sits in storage the tree owns and may change.
    return const_cast<Node &>(node);
}

QStringView Tree::keep(QString text)
{
    m_kept.append(std::move(text));
    return m_kept.constLast();
}

bool isVoidElement(QStringView name)
{
    return among(voidNames, name);
}

bool isRawTextElement(QStringView name)
{
    return among(rawTextNames, name);
}

bool isBlockElement(QStringView name)
{
    return among(blockNames, name);
}

bool isBlock(const Node &node)
{
    return node.block;
}

bool closesImplicitly(QStringView open, QStringView next)
{
    const ImpliedEnd *rule = impliedEnd(open);
    return rule && among(rule->next, next);
}

std::optional<qsizetype> tagEnd(QStringView html, qsizetype from)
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
    return std::nullopt;
}

Tree parse(const QString &html)
{
    Tree tree;
    tree.m_source = html;
    tree.m_top = Reader(tree.m_source, tree.m_blocks, tree.m_kept, tree.m_unrepaired, true).read();
    if (tree.m_unrepaired) {
        // Read again without the repairs a browser makes, which this one would only half make.
        tree.m_blocks.clear();
        tree.m_kept.clear();
        tree.m_top = Reader(tree.m_source, tree.m_blocks, tree.m_kept, tree.m_unrepaired, false).read();
    }
    return tree;
}

QString render(const Node &node)
{
    QString out;
    Renderer().into(node, out);
    return out;
}

Tree closeUnclosed(Tree tree, QStringView marker)
{
    if (tree.unrepaired())
        return tree;
    // One end per name, shared by every element that gets it.
    std::unordered_map<QStringView, QStringView, ViewHash> ends;
    // Each element's repair touches only its own close and last text child, so the order of
    // the walk does not matter.
    std::vector<Nodes> pending{tree.nodes()};
    while (!pending.empty()) {
        const Nodes list = pending.back();
        pending.pop_back();
        for (const Node &node : list) {
            if (node.kind != Kind::element)
                continue;
            if (!isRawTextElement(node.name) && !node.children().empty())
                pending.push_back(node.children());
            if (node.reopened) {
                QString start = marker.toString();
                start.append(node.markup);
                tree.edit(node).markup = tree.keep(std::move(start));
            }
            const bool needsEnd = node.close.isEmpty() && !isVoidElement(node.name) && !selfClosing(node.markup);
            if (!needsEnd)
                continue;
            if (!node.children().empty() && node.children().back().kind == Kind::text) {
                QStringView &text = tree.edit(node.children().back()).markup;
                text = text.first(trimmedEnd(text));
            }
            auto end = ends.find(node.name);
            if (end == ends.end()) {
                // An end tag HTML lets be left out is written, but nothing was repaired.
                QString text;
                text.reserve(marker.size() + node.name.size() + 3);
                if (!endTagOmissible(node.name))
                    text.append(marker);
                text.append(u"</").append(node.name).append(u'>');
                end = ends.emplace(node.name, tree.keep(std::move(text))).first;
            }
            tree.edit(node).close = end->second;
        }
    }
    return tree;
}

void appendPretty(Nodes nodes, int depth, QStringView indent, QString &out)
{
    struct Frame
    {
        Nodes nodes;
        size_t next = 0;
        int depth = 0;
        const Node *owner = nullptr; // its close follows the children
    };
    Renderer renderer;
    // The inline run of the innermost frame: a frame's run is written out before a child's
    // frame opens, so one buffer serves all.
    QString buffer;
    std::vector<QString> prefixes; // by level, made once each
    bool first = true;
    const auto begin = [&](int level) {
        while (prefixes.size() <= size_t(level))
            prefixes.push_back(indent.toString().repeated(qsizetype(prefixes.size())));
        if (!first)
            out.append(u'\n');
        first = false;
        out.append(prefixes[size_t(level)]);
    };
    const auto line = [&](int level, QStringView text) {
        begin(level);
        out.append(text);
    };
    const auto flush = [&](const Frame &frame) {
        const QStringView trimmed = QStringView(buffer).trimmed();
        if (!trimmed.isEmpty())
            line(frame.depth, trimmed);
        buffer.truncate(0);
    };
    std::vector<Frame> stack;
    stack.push_back(Frame{nodes, 0, depth, nullptr});
    while (!stack.empty()) {
        Frame &frame = stack.back();
        if (frame.next == frame.nodes.size()) {
            flush(frame);
            const Node *owner = frame.owner;
            const int level = frame.depth - 1;
            stack.pop_back();
            if (owner && !owner->close.isEmpty())
                line(level, owner->close);
            continue;
        }
        const Node &node = frame.nodes[frame.next++];
        if (!node.block) {
            renderer.into(node, buffer);
            continue;
        }
        flush(frame);
        if (node.kind != Kind::element || isRawTextElement(node.name) || !nestsBlocks(node)) {
            begin(frame.depth);
            renderer.into(node, out);
            continue;
        }
        line(frame.depth, node.markup);
        const int inner = frame.depth + 1;
        stack.push_back(Frame{node.children(), 0, inner, &node});
    }
}

QString minify(Nodes nodes, bool collapse)
{
    struct Frame
    {
        Nodes nodes;
        size_t next = 0;
        bool collapse = false;
        const Node *owner = nullptr;
    };
    Renderer renderer;
    QString out;
    std::vector<Frame> stack{Frame{nodes, 0, collapse, nullptr}};
    while (!stack.empty()) {
        Frame &frame = stack.back();
        const Nodes list = frame.nodes;
        if (frame.next == list.size()) {
            if (frame.owner)
                out.append(frame.owner->close);
            stack.pop_back();
            continue;
        }
        const size_t k = frame.next++;
        const Node &node = list[k];
        switch (node.kind) {
        case Kind::text: {
            const bool edge = k == 0 || k + 1 == list.size() || list[k - 1].block || list[k + 1].block;
            if (!(frame.collapse && edge && node.markup.trimmed().isEmpty()))
                out.append(node.markup);
            break;
        }
        case Kind::declaration:
            out.append(node.markup);
            break;
        case Kind::element:
            if (isRawTextElement(node.name)) {
                renderer.into(node, out);
                break;
            }
            out.append(node.markup);
            stack.push_back(Frame{node.children(), 0, nestsBlocks(node), &node});
            break;
        }
    }
    return out;
}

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
        const qsizetype g = tagEnd(html, end - 1).value_or(n + 1) - 1; // the ">"
        const bool selfClosed = g < n && g > 0 && html[g - 1] == u'/';
        const Unclosed record{name, lineAt(i)};
        i = std::min(g + 1, n);
        if (isEnd) {
            auto match = std::find_if(stack.rbegin(), stack.rend(), [&](const Unclosed &r) { return r.name == name; });
            if (match != stack.rend()) {
                const auto base = match.base() - 1;
                for (auto it = base + 1; it != stack.end(); ++it)
                    if (!endTagOmissible(it->name))
                        found.append(*it);
                stack.erase(base, stack.end());
            }
            continue;
        }
        ++scan.elements;
        if (isVoidElement(name) || selfClosed)
            continue;
        if (isRawTextElement(name)) {
            const qsizetype stop = findEndTag(html, name, i);
            if (stop == n) {
                found.append(record);
                i = n;
            } else {
                stack.push_back(record);
                i = stop;
            }
            continue;
        }
        // A start tag that implies the open element's end closes it as HTML allows.
        while (!stack.empty() && closesImplicitly(stack.back().name, name))
            stack.pop_back();
        stack.push_back(record);
    }
    for (const Unclosed &record : stack)
        if (!endTagOmissible(record.name))
            found.append(record);
    std::stable_sort(found.begin(), found.end(), [](const Unclosed &a, const Unclosed &b) { return a.line < b.line; });
    scan.unclosed = std::move(found);
    return scan;
}

} // namespace DesktopWorkspace::QelHTMLFormatter
