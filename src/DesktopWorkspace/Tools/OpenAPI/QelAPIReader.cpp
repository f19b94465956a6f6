/*
 * Reads an OpenAPI 3.x or Swagger 2.0 document, in JSON or YAML, into a flat list of endpoints
 * ready to show. parse chooses the reader, turns down what it can't use, collects the
 * document-wide parts in a Document and calls endpoint for the operations under paths and
 * webhooks; endpoint in turn draws on parameterField, bodyFields, mediaExample and response.
 * References go through referenceTarget, whose cache lives for one parse and holds pointers into
 * the document, so the root must stay where it is and unchanged until parse ends. Missing or
 * mistyped parts mostly give empty values rather than errors.
 */
#include "DesktopWorkspace/Tools/OpenAPI/QelAPIEngine.h"

#include "Engines/YAML/QelYAML.h"
#include "HostPlatform/Cancellation.h"
#include "HostPlatform/URLComponents.h"

#include <QHash>
#include <QSet>

#include <functional>

namespace DesktopWorkspace {

namespace {

// Upper or lower case alike. Besides finding the operations of a path item, whose other keys such
// as parameters are passed over, it lets parse notice a method written at the level of the paths.
bool isMethodKey(QStringView key)
{
    static const QSet<QString> methods{u"GET"_qs, u"POST"_qs, u"PUT"_qs, u"PATCH"_qs,
                                       u"DELETE"_qs, u"HEAD"_qs, u"OPTIONS"_qs};
    return methods.contains(key.toString().toUpper());
}

// Passing null through lets lookups be chained, one member inside another, with a single test at
// the end.
const QelJSON *member(const QelJSON *value, QStringView key)
{
    return value ? value->find(key) : nullptr;
}

// The result points into the optional's own value, so the optional has to outlive it; callers keep
// it in a named variable.
const QelJSON *member(const std::optional<QelJSON> &value, QStringView key)
{
    return value ? value->find(key) : nullptr;
}

std::optional<QelJSON> optional(const QelJSON *value)
{
    return value ? std::optional<QelJSON>(*value) : std::nullopt;
}

bool isString(const QelJSON *value, QStringView text)
{
    return value && value->isString() && value->toString() == text;
}

QStringView lastComponent(QStringView reference)
{
    // "#/definitions/Order" gives "Order", and a bare name gives itself. The view borrows the
    // argument's characters, so a result from a temporary has to be copied in the same expression.
    const qsizetype slash = reference.lastIndexOf(u'/');
    return slash < 0 ? reference : reference.sliced(slash + 1);
}

// A local JSON pointer ("#/components/schemas/Order") walked from the root.
const QelJSON *pointerTarget(const QString &reference, const QelJSON &root)
{
    if (!reference.startsWith(u"#/"))
        return nullptr;
    const QelJSON *current = &root;
    for (QStringView raw : QStringView(reference).sliced(2).split(u'/')) {
        QString segment = raw.toString();
        // "~1" has to go first: "~01" stands for "~1", and the other order would turn it into "/".
        // "#/paths/~1orders/get" thus reads the member "/orders".
        segment.replace(u"~1"_qs, u"/"_qs).replace(u"~0"_qs, u"~"_qs);
        // Escapes in the URL manner, such as %7B for a brace, are undone last; a segment that
        // doesn't decode is used as it stands.
        if (auto decoded = HostPlatform::removingPercentEncoding(segment))
            segment = *decoded;
        bool isIndex = false;
        const qsizetype index = segment.toLongLong(&isIndex);
        // Numbers count as positions in arrays only; in an object "200" is a member's name.
        if (current->isArray() && isIndex && index >= 0 && index < current->size())
            current = &current->items()[index];
        else
            current = current->find(segment);
        if (!current)
            return nullptr;
    }
    return current;
}

// The targets of the references already followed while one document is read. Finding a
// member walks its object, and a document of thousands of schemas names each of them from
// many operations: walking the schemas again for every reference made reading it quadratic.
// Set up by the reader for the document it reads, on its own thread; a lookup in any other
// document passes it by.
class ReferenceTargets
{
public:
    // Becomes the current cache of this thread and remembers the one before, which the destructor
    // puts back; nested caches therefore have to end in reverse order, as scoped variables do.
    explicit ReferenceTargets(const QelJSON &root)
        : m_root(&root)
        , m_outer(std::exchange(s_current, this))
    {
    }
    ~ReferenceTargets() { s_current = m_outer; }
    ReferenceTargets(const ReferenceTargets &) = delete;
    ReferenceTargets &operator=(const ReferenceTargets &) = delete;

    // The targets of `root`'s references, while it is being read.
    static QHash<QString, const QelJSON *> *of(const QelJSON &root)
    {
        // The document is recognised by its address, so an equal copy of the root gets no cache
        // and its references are walked each time.
        return s_current && s_current->m_root == &root ? &s_current->m_targets : nullptr;
    }

private:
    const QelJSON *m_root;
    ReferenceTargets *m_outer;
    QHash<QString, const QelJSON *> m_targets; // null for a reference that leads nowhere
    static thread_local ReferenceTargets *s_current;
};

thread_local ReferenceTargets *ReferenceTargets::s_current = nullptr;

// What a $ref names: a local pointer, else (as older documents write it) a schema's name.
const QelJSON *referenceTarget(const QString &reference, const QelJSON &root, const std::optional<QelJSON> &schemas)
{
    // The cache is keyed by the reference text alone, so all lookups for one root have to pass the
    // same schemas. A null found here is an answer too: a dangling reference isn't walked again.
    QHash<QString, const QelJSON *> *known = ReferenceTargets::of(root);
    if (known) {
        if (const auto found = known->constFind(reference); found != known->constEnd())
            return *found;
    }
    const QelJSON *target = pointerTarget(reference, root);
    // Reached by a bare "Order", and also by a pointer that leads nowhere: only its last component
    // is looked up among the schemas.
    if (!target && schemas)
        target = schemas->find(lastComponent(reference));
    if (known)
        known->insert(reference, target);
    return target;
}

QString fieldPattern(const QelJSON *schema)
{
    const QelJSON *pattern = schema ? schema->find(u"pattern") : nullptr;
    return pattern && pattern->isString() ? pattern->toString() : QString();
}

QStringList requiredNames(const QelJSON &schema)
{
    // Only an array counts; a boolean "required", as parameters have, gives no names.
    QStringList names;
    if (const QelJSON *required = schema.find(u"required"); required && required->isArray()) {
        for (const QelJSON &name : required->items()) {
            if (name.isString())
                names.append(name.toString());
        }
    }
    return names;
}

QString authLabel(const QelJSON &requirements, const QelJSON *schemes)
{
    const QString fallback = u"Auth required"_qs;
    if (requirements.size() == 0 || !schemes)
        return fallback;
    const QelJSON &first = requirements.items().front();
    if (!first.isObject() || first.size() == 0)
        return fallback;
    const QelJSON *scheme = schemes->find(first.members().front().key.view());
    if (!scheme)
        return fallback;
    if (isString(scheme->find(u"scheme"), u"bearer")) {
        const QelJSON *format = scheme->find(u"bearerFormat");
        // Gives "Bearer JWT" with a bearerFormat of JWT, else "Bearer token".
        return u"Bearer "_qs + (format && format->isString() ? format->toString() : u"token"_qs);
    }
    if (isString(scheme->find(u"type"), u"apiKey"))
        return u"API key"_qs;
    return QelAPIEngine::valueText(scheme->find(u"type"));
}

// The first media object of a `content` map: its JSON entry, else its first member.
struct Media
{
    QString type;
    const QelJSON *object = nullptr;
};
std::optional<Media> firstMedia(const QelJSON *content)
{
    if (!content || !content->isObject() || content->size() == 0)
        return std::nullopt;
    if (const QelJSON *json = content->find(u"application/json"))
        return Media{u"application/json"_qs, json};
    const QelJSON::Member &first = content->members().front();
    return Media{first.key.toString(), &first.value};
}

// The document-wide parts, looked up once in parse and handed to endpoint for each operation.
// Apart from the copy in schemas it borrows from the root, which has to outlive it.
struct Document
{
    const QelJSON &root;
    std::optional<QelJSON> schemas;
    const QelJSON *securitySchemes;
    const QelJSON *security;
    // What a requirement's names stand for: the 3.x schemes, else Swagger 2.0's definitions.
    const QelJSON *securityDefinitions;
    const QelJSON *consumes; // Swagger 2.0's media types of request bodies, for every operation
};

QString lowered(const QelJSON *value)
{
    return value && value->isString() ? value->toString().toLower() : QString();
}

// The alternatives of a requirement list, each scheme as the document defines it. An empty
// requirement, one that asks for nothing, lets the operation be called without credentials,
// and then none is needed.
QList<QelAPIRequirement> alternativesOf(const QelJSON &list, const QelJSON *definitions)
{
    // The outer list holds alternatives, an inner list the schemes needed together: [{a, b}, {c}]
    // gives two requirements, the first with two schemes.
    QList<QelAPIRequirement> alternatives;
    for (const QelJSON &requirement : list.items()) {
        if (!requirement.isObject())
            continue;
        // Discards the alternatives gathered so far as well.
        if (requirement.size() == 0)
            return {};
        QelAPIRequirement all;
        for (const QelJSON::Member &named : requirement.members()) {
            QelAPIScheme scheme;
            scheme.name = named.key.toString();
            if (named.value.isArray()) {
                for (const QelJSON &scope : named.value.items())
                    scheme.scopes.append(QelAPIEngine::valueText(&scope));
            }
            // A scheme without a definition keeps its name and scopes but an empty type, by which
            // the curl command later recognises it and assumes a bearer token.
            if (const QelJSON *defined = definitions ? definitions->find(named.key.view()) : nullptr;
                defined && defined->isObject()) {
                scheme.type = QelAPIEngine::valueText(defined->find(u"type"));
                scheme.scheme = lowered(defined->find(u"scheme"));
                scheme.in = lowered(defined->find(u"in"));
                scheme.parameter = QelAPIEngine::valueText(defined->find(u"name"));
                scheme.bearerFormat = QelAPIEngine::valueText(defined->find(u"bearerFormat"));
            }
            all.append(std::move(scheme));
        }
        alternatives.append(std::move(all));
    }
    return alternatives;
}

// A body schema in a few words: its name or type, the alternatives of a oneOf or anyOf, the
// parts of an allOf, and the property a discriminator reads ("Pet: oneOf Cat | Dog ·
// discriminator petType").
QString schemaSummary(const std::optional<QelJSON> &schema, const QelJSON &root, const std::optional<QelJSON> &schemas)
{
    if (!schema)
        return {};
    const QelJSON *reference = schema->find(u"$ref");
    // Taken before the reference is followed, since the resolved schema no longer says what it was
    // called.
    const QString name = reference && reference->isString() ? lastComponent(reference->toString()).toString() : QString();
    const std::optional<QelJSON> resolved = QelAPIEngine::resolveRef(schema, root, schemas);
    QString shape;
    // The first of the three keys with a non-empty array decides, in this order. The alternatives
    // are described unresolved, so a reference shows as its name, as Cat and Dog do.
    for (const auto &[key, joiner] : {std::pair{u"oneOf", u" | "}, std::pair{u"anyOf", u" | "}, std::pair{u"allOf", u" & "}}) {
        const QelJSON *alternatives = member(resolved, key);
        if (!alternatives || !alternatives->isArray() || alternatives->size() == 0)
            continue;
        QStringList types;
        for (const QelJSON &alternative : alternatives->items())
            types.append(QelAPIEngine::typeText(alternative));
        shape = QString::fromUtf16(key) + u' ' + types.join(QString::fromUtf16(joiner));
        break;
    }
    if (const QString property = QelAPIEngine::valueText(member(member(resolved, u"discriminator"), u"propertyName"));
        !property.isEmpty())
        shape += (shape.isEmpty() ? QString() : u" \u00B7 "_qs) + u"discriminator "_qs + property;
    if (shape.isEmpty())
        return name.isEmpty() ? QelAPIEngine::typeText(resolved) : name;
    return name.isEmpty() ? shape : name + u": "_qs + shape;
}

// A Swagger 2.0 body's media type: JSON unless the operation takes only other types.
QString consumedMedia(const QStringList &consumes)
{
    if (consumes.isEmpty() || consumes.contains(u"application/json"_qs))
        return u"application/json"_qs;
    return consumes.front();
}

QelAPIEndpoint endpoint(const QString &method, const QString &path, const QelJSON &operation,
                        const QelJSON &pathItem, const Document &document)
{
    // The body comes from the first source that applies: a requestBody with content, a parameter
    // in the body, or formData fields. Security, responses, texts and warnings are read
    // independently of it.
    QelAPIEndpoint result;
    result.method = method.toUpper();
    result.path = path;

    // The path's parameters apply to each of its operations, which may override one by its name
    // and location; references are followed in both lists before they are compared.
    const auto resolvedList = [&](const QelJSON *list) {
        QList<QelJSON> read;
        if (list && list->isArray()) {
            // resolveRef gives none only for none, so a parameter that is present can be
            // dereferenced at once.
            for (const QelJSON &parameter : list->items())
                read.append(*QelAPIEngine::resolveRef(parameter, document.root, document.schemas));
        }
        return read;
    };
    const auto key = [](const QelJSON &parameter) {
        // Name and location together: "id" in the path and "id" in the query are two parameters.
        return std::pair{QelAPIEngine::valueText(parameter.find(u"name")), QelAPIEngine::valueText(parameter.find(u"in"))};
    };
    const QList<QelJSON> own = resolvedList(operation.find(u"parameters"));
    QList<QelJSON> parameters;
    for (const QelJSON &shared : resolvedList(pathItem.find(u"parameters"))) {
        // Shared parameters come first, without those overridden; the operation's own follow.
        if (std::none_of(own.begin(), own.end(), [&](const QelJSON &p) { return key(p) == key(shared); }))
            parameters.append(shared);
    }
    parameters += own;
    std::optional<QelJSON> bodyParameter;
    QList<QelAPIField> formFields;
    for (const QelJSON &parameter : parameters) {
        if (!bodyParameter && isString(parameter.find(u"in"), u"body"))
            bodyParameter = parameter;
        else if (isString(parameter.find(u"in"), u"formData"))
            formFields.append(QelAPIEngine::parameterField(int(formFields.size()), parameter));
        else
            result.parameters.append(QelAPIEngine::parameterField(int(result.parameters.size()), parameter));
    }
    QStringList consumes;
    const QelJSON *consumed = operation.find(u"consumes");
    // The operation's own list replaces the document's even when it is empty; an empty one leaves
    // the body's type to its default.
    if (const QelJSON *list = consumed ? consumed : document.consumes; list && list->isArray()) {
        for (const QelJSON &media : list->items())
            consumes.append(QelAPIEngine::valueText(&media));
    }

    const std::optional<QelJSON> requestBody =
        QelAPIEngine::resolveRef(optional(operation.find(u"requestBody")), document.root, document.schemas);
    if (const QelJSON *content = member(requestBody, u"content")) {
        const QelJSON *required = member(requestBody, u"required");
        result.bodyRequired = required && required->isBool() && required->toBool();
        if (content->isObject()) {
            for (const QelJSON::Member &media : content->members())
                result.bodyMedias.append(media.key.toString());
        }
        // bodyMedias lists every type the content names, while the schema, fields and example come
        // from this one alone.
        if (const auto media = firstMedia(content)) {
            result.hasBody = true;
            result.bodySchemaValue = optional(media->object->find(u"schema"));
            result.bodySchema = schemaSummary(result.bodySchemaValue, document.root, document.schemas);
            result.bodyMedia = media->type;
            // None when the schema has no properties, for instance a plain string or a bare oneOf,
            // so hasBody and not this says whether there is a body.
            result.body = QelAPIEngine::bodyFields(optional(media->object->find(u"schema")), document.root,
                                                   document.schemas);
            result.bodyExample = QelAPIEngine::mediaExample(*media->object, document.root, document.schemas);
            if (!result.bodyExample) {
                // The schema's own example (or first of its examples), its reference followed.
                const std::optional<QelJSON> schema = QelAPIEngine::resolveRef(
                    optional(media->object->find(u"schema")), document.root, document.schemas);
                if (const QelJSON *example = member(schema, u"example"))
                    result.bodyExample = *example;
                else if (const QelJSON *examples = member(schema, u"examples");
                         examples && examples->isArray() && !examples->items().empty())
                    result.bodyExample = examples->items().front();
            }
            // A null example counts as none, so a value here is something to show.
            if (result.bodyExample && result.bodyExample->isNull())
                result.bodyExample.reset();
        }
    } else if (bodyParameter) {
        result.body = QelAPIEngine::bodyFields(optional(bodyParameter->find(u"schema")), document.root,
                                               document.schemas);
        result.hasBody = true;
        const QelJSON *required = bodyParameter->find(u"required");
        result.bodyRequired = required && required->isBool() && required->toBool();
        result.bodyMedia = consumedMedia(consumes);
        result.bodyMedias = consumes.isEmpty() ? QStringList{result.bodyMedia} : consumes;
        result.bodySchemaValue = optional(bodyParameter->find(u"schema"));
        result.bodySchema = schemaSummary(result.bodySchemaValue, document.root, document.schemas);
        const std::optional<QelJSON> schema = QelAPIEngine::resolveRef(result.bodySchemaValue, document.root, document.schemas);
        if (const QelJSON *example = member(schema, u"example"); example && !example->isNull())
            result.bodyExample = *example;
    } else if (!formFields.isEmpty()) {
        // Swagger 2.0's form: a multipart one where a field is a file or the operation takes
        // only that, else URL-encoded.
        const bool file = std::any_of(formFields.begin(), formFields.end(), [](const QelAPIField &f) { return f.file; });
        const QString multipart = u"multipart/form-data"_qs;
        const QString encoded = u"application/x-www-form-urlencoded"_qs;
        // With both types allowed and no file field, the URL-encoded one is taken.
        result.bodyMedia = file || (consumes.contains(multipart) && !consumes.contains(encoded)) ? multipart : encoded;
        result.bodyMedias = consumes.isEmpty() ? QStringList{result.bodyMedia} : consumes;
        for (QelAPIField &field : formFields)
            field.location = u"formData"_qs;
        result.hasBody = true;
        result.bodyRequired = std::any_of(formFields.begin(), formFields.end(), [](const QelAPIField &f) { return f.required; });
        // Moves the fields out, so the checks for files and required fields have to come before.
        result.body = std::move(formFields);
    }

    // An empty list on the operation is present and so replaces the default: "security: []" opens
    // a single operation in a document that asks for credentials elsewhere.
    const QelJSON *requirements = operation.find(u"security");
    if (!requirements)
        requirements = document.security;
    if (requirements && requirements->isArray()) {
        // An empty requirement in the list lets the operation be called without credentials.
        const auto items = requirements->items();
        const bool anonymous =
            std::any_of(items.begin(), items.end(), [](const QelJSON &r) { return r.isObject() && r.size() == 0; });
        result.auth = !items.empty() && !anonymous;
        result.authLabel = authLabel(*requirements, document.securitySchemes);
        result.security = alternativesOf(*requirements, document.securityDefinitions);
    }

    if (const QelJSON *responses = operation.find(u"responses"); responses && responses->isObject()) {
        for (const QelJSON::Member &entry : responses->members())
            result.responses.append(
                QelAPIEngine::response(entry.key.toString(), entry.value, document.root, document.schemas));
    }

    // The operationId stands in for a missing summary, but not for a missing description, which
    // falls back to the summary as written.
    result.summary = QelAPIEngine::valueText(operation.find(u"summary"));
    if (result.summary.isEmpty())
        result.summary = QelAPIEngine::valueText(operation.find(u"operationId"));
    result.description = QelAPIEngine::valueText(operation.find(u"description"));
    if (result.description.isEmpty())
        result.description = QelAPIEngine::valueText(operation.find(u"summary"));

    const QelJSON *tags = operation.find(u"tags");
    // Only the first tag groups the endpoint; without one it goes under "default".
    result.tag = tags && tags->isArray() && tags->size() > 0 ? QelAPIEngine::valueText(&tags->items().front())
                                                             : u"default"_qs;
    const QelJSON *deprecated = operation.find(u"deprecated");
    result.deprecated = deprecated && deprecated->isBool() && deprecated->toBool();
    // Walks the operation as written, since resolving would remove the references it looks for.
    // The path's shared parameters get a run of their own, with its own limit, so a bad reference
    // in both is reported twice.
    result.warnings = QelAPIEngine::danglingReferences(operation, document.root, document.schemas);
    if (const QelJSON *shared = pathItem.find(u"parameters"))
        result.warnings += QelAPIEngine::danglingReferences(*shared, document.root, document.schemas);
    return result;
}

QString serverText(const QelJSON &root)
{
    // The first server's address is taken as written. Without one, Swagger 2.0's parts are joined:
    // scheme, host and basePath, with https when no scheme is given. A document with neither gives
    // an empty text.
    if (const QelJSON *servers = root.find(u"servers"); servers && servers->isArray() && servers->size() > 0) {
        if (const QelJSON *url = servers->items().front().find(u"url"); url && url->isString())
            return url->toString();
    }
    const QelJSON *host = root.find(u"host");
    if (!host || !host->isString())
        return {};
    QString scheme = u"https"_qs;
    if (const QelJSON *schemes = root.find(u"schemes");
        schemes && schemes->isArray() && schemes->size() > 0 && schemes->items().front().isString())
        scheme = schemes->items().front().toString();
    const QelJSON *basePath = root.find(u"basePath");
    return scheme + u"://"_qs + host->toString() + (basePath && basePath->isString() ? basePath->toString() : QString());
}

// Both the tag given to untagged webhooks and the mark by which parse keeps them out of the tag
// list.
constexpr QStringView webhooksGroup = u"webhooks";

QelAPIDerived failed(QString message)
{
    QelAPIDerived result;
    // Read before the next line moves the message away.
    result.errorLine = QelAPIEngine::errorLine(message);
    result.error = std::move(message);
    return result;
}

} // namespace

QString QelAPIEngine::valueText(const QelJSON *value)
{
    if (!value || value->isNull())
        return {};
    if (value->isString())
        return value->toString();
    return value->toJSONText();
}

std::optional<QelJSON> QelAPIEngine::resolveRef(const std::optional<QelJSON> &value, const QelJSON &root,
                                                const std::optional<QelJSON> &schemas)
{
    if (!value)
        return std::nullopt;
    QelJSON current = *value;
    // The limit ends references that lead in a circle; after five hops the value may still hold a
    // $ref. One that leads nowhere is returned as it stands, so the caller gets a value for a
    // dangling reference too.
    for (int hop = 0; hop < 5; ++hop) {
        const QelJSON *reference = current.find(u"$ref");
        if (!reference || !reference->isString())
            break;
        const QelJSON *target = referenceTarget(reference->toString(), root, schemas);
        if (!target)
            break;
        // The target replaces the whole value, so keys written beside the $ref, such as a
        // description, are gone; bodyFields reads those from the unresolved value.
        current = QelJSON(*target);
    }
    return current;
}

QString QelAPIEngine::typeText(const std::optional<QelJSON> &schema)
{
    // References aren't followed, only named, so a schema that contains itself through one doesn't
    // recurse without end. Enum is tested before type, and the values a and b read enum<a|b>.
    const QelJSON *reference = member(schema, u"$ref");
    if (reference && reference->isString())
        return lastComponent(reference->toString()).toString();
    if (const QelJSON *values = member(schema, u"enum"); values && values->isArray()) {
        QStringList texts;
        for (const QelJSON &value : values->items())
            texts.append(valueText(&value));
        return u"enum<"_qs + texts.join(u'|') + u'>';
    }
    const QelJSON *type = member(schema, u"type");
    QString base;
    if (!type) {
        base = u"object"_qs;
    } else if (type->isArray()) {
        QStringList texts;
        for (const QelJSON &value : type->items())
            texts.append(valueText(&value));
        // A list of types, as OpenAPI 3.1 allows: ["string", "null"] reads "string | null".
        base = texts.join(u" | "_qs);
    } else {
        base = type->isString() ? type->toString() : type->toJSONText();
    }
    // An array of Order references reads array<Order>, one without items array<object>.
    if (base == u"array")
        return u"array<"_qs + typeText(optional(member(schema, u"items"))) + u'>';
    const QelJSON *minimum = member(schema, u"minimum");
    const QelJSON *maximum = member(schema, u"maximum");
    // Shown only with both ends: an integer from 1 to 100 reads "integer · 1–100".
    if (minimum && maximum)
        return base + u" · "_qs + valueText(minimum) + u'\u2013' + valueText(maximum);
    return base;
}

std::optional<QList<QelAPIField>> QelAPIEngine::bodyFields(const std::optional<QelJSON> &schema, const QelJSON &root,
                                                           const std::optional<QelJSON> &schemas)
{
    const QelJSON resolved = resolveRef(schema, root, schemas).value_or(QelJSON(QelJSON::Object{}));
    const QStringList required = requiredNames(resolved);
    QList<QelAPIField> fields;
    const QelJSON *properties = resolved.find(u"properties");
    if (!properties || !properties->isObject())
        return std::nullopt;
    // Flattens one level: a property that is an array of objects is followed by the properties of
    // its items. With id, lines (sku, qty) and note, the rows are id, lines, lines[].sku,
    // lines[].qty, note, numbered 0 to 4.
    for (const QelJSON::Member &property : properties->members()) {
        const QString name = property.key.toString();
        const std::optional<QelJSON> unfolded = resolveRef(property.value, root, schemas);
        // Type and description come from the property as written, which keeps a reference's name;
        // the pattern, and whether it is a file, come from the resolved schema.
        fields.append({int(fields.size()), name, u"body"_qs, typeText(property.value), required.contains(name),
                       valueText(property.value.find(u"description")), fieldPattern(unfolded ? &*unfolded : nullptr),
                       std::nullopt, isString(member(unfolded, u"format"), u"binary")});
        if (!isString(member(unfolded, u"type"), u"array"))
            continue;
        const QelJSON items =
            resolveRef(optional(member(unfolded, u"items")), root, schemas).value_or(QelJSON(QelJSON::Object{}));
        const QStringList itemsRequired = requiredNames(items);
        const QelJSON *itemProperties = items.find(u"properties");
        if (!itemProperties || !itemProperties->isObject())
            continue;
        for (const QelJSON::Member &item : itemProperties->members()) {
            const QString itemName = item.key.toString();
            fields.append({int(fields.size()), name + u"[]."_qs + itemName, u"body"_qs, typeText(item.value),
                           itemsRequired.contains(itemName), valueText(item.value.find(u"description")),
                           fieldPattern(&item.value)});
        }
    }
    // No fields is reported as none and not as an empty list, so callers have one case to test.
    if (fields.isEmpty())
        return std::nullopt;
    return fields;
}

QelAPIField QelAPIEngine::parameterField(int index, const QelJSON &parameter)
{
    // Swagger 2.0 writes the type, enum, items and bounds of a non-body parameter on the
    // parameter itself.
    const QelJSON *schema = parameter.find(u"schema");
    const QelJSON *required = parameter.find(u"required");
    std::optional<QString> sample;
    // The first plain value wins, the parameter's own example before the schema's example and
    // default. With just a default of 20 the sample is "20"; objects and arrays are skipped, and
    // with nothing found the sample stays unset.
    for (const QelJSON *value : {parameter.find(u"example"), schema ? schema->find(u"example") : nullptr,
                                 schema ? schema->find(u"default") : nullptr, parameter.find(u"default")}) {
        if (value && !value->isNull() && !value->isObject() && !value->isArray()) {
            sample = valueText(value);
            break;
        }
    }
    return {index,
            valueText(parameter.find(u"name")),
            valueText(parameter.find(u"in")),
            typeText(schema ? *schema : parameter),
            required && required->isBool() && required->toBool(),
            valueText(parameter.find(u"description")),
            fieldPattern(schema ? schema : &parameter),
            sample,
            isString(parameter.find(u"type"), u"file") || isString((schema ? schema : &parameter)->find(u"format"), u"binary")};
}

QStringList QelAPIEngine::danglingReferences(const QelJSON &value, const QelJSON &root,
                                             const std::optional<QelJSON> &schemas)
{
    QStringList found;
    QSet<QString> followed;
    // Each reference is followed once, so cycles end and a shared schema is walked once.
    std::function<void(const QelJSON &, int)> walk = [&](const QelJSON &node, int depth) {
        // Bounds the recursion and the list: nothing is walked deeper than 64 levels, references
        // included, and no further node is walked once 20 lines are found.
        if (depth > 64 || found.size() >= 20)
            return;
        if (node.isArray()) {
            for (const QelJSON &item : node.items())
                walk(item, depth + 1);
            return;
        }
        if (!node.isObject())
            return;
        for (const QelJSON::Member &m : node.members()) {
            // A member named $ref that isn't a string is an ordinary value. Keys beside a real
            // reference are walked as well.
            if (m.key.view() != u"$ref" || !m.value.isString()) {
                walk(m.value, depth + 1);
                continue;
            }
            const QString reference = m.value.toString();
            if (followed.contains(reference))
                continue;
            // Marked before its target is walked; otherwise a schema that refers to itself would
            // come back here.
            followed.insert(reference);
            if (!reference.startsWith(u'#'))
                found.append(u"$ref \u201C"_qs + reference + u"\u201D is in another file, which isn\u2019t read here."_qs);
            else if (const QelJSON *target = referenceTarget(reference, root, schemas))
                walk(*target, depth + 1);
            else
                found.append(u"$ref \u201C"_qs + reference + u"\u201D points at nothing in this document."_qs);
        }
    };
    walk(value, 0);
    return found;
}

std::optional<QelJSON> QelAPIEngine::mediaExample(const QelJSON &media, const QelJSON &root,
                                                  const std::optional<QelJSON> &schemas)
{
    // Given back even when null; endpoint and response turn that into none.
    if (const QelJSON *example = media.find(u"example"))
        return *example;
    if (const QelJSON *examples = media.find(u"examples"); examples && examples->isObject() && examples->size() > 0) {
        const auto first = resolveRef(examples->members().front().value, root, schemas);
        // An entry wraps its example in value; one without that member gives none.
        return optional(member(first, u"value"));
    }
    return std::nullopt;
}

QelAPIResponse QelAPIEngine::response(const QString &code, const QelJSON &value, const QelJSON &root,
                                      const std::optional<QelJSON> &schemas)
{
    const QelJSON resolved = *resolveRef(value, root, schemas);
    QelAPIResponse result;
    result.code = code;
    const QelJSON *schema = nullptr;
    // 3.x keeps schema and example under content; the other branch reads them from the response
    // itself, as Swagger 2.0 writes them.
    if (const auto media = firstMedia(resolved.find(u"content"))) {
        result.example = mediaExample(*media->object, root, schemas);
        schema = media->object->find(u"schema");
        if (!schema)
            schema = resolved.find(u"schema");
    } else {
        if (const QelJSON *examples = resolved.find(u"examples")) {
            // These examples are keyed by media type, JSON preferred and the first otherwise.
            if (const QelJSON *json = examples->find(u"application/json"))
                result.example = *json;
            else if (examples->isObject() && examples->size() > 0)
                result.example = examples->members().front().value;
        }
        schema = resolved.find(u"schema");
    }
    if (result.example && result.example->isNull())
        result.example.reset();
    result.description = valueText(resolved.find(u"description"));
    // An empty body type marks a response without a schema, as a 204 often is.
    result.body = schema ? typeText(*schema) : QString();
    if (schema)
        result.fields = bodyFields(*schema, root, schemas);
    return result;
}

QelAPIDerived QelAPIEngine::parse(const QString &text)
{
    QelJSON root;
    return parse(text, root);
}

QelAPIDerived QelAPIEngine::parse(const QString &text, QelJSON &root)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QelAPIDerived::empty();
    // The trimmed text only decides the format; the readers get the original, so that lines in
    // their messages count from its real start.
    const bool isJSON = trimmed.startsWith(u'{');
    if (isJSON) {
        auto parsed = QelJSON::parse(text);
        if (!parsed)
            return failed(parsed.error().message);
        root = std::move(*parsed);
    } else {
        auto parsed = QelYAML::parse(text);
        if (!parsed)
            return failed(parsed.error().message);
        // YAML can parse well and yet hold no document; that is treated like blank text and not as
        // an error.
        if (!*parsed)
            return QelAPIDerived::empty();
        root = std::move(**parsed);
    }
    if (!root.isObject() && !root.isArray())
        return failed(u"Spec must be an object"_qs);

    const QelJSON *paths = root.find(u"paths");
    // Borrows the members from the root; an absent or mistyped paths gives an empty span, and the
    // loops over it do nothing.
    const std::span<const QelJSON::Member> pathItems =
        paths && paths->isObject() ? paths->members() : std::span<const QelJSON::Member>();
    for (const QelJSON::Member &item : pathItems) {
        if (!isMethodKey(item.key.view()))
            continue;
        const QString key = item.key.toString();
        QelAPIDerived result;
        result.error = u'\u201C' + key + u"\u201D has no operation. Indent its keys under it."_qs;
        // JSON gets no line here, because pathLine goes by YAML's indentation.
        if (!isJSON)
            result.errorLine = pathLine(key, text);
        return result;
    }

    const QelJSON *components = root.find(u"components");
    const QelJSON *schemas = member(components, u"schemas");
    // Swagger 2.0's definitions are used only where components has no schemas.
    if (!components || !components->find(u"schemas"))
        schemas = root.find(u"definitions");
    const QelJSON *securitySchemes = member(components, u"securitySchemes");
    const Document document{root,
                            optional(schemas),
                            securitySchemes,
                            root.find(u"security"),
                            securitySchemes ? securitySchemes : root.find(u"securityDefinitions"),
                            root.find(u"consumes")};
    // Set up once the root is filled, and after document, since a target found by name lies in the
    // schemas copy there, which has to outlive the cache.
    const ReferenceTargets targets(root);

    QelAPIDerived result;
    for (const QelJSON::Member &item : pathItems) {
        // Tested once per path. Nothing partial is returned, so on cancellation the empty result
        // says nothing about the document.
        if (HostPlatform::isCancelled())
            return QelAPIDerived::empty();
        if (!item.value.isObject())
            continue;
        const QString path = item.key.toString();
        for (const QelJSON::Member &operation : item.value.members()) {
            if (isMethodKey(operation.key.view()) && operation.value.isObject())
                result.endpoints.append(endpoint(operation.key.toString(), path, operation.value, item.value, document));
        }
    }
    // OpenAPI 3.1 webhooks: requests the API sends, each a path item under its name.
    if (const QelJSON *webhooks = root.find(u"webhooks"); webhooks && webhooks->isObject()) {
        for (const QelJSON::Member &item : webhooks->members()) {
            if (!item.value.isObject())
                continue;
            for (const QelJSON::Member &operation : item.value.members()) {
                if (!isMethodKey(operation.key.view()) || !operation.value.isObject())
                    continue;
                QelAPIEndpoint hook = endpoint(operation.key.toString(), item.key.toString(), operation.value, item.value, document);
                hook.webhook = true;
                // Decided by the key's presence: an empty tags list leaves the hook under
                // "default", among the ordinary tags.
                if (!operation.value.find(u"tags"))
                    hook.tag = webhooksGroup.toString();
                result.endpoints.append(std::move(hook));
            }
        }
    }
    // Webhooks without tags of their own are listed together, under a heading that is no tag.
    QSet<QString> seen{result.tags.front()};
    // Tags are listed in order of first use: orders, users, orders gives orders, users after the
    // entry already there. That entry, which a new result has to come with, is in seen, so a tag
    // of the same name isn't added twice.
    for (const QelAPIEndpoint &e : std::as_const(result.endpoints)) {
        if (e.webhook && e.tag == webhooksGroup)
            continue;
        if (!seen.contains(e.tag)) {
            seen.insert(e.tag);
            result.tags.append(e.tag);
        }
    }
    result.server = serverText(root);
    if (const QelJSON *openapi = root.find(u"openapi"))
        result.specVersion = u"OpenAPI "_qs + valueText(openapi);
    else if (const QelJSON *swagger = root.find(u"swagger"))
        result.specVersion = u"Swagger "_qs + valueText(swagger);
    if (const QelJSON *info = root.find(u"info"); info && info->isObject()) {
        QStringList parts;
        for (const QString &part : {valueText(info->find(u"title")), valueText(info->find(u"version"))}) {
            // Skipping empty parts leaves no stray space when the title or the version is missing.
            if (!part.isEmpty())
                parts.append(part);
        }
        result.titleVersion = parts.join(u' ');
    }
    // The ranges come from indentation, so JSON has none, and webhooks have none either because
    // only entries under paths are indexed.
    if (!isJSON)
        result.operationLines = operationLines(text);
    return result;
}

} // namespace DesktopWorkspace
