/*
 * Infers a shape from a JSON sample and writes it as TypeScript, Go or Swift type declarations.
 * The entry point is declarations: infer walks the sample and claims a unique name for each
 * object, merge folds the elements of an array into one shape, collectObjects lists object shapes,
 * and the writers for the chosen language print them. One UsedNames set is shared through the
 * whole inference, so the order in which values are visited decides which object keeps the plain
 * name and which ones get a number.
 */
#include "Engines/JSON/JSONTypes.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature::JSONTypes {

namespace {

const QList<Shape> &noShapes()
{
    static const QList<Shape> empty;
    return empty;
}

const QList<Field> &noFields()
{
    static const QList<Field> empty;
    return empty;
}

const Shape &unknownShape()
{
    static const Shape unknown(Shape::Kind::unknown);
    return unknown;
}

// Accepts ASCII letters, digits, _ and $, with no digit in front. A key such as é would be a legal
// identifier too but is refused here, which just means it is printed in quotes.
bool isTypeScriptIdentifier(QStringView key)
{
    if (key.isEmpty())
        return false;
    auto word = [](char16_t c, bool first) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' || c == u'$'
            || (!first && c >= u'0' && c <= u'9');
    };
    for (qsizetype i = 0; i < key.size(); ++i)
        if (!word(key[i].unicode(), i == 0))
            return false;
    return true;
}

QString quotedKey(QStringView key)
{
    return OrderedJSON::stringLiteral(key);
}

// Names one element of an array: Categories gives Category, Users gives User, and Address gives
// AddressItem because a final ss is not taken as a plural. The ies test has to come first, or
// Categories would become Categorie.
QString elementName(const QString &name)
{
    if (name.endsWith(u"ies"_s))
        return name.chopped(3) + u'y';
    if (!name.endsWith(u's') || name.endsWith(u"ss"_s) || name.size() < 2)
        return name + u"Item"_s;
    return name.chopped(1);
}

// The first claim of Owner returns Owner, the next ones Owner2 and Owner3. A numbered name can
// also come straight from a key, so the loop still has to test: if Owner2 was claimed that way,
// the first repeat of Owner becomes Owner3.
QString claimName(const QString &name, UsedNames &used)
{
    if (!used.names.contains(name)) {
        used.names.insert(name);
        return name;
    }
    // Names are only ever added, so every suffix below the last one handed out for
    // this base is still taken: resuming there gives the same name as counting from 2.
    qint64 suffix = used.nextSuffix.value(name, 2);
    QString candidate = name + QString::number(suffix);
    while (used.names.contains(candidate))
        candidate = name + QString::number(++suffix);
    used.nextSuffix.insert(name, suffix + 1);
    used.names.insert(candidate);
    return candidate;
}

// A declaration: its head, then its lines inside braces.
QString braced(const QString &head, const QStringList &lines)
{
    return head + u" {\n"_s + lines.join(u'\n') + u"\n}"_s;
}

template <typename Line>
QStringList fieldLines(const QList<Field> &fields, Line line)
{
    QStringList lines;
    for (const Field &field : fields)
        lines.append(line(field));
    return lines;
}

// Uses the TypeScript names, since swiftType writes String for a union and would hide what the
// sample held; the result reads like: string or number.
QString unionComment(const Shape &shape)
{
    QStringList types;
    for (const Shape &member : shape.unionMembers())
        types.append(typeScriptType(member));
    return types.join(u" or "_s);
}

} // namespace

Shape Shape::makeUnion(QList<Shape> members)
{
    Shape shape(Kind::union_);
    shape.m_members = std::make_shared<const QList<Shape>>(std::move(members));
    return shape;
}

Shape Shape::makeArray(Shape element)
{
    Shape shape(Kind::array);
    shape.m_element = std::make_shared<const Shape>(std::move(element));
    return shape;
}

Shape Shape::makeObject(QString name, QList<Field> fields)
{
    Shape shape(Kind::object);
    shape.m_name = std::move(name);
    shape.m_fields = std::make_shared<const QList<Field>>(std::move(fields));
    return shape;
}

const QList<Shape> &Shape::unionMembers() const
{
    return m_members ? *m_members : noShapes();
}

const Shape &Shape::element() const
{
    return m_element ? *m_element : unknownShape();
}

const QList<Field> &Shape::fields() const
{
    return m_fields ? *m_fields : noFields();
}

// Objects compare by name as well as by fields. infer never gives two objects the same name within
// one set, so two array elements with identical fields still go through the field-by-field merge.
// Union members compare in order.
bool operator==(const Shape &a, const Shape &b)
{
    if (a.m_kind != b.m_kind)
        return false;
    switch (a.m_kind) {
    case Shape::Kind::union_:
        return a.unionMembers() == b.unionMembers();
    case Shape::Kind::array:
        return a.element() == b.element();
    case Shape::Kind::object:
        return a.m_name == b.m_name && a.fields() == b.fields();
    default:
        return true;
    }
}

// --- Naming ---------------------------------------------------------------------------

QStringList keyWords(QStringView key)
{
    // Splits at characters that are not letters or digits, and where an upper-case letter follows
    // a lower-case one: user_id gives user and id, userID gives user and ID. A digit is not lower
    // case, so item2Count stays one word.
    QStringList words;
    QString current;
    for (qsizetype i = 0; i < key.size(); ++i) {
        char32_t code = key[i].unicode();
        qsizetype units = 1;
        if (QChar::isHighSurrogate(code) && i + 1 < key.size() && key[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(key[i], key[i + 1]);
            units = 2;
        }
        if (QChar::isLetterOrNumber(code)) {
            if (QChar::isUpper(code) && !current.isEmpty()) {
                const QChar last = current.back();
                if (last.isLower())
                    words.append(std::exchange(current, QString()));
            }
            current.append(key.sliced(i, units));
        } else if (!current.isEmpty()) {
            words.append(std::exchange(current, QString()));
        }
        i += units - 1;
    }
    if (!current.isEmpty())
        words.append(current);
    // An empty key, or one of punctuation alone, still gets a word, so callers can rely on a first
    // character.
    if (words.isEmpty())
        words.append(u"value"_s);
    return words;
}

QString pascalName(QStringView key)
{
    QString name;
    for (const QString &word : keyWords(key)) {
        if (word.front().isHighSurrogate())
            name.append(word); // no case to change outside the basic plane that matters here
        else
            name.append(word.front().toUpper() + word.mid(1));
    }
    // A type name may not start with a digit: 2fa becomes Field2fa. Names that open with a
    // surrogate pair get the prefix too.
    if (name.isEmpty() || !name.front().isLetter())
        name.prepend(u"Field"_s);
    return name;
}

QString camelName(QStringView key)
{
    QString name = pascalName(key);
    // pascalName never returns an empty text, so index 0 exists. Just the first letter changes:
    // user_id gives userId, and ID gives iD.
    name[0] = name[0].toLower();
    return name;
}

// --- Inference --------------------------------------------------------------------------

Shape infer(const OrderedJSON &value, const QString &name, UsedNames &used)
{
    switch (value.kind()) {
    case OrderedJSON::Kind::object: {
        // The name is claimed before the children are visited, so a parent wins over its
        // descendants: in {"root":{}} the document stays Root and the member becomes Root2.
        const QString typeName = claimName(name, used);
        QList<Field> fields;
        fields.reserve(value.members().size());
        for (const OrderedJSON::Member &member : value.members()) {
            Shape child = infer(member.value, pascalName(member.key), used);
            // A null does not tell the real type, so the field is marked optional; a later merge
            // can replace the shape while the mark stays.
            const bool optional = child.kind() == Shape::Kind::null;
            fields.append(Field{member.key, std::move(child), optional});
        }
        return Shape::makeObject(typeName, std::move(fields));
    }
    case OrderedJSON::Kind::array: {
        const QString itemName = elementName(name);
        std::optional<Shape> folded;
        for (const OrderedJSON &element : value.elements()) {
            Shape shape = infer(element, itemName, used);
            // Each element claims its own names before it is folded in. merge keeps the left name,
            // so for [{},{}] RootItem survives and the claimed RootItem2 goes unused.
            folded = folded ? merge(*folded, shape) : std::move(shape);
        }
        return Shape::makeArray(folded.value_or(Shape(Shape::Kind::unknown)));
    }
    case OrderedJSON::Kind::string:
        return Shape(Shape::Kind::string);
    case OrderedJSON::Kind::number: {
        // The token's spelling decides: 1.0 and 1e3 are decimal although their values are whole,
        // while 10 is an integer.
        const QString &token = value.text();
        const bool decimal = token.contains(u'.') || token.contains(u'e') || token.contains(u'E');
        return Shape(decimal ? Shape::Kind::decimal : Shape::Kind::integer);
    }
    case OrderedJSON::Kind::boolean:
        return Shape(Shape::Kind::boolean);
    case OrderedJSON::Kind::null:
        return Shape(Shape::Kind::null);
    }
    return Shape(Shape::Kind::unknown);
}

Shape merge(const Shape &a, const Shape &b)
{
    using Kind = Shape::Kind;
    // The order of these tests matters: equal shapes and the special pairs return early, and what
    // is left becomes a union. Integer with decimal widens to decimal, and null gives way to the
    // other shape, so [1,null] has integer elements.
    if (a == b)
        return a;
    if ((a.kind() == Kind::integer && b.kind() == Kind::decimal)
        || (a.kind() == Kind::decimal && b.kind() == Kind::integer))
        return Shape(Kind::decimal);
    if (a.kind() == Kind::null)
        return b;
    if (b.kind() == Kind::null)
        return a;
    if (a.kind() == Kind::object && b.kind() == Kind::object) {
        auto findField = [](const QList<Field> &fields, const QString &key) -> const Field * {
            for (const Field &field : fields)
                if (field.key == key)
                    return &field;
            return nullptr;
        };
        QList<Field> fields;
        for (const Field &field : a.fields()) {
            if (const Field *other = findField(b.fields(), field.key)) {
                // For {"id":1,"tag":"x"} and {"id":2.5}, id becomes a required decimal and tag
                // turns optional. The mark is sticky: once a field was absent or null in one
                // element, later merges keep it optional.
                fields.append(Field{field.key, merge(field.shape, other->shape),
                                    field.optional || other->optional || other->shape.kind() == Kind::null});
            } else {
                fields.append(Field{field.key, field.shape, true});
            }
        }
        for (const Field &field : b.fields())
            if (!findField(a.fields(), field.key))
                fields.append(Field{field.key, field.shape, true});
        return Shape::makeObject(a.name(), std::move(fields));
    }
    if (a.kind() == Kind::array && b.kind() == Kind::array)
        return Shape::makeArray(merge(a.element(), b.element()));
    QList<Shape> members;
    // Takes a union apart into its members and skips duplicates, so folding a third kind into
    // string | number extends one flat list instead of nesting unions.
    auto add = [&](const Shape &shape) {
        if (shape.kind() == Kind::union_) {
            for (const Shape &member : shape.unionMembers())
                if (!members.contains(member))
                    members.append(member);
        } else if (!members.contains(shape)) {
            members.append(shape);
        }
    };
    add(a);
    add(b);
    // More than four alternatives collapse to the unknown shape, which prints as unknown in
    // TypeScript, any in Go and String in Swift.
    if (members.size() > 4)
        return Shape(Kind::unknown);
    return Shape::makeUnion(std::move(members));
}

// Parents are listed before the objects in their fields, and an array is looked through to its
// element, so the declarations come out top down.
void collectObjects(const Shape &shape, QList<Declaration> &list)
{
    if (shape.kind() == Shape::Kind::object) {
        list.append(Declaration{shape.name(), shape.fields()});
        for (const Field &field : shape.fields())
            collectObjects(field.shape, list);
    } else if (shape.kind() == Shape::Kind::array) {
        collectObjects(shape.element(), list);
    }
}

// --- TypeScript -------------------------------------------------------------------------

QString typeScriptType(const Shape &shape)
{
    switch (shape.kind()) {
    case Shape::Kind::string:
        return u"string"_s;
    case Shape::Kind::integer:
    case Shape::Kind::decimal:
        return u"number"_s;
    case Shape::Kind::boolean:
        return u"boolean"_s;
    case Shape::Kind::null:
        return u"null"_s;
    case Shape::Kind::unknown:
        return u"unknown"_s;
    case Shape::Kind::object:
        return shape.name();
    case Shape::Kind::union_: {
        QStringList types;
        for (const Shape &member : shape.unionMembers())
            types.append(typeScriptType(member));
        return types.join(u" | "_s);
    }
    case Shape::Kind::array: {
        const QString element = typeScriptType(shape.element());
        // The brackets bind tighter than the bar: without parentheses, string | number[] would
        // mean a string or an array of numbers.
        return shape.element().kind() == Shape::Kind::union_ ? u'(' + element + u")[]"_s : element + u"[]"_s;
    }
    }
    return u"unknown"_s;
}

QString typeScriptField(const Field &field)
{
    const QString key = isTypeScriptIdentifier(field.key) ? field.key : quotedKey(field.key);
    return u"  "_s + key + (field.optional ? u"?"_s : QString()) + u": "_s + typeScriptType(field.shape) + u';';
}

QString typeScriptInterface(const QString &name, const QList<Field> &fields)
{
    return braced(u"interface "_s + name, fieldLines(fields, typeScriptField));
}

// --- Go ---------------------------------------------------------------------------------

QString goType(const Shape &shape)
{
    switch (shape.kind()) {
    case Shape::Kind::string:
        return u"string"_s;
    case Shape::Kind::integer:
        return u"int64"_s;
    case Shape::Kind::decimal:
        return u"float64"_s;
    case Shape::Kind::boolean:
        return u"bool"_s;
    case Shape::Kind::null:
    case Shape::Kind::unknown:
    case Shape::Kind::union_:
        return u"any"_s;
    case Shape::Kind::object:
        return shape.name();
    case Shape::Kind::array:
        return u"[]"_s + goType(shape.element());
    }
    return u"any"_s;
}

QString goField(const Field &field)
{
    const QString type = goType(field.shape);
    // An optional scalar or struct becomes a pointer so that nil can stand for a missing value;
    // slices and any can already be nil. An optional integer age gives Age *int64 with the tag
    // json:"age,omitempty".
    const bool pointer = field.optional && !type.startsWith(u"[]"_s) && type != u"any"_s;
    return u'\t' + pascalName(field.key) + u' ' + (pointer ? u"*"_s : QString()) + type + u" `json:\""_s + field.key
        + (field.optional ? u",omitempty"_s : QString()) + u"\"`"_s;
}

QString goStruct(const QString &name, const QList<Field> &fields)
{
    return braced(u"type "_s + name + u" struct"_s, fieldLines(fields, goField));
}

// --- Swift ------------------------------------------------------------------------------

QString swiftType(const Shape &shape)
{
    switch (shape.kind()) {
    case Shape::Kind::string:
    case Shape::Kind::null:
    case Shape::Kind::unknown:
    case Shape::Kind::union_:
        return u"String"_s;
    case Shape::Kind::integer:
        return u"Int"_s;
    case Shape::Kind::decimal:
        return u"Double"_s;
    case Shape::Kind::boolean:
        return u"Bool"_s;
    case Shape::Kind::object:
        return shape.name();
    case Shape::Kind::array:
        return u'[' + swiftType(shape.element()) + u']';
    }
    return u"String"_s;
}

QString swiftProperty(const Field &field)
{
    QString line = u"    let "_s + camelName(field.key) + u": "_s + swiftType(field.shape)
        + (field.optional ? u"?"_s : QString());
    if (field.shape.kind() == Shape::Kind::union_)
        line += u" // "_s + unionComment(field.shape) + u" in the sample"_s;
    return line;
}

QString swiftCodingKey(const Field &field)
{
    const QString camel = camelName(field.key);
    QString line = u"        case "_s + camel;
    // A String enum case takes its own name as raw value, so id needs none, while the key user_id
    // is written as userId = "user_id".
    if (camel != field.key)
        line += u" = "_s + quotedKey(field.key);
    return line;
}

QString swiftStruct(const QString &name, const QList<Field> &fields)
{
    QStringList lines = fieldLines(fields, swiftProperty);
    // One renamed property makes the enum necessary, and it then has to list the unchanged ones
    // too: a property without a default value that is missing from CodingKeys stops Swift from
    // synthesising Codable.
    const bool renamed =
        std::any_of(fields.begin(), fields.end(), [](const Field &field) { return camelName(field.key) != field.key; });
    if (renamed) {
        lines.append(QString());
        lines.append(u"    enum CodingKeys: String, CodingKey {"_s);
        lines.append(fieldLines(fields, swiftCodingKey));
        lines.append(u"    }"_s);
    }
    return braced(u"struct "_s + name + u": Codable"_s, lines);
}

// --- Documents --------------------------------------------------------------------------

QString declarations(const OrderedJSON &sample, Language language)
{
    UsedNames used;
    const Shape root = infer(sample, u"Root"_s, used);
    QList<Declaration> list;
    collectObjects(root, list);
    QStringList blocks;
    for (const Declaration &declaration : std::as_const(list)) {
        switch (language) {
        case Language::typeScript:
            blocks.append(typeScriptInterface(declaration.name, declaration.fields));
            break;
        case Language::go:
            blocks.append(goStruct(declaration.name, declaration.fields));
            break;
        case Language::swift:
            blocks.append(swiftStruct(declaration.name, declaration.fields));
            break;
        }
    }
    // An object root was already declared as Root. Other samples need an alias after the blocks:
    // [{"id":1}] gives interface RootItem and then type Root = RootItem[].
    if (root.kind() != Shape::Kind::object) {
        switch (language) {
        case Language::typeScript:
            blocks.append(u"type Root = "_s + typeScriptType(root) + u';');
            break;
        case Language::go:
            blocks.append(u"type Root "_s + goType(root));
            break;
        case Language::swift:
            blocks.append(u"typealias Root = "_s + swiftType(root));
            break;
        }
    }
    return blocks.join(u"\n\n"_s);
}

} // namespace WorkspaceFeature::JSONTypes
