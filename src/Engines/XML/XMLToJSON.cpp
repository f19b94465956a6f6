/*
 * Reads XML with a pull parser into a tree of `Node`, then turns that tree into ordered JSON text
 * under the root's name. `convert` keeps a stack of open elements, and once the whole document has
 * been read without error `jsonValue` walks the tree recursively. The depth limit applied while
 * reading therefore also bounds that recursion.
 */
#include "Engines/XML/XMLToJSON.h"

#include "Engines/Paste/PasteFormat.h"

#include "HostPlatform/NestingLimit.h"
#include "HostPlatform/Regex.h"

#include <QXmlStreamReader>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature::XMLToJSON {

namespace {

// Attribute names in ascending order of Unicode code points (UTF-16 order differs for
// characters outside the basic plane).
bool codePointLess(const QString &a, const QString &b)
{
    // U+10000 starts with the unit 0xD800 and so sorts before U+FF21 in UTF-16, but after it by
    // code point.
    const QList<uint> ua = a.toUcs4();
    const QList<uint> ub = b.toUcs4();
    return std::lexicographical_compare(ua.begin(), ua.end(), ub.begin(), ub.end());
}

std::unexpected<PasteError> failure(const QString &message)
{
    return std::unexpected(PasteError{message});
}

} // namespace

// Values 1, 2 and 3 under one key give 1, then [1,2], then [1,2,3], in the place of the first. An
// array found here comes from an earlier repeat, as `jsonValue` returns none itself.
void addRepeatable(OrderedJSON::Members &members, const QString &key, OrderedJSON value)
{
    for (OrderedJSON::Member &member : members) {
        if (member.key != key)
            continue;
        OrderedJSON::Elements elements;
        if (member.value.isArray())
            elements = member.value.elements();
        else
            elements.append(member.value);
        elements.append(std::move(value));
        member.value = OrderedJSON::array(std::move(elements));
        return;
    }
    members.append(OrderedJSON::Member{key, std::move(value)});
}

OrderedJSON scalarValue(const QString &text)
{
    if (text == u"true"_s)
        return OrderedJSON::boolean(true);
    if (text == u"false"_s)
        return OrderedJSON::boolean(false);
    // Leading zeros, a plus sign or a bare point make a string: 007, +1 and .5 stay text, while
    // 1.50 and 1e5 are passed on as numbers in their written form.
    static const HostPlatform::Regex number(uR"(^-?(0|[1-9]\d*)(\.\d+)?([eE][+-]?\d+)?$)");
    if (number.matchesWhole(text))
        return OrderedJSON::number(text);
    return OrderedJSON::string(text);
}

OrderedJSON jsonValue(const Node &node)
{
    const QString text = node.text.trimmed();
    // Typing applies to bare elements alone: <a>5</a> gives the number 5, but <a x="1">5</a> gives
    // {"@x":"1","#text":"5"}. An empty or blank element gives null.
    if (node.attributes.isEmpty() && node.children.isEmpty())
        return text.isEmpty() ? OrderedJSON::null() : scalarValue(text);
    // No XML name starts with "@" or "#", so a child cannot collide with an attribute or with the
    // text member.
    OrderedJSON::Members members = node.attributes;
    for (const auto &child : node.children)
        addRepeatable(members, child->name, jsonValue(*child));
    if (!text.isEmpty())
        members.append(OrderedJSON::Member{u"#text"_s, OrderedJSON::string(text)});
    return OrderedJSON::object(std::move(members));
}

std::expected<QString, PasteError> convert(const QString &text)
{
    QXmlStreamReader reader(text.toUtf8());
    // Names stay as written, prefix included, and a prefix that no namespace declares is no error.
    reader.setNamespaceProcessing(false);
    std::shared_ptr<Node> root;
    // The stack does not own its nodes: `root` and the parents' child lists keep them alive.
    QList<Node *> stack;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            if (!reader.entityDeclarations().isEmpty())
                return failure(u"Entity declarations are not supported."_s);
            break;
        case QXmlStreamReader::StartElement: {
            // The root is met with an empty stack, so 256 levels pass and the 257th is refused.
            if (stack.size() >= maximumDepth)
                return failure(HostPlatform::nestingRefusal(maximumDepth) + u'.');
            auto node = std::make_shared<Node>();
            node->name = reader.qualifiedName().toString();
            const QXmlStreamAttributes attributes = reader.attributes();
            QList<QXmlStreamAttribute> sorted(attributes.begin(), attributes.end());
            std::stable_sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) {
                return codePointLess(a.qualifiedName().toString(), b.qualifiedName().toString());
            });
            for (const QXmlStreamAttribute &attribute : std::as_const(sorted))
                node->attributes.append(OrderedJSON::Member{u'@' + attribute.qualifiedName().toString(),
                                                            OrderedJSON::string(attribute.value().toString())});
            if (!stack.isEmpty())
                stack.back()->children.append(node);
            if (!root)
                root = node;
            stack.append(node.get());
            break;
        }
        case QXmlStreamReader::Characters:
            // Text is appended because it can arrive in several parts: <a>x<b/>y</a> gives `a` the
            // text "xy". Text outside the root has no open element and is dropped.
            if (!stack.isEmpty())
                stack.back()->text.append(reader.text());
            break;
        case QXmlStreamReader::EndElement:
            if (!stack.isEmpty())
                stack.removeLast();
            break;
        default:
            break;
        }
    }
    // The loop also ends on an error, so a partly built tree must be rejected before it is
    // converted.
    if (reader.hasError())
        return failure(reader.errorString().isEmpty() ? u"Not well-formed XML."_s : reader.errorString());
    if (!root)
        return failure(u"Not well-formed XML."_s);
    const OrderedJSON document = OrderedJSON::object({OrderedJSON::Member{root->name, jsonValue(*root)}});
    return PasteFormat::reindentJSON(OrderedJSON::compactText(document), u"  ");
}

} // namespace WorkspaceFeature::XMLToJSON
