// The writers from an ordered JSON value into YAML and XML, and its flattening into
// leaves for the .env and query-string writers.

#include "Engines/JSON/OrderedJSON.h"

#include "Engines/YAML/YAMLBlockScalar.h"
#include "Engines/YAML/YAMLPlainScalar.h"

using namespace Qt::StringLiterals;

namespace WorkspaceFeature {

namespace {

// Walks an ordered JSON tree recursively and appends it as YAML or XML to a single output string,
// or collects its scalars with their paths. In YAML every helper that writes a line ends it with a
// line feed, and the public functions chop the last one unless it belongs to a closing block
// string. XML elements end without a line feed, so whoever writes several of them puts the breaks
// in between. The flattening shares one path list, which each level extends and restores.
bool isPlainYAMLFirst(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' || c == u'/';
}

bool isPlainYAMLRest(char16_t c)
{
    // Digits, space, dot, @ and hyphen are accepted here but not as a first character, so "v1.2"
    // stays plain while "1.2" and "-x" are quoted.
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_'
        || c == u' ' || c == u'.' || c == u'/' || c == u'@' || c == u'-';
}

// A string YAML reads back as the same string without quotes: ^[A-Za-z_/][A-Za-z0-9_ ./@-]*$,
// nothing a YAML reader takes for another type, no trailing space.
bool isPlainYAMLString(QStringView text)
{
    // The empty test has to come first: front() and back() need at least one character. An empty
    // string is therefore written quoted.
    if (text.isEmpty() || !isPlainYAMLFirst(text.front().unicode()) || text.back() == u' ')
        return false;
    for (qsizetype i = 1; i < text.size(); ++i)
        if (!isPlainYAMLRest(text[i].unicode()))
            return false;
    return StructuredData::YAMLPlainScalar::isPlainString(text);
}

void appendYAMLString(const QString &text, QString &out)
{
    if (isPlainYAMLString(text)) {
        out.append(text);
        return;
    }
    // Taken before the literal is appended, because `out` already holds the text written so far.
    const qsizetype from = out.size();
    OrderedJSON::appendStringLiteral(text, out);
    StructuredData::YAMLPlainScalar::escapeUnprintable(out, from);
}

void appendYAMLScalar(const OrderedJSON &value, QString &out)
{
    // A container comes out as [] or {} whatever it holds, so appendYAML and yamlText test
    // isNonEmptyContainer before they send one here.
    switch (value.kind()) {
    case OrderedJSON::Kind::array:
        out.append(u"[]"_s);
        break;
    case OrderedJSON::Kind::object:
        out.append(u"{}"_s);
        break;
    case OrderedJSON::Kind::number:
        out.append(StructuredData::YAMLPlainScalar::number(value.text()));
        break;
    case OrderedJSON::Kind::boolean:
        out.append(value.boolValue() ? u"true"_s : u"false"_s);
        break;
    case OrderedJSON::Kind::null:
        out.append(u"null"_s);
        break;
    case OrderedJSON::Kind::string:
        appendYAMLString(value.text(), out);
        break;
    }
}


void appendIndent(QString &out, int count)
{
    // `count` must not be negative, or the resize would cut off text already written; this is why
    // yamlLines and xmlElement clamp their argument to zero.
    out.resize(out.size() + count, u' ');
}

// " value" and its line feed after "key:" or "-" at `indent`, a multi-line string as a
// block below it; whether that block's last line break is part of the string.
bool appendYAMLValue(const OrderedJSON &value, int indent, QString &out)
{
    const auto block = value.isString() ? StructuredData::YAMLBlockScalar::literal(value.text(), 2) : std::nullopt;
    if (!block) {
        out.append(u' ');
        appendYAMLScalar(value, out);
        out.append(u'\n');
        return false;
    }
    out.append(u' ' + block->header + u'\n');
    for (const QString &line : block->lines) {
        // Blank lines of the block get no indentation, which keeps trailing spaces out of the
        // output.
        if (!line.isEmpty()) {
            appendIndent(out, indent + 2);
            out.append(line);
        }
        out.append(u'\n');
    }
    return block->keepsFinalBreak;
}

// Every line is written with its line feed; the caller drops the last one unless this
// returns true: the text ends with a block whose last line break is part of the string.
// With `dashIndent`, the first line of an object opens an array item: its n spaces become
// dashIndent spaces and "- " (n is dashIndent + 2, so the columns stay).
bool appendYAML(const OrderedJSON &value, int indent, QString &out, int dashIndent = -1)
{
    // Overwritten by each member or element in turn, since only the value written last decides how
    // the text ends.
    bool open = false;
    bool firstLine = true;
    auto startLine = [&] {
        // For {"a":[{"b":1,"c":2}]} the inner object gets indent 4 and dashIndent 2: its first
        // line is two spaces and "- b: 1", its second four spaces and "c: 2".
        if (firstLine && dashIndent >= 0) {
            appendIndent(out, dashIndent);
            out.append(u"- "_s);
        } else {
            appendIndent(out, indent);
        }
        firstLine = false;
    };
    switch (value.kind()) {
    case OrderedJSON::Kind::object:
        for (const OrderedJSON::Member &member : value.members()) {
            startLine();
            appendYAMLString(member.key, out);
            out.append(u':');
            if (member.value.isNonEmptyContainer()) {
                out.append(u'\n');
                open = appendYAML(member.value, indent + 2, out);
            } else {
                open = appendYAMLValue(member.value, indent, out);
            }
        }
        // A container with content is complete here. An empty one falls through to the single line
        // written at the end, as a scalar does.
        if (!value.members().isEmpty())
            return open;
        break;
    case OrderedJSON::Kind::array:
        for (const OrderedJSON &element : value.elements()) {
            if (element.isObject() && element.isNonEmptyContainer()) {
                open = appendYAML(element, indent + 2, out, indent);
            } else if (element.isArray() && element.isNonEmptyContainer()) {
                appendIndent(out, indent);
                // A nested array gets a dash on a line of its own and its items two columns
                // deeper: [[1]] gives "-" and then "  - 1".
                out.append(u"-\n"_s);
                open = appendYAML(element, indent + 2, out);
            } else {
                appendIndent(out, indent);
                out.append(u'-');
                open = appendYAMLValue(element, indent, out);
            }
        }
        if (!value.elements().isEmpty())
            return open;
        break;
    default:
        break;
    }
    // The recursion descends only into non-empty containers, so this is reached only when the top
    // value is a scalar or empty. A multi-line string is then written quoted on one line, not as a
    // block.
    startLine();
    appendYAMLScalar(value, out);
    out.append(u'\n');
    return false;
}

void appendXMLEscaped(QStringView text, QString &out)
{
    // Quotation marks may stay as they are because this text goes between tags and not into an
    // attribute value.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            out.append(u"&amp;"_s);
            break;
        case u'<':
            out.append(u"&lt;"_s);
            break;
        case u'>':
            out.append(u"&gt;"_s);
            break;
        default:
            out.append(c);
        }
    }
}

void appendXMLElement(const QString &name, const OrderedJSON &value, int level, QString &out)
{
    const QString tag = xmlElementName(name);
    appendIndent(out, level * 2);
    // Null and empty containers give the same self-closing tag, so the output does not tell them
    // apart. An empty string takes the branch below and gets an opening and a closing tag.
    if (value.isNull() || ((value.isObject() || value.isArray()) && !value.isNonEmptyContainer())) {
        out.append(u'<');
        out.append(tag);
        out.append(u"/>"_s);
        return;
    }
    if (!value.isObject() && !value.isArray()) {
        out.append(u'<');
        out.append(tag);
        out.append(u'>');
        appendXMLEscaped(OrderedJSON::scalarText(value).value_or(QString()), out);
        out.append(u"</"_s);
        out.append(tag);
        out.append(u'>');
        return;
    }
    out.append(u'<' + tag + u">\n"_s);
    bool first = true;
    auto child = [&](const QString &childName, const OrderedJSON &childValue) {
        if (!first)
            out.append(u'\n');
        first = false;
        appendXMLElement(childName, childValue, level + 1, out);
    };
    if (value.isObject()) {
        for (const OrderedJSON::Member &member : value.members()) {
            // An array under a key gets no element of its own: {"a":[1,2]} becomes two sibling <a>
            // elements. An array directly inside that array does get one, with its elements named
            // "item" in it.
            if (!member.value.isArray()) {
                child(member.key, member.value);
                continue;
            }
            // Each element repeats the member's element; an empty list leaves an empty line.
            if (!first)
                out.append(u'\n');
            first = false;
            bool firstElement = true;
            for (const OrderedJSON &element : member.value.elements()) {
                if (!firstElement)
                    out.append(u'\n');
                firstElement = false;
                appendXMLElement(member.key, element, level + 1, out);
            }
        }
    } else {
        for (const OrderedJSON &element : value.elements())
            child(u"item"_s, element);
    }
    out.append(u'\n');
    appendIndent(out, level * 2);
    out.append(u"</"_s + tag + u'>');
}

// An empty object or array adds no leaf, so {"a":[5,{}]} yields just the path a, 0.
void flatten(const OrderedJSON &value, QStringList &path, QList<OrderedJSON::Leaf> &leaves)
{
    if (value.isObject()) {
        for (const OrderedJSON::Member &member : value.members()) {
            path.append(member.key);
            flatten(member.value, path, leaves);
            path.removeLast();
        }
    } else if (value.isArray()) {
        const OrderedJSON::Elements &elements = value.elements();
        for (qsizetype i = 0; i < elements.size(); ++i) {
            path.append(QString::number(i));
            flatten(elements[i], path, leaves);
            path.removeLast();
        }
    } else {
        // A bare scalar with no path above it is filed under "value", so that no leaf has an empty
        // path.
        leaves.append({path.isEmpty() ? QStringList{u"value"_s} : path, value});
    }
}

} // namespace

QString OrderedJSON::yamlScalar(const OrderedJSON &value)
{
    QString out;
    appendYAMLScalar(value, out);
    return out;
}

QStringList OrderedJSON::yamlLines(const OrderedJSON &value, int indent)
{
    QString out;
    if (!appendYAML(value, qMax(0, indent), out))
        out.chop(1);
    // When a block string's final break was kept, the list ends with an empty string, so joining
    // the lines with line feeds restores the text.
    return out.split(u'\n');
}

QString OrderedJSON::yamlText(const OrderedJSON &value)
{
    if (!value.isNonEmptyContainer())
        return yamlScalar(value);
    QString out;
    if (!appendYAML(value, 0, out))
        out.chop(1);
    return out;
}

QString OrderedJSON::xmlDocument(const OrderedJSON &value)
{
    QString out = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"_s;
    appendXMLElement(u"root"_s, value, 0, out);
    return out;
}

QString OrderedJSON::xmlElement(const QString &name, const OrderedJSON &value, int level)
{
    QString out;
    appendXMLElement(name, value, qMax(0, level), out);
    return out;
}

QList<OrderedJSON::Leaf> OrderedJSON::flattenedLeaves(const OrderedJSON &value, const QStringList &path)
{
    QList<Leaf> leaves;
    // A working copy, as flatten changes the path while it walks. The given path becomes the
    // prefix of each leaf.
    QStringList walk = path;
    flatten(value, walk, leaves);
    return leaves;
}

// Different keys can end up with the same name: "a b" and "a_b" both give "a_b".
QString xmlElementName(QStringView key)
{
    QString name;
    name.reserve(key.size());
    for (qsizetype i = 0; i < key.size(); ++i) {
        char32_t code = key[i].unicode();
        qsizetype units = 1;
        // A surrogate pair is judged as one code point, so a rejected one becomes a single
        // underscore. An unpaired half is no letter and is replaced too.
        if (QChar::isHighSurrogate(code) && i + 1 < key.size() && key[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(key[i], key[i + 1]);
            units = 2;
        }
        if (QChar::isLetterOrNumber(code) || code == U'_' || code == U'-' || code == U'.')
            name.append(key.sliced(i, units));
        else
            name.append(u'_');
        i += units - 1;
    }
    // XML reserves names that begin with "xml" in any letter case, so "XmlData" becomes
    // "_XmlData"; an empty key becomes "_".
    bool prefix = name.isEmpty() || name.startsWith(u"xml"_s, Qt::CaseInsensitive);
    if (!prefix) {
        const char32_t first = name.front().isHighSurrogate() && name.size() > 1
            ? QChar::surrogateToUcs4(name[0], name[1])
            : char32_t(name.front().unicode());
        // Digits, hyphens and dots are allowed within a name but not at its start: "1st" becomes
        // "_1st".
        prefix = !(QChar::isLetter(first) || first == U'_');
    }
    return prefix ? u'_' + name : name;
}

} // namespace WorkspaceFeature
