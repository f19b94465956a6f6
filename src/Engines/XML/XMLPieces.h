#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <libxml/tree.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// A large XML text parsed in pieces on several threads and joined again into one tree.
// The text is cut just before element start tags among the root's children; every piece
// is parsed as a document of its own, and the pieces' root children are then linked in
// order under the first piece's root. Whenever a piece is not well-formed (a cut landed in
// a comment, a CDATA section or a deeper element, or the text is wrong) there is no joined
// tree, and the caller parses the text whole, so problems are always the whole parse's.
namespace WorkspaceFeature::XMLPieces {

// Piece k is read as `head` (the declaration and the root's start tag, so every piece has
// the same version and namespaces), the bytes from starts[k] to starts[k + 1], and `tail`
// (the root's end tag); the first piece begins with the text itself (its prolog) and the
// last ends with it (its epilogue).
struct Cuts
{
    QByteArray head;
    QByteArray tail;
    std::vector<qsizetype> starts; // from 0, followed by the text's size

    qsizetype count() const { return qsizetype(starts.size()) - 1; }
    QByteArray piece(QByteArrayView utf8, qsizetype k) const;
};

// Up to `count` pieces of about even size (after a first one of about `firstPiece` bytes
// when that is given), cut where the bytes that lead to the root's first child element
// come again: that line's indentation and the child's name, or the name alone when the
// child shares a line with the root. None for a text with a doctype (its declarations hold
// for the whole text), a root without children, or too few places to cut.
std::optional<Cuts> rootChildCuts(QByteArrayView utf8, qsizetype count, qsizetype firstPiece = 0);

// The threads a text is worth, one per `bytesPerThread` (up to the cores), and its cuts, a
// few pieces a thread so that a thread another program slows down takes fewer; none for a
// text shorter than `from` bytes or too small for two threads. A small `firstPiece` suits
// Names::shared, whose first piece is parsed before the others start.
struct Plan
{
    qsizetype threads = 1;
    Cuts cuts;
};
std::optional<Plan> plan(QByteArrayView utf8, qsizetype from, qsizetype bytesPerThread, qsizetype firstPiece = 0);

// Parses one piece into a document the caller hands over, or null when the piece is not
// well-formed or must not be joined. With `names`, the piece's dictionary looks names up
// there first (it only reads it).
using PieceParser = std::function<xmlDocPtr(QByteArrayView piece, xmlDictPtr names)>;

enum class Names {
    ownPerPiece, // each piece keeps the names of its own dictionary
    shared, // every element and attribute name has the first piece's dictionary's address
};

// The pieces read as one document: the first piece's, whose root holds every piece's root
// children and whose top level ends with the last piece's epilogue. Each later piece's
// document keeps the first one in its application field (`_private`), so whoever meets a
// node's own document finds the whole one. Nodes may be taken out or added meanwhile: when
// the pieces are freed, each of the root's children and each node of the top level that a
// later piece owns (by its `doc`) is freed with that piece's dictionary.
class Joined
{
public:
    explicit Joined(std::vector<xmlDocPtr> pieces); // every piece has a root element
    ~Joined();
    Joined(const Joined &) = delete;
    Joined &operator=(const Joined &) = delete;

    xmlDocPtr document() const { return m_pieces.front(); }
    xmlNodePtr root() const { return xmlDocGetRootElement(m_pieces.front()); }

private:
    std::vector<xmlDocPtr> m_pieces;
};

// The pieces parsed on up to `threads` threads at once (with Names::shared the first one
// first, for its dictionary), or null when one is not usable.
std::unique_ptr<Joined> parseInPieces(QByteArrayView utf8, const Cuts &cuts, qsizetype threads,
                                      const PieceParser &parse, Names names = Names::ownPerPiece);

// Every element below `top` in document order, until `visit` returns false. Without
// recursion: down to the first child, else along to the next sibling of the nearest
// ancestor that has one.
template <typename Visit>
void walkElements(xmlNodePtr top, Visit visit)
{
    xmlNodePtr node = top->children;
    while (node) {
        if (node->type == XML_ELEMENT_NODE) {
            if (!visit(node))
                return;
            if (node->children) {
                node = node->children;
                continue;
            }
        }
        while (node && !node->next) {
            node = node->parent;
            if (node == top)
                node = nullptr;
        }
        if (node)
            node = node->next;
    }
}

} // namespace WorkspaceFeature::XMLPieces
