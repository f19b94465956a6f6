#pragma once

#include <QByteArrayView>
#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QStringView>

#include <expected>
#include <functional>
#include <memory>
#include <optional>

namespace DesktopWorkspace {

class QelXMLDocument;

// One node of a loaded QelXMLDocument, valid while the document lives. Names are qualified
// as written in the document ("prefix:local"), so they pair with the start tags of the text.
class QelXMLNode
{
public:
    enum class Kind { document, element, attribute, text, comment, processingInstruction, namespaceNode, other };

    QelXMLNode() = default;

    explicit operator bool() const { return m_node != nullptr; }
    Kind kind() const;
    // Elements and attributes: the qualified name; processing instructions: the target;
    // namespace nodes: the prefix. Documents, text and comments have none.
    std::optional<QString> name() const;
    // The XPath string value: an element's text content, an attribute's or a text node's
    // value; none for a document.
    std::optional<QString> stringValue() const;
    QelXMLNode parent() const;
    // For walking without building lists: none at the end.
    QelXMLNode firstChild() const;
    QelXMLNode nextSibling() const;
    // Child nodes in order (an element's attributes are not among them).
    QList<QelXMLNode> children() const;
    QList<QelXMLNode> attributes() const;
    // An element's own namespace declarations as its start tag writes them (xmlns:p="…").
    QList<QString> namespaceDeclarations() const;
    // An element's attributes and namespace declarations, counted without lists.
    qsizetype attributeCount() const;
    // Text (or CDATA) of white space alone, as QString::trimmed() sees it.
    bool isBlankText() const;
    // Child elements with the qualified name `name`, in order.
    QList<QelXMLNode> childElements(QStringView name) const;
    // The node as XML; with `pretty`, indented as the library indents. With `maxLines`, the
    // serialisation stops once it has more than that many lines, so a large element costs
    // only what is shown; the text then ends somewhere in its line maxLines + 1.
    QString xmlText(bool pretty, std::optional<int> maxLines = std::nullopt) const;

    // Equal for two nodes of one document exactly when their qualified names are equal (the
    // library keeps each name once), and far cheaper than name(): for counting by name.
    struct NameKey
    {
        const void *prefix = nullptr;
        const void *local = nullptr;
        friend bool operator==(const NameKey &, const NameKey &) = default;
        friend size_t qHash(const NameKey &key, size_t seed = 0) noexcept { return qHashMulti(seed, key.prefix, key.local); }
    };
    NameKey nameKey() const;

    // Stable for the document's lifetime; equal for the same node.
    const void *identity() const { return m_node; }
    friend bool operator==(const QelXMLNode &a, const QelXMLNode &b) { return a.m_node == b.m_node; }

private:
    friend class QelXMLDocument;
    friend void minifyXMLWhitespace(QelXMLNode node);
    explicit QelXMLNode(void *node) : m_node(node) {}
    void *m_node = nullptr;
};

// The result of an XPath 1.0 evaluation: a node set in document order, or one value.
struct QelXPathValue
{
    enum class Type { nodeSet, boolean, number, string };
    Type type = Type::nodeSet;
    QList<QelXMLNode> nodes;
    bool boolean = false;
    double number = 0;
    QString string;

    // A number as XPath's string() writes it: NaN, Infinity and -Infinity; an integer in all
    // its digits, without a point; anything else to the digits libxml2 gives it (15
    // significant ones, 16 from 1 to 10: a sum of decimals reads 3.21, not 3.2100000000000004).
    // Never an exponent.
    static QString numberText(double number);
};

struct QelXPathFailure
{
    QString message;
    // The expression needed more work than the document's operation budget allows.
    bool overBudget = false;
};

// An XML document loaded for inspection with libxml2: always from UTF-8 (an encoding
// declaration is ignored), never from the network, with no DTD loaded and no entity
// expanded. A text that declares an entity (and, unless asked otherwise, one that declares
// a document type) is refused before it is parsed, so no entity can be declared at all.
// Any thread; one document per thread at a time.
class QelXMLDocument
{
public:
    // A document type declaration is harmless when it declares no entity and nothing is
    // loaded for it; the formatter keeps it, the inspectors refuse it.
    enum class DocumentType { refused, kept };

    struct LoadError
    {
        int line = 1;
        std::optional<int> column;
        QString message;
        // A document refused for what it declares or its size, not for its syntax: no
        // repair applies.
        bool refusal = false;

        friend bool operator==(const LoadError &, const LoadError &) = default;
    };

    // "DTD and entity declarations are not expanded in this inspector."
    static QString refusalMessage();
    // The message when the parser gives no wording of its own.
    static QString notWellFormedMessage();
    // "Entity declarations are not expanded in this formatter."
    static QString entityRefusalMessage();
    // Whether the text holds "<!", optional white space and DOCTYPE or ENTITY as a word, in
    // any letter case.
    static bool declaresDocumentType(QStringView text);
    // The same for ENTITY alone.
    static bool declaresEntity(QStringView text);

    // The refusal first (line 1, no column), then the parser's first error with its line and
    // column. Throws HostPlatform::Cancelled when the ambient task is cancelled.
    static std::expected<QelXMLDocument, LoadError> load(QStringView text,
                                                         DocumentType documentType = DocumentType::refused);
    static std::expected<QelXMLDocument, LoadError> loadUtf8(QByteArrayView utf8,
                                                             DocumentType documentType = DocumentType::refused);

    QelXMLDocument(QelXMLDocument &&) noexcept;
    QelXMLDocument &operator=(QelXMLDocument &&) noexcept;
    ~QelXMLDocument();

    QelXMLNode documentNode() const;
    QelXMLNode rootElement() const;
    // Whether the document has a document type declaration (only one loaded with
    // DocumentType::kept can).
    bool hasDocumentType() const;
    // Every element in document order (the node set of "//*") until `visit` returns false.
    void forEachElement(const std::function<bool(QelXMLNode)> &visit) const;

    // The whole document as XML: the declaration only when the text had one; with `pretty`,
    // indented where the content is element-only.
    QString serialized(bool pretty) const;

    // The document laid out for reading, after no declaration: a document type declaration
    // as the text wrote it, blank text between elements
    // dropped, an element with nothing else left written "<name …/>", an element that holds
    // text (or says xml:space="preserve") written as it is, and any other element's children
    // one level deeper. With `unit`, each node on a line of its own indented by `unit` per
    // level; without it, everything on one line. Ends with the last line's break, if any.
    // The text begins with `first` (a declaration, say), put there at no extra copy.
    QString laidOut(const std::optional<QString> &unit, QStringView first = {}) const;

    // XPath 1.0 over the document, with the namespaces declared on the root element bound
    // to their prefixes. The work is bounded by an operation budget that grows with the
    // document's size, so a quadratic expression fails fast instead of running for minutes.
    std::expected<QelXPathValue, QelXPathFailure> evaluate(QStringView expression) const;
    // "This XPath needs too much work for this document. Try a narrower expression."
    static QString overBudgetMessage();
    unsigned long operationBudget() const;

private:
    struct Data;
    explicit QelXMLDocument(std::unique_ptr<Data> data);
    // The parse itself, after the refusal.
    static std::expected<QelXMLDocument, LoadError> parseUtf8(QByteArrayView utf8);
    std::unique_ptr<Data> d;
};

// Removes whitespace-only text from element-only content below `node`, in place: an element
// that holds real text keeps all of its own whitespace, and "pre", "script", "style" and
// "textarea" elements (any letter case) keep everything inside them.
void minifyXMLWhitespace(QelXMLNode node);

} // namespace DesktopWorkspace
