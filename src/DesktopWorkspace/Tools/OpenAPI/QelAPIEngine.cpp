/*
 * Turns the text of a document and the current filter into the result to show. derive parses only
 * when the revision changes and otherwise works from what it kept: the document, a search text per
 * endpoint and the examples made up so far. filter then fills a copy of the document with groups,
 * paths and the current endpoint. A cancelled call returns an empty result.
 */
#include "DesktopWorkspace/Tools/OpenAPI/QelAPIEngine.h"

#include "ScreenKit/QelPerformance.h"
#include "Engines/OpenAPI/OpenAPIExampleGenerator.h"
#include "Engines/YAML/YAMLParser.h"
#include "HostPlatform/Cancellation.h"

namespace DesktopWorkspace {

QelAPIDerived QelAPIEngine::derive(const Input &input)
{
    if (!m_revision || *m_revision != input.revision) {
        // Stays unset until the reading is complete, so a stopped reading is read again.
        m_revision.reset();
        // Made-up examples are kept by endpoint id, which can occur again in the next document
        // with another schema, so they go before the new reading.
        m_madeUp.clear();
        m_exampleRoot.reset();
        m_document = withSignpostInterval("OpenAPI parse", [&] { return parse(input.text, m_root); });
        if (HostPlatform::isCancelled())
            return QelAPIDerived::empty();
        m_revision = input.revision;
        // Entry i belongs to endpoint i, and filter looks it up by that index. GET /pets with
        // summary "List pets" becomes "get /pets list pets".
        m_searchText.clear();
        m_searchText.reserve(m_document.endpoints.size());
        for (const QelAPIEndpoint &e : std::as_const(m_document.endpoints))
            m_searchText.append((e.method + u' ' + e.path + u' ' + e.summary).toLower());
    }
    if (HostPlatform::isCancelled())
        return QelAPIDerived::empty();
    QelAPIDerived result = withSignpostInterval("OpenAPI filter", [&] { return filter(input); });
    // The open endpoint's body, when the document gives no example of it and its schema lists no
    // fields (a oneOf, an array), is made up from its schema for the copied request; only this
    // endpoint's, and once. A multipart body is sent as its fields, whose files an example
    // can't stand for.
    if (QelAPIEndpoint *current = result.current ? &*result.current : nullptr;
        current && !current->bodyExample && !current->body && current->bodySchemaValue
        && !current->bodyMedia.startsWith(u"multipart/", Qt::CaseInsensitive)) {
        auto made = m_madeUp.constFind(current->id());
        // A schema that yields no example is stored as well, as an empty optional, so it isn't
        // tried again on each call.
        if (made == m_madeUp.cend()) {
            // Converting the whole document is put off until an example is first needed, then kept
            // until the revision changes.
            if (!m_exampleRoot)
                m_exampleRoot = OpenAPIFeature::YAMLParser::jsonValue(m_root);
            made = m_madeUp.insert(current->id(), madeUpExample(*current->bodySchemaValue, *m_exampleRoot));
        }
        current->bodyExample = *made;
    }
    return result;
}

namespace {

// Converts recursively and keeps members and items in their order. Integers are tested apart from
// reals, so they don't pass through a double; a value matching no test becomes a default QelJSON.
QelJSON fromJsonValue(const HostPlatform::JsonValue &value)
{
    if (value.isObject()) {
        QelJSON::Object members;
        for (const HostPlatform::JsonMember &member : value.toObject())
            members.append({QelJSON::Key(member.key), fromJsonValue(member.value)});
        return QelJSON(std::move(members));
    }
    if (value.isArray()) {
        QelJSON::Array items;
        for (const HostPlatform::JsonValue &item : value.toArray())
            items.append(fromJsonValue(item));
        return QelJSON(std::move(items));
    }
    if (value.isString())
        return QelJSON(value.toString());
    if (value.isBool())
        return QelJSON(value.toBool());
    if (value.isInteger())
        return QelJSON(value.toInteger());
    if (value.isReal())
        return QelJSON(value.toDouble());
    return QelJSON();
}

} // namespace

std::optional<QelJSON> QelAPIEngine::madeUpExample(const QelJSON &schema, const HostPlatform::JsonValue &root)
{
    OpenAPIFeature::OpenAPIExampleContext context{&root, OpenAPIFeature::OpenAPIExampleDirection::request};
    const auto example =
        OpenAPIFeature::OpenAPIParser::exampleValue(OpenAPIFeature::YAMLParser::jsonValue(schema), 0, {}, context);
    if (!example)
        return std::nullopt;
    return fromJsonValue(*example);
}

QelAPIDerived QelAPIEngine::filter(const Input &input) const
{
    QelAPIDerived result = m_document;
    // A chosen tag that the document doesn't have falls back to "All" instead of hiding
    // everything.
    const QString tag = result.tags.contains(input.tag) ? input.tag : u"All"_qs;
    const QString search = input.query.trimmed().toLower();
    QHash<QString, qsizetype> groupOf;
    const QelAPIEndpoint *firstShown = nullptr;
    for (qsizetype i = 0; i < result.endpoints.size(); ++i) {
        const QelAPIEndpoint &e = result.endpoints[i];
        if (tag != u"All" && e.tag != tag)
            continue;
        if (!search.isEmpty() && !m_searchText.value(i).contains(search))
            continue;
        ++result.shownCount;
        if (!firstShown)
            firstShown = &e;
        // Groups appear in the order of their first match. The hash holds indexes because
        // appending a group can move the list's storage.
        auto group = groupOf.constFind(e.tag);
        if (group == groupOf.cend()) {
            group = groupOf.insert(e.tag, result.groups.size());
            result.groups.append({e.tag, {}});
        }
        result.groups[*group].endpoints.append(e);
    }
    if (input.selected) {
        // Searches all endpoints, not just the shown ones, so the open endpoint stays current
        // while the filter hides it.
        for (const QelAPIEndpoint &e : std::as_const(result.endpoints)) {
            if (e.id() == *input.selected) {
                result.current = e;
                break;
            }
        }
    }
    QStringList lines;
    lines.reserve(result.shownCount);
    QHash<QString, qsizetype> nodeOf;
    // Runs once the groups are complete, since each path records where its endpoints sit in them.
    // GET /pets first in group 0 and POST /pets third in group 1 give one node with {0, 0} and {1,
    // 2}.
    for (qsizetype g = 0; g < result.groups.size(); ++g) {
        const QList<QelAPIEndpoint> &endpoints = std::as_const(result.groups)[g].endpoints;
        for (qsizetype i = 0; i < endpoints.size(); ++i) {
            const QelAPIEndpoint &e = endpoints[i];
            lines.append(e.id() + (e.summary.isEmpty() ? QString() : u"  "_qs + e.summary));
            auto node = nodeOf.constFind(e.path);
            if (node == nodeOf.cend()) {
                node = nodeOf.insert(e.path, result.paths.size());
                result.paths.append({e.path, {}});
            }
            result.paths[*node].endpoints.append({g, i});
        }
    }
    result.shownText = lines.join(u'\n');
    // Without a valid selection the first shown endpoint becomes current, and if none is shown,
    // the first of the document. Only a document without endpoints leaves it unset.
    if (!result.current && firstShown)
        result.current = *firstShown;
    if (!result.current && !result.endpoints.isEmpty())
        result.current = result.endpoints.front();
    return result;
}

} // namespace DesktopWorkspace
