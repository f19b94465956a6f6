/*
 * Turns a JSON sample into type declarations for TypeScript, Swift, Go and Python, or into a JSON
 * Schema. The four languages share one path: fromSample infers a root shape and a list of object
 * definitions, and each writer only renders that pair, so a change in the inference reaches them
 * all. Definitions stand parent before child, an order the Python writer depends on and reverses.
 * The schema takes its own path, straight from the sample's values and not from shapes, so it can
 * say more than the types do, such as a union of kinds where a shape falls back to Any.
 */
#include "Engines/JSON/QelTypeGenerator.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace DesktopWorkspace {

namespace {

using namespace Qt::StringLiterals;
using Shape = QelTypeGenerator::Shape;
using Kind = QelTypeGenerator::Shape::Kind;

// Whether a number is a whole one that 64 bits hold: a 19-digit id written as digits is one,
// though its double would not say so exactly.
bool isInteger(const QelJSON &number)
{
    const double v = number.toNumber();
    // Infinity must be refused here, since it equals its own truncation and would otherwise pass
    // as whole.
    if (!std::isfinite(v) || std::trunc(v) != v)
        return false;
    // Below 2^53, about 9.007e15, a double holds each whole number exactly, so the written digits
    // need not be consulted.
    if (std::abs(v) < 9e15)
        return true;
    const QLatin1StringView source = number.numberSource();
    // With no digits to go by, the double decides; the bound stays just under 2^63, about
    // 9.223e18, so that rounding cannot let a value beyond 64 bits through.
    if (source.isEmpty())
        return std::abs(v) < 9.2e18;
    // The digits settle the large cases: 9223372036854775807 parses and is an integer, while
    // 9223372036854775808 overflows and makes the caller choose Double.
    bool fits = false;
    static_cast<void>(QString(source).toLongLong(&fits));
    return fits;
}

// The working state of one inferShape call. infer and object call each other down the sample,
// adding definitions to the caller's list as they meet objects.
struct Inference
{
    // A reference to the caller's list, which therefore has to outlive this object.
    QList<QelTypeGenerator::TypeDef> &types;
    // The type names already taken, including those of definitions that were in the list
    // beforehand; it has to agree with that list or two definitions could share a name.
    QSet<QString> names;

    // Reserves the name it returns. With Item and Item2 taken, a request for Item tries both and
    // returns Item3.
    QString uniqueName(const QString &name)
    {
        QString candidate = name;
        for (int suffix = 2; names.contains(candidate); ++suffix)
            candidate = name + QString::number(suffix);
        names.insert(candidate);
        return candidate;
    }

    // Merges values that occupy the same place in the data into the one shape that covers them.
    // The name is used only if an object turns up, and depth counts levels below the root.
    Shape infer(const QList<const QelJSON *> &all, const QString &name, int depth)
    {
        // Nulls say nothing about a type, so they are set aside here; the caller records them
        // instead, as an optional field or as null items.
        QList<const QelJSON *> samples;
        samples.reserve(all.size());
        for (const QelJSON *sample : all) {
            if (!sample->isNull())
                samples.append(sample);
        }
        // Reached both for values that are all null and for no values at all, so an empty array
        // gets an element shape of Null.
        if (samples.isEmpty())
            return Shape(Kind::Null);
        // Ends the recursion on deeply nested data. At this depth whatever is not null becomes
        // Any, scalars included.
        if (depth >= QelTypeGenerator::maximumDepth)
            return Shape(Kind::Any);

        if (std::all_of(samples.cbegin(), samples.cend(), [](const QelJSON *v) { return v->isObject(); }))
            return object(samples, name, depth);

        // The elements of all the arrays are pooled before inferring, so [1] and [2.5] in the same
        // place give one array of Double and not two competing shapes.
        if (std::all_of(samples.cbegin(), samples.cend(), [](const QelJSON *v) { return v->isArray(); })) {
            QList<const QelJSON *> elements;
            bool nullItems = false;
            for (const QelJSON *sample : samples) {
                for (const QelJSON &element : sample->items()) {
                    // These addresses are used after the loop ends, so they must point into the
                    // sample's own storage and not into a copy of its items.
                    elements.append(&element);
                    nullItems = nullItems || element.isNull();
                }
            }
            // An object among the elements is named after one item of the list: elements under
            // Users become User.
            Shape element = infer(elements, QelTypeGenerator::singular(name), depth + 1);
            // An array holding nothing but nulls already has the element shape Null, so the flag
            // is kept for lists such as [1, null], where a real type and nulls meet.
            return Shape::array(std::move(element), nullItems && element.kind() != Kind::Null);
        }

        bool hasString = false, hasBool = false, hasInt = false, hasDouble = false, hasAny = false;
        for (const QelJSON *sample : samples) {
            switch (sample->kind()) {
            case QelJSON::Kind::Bool:
                hasBool = true;
                break;
            case QelJSON::Kind::String:
                hasString = true;
                break;
            case QelJSON::Kind::Number:
                (isInteger(*sample) ? hasInt : hasDouble) = true;
                break;
            default:
                // Only arrays and objects get here, and only beside values of another kind, since
                // uniform ones returned above.
                hasAny = true;
                break;
            }
        }
        const int classes = int(hasString) + int(hasBool) + int(hasInt) + int(hasDouble) + int(hasAny);
        if (classes == 1 && hasString)
            return Shape(Kind::String);
        if (classes == 1 && hasBool)
            return Shape(Kind::Bool);
        if (classes == 1 && hasInt)
            return Shape(Kind::Int);
        // What remains is fractional numbers, alone or with whole ones: 1 and 2.5 together become
        // Double.
        if (!hasString && !hasBool && !hasAny)
            return Shape(Kind::Double);
        // Kinds with no common type, such as 1 and "a", or an object beside an array.
        return Shape(Kind::Any);
    }

    // Merges several objects into a single definition: a key found in any of them becomes a field,
    // and a key missing from some becomes an optional one. The samples must all be objects, which
    // infer has checked.
    Shape object(const QList<const QelJSON *> &samples, const QString &name, int depth)
    {
        // Keys in first-seen order, each with the value of its first member per sample.
        QHash<QString, qsizetype> indexOf;
        QStringList keys;
        QList<QList<const QelJSON *>> fieldSamples;
        // For each key, the sample that last supplied a value. It keeps a key repeated within one
        // object from counting twice: for {"a":1,"a":2} and {}, two values for two samples would
        // hide that the second object lacks "a".
        QList<qsizetype> lastSample;
        for (qsizetype s = 0; s < samples.size(); ++s) {
            for (const QelJSON::Member &member : samples[s]->members()) {
                auto found = indexOf.constFind(member.key);
                qsizetype index;
                if (found == indexOf.cend()) {
                    index = keys.size();
                    indexOf.insert(member.key, index);
                    keys.append(member.key);
                    fieldSamples.append(QList<const QelJSON *>());
                    // No sample has the index -1, so the first value of a new key is accepted
                    // below.
                    lastSample.append(-1);
                } else {
                    index = *found;
                }
                if (lastSample[index] != s) {
                    lastSample[index] = s;
                    fieldSamples[index].append(&member.value);
                }
            }
        }

        // The name and the place in the list are both taken before any field is inferred, so the
        // outer object gets the plain name and comes ahead of the objects nested in it.
        const QString typeName = uniqueName(name);
        // An index and not a reference, because inferring the fields appends to the same list and
        // may move its elements.
        const qsizetype definition = types.size();
        types.append({typeName, {}});
        QList<QelTypeGenerator::Field> fields;
        fields.reserve(keys.size());
        for (qsizetype k = 0; k < keys.size(); ++k) {
            const auto &values = fieldSamples[k];
            // Each sample supplies at most one value per key, so fewer values than samples means
            // that some object lacks the key. A null counts the same as a missing member.
            const bool optional = values.size() < samples.size()
                || std::any_of(values.cbegin(), values.cend(), [](const QelJSON *v) { return v->isNull(); });
            fields.append({keys[k], infer(values, QelTypeGenerator::typeName(keys[k]), depth + 1), optional});
        }
        // The fields go in only now, when the nested definitions have been added; until then this
        // entry has a name but no fields.
        types[definition].fields = std::move(fields);
        return Shape::object(typeName);
    }
};

// Grapheme count, for the column widths of the Go writer.
qsizetype characterCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // The finder returns -1 once the text is used up, which ends the count. A letter with a
    // combining accent counts as one.
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

// Decides whether a key can stand unquoted in an interface. It accepts ASCII only, so a key with
// other letters is quoted, which is just as valid there: a1 stays bare, while 1a, user-id and the
// empty key get quotes.
bool isTypeScriptIdentifier(QStringView key)
{
    if (key.isEmpty())
        return false;
    for (qsizetype i = 0; i < key.size(); ++i) {
        const char16_t c = key[i].unicode();
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '$';
        if (!letter && !(i > 0 && c >= '0' && c <= '9'))
            return false;
    }
    return true;
}

QString typeScriptType(const Shape &shape)
{
    switch (shape.kind()) {
    case Kind::String: return QStringLiteral("string");
    case Kind::Int:
    case Kind::Double: return QStringLiteral("number");
    case Kind::Bool: return QStringLiteral("boolean");
    case Kind::Null: return QStringLiteral("null");
    case Kind::Any: return QStringLiteral("unknown");
    case Kind::Object: return shape.typeName();
    case Kind::Array: {
        // An array that was empty or held only nulls tells nothing about its elements, so it is
        // written as unknown[] and not null[].
        const Kind element = shape.element().kind();
        if (element == Kind::Any || element == Kind::Null)
            return QStringLiteral("unknown[]");
        return typeScriptType(shape.element()) + QStringLiteral("[]");
    }
    }
    return {};
}

QString swiftType(const Shape &shape)
{
    switch (shape.kind()) {
    case Kind::String:
    case Kind::Null:
    // Null and Any are written as String; swiftSource adds a trailing comment to a field of either
    // kind.
    case Kind::Any: return QStringLiteral("String");
    case Kind::Int: return QStringLiteral("Int");
    case Kind::Double: return QStringLiteral("Double");
    case Kind::Bool: return QStringLiteral("Bool");
    case Kind::Object: return shape.typeName();
    case Kind::Array: return QLatin1Char('[') + swiftType(shape.element()) + QLatin1Char(']');
    }
    return {};
}

// The pointer flag is set for optional fields. Slices and interface{} ignore it, since nil is
// already one of their values, and elements are passed false, so an optional list of whole numbers
// is []int64.
QString goType(const Shape &shape, bool pointer)
{
    const QString star = pointer ? QStringLiteral("*") : QString();
    switch (shape.kind()) {
    case Kind::String: return star + QStringLiteral("string");
    case Kind::Int: return star + QStringLiteral("int64");
    case Kind::Double: return star + QStringLiteral("float64");
    case Kind::Bool: return star + QStringLiteral("bool");
    case Kind::Null:
    case Kind::Any: return QStringLiteral("interface{}");
    case Kind::Object: return star + shape.typeName();
    case Kind::Array: return QStringLiteral("[]") + goType(shape.element(), false);
    }
    return {};
}

QString swiftPropertyName(const QString &key)
{
    static const QSet<QString> reserved{
        QStringLiteral("class"),    QStringLiteral("struct"),   QStringLiteral("enum"),      QStringLiteral("default"),
        QStringLiteral("case"),     QStringLiteral("func"),     QStringLiteral("var"),       QStringLiteral("let"),
        QStringLiteral("import"),   QStringLiteral("return"),   QStringLiteral("self"),      QStringLiteral("type"),
        QStringLiteral("protocol"), QStringLiteral("extension"), QStringLiteral("operator"), QStringLiteral("in"),
        QStringLiteral("is"),       QStringLiteral("as"),       QStringLiteral("where"),     QStringLiteral("repeat"),
        QStringLiteral("while"),    QStringLiteral("for"),      QStringLiteral("if"),        QStringLiteral("else"),
        QStringLiteral("switch"),   QStringLiteral("do"),       QStringLiteral("try"),       QStringLiteral("throw"),
        QStringLiteral("init"),     QStringLiteral("deinit"),   QStringLiteral("subscript"), QStringLiteral("static"),
        QStringLiteral("public"),   QStringLiteral("private"),  QStringLiteral("internal"),
    };
    // Builds on typeName and then lowers the first character: user_name becomes UserName and then
    // userName.
    QString name = QelTypeGenerator::typeName(key);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
    // The finder answers -1 when there is no boundary, and a negative length is not valid for
    // first or sliced.
    const qsizetype firstLength = std::max<qsizetype>(finder.toNextBoundary(), 0);
    name = name.first(firstLength).toLower() + name.sliced(firstLength);
    // The test comes after the conversion, so the keys class and Class are both escaped. The
    // backticks are part of the returned text, and swiftSource strips them before comparing it
    // with the key.
    return reserved.contains(name) ? QLatin1Char('`') + name + QLatin1Char('`') : name;
}

// The alias block of an array root, then one block per definition.
QString joinBlocks(const QelTypeGenerator &generator, const QString &alias, QStringList blocks)
{
    // Only an array root needs the alias here: an object root has a definition that carries the
    // root name itself, and a scalar root has no definitions, so its writer returned earlier.
    if (generator.root.kind() == Kind::Array)
        blocks.prepend(alias);
    return blocks.join(QStringLiteral("\n\n"));
}

// The JSON Schema type name of one value; whole numbers are "integer".
const char *schemaType(const QelJSON &value)
{
    switch (value.kind()) {
    case QelJSON::Kind::Bool:
        return "boolean";
    case QelJSON::Kind::Number: {
        const double v = value.toNumber();
        // Unlike isInteger this sets no limit on size, as JSON Schema's integer has none: 1e30 is
        // an integer here, though the generated types use a floating-point number for it.
        return std::isfinite(v) && std::trunc(v) == v ? "integer" : "number";
    }
    case QelJSON::Kind::String:
        return "string";
    case QelJSON::Kind::Null:
        return "null";
    case QelJSON::Kind::Array:
        return "array";
    case QelJSON::Kind::Object:
        return "object";
    }
    return "null";
}

// The schema every one of `samples` meets: each array's items and each member's values are
// read all together, not only the first, so the data the schema is made from validates
// against it. A member is required where every object has it, never null.
QelJSON schemaOf(const std::vector<const QelJSON *> &samples, int depth)
{
    const auto type = [](const QString &name) { return QelJSON::Member{QStringLiteral("type"), QelJSON(name)}; };
    // An empty list and the depth limit both give the empty schema, which keeps the promise that
    // the sample validates, at the price of saying nothing about that part.
    if (depth >= QelTypeGenerator::maximumDepth || samples.empty())
        return QelJSON(QelJSON::Object{}); // the schema that accepts anything
    // The samples by type, in the order the types first appear; integers go with numbers
    // once both appear.
    QStringList types;
    for (const QelJSON *sample : samples) {
        const QString name = QString::fromLatin1(schemaType(*sample));
        if (!types.contains(name))
            types.append(name);
    }
    // Once a fractional number is present, "number" covers the whole ones too; keeping both would
    // only list a redundant type.
    if (types.contains(u"integer"_s) && types.contains(u"number"_s))
        types.removeAll(u"integer"_s);
    const auto ofType = [&](const QString &name) {
        std::vector<const QelJSON *> chosen;
        for (const QelJSON *sample : samples) {
            const QString own = QString::fromLatin1(schemaType(*sample));
            // Goes with the removal above: for 1 and 2.5 only "number" is left in the list, and it
            // has to pick up both values.
            if (own == name || (name == u"number" && own == u"integer"))
                chosen.push_back(sample);
        }
        return chosen;
    };
    const auto oneType = [&](const QString &name) -> QelJSON {
        if (name == u"array") {
            std::vector<const QelJSON *> items;
            for (const QelJSON *sample : ofType(name)) {
                for (const QelJSON &item : sample->items())
                    items.push_back(&item);
            }
            // With no elements to learn from, items is left out, so arrays with any content are
            // accepted.
            if (items.empty())
                return QelJSON(QelJSON::Object{type(name)});
            return QelJSON(QelJSON::Object{type(name), {QStringLiteral("items"), schemaOf(items, depth + 1)}});
        }
        if (name == u"object") {
            const std::vector<const QelJSON *> objects = ofType(name);
            QStringList keys;
            // Holds the value of each member, repeated keys included, so the property's schema
            // allows for all of them.
            QHash<QString, std::vector<const QelJSON *>> values;
            // Counts objects and not members: a key written twice in one object adds one here,
            // which keeps the comparison with the number of objects valid.
            QHash<QString, qsizetype> present;
            QSet<QString> nullable;
            for (const QelJSON *object : objects) {
                // The keys already counted for this object; it starts empty again with the next
                // one.
                QSet<QString> own;
                for (const QelJSON::Member &member : object->members()) {
                    const QString key = member.key.toString();
                    if (!values.contains(key))
                        keys.append(key);
                    values[key].push_back(&member.value);
                    if (member.value.isNull())
                        nullable.insert(key);
                    if (!own.contains(key)) {
                        own.insert(key);
                        ++present[key];
                    }
                }
            }
            QelJSON::Object properties;
            QelJSON::Array required;
            for (const QString &key : std::as_const(keys)) {
                properties.append({QelJSON::Key(key), schemaOf(values.value(key), depth + 1)});
                // For {"a":1,"b":null} and {"a":2}, "a" is in both and required, while "b" is in
                // one only and null there, so it is not.
                if (present.value(key) == qsizetype(objects.size()) && !nullable.contains(key))
                    required.append(QelJSON(key));
            }
            // The required list is written even when it is empty, which 2020-12 permits.
            return QelJSON(QelJSON::Object{type(name), {QStringLiteral("properties"), QelJSON(std::move(properties))},
                                           {QStringLiteral("required"), QelJSON(std::move(required))}});
        }
        return QelJSON(QelJSON::Object{type(name)});
    };
    if (types.size() == 1)
        return oneType(types.front());
    // Scalars of several types are one list of types; arrays and objects beside other types
    // each keep their own schema.
    if (!types.contains(u"array"_s) && !types.contains(u"object"_s)) {
        // 1, "a" and null in one place give {"type": ["integer", "string", "null"]}.
        QelJSON::Array names;
        for (const QString &name : std::as_const(types))
            names.append(QelJSON(name));
        return QelJSON(QelJSON::Object{{QStringLiteral("type"), QelJSON(std::move(names))}});
    }
    // A plain list of types would have to put items or properties beside unrelated types. With
    // anyOf, null and {"a":1} give two choices, and only the object's choice carries properties.
    QelJSON::Array choices;
    for (const QString &name : std::as_const(types))
        choices.append(oneType(name));
    return QelJSON(QelJSON::Object{{QStringLiteral("anyOf"), QelJSON(std::move(choices))}});
}

} // namespace

QelTypeGenerator QelTypeGenerator::fromSample(const QelJSON &sample)
{
    QelTypeGenerator generator;
    // The definitions land in the generator's own list while the returned shape becomes its root.
    // Both have to come from the same call, since the shape refers to definitions by name.
    generator.root = inferShape({sample}, QStringLiteral("Root"), generator.types);
    return generator;
}

QelTypeGenerator::Shape QelTypeGenerator::inferShape(const QList<QelJSON> &samples, const QString &name,
                                                     QList<TypeDef> &types)
{
    Inference inference{types, {}};
    // The list may already hold definitions from an earlier call, and new ones must not reuse
    // their names: if Item is there, the next Item becomes Item2.
    for (const TypeDef &type : types)
        inference.names.insert(type.name);
    QList<const QelJSON *> pointers;
    pointers.reserve(samples.size());
    for (const QelJSON &sample : samples)
        pointers.append(&sample);
    return inference.infer(pointers, name, 0);
}

QString QelTypeGenerator::typeScript() const
{
    // No definitions means that no object was given a type, so the root is a scalar or an array
    // without typed objects and one alias is the whole output.
    if (types.isEmpty())
        return QStringLiteral("export type Root = ") + typeScriptType(root) + QLatin1Char(';');
    QStringList blocks;
    for (const TypeDef &type : types) {
        QStringList lines;
        for (const Field &field : type.fields) {
            QString line = QStringLiteral("  ")
                + (isTypeScriptIdentifier(field.key) ? field.key : QelJSON::quote(field.key));
            // Optional stands for both a missing member and a null one, so the field gets the
            // question mark here and the null below, as in name?: string | null.
            if (field.optional)
                line += QLatin1Char('?');
            line += QStringLiteral(": ") + typeScriptType(field.shape);
            // A field seen only as null already has the type null, and adding it again would
            // repeat it.
            if (field.optional && field.shape.kind() != Kind::Null)
                line += QStringLiteral(" | null");
            lines.append(line + QLatin1Char(';'));
        }
        blocks.append(QStringLiteral("export interface ") + type.name + QStringLiteral(" {\n") + lines.join(u'\n')
                      + QStringLiteral("\n}"));
    }
    return joinBlocks(*this, QStringLiteral("export type Root = ") + typeScriptType(root) + QLatin1Char(';'), blocks);
}

QString QelTypeGenerator::swiftSource() const
{
    if (types.isEmpty())
        return QStringLiteral("typealias Root = ") + swiftType(root);
    QStringList blocks;
    for (const TypeDef &type : types) {
        QStringList lines;
        QStringList properties;
        bool needsCodingKeys = false;
        for (const Field &field : type.fields) {
            const QString property = swiftPropertyName(field.key);
            // Kept in field order, so that the second loop can pair each property with its key by
            // index.
            properties.append(property);
            const Kind kind = field.shape.kind();
            QString line = QStringLiteral("    let ") + property + QStringLiteral(": ") + swiftType(field.shape);
            if (field.optional || kind == Kind::Null)
                line += QLatin1Char('?');
            if (kind == Kind::Any || kind == Kind::Null)
                line += QStringLiteral(" // unknown type in sample");
            lines.append(line);
            // Backticks are not part of a Swift name: the escaped form of class still equals the
            // key class and needs no mapping.
            if (QString(property).remove(u'`') != field.key)
                needsCodingKeys = true;
        }
        // A CodingKeys enum replaces the one Swift would synthesize and has to name each property
        // to be decoded. One renamed key therefore lists them all.
        if (needsCodingKeys) {
            lines.append(QString());
            lines.append(QStringLiteral("    enum CodingKeys: String, CodingKey {"));
            for (qsizetype i = 0; i < type.fields.size(); ++i) {
                QString line = QStringLiteral("        case ") + properties[i];
                // A case without a value uses its own name as the key, so only renamed ones spell
                // it out, as in case userId = "user_id".
                if (QString(properties[i]).remove(u'`') != type.fields[i].key)
                    line += QStringLiteral(" = ") + QelJSON::quote(type.fields[i].key);
                lines.append(line);
            }
            lines.append(QStringLiteral("    }"));
        }
        blocks.append(QStringLiteral("struct ") + type.name + QStringLiteral(": Codable {\n") + lines.join(u'\n')
                      + QStringLiteral("\n}"));
    }
    return joinBlocks(*this, QStringLiteral("typealias Root = ") + swiftType(root), blocks);
}

QString QelTypeGenerator::goSource() const
{
    if (types.isEmpty())
        return QStringLiteral("type Root ") + goType(root, false);
    QStringList blocks;
    for (const TypeDef &type : types) {
        // The rows are gathered before any is written, because the column widths depend on the
        // longest entry of each column.
        QStringList names, typeTexts, tags;
        qsizetype nameWidth = 0, typeWidth = 0;
        for (const Field &field : type.fields) {
            names.append(typeName(field.key));
            typeTexts.append(goType(field.shape, field.optional));
            tags.append(QStringLiteral("`json:\"") + field.key
                        + (field.optional ? QStringLiteral(",omitempty") : QString()) + QStringLiteral("\"`"));
            nameWidth = std::max(nameWidth, characterCount(names.last()));
            typeWidth = std::max(typeWidth, characterCount(typeTexts.last()));
        }
        QStringList lines;
        for (qsizetype i = 0; i < names.size(); ++i) {
            const auto pad = [](const QString &text, qsizetype width) {
                // Both widths are the maximum over the same texts, measured by the same count, so
                // the padding is never negative. Beside Name, Id gets two spaces.
                return text + QString(width - characterCount(text), u' ');
            };
            lines.append(QLatin1Char('\t') + pad(names[i], nameWidth) + QLatin1Char(' ') + pad(typeTexts[i], typeWidth)
                         + QLatin1Char(' ') + tags[i]);
        }
        blocks.append(QStringLiteral("type ") + type.name + QStringLiteral(" struct {\n") + lines.join(u'\n')
                      + QStringLiteral("\n}"));
    }
    return joinBlocks(*this, QStringLiteral("type Root ") + goType(root, false), blocks);
}

QString QelTypeGenerator::pythonFieldName(QStringView key)
{
    // Python's keywords, and the names the generated classes use themselves: a field named
    // after one would hide it in the class body (list, field) or not be a name at all.
    static const QSet<QString> reserved{
        u"class"_s,  u"def"_s,    u"from"_s,   u"import"_s,  u"global"_s,   u"lambda"_s,   u"pass"_s,
        u"return"_s, u"yield"_s,  u"with"_s,   u"while"_s,   u"for"_s,      u"if"_s,       u"else"_s,
        u"elif"_s,   u"try"_s,    u"except"_s, u"finally"_s, u"raise"_s,    u"in"_s,       u"is"_s,
        u"not"_s,    u"and"_s,    u"or"_s,     u"as"_s,      u"del"_s,      u"assert"_s,   u"async"_s,
        u"await"_s,  u"none"_s,   u"true"_s,   u"false"_s,   u"nonlocal"_s, u"break"_s,    u"continue"_s,
        u"match"_s,  u"case"_s,   u"field"_s,  u"from_dict"_s, u"str"_s,    u"int"_s,      u"float"_s,
        u"bool"_s,   u"list"_s,   u"dict"_s};
    QString out;
    bool first = true;
    // Walks whole code points, so a letter outside the basic plane is classified as one character
    // and not as two halves.
    for (char32_t c : key.toUcs4()) {
        // An underscore goes before each capital but a leading one: userName becomes user_name,
        // and userID becomes user_i_d.
        if (!first && QChar::isUpper(c))
            out += u'_';
        first = false;
        if (QChar::isLetterOrNumber(c))
            out += QString::fromUcs4(&c, 1).toLower();
        else
            out += u'_';
    }
    // A Python name cannot be empty or begin with a digit: the empty key gives _ and 2fa gives
    // _2fa.
    if (out.isEmpty() || out.front().isNumber())
        out.prepend(u'_');
    // Checked last, on the lowercased text, so Class and class both end as class_.
    if (reserved.contains(out))
        out += u'_';
    return out;
}

namespace {

// A type's class name, but for the names Python or the module's imports already hold.
QString pythonClassName(const QString &name)
{
    // Annotations, conversions and class headers all take their names from here, so a changed name
    // stays the same wherever it is used: a type named Any is written Any_ throughout.
    static const QSet<QString> taken{u"None"_s, u"True"_s, u"False"_s, u"Any"_s, u"Optional"_s};
    return taken.contains(name) ? name + u'_' : name;
}

QString pythonType(const Shape &shape)
{
    switch (shape.kind()) {
    case Kind::Array: {
        const QString element = pythonType(shape.element());
        // Null items make the element Optional, except beside Any, which already admits None.
        return u"list["_s + (shape.hasNullItems() && element != u"Any" ? u"Optional["_s + element + u']' : element) + u']';
    }
    case Kind::Object: return pythonClassName(shape.typeName());
    case Kind::String: return u"str"_s;
    case Kind::Int: return u"int"_s;
    case Kind::Double: return u"float"_s;
    case Kind::Bool: return u"bool"_s;
    case Kind::Null:
    case Kind::Any: return u"Any"_s;
    }
    return u"Any"_s;
}

// What makes the class instances of `shape` from `expression`, its value as JSON reads it;
// none where that value is already the field's value (a scalar, a list of scalars).
std::optional<QString> pythonConversion(const Shape &shape, const QString &expression, int depth = 0)
{
    if (shape.kind() == Kind::Object)
        return pythonClassName(shape.typeName()) + u".from_dict("_s + expression + u')';
    if (shape.kind() != Kind::Array)
        return std::nullopt;
    // Each level of nested lists needs its own loop variable: item, then item2, then item3.
    const QString item = depth == 0 ? u"item"_s : u"item"_s + QString::number(depth + 1);
    const std::optional<QString> inner = pythonConversion(shape.element(), item, depth + 1);
    // When nothing inside needs building, the list read from JSON is already the value, so no
    // comprehension is written at any level.
    if (!inner)
        return std::nullopt;
    // A null element has no dictionary to read, so it is passed through as None and from_dict is
    // not called on it.
    const QString made = shape.hasNullItems() ? *inner + u" if "_s + item + u" is not None else None"_s : *inner;
    // For a list of objects this gives, for example, [User.from_dict(item) for item in
    // data["users"]].
    return u'[' + made + u" for "_s + item + u" in "_s + expression + u']';
}

} // namespace

QString QelTypeGenerator::pythonSource() const
{
    if (types.isEmpty())
        return u"from typing import Any\n\nRoot = "_s + pythonType(root);
    // These gather over all the classes, which is why the import lines are built after the loop
    // though they come first in the output.
    bool needsAny = false, needsOptional = false, needsField = false;
    QStringList blocks;
    // Annotations name other classes without quotes and are evaluated as the class is made, so
    // nested classes must come first; going backwards through the parent-first list ensures that.
    for (auto type = types.crbegin(); type != types.crend(); ++type) {
        // A field JSON may leave out or set to null defaults to None; those come after the
        // others, as a dataclass wants.
        QStringList required, optional, arguments;
        QSet<QString> names;
        for (const Field &field : type->fields) {
            QString name = pythonFieldName(field.key);
            // Different keys can give the same Python name: after userName has taken user_name, a
            // key user_name becomes user_name_2.
            for (int n = 2; names.contains(name); ++n)
                name = pythonFieldName(field.key) + u'_' + QString::number(n);
            names.insert(name);
            const bool mayBeAbsent = field.optional || field.shape.kind() == Kind::Null;
            QString typeText = pythonType(field.shape);
            if (mayBeAbsent)
                typeText = u"Optional["_s + typeText + u']';
            // The whole text is searched because Any may sit inside a list or an Optional.
            needsAny = needsAny || typeText.contains(u"Any");
            needsOptional = needsOptional || typeText.contains(u"Optional[");
            const QString key = QelJSON::quote(field.key);
            QString line = u"    "_s + name + u": "_s + typeText;
            // A renamed field records its JSON key in the metadata. Without a default in the field
            // call it still counts as required, so it stays in the first group.
            if (name != field.key) {
                needsField = true;
                line += (mayBeAbsent ? u" = field(default=None, metadata={\"json\": "_s : u" = field(metadata={\"json\": "_s)
                    + key + u"})"_s;
            } else if (mayBeAbsent) {
                line += u" = None"_s;
            }
            (mayBeAbsent ? optional : required).append(line);
            // A required member is indexed, so its absence raises KeyError. An optional one that
            // needs building is tested for None first, as from_dict needs a dictionary, and a
            // plain optional one uses get, which gives None for a missing key.
            QString value;
            if (!mayBeAbsent)
                value = pythonConversion(field.shape, u"data["_s + key + u']').value_or(u"data["_s + key + u']');
            else if (const auto made = pythonConversion(field.shape, u"data["_s + key + u']'))
                value = *made + u" if data.get("_s + key + u") is not None else None"_s;
            else
                value = u"data.get("_s + key + u')';
            // Passed by keyword, so the arguments can stay in the sample's order although the
            // fields are regrouped into required and optional ones.
            arguments.append(u"            "_s + name + u'=' + value + u',');
        }
        const QString className = pythonClassName(type->name);
        QString block = u"@dataclass\nclass "_s + className + u":\n"_s;
        for (const QString &line : required + optional)
            block += line + u'\n';
        if (!arguments.isEmpty())
            block += u'\n';
        // The return type is in quotes because the class name is not yet defined while its own
        // body runs.
        block += u"    @classmethod\n    def from_dict(cls, data: dict) -> \""_s + className + u"\":\n"_s;
        // An object without members still gets a from_dict, one that takes no values from the
        // data, so that enclosing classes can call it like the others.
        block += arguments.isEmpty() ? u"        return cls()"_s
                                     : u"        return cls(\n"_s + arguments.join(u'\n') + u"\n        )"_s;
        blocks.append(block);
    }
    QStringList imports{needsField ? u"from dataclasses import dataclass, field"_s : u"from dataclasses import dataclass"_s};
    QStringList typing;
    if (needsAny)
        typing.append(u"Any"_s);
    if (needsOptional)
        typing.append(u"Optional"_s);
    if (!typing.isEmpty())
        imports.append(u"from typing import "_s + typing.join(u", "));
    QString out = imports.join(u'\n') + u"\n\n"_s + blocks.join(u"\n\n");
    // Comes after the classes, because the alias is evaluated when the module loads and names
    // them.
    if (root.kind() == Kind::Array)
        out += u"\n\nRoot = "_s + pythonType(root);
    return out;
}

QelJSON QelTypeGenerator::jsonSchema(const QelJSON &sample)
{
    QelJSON::Object document{{QStringLiteral("$schema"), QelJSON(QStringLiteral("https://json-schema.org/draft/2020-12/schema"))}};
    const QelJSON schema = schemaOf({&sample}, 0);
    // The inferred members are added to the document itself, after $schema, so the declaration
    // stands first and the result is one schema, not a nested one.
    for (const QelJSON::Member &member : schema.members())
        document.append(member);
    return QelJSON(std::move(document));
}

QString QelTypeGenerator::typeName(QStringView key)
{
    QString result;
    QString word;
    // Ends the current word: its first character is raised and the rest kept as written, so
    // user_name gives UserName and userID gives UserID. It does nothing on an empty word, so
    // several separators in a row count as one.
    const auto flush = [&] {
        if (word.isEmpty())
            return;
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, word);
        const qsizetype firstLength = std::max<qsizetype>(finder.toNextBoundary(), 0);
        result += word.first(firstLength).toUpper() + word.sliced(firstLength);
        word.clear();
    };
    for (qsizetype i = 0; i < key.size(); ++i) {
        char32_t codePoint = key[i].unicode();
        qsizetype length = 1;
        // A valid surrogate pair is judged as one character. An unpaired half is neither a letter
        // nor a number and so acts as a separator.
        if (key[i].isHighSurrogate() && i + 1 < key.size() && key[i + 1].isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(key[i], key[i + 1]);
            length = 2;
        }
        if (QChar::isLetterOrNumber(codePoint))
            word += key.sliced(i, length);
        else
            flush();
        // The loop adds one by itself; this skips the second half of a pair.
        i += length - 1;
    }
    // The last word usually has no separator after it and would be lost without this.
    flush();
    // A key that is empty or made only of separators, such as --, still needs a usable name.
    if (result.isEmpty())
        return QStringLiteral("Item");
    char32_t first = result[0].unicode();
    if (result[0].isHighSurrogate() && result.size() > 1)
        first = QChar::surrogateToUcs4(result[0], result[1]);
    // Type names cannot begin with a digit, so 2fa becomes T2fa.
    if (QChar::isNumber(first))
        result.prepend(u'T');
    return result;
}

QString QelTypeGenerator::singular(const QString &name)
{
    // The order of the tests matters, as these names also end in a plain s: Categories becomes
    // Category here, where the last rule would give Categorie.
    if (name.endsWith(QStringLiteral("ies")) && name.size() > 3)
        return name.chopped(3) + QLatin1Char('y');
    // Addresses becomes Address and Boxes becomes Box.
    if (name.endsWith(QStringLiteral("ses")) || name.endsWith(QStringLiteral("xes")))
        return name.chopped(2);
    // A double s is taken as part of a singular word, so Address falls through to AddressItem,
    // while Users becomes User.
    if (name.endsWith(u's') && !name.endsWith(QStringLiteral("ss")) && name.size() > 1)
        return name.chopped(1);
    // With no plural ending to remove, a suffix keeps the element's name apart from that of its
    // list: Data gives DataItem, and an array at the root gives RootItem.
    return name + QStringLiteral("Item");
}

} // namespace DesktopWorkspace
