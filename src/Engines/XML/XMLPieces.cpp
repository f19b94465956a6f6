/*
 * Finds byte offsets where unparsed XML can be split between the root's children, parses the
 * pieces on several threads and splices the resulting libxml2 trees under the first one's root.
 * `plan` settles threads and cuts, `parseInPieces` makes the documents and, when names are shared,
 * gives equal names one address, and `Joined` relinks the trees and later frees them. The cuts are
 * guesses from a byte pattern, so one unusable piece discards the whole attempt. Nodes keep the
 * `doc` they were parsed into, and the destructor relies on that.
 */
#include "Engines/XML/XMLPieces.h"

#include "Engines/XML/XMLBytes.h"

#include "HostPlatform/LargeBuffers.h"
#include "HostPlatform/ParallelPieces.h"

#include <QHash>
#include <QSet>

#include <libxml/dict.h>

#include <algorithm>
#include <atomic>

namespace WorkspaceFeature::XMLPieces {

using namespace XMLBytes;

// `k` must be below count(); starts[k + 1] then exists for the last piece too. With starts {0,
// 400, 1000}, piece 0 is bytes 0 to 399 and the tail, and piece 1 is the head and bytes 400 to
// 999.
QByteArray Cuts::piece(QByteArrayView utf8, qsizetype k) const
{
    const qsizetype from = starts[size_t(k)];
    const qsizetype to = starts[size_t(k) + 1];
    QByteArray text;
    text.reserve(head.size() + (to - from) + tail.size());
    if (k > 0)
        text.append(head);
    text.append(utf8.sliced(from, to - from));
    if (k + 1 < count())
        text.append(tail);
    return text;
}

// Takes the bytes that open the first child as a signature and looks for them again near evenly
// spaced targets. Nothing here checks that a match is really a child of the root: parsing the
// pieces settles that.
std::optional<Cuts> rootChildCuts(QByteArrayView bytes, qsizetype count, qsizetype firstPiece)
{
    const qsizetype size = bytes.size();
    auto startsAt = [&](qsizetype at, QByteArrayView word) { return bytes.sliced(at).startsWith(word); };
    qsizetype at = 0;
    QByteArrayView declaration;
    // The blank tells a declaration from an instruction such as <?xml-stylesheet, which must not
    // end up in `head`.
    if (bytes.startsWith("<?xml") && size > 5 && isBlank(bytes[5])) {
        at = after(bytes, 0, "?>");
        declaration = bytes.first(at);
    }
    // Past comments and instructions to the root, then to its first child element; a
    // doctype stops the search.
    auto nextElement = [&](qsizetype from) -> qsizetype {
        while (true) {
            const qsizetype open = bytes.indexOf('<', from);
            if (open < 0 || open + 1 >= size)
                return -1;
            if (startsAt(open, "<!--"))
                from = after(bytes, open, "-->");
            else if (startsAt(open, "<![CDATA["))
                from = after(bytes, open, "]]>");
            else if (startsAt(open, "<?"))
                from = after(bytes, open, "?>");
            else
                return startsName(bytes[open + 1]) ? open : -1;
        }
    };
    auto nameEnd = [&](qsizetype open) {
        qsizetype end = open + 1;
        while (end < size && !endsName(bytes[end]))
            ++end;
        return end;
    };
    const qsizetype root = nextElement(at);
    if (root < 0)
        return std::nullopt;
    const qsizetype rootNameEnd = nameEnd(root);
    // Quoted values are skipped because a ">" may stand inside an attribute value. A slash just
    // before the closing ">" means an empty root, which has nothing to cut.
    const qsizetype rootClose = unquotedEnd(bytes, rootNameEnd, false);
    if (rootClose >= size || bytes[rootClose - 1] == '/')
        return std::nullopt;
    const qsizetype child = nextElement(rootClose + 1);
    if (child < 0)
        return std::nullopt;
    const qsizetype childNameEnd = nameEnd(child);
    qsizetype lead = 0;
    // In "<r>\n  <a>" the root closes at 2, the line feed is at 3 and the child at 6, so `lead` is
    // 3 and the signature is "\n  <a". The indentation makes a match on a deeper element of the
    // same name unlikely. If anything but blanks stands between, `lead` stays 0 and the signature
    // is "<a".
    const qsizetype lineFeed = bytes.first(child).lastIndexOf('\n');
    if (lineFeed > rootClose
        && std::all_of(bytes.begin() + lineFeed + 1, bytes.begin() + child, [](char c) { return c == ' ' || c == '\t'; }))
        lead = child - lineFeed;
    const QByteArrayView signature = bytes.sliced(child - lead, childNameEnd - child + lead);

    Cuts cuts;
    cuts.starts.push_back(0);
    // With size 1000, count 5 and firstPiece 200 the targets are 200, 400, 600 and 800; without a
    // usable firstPiece they are size * k / count, again 200 to 800.
    const auto target = [&](qsizetype k) {
        if (firstPiece <= 0 || count < 2 || firstPiece >= size)
            return size * k / count;
        return firstPiece + (size - firstPiece) * (k - 1) / (count - 1);
    };
    for (qsizetype k = 1; k < count; ++k) {
        // Starting past the first child's "<" leaves that child in the first piece. Starting past
        // the previous cut keeps `starts` strictly rising, even where one long child has run over
        // several targets.
        qsizetype from = std::max({target(k), cuts.starts.back() + 1, child + 1});
        qsizetype found = -1;
        while ((found = bytes.indexOf(signature, from)) >= 0) {
            // The name has to end here, or the signature "<item" would also match "<items>".
            const qsizetype end = found + signature.size();
            if (end < size && endsName(bytes[end]))
                break;
            from = found + 1;
        }
        if (found < 0)
            break;
        // Cutting at the "<" leaves the line feed and indentation with the piece before.
        cuts.starts.push_back(found + lead);
    }
    if (cuts.starts.size() < 2)
        return std::nullopt;
    cuts.starts.push_back(size);
    // Comments and instructions between the declaration and the root are left out, so they occur
    // in the first piece alone.
    cuts.head = declaration.toByteArray() + bytes.sliced(root, rootClose + 1 - root).toByteArray();
    cuts.tail = "</" + bytes.sliced(root + 1, rootNameEnd - root - 1).toByteArray() + ">";
    return cuts;
}

std::optional<Plan> plan(QByteArrayView utf8, qsizetype from, qsizetype bytesPerThread, qsizetype firstPiece)
{
    constexpr qsizetype piecesPerThread = 4;
    const qsizetype threads = HostPlatform::pieceCount(utf8.size(), bytesPerThread);
    if (utf8.size() < from || threads < 2)
        return std::nullopt;
    // Three threads ask for 12 pieces, or for 13 with a `firstPiece`. Fewer may come back when the
    // signature is not found often enough.
    std::optional<Cuts> cuts = rootChildCuts(utf8, threads * piecesPerThread + (firstPiece > 0 ? 1 : 0), firstPiece);
    if (!cuts)
        return std::nullopt;
    return Plan{threads, std::move(*cuts)};
}

// Takes over the documents, of which there must be at least one, and moves pointers without
// copying a node. Parents are reset for the root's children alone, since deeper nodes keep theirs.
Joined::Joined(std::vector<xmlDocPtr> pieces) : m_pieces(std::move(pieces))
{
    xmlDocPtr whole = m_pieces.front();
    xmlNodePtr root = xmlDocGetRootElement(whole);
    xmlNodePtr last = nullptr;
    for (xmlDocPtr piece : m_pieces) {
        if (piece != whole)
            piece->_private = whole;
        xmlNodePtr own = xmlDocGetRootElement(piece);
        if (!own->children)
            continue;
        // XPath's parent axis goes up from a root child to the joined root.
        for (xmlNodePtr child = own->children; child; child = child->next)
            child->parent = root;
        if (last) {
            last->next = own->children;
            own->children->prev = last;
        } else {
            root->children = own->children;
        }
        last = own->last;
        // The emptied root keeps xmlFreeDoc on this piece from freeing children that now hang in
        // the joined list.
        if (piece != whole)
            own->children = own->last = nullptr;
    }
    root->last = last;
    // The first piece ends with the root's end tag only: the text's epilogue is the last's.
    xmlDocPtr tail = m_pieces.back();
    xmlNodePtr tailRoot = xmlDocGetRootElement(tail);
    if (tail != whole && tailRoot->next) {
        for (xmlNodePtr node = tailRoot->next; node; node = node->next)
            node->parent = reinterpret_cast<xmlNodePtr>(whole);
        root->next = tailRoot->next;
        root->next->prev = root;
        whole->last = tail->last;
        // The tail's own list must end at its root, or the epilogue would be freed once through
        // the joined document and again with the tail.
        tailRoot->next = nullptr;
        tail->last = tailRoot;
    }
}

namespace {

// Appends `node` to the list of `parent`'s children (`first`, `last`).
void append(xmlNodePtr node, xmlNodePtr parent, xmlNodePtr &first, xmlNodePtr &last)
{
    node->parent = parent;
    node->prev = last;
    node->next = nullptr;
    if (last)
        last->next = node;
    else
        first = node;
    last = node;
}

} // namespace

Joined::~Joined()
{
    xmlDocPtr whole = m_pieces.front();
    xmlNodePtr root = xmlDocGetRootElement(whole);
    // A node is freed with its own document's dictionary, and freeing a list climbs from a
    // node to its parent: a node of a later piece is freed on its own, in the same pass.
    const auto keepOwn = [&](xmlNodePtr node, xmlNodePtr parent, xmlNodePtr &first, xmlNodePtr &last) {
        // `node` is a copy of the list's head, so clearing the list through the references does
        // not lose the walk. `next` is read before `append` overwrites the link.
        first = last = nullptr;
        for (xmlNodePtr next = nullptr; node; node = next) {
            next = node->next;
            if (node->doc == whole || node == root)
                append(node, parent, first, last);
            else
                xmlFreeNode(node);
        }
    };
    keepOwn(root->children, root, root->children, root->last);
    keepOwn(whole->children, reinterpret_cast<xmlNodePtr>(whole), whole->children, whole->last);
    // This comes last: freeing a later piece's nodes above still needed their own document and its
    // dictionary.
    for (xmlDocPtr piece : m_pieces)
        xmlFreeDoc(piece);
}

namespace {

// The names of elements and attributes below `root` that the piece's dictionary owns rather
// than the shared one, and the prefixes the shared one lacks, so that they can be given the
// shared one's address. Reads the shared dictionary only.
void collectOwnNames(xmlNodePtr root, xmlDictPtr shared, QSet<const xmlChar *> &names, QSet<QByteArray> &prefixes)
{
    // Prefixes are tested by content and kept as copies, while names are tested and kept by
    // address, which is the key `renameOwnNames` looks them up by.
    const auto prefixOf = [&](xmlNsPtr ns) {
        if (ns && ns->prefix && !xmlDictExists(shared, ns->prefix, -1))
            prefixes.insert(QByteArray(reinterpret_cast<const char *>(ns->prefix)));
    };
    walkElements(root, [&](xmlNodePtr node) {
        if (node->name && !xmlDictOwns(shared, node->name))
            names.insert(node->name);
        prefixOf(node->ns);
        for (xmlAttrPtr attribute = node->properties; attribute; attribute = attribute->next) {
            if (attribute->name && !xmlDictOwns(shared, attribute->name))
                names.insert(attribute->name);
            prefixOf(attribute->ns);
        }
        return true;
    });
}

// Swaps pointers to equal text. A name not in `renamed` keeps its address, and the replaced
// strings stay with the piece's dictionary, so nothing is freed here.
void renameOwnNames(xmlNodePtr root, const QHash<const xmlChar *, const xmlChar *> &renamed)
{
    const auto shared = [&](const xmlChar *name) { return renamed.value(name, name); };
    walkElements(root, [&](xmlNodePtr node) {
        node->name = shared(node->name);
        for (xmlAttrPtr attribute = node->properties; attribute; attribute = attribute->next)
            attribute->name = shared(attribute->name);
        return true;
    });
}

bool usable(xmlDocPtr doc)
{
    return doc && xmlDocGetRootElement(doc);
}

} // namespace

// Owns the parsed documents until `Joined` takes them. On a failed piece or an exception from the
// parsing they are all freed.
std::unique_ptr<Joined> parseInPieces(QByteArrayView utf8, const Cuts &cuts, qsizetype threads,
                                      const PieceParser &parse, Names names)
{
    const qsizetype count = cuts.count();
    const HostPlatform::LargeAllocationScope building;
    std::vector<xmlDocPtr> docs(size_t(count), nullptr);
    const auto freeAll = [&] {
        for (xmlDocPtr doc : docs) {
            if (doc)
                xmlFreeDoc(doc);
        }
    };
    const bool sharing = names == Names::shared;
    xmlDictPtr shared = nullptr;
    if (sharing) {
        // The first piece is parsed without a dictionary to look in, and its own then becomes the
        // shared one. If it fails, no thread is started.
        docs[0] = parse(cuts.piece(utf8, 0), nullptr);
        shared = docs[0] ? docs[0]->dict : nullptr;
        if (!usable(docs[0]) || !shared) {
            freeAll();
            return nullptr;
        }
    }
    // One set per piece lets each worker write to its own slot without a lock.
    std::vector<QSet<const xmlChar *>> ownNames(sharing ? size_t(count) : 0);
    std::vector<QSet<QByteArray>> ownPrefixes(sharing ? size_t(count) : 0);
    const qsizetype first = sharing ? 1 : 0;
    try {
        const auto parsePiece = [&](qsizetype i) {
            // With sharing, index 0 means docs[1], since the first piece is already done.
            const size_t k = size_t(i + first);
            docs[k] = parse(cuts.piece(utf8, qsizetype(k)), shared);
            // The size counts the shared dictionary's names too: equal, the piece added none.
            if (sharing && usable(docs[k]) && xmlDictSize(docs[k]->dict) > xmlDictSize(shared))
                collectOwnNames(xmlDocGetRootElement(docs[k]), shared, ownNames[k], ownPrefixes[k]);
        };
        if (sharing) {
            // The calling thread made the first piece and leaves the others to threads of
            // their own, so that its heap does not hold the nodes of a later piece as well.
            std::atomic<qsizetype> next = 0;
            HostPlatform::runPieces(threads + 1, [&](qsizetype worker) {
                if (worker == 0)
                    return;
                // The atomic counter hands out each index once, and a worker takes another when it
                // is done with the last, so slow pieces do not hold up the rest.
                for (qsizetype i = next++; i < count - first; i = next++)
                    parsePiece(i);
            });
        } else {
            HostPlatform::runPiecesOn(count, threads, parsePiece);
        }
    } catch (...) {
        freeAll();
        throw;
    }
    if (!std::all_of(docs.begin(), docs.end(), usable)) {
        freeAll();
        return nullptr;
    }
    if (sharing) {
        // Names first met after the first piece get one address each, from the shared
        // dictionary; so do namespace prefixes, which names are compared by too.
        QHash<const xmlChar *, const xmlChar *> renamed;
        // The shared dictionary is written to only here, after the workers have stopped reading
        // it. If pieces 3 and 5 both met "price" first on their own, their two addresses map to
        // the one that xmlDictLookup returns for that text.
        for (size_t k = 1; k < size_t(count); ++k) {
            for (const xmlChar *name : std::as_const(ownNames[k]))
                renamed.insert(name, xmlDictLookup(shared, name, -1));
            // The result is not used: the lookup is there to enter the prefix in the shared
            // dictionary, and the namespaces keep their own strings.
            for (const QByteArray &prefix : std::as_const(ownPrefixes[k]))
                xmlDictLookup(shared, BAD_CAST prefix.constData(), int(prefix.size()));
        }
        if (!renamed.isEmpty()) {
            for (size_t k = 1; k < size_t(count); ++k)
                renameOwnNames(xmlDocGetRootElement(docs[k]), renamed);
        }
    }
    return std::make_unique<Joined>(std::move(docs));
}

} // namespace WorkspaceFeature::XMLPieces
