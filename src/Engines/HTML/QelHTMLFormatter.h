#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <span>
#include <vector>

// The workspace's HTML formatter: a forgiving reader of HTML into a node tree, the repair of
// elements left open, the indented and one-line writers and a scan of the elements never
// closed. Nothing fails and nothing is reflowed: what the user wrote survives verbatim except
// white space between blocks. Every walk of a tree keeps its own stack, so any depth is safe.
// Pure functions; safe on any thread.
namespace DesktopWorkspace::QelHTMLFormatter {

struct Node;
using Nodes = std::span<const Node>;

// A node's texts are views into the tree that holds it, and valid as long as that tree. A
// node fills one cache line, as a tree of a large page holds about one node per eight
// characters.
struct Node
{
    enum class Kind : quint8 { text, declaration, element };
    Kind kind = Kind::text;
    // Whether the node is a block, worked out once when it is made: a declaration, an element
    // named as a block, or one with a block anywhere below it.
    bool block = false;
    // An element the reader opened again, as a browser does, after an end tag of an outer
    // element closed it ("<b><i>x</b>y" reads as "<b><i>x</i></b><i>y"): its start tag is a repair.
    bool reopened = false;
    // Children side by side from `firstChild`; more than 2^32 would take more memory than
    // exists.
    quint32 childCount = 0;
    const Node *firstChild = nullptr;
    // The text as written (entities not decoded), the declaration's markup, or the element's
    // whole start tag.
    QStringView markup;
    QStringView name;  // element, lower case
    QStringView close; // the end tag as written; empty when there is none

    Nodes children() const { return {firstChild, childCount}; }
};

// Markup a browser rebuilds in a way this reader does not follow, as it never moves what was
// written: content a table holds outside its cells (a browser moves it before the table), or
// the end tag of a form with elements still open inside it (a browser leaves them open past
// it). Where the first one starts in the text, and what it is.
struct Unrepaired
{
    qsizetype offset = 0;
    QString what; // "text inside <tr> outside its cells, which a browser moves before the table"

    friend bool operator==(const Unrepaired &, const Unrepaired &) = default;
};

// One read of a text: the text (shared, not copied), the nodes in large blocks (each
// element's children side by side) and the few texts the tree adds, so a tree of any size is
// made and freed in a few allocations per megabyte. Moving keeps every view; a tree is never
// copied.
class Tree
{
public:
    Tree() = default;
    Tree(Tree &&other) noexcept;
    Tree &operator=(Tree &&other) noexcept;
    Tree(const Tree &) = delete;
    Tree &operator=(const Tree &) = delete;

    // The top-level nodes, in order.
    Nodes nodes() const;
    // None when every repair the reader made is the one a browser makes.
    const std::optional<Unrepaired> &unrepaired() const { return m_unrepaired; }

    // For the passes that rework a tree they own: the node behind a view this tree gave, and a
    // view of `text` that lives as long as the tree.
    Node &edit(const Node &node);
    QStringView keep(QString text);

private:
    friend Tree parse(const QString &html);

    QString m_source;
    std::vector<std::vector<Node>> m_blocks; // each filled within the room it was given
    Nodes m_top;
    QStringList m_kept;
    std::optional<Unrepaired> m_unrepaired;
};

bool isVoidElement(QStringView name);
bool isRawTextElement(QStringView name);
bool isBlockElement(QStringView name);

// Never fails: malformed markup still gives a tree; rendering its nodes in order gives the text.
Tree parse(const QString &html);
// The node's text exactly as it was read.
QString render(const Node &node);
// Every element that needs an end tag (not void, not "/>", none written) gets `marker` and
// "</name>", or "</name>" alone where HTML lets the end tag be left out (li, p, td, ...);
// its last text child loses its trailing white space. A reopened element's start tag gets
// `marker` before it. A tree with markup it does not follow (unrepaired()) is left as it is.
Tree closeUnclosed(Tree tree, QStringView marker);
// One line per block, indented by `indent` per level from `depth`; inline runs between
// blocks become one trimmed line; a line may hold line breaks of verbatim content. The lines
// go to `out` with a line feed between them.
void appendPretty(Nodes nodes, int depth, QStringView indent, QString &out);
// White space only text next to a block (or at the ends, with `collapse`) dropped.
QString minify(Nodes nodes, bool collapse);

struct Unclosed
{
    QString name;
    int line = 1; // of its start tag, from 1

    friend bool operator==(const Unclosed &, const Unclosed &) = default;
};
struct Scan
{
    QList<Unclosed> unclosed; // by line
    int elements = 0;         // start tags seen
};
// Over the text itself: every element no end tag of its own closed, but for those whose end
// tag HTML lets be left out (as `tidy -q -e` passes "<li>a<li>b").
Scan unclosedElements(QStringView html);

bool isBlock(const Node &node);
// Whether a start tag named `next` ends the open element `open` (a p before a div, li before li).
bool closesImplicitly(QStringView open, QStringView next);
// Just past the ">" that ends the tag at `from`, quoted ">" skipped; none when it never ends.
std::optional<qsizetype> tagEnd(QStringView html, qsizetype from);

} // namespace DesktopWorkspace::QelHTMLFormatter
