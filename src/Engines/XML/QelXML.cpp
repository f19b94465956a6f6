#include "Engines/XML/QelXML.h"

#include "Engines/JSON/QelJSONPlainText.h"
#include "Engines/XML/QelXMLDocument.h"
#include "Engines/XML/QelXMLParser.h"

#include "HostPlatform/Cancellation.h"
#include "HostPlatform/ParallelPieces.h"
#include "Engines/XML/XMLPieces.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <QHash>
#include <QSet>
#include <QVarLengthArray>
#include <QStringList>

#include <algorithm>
#include <climits>
#include <vector>

namespace DesktopWorkspace {

namespace {

QString fromUtf8(const xmlChar *text, int length = -1)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(text), length);
}

struct Node
{
    QString name;
    QelJSON::Object attributes; // "@" + name, in the order the start tag writes them
    QList<std::pair<QString, QelJSON>> children;
    QByteArray text; // UTF-8, all character data and CDATA in arrival order
    bool preserve = false; // under xml:space="preserve": the text keeps its white space
};

// Whether an element holds text beside its child elements (mixed content): the value keeps
// the text in one "#text", ahead of the elements, so its place among them is lost.
bool holdsMixedText(const Node &node)
{
    return !node.children.isEmpty() && !QString::fromUtf8(node.text).trimmed().isEmpty();
}

QelJSON nodeValue(Node &node)
{
    // White space kept by xml:space="preserve" is the element's text; beside child elements
    // it is the layout between them, and goes.
    const QString text = node.preserve && node.children.isEmpty() ? QString::fromUtf8(node.text)
                                                                  : QString::fromUtf8(node.text).trimmed();
    if (node.attributes.isEmpty() && node.children.isEmpty())
        return QelJSON(text);

    QelJSON::Object members = std::move(node.attributes);
    // One member per distinct child name, in order of first appearance.
    QHash<QString, qsizetype> groupOf;
    QList<std::pair<QString, QelJSON::Array>> groups;
    for (auto &[name, value] : node.children) {
        const auto found = groupOf.constFind(name);
        if (found == groupOf.cend()) {
            groupOf.insert(name, groups.size());
            groups.append({name, QelJSON::Array{std::move(value)}});
        } else {
            groups[*found].second.append(std::move(value));
        }
    }
    members.reserve(members.size() + groups.size() + 1);
    for (auto &[name, values] : groups)
        members.append({name, values.size() == 1 ? values.first() : QelJSON(std::move(values))});
    if (!text.isEmpty())
        members.append({QStringLiteral("#text"), QelJSON(text)});
    return QelJSON(std::move(members));
}

class Builder
{
public:
    // With `keepRoot`, the root element's attributes, children and text are kept as they are
    // (rootParts()) rather than made into the value.
    explicit Builder(bool keepRoot = false)
        : m_keepRoot(keepRoot)
    {
    }
    void setContext(xmlParserCtxtPtr context) { m_context = context; }
    bool failed() const { return m_error.has_value(); }
    std::optional<Node> &rootParts() { return m_root; }

    static void startElement(void *self, const xmlChar *localName, const xmlChar *prefix, const xmlChar *,
                             int namespaceCount, const xmlChar **namespaces, int attributeCount, int,
                             const xmlChar **attributes)
    {
        static_cast<Builder *>(self)->start(localName, prefix, namespaceCount, namespaces, attributeCount,
                                            attributes);
    }
    static void endElement(void *self, const xmlChar *, const xmlChar *, const xmlChar *)
    {
        static_cast<Builder *>(self)->end();
    }
    static void characters(void *self, const xmlChar *text, int length)
    {
        auto *builder = static_cast<Builder *>(self);
        if (!builder->m_stack.empty())
            builder->m_stack.back().text.append(reinterpret_cast<const char *>(text), length);
    }
    static void comment(void *self, const xmlChar *) { static_cast<Builder *>(self)->m_comments = true; }
    static void entityDeclaration(void *self, const xmlChar *, int, const xmlChar *, const xmlChar *, xmlChar *)
    {
        // Entities are never expanded, so a document that declares them cannot be read
        // as written; refusing it also rules out entity expansion attacks.
        static_cast<Builder *>(self)->fail(QStringLiteral("Entity declarations are not supported"), true);
    }
    static void unparsedEntityDeclaration(void *self, const xmlChar *, const xmlChar *, const xmlChar *,
                                          const xmlChar *)
    {
        static_cast<Builder *>(self)->fail(QStringLiteral("Entity declarations are not supported"), true);
    }
    // An entity that the external subset, never loaded, may declare: the text keeps the
    // reference as written.
    static void reference(void *self, const xmlChar *name)
    {
        auto *builder = static_cast<Builder *>(self);
        if (builder->m_stack.empty())
            return;
        QByteArray &text = builder->m_stack.back().text;
        text.append('&');
        text.append(reinterpret_cast<const char *>(name));
        text.append(';');
    }
    static void structuredError(void *self, xmlErrorPtr error)
    {
        auto *builder = static_cast<Builder *>(self);
        if (!QelXMLParser::breaksDocument(error) || builder->m_error)
            return;
        builder->m_error = Error{error->line, error->message ? fromUtf8(reinterpret_cast<const xmlChar *>(error->message)).trimmed() : QString()};
    }

    std::expected<QelJSON, QelDataFormat::Failure> finish(bool wellFormed)
    {
        if (wellFormed && !m_error && m_result)
            return QelJSON(QelJSON::Object{{m_rootName, std::move(*m_result)}});
        if (!m_error || m_error->message.isEmpty())
            return std::unexpected(QelDataFormat::Failure{QStringLiteral("invalid XML")});
        return std::unexpected(QelDataFormat::Failure{QStringLiteral("XML line %1: %2").arg(m_error->line).arg(m_error->message),
                                                      m_error->refusal});
    }

private:
    struct Error
    {
        int line = 0;
        QString message;
        bool refusal = false;
    };

    void fail(const QString &message, bool refusal = false)
    {
        if (!m_error)
            m_error = Error{xmlSAX2GetLineNumber(m_context), message, refusal};
        xmlStopParser(m_context);
    }

    // Names as written in the start tag: namespaces are not processed, so a prefix stays
    // part of the name and namespace declarations are plain attributes.
    static QString qualifiedName(const xmlChar *prefix, const xmlChar *localName)
    {
        return prefix ? fromUtf8(prefix) + QLatin1Char(':') + fromUtf8(localName) : fromUtf8(localName);
    }

    void start(const xmlChar *localName, const xmlChar *prefix, int namespaceCount, const xmlChar **namespaces,
               int attributeCount, const xmlChar **attributes)
    {
        if (int(m_stack.size()) >= QelXML::maximumDepth) {
            fail(QStringLiteral("Elements are nested deeper than %1 levels").arg(QelXML::maximumDepth));
            return;
        }
        if ((++m_elements & 0xfff) == 0 && HostPlatform::isCancelled()) {
            m_cancelled = true;
            xmlStopParser(m_context);
            return;
        }
        Node node;
        node.name = qualifiedName(prefix, localName);
        node.preserve = !m_stack.empty() && m_stack.back().preserve;
        node.attributes.reserve(namespaceCount + attributeCount);
        for (int i = 0; i < namespaceCount; ++i) {
            const xmlChar *declared = namespaces[2 * i];
            const QString name = declared ? QStringLiteral("@xmlns:") + fromUtf8(declared) : QStringLiteral("@xmlns");
            node.attributes.append({name, QelJSON(fromUtf8(namespaces[2 * i + 1] ? namespaces[2 * i + 1] : BAD_CAST ""))});
        }
        for (int i = 0; i < attributeCount; ++i) {
            const xmlChar **attribute = attributes + 5 * i;
            const QString value = fromUtf8(attribute[3], int(attribute[4] - attribute[3]));
            if (attribute[1] && qstrcmp(reinterpret_cast<const char *>(attribute[1]), "xml") == 0
                && qstrcmp(reinterpret_cast<const char *>(attribute[0]), "space") == 0)
                node.preserve = value == u"preserve" ? true : value == u"default" ? false : node.preserve;
            node.attributes.append({QLatin1Char('@') + qualifiedName(attribute[1], attribute[0]), QelJSON(value)});
        }
        m_stack.push_back(std::move(node));
    }

    void end()
    {
        if (m_stack.empty())
            return;
        Node node = std::move(m_stack.back());
        m_stack.pop_back();
        m_mixed = m_mixed || holdsMixedText(node);
        if (m_stack.empty() && m_keepRoot) {
            m_root = std::move(node);
            return;
        }
        QelJSON value = nodeValue(node);
        if (!m_stack.empty()) {
            m_stack.back().children.append({std::move(node.name), std::move(value)});
        } else {
            m_result = std::move(value);
            m_rootName = std::move(node.name);
        }
    }

public:
    bool m_cancelled = false;
    bool m_comments = false;
    bool m_mixed = false;

private:
    xmlParserCtxtPtr m_context = nullptr;
    bool m_keepRoot = false;
    std::optional<Node> m_root;
    std::vector<Node> m_stack;
    std::optional<QelJSON> m_result;
    QString m_rootName;
    std::optional<Error> m_error;
    quint64 m_elements = 0;
};

// A reader normalises a raw CR to a line feed, and in an attribute every line break and tab to
// a space: those are written as character references, so they read back as they are.
QString escaped(QString text, bool attribute)
{
    text.replace(u'&', QStringLiteral("&amp;")).replace(u'<', QStringLiteral("&lt;")).replace(u'>', QStringLiteral("&gt;"));
    text.replace(u'\r', QStringLiteral("&#13;"));
    if (attribute) {
        text.replace(u'"', QStringLiteral("&quot;"));
        text.replace(u'\n', QStringLiteral("&#10;")).replace(u'\t', QStringLiteral("&#9;"));
    }
    return text;
}

bool isNCName(QStringView name)
{
    return !name.isEmpty() && !name.contains(u':') && QelXML::elementName(name) == name;
}

// The name a key is written under: a qualified name (xsi:schemaLocation, xml:space, m:item)
// as it is where its prefix is declared in scope, or is xml; anything else made a name.
QString writtenName(QStringView key, const QSet<QString> &prefixes, bool attribute)
{
    const qsizetype colon = key.indexOf(u':');
    if (colon > 0) {
        const QStringView prefix = key.first(colon);
        const QStringView local = key.sliced(colon + 1);
        if (isNCName(prefix) && isNCName(local)
            && (prefix == u"xml" || (attribute && prefix == u"xmlns") || prefixes.contains(prefix.toString())))
            return key.toString();
    }
    return QelXML::elementName(key);
}

// The keys written under another name, each once, in the order met.
struct Renamed
{
    QStringList *keys = nullptr;
    QSet<QString> seen;

    void note(QStringView key, const QString &name)
    {
        if (keys && name != key && !seen.contains(key.toString())) {
            seen.insert(key.toString());
            keys->append(key.toString());
        }
    }
};

QString attributeText(const QelJSON::Member &member, const QSet<QString> &prefixes, Renamed &renamed)
{
    const QStringView key = QStringView(member.key).sliced(1);
    const QString name = writtenName(key, prefixes, true);
    renamed.note(key, name);
    return QLatin1Char(' ') + name + QStringLiteral("=\"") + escaped(jsonFieldText(member.value), true) + QLatin1Char('"');
}

// The element lines of the writer, built with an explicit work list instead of
// recursion so that no nesting depth can exhaust the stack.
void appendElementLines(const QString &rootName, const QelJSON &rootValue, QStringList &lines, Renamed &renamed)
{
    struct Task
    {
        QString name; // the key; a finished line when `value` is null
        const QelJSON *value = nullptr;
        QString indent;
        QSet<QString> prefixes; // the namespace prefixes declared around the element
    };
    std::vector<Task> work;
    work.push_back({rootName, &rootValue, {}, {}});
    while (!work.empty()) {
        Task task = std::move(work.back());
        work.pop_back();
        if (!task.value) {
            lines.append(std::move(task.name));
            continue;
        }
        const QelJSON &value = *task.value;
        if (value.isArray()) {
            const auto items = value.items();
            for (auto item = items.rbegin(); item != items.rend(); ++item)
                work.push_back({task.name, &*item, task.indent, task.prefixes});
            continue;
        }
        QSet<QString> prefixes = task.prefixes;
        if (value.isObject()) {
            for (const QelJSON::Member &member : value.members()) {
                if (QStringView(member.key).startsWith(u"@xmlns:"))
                    prefixes.insert(QStringView(member.key).sliced(7).toString());
            }
        }
        const QString name = writtenName(task.name, prefixes, false);
        renamed.note(task.name, name);
        if (!value.isObject()) {
            const QString text = escaped(jsonFieldText(value), false);
            lines.append(text.isEmpty() ? task.indent + QLatin1Char('<') + name + QStringLiteral("/>")
                                        : task.indent + QLatin1Char('<') + name + QLatin1Char('>') + text
                                              + QStringLiteral("</") + name + QLatin1Char('>'));
            continue;
        }
        QString attributes;
        QString text;
        bool haveText = false;
        std::vector<const QelJSON::Member *> children;
        for (const QelJSON::Member &member : value.members()) {
            if (member.key.startsWith(u'@')) {
                attributes += attributeText(member, prefixes, renamed);
            } else if (member.key == u"#text") {
                if (!haveText) {
                    text = escaped(jsonFieldText(member.value), false);
                    haveText = true;
                }
            } else {
                children.push_back(&member);
            }
        }
        const QString open = task.indent + QLatin1Char('<') + name + attributes;
        if (children.empty()) {
            lines.append(text.isEmpty() ? open + QStringLiteral("/>")
                                        : open + QLatin1Char('>') + text + QStringLiteral("</") + name + QLatin1Char('>'));
            continue;
        }
        lines.append(open + QLatin1Char('>'));
        const QString childIndent = task.indent + QStringLiteral("  ");
        if (!text.isEmpty())
            lines.append(childIndent + text);
        work.push_back({task.indent + QStringLiteral("</") + name + QLatin1Char('>'), nullptr, {}, {}});
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            work.push_back({(*child)->key, &(*child)->value, childIndent, prefixes});
    }
}

// One run of the parser over `utf8` into `builder`; whether the text was well-formed.
bool readWith(Builder &builder, QByteArrayView utf8)
{
    xmlParserCtxtPtr context = xmlCreateMemoryParserCtxt(utf8.data(), int(utf8.size()));
    if (!context)
        return false;
    builder.setContext(context);
    xmlSAXHandler handler{};
    handler.startElementNs = &Builder::startElement;
    handler.endElementNs = &Builder::endElement;
    handler.characters = &Builder::characters;
    handler.cdataBlock = &Builder::characters;
    handler.reference = &Builder::reference;
    handler.comment = &Builder::comment;
    handler.entityDecl = &Builder::entityDeclaration;
    handler.unparsedEntityDecl = &Builder::unparsedEntityDeclaration;
    handler.serror = &Builder::structuredError;
    handler.initialized = XML_SAX2_MAGIC; // needed for serror

    xmlSAXHandlerPtr previous = context->sax;
    context->sax = &handler;
    context->userData = &builder;
    xmlCtxtUseOptions(context, QelXMLParser::options);
    xmlParseDocument(context);
    const bool wellFormed = context->wellFormed != 0;
    // A document type declaration can make the library start a tree of its own.
    if (context->myDoc) {
        xmlFreeDoc(context->myDoc);
        context->myDoc = nullptr;
    }
    context->sax = previous;
    xmlFreeParserCtxt(context);

    return wellFormed;
}

// A large text read in pieces on several threads (where XMLPieces cuts it): the root's
// parts from each piece are joined in order and made into the value once, so the value is
// the one a whole reading gives. None whenever a piece fails; the whole reading then gives
// the error.
std::optional<QelJSON> readInPieces(QByteArrayView utf8, const WorkspaceFeature::XMLPieces::Plan &plan, bool &comments,
                                    bool &mixed)
{
    const qsizetype count = plan.cuts.count();
    std::vector<Builder> builders;
    builders.reserve(size_t(count));
    for (qsizetype i = 0; i < count; ++i)
        builders.emplace_back(true);
    std::vector<char> wellFormed(size_t(count), 0);
    HostPlatform::runPiecesOn(count, plan.threads, [&](qsizetype i) {
        wellFormed[size_t(i)] = readWith(builders[size_t(i)], plan.cuts.piece(utf8, i));
    });
    bool usable = true;
    for (qsizetype i = 0; i < count; ++i) {
        if (builders[size_t(i)].m_cancelled)
            throw HostPlatform::Cancelled{};
        usable = usable && wellFormed[size_t(i)] && !builders[size_t(i)].failed() && builders[size_t(i)].rootParts();
        comments = comments || builders[size_t(i)].m_comments;
        mixed = mixed || builders[size_t(i)].m_mixed;
    }
    if (!usable)
        return std::nullopt;
    Node root = std::move(*builders.front().rootParts());
    for (size_t i = 1; i < builders.size(); ++i) {
        Node &parts = *builders[i].rootParts();
        root.children.reserve(root.children.size() + parts.children.size());
        for (auto &child : parts.children)
            root.children.append(std::move(child));
        root.text.append(parts.text);
    }
    mixed = mixed || holdsMixedText(root);
    QString name = root.name;
    QelJSON value = nodeValue(root);
    return QelJSON(QelJSON::Object{{std::move(name), std::move(value)}});
}

} // namespace

std::expected<QelJSON, QelDataFormat::Failure> QelXML::parse(QStringView text, bool *comments, bool *mixedText)
{
    const QByteArray utf8 = text.toUtf8();
    if (utf8.size() > INT_MAX)
        return std::unexpected(QelDataFormat::Failure{QStringLiteral("XML line 1: The document is too large"), true});

    if (utf8.isEmpty())
        return std::unexpected(QelDataFormat::Failure{QStringLiteral("XML line 1: Document is empty")});
    QelXMLParser::initialise();

    // Texts this long are worth reading in pieces.
    constexpr qsizetype piecesFrom = 4 * 1024 * 1024;
    constexpr qsizetype bytesPerThread = 1024 * 1024;
    if (const auto plan = WorkspaceFeature::XMLPieces::plan(utf8, piecesFrom, bytesPerThread)) {
        bool piecesComments = false;
        bool piecesMixed = false;
        if (auto value = readInPieces(utf8, *plan, piecesComments, piecesMixed)) {
            if (comments)
                *comments = piecesComments;
            if (mixedText)
                *mixedText = piecesMixed;
            return std::move(*value);
        }
    }
    Builder builder;
    const bool wellFormed = readWith(builder, utf8);
    if (builder.m_cancelled)
        throw HostPlatform::Cancelled{};
    if (comments)
        *comments = builder.m_comments;
    if (mixedText)
        *mixedText = builder.m_mixed;
    return builder.finish(wellFormed);
}

namespace {

// The distinct names among an element's children: mostly a few, looked through; many in a
// set.
class DistinctNames
{
public:
    void clear()
    {
        m_few.clear();
        m_many.clear();
    }
    void add(const QelXMLNode::NameKey &key)
    {
        if (!m_many.isEmpty()) {
            m_many.insert(key);
        } else if (std::find(m_few.cbegin(), m_few.cend(), key) == m_few.cend()) {
            m_few.append(key);
            if (m_few.size() > 32)
                m_many = QSet<QelXMLNode::NameKey>(m_few.cbegin(), m_few.cend());
        }
    }
    qsizetype size() const { return m_many.isEmpty() ? m_few.size() : m_many.size(); }

private:
    QVarLengthArray<QelXMLNode::NameKey, 8> m_few;
    QSet<QelXMLNode::NameKey> m_many;
};

// The members `element` itself has in what parse() makes of it: its attributes, one per
// distinct child name and "#text" for text, once it has attributes or child elements (else
// it is a string); with its first child element.
qsizetype ownMembers(QelXMLNode element, DistinctNames &names, QelXMLNode &firstChildElement)
{
    names.clear();
    bool text = false;
    firstChildElement = QelXMLNode();
    for (QelXMLNode child = element.firstChild(); child; child = child.nextSibling()) {
        switch (child.kind()) {
        case QelXMLNode::Kind::element:
            if (!firstChildElement)
                firstChildElement = child;
            names.add(child.nameKey());
            break;
        case QelXMLNode::Kind::text:
            text = text || !child.isBlankText();
            break;
        default:
            break;
        }
    }
    const qsizetype attributes = element.attributeCount();
    if (attributes == 0 && names.size() == 0)
        return 0;
    return attributes + names.size() + (text ? 1 : 0);
}

// The members what parse() makes of `element` and the elements below it adds (see
// QelXML::memberCount), with `element` at `depth`; none past the depth parse() takes.
std::optional<qsizetype> membersBelow(QelXMLNode top, int topDepth)
{
    qsizetype count = 0;
    DistinctNames names;
    int depth = topDepth;
    QelXMLNode element = top;
    while (element) {
        if (depth > QelXML::maximumDepth)
            return std::nullopt;
        QelXMLNode firstChildElement;
        count += ownMembers(element, names, firstChildElement);
        // On in document order: down to the first child element, else to the next element
        // along, from the nearest ancestor below `top` that has one.
        if (firstChildElement) {
            element = firstChildElement;
            ++depth;
            continue;
        }
        for (;;) {
            if (element == top) {
                element = QelXMLNode();
                break;
            }
            QelXMLNode next = element.nextSibling();
            while (next && next.kind() != QelXMLNode::Kind::element)
                next = next.nextSibling();
            if (next) {
                element = next;
                break;
            }
            element = element.parent();
            --depth;
        }
    }
    return count;
}

} // namespace

std::optional<qsizetype> QelXML::memberCount(const QelXMLDocument &document)
{
    const QelXMLNode root = document.rootElement();
    if (!root)
        return std::nullopt;
    // parse() makes an element with attributes or child elements an object of its
    // attributes, one member per distinct child name and "#text" when it holds text, and any
    // other element a string; arrays add no members. So the count is the root's member and,
    // for each element that becomes an object, its own members: the root's children's
    // subtrees are counted in runs on several threads.
    std::vector<QelXMLNode> children;
    for (QelXMLNode child = root.firstChild(); child; child = child.nextSibling()) {
        if (child.kind() == QelXMLNode::Kind::element)
            children.push_back(child);
    }
    constexpr qsizetype childrenPerThread = 4'096;
    const qsizetype threads = HostPlatform::pieceCount(qsizetype(children.size()), childrenPerThread);
    const qsizetype runs = threads > 1 ? threads * 4 : 1;
    std::vector<std::optional<qsizetype>> counts(size_t(runs), qsizetype(0));
    HostPlatform::runPiecesOn(runs, threads, [&](qsizetype k) {
        qsizetype count = 0;
        const qsizetype end = qsizetype(children.size()) * (k + 1) / runs;
        for (qsizetype i = qsizetype(children.size()) * k / runs; i < end; ++i) {
            const auto below = membersBelow(children[size_t(i)], 2);
            if (!below) {
                counts[size_t(k)].reset();
                return;
            }
            count += *below;
        }
        counts[size_t(k)] = count;
    });
    // The root's member, and the root's own members as for any element.
    DistinctNames names;
    QelXMLNode firstChildElement;
    qsizetype count = 1 + ownMembers(root, names, firstChildElement);
    for (const std::optional<qsizetype> &run : counts) {
        if (!run)
            return std::nullopt;
        count += *run;
    }
    return count;
}

QString QelXML::render(const QelJSON &value, QStringList *renamedKeys)
{
    Renamed renamed{renamedKeys, {}};
    QStringList lines{QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")};
    if (value.isObject() && value.size() == 1 && !value.members().front().value.isArray()) {
        const QelJSON::Member &root = value.members().front();
        appendElementLines(root.key, root.value, lines, renamed);
    } else if (value.isArray()) {
        // A list has no name of its own: one "item" element per entry inside the root,
        // so the document keeps exactly one root element.
        QelJSON::Object items;
        if (!value.items().empty())
            items.append({QStringLiteral("item"), value});
        appendElementLines(QStringLiteral("root"), QelJSON(std::move(items)), lines, renamed);
    } else {
        appendElementLines(QStringLiteral("root"), value, lines, renamed);
    }
    return lines.join(u'\n');
}

QString QelXML::elementName(QStringView name)
{
    QString result;
    result.reserve(name.size() + 1);
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        const char16_t u = c.unicode();
        const bool allowed = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_'
            || u == '.' || u == '-';
        result.append(allowed ? c : QChar(u'_'));
        // A surrogate pair is one character and becomes one "_".
        if (c.isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate())
            ++i;
    }
    const char16_t first = result.isEmpty() ? 0 : result.front().unicode();
    if (!((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z') || first == '_'))
        result.prepend(u'_');
    return result;
}

} // namespace DesktopWorkspace
