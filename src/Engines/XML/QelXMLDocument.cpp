#include "Engines/XML/QelXMLDocument.h"

#include "Engines/XML/QelXMLParser.h"
#include "Engines/Query/QelXMLXPathSplit.h"
#include "HostPlatform/Cancellation.h"
#include "HostPlatform/ParallelPieces.h"
#include "Engines/XML/XMLPieces.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <QScopeGuard>


#include <algorithm>
#include <charconv>
#include <cfloat>
#include <climits>
#include <cmath>
#include <string>
#include <string_view>
#include <cstring>
#include <atomic>
#include <vector>

namespace DesktopWorkspace {

namespace {

QString fromXml(const xmlChar *text)
{
    return text ? QString::fromUtf8(reinterpret_cast<const char *>(text)) : QString();
}

// Takes ownership of a string the library allocated.
QString takeXml(xmlChar *text)
{
    QString result = fromXml(text);
    xmlFree(text);
    return result;
}

void ensureInitialised()
{
    QelXMLParser::initialise();
}

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c.isMark();
}

bool declaresAny(QStringView text, std::initializer_list<QStringView> keywords)
{
    for (qsizetype at = text.indexOf(u"<!"); at >= 0; at = text.indexOf(u"<!", at + 2)) {
        qsizetype word = at + 2;
        while (word < text.size() && text[word].isSpace())
            ++word;
        const QStringView rest = text.sliced(word);
        for (const QStringView keyword : keywords) {
            if (rest.startsWith(keyword, Qt::CaseInsensitive)
                && (rest.size() == keyword.size() || !isWordCharacter(rest[keyword.size()])))
                return true;
        }
    }
    return false;
}

xmlNodePtr asNode(void *node)
{
    return static_cast<xmlNodePtr>(node);
}

QString qualifiedName(const xmlChar *prefix, const xmlChar *local)
{
    if (prefix && *prefix)
        return fromXml(prefix) + QLatin1Char(':') + fromXml(local);
    return fromXml(local);
}

// What the parser reports while it loads: its first error, and the ambient cancellation.
struct LoadState
{
    std::optional<QelXMLDocument::LoadError> error;
    startElementNsSAX2Func startElement = nullptr;
    quint64 elements = 0;
    bool cancelled = false;
};

LoadState *stateOf(void *context)
{
    return static_cast<LoadState *>(static_cast<xmlParserCtxtPtr>(context)->_private);
}

void recordError(void *context, xmlErrorPtr error)
{
    LoadState *state = stateOf(context);
    if (!QelXMLParser::breaksDocument(error) || state->error)
        return;
    QelXMLDocument::LoadError recorded;
    recorded.line = std::max(1, error->line);
    if (error->int2 >= 1)
        recorded.column = error->int2;
    recorded.message = error->message ? QString::fromUtf8(error->message).trimmed() : QString();
    if (recorded.message.isEmpty())
        recorded.message = QelXMLDocument::notWellFormedMessage();
    state->error = recorded;
}

void startElement(void *context, const xmlChar *localName, const xmlChar *prefix, const xmlChar *uri,
                  int namespaceCount, const xmlChar **namespaces, int attributeCount, int defaulted,
                  const xmlChar **attributes)
{
    LoadState *state = stateOf(context);
    state->startElement(context, localName, prefix, uri, namespaceCount, namespaces, attributeCount, defaulted,
                        attributes);
    if ((++state->elements & 0xfff) == 0 && HostPlatform::isCancelled()) {
        state->cancelled = true;
        xmlStopParser(static_cast<xmlParserCtxtPtr>(context));
    }
}

void ignoreXPathError(void *, xmlErrorPtr)
{
}

// Collects a serialisation, and stops it once it has more lines than wanted.
struct TextSink
{
    QByteArray bytes;
    std::optional<int> maxLines;
    int lineBreaks = 0;

    static int write(void *context, const char *buffer, int length)
    {
        auto *sink = static_cast<TextSink *>(context);
        if (!sink->maxLines) {
            sink->bytes.append(buffer, length);
            return length;
        }
        for (int i = 0; i < length; ++i) {
            sink->bytes.append(buffer[i]);
            if (buffer[i] == '\n' && ++sink->lineBreaks > *sink->maxLines)
                return -1; // enough: the library stops writing
        }
        return length;
    }
    static int close(void *) { return 0; }
};

void ignoreGenericError(void *, const char *, ...)
{
}

// Silences the library's plain error channel of this thread for a scope: a serialisation
// stopped on purpose would otherwise be reported on the standard error.
class QuietErrors
{
public:
    QuietErrors()
        : m_function(xmlGenericError)
        , m_context(xmlGenericErrorContext)
    {
        xmlSetGenericErrorFunc(nullptr, &ignoreGenericError);
    }
    ~QuietErrors() { xmlSetGenericErrorFunc(m_context, m_function); }

private:
    xmlGenericErrorFunc m_function;
    void *m_context;
};

bool keepsWhitespace(xmlNodePtr node)
{
    if (node->type != XML_ELEMENT_NODE || !node->name)
        return false;
    const QString name = qualifiedName(node->ns ? node->ns->prefix : nullptr, node->name).toLower();
    return name == u"pre" || name == u"script" || name == u"style" || name == u"textarea";
}

bool isTextNode(xmlNodePtr node)
{
    return node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE;
}

bool isBlank(const xmlChar *content)
{
    if (!content)
        return true;
    for (const xmlChar *at = content; *at; ++at) {
        if (*at != ' ' && *at != '\t' && *at != '\n' && *at != '\r')
            return false;
    }
    return true;
}

// Blank as QString::trimmed sees it; text of plain ASCII needs no conversion.
bool isBlankAsTrimmed(const xmlChar *content)
{
    if (!content)
        return true;
    for (const xmlChar *at = content; *at; ++at) {
        if (*at >= 0x80)
            return QString::fromUtf8(reinterpret_cast<const char *>(content)).trimmed().isEmpty();
        if (*at != ' ' && *at != '\t' && *at != '\n' && *at != '\r')
            return false;
    }
    return true;
}

qsizetype after(QByteArrayView text, qsizetype from, QByteArrayView end)
{
    const qsizetype at = text.indexOf(end, from);
    return at < 0 ? text.size() : at + end.size();
}

// The document type declaration of a well-formed text as the text writes it: the library
// keeps only what it understood of it, with the content models respaced.
QByteArrayView writtenDocumentType(QByteArrayView utf8)
{
    for (qsizetype at = utf8.indexOf('<'); at >= 0; at = utf8.indexOf('<', at)) {
        const QByteArrayView rest = utf8.sliced(at);
        if (rest.startsWith("<?")) {
            at = after(utf8, at, "?>");
            continue;
        }
        if (rest.startsWith("<!--")) {
            at = after(utf8, at + 4, "-->");
            continue;
        }
        if (!rest.startsWith("<!DOCTYPE"))
            return {};
        char quote = 0;
        bool subset = false;
        for (qsizetype i = at + 9; i < utf8.size(); ++i) {
            const char c = utf8[i];
            if (quote) {
                quote = c == quote ? 0 : quote;
            } else if (subset && utf8.sliced(i).startsWith("<!--")) {
                i = after(utf8, i + 4, "-->") - 1;
            } else if (subset && utf8.sliced(i).startsWith("<?")) {
                i = after(utf8, i + 2, "?>") - 1;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '[' || c == ']') {
                subset = c == '[';
            } else if (c == '>' && !subset) {
                return utf8.sliced(at, i + 1 - at);
            }
        }
        return {};
    }
    return {};
}

// One run of the parser over a text, with the document it made.
struct Parsed
{
    xmlDocPtr doc = nullptr;
    bool wellFormed = false;
    bool cancelled = false;
    std::optional<QelXMLDocument::LoadError> error;
};

// With the one parser set-up. With `names`, the parser interns its
// names in a dictionary of its own that first looks them up in `names`, which it only reads.
Parsed parseMemory(QByteArrayView utf8, xmlDictPtr names)
{
    Parsed parsed;
    xmlParserCtxtPtr context = xmlNewParserCtxt();
    if (!context)
        return parsed;
    if (names) {
        xmlDictPtr own = xmlDictCreateSub(names);
        if (!own) {
            xmlFreeParserCtxt(context);
            return parsed;
        }
        xmlDictFree(context->dict);
        context->dict = own;
        // The parser keeps these three names from its dictionary and compares by address.
        context->str_xml = xmlDictLookup(own, BAD_CAST "xml", 3);
        context->str_xmlns = xmlDictLookup(own, BAD_CAST "xmlns", 5);
        context->str_xml_ns = xmlDictLookup(own, XML_XML_NAMESPACE, 36);
    }
    LoadState state;
    state.startElement = context->sax->startElementNs;
    context->sax->startElementNs = &startElement;
    context->sax->serror = &recordError;
    context->_private = &state;
    const int options = QelXMLParser::options | XML_PARSE_COMPACT;
    parsed.doc = xmlCtxtReadMemory(context, utf8.data(), int(utf8.size()), nullptr, "UTF-8", options);
    parsed.wellFormed = context->wellFormed != 0;
    xmlFreeParserCtxt(context);
    parsed.cancelled = state.cancelled;
    parsed.error = state.error;
    return parsed;
}

// A large text is read in pieces on several threads, its root's children joined under the
// first piece's root, with every name interned where the first piece's are, so a name is one
// address everywhere. Whenever anything is unusual (a cut inside markup, a piece that is not
// well-formed, xml:id, whose table would only cover one piece) the text is parsed whole
// instead: errors are always the whole parse's own, and a text read in pieces gives the tree
// the whole parse gives. The one difference is the line the library keeps per node, which
// nothing here reads.
std::unique_ptr<WorkspaceFeature::XMLPieces::Joined> parseInPieces(QByteArrayView utf8)
{
    namespace Pieces = WorkspaceFeature::XMLPieces;
    constexpr qsizetype piecesFrom = 4 * 1024 * 1024;
    constexpr qsizetype bytesPerThread = 1024 * 1024;
    // The first piece is parsed alone, for its dictionary: kept short.
    constexpr qsizetype firstPiece = 256 * 1024;
    const auto plan = Pieces::plan(utf8, piecesFrom, bytesPerThread, firstPiece);
    if (!plan)
        return nullptr;
    std::atomic<bool> cancelled = false;
    auto joined = Pieces::parseInPieces(
        utf8, plan->cuts, plan->threads,
        [&](QByteArrayView piece, xmlDictPtr names) -> xmlDocPtr {
            Parsed parsed = parseMemory(piece, names);
            if (parsed.cancelled)
                cancelled = true;
            if (parsed.doc && (!parsed.wellFormed || parsed.error || parsed.cancelled || parsed.doc->ids)) {
                xmlFreeDoc(parsed.doc);
                parsed.doc = nullptr;
            }
            return parsed.doc;
        },
        Pieces::Names::shared);
    if (cancelled)
        throw HostPlatform::Cancelled{};
    return joined;
}

// Writes a document laid out for reading straight from the library's nodes into one output
// buffer: tags, indentation and line breaks by hand, and whatever is written as it stands
// (text, comments, attributes, elements that hold text) by the library's own serialiser, so
// the bytes are the ones a node's xmlText gives.
class Layout
{
public:
    explicit Layout(const std::optional<QString> &unit, QByteArrayView documentType = {})
        : m_lines(unit.has_value())
        , m_unit(unit.value_or(QString()).toUtf8())
        , m_documentType(documentType)
    {
        m_output = xmlOutputBufferCreateIO(&TextSink::write, &TextSink::close, &m_sink, nullptr);
    }
    ~Layout()
    {
        if (m_output)
            xmlOutputBufferClose(m_output);
    }

    QString text() const { return QString::fromUtf8(m_sink.bytes); }

    void children(xmlNodePtr parent, int depth)
    {
        if (m_output) {
            for (xmlNodePtr child = parent->children; child; child = child->next)
                node(child, depth);
        }
    }

private:
    // Straight into the text; only the library's own writing goes through its buffer, which
    // is flushed at once so that everything stays in order.
    void write(const char *bytes, qsizetype length) { m_sink.bytes.append(bytes, length); }
    void write(const xmlChar *text) { m_sink.bytes.append(reinterpret_cast<const char *>(text)); }
    void indent(int depth)
    {
        for (int i = 0; i < depth; ++i)
            m_sink.bytes.append(m_unit);
    }
    void endLine()
    {
        if (m_lines)
            write("\n", 1);
    }
    void asWritten(xmlNodePtr node)
    {
        xmlNodeDumpOutput(m_output, node->doc, node, 0, 0, "UTF-8");
        xmlOutputBufferFlush(m_output);
    }
    void name(xmlNodePtr node)
    {
        if (node->ns && node->ns->prefix && *node->ns->prefix) {
            write(node->ns->prefix);
            write(":", 1);
        }
        write(node->name);
    }

    static bool isBlankText(xmlNodePtr node) { return isTextNode(node) && isBlankAsTrimmed(node->content); }

    static bool preservesSpace(xmlNodePtr element)
    {
        for (xmlAttrPtr attribute = element->properties; attribute; attribute = attribute->next) {
            if (attribute->ns && attribute->ns->prefix && xmlStrEqual(attribute->ns->prefix, BAD_CAST "xml")
                && xmlStrEqual(attribute->name, BAD_CAST "space")) {
                xmlChar *value = xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(attribute));
                const bool preserve = value && xmlStrEqual(value, BAD_CAST "preserve");
                xmlFree(value);
                return preserve;
            }
        }
        return false;
    }

    // An attribute as the library writes it (with its leading blank); the library's own
    // writer is called only for values with other than ASCII in them.
    void attribute(xmlAttrPtr attribute)
    {
        const xmlNodePtr value = attribute->children;
        const bool plain = !value || (!value->next && value->type == XML_TEXT_NODE && isAscii(value->content));
        if (!plain) {
            asWritten(reinterpret_cast<xmlNodePtr>(attribute));
            return;
        }
        write(" ", 1);
        if (attribute->ns && attribute->ns->prefix) {
            write(attribute->ns->prefix);
            write(":", 1);
        }
        write(attribute->name);
        write("=\"", 2);
        if (value)
            escaped(value->content, true);
        write("\"", 1);
    }

    static bool isAscii(const xmlChar *text)
    {
        if (!text)
            return true;
        for (; *text; ++text) {
            if (*text >= 0x80)
                return false;
        }
        return true;
    }

    // The library's escaping: of text, "<", ">", "&" and carriage returns; of attribute
    // values also quotes, line feeds and tabs.
    void escaped(const xmlChar *text, bool attribute)
    {
        if (!text)
            return;
        const xmlChar *run = text;
        for (const xmlChar *at = text;; ++at) {
            const char *replacement = nullptr;
            switch (*at) {
            case 0:
                write(reinterpret_cast<const char *>(run), at - run);
                return;
            case '<': replacement = "&lt;"; break;
            case '>': replacement = "&gt;"; break;
            case '&': replacement = "&amp;"; break;
            case '\r': replacement = "&#13;"; break;
            case '"': replacement = attribute ? "&quot;" : nullptr; break;
            case '\n': replacement = attribute ? "&#10;" : nullptr; break;
            case '\t': replacement = attribute ? "&#9;" : nullptr; break;
            default: break;
            }
            if (!replacement)
                continue;
            write(reinterpret_cast<const char *>(run), at - run);
            m_sink.bytes.append(replacement);
            run = at + 1;
        }
    }

    // An element whose children are all plain text, written as the library writes it.
    bool writeTextElement(xmlNodePtr element)
    {
        if (element->nsDef)
            return false;
        for (xmlNodePtr child = element->children; child; child = child->next) {
            if (child->type != XML_TEXT_NODE || child->name == xmlStringTextNoenc)
                return false;
        }
        write("<", 1);
        name(element);
        for (xmlAttrPtr each = element->properties; each; each = each->next)
            attribute(each);
        write(">", 1);
        for (xmlNodePtr child = element->children; child; child = child->next)
            escaped(child->content, false);
        write("</", 2);
        name(element);
        write(">", 1);
        return true;
    }

    void openTag(xmlNodePtr element)
    {
        write("<", 1);
        name(element);
        for (xmlNsPtr ns = element->nsDef; ns; ns = ns->next) {
            if (ns->prefix) {
                write(" xmlns:", 7);
                write(ns->prefix);
            } else {
                write(" xmlns", 6);
            }
            write("=\"", 2);
            if (ns->href)
                write(ns->href);
            write("\"", 1);
        }
        for (xmlAttrPtr each = element->properties; each; each = each->next)
            attribute(each);
    }

public:
    enum class Form { empty, asWritten, children };
    // An element with nothing but blank text is written empty, one that holds text (or keeps
    // its space) as it is, and any other has its children laid out one level deeper. An
    // entity left unexpanded (one the external subset would declare) stands for text.
    static Form formOf(xmlNodePtr element)
    {
        bool significant = false;
        bool hasText = false;
        for (xmlNodePtr child = element->children; child; child = child->next) {
            if (isBlankText(child))
                continue;
            significant = true;
            hasText = hasText || isTextNode(child) || child->type == XML_ENTITY_REF_NODE;
        }
        if (!significant)
            return Form::empty;
        return hasText || preservesSpace(element) ? Form::asWritten : Form::children;
    }
    static bool isLaidOut(xmlNodePtr child) { return !isBlankText(child); }

    // The start and the end of an element of Form::children, around its children's lines.
    void open(xmlNodePtr element, int depth)
    {
        indent(depth);
        openTag(element);
        write(">", 1);
        endLine();
    }
    void close(xmlNodePtr element, int depth)
    {
        indent(depth);
        write("</", 2);
        name(element);
        write(">", 1);
        endLine();
    }

    void node(xmlNodePtr node, int depth)
    {
        if (node->type == XML_ELEMENT_NODE) {
            switch (formOf(node)) {
            case Form::empty:
                indent(depth);
                openTag(node);
                write("/>", 2);
                endLine();
                return;
            case Form::asWritten:
                indent(depth);
                if (!writeTextElement(node))
                    asWritten(node);
                endLine();
                return;
            case Form::children:
                open(node, depth);
                for (xmlNodePtr child = node->children; child; child = child->next) {
                    if (isLaidOut(child))
                        this->node(child, depth + 1);
                }
                close(node, depth);
                return;
            }
        }
        if (node->type == XML_DTD_NODE && !m_documentType.isEmpty()) {
            indent(depth);
            write(m_documentType.data(), m_documentType.size());
            endLine();
            return;
        }
        if (isTextNode(node)) {
            if (isBlankText(node))
                return;
            // Text beside elements only at the top, where the library's writing is trimmed.
            TextSink sink;
            xmlOutputBufferPtr own = xmlOutputBufferCreateIO(&TextSink::write, &TextSink::close, &sink, nullptr);
            if (!own)
                return;
            xmlNodeDumpOutput(own, node->doc, node, 0, 0, "UTF-8");
            xmlOutputBufferClose(own);
            const QByteArray trimmed = QString::fromUtf8(sink.bytes).trimmed().toUtf8();
            indent(depth);
            m_sink.bytes.append(trimmed);
            endLine();
            return;
        }
        indent(depth);
        asWritten(node);
        endLine();
    }

private:
    bool m_lines;
    QByteArray m_unit;
    QByteArrayView m_documentType;
    TextSink m_sink;
    xmlOutputBufferPtr m_output = nullptr;
};

} // namespace

struct QelXMLDocument::Data
{
    xmlDocPtr doc = nullptr;
    bool hadDeclaration = false;
    QByteArray documentType; // as written
    qsizetype byteSize = 0;
    // Copies of the namespace nodes XPath results hand out (the library frees its own with
    // the result), kept so their QelXMLNode handles stay valid.
    mutable std::vector<xmlNsPtr> namespaceNodes;
    // The pieces a large text was read in, joined; they own `doc`.
    std::unique_ptr<WorkspaceFeature::XMLPieces::Joined> joined;

    ~Data()
    {
        for (xmlNsPtr ns : namespaceNodes)
            xmlFreeNs(ns);
        if (doc && !joined)
            xmlFreeDoc(doc);
    }
};

// --- QelXMLNode -------------------------------------------------------------------------

QelXMLNode::Kind QelXMLNode::kind() const
{
    switch (asNode(m_node)->type) {
    case XML_DOCUMENT_NODE:
    case XML_HTML_DOCUMENT_NODE:
        return Kind::document;
    case XML_ELEMENT_NODE:
        return Kind::element;
    case XML_ATTRIBUTE_NODE:
        return Kind::attribute;
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
        return Kind::text;
    case XML_COMMENT_NODE:
        return Kind::comment;
    case XML_PI_NODE:
        return Kind::processingInstruction;
    case XML_NAMESPACE_DECL:
        return Kind::namespaceNode;
    default:
        return Kind::other;
    }
}

std::optional<QString> QelXMLNode::name() const
{
    const xmlNodePtr node = asNode(m_node);
    switch (kind()) {
    case Kind::element:
    case Kind::attribute:
        return qualifiedName(node->ns ? node->ns->prefix : nullptr, node->name);
    case Kind::processingInstruction:
        return fromXml(node->name);
    case Kind::namespaceNode: {
        const auto *ns = reinterpret_cast<const xmlNs *>(node);
        return ns->prefix ? fromXml(ns->prefix) : QString();
    }
    default:
        return std::nullopt;
    }
}

QelXMLNode::NameKey QelXMLNode::nameKey() const
{
    const xmlNodePtr node = asNode(m_node);
    const Kind k = kind();
    if (k != Kind::element && k != Kind::attribute)
        return {};
    // Names come from the parser's dictionary, so equal names share their storage; a prefix
    // is compared by its text's storage too (the parser keeps it there as well), not by the
    // namespace it stands for.
    // Only looked up, never added, so readers on several threads may share the dictionary.
    // A node read in a piece of a large text looks its prefix up where the whole document's
    // names are (its own document keeps that one in its application field).
    const xmlDocPtr owner = node->doc->_private ? static_cast<xmlDocPtr>(node->doc->_private) : node->doc;
    return NameKey{node->ns && node->ns->prefix ? xmlDictExists(owner->dict, node->ns->prefix, -1) : nullptr,
                   node->name};
}

std::optional<QString> QelXMLNode::stringValue() const
{
    if (kind() == Kind::namespaceNode)
        return fromXml(reinterpret_cast<const xmlNs *>(m_node)->href);
    if (kind() == Kind::document)
        return std::nullopt;
    return takeXml(xmlNodeGetContent(asNode(m_node)));
}

QelXMLNode QelXMLNode::parent() const
{
    if (kind() == Kind::namespaceNode) {
        auto *owner = reinterpret_cast<xmlNodePtr>(reinterpret_cast<xmlNs *>(m_node)->next);
        return QelXMLNode(owner && owner->type == XML_ELEMENT_NODE ? owner : nullptr);
    }
    return QelXMLNode(asNode(m_node)->parent);
}

QelXMLNode QelXMLNode::firstChild() const
{
    const Kind k = kind();
    return QelXMLNode(k == Kind::element || k == Kind::document ? asNode(m_node)->children : nullptr);
}

QelXMLNode QelXMLNode::nextSibling() const
{
    const Kind k = kind();
    return QelXMLNode(k == Kind::attribute || k == Kind::namespaceNode ? nullptr : asNode(m_node)->next);
}

QList<QelXMLNode> QelXMLNode::children() const
{
    QList<QelXMLNode> result;
    const Kind k = kind();
    if (k != Kind::element && k != Kind::document)
        return result;
    for (xmlNodePtr child = asNode(m_node)->children; child; child = child->next)
        result.append(QelXMLNode(child));
    return result;
}

QList<QelXMLNode> QelXMLNode::attributes() const
{
    QList<QelXMLNode> result;
    if (kind() != Kind::element)
        return result;
    for (xmlAttrPtr attribute = asNode(m_node)->properties; attribute; attribute = attribute->next)
        result.append(QelXMLNode(reinterpret_cast<xmlNodePtr>(attribute)));
    return result;
}

QList<QString> QelXMLNode::namespaceDeclarations() const
{
    QList<QString> result;
    if (kind() != Kind::element)
        return result;
    for (xmlNsPtr ns = asNode(m_node)->nsDef; ns; ns = ns->next) {
        result.append((ns->prefix ? QStringLiteral("xmlns:") + fromXml(ns->prefix) : QStringLiteral("xmlns"))
                      + QStringLiteral("=\"") + fromXml(ns->href) + QLatin1Char('"'));
    }
    return result;
}

qsizetype QelXMLNode::attributeCount() const
{
    qsizetype count = 0;
    if (kind() != Kind::element)
        return count;
    for (xmlAttrPtr attribute = asNode(m_node)->properties; attribute; attribute = attribute->next)
        ++count;
    for (xmlNsPtr ns = asNode(m_node)->nsDef; ns; ns = ns->next)
        ++count;
    return count;
}

bool QelXMLNode::isBlankText() const
{
    return kind() == Kind::text && isBlankAsTrimmed(asNode(m_node)->content);
}

QList<QelXMLNode> QelXMLNode::childElements(QStringView name) const
{
    QList<QelXMLNode> result;
    for (const QelXMLNode &child : children()) {
        if (child.kind() == Kind::element && child.name() == name)
            result.append(child);
    }
    return result;
}

QString QelXMLNode::xmlText(bool pretty, std::optional<int> maxLines) const
{
    if (kind() == Kind::namespaceNode) {
        const auto *ns = reinterpret_cast<const xmlNs *>(m_node);
        return (ns->prefix ? QStringLiteral("xmlns:") + fromXml(ns->prefix) : QStringLiteral("xmlns"))
            + QStringLiteral("=\"") + fromXml(ns->href) + QLatin1Char('"');
    }
    const xmlNodePtr node = asNode(m_node);
    TextSink sink;
    sink.maxLines = maxLines;
    const QuietErrors quiet;
    xmlOutputBufferPtr output = xmlOutputBufferCreateIO(&TextSink::write, &TextSink::close, &sink, nullptr);
    if (!output)
        return {};
    if (kind() == Kind::document) {
        for (xmlNodePtr child = node->children; child; child = child->next) {
            xmlNodeDumpOutput(output, node->doc, child, 0, pretty ? 1 : 0, "UTF-8");
            if (child->next)
                xmlOutputBufferWrite(output, 1, "\n");
        }
    } else {
        xmlNodeDumpOutput(output, node->doc, node, 0, pretty ? 1 : 0, "UTF-8");
    }
    xmlOutputBufferClose(output);
    QString text = QString::fromUtf8(sink.bytes);
    // An attribute is written with the blank that separates it inside a start tag.
    if (kind() == Kind::attribute && text.startsWith(u' '))
        text.remove(0, 1);
    return text;
}

void minifyXMLWhitespace(QelXMLNode node)
{
    const xmlNodePtr at = asNode(node.m_node);
    if (!at || keepsWhitespace(at))
        return;
    if (at->type != XML_ELEMENT_NODE && at->type != XML_DOCUMENT_NODE)
        return;
    bool significant = false;
    for (xmlNodePtr child = at->children; child && !significant; child = child->next)
        significant = isTextNode(child) && !isBlank(child->content);
    for (xmlNodePtr child = at->children; child;) {
        const xmlNodePtr next = child->next;
        if (!significant && isTextNode(child)) {
            xmlUnlinkNode(child);
            xmlFreeNode(child);
        } else {
            minifyXMLWhitespace(QelXMLNode(child));
        }
        child = next;
    }
}

// --- QelXMLDocument ---------------------------------------------------------------------

QString QelXMLDocument::refusalMessage()
{
    return QStringLiteral("DTD and entity declarations are not expanded in this inspector.");
}

QString QelXMLDocument::notWellFormedMessage()
{
    return QStringLiteral("This isn\u2019t well-formed XML");
}

QString QelXMLDocument::overBudgetMessage()
{
    return QStringLiteral("This XPath needs too much work for this document. Try a narrower expression.");
}

QString QelXMLDocument::entityRefusalMessage()
{
    return QStringLiteral("Entity declarations are not expanded in this formatter.");
}

bool QelXMLDocument::declaresDocumentType(QStringView text)
{
    return declaresAny(text, {u"DOCTYPE", u"ENTITY"});
}

bool QelXMLDocument::declaresEntity(QStringView text)
{
    return declaresAny(text, {u"ENTITY"});
}

QelXMLDocument::QelXMLDocument(std::unique_ptr<Data> data)
    : d(std::move(data))
{
}

QelXMLDocument::QelXMLDocument(QelXMLDocument &&) noexcept = default;
QelXMLDocument &QelXMLDocument::operator=(QelXMLDocument &&) noexcept = default;
QelXMLDocument::~QelXMLDocument() = default;

std::expected<QelXMLDocument, QelXMLDocument::LoadError> QelXMLDocument::load(QStringView text,
                                                                             DocumentType documentType)
{
    // The bytes are scanned for the refusal: one pass over UTF-8 is cheaper than two.
    return loadUtf8(text.toUtf8(), documentType);
}

std::expected<QelXMLDocument, QelXMLDocument::LoadError> QelXMLDocument::loadUtf8(QByteArrayView utf8,
                                                                                 DocumentType documentType)
{
    const bool kept = documentType == DocumentType::kept;
    // Only what follows a "<!" can declare anything; a short window of it is read as text.
    for (qsizetype at = utf8.indexOf("<!"); at >= 0; at = utf8.indexOf("<!", at + 2)) {
        const QString window = QString::fromUtf8(utf8.sliced(at, std::min<qsizetype>(utf8.size() - at, 96)));
        if (kept ? declaresEntity(window) : declaresDocumentType(window))
            return std::unexpected(LoadError{1, std::nullopt, kept ? entityRefusalMessage() : refusalMessage(), true});
    }
    return parseUtf8(utf8);
}

std::expected<QelXMLDocument, QelXMLDocument::LoadError> QelXMLDocument::parseUtf8(QByteArrayView utf8)
{
    ensureInitialised();
    if (utf8.size() > INT_MAX)
        return std::unexpected(LoadError{1, std::nullopt, QStringLiteral("The document is too large"), true});

    auto data = std::make_unique<Data>();
    if ((data->joined = parseInPieces(utf8))) {
        data->doc = data->joined->document();
    } else {
        Parsed parsed = parseMemory(utf8, nullptr);
        if (parsed.cancelled) {
            if (parsed.doc)
                xmlFreeDoc(parsed.doc);
            throw HostPlatform::Cancelled{};
        }
        if (!parsed.doc || !parsed.wellFormed || parsed.error) {
            if (parsed.doc)
                xmlFreeDoc(parsed.doc);
            return std::unexpected(parsed.error.value_or(LoadError{1, std::nullopt, notWellFormedMessage()}));
        }
        data->doc = parsed.doc;
    }
    data->byteSize = utf8.size();
    qsizetype start = 0;
    if (utf8.startsWith("\xEF\xBB\xBF"))
        start = 3;
    data->hadDeclaration = utf8.sliced(start).startsWith("<?xml");
    if (data->doc->intSubset)
        data->documentType = writtenDocumentType(utf8).toByteArray();
    return QelXMLDocument(std::move(data));
}

QelXMLNode QelXMLDocument::documentNode() const
{
    return QelXMLNode(reinterpret_cast<xmlNodePtr>(d->doc));
}

QelXMLNode QelXMLDocument::rootElement() const
{
    return QelXMLNode(xmlDocGetRootElement(d->doc));
}

bool QelXMLDocument::hasDocumentType() const
{
    return d->doc->intSubset != nullptr;
}

void QelXMLDocument::forEachElement(const std::function<bool(QelXMLNode)> &visit) const
{
    WorkspaceFeature::XMLPieces::walkElements(reinterpret_cast<xmlNodePtr>(d->doc),
                                              [&](xmlNodePtr node) { return visit(QelXMLNode(node)); });
}

QString QelXMLDocument::serialized(bool pretty) const
{
    xmlBufferPtr buffer = xmlBufferCreate();
    int options = pretty ? XML_SAVE_FORMAT : 0;
    if (!d->hadDeclaration)
        options |= XML_SAVE_NO_DECL;
    xmlSaveCtxtPtr save = xmlSaveToBuffer(buffer, "UTF-8", options);
    xmlSaveDoc(save, d->doc);
    xmlSaveClose(save);
    QString text = QString::fromUtf8(reinterpret_cast<const char *>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    while (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

QString QelXMLDocument::laidOut(const std::optional<QString> &unit, QStringView first) const
{
    const QuietErrors quiet;
    // A large document's root children are laid out in runs on several threads, each at
    // the depth it has in the whole, and the runs' lines joined in order between the lines
    // of the root's start and end: each child's lines depend on that child alone.
    constexpr qsizetype runsFrom = 4 * 1024 * 1024;
    constexpr qsizetype bytesPerThread = 1024 * 1024;
    constexpr qsizetype runsPerThread = 4;
    xmlNodePtr root = xmlDocGetRootElement(d->doc);
    const qsizetype threads = HostPlatform::pieceCount(d->byteSize, bytesPerThread);
    std::vector<xmlNodePtr> children;
    if (d->byteSize >= runsFrom && threads >= 2 && root && Layout::formOf(root) == Layout::Form::children) {
        for (xmlNodePtr child = root->children; child; child = child->next) {
            if (Layout::isLaidOut(child))
                children.push_back(child);
        }
    }
    const qsizetype runs = std::min<qsizetype>(threads * runsPerThread, qsizetype(children.size()) / 64);
    if (runs < 2) {
        Layout layout(unit, d->documentType);
        layout.children(reinterpret_cast<xmlNodePtr>(d->doc), 0);
        QString text = layout.text();
        if (!first.isEmpty())
            text.prepend(first);
        return text;
    }
    Layout before(unit, d->documentType);
    xmlNodePtr top = d->doc->children;
    for (; top && top != root; top = top->next)
        before.node(top, 0);
    before.open(root, 0);
    std::vector<QString> texts(static_cast<size_t>(runs));
    HostPlatform::runPiecesOn(runs, threads, [&](qsizetype k) {
        const QuietErrors quietHere;
        Layout layout(unit);
        const qsizetype end = qsizetype(children.size()) * (k + 1) / runs;
        for (qsizetype i = qsizetype(children.size()) * k / runs; i < end; ++i)
            layout.node(children[size_t(i)], 1);
        texts[size_t(k)] = layout.text();
    });
    Layout after(unit);
    after.close(root, 0);
    for (top = root->next; top; top = top->next)
        after.node(top, 0);
    const QString head = first.toString() + before.text();
    const QString tail = after.text();
    // The runs are copied into place on the threads as well.
    std::vector<qsizetype> offsets(size_t(runs), 0);
    qsizetype size = head.size();
    for (qsizetype k = 0; k < runs; ++k) {
        offsets[size_t(k)] = size;
        size += texts[size_t(k)].size();
    }
    QString text(size + tail.size(), Qt::Uninitialized);
    QChar *out = text.data();
    std::copy(head.cbegin(), head.cend(), out);
    std::copy(tail.cbegin(), tail.cend(), out + size);
    HostPlatform::runPiecesOn(runs, threads, [&](qsizetype k) {
        const QString &run = texts[size_t(k)];
        std::copy(run.cbegin(), run.cend(), out + offsets[size_t(k)]);
    });
    return text;
}

unsigned long QelXMLDocument::operationBudget() const
{
    // A handful of steps per byte covers any expression that visits each node a few times
    // (the catalogue queries need well under one per byte); a quadratic one runs out fast.
    return 4'000'000ul + 8ul * static_cast<unsigned long>(d->byteSize);
}

namespace {

// A context over `doc` with the root's namespace prefixes bound, within `budget` operations.
xmlXPathContextPtr newXPathContext(xmlDocPtr doc, unsigned long budget)
{
    xmlXPathContextPtr context = xmlXPathNewContext(doc);
    if (!context)
        return nullptr;
    context->error = &ignoreXPathError;
    context->opLimit = budget;
    // A predicate makes and drops a few small values per node it tests: kept for reuse
    // rather than allocated anew each time.
    xmlXPathContextSetCache(context, 1, -1, 0);
    if (xmlNodePtr root = xmlDocGetRootElement(doc)) {
        if (xmlNsPtr *spaces = xmlGetNsList(doc, root)) {
            for (xmlNsPtr *ns = spaces; *ns; ++ns) {
                if ((*ns)->prefix)
                    xmlXPathRegisterNs(context, (*ns)->prefix, (*ns)->href);
            }
            xmlFree(spaces);
        }
    }
    return context;
}

// The nodes of a large document's answer, evaluated over runs of the root's children on
// several threads and joined in order; none when the expression or the document does not
// lend itself to it, or when any run fails or the runs together go over the budget (the
// whole evaluation then gives the answer, or its error). The runs only read the tree.
std::optional<std::vector<xmlNodePtr>> evaluateInRuns(xmlDocPtr doc, qsizetype byteSize, const QelXMLXPathSplit &split,
                                                      unsigned long budget)
{
    constexpr qsizetype runsFrom = 4 * 1024 * 1024;
    constexpr qsizetype bytesPerThread = 1024 * 1024;
    constexpr qsizetype runsPerThread = 4;
    constexpr qsizetype childrenPerRun = 64;
    xmlNodePtr root = xmlDocGetRootElement(doc);
    const QByteArray local = split.local.toUtf8();
    const auto *localName = reinterpret_cast<const xmlChar *>(local.constData());
    // The first step could select the root itself, whose answer is not among its children's.
    if (byteSize < runsFrom || !root || xmlStrEqual(root->name, localName))
        return std::nullopt;
    const qsizetype threads = HostPlatform::pieceCount(byteSize, bytesPerThread);
    std::vector<xmlNodePtr> children;
    for (xmlNodePtr child = root->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE)
            children.push_back(child);
    }
    const qsizetype runs = std::min<qsizetype>(threads * runsPerThread, qsizetype(children.size()) / childrenPerRun);
    if (threads < 2 || runs < 2)
        return std::nullopt;

    const QByteArray overRun = split.overRun.toUtf8();
    const QByteArray fromChild = split.fromChild.toUtf8();
    std::vector<std::vector<xmlNodePtr>> answers(static_cast<size_t>(runs));
    std::atomic<bool> failed = false;
    std::atomic<unsigned long> used = 0;
    HostPlatform::runPiecesOn(runs, threads, [&](qsizetype k) {
        if (failed)
            return;
        xmlXPathContextPtr context = newXPathContext(doc, budget);
        xmlXPathCompExprPtr overRunCompiled =
            context ? xmlXPathCtxtCompile(context, reinterpret_cast<const xmlChar *>(overRun.constData())) : nullptr;
        xmlXPathCompExprPtr fromChildCompiled =
            context ? xmlXPathCtxtCompile(context, reinterpret_cast<const xmlChar *>(fromChild.constData())) : nullptr;
        const auto release = qScopeGuard([&] {
            if (overRunCompiled)
                xmlXPathFreeCompExpr(overRunCompiled);
            if (fromChildCompiled)
                xmlXPathFreeCompExpr(fromChildCompiled);
            if (context)
                xmlXPathFreeContext(context);
        });
        if (!overRunCompiled || !fromChildCompiled) {
            failed = true;
            return;
        }
        std::vector<xmlNodePtr> &answer = answers[size_t(k)];
        const auto run = [&](xmlXPathCompExprPtr compiled) {
            // Each evaluation may use what the runs before it left of the budget.
            const unsigned long spent = used;
            if (spent >= budget) {
                failed = true;
                return false;
            }
            context->opLimit = budget - spent;
            context->opCount = 0;
            xmlXPathObjectPtr object = xmlXPathCompiledEval(compiled, context);
            const bool ok = object && object->type == XPATH_NODESET && (used += context->opCount) <= budget;
            if (ok && object->nodesetval)
                answer.insert(answer.end(), object->nodesetval->nodeTab,
                              object->nodesetval->nodeTab + object->nodesetval->nodeNr);
            if (object)
                xmlXPathFreeObject(object);
            if (!ok)
                failed = true;
            return ok;
        };
        // Children that hold no element of the first step's name can only be selected
        // themselves: a run of them is tested at once. One that holds such an element is
        // evaluated from itself, so that the library orders what its subtree gives.
        std::vector<xmlNodePtr> flat;
        const auto flush = [&] {
            if (flat.empty())
                return true;
            xmlNodeSetPtr set = xmlXPathNodeSetCreate(nullptr);
            for (xmlNodePtr child : flat)
                xmlXPathNodeSetAddUnique(set, child);
            flat.clear();
            xmlXPathRegisterVariable(context, BAD_CAST "chunk", xmlXPathWrapNodeSet(set));
            return run(overRunCompiled);
        };
        const qsizetype begin = qsizetype(children.size()) * k / runs;
        const qsizetype end = qsizetype(children.size()) * (k + 1) / runs;
        for (qsizetype i = begin; i < end && !failed; ++i) {
            xmlNodePtr child = children[size_t(i)];
            bool holdsName = false;
            WorkspaceFeature::XMLPieces::walkElements(child, [&](xmlNodePtr element) {
                holdsName = xmlStrEqual(element->name, localName);
                return !holdsName;
            });
            if (!holdsName) {
                flat.push_back(child);
                continue;
            }
            if (!flush())
                return;
            context->node = child;
            if (!run(fromChildCompiled))
                return;
        }
        flush();
    });
    if (failed)
        return std::nullopt;
    std::vector<xmlNodePtr> nodes;
    size_t total = 0;
    for (const auto &answer : answers)
        total += answer.size();
    nodes.reserve(total);
    for (const auto &answer : answers)
        nodes.insert(nodes.end(), answer.begin(), answer.end());
    return nodes;
}

} // namespace

QString QelXPathValue::numberText(double number)
{
    if (std::isnan(number))
        return QStringLiteral("NaN");
    if (std::isinf(number))
        return number > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    if (number == 0)
        return QStringLiteral("0");
    char buffer[512];
    const double magnitude = std::fabs(number);
    // Between 1e-5 and 1e9 the library writes a fixed count of fraction digits (16 significant
    // ones below 10, else 15); outside that range 15 significant digits.
    if (number != std::trunc(number) && magnitude >= 1e-5 && magnitude <= 1e9) {
        const int integerPlace = int(std::log10(magnitude));
        const int fractionPlace = integerPlace > 0 ? DBL_DIG - integerPlace - 1 : DBL_DIG - integerPlace;
        const auto written = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::fixed, fractionPlace);
        std::string_view text(buffer, size_t(written.ptr - buffer));
        while (text.ends_with('0'))
            text.remove_suffix(1);
        if (text.ends_with('.'))
            text.remove_suffix(1);
        return text == "-0" ? QStringLiteral("0") : QString::fromLatin1(text.data(), qsizetype(text.size()));
    }
    // The digits in scientific form, d.ddde±x: all that tell an integer from its neighbours,
    // else 15 of them.
    const bool integer = number == std::trunc(number);
    const auto written = integer ? std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::scientific)
                                 : std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::scientific, DBL_DIG - 1);
    const std::string_view text(buffer, size_t(written.ptr - buffer));
    const size_t e = text.find('e');
    const bool negative = text.front() == '-';
    std::string digits;
    for (char c : text.substr(0, e))
        if (c >= '0' && c <= '9')
            digits += c;
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    int exponent = 0;
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
    // Laid out without an exponent: the point goes after exponent + 1 digits.
    const qsizetype point = exponent + 1;
    QString out;
    if (negative)
        out += u'-';
    if (point <= 0) {
        out += QStringLiteral("0.") + QString(-point, u'0') + QString::fromLatin1(digits);
    } else if (point >= qsizetype(digits.size())) {
        out += QString::fromLatin1(digits) + QString(point - qsizetype(digits.size()), u'0');
    } else {
        out += QString::fromLatin1(digits.substr(0, size_t(point))) + u'.'
            + QString::fromLatin1(digits.substr(size_t(point)));
    }
    return out;
}

std::expected<QelXPathValue, QelXPathFailure> QelXMLDocument::evaluate(QStringView expression) const
{
    if (const auto split = QelXMLXPathSplit::of(expression)) {
        if (auto nodes = evaluateInRuns(d->doc, d->byteSize, *split, operationBudget())) {
            QelXPathValue value;
            value.nodes.reserve(qsizetype(nodes->size()));
            for (xmlNodePtr node : *nodes)
                value.nodes.append(QelXMLNode(node));
            return value;
        }
    }
    xmlXPathContextPtr context = newXPathContext(d->doc, operationBudget());
    if (!context)
        return std::unexpected(QelXPathFailure{QStringLiteral("XPath could not start")});
    const QByteArray utf8 = expression.toUtf8();
    xmlXPathObjectPtr object = xmlXPathEval(reinterpret_cast<const xmlChar *>(utf8.constData()), context);
    if (!object) {
        QelXPathFailure failure;
        failure.overBudget = context->lastError.code == int(XML_XPATH_EXPRESSION_OK) + int(XPATH_OP_LIMIT_EXCEEDED);
        failure.message = failure.overBudget ? overBudgetMessage()
            : context->lastError.message      ? QString::fromUtf8(context->lastError.message).trimmed()
                                               : QStringLiteral("Invalid expression");
        xmlXPathFreeContext(context);
        return std::unexpected(failure);
    }
    QelXPathValue value;
    switch (object->type) {
    case XPATH_NODESET:
        value.type = QelXPathValue::Type::nodeSet;
        if (xmlNodeSetPtr set = object->nodesetval) {
            value.nodes.reserve(set->nodeNr);
            for (int i = 0; i < set->nodeNr; ++i) {
                xmlNodePtr node = set->nodeTab[i];
                if (node->type == XML_NAMESPACE_DECL) {
                    const auto *ns = reinterpret_cast<const xmlNs *>(node);
                    // Made by hand: the library's constructor refuses the "xml" prefix.
                    auto *copy = static_cast<xmlNsPtr>(xmlMalloc(sizeof(xmlNs)));
                    memset(copy, 0, sizeof(xmlNs));
                    copy->type = XML_NAMESPACE_DECL;
                    copy->href = ns->href ? xmlStrdup(ns->href) : nullptr;
                    copy->prefix = ns->prefix ? xmlStrdup(ns->prefix) : nullptr;
                    copy->next = ns->next; // the owning element, as the library keeps it
                    d->namespaceNodes.push_back(copy);
                    node = reinterpret_cast<xmlNodePtr>(copy);
                }
                value.nodes.append(QelXMLNode(node));
            }
        }
        break;
    case XPATH_BOOLEAN:
        value.type = QelXPathValue::Type::boolean;
        value.boolean = object->boolval != 0;
        break;
    case XPATH_NUMBER:
        value.type = QelXPathValue::Type::number;
        value.number = object->floatval;
        break;
    default:
        value.type = QelXPathValue::Type::string;
        value.string = takeXml(xmlXPathCastToString(object));
        break;
    }
    xmlXPathFreeObject(object);
    xmlXPathFreeContext(context);
    return value;
}

} // namespace DesktopWorkspace
