/*
 * Turns the text of an OpenAPI 3.x document, JSON or YAML, into an OpenAPISpec. parse picks the
 * reader, readDocument checks the version and paths and walks the operations, and makeEndpoint
 * reads each one. Parameters, statuses and names are read at once, while bodies' schemas and
 * examples and the longer texts are handed to Lazy as functions; these capture their values by
 * copy, because the root they come from is a local of parse. Past the first checks reading is
 * lenient: an optional member of an unexpected type is mostly treated as missing.
 */
#include "Engines/OpenAPI/OpenAPIParser.h"

#include "Engines/OpenAPI/OpenAPIExampleGenerator.h"
#include "Engines/YAML/YAMLParser.h"

#include <QSet>

#include <algorithm>

namespace OpenAPIFeature::OpenAPIParser {

using HostPlatform::JsonMember;
using HostPlatform::JsonSerialization;
using HostPlatform::JsonValue;
using HostPlatform::JsonWritingOption;

namespace {

// One shared static object, so that helpers can return a reference that outlives the call and
// lookups can be chained without a null test.
const JsonValue &emptyObject()
{
    static const JsonValue empty{JsonValue::Object{}};
    return empty;
}

// The member when it is an object, else an empty object.
const JsonValue &objectMember(const JsonValue &value, QStringView key)
{
    const JsonValue *member = value.find(key);
    return member && member->isObject() ? *member : emptyObject();
}

// A missing member and one that isn't a string look the same to the caller. Code that must tell
// them apart, as for an operation's summary, uses find itself.
QString stringMember(const JsonValue &value, QStringView key)
{
    const JsonValue *member = value.find(key);
    return member && member->isString() ? member->toString() : QString();
}

// Only a real JSON true counts; the string "true" reads as false.
bool boolMember(const JsonValue &value, QStringView key)
{
    const JsonValue *member = value.find(key);
    return member && member->isBool() && member->toBool();
}

// How makeMedia recognises that there is no schema, since objectMember gives an empty object for a
// missing one.
bool isEmptyObject(const JsonValue &value)
{
    return value.isObject() && value.toObject().isEmpty();
}

// Members in ascending key order.
std::vector<const JsonMember *> sortedMembers(const JsonValue &object)
{
    // The pointers lead into `object`, so it must outlive the result and stay unchanged meanwhile.
    // Keys compare as text: "200", "404", "default".
    std::vector<const JsonMember *> members;
    for (const JsonMember &member : object.toObject())
        members.push_back(&member);
    std::sort(members.begin(), members.end(),
              [](const JsonMember *left, const JsonMember *right) { return left->key < right->key; });
    return members;
}

// `base` with every member of `overrides` but "$ref" set on it.
JsonValue withMembers(const JsonValue &base, const JsonValue &overrides)
{
    // A "$ref" that `base` holds itself stays in the result; resolveReference relies on this to
    // follow a chain of references.
    JsonValue result = base;
    JsonValue::Object &members = result.asObject();
    for (const JsonMember &member : overrides.toObject()) {
        if (member.key == u"$ref")
            continue;
        const auto found = std::find_if(members.begin(), members.end(),
                                        [&](const JsonMember &existing) { return existing.key == member.key; });
        if (found != members.end())
            found->value = member.value;
        else
            members.append(member);
    }
    return result;
}

// Fragments are allowed because the value may be a bare number or string, and sorted keys keep the
// text the same whatever the document's order. A value that can't be written gives an empty text.
QString writtenJSON(const JsonValue &value)
{
    const auto text = JsonSerialization::writeText(value, JsonWritingOption::prettyPrinted | JsonWritingOption::sortedKeys
                                                              | JsonWritingOption::fragmentsAllowed
                                                              | JsonWritingOption::withoutEscapingSlashes);
    return text ? *text : QString();
}

// The text of a parameter's `in` or `name` for its override key.
QString keyText(const JsonValue &parameter, QStringView key)
{
    // A value that isn't a string is written as JSON instead of being dropped, so two parameters
    // with different odd names still get different keys.
    const JsonValue *member = parameter.find(key);
    if (!member)
        return QString();
    if (member->isString())
        return member->toString();
    const auto text = JsonSerialization::writeText(*member, JsonWritingOption::fragmentsAllowed);
    return text ? *text : QString();
}

// Follows "#/" references from object to object until none is left, with the keys written beside
// each one kept over the target's. When a reference can't be followed (not local, already
// followed, its target missing, empty or not an object), the object is returned as far as it got,
// its "$ref" still in it. References nested deeper inside are left alone.
JsonValue resolveReference(const JsonValue &object, const JsonValue &root)
{
    JsonValue current = object;
    QSet<QString> followed;
    for (;;) {
        const JsonValue *reference = current.find(u"$ref");
        if (!reference || !reference->isString())
            return current;
        const QString pointer = reference->toString();
        // Ends a cycle: with A referring to B and B to A, the third step meets A again and
        // returns.
        if (!pointer.startsWith(u"#/") || followed.contains(pointer))
            return current;
        followed.insert(pointer);
        const JsonValue *target = &root;
        for (QString token : pointer.sliced(2).split(u'/')) {
            // "~1" goes first, so that "~01" decodes to "~1" and not to "/".
            token.replace(QStringLiteral("~1"), QStringLiteral("/")).replace(QStringLiteral("~0"), QStringLiteral("~"));
            const JsonValue *next = target->isObject() ? target->find(token) : nullptr;
            if (!next) {
                // A token that leads nowhere ends at the empty object, which the test after the
                // loop treats like any other unusable target.
                target = &emptyObject();
                break;
            }
            target = next;
        }
        if (!target->isObject() || target->toObject().isEmpty())
            return current;
        // The target is the base here. That lets the keys already gathered win, and lets the
        // target's own "$ref" through for the next round.
        current = withMembers(*target, current);
    }
}

// The list when it holds only objects, each resolved; otherwise no list at all.
QList<JsonValue> parameterList(const JsonValue &owner, const JsonValue &root)
{
    const JsonValue *list = owner.find(u"parameters");
    if (!list || !list->isArray())
        return {};
    QList<JsonValue> parameters;
    for (const JsonValue &entry : list->toArray()) {
        if (!entry.isObject())
            return {};
        // Resolved already here because makeEndpoint compares parameters by `in` and `name`, which
        // a bare reference doesn't show.
        parameters.append(resolveReference(entry, root));
    }
    return parameters;
}

// The schema is resolved separately, as it may be a reference of its own inside a parameter that
// is written out. An example on the parameter itself goes before anything the schema offers.
OpenAPISpec::Parameter makeParameter(const JsonValue &object, const JsonValue &root)
{
    const JsonValue parameter = resolveReference(object, root);
    const JsonValue schema = resolveReference(objectMember(parameter, u"schema"), root);
    OpenAPISpec::Parameter result;
    result.name = stringMember(parameter, u"name");
    result.location = stringMember(parameter, u"in");
    result.type = stringMember(schema, u"type");
    result.required = boolMember(parameter, u"required");
    result.description = stringMember(parameter, u"description");
    // The schema's default wins over the schema's example.
    if (const JsonValue *example = parameter.find(u"example"))
        result.example = jsonText(*example);
    else if (const JsonValue *fallback = schema.find(u"default"))
        result.example = jsonText(*fallback);
    else if (const JsonValue *sample = schema.find(u"example"))
        result.example = jsonText(*sample);
    return result;
}

// Without application/json the first type in key order is taken: application/xml before text/csv.
// An object with no content gives an empty name, with which makeMedia then finds no media.
QString preferredContentType(const JsonValue &object)
{
    const JsonValue &content = objectMember(object, u"content");
    if (content.contains(u"application/json"))
        return QStringLiteral("application/json");
    const std::vector<const JsonMember *> members = sortedMembers(content);
    return members.empty() ? QString() : members.front()->key;
}

// Serves request bodies and responses alike; the direction only matters to a generated example. An
// empty object is a valid input and leaves both schema and example unset.
OpenAPIMedia makeMedia(const JsonValue &object, const JsonValue &root, OpenAPIExampleDirection direction)
{
    const QString mediaType = preferredContentType(object);
    const JsonValue &media = objectMember(objectMember(object, u"content"), mediaType);
    const JsonValue schema = resolveReference(objectMember(media, u"schema"), root);

    std::optional<JsonValue> named;
    const JsonValue *examples = media.find(u"examples");
    if (examples && examples->isObject() && !examples->toObject().isEmpty()) {
        // The first by key, not by place in the document. The entry may itself be a reference to a
        // shared example.
        const JsonValue &first = sortedMembers(*examples).front()->value;
        named = first.isObject() ? resolveReference(first, root) : first;
    }

    std::optional<JsonValue> example;
    // A declared example goes first, then the named one's "value", then one generated from the
    // schema. A named example without a "value" therefore falls through to the schema.
    if (const JsonValue *declared = media.find(u"example"))
        example = *declared;
    else if (named && named->isObject() && named->contains(u"value"))
        example = *named->find(u"value");
    else if (!isEmptyObject(schema)) {
        // The budget is counted anew for each body or response, so a huge schema in one doesn't
        // shorten the example of another.
        OpenAPIExampleContext context{&root, direction, 512};
        // The set of visited references starts empty although the schema's own reference was
        // followed above. A Node that refers to itself in "next" thus shows one nested Node before
        // the cycle stops.
        example = exampleValue(schema, 0, {}, context);
    }

    // Covers types with the structured suffix too, such as application/problem+json.
    const bool isJSON = mediaType == u"application/json" || mediaType.endsWith(u"+json");
    OpenAPIMedia result;
    if (!isEmptyObject(schema))
        result.schema = jsonText(schema);
    if (example) {
        // A JSON body shows a string example as the JSON string it is.
        result.example = isJSON ? writtenJSON(*example) : jsonText(*example);
    }
    return result;
}

QString textOf(const JsonValue &value)
{
    return jsonText(value);
}

// Reads one operation together with what its path item and the document's root add to it: shared
// parameters and the default security.
OpenAPISpec::Endpoint makeEndpoint(const QString &path, const QString &method, const JsonValue &pathItem,
                                   const JsonValue &operation, const JsonValue &root)
{
    OpenAPISpec::Endpoint endpoint;
    endpoint.method = method.toUpper();
    endpoint.path = path;
    const JsonValue *summary = operation.find(u"summary");
    // The operationId stands in only when the summary is missing or not a string; a summary
    // written as an empty string is kept.
    endpoint.summary = summary && summary->isString() ? summary->toString() : stringMember(operation, u"operationId");
    if (const JsonValue *tags = operation.find(u"tags"); tags && tags->isArray()) {
        QStringList names;
        // The tags are taken all or none: a single entry that isn't a string leaves the endpoint
        // without tags.
        bool allStrings = true;
        for (const JsonValue &tag : tags->toArray()) {
            allStrings = allStrings && tag.isString();
            names.append(tag.toString());
        }
        if (allStrings)
            endpoint.tags = names;
    }
    endpoint.description = stringMember(operation, u"description");
    endpoint.operationID = stringMember(operation, u"operationId");
    endpoint.deprecated = boolMember(operation, u"deprecated");

    const QList<JsonValue> pathLevel = parameterList(pathItem, root);
    const QList<JsonValue> operationLevel = parameterList(operation, root);
    QSet<QString> overridden;
    // A parameter is identified by place and name together. An operation's "query:id" replaces the
    // path's "query:id", but the path's "header:id" stays.
    auto keyOf = [](const JsonValue &parameter) { return keyText(parameter, u"in") + u':' + keyText(parameter, u"name"); };
    for (const JsonValue &parameter : operationLevel)
        overridden.insert(keyOf(parameter));
    // What is left of the path's parameters comes first, the operation's own after them, each
    // group in the document's order.
    for (const JsonValue &parameter : pathLevel) {
        if (!overridden.contains(keyOf(parameter)))
            endpoint.parameters.append(makeParameter(parameter, root));
    }
    for (const JsonValue &parameter : operationLevel)
        endpoint.parameters.append(makeParameter(parameter, root));

    const JsonValue *requestBody = operation.find(u"requestBody");
    // Without a request body this stays an empty object, so the function below can run all the
    // same and gives an empty media.
    JsonValue body = emptyObject();
    if (requestBody && requestBody->isObject()) {
        body = resolveReference(*requestBody, root);
        endpoint.requestBody = preferredContentType(body);
        endpoint.bodyRequired = boolMember(body, u"required");
    }
    endpoint.body = Lazy<OpenAPIMedia>(std::function<OpenAPIMedia()>(
        [body, root] { return makeMedia(body, root, OpenAPIExampleDirection::request); }));

    for (const JsonMember *member : sortedMembers(objectMember(operation, u"responses"))) {
        // A response that isn't an object still gets its entry, with the status alone filled in.
        const JsonValue response = resolveReference(member->value.isObject() ? member->value : emptyObject(), root);
        OpenAPISpec::Response entry;
        entry.status = member->key;
        entry.description = stringMember(response, u"description");
        entry.contentType = preferredContentType(response);
        entry.media = Lazy<OpenAPIMedia>(std::function<OpenAPIMedia()>(
            [response, root] { return makeMedia(response, root, OpenAPIExampleDirection::response); }));
        endpoint.responses.append(std::move(entry));
    }

    // The operation's own member replaces the document's as a whole, even when it is an empty
    // list, which in OpenAPI means that no security applies. The value is copied so that the
    // function below holds no pointer into the document.
    std::optional<JsonValue> security;
    if (const JsonValue *own = operation.find(u"security"))
        security = *own;
    else if (const JsonValue *global = root.find(u"security"))
        security = *global;
    endpoint.securityText = Lazy<QString>(std::function<QString()>(
        [security] { return security ? textOf(*security) : QString(); }));
    endpoint.documentText = Lazy<QString>(std::function<QString()>([operation] { return textOf(operation); }));
    return endpoint;
}

// The one place that refuses a parsed document for its content; whatever else is missing just
// leaves its field unset.
std::expected<OpenAPISpec, Error> readDocument(const JsonValue &root)
{
    const JsonValue *version = root.find(u"openapi");
    const JsonValue *paths = root.find(u"paths");
    // The version has to be a string, so a bare number 3.1 is refused. The dot in the prefix keeps
    // out "30.0" and a plain "3".
    if (!version || !version->isString() || !version->toString().startsWith(u"3.") || !paths || !paths->isObject())
        return std::unexpected(OpenAPIParseError::invalidDocument(
            QStringLiteral("Expected an OpenAPI 3.x document with a paths object.")));

    const JsonValue &info = objectMember(root, u"info");
    OpenAPISpec spec;
    spec.version = version->toString();
    for (const JsonMember *path : sortedMembers(*paths)) {
        if (!path->value.isObject())
            continue;
        // Endpoints are ordered by path and then by the order of `methods`. Looking up only those
        // names passes over the path item's other members, such as "parameters", which
        // makeEndpoint reads.
        for (const char16_t *method : methods) {
            const JsonValue *operation = path->value.find(method);
            if (operation && operation->isObject())
                spec.endpoints.append(makeEndpoint(path->key, QString::fromUtf16(method), path->value, *operation, root));
        }
    }

    if (const JsonValue *tags = root.find(u"tags"); tags && tags->isArray()) {
        const JsonValue::Array &entries = tags->toArray();
        // One entry that isn't an object drops the whole list, while an object without a string
        // name is only skipped.
        if (std::all_of(entries.begin(), entries.end(), [](const JsonValue &entry) { return entry.isObject(); })) {
            for (const JsonValue &entry : entries) {
                const JsonValue *name = entry.find(u"name");
                if (name && name->isString())
                    spec.tags.append(OpenAPISpec::Tag{name->toString(), stringMember(entry, u"description")});
            }
        }
    }

    if (const JsonValue *title = info.find(u"title"); title && title->isString())
        spec.title = title->toString();
    if (const JsonValue *servers = root.find(u"servers"); servers && servers->isArray()) {
        const JsonValue::Array &entries = servers->toArray();
        const bool allObjects =
            std::all_of(entries.begin(), entries.end(), [](const JsonValue &entry) { return entry.isObject(); });
        // Only the first server is used, its address as written. The test for an empty list is
        // needed because all_of is true for one, and first() requires an element.
        if (allObjects && !entries.isEmpty()) {
            if (const JsonValue *url = entries.first().find(u"url"); url && url->isString())
                spec.serverURL = url->toString();
        }
    }
    spec.description = stringMember(info, u"description");
    // Goes through jsonText and not stringMember, so a version written as a number still shows.
    if (const JsonValue *apiVersion = info.find(u"version"))
        spec.apiVersion = jsonText(*apiVersion);

    // Everything but the paths, components and servers included. The members are removed from a
    // copy, as the captured root is const inside the function.
    spec.metadataText = Lazy<QString>(std::function<QString()>([root] {
        JsonValue metadata = root;
        JsonValue::Object &members = metadata.asObject();
        members.removeIf([](const JsonMember &member) { return member.key == u"paths"; });
        return textOf(metadata);
    }));
    return spec;
}

} // namespace

// std::get throws when the variant holds something else, so a further error type needs a branch of
// its own here.
QString errorMessage(const Error &error)
{
    if (const auto *own = std::get_if<OpenAPIParseError>(&error))
        return own->description();
    return std::get<HostPlatform::JsonError>(error).message();
}

// A string comes out bare, without quotes or escapes, so the string "5" and the number 5 give the
// same text. Where that difference matters, makeMedia calls writtenJSON directly.
QString jsonText(const JsonValue &value)
{
    if (value.isString())
        return value.toString();
    return writtenJSON(value);
}

std::expected<OpenAPISpec, Error> parse(QStringView text)
{
    // The bounds serve only to detect blank input and to find the first character that counts;
    // both readers are given the text untrimmed.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].isSpace())
        ++begin;
    while (end > begin && text[end - 1].isSpace())
        --end;
    if (begin == end)
        return std::unexpected(
            OpenAPIParseError::invalidDocument(QStringLiteral("Paste or open an OpenAPI specification first.")));

    JsonValue root;
    // The first character decides alone. Text that starts with "{" is never tried as YAML, even
    // when it fails as JSON, so the error shown is the JSON reader's; anything else, a leading "["
    // included, goes to the YAML reader.
    if (text[begin] == u'{') {
        auto json = JsonSerialization::read(QByteArrayView(text.toUtf8()));
        if (!json)
            return std::unexpected(json.error());
        if (!json->isObject())
            return std::unexpected(OpenAPIParseError::invalidDocument(QStringLiteral("The JSON root must be an object.")));
        root = std::move(*json);
    } else {
        auto yaml = YAMLParser::parseMapping(text);
        if (!yaml)
            return std::unexpected(yaml.error());
        root = std::move(*yaml);
    }
    return readDocument(root);
}

} // namespace OpenAPIFeature::OpenAPIParser
