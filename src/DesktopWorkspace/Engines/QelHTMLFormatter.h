#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// The workspace's HTML formatter: a forgiving reader of HTML into a node tree, the repair of
// elements left open, the indented and one-line writers and a scan of the elements never
// closed. Nothing fails and nothing is reflowed: what the user wrote survives verbatim except
// white space between blocks. Every walk of a tree keeps its own stack, so any depth is safe.
// Pure functions; safe on any thread.
namespace DesktopWorkspace::QelHTMLFormatter {

struct Node
{
    enum class Kind { text, declaration, element };
    Kind kind = Kind::text;
    QString text;  // text as written (entities not decoded), or the declaration's markup
    QString name;  // element, lower case
    QString open;  // the whole start tag as written
    QList<Node> children;
    QString close; // the end tag as written; empty when there is none
    // Whether the node is a block, worked out once when it is made: a declaration, an element
    // named as a block, or one with a block anywhere below it.
    bool block = false;

    static Node textNode(QString text);
    static Node declarationNode(QString markup);
    static Node element(QString name, QString open, QList<Node> children, QString close);

    Node() = default;
    Node(const Node &) = default;
    Node(Node &&) noexcept = default;
    Node &operator=(const Node &) = default;
    Node &operator=(Node &&) noexcept = default;
    // Takes a deep tree apart level by level instead of one call per level.
    ~Node();

    friend bool operator==(const Node &, const Node &) = default;
};

// Lower-case names.
const QSet<QString> &voidElements();
const QSet<QString> &rawTextElements();
const QSet<QString> &blockElements();

// Never fails: malformed markup still gives a tree; rendering its nodes in order gives the text.
QList<Node> parse(QStringView html);
// The node's text exactly as it was read.
QString render(const Node &node);
// Every element that needs an end tag (not void, not "/>", none written) gets `marker` and
// "</name>"; its last text child loses its trailing white space.
QList<Node> closeUnclosed(QList<Node> nodes, QStringView marker);
// One entry per block, indented by `indent` per level from `depth`; inline runs between
// blocks become one trimmed entry; an entry may hold line breaks of verbatim content.
void appendPretty(const QList<Node> &nodes, int depth, QStringView indent, QStringList &lines);
// White space only text next to a block (or at the ends, with `collapse`) dropped.
QString minify(const QList<Node> &nodes, bool collapse);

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
// Over the text itself: every element no end tag of its own closed.
Scan unclosedElements(QStringView html);

bool isBlock(const Node &node);
// Whether a start tag named `next` ends the open element `open` (a p before a div, li before li).
bool closesImplicitly(QStringView open, QStringView next);
// Just past the ">" that ends the tag at `from`, quoted ">" skipped; none when it never ends.
std::optional<qsizetype> tagEnd(QStringView html, qsizetype from);

} // namespace DesktopWorkspace::QelHTMLFormatter
