/*
 * Builds a sample JSON value from a schema by recursive descent. exampleValue is the hub: it tries
 * a reference, the direction's hidden flag, a declared example, oneOf or anyOf, allOf and last the
 * type, and typeExample and objectExample call back into it one level deeper for nested schemas.
 * The context travels by reference, so one budget is spent across every branch, while the set of
 * visited references is copied for each call and so holds only those on the way down to the
 * current schema.
 */
#include "Engines/OpenAPI/OpenAPIExampleGenerator.h"

#include <algorithm>

namespace OpenAPIFeature {

using HostPlatform::JsonMember;
using HostPlatform::JsonValue;

namespace {

// The deepest level that still gives a value. Following a reference, an alternative or an allOf
// part costs a level as a nested property does, so a property that is a reference uses two.
constexpr int kMaxDepth = 23;

// The schema's keys laid over `base`: a key of `overlay` replaces the same key of base.
JsonValue combined(const JsonValue &base, const JsonValue &overlay, std::initializer_list<QStringView> skipped)
{
    // A replaced key keeps its place in base and a new one goes to the end. {"type",
    // "description": "a"} under {"$ref", "description": "b"} gives {"type", "description": "b"}
    // when "$ref" is skipped.
    JsonValue::Object members = base.toObject();
    for (const JsonMember &member : overlay.toObject()) {
        if (std::find(skipped.begin(), skipped.end(), QStringView(member.key)) != skipped.end())
            continue;
        auto existing = std::find_if(members.begin(), members.end(),
                                     [&](const JsonMember &m) { return m.key == member.key; });
        if (existing != members.end())
            existing->value = member.value;
        else
            members.append(member);
    }
    return JsonValue(std::move(members));
}

// Lets the allOf branch treat the schema's own keys as one more part; with allOf still in it, that
// part would enter the same branch again.
JsonValue without(const JsonValue &schema, QStringView key)
{
    JsonValue::Object members;
    for (const JsonMember &member : schema.toObject()) {
        if (member.key != key)
            members.append(member);
    }
    return JsonValue(std::move(members));
}

// The order here is the precedence. The first key present wins and its value is returned as
// written, without a check against the schema's type; an empty "examples" list, or one that is an
// object, is passed over.
std::optional<JsonValue> declaredExample(const JsonValue &schema)
{
    if (const JsonValue *example = schema.find(u"example"))
        return *example;
    if (const JsonValue *examples = schema.find(u"examples"); examples && examples->isArray()
        && !examples->toArray().isEmpty())
        return examples->toArray().front();
    if (const JsonValue *value = schema.find(u"default"))
        return *value;
    if (const JsonValue *value = schema.find(u"const"))
        return *value;
    if (const JsonValue *values = schema.find(u"enum"); values && values->isArray()) {
        if (values->toArray().isEmpty())
            return std::nullopt;
        return values->toArray().front();
    }
    return std::nullopt;
}

// True for an empty array as well, so a caller that takes the first element has to test for
// emptiness itself.
bool isArrayOfObjects(const JsonValue *value)
{
    if (!value || !value->isArray())
        return false;
    return std::all_of(value->toArray().begin(), value->toArray().end(),
                       [](const JsonValue &element) { return element.isObject(); });
}

// A real number counts when it has no fraction: 2.0 gives 2, 2.5 gives nothing.
std::optional<qint64> integerOf(const JsonValue *value)
{
    if (!value)
        return std::nullopt;
    if (value->isInteger())
        return value->toInteger();
    if (value->isReal() && value->toDouble() == double(qint64(value->toDouble())))
        return qint64(value->toDouble());
    return std::nullopt;
}

// Always gives an object, possibly an empty one. A property without an example (hidden in this
// direction, part of a cycle, over the depth or budget) is left out rather than written as null.
std::optional<JsonValue> objectExample(const JsonValue &schema, int depth, const QSet<QString> &visited,
                                       OpenAPIExampleContext &context)
{
    JsonValue::Object result;
    const JsonValue *properties = schema.find(u"properties");
    if (properties && properties->isObject() && !properties->toObject().isEmpty()) {
        QList<const JsonMember *> members;
        for (const JsonMember &member : properties->toObject())
            members.append(&member);
        // Sorting by key makes the result independent of the order in the document, and also
        // decides which properties get their share of the budget first.
        std::stable_sort(members.begin(), members.end(),
                         [](const JsonMember *a, const JsonMember *b) { return a->key < b->key; });
        for (const JsonMember *member : members) {
            if (!member->value.isObject())
                continue;
            if (auto value = OpenAPIParser::exampleValue(member->value, depth + 1, visited, context))
                result.append({member->key, std::move(*value)});
        }
        return JsonValue(std::move(result));
    }
    // Reached only when no properties are declared. {"type": "string"} here gives
    // {"additionalProp1": "string"}, and a plain true gives an empty object as the value.
    if (const JsonValue *additional = schema.find(u"additionalProperties")) {
        if (additional->isObject()) {
            if (auto value = OpenAPIParser::exampleValue(*additional, depth + 1, visited, context))
                result.append({u"additionalProp1"_qs, std::move(*value)});
        } else if (additional->isBool() && additional->toBool()) {
            result.append({u"additionalProp1"_qs, JsonValue(JsonValue::Object())});
        }
    }
    return JsonValue(std::move(result));
}

std::optional<JsonValue> typeExample(const QString &type, const JsonValue &schema, int depth,
                                     const QSet<QString> &visited, OpenAPIExampleContext &context)
{
    if (type == u"object")
        return objectExample(schema, depth, visited, context);
    if (type == u"array") {
        const JsonValue *items = schema.find(u"items");
        if (items && items->isObject()) {
            if (auto item = OpenAPIParser::exampleValue(*items, depth + 1, visited, context)) {
                // One item is generated and repeated, so a longer array costs no more budget.
                // minItems 2 gives two elements, 5 is cut to three, and 0 or none gives one; a
                // maxItems of 0 then overrides that and empties the array.
                qint64 count = std::clamp<qint64>(integerOf(schema.find(u"minItems")).value_or(1), 1, 3);
                if (integerOf(schema.find(u"maxItems")) == 0)
                    count = 0;
                return JsonValue(JsonValue::Array(count, *item));
            }
        }
        // Items without an example, such as a reference back to a schema being expanded, still
        // leave a valid empty array.
        return JsonValue(JsonValue::Array());
    }
    if (type == u"integer" || type == u"number") {
        if (const JsonValue *minimum = schema.find(u"minimum"))
            return *minimum;
        return JsonValue(0);
    }
    if (type == u"boolean")
        return JsonValue(true);
    if (type == u"null")
        return JsonValue(nullptr);
    if (type == u"string") {
        const JsonValue *format = schema.find(u"format");
        return JsonValue(OpenAPIParser::stringSample(format && format->isString() ? format->toString() : QString()));
    }
    return std::nullopt;
}

} // namespace

// The format is matched exactly, and one that isn't listed, or none, gives the general sample. The
// values are fixed, so the same schema gives the same text each time.
QString OpenAPIParser::stringSample(const QString &format)
{
    if (format == u"date")
        return u"2026-01-01"_qs;
    if (format == u"date-time")
        return u"2026-01-01T00:00:00Z"_qs;
    if (format == u"uuid")
        return u"00000000-0000-4000-8000-000000000000"_qs;
    if (format == u"email")
        return u"user@example.com"_qs;
    if (format == u"uri" || format == u"url")
        return u"https://example.com"_qs;
    return u"string"_qs;
}

// Drops the first two characters unchecked, so the caller must have made sure that the reference
// starts with "#/". Steps go through objects only, and the target must be an object too.
std::optional<JsonValue> OpenAPIParser::resolvePointer(const QString &reference, const JsonValue &root)
{
    const QStringList segments = reference.mid(2).split(u'/');
    const JsonValue *current = &root;
    for (QString segment : segments) {
        // "~1" has to be decoded before "~0": "~01" stands for the key text "~1", and the other
        // order would turn it into "/".
        segment.replace(u"~1"_qs, u"/"_qs);
        segment.replace(u"~0"_qs, u"~"_qs);
        if (!current->isObject())
            return std::nullopt;
        current = current->find(segment);
        if (!current)
            return std::nullopt;
    }
    if (!current->isObject())
        return std::nullopt;
    return *current;
}

std::optional<JsonValue> OpenAPIParser::exampleValue(const JsonValue &schema, int depth, QSet<QString> visited,
                                                     OpenAPIExampleContext &context)
{
    // Tested before the budget is spent, so a budget of 512 lets 512 calls through and the next
    // one gives nothing.
    if (depth > kMaxDepth || context.budget < 1)
        return std::nullopt;
    --context.budget;

    if (const JsonValue *ref = schema.find(u"$ref"); ref && ref->isString()) {
        const QString reference = ref->toString();
        // A reference already followed on this path is a cycle. For a Node whose "next" refers to
        // Node, the inner "next" gives nothing and objectExample leaves it out; two sibling
        // properties may still refer to the same schema, as each has its own copy of the set.
        if (!reference.startsWith(u"#/") || visited.contains(reference))
            return std::nullopt;
        visited.insert(reference);
        if (!context.root)
            return std::nullopt;
        const std::optional<JsonValue> target = resolvePointer(reference, *context.root);
        if (!target)
            return std::nullopt;
        // Keys written beside the reference win over the target's. The steps below then see the
        // merged schema, so a readOnly flag counts on either side.
        return exampleValue(combined(*target, schema, {u"$ref"}), depth + 1, visited, context);
    }

    // Comes before the declared examples, so a read-only property stays out of a request even when
    // it has an example.
    const QStringView hidden = context.direction == OpenAPIExampleDirection::request ? u"readOnly" : u"writeOnly";
    if (const JsonValue *flag = schema.find(hidden); flag && flag->isBool() && flag->toBool())
        return std::nullopt;

    if (auto example = declaredExample(schema))
        return example;

    const JsonValue *alternatives = nullptr;
    if (const JsonValue *oneOf = schema.find(u"oneOf"); isArrayOfObjects(oneOf))
        alternatives = oneOf;
    else if (const JsonValue *anyOf = schema.find(u"anyOf"); isArrayOfObjects(anyOf))
        alternatives = anyOf;
    // The schema's own keys are laid over the alternative. Both keywords are dropped from the
    // schema, but one that the alternative itself holds stays and is expanded in the next call.
    if (alternatives && !alternatives->toArray().isEmpty())
        return exampleValue(combined(alternatives->toArray().front(), schema, {u"oneOf", u"anyOf"}), depth + 1,
                            visited, context);

    if (const JsonValue *allOf = schema.find(u"allOf"); isArrayOfObjects(allOf)) {
        // The schema's own keys go first, so a member given by a later allOf entry replaces
        // theirs.
        QList<JsonValue> parts{without(schema, u"allOf")};
        parts.append(allOf->toArray());
        JsonValue::Object merged;
        std::optional<JsonValue> scalar;
        for (const JsonValue &part : parts) {
            std::optional<JsonValue> value = exampleValue(part, depth + 1, visited, context);
            if (!value)
                continue;
            if (value->isObject()) {
                for (const JsonMember &member : value->toObject()) {
                    auto existing = std::find_if(merged.begin(), merged.end(),
                                                 [&](const JsonMember &m) { return m.key == member.key; });
                    if (existing != merged.end())
                        existing->value = member.value;
                    else
                        merged.append(member);
                }
            } else {
                // Holds any value that isn't an object, arrays included, and the last one wins. It
                // is used only when no members were merged: {"allOf": [{"type": "string"}]} gives
                // {} for the own part, then "string", which is the result.
                scalar = std::move(value);
            }
        }
        if (!merged.isEmpty())
            return JsonValue(std::move(merged));
        if (scalar)
            return scalar;
        return JsonValue(JsonValue::Object());
    }

    QString type;
    const JsonValue *typeValue = schema.find(u"type");
    if (typeValue && typeValue->isString()) {
        type = typeValue->toString();
    } else if (typeValue && typeValue->isArray()
               && std::all_of(typeValue->toArray().begin(), typeValue->toArray().end(),
                              [](const JsonValue &v) { return v.isString(); })) {
        // The first type other than "null" is taken, so ["null", "string"] is sampled as a string.
        for (const JsonValue &candidate : typeValue->toArray()) {
            if (candidate.toString() != u"null") {
                type = candidate.toString();
                break;
            }
        }
    }
    // The type is inferred only when none is written as a string: for a missing type, or a list
    // that names nothing but "null". An unknown type name is kept and gives no example.
    if (type.isEmpty() && !(typeValue && typeValue->isString()))
        type = schema.contains(u"items") ? u"array"_qs : u"object"_qs;
    return typeExample(type, schema, depth, visited, context);
}

} // namespace OpenAPIFeature
