#include "Engines/Paste/PasteXML.h"

#include "Engines/Paste/PasteFormat.h"
#include "Engines/XML/XMLBytes.h"
#include "Engines/XML/XMLPieces.h"
#include "Engines/XML/QelXMLParser.h"

#include "CoreTypes/InputLimits.h"
#include "HostPlatform/LargeBuffers.h"
#include "HostPlatform/ParallelPieces.h"
#include "HostPlatform/Text.h"

#include <QLocale>
#include <QThreadPool>
#include <QVarLengthArray>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

using namespace Qt::StringLiterals;
using HostPlatform::JsonMember;
using HostPlatform::JsonValue;
using namespace WorkspaceFeature::XMLBytes;

namespace WorkspaceFeature::PasteXML {

namespace {

// ---- Parsing ---------------------------------------------------------------------

struct DocumentFree
{
    void operator()(xmlDoc *doc) const { xmlFreeDoc(doc); }
};
using Document = std::unique_ptr<xmlDoc, DocumentFree>;

struct ContextFree
{
    void operator()(xmlParserCtxt *context) const { xmlFreeParserCtxt(context); }
};

// The first fatal error the parser reports; later ones follow from it.
struct ErrorCatcher
{
    std::optional<Problem> problem;
    int code = 0;
};

void catchError(void *data, xmlErrorPtr error)
{
    auto *context = static_cast<xmlParserCtxt *>(data);
    auto *catcher = static_cast<ErrorCatcher *>(context->_private);
    if (!catcher || catcher->problem || !DesktopWorkspace::QelXMLParser::breaksDocument(error))
        return;
    catcher->code = error->code;
    catcher->problem = Problem{std::max(1, error->line), std::max(1, error->int2),
                               QString::fromUtf8(error->message ? error->message : "").trimmed()};
}

struct Parsed
{
    Document document;
    std::optional<Problem> problem; // set exactly when the document is not well-formed
};

// With the one parser set-up. Blank text between elements is dropped so the writer can
// indent; text with content is kept as it is.
Parsed parse(QByteArrayView utf8)
{
    DesktopWorkspace::QelXMLParser::initialise();

    Parsed parsed;
    std::unique_ptr<xmlParserCtxt, ContextFree> context(xmlNewParserCtxt());
    if (!context) {
        parsed.problem = Problem{1, 1, u"The XML is not well formed."_s};
        return parsed;
    }
    ErrorCatcher catcher;
    context->_private = &catcher;
    context->sax->serror = catchError;
    const int options = DesktopWorkspace::QelXMLParser::options | XML_PARSE_NOBLANKS | XML_PARSE_COMPACT;
    parsed.document.reset(xmlCtxtReadMemory(context.get(), utf8.data(), int(utf8.size()), nullptr, "UTF-8", options));
    if (context->wellFormed && parsed.document)
        return parsed;
    parsed.document.reset();
    Problem problem = catcher.problem.value_or(Problem{std::max(1, context->input ? context->input->line : 1),
                                                       std::max(1, context->input ? context->input->col : 1),
                                                       QString()});
    // A bare "&" is an entity reference without a name to libxml2.
    if (catcher.code == XML_ERR_NAME_REQUIRED && problem.message.startsWith(u"xmlParseEntityRef"))
        catcher.code = XML_ERR_ENTITYREF_NO_NAME;
    if (auto friendly = friendlyMessage(catcher.code))
        problem.message = *friendly;
    else if (problem.message.isEmpty())
        problem.message = u"The XML is not well formed."_s;
    parsed.problem = std::move(problem);
    return parsed;
}

QString qualifiedName(const xmlChar *name, const xmlNs *ns)
{
    QString local = QString::fromUtf8(reinterpret_cast<const char *>(name ? name : BAD_CAST ""));
    if (ns && ns->prefix)
        return QString::fromUtf8(reinterpret_cast<const char *>(ns->prefix)) + u':' + local;
    return local;
}

QString content(const xmlNode *node)
{
    // A text node, or an attribute holding one text, is read in place.
    const xmlNode *text = node->type == XML_ATTRIBUTE_NODE ? node->children : node;
    if (text && (text->type == XML_TEXT_NODE || text->type == XML_CDATA_SECTION_NODE) && (text == node || !text->next))
        return QString::fromUtf8(reinterpret_cast<const char *>(text->content ? text->content : BAD_CAST ""));
    xmlChar *copy = xmlNodeGetContent(node);
    QString result = QString::fromUtf8(reinterpret_cast<const char *>(copy ? copy : BAD_CAST ""));
    xmlFree(copy);
    return result;
}

// Local names come from the parser's dictionary, so a pointer pair is decoded once per
// document. A prefix declared on many elements is a string of each declaration's own, so
// the decoded text is held once: one name is one address, however it was spelt. The names
// stay where they are while more are added, and looking up names already there may happen
// on several threads at once.
class NameCache
{
public:
    const QString &name(const xmlChar *local, const xmlNs *ns, bool attribute)
    {
        const Key key{local, ns ? ns->prefix : nullptr, attribute};
        auto found = m_names.find(key);
        if (found == m_names.end()) {
            const QString &text = *m_texts.insert((attribute ? u"@"_s : QString()) + qualifiedName(local, ns)).first;
            found = m_names.emplace(key, &text).first;
        }
        return *found->second;
    }

private:
    struct Key
    {
        const xmlChar *local;
        const xmlChar *prefix;
        bool attribute;
        bool operator==(const Key &) const = default;
    };
    struct KeyHash
    {
        size_t operator()(const Key &key) const noexcept
        {
            return qHashMulti(0, quintptr(key.local), quintptr(key.prefix), key.attribute);
        }
    };
    std::unordered_map<Key, const QString *, KeyHash> m_names;
    std::unordered_set<QString> m_texts;
};

// ---- Conversion and statistics -----------------------------------------------------

// Work done at once is cut into more pieces than threads, each thread taking the next
// piece left: on a busy machine a thread that gets less of its core takes fewer pieces,
// rather than holding up the others at the end.
constexpr qsizetype piecesPerThread = 4;

void registerKey(QHash<QString, int> &ranks, const QString &key)
{
    if (!ranks.contains(key))
        ranks.insert(key, int(ranks.size()));
}

// Iterative, so that nesting never reaches the call stack's depth.
JsonValue elementValue(const xmlNode *root, QHash<QString, int> &ranks)
{
    // Child groups in order of first appearance; an element has few distinct child names.
    struct Group
    {
        QString name;
        QList<JsonValue> values;
    };
    struct Frame
    {
        const xmlNode *element;
        const xmlNode *next;
        JsonValue::Object object;
        QList<Group> groups;
        QStringList texts;
    };
    NameCache names;
    auto open = [&](const xmlNode *element) {
        Frame frame{element, element->children, {}, {}, {}};
        for (const xmlAttr *attribute = element->properties; attribute; attribute = attribute->next) {
            const QString &key = names.name(attribute->name, attribute->ns, true);
            registerKey(ranks, key);
            frame.object.append(JsonMember{key, content(reinterpret_cast<const xmlNode *>(attribute))});
        }
        return frame;
    };
    auto close = [&](Frame &frame) {
        JsonValue::Object object = std::move(frame.object);
        object.reserve(object.size() + frame.groups.size() + 1);
        for (Group &group : frame.groups) {
            registerKey(ranks, group.name);
            object.append(JsonMember{group.name, group.values.size() == 1 ? std::move(group.values.first())
                                                                          : JsonValue(std::move(group.values))});
        }
        const QString text = frame.texts.join(u' ');
        if (object.isEmpty())
            return JsonValue(text);
        if (!text.isEmpty()) {
            registerKey(ranks, u"#text"_s);
            object.append(JsonMember{u"#text"_s, text});
        }
        return JsonValue(std::move(object));
    };

    QList<Frame> stack;
    stack.append(open(root));
    while (true) {
        Frame &top = stack.last();
        if (!top.next) {
            const QString name = top.element->name ? names.name(top.element->name, top.element->ns, false) : u"element"_s;
            JsonValue value = close(top);
            stack.removeLast();
            if (stack.isEmpty())
                return value;
            QList<Group> &groups = stack.last().groups;
            auto group = std::find_if(groups.begin(), groups.end(), [&](const Group &g) { return g.name == name; });
            if (group == groups.end()) {
                groups.append(Group{name, {}});
                group = groups.end() - 1;
            }
            group->values.append(std::move(value));
            continue;
        }
        const xmlNode *child = top.next;
        top.next = child->next;
        if (child->type == XML_ELEMENT_NODE) {
            stack.append(open(child));
        } else if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
            const QString text = content(child).trimmed();
            if (!text.isEmpty())
                top.texts.append(text);
        }
    }
}

struct Statistics
{
    qint64 elements = 0;
    qint64 depth = 0;
};

// The conversion written straight from the parsed document: the same text as the
// element value written by orderedJSON, without building the value. A first walk ranks
// the keys in the order the value would register them.
class ConversionWriter
{
public:
    explicit ConversionWriter(NameCache &names) : m_names(names) {}

    // The keys ranked in the order the value would register them, and the elements counted
    // on the way. Every name is in the cache after this: the writing only reads, so pieces
    // of it may run at once. `documentBytes`: the size of the document the tree was read from.
    Statistics rank(const xmlNode *root, qsizetype documentBytes)
    {
        for (const xmlAttr *a = root->properties; a; a = a->next)
            registerKey(m_names.name(a->name, a->ns, true));
        std::vector<const xmlNode *> children;
        for (const xmlNode *child = root->children; child; child = child->next)
            children.push_back(child);
        // The root's children are walked in pieces at once, as many as the document is worth
        // (a few thousand children may each hold a deep tree); joined in order, with each key
        // where it first appears, they rank keys as one walk would.
        const qsizetype pieces = std::min(HostPlatform::pieceCount(documentBytes, qsizetype(1) << 20),
                                          std::max<qsizetype>(1, qsizetype(children.size()) / 64));
        std::vector<Walked> walked(static_cast<size_t>(pieces));
        HostPlatform::runPieces(pieces, [&](qsizetype k) {
            const size_t from = children.size() * size_t(k) / size_t(pieces);
            const size_t to = children.size() * size_t(k + 1) / size_t(pieces);
            walked[size_t(k)] = walk(std::span(children).subspan(from, to - from));
        });
        std::vector<NameRef> childNames;
        bool text = false;
        Statistics counts{1, 1};
        for (const Walked &piece : walked) {
            for (const NameRef &ref : piece.keys)
                registerKey(key(ref));
            for (const NameRef &name : piece.childNames)
                addDistinct(childNames, name);
            text = text || piece.text;
            m_leastUnits += piece.leastUnits;
            counts.elements += piece.elements;
            counts.depth = std::max(counts.depth, 1 + piece.depth);
        }
        for (const NameRef &name : childNames)
            registerKey(key(name));
        if (text && (root->properties || !childNames.empty()))
            registerKey(textKey());
        return counts;
    }

    // Once ranked. `sizeHint`: about how long the text will be, so that it is not copied
    // as it grows. None once the text passes `limit` UTF-16 units: the writing stops there,
    // or never starts when the attributes alone take more.
    std::optional<QString> write(const xmlNode *root, qsizetype sizeHint, qsizetype limit) const
    {
        if (m_leastUnits > limit)
            return std::nullopt;
        m_limit = limit;
        m_over = false;
        m_written = 0;
        QString out;
        out.reserve(std::min(sizeHint, limit + 1));
        out.append(u"{\n  "_s);
        PasteFormat::appendJSONString(root->name ? m_names.name(root->name, root->ns, false) : u"root"_s, out);
        out.append(u": "_s);
        writeElement(root, 1, true, out);
        out.append(u"\n}"_s);
        if (over(out))
            return std::nullopt;
        return out;
    }

private:
    static const QString &textKey()
    {
        static const QString key = u"#text"_s;
        return key;
    }

    static bool isText(const xmlNode *node)
    {
        return node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE;
    }

    static QString trimmedText(const xmlNode *node)
    {
        QString text = content(node);
        return std::move(text).trimmed();
    }

    // Whether the text has anything left once trimmed, deciding ASCII text without a copy.
    static bool hasText(const xmlNode *node)
    {
        for (const xmlChar *c = node->content; c && *c; ++c) {
            if (*c >= 0x80)
                return !trimmedText(node).isEmpty();
            if (*c != ' ' && (*c < '\t' || *c > '\r'))
                return true;
        }
        return false;
    }

    static const QString &unnamedElement()
    {
        static const QString element = u"element"_s;
        return element;
    }

    const QString &elementName(const xmlNode *node) const
    {
        return node->name ? m_names.name(node->name, node->ns, false) : unnamedElement();
    }

    // Keys are the cache's names (or the one text key), so the address tells a key met
    // before without hashing its text.
    void registerKey(const QString &key)
    {
        if (m_rankByName.contains(&key))
            return;
        const auto rank = m_ranks.constFind(key);
        m_rankByName.insert(&key, rank != m_ranks.constEnd() ? *rank : int(m_ranks.size()));
        if (rank == m_ranks.constEnd())
            m_ranks.insert(key, int(m_ranks.size()));
    }

    // A key as the tree holds it, decoded once the walks are done.
    struct NameRef
    {
        enum class Kind : char { element, attribute, text };
        const xmlChar *local = nullptr;
        const xmlNs *ns = nullptr;
        Kind kind = Kind::text;
        bool operator==(const NameRef &) const = default;
    };
    struct NameRefHash
    {
        size_t operator()(const NameRef &ref) const noexcept
        {
            return qHashMulti(0, quintptr(ref.local), quintptr(ref.ns), int(ref.kind));
        }
    };

    static NameRef elementRef(const xmlNode *element)
    {
        return {element->name, element->name ? element->ns : nullptr, NameRef::Kind::element};
    }

    static void addDistinct(std::vector<NameRef> &names, const NameRef &name)
    {
        if (std::find(names.cbegin(), names.cend(), name) == names.cend())
            names.push_back(name);
    }

    const QString &key(const NameRef &ref) const
    {
        switch (ref.kind) {
        case NameRef::Kind::text:
            return textKey();
        case NameRef::Kind::attribute:
            return m_names.name(ref.local, ref.ns, true);
        case NameRef::Kind::element:
            break;
        }
        return ref.local ? m_names.name(ref.local, ref.ns, false) : unnamedElement();
    }

    // What walking some of the root's children registers, in order and each key once, and
    // what the root learns of them.
    struct Walked
    {
        std::vector<NameRef> keys;
        std::unordered_set<NameRef, NameRefHash> seen;
        std::vector<NameRef> childNames; // distinct, in order of first appearance
        bool text = false;
        qint64 elements = 0;
        qint64 depth = 0; // of the deepest element, the walked ones being 1
        // The least the conversion writes for the attributes walked: each is a member on a
        // line of its own, indented at least as deep as its element (an element at depth d is
        // written at a level past d, an array's values a level further), and takes its two
        // quoted strings, the colon and space, and a line break.
        qint64 leastUnits = 0;

        void add(const NameRef &ref)
        {
            if (seen.insert(ref).second)
                keys.push_back(ref);
        }
    };

    // An element's attributes are registered as it opens; its children's names, then its
    // text key, as it closes. Reads the tree only, so pieces of it may walk at once.
    static Walked walk(std::span<const xmlNode *const> children)
    {
        struct Frame
        {
            const xmlNode *element;
            const xmlNode *next;
            std::vector<NameRef> names;
            bool text = false;
        };
        Walked walked;
        std::vector<Frame> stack;
        auto open = [&](const xmlNode *element) {
            const qint64 leastLine = 2 * std::min<qint64>(qint64(stack.size()) + 3, maximumDepth + 2) + 7;
            for (const xmlAttr *a = element->properties; a; a = a->next) {
                walked.add({a->name, a->ns, NameRef::Kind::attribute});
                walked.leastUnits += leastLine;
            }
            stack.push_back(Frame{element, element->children, {}, false});
            ++walked.elements;
            walked.depth = std::max(walked.depth, qint64(stack.size()));
        };
        for (const xmlNode *child : children) {
            if (child->type != XML_ELEMENT_NODE) {
                if (isText(child) && !walked.text)
                    walked.text = hasText(child);
                continue;
            }
            open(child);
            while (!stack.empty()) {
                Frame &top = stack.back();
                if (const xmlNode *next = top.next) {
                    top.next = next->next;
                    if (next->type == XML_ELEMENT_NODE)
                        open(next);
                    else if (isText(next) && !top.text)
                        top.text = hasText(next);
                    continue;
                }
                for (const NameRef &name : top.names)
                    walked.add(name);
                if (top.text && (top.element->properties || !top.names.empty()))
                    walked.add({});
                const NameRef name = elementRef(top.element);
                stack.pop_back();
                addDistinct(stack.empty() ? walked.childNames : stack.back().names, name);
            }
        }
        return walked;
    }

    static void indent(int level, QString &out)
    {
        static const QString spaces(2 * (maximumDepth + 2), u' ');
        out.append(QStringView(spaces).first(std::min<qsizetype>(2 * level, spaces.size())));
    }

    // Names are held once by the cache, so a rank is found by the name's address.
    int rankOf(const QString *key) const
    {
        const auto found = m_rankByName.constFind(key);
        return found != m_rankByName.constEnd() ? *found : m_ranks.value(*key);
    }

    // Whether the text written so far, or a piece written beside it, went past the limit.
    bool over(const QString &out) const
    {
        if (out.size() > m_limit)
            m_over.store(true, std::memory_order_relaxed);
        return m_over.load(std::memory_order_relaxed);
    }

    // The elements of one array from `from` on, each after its separator. A piece of the
    // writing (`tallied`) adds what it writes to what all pieces have written, a stretch at a
    // time, so that they all stop once the whole is past the limit, not each at its own end.
    void writeValues(std::span<const xmlNode *const> values, qsizetype from, int level, QString &out,
                     bool tallied = false) const
    {
        constexpr qsizetype tallyStep = 64 * 1024;
        qsizetype told = 0;
        for (size_t v = 0; v < values.size(); ++v) {
            if (tallied && out.size() - told >= tallyStep) {
                const qsizetype step = out.size() - told;
                if (m_written.fetch_add(step, std::memory_order_relaxed) + step > m_limit)
                    m_over.store(true, std::memory_order_relaxed);
                told = out.size();
            }
            if (over(out))
                return;
            if (from + qsizetype(v) > 0)
                out.append(u",\n"_s);
            indent(level, out);
            writeElement(values[v], level, false, out);
        }
    }

    // A long array (a document's list of records) is written in pieces at once, the first
    // met on the way down only, so that pieces never start pieces of their own.
    void writeArray(const QList<const xmlNode *> &values, int level, bool split, QString &out) const
    {
        const qsizetype threads = split ? HostPlatform::pieceCount(values.size(), 4096) : 1;
        if (threads <= 1) {
            writeValues(std::span(values.constData(), size_t(values.size())), 0, level, out);
            return;
        }
        const qsizetype pieces = threads * piecesPerThread;
        std::vector<QString> written(static_cast<size_t>(pieces));
        HostPlatform::runPiecesOn(pieces, threads, [&](qsizetype k) {
            const qsizetype from = values.size() * k / pieces;
            const qsizetype to = values.size() * (k + 1) / pieces;
            written[size_t(k)].reserve(out.capacity() / pieces + 4096);
            writeValues(std::span(values.constData() + from, size_t(to - from)), from, level, written[size_t(k)], true);
        });
        // Each piece is copied into its place at once as well.
        std::vector<qsizetype> offsets{out.size()};
        for (const QString &piece : written)
            offsets.push_back(offsets.back() + piece.size());
        if (m_over.load(std::memory_order_relaxed) || offsets.back() > m_limit) {
            m_over = true;
            return;
        }
        out.resize(offsets.back());
        QChar *target = out.data();
        HostPlatform::runPiecesOn(pieces, threads, [&](qsizetype k) {
            std::copy(written[size_t(k)].cbegin(), written[size_t(k)].cend(), target + offsets[size_t(k)]);
        });
    }

    static bool isSpace(xmlChar c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

    // UTF-8 text as a JSON string: plain ASCII, the usual case, goes in without a copy of
    // its own; anything else through the writer's escaping.
    static void appendString(const xmlChar *text, bool trim, QString &out)
    {
        const char *begin = reinterpret_cast<const char *>(text ? text : BAD_CAST "");
        const char *end = begin + std::strlen(begin);
        if (trim) {
            while (begin < end && isSpace(xmlChar(*begin)))
                ++begin;
            while (end > begin && isSpace(xmlChar(end[-1])))
                --end;
        }
        const bool plain = std::all_of(begin, end, [](char c) {
            const auto u = static_cast<unsigned char>(c);
            return u >= 0x20 && u < 0x80 && c != '"' && c != '\\';
        });
        // Trimmed, the text keeps white space beyond ASCII only at ends that are not ASCII.
        const bool asciiEnds = begin == end || (uchar(*begin) < 0x80 && uchar(end[-1]) < 0x80);
        if (!plain && (!trim || asciiEnds) && !QByteArrayView(begin, end - begin).startsWith("\xEF\xBB\xBF")
            && appendEscapedUTF8(begin, end, out))
            return;
        if (!plain) {
            QString decoded = QString::fromUtf8(begin, end - begin);
            PasteFormat::appendJSONString(trim ? std::move(decoded).trimmed() : decoded, out);
            return;
        }
        out.append(u'"');
        out.append(QLatin1StringView(begin, end - begin));
        out.append(u'"');
    }

    // UTF-8 as a JSON string, decoded and escaped as appendJSONString escapes it, straight
    // into `out`; false, writing nothing, for bytes that are no UTF-8.
    static bool appendEscapedUTF8(const char *begin, const char *end, QString &out)
    {
        static const char16_t hex[] = u"0123456789abcdef";
        const qsizetype start = out.size();
        // At most six units a byte (a control character's \u00XX), and the quotes.
        out.resize(start + 6 * (end - begin) + 2);
        char16_t *const first = reinterpret_cast<char16_t *>(out.data());
        char16_t *d = first + start;
        *d++ = u'"';
        const auto *p = reinterpret_cast<const unsigned char *>(begin);
        const auto *const stop = reinterpret_cast<const unsigned char *>(end);
        while (p < stop) {
            const unsigned c = *p;
            if (c < 0x80) {
                ++p;
                if (c >= 0x20 && c != '"' && c != '\\') {
                    *d++ = char16_t(c);
                    continue;
                }
                *d++ = u'\\';
                switch (c) {
                case '"': *d++ = u'"'; break;
                case '\\': *d++ = u'\\'; break;
                case '\b': *d++ = u'b'; break;
                case '\f': *d++ = u'f'; break;
                case '\n': *d++ = u'n'; break;
                case '\r': *d++ = u'r'; break;
                case '\t': *d++ = u't'; break;
                default:
                    *d++ = u'u';
                    *d++ = u'0';
                    *d++ = u'0';
                    *d++ = hex[c >> 4];
                    *d++ = hex[c & 0xF];
                }
                continue;
            }
            const int length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
            if (length == 0 || stop - p < length) {
                out.resize(start);
                return false;
            }
            char32_t point = c & (0x7F >> length);
            for (int k = 1; k < length; ++k) {
                if ((p[k] & 0xC0) != 0x80) {
                    out.resize(start);
                    return false;
                }
                point = (point << 6) | (p[k] & 0x3F);
            }
            const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
            if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
                out.resize(start);
                return false;
            }
            p += length;
            if (point < 0x10000) {
                *d++ = char16_t(point);
            } else {
                *d++ = QChar::highSurrogate(point);
                *d++ = QChar::lowSurrogate(point);
            }
        }
        *d++ = u'"';
        out.resize(d - first);
        return true;
    }

    // The element's text pieces trimmed and joined by spaces.
    static void appendText(std::span<const xmlNode *const> texts, QString &out)
    {
        if (texts.size() == 1) {
            appendString(texts.front()->content, true, out);
            return;
        }
        QStringList pieces;
        for (const xmlNode *text : texts)
            if (QString piece = trimmedText(text); !piece.isEmpty())
                pieces.append(std::move(piece));
        PasteFormat::appendJSONString(pieces.join(u' '), out);
    }

    static void appendAttribute(const xmlAttr *attribute, QString &out)
    {
        const xmlNode *text = attribute->children;
        if (text && text->type == XML_TEXT_NODE && !text->next)
            appendString(text->content, false, out);
        else
            PasteFormat::appendJSONString(content(reinterpret_cast<const xmlNode *>(attribute)), out);
    }

    // Nesting is bounded by the precheck, so the walk may recurse.
    void writeElement(const xmlNode *element, int level, bool split, QString &out) const
    {
        struct Member
        {
            int rank;
            const QString *key;
            const xmlAttr *attribute = nullptr; // the member is this attribute's value
            const xmlNode *first = nullptr;     // the member is a group of child elements
            QList<const xmlNode *> values;      // a group's elements once it has two
        };
        QVarLengthArray<Member, 8> members;
        for (const xmlAttr *a = element->properties; a; a = a->next) {
            const QString &key = m_names.name(a->name, a->ns, true);
            members.append(Member{rankOf(&key), &key, a, nullptr, {}});
        }
        const qsizetype attributes = members.size();
        QVarLengthArray<const xmlNode *, 2> texts; // the text children with something in them
        for (const xmlNode *child = element->children; child; child = child->next) {
            if (child->type == XML_ELEMENT_NODE) {
                const QString &name = elementName(child);
                auto group = std::find_if(members.begin() + attributes, members.end(),
                                          [&](const Member &m) { return m.key == &name; });
                if (group == members.end()) {
                    members.append(Member{rankOf(&name), &name, nullptr, child, {}});
                } else {
                    if (group->values.isEmpty())
                        group->values.append(group->first);
                    group->values.append(child);
                }
            } else if (isText(child) && hasText(child)) {
                texts.append(child);
            }
        }
        const std::span<const xmlNode *const> textSpan(texts.constData(), size_t(texts.size()));
        if (members.isEmpty()) {
            appendText(textSpan, out);
            return;
        }
        if (!texts.isEmpty())
            members.append(Member{rankOf(&textKey()), &textKey(), nullptr, nullptr, {}});
        std::stable_sort(members.begin(), members.end(), [](const Member &a, const Member &b) {
            return a.rank != b.rank ? a.rank < b.rank : *a.key < *b.key;
        });
        out.append(u"{\n"_s);
        for (qsizetype i = 0; i < members.size(); ++i) {
            if (over(out))
                return;
            const Member &member = members[i];
            if (i > 0)
                out.append(u",\n"_s);
            indent(level + 1, out);
            PasteFormat::appendJSONString(*member.key, out);
            out.append(u": "_s);
            if (member.attribute) {
                appendAttribute(member.attribute, out);
            } else if (!member.first) {
                appendText(textSpan, out);
            } else if (member.values.isEmpty()) {
                writeElement(member.first, level + 1, split, out);
            } else {
                out.append(u"[\n"_s);
                writeArray(member.values, level + 2, split, out);
                out.append(u'\n');
                indent(level + 1, out);
                out.append(u']');
            }
        }
        out.append(u'\n');
        indent(level, out);
        out.append(u'}');
    }

    NameCache &m_names;
    QHash<QString, int> m_ranks;
    QHash<const QString *, int> m_rankByName;
    qint64 m_leastUnits = 0; // of the conversion, once ranked
    mutable qsizetype m_limit = 0;
    // Set by whichever piece of the writing first finds the text past the limit.
    mutable std::atomic<bool> m_over = false;
    // What the pieces of the writing have told of their lengths so far.
    mutable std::atomic<qsizetype> m_written = 0;
};

// The pieces parsed on `threads` threads at once, or none when one is not well-formed
// (the whole document then tells where it goes wrong).
std::unique_ptr<XMLPieces::Joined> parseInPieces(QByteArrayView utf8, const XMLPieces::Cuts &cuts, qsizetype threads)
{
    return XMLPieces::parseInPieces(utf8, cuts, threads, [](QByteArrayView piece, xmlDictPtr) -> xmlDocPtr {
        Parsed parsed = parse(piece);
        return parsed.problem ? nullptr : parsed.document.release();
    });
}

// ---- Report ------------------------------------------------------------------------

// Past this many bytes a document is worth a second thread for the precheck and the
// parse, and for freeing the parsed tree.
constexpr qsizetype parallelLimit = 1'000'000;

// libxml2 indents with two spaces and leaves elements holding text as they are, so
// text, CDATA and comments keep their own lines.
QString formatted(xmlDoc *document)
{
    xmlBufferPtr buffer = xmlBufferCreate();
    if (!buffer)
        return QString();
    QString text;
    if (xmlSaveCtxtPtr save = xmlSaveToBuffer(buffer, "UTF-8", XML_SAVE_FORMAT)) {
        xmlSaveDoc(save, document);
        xmlSaveClose(save);
        text = QString::fromUtf8(reinterpret_cast<const char *>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    }
    xmlBufferFree(buffer);
    return text.trimmed();
}

PasteReport invalidReport(const QString &text, const Problem &problem)
{
    const QList<QStringView> lines = QStringView(text).split(u'\n');
    QList<PasteLine> context;
    const qint64 first = std::max<qint64>(1, problem.line - 2);
    const qint64 last = std::min<qint64>(lines.size(), problem.line + 2);
    for (qint64 number = first; number <= last; ++number)
        context.append(PasteLine{QString::asprintf("%4lld  ", static_cast<long long>(number))
                                     + lines[number - 1].toString() + u'\n',
                                 number == problem.line ? PasteTone::bad : PasteTone::dim});

    const QString line = QString::number(problem.line);
    const QString column = QString::number(problem.column);
    PasteReport report;
    report.label = u"XML · invalid"_s;
    report.tone = PasteTone::bad;
    report.summary = u"line "_s + line + u", column "_s + column + u" · "_s + problem.message;
    report.highlights = {
        PasteHighlight{u"Status"_s, u"Invalid"_s, PasteTone::bad},
        PasteHighlight{u"Line"_s, line, PasteTone::fg},
        PasteHighlight{u"Column"_s, column, PasteTone::fg},
        PasteHighlight{u"Reason"_s, problem.message, PasteTone::warn},
    };
    PasteRow reason;
    reason.key = u"reason"_s;
    reason.value = problem.message;
    reason.tone = PasteTone::warn;
    reason.keyTone = PasteTone::dim;
    report.sections = {
        PasteSection{u"Around line "_s + line, PasteSection::Lines{context, false, true}, std::nullopt, false, std::nullopt},
        PasteSection{u"Error"_s, PasteSection::Rows{{reason}}, std::nullopt, false, std::nullopt},
    };
    return report;
}

// The position of byte `offset`: lines from 1, columns in bytes from 1.
Problem problemAt(QByteArrayView bytes, qsizetype offset, QString message)
{
    const QByteArrayView before = bytes.first(offset);
    const qint64 line = 1 + before.count('\n');
    const qsizetype lastBreak = before.lastIndexOf('\n');
    return Problem{line, offset - (lastBreak + 1) + 1, std::move(message)};
}

} // namespace

std::optional<QString> friendlyMessage(int code)
{
    // libxml2 reports a document cut short as an unfinished tag, and a second root as
    // extra content at the end of the document.
    switch (code) {
    case XML_ERR_TAG_NOT_FINISHED:
        return u"The document ends before every element is closed"_s;
    case XML_ERR_ENTITYREF_NO_NAME:
    case XML_ERR_ENTITYREF_SEMICOL_MISSING:
        return u"A bare \"&\"; write &amp;"_s;
    case XML_ERR_LT_IN_ATTRIBUTE:
        return u"\"<\" inside an attribute value; write &lt;"_s;
    case XML_ERR_ATTRIBUTE_NOT_STARTED:
    case XML_ERR_ATTRIBUTE_NOT_FINISHED:
    case XML_ERR_ATTRIBUTE_WITHOUT_VALUE:
        return u"An attribute is missing its quoted value"_s;
    case XML_ERR_TAG_NAME_MISMATCH:
        return u"Closing tag does not match the open element"_s;
    case XML_ERR_DOCUMENT_END:
    case XML_ERR_EXTRA_CONTENT:
        return u"Content after the root element; XML has exactly one root"_s;
    default:
        return std::nullopt;
    }
}

std::optional<Problem> precheck(QByteArrayView bytes)
{
    const qsizetype size = bytes.size();
    auto startsAt = [&](qsizetype at, QByteArrayView word) { return bytes.sliced(at).startsWith(word); };
    auto unquoted = [&](qsizetype from, bool bracket) { return unquotedEnd(bytes, from, bracket); };

    int depth = 0;
    qsizetype i = 0;
    while (i < size) {
        const qsizetype open = bytes.indexOf('<', i);
        if (open < 0)
            return std::nullopt;
        if (startsAt(open, "<!--")) {
            i = after(bytes, open, "-->");
        } else if (startsAt(open, "<![CDATA[")) {
            i = after(bytes, open, "]]>");
        } else if (startsAt(open, "<?")) {
            i = after(bytes, open, "?>");
        } else if (startsAt(open, "<!ENTITY")) {
            return problemAt(bytes, open, u"The document declares entities (<!ENTITY>), which preview does not expand"_s);
        } else if (startsAt(open, "<!DOCTYPE")) {
            i = std::min(size, unquoted(open, true) + 1);
        } else if (startsAt(open, "<!")) {
            i = std::min(size, unquoted(open, false) + 1);
        } else if (startsAt(open, "</")) {
            --depth;
            i = std::min(size, unquoted(open, false) + 1);
        } else {
            const qsizetype close = unquoted(open, false);
            i = std::min(size, close + 1);
            if (close < size && bytes[close - 1] != '/' && ++depth == maximumDepth + 1)
                return problemAt(bytes, open,
                                 u"Elements nest more than "_s + QString::number(maximumDepth) + u" levels deep"_s);
        }
    }
    return std::nullopt;
}

std::optional<Problem> parseProblem(QByteArrayView utf8)
{
    return parse(utf8).problem;
}

std::optional<Converted> converted(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    Parsed parsed = parse(utf8);
    const xmlNode *root = parsed.document ? xmlDocGetRootElement(parsed.document.get()) : nullptr;
    if (!root)
        return std::nullopt;
    Converted result;
    const QString name = root->name ? qualifiedName(root->name, root->ns) : u"root"_s;
    JsonValue value = elementValue(root, result.keyRanks);
    result.value = JsonValue(JsonValue::Object{JsonMember{name, std::move(value)}});
    return result;
}

QString conversionLeftOutTitle()
{
    return u"JSON conversion"_s;
}

std::optional<PasteReport> report(const QString &text)
{
    if (!text.startsWith(u'<'))
        return std::nullopt;
    const QString head = text.left(200).toLower();
    if (head.startsWith(u"<!doctype html") || head.startsWith(u"<html"))
        return std::nullopt;
    const auto start = PasteFormat::regex(uR"(^<(\?xml\b|!--|!DOCTYPE\s+[A-Za-z_]|[A-Za-z_][\w:.\-]*(\s|>|/>)))"_s, false);
    if (!start || !start->firstMatch(text))
        return std::nullopt;

    const QByteArray utf8 = text.toUtf8();
    // The parser is safe on any input (no entities substituted, nothing loaded), so on a
    // large document it need not wait for the precheck, whose problem still comes first.
    std::optional<Problem> problem;
    Parsed parsed;
    // A document too long to format is parsed in pieces at once, its root's children
    // joined again into one tree; the parse is most of a large report's time.
    std::unique_ptr<XMLPieces::Joined> joined;
    // A large document's tree and its conversion are built on many threads at once; the
    // scope ends before the tree is freed, whichever way the report ends.
    std::optional<HostPlatform::LargeAllocationScope> building;
    if (utf8.size() > parallelLimit)
        building.emplace();
    // Well-formed pieces without a doctype declare no entities, so of the precheck's
    // problems only nesting too deep is left; the ranking's counts tell it below. Should a
    // piece not be well-formed, the document is read whole, as any other.
    if (const auto pieces = XMLPieces::plan(utf8, formattingLimit + 1, 2'000'000))
        joined = parseInPieces(utf8, pieces->cuts, pieces->threads);
    if (!joined && utf8.size() > parallelLimit) {
        HostPlatform::runPieces(2, [&](qsizetype piece) {
            // The tree is made on the calling thread, in the memory the writing will use.
            if (piece == 0)
                parsed = parse(utf8);
            else
                problem = precheck(utf8);
        });
    } else if (!joined && !(problem = precheck(utf8))) {
        parsed = parse(utf8);
    }
    if (problem) {
        // The precheck's problems are entity declarations and nesting past the limit.
        PasteReport refused = invalidReport(text, *problem);
        refused.refusal = true;
        return refused;
    }
    if (parsed.problem)
        return invalidReport(text, *parsed.problem);
    const xmlNode *root = joined            ? joined->root()
                          : parsed.document ? xmlDocGetRootElement(parsed.document.get())
                                            : nullptr;
    if (!root)
        return invalidReport(text, Problem{1, 1, u"The document has no root element."_s});

    // A document too long to format is shown as it came, declaration and all.
    QString pretty = text;
    if (utf8.size() <= formattingLimit) {
        pretty = formatted(parsed.document.get());
        if (text.startsWith(u"<?xml") || !pretty.startsWith(u"<?xml") || !pretty.contains(u'\n')) {
            if (!text.contains(u"standalone"))
                pretty.remove(u" standalone=\"yes\""_s);
        } else {
            pretty.remove(0, pretty.indexOf(u'\n') + 1);
        }
    }

    const QString rootName = root->name ? qualifiedName(root->name, root->ns) : u"root"_s;
    NameCache names;
    ConversionWriter writer(names);
    const Statistics counts = writer.rank(root, utf8.size());
    // Only then is a document parsed in pieces scanned for where it nests too deep.
    if (joined && counts.depth > maximumDepth) {
        if (const std::optional<Problem> deep = precheck(utf8))
            return invalidReport(text, *deep);
    }
    // The conversion is offered as a paste of its own, so one larger than a paste may be is
    // not written out (a deeply nested document's indentation makes it gigabytes); the
    // report says so instead.
    const qint64 pasteLimit = CoreTypes::InputLimits::standard.maxBytes;
    std::optional<QString> conversion = writer.write(root, 2 * utf8.size(), qsizetype(pasteLimit));
    if (conversion && conversion->size() * 3 > pasteLimit && HostPlatform::Text::utf8Length(*conversion) > pasteLimit)
        conversion.reset();

    PasteReport report;
    report.label = u"XML"_s;
    report.tone = PasteTone::key;
    report.summary = u"<"_s + rootName + u"> · "_s + PasteFormat::counted(counts.elements, u"element", u"elements") + u" · depth "_s
                     + QString::number(counts.depth);
    report.highlights = {
        PasteHighlight{u"Status"_s, u"Valid"_s, PasteTone::ok},
        PasteHighlight{u"Root"_s, u"<"_s + rootName + u">"_s, PasteTone::fg},
        PasteHighlight{u"Elements"_s, QLocale().toString(counts.elements), PasteTone::fg},
        PasteHighlight{u"Depth"_s, QString::number(counts.depth), PasteTone::fg},
        PasteHighlight{u"Size"_s, PasteFormat::byteSize(utf8.size()), PasteTone::fg},
    };
    report.sections = {PasteSection{u"Formatted"_s, PasteSection::Xml{pretty}, pretty, false, std::nullopt}};
    if (!conversion) {
        report.sections.append(rowsSection(
            conversionLeftOutTitle(),
            {PasteRow{u"Not offered"_s,
                      u"Its JSON is larger than 20 MB, too large to inspect here, so no conversion is made"_s,
                      QString(), PasteTone::warn, PasteTone::dim, false, std::nullopt}}));
    }
    report.conversion = std::move(conversion);
    // Freeing a large tree takes a while and nothing waits for it; its arenas trim as they free.
    building.reset();
    if (joined)
        HostPlatform::releaseInBackground(std::move(joined));
    else if (utf8.size() > parallelLimit)
        QThreadPool::globalInstance()->start([document = parsed.document.release()] { DocumentFree()(document); });
    parsed.document.reset();
    return report;
}

// ---- Colouring ---------------------------------------------------------------------

namespace {

bool isNameStart(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_';
}

// \w of the regular expression engine, plus ":", "." and "-".
bool isNameChar(QChar c)
{
    const char16_t u = c.unicode();
    if (u == ':' || u == '.' || u == '-' || u == '_')
        return true;
    if (u < 0x80)
        return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9');
    return c.isLetterOrNumber() || c.isMark() || c.category() == QChar::Punctuation_Connector;
}

bool isLineTerminator(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// Scans that remember their last answer, so that a run of openers without a closer
// (or a line without a break) is searched once rather than once per opener.
class ForwardFinder
{
public:
    ForwardFinder(QStringView text, QStringView word) : m_text(text), m_word(word) {}
    // The first occurrence at or after `from`, or -1.
    qsizetype from(qsizetype from)
    {
        if (m_searched && (m_found < 0 || m_found >= from) && from >= m_from)
            return m_found;
        m_from = from;
        m_found = m_text.indexOf(m_word, from);
        m_searched = true;
        return m_found;
    }

private:
    QStringView m_text;
    QStringView m_word;
    qsizetype m_from = 0;
    qsizetype m_found = -1;
    bool m_searched = false;
};

} // namespace

PasteStyledText highlight(const QString &text)
{
    if (text.size() > highlightLimit)
        return PasteStyledText::plain(text);
    PasteStyledText styled = PasteStyledText::plain(text);
    const QStringView view(text);
    const qsizetype size = view.size();
    ForwardFinder commentEnd(view, u"-->");
    ForwardFinder instructionEnd(view, u"?>");

    // The end of the line that holds `at` (its first terminator), cached the same way.
    qsizetype lineEndCache = -1;
    auto lineEnd = [&](qsizetype at) {
        if (lineEndCache < at) {
            lineEndCache = at;
            while (lineEndCache < size && !isLineTerminator(view[lineEndCache]))
                ++lineEndCache;
        }
        return lineEndCache;
    };
    // "$" without multi-line mode: the end of the text, or before a final line break.
    auto atTextEnd = [&](qsizetype at) {
        if (at == size)
            return true;
        if (at + 1 == size && isLineTerminator(view[at]))
            return true;
        return at + 2 == size && view[at] == u'\r' && view[at + 1] == u'\n';
    };
    // A bracketed run up to its closer on the same line, or to the end of the text.
    auto bracketed = [&](qsizetype at, qsizetype opener, ForwardFinder &closer, qsizetype closerLength) -> qsizetype {
        const qsizetype end = lineEnd(at);
        const qsizetype found = closer.from(at + opener);
        if (found >= 0 && found + closerLength <= end)
            return found + closerLength;
        return atTextEnd(end) ? end : -1;
    };

    qsizetype skipNamesUntil = -1; // names inside a name already known not to be an attribute
    qsizetype i = 0;
    while (i < size) {
        const QChar c = view[i];
        if (c == u'<') {
            if (view.sliced(i).startsWith(u"<!--")) {
                if (const qsizetype end = bracketed(i, 4, commentEnd, 3); end >= 0) {
                    styled.addRun(i, end - i, PasteTone::dim);
                    i = end;
                    continue;
                }
            }
            if (view.sliced(i).startsWith(u"<?")) {
                if (const qsizetype end = bracketed(i, 2, instructionEnd, 2); end >= 0) {
                    styled.addRun(i, end - i, PasteTone::dim);
                    i = end;
                    continue;
                }
            }
            const qsizetype opener = i + 1 < size && view[i + 1] == u'/' && i + 2 < size && isNameStart(view[i + 2]) ? 2 : 1;
            if (i + opener < size && isNameStart(view[i + opener])) {
                qsizetype end = i + opener + 1;
                while (end < size && isNameChar(view[end]))
                    ++end;
                styled.addRun(i, opener, PasteTone::punct);
                styled.addRun(i + opener, end - i - opener, PasteTone::key);
                i = end;
                continue;
            }
        }
        if (isNameStart(c) && i >= skipNamesUntil) {
            qsizetype nameEnd = i + 1;
            while (nameEnd < size && isNameChar(view[nameEnd]))
                ++nameEnd;
            qsizetype equals = nameEnd;
            while (equals < size && view[equals].isSpace())
                ++equals;
            if (equals < size && view[equals] == u'=') {
                qsizetype quote = equals + 1;
                while (quote < size && view[quote].isSpace())
                    ++quote;
                if (quote < size && (view[quote] == u'"' || view[quote] == u'\'')) {
                    const qsizetype close = view.indexOf(view[quote], quote + 1);
                    const qsizetype end = close < 0 ? size : close + 1;
                    styled.addRun(i, nameEnd - i, PasteTone::number);
                    styled.addRun(nameEnd, quote - nameEnd, PasteTone::punct);
                    styled.addRun(quote, end - quote, PasteTone::string);
                    i = end;
                    continue;
                }
            }
            // Every later start inside this name reaches the same end and fails alike.
            skipNamesUntil = nameEnd;
        }
        if (c == u'>' || (c == u'/' && i + 1 < size && view[i + 1] == u'>')) {
            const qsizetype length = c == u'>' ? 1 : 2;
            styled.addRun(i, length, PasteTone::punct);
            i += length;
            continue;
        }
        ++i;
    }
    return styled;
}

} // namespace WorkspaceFeature::PasteXML
