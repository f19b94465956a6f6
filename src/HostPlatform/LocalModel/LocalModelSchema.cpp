/*
 * Describes the shape of a structured answer as a tree of immutable nodes, and works on it by
 * recursion. The factories build a tree from the leaves up, since an array or object takes its
 * finished parts. The same tree then gives the JSON Schema document, the text for a prompt, a
 * blank value of the shape, and the check of an answer against it.
 */
#include "HostPlatform/LocalModel/LocalModelSchema.h"

namespace HostPlatform {

// Defined here so that the header shows only a pointer to it. A node is const once built, which
// lets copies of a schema share it. Which fields count depends on the type: properties for an
// object, items and the two counts for an array. The factories fill it by position, so a change in
// the field order must be carried into each of them.
struct LocalModelSchema::Node
{
    Type type = Type::string;
    QString description;
    QList<Property> properties;
    std::optional<LocalModelSchema> items;
    std::optional<int> minimumCount;
    std::optional<int> maximumCount;
};

namespace {

LocalModelSchema::Type typeOf(const JsonValue &value)
{
    switch (value.type()) {
    case JsonValue::Type::boolean: return LocalModelSchema::Type::boolean;
    case JsonValue::Type::integer: return LocalModelSchema::Type::integer;
    case JsonValue::Type::real: return LocalModelSchema::Type::number;
    case JsonValue::Type::array: return LocalModelSchema::Type::array;
    case JsonValue::Type::object: return LocalModelSchema::Type::object;
    // Null ends up here as well and would pass for a string, so mismatch() tests for null itself.
    default: return LocalModelSchema::Type::string;
    }
}

QString typeName(LocalModelSchema::Type type)
{
    switch (type) {
    case LocalModelSchema::Type::string: return QStringLiteral("string");
    case LocalModelSchema::Type::boolean: return QStringLiteral("boolean");
    case LocalModelSchema::Type::integer: return QStringLiteral("integer");
    case LocalModelSchema::Type::number: return QStringLiteral("number");
    case LocalModelSchema::Type::array: return QStringLiteral("array");
    case LocalModelSchema::Type::object: return QStringLiteral("object");
    }
    return {};
}

} // namespace

LocalModelSchema::LocalModelSchema(std::shared_ptr<const Node> node) : m_node(std::move(node)) {}

LocalModelSchema LocalModelSchema::string(QString description)
{
    return LocalModelSchema(std::make_shared<const Node>(Node{Type::string, std::move(description), {}, {}, {}, {}}));
}

LocalModelSchema LocalModelSchema::boolean(QString description)
{
    return LocalModelSchema(std::make_shared<const Node>(Node{Type::boolean, std::move(description), {}, {}, {}, {}}));
}

LocalModelSchema LocalModelSchema::integer(QString description)
{
    return LocalModelSchema(std::make_shared<const Node>(Node{Type::integer, std::move(description), {}, {}, {}, {}}));
}

LocalModelSchema LocalModelSchema::number(QString description)
{
    return LocalModelSchema(std::make_shared<const Node>(Node{Type::number, std::move(description), {}, {}, {}, {}}));
}

LocalModelSchema LocalModelSchema::array(const LocalModelSchema &items, QString description,
                                         std::optional<int> minimumCount, std::optional<int> maximumCount)
{
    return LocalModelSchema(std::make_shared<const Node>(
        Node{Type::array, std::move(description), {}, items, minimumCount, maximumCount}));
}

LocalModelSchema LocalModelSchema::object(QList<Property> properties, QString description)
{
    return LocalModelSchema(std::make_shared<const Node>(Node{Type::object, std::move(description), std::move(properties), {}, {}, {}}));
}

LocalModelSchema::Type LocalModelSchema::type() const { return m_node->type; }
QString LocalModelSchema::description() const { return m_node->description; }
const QList<LocalModelSchema::Property> &LocalModelSchema::properties() const { return m_node->properties; }
// Points into the shared node, so it holds only while some copy of this schema is alive.
const LocalModelSchema *LocalModelSchema::items() const { return m_node->items ? &*m_node->items : nullptr; }
std::optional<int> LocalModelSchema::minimumCount() const { return m_node->minimumCount; }
std::optional<int> LocalModelSchema::maximumCount() const { return m_node->maximumCount; }

// A linear search in which the first of two equal names wins. Any type but object has an empty
// list and gives nullptr. The result lives as long as the node does.
const LocalModelSchema *LocalModelSchema::property(QStringView name) const
{
    for (const Property &property : m_node->properties) {
        if (property.name == name)
            return &property.schema;
    }
    return nullptr;
}

JsonValue LocalModelSchema::toJson() const
{
    JsonValue::Object json;
    json.append({QStringLiteral("type"), typeName(type())});
    if (!description().isEmpty())
        json.append({QStringLiteral("description"), description()});
    if (type() == Type::array) {
        // items() is not null here, because array() is the only factory that makes this type and
        // it requires an item schema.
        json.append({QStringLiteral("items"), items()->toJson()});
        // Tests whether a count was given, not its value: a minimum of 0 is still written as
        // "minItems": 0.
        if (minimumCount())
            json.append({QStringLiteral("minItems"), *minimumCount()});
        if (maximumCount())
            json.append({QStringLiteral("maxItems"), *maximumCount()});
    } else if (type() == Type::object) {
        JsonValue::Object properties;
        JsonValue::Array required;
        for (const Property &property : m_node->properties) {
            properties.append({property.name, property.schema.toJson()});
            // Filled in the same pass as the properties, so both lists have the same names in the
            // same order.
            required.append(property.name);
        }
        json.append({QStringLiteral("properties"), properties});
        json.append({QStringLiteral("required"), required});
        json.append({QStringLiteral("additionalProperties"), false});
    }
    return json;
}

QString LocalModelSchema::promptText() const
{
    // A schema that cannot be written gives an empty text instead of an error.
    return JsonSerialization::writeText(toJson(), JsonWritingOption::withoutEscapingSlashes).value_or(QString());
}

JsonValue LocalModelSchema::emptyValue() const
{
    switch (type()) {
    case Type::string: return QString();
    case Type::boolean: return false;
    case Type::integer: return 0;
    case Type::number: return 0.0;
    // Empty even when a minimum count is set; mismatch() does not look at counts, so it still
    // accepts this value.
    case Type::array: return JsonValue::Array();
    case Type::object: {
        JsonValue::Object object;
        // An object with a string "name" and an array "tags" gives {"name": "", "tags": []}.
        for (const Property &property : m_node->properties)
            object.append({property.name, property.schema.emptyValue()});
        return object;
    }
    }
    return {};
}

// Stops at the first problem, and each level puts its place in front of the text from below. For
// an object whose "tags" holds strings, the value {"tags": [1]} gives "expected string", then "[]
// expected string", then "tags: [] expected string".
std::optional<QString> LocalModelSchema::mismatch(const JsonValue &value) const
{
    const Type actual = typeOf(value);
    // A whole number such as 3 is read as an integer and still serves as a number. The reverse
    // does not hold: a real value is refused where an integer is expected.
    const bool numberAccepted = type() == Type::number && actual == Type::integer;
    if (value.isNull() || (actual != type() && !numberAccepted))
        return QStringLiteral("expected %1").arg(typeName(type()));
    if (type() == Type::array) {
        for (const JsonValue &element : value.toArray()) {
            if (auto problem = items()->mismatch(element))
                return QStringLiteral("[] %1").arg(*problem);
        }
    } else if (type() == Type::object) {
        // Walks the schema's properties, not the value's members, so a member the schema does not
        // name goes unreported.
        for (const Property &property : m_node->properties) {
            const JsonValue *member = value.find(property.name);
            if (!member)
                return QStringLiteral("missing property \"%1\"").arg(property.name);
            // Both texts go in through one arg() call, so a "%2" inside a property name is not
            // taken for a placeholder.
            if (auto problem = property.schema.mismatch(*member))
                return QStringLiteral("%1: %2").arg(property.name, *problem);
        }
    }
    return std::nullopt;
}

} // namespace HostPlatform
