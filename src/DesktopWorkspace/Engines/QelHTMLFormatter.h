#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// The workspace's HTML formatter: a forgiving reader of HTML into a node tree, the repair of
// elements left open, and the indented and one-line writers. Pure functions; safe on any thread.
namespace DesktopWorkspace::QelHTMLFormatter {

struct Node
{
    enum class Kind { text, declaration, element };
    Kind kind = Kind::text;
    QString text;        // text as written (entities not decoded), or the declaration's markup
    QString name;        // element, lower case
    QString open;        // the whole opening tag as written
    QList<Node> children;
    QString close;       // the closing tag as written; empty when never closed
    int line = 1;        // input line of the opening tag, from 1

    friend bool operator==(const Node &, const Node &) = default;
};

// Elements nest at most this deep; a tag deeper than that is kept as text, so that walking
// the tree never runs out of stack.
inline constexpr int maximumDepth = 256;

// Never fails: malformed markup still gives a tree. Element names are lower-cased; tags stay
// as written; a closing tag that closes nothing is kept as text.
QList<Node> parse(QStringView html);
// Every element left open (not void, not "/>") gets "</name>" after `marker`; its last text
// child loses its trailing white space.
QList<Node> closeUnclosed(QList<Node> nodes, QStringView marker);
// One line per node, indented by `indent` per level from `depth`.
void appendPretty(const QList<Node> &nodes, int depth, QStringView indent, QStringList &lines);
// The nodes on one line; white space between blocks and at the edges dropped.
QString minify(const QList<Node> &nodes, bool dropEdgeWhitespace);

struct Unclosed
{
    QString name;
    int line = 1;

    friend bool operator==(const Unclosed &, const Unclosed &) = default;
};
struct Scan
{
    QList<Unclosed> unclosed; // in document order
    int elements = 0;
};
Scan unclosedElements(QStringView html);
// The same over a tree that parse() gave and no repair has touched.
Scan unclosedElements(const QList<Node> &parsed);

bool isVoid(QStringView name);
bool isBlock(QStringView name);

} // namespace DesktopWorkspace::QelHTMLFormatter
