/*
 * Builds the navigator's searchable groups once and filters them for each search text. Both
 * constructors collect endpoints into groups and pass them to entry(), which stores them with
 * their search texts; groups() then lower-cases the query and tests it against the group's text
 * first and the endpoints' texts second. An entry's endpointHaystacks and endpointStarts must stay
 * in step with the order of its endpoints, because matchingEndpoints() returns indices into that
 * list.
 */
#include "OpenAPIFeature/Explorer/OpenAPINavigatorIndex.h"

#include "OpenAPIFeature/Explorer/OpenAPIFolder.h"

#include "HostPlatform/Text.h"

#include <QSet>

#include <algorithm>

namespace OpenAPIFeature {

namespace {

const QString untaggedName = QStringLiteral("Endpoints");

QString endpointHaystack(const OpenAPISpec::Endpoint &endpoint)
{
    // The space lets `get /pets` match across method and path; the line break keeps the path apart
    // from the summary.
    return (endpoint.method + u' ' + endpoint.path + u'\n' + endpoint.summary).toLower();
}

// The standard string order: canonical forms compared by code point, case-sensitive.
bool standardLess(const QString &a, const QString &b)
{
    // QString compares UTF-16 units, which would put characters above U+FFFF before U+E000; UCS-4
    // compares whole code points.
    return HostPlatform::Text::normalizedNFC(a).toUcs4() < HostPlatform::Text::normalizedNFC(b).toUcs4();
}

} // namespace

OpenAPINavigatorIndex::Entry OpenAPINavigatorIndex::entry(EndpointGroup group, QString haystack, bool hidesWhenEmpty)
{
    QString endpointHaystacks;
    QList<qsizetype> starts;
    starts.reserve(group.endpoints.size() + 1);
    for (const OpenAPISpec::Endpoint &endpoint : group.endpoints) {
        starts.append(endpointHaystacks.size());
        endpointHaystacks += endpointHaystack(endpoint) + QChar(0);
    }
    // The closing total gives the last endpoint an end as well: texts `ab` and `c` are stored as 5
    // characters with starts 0, 3 and 5.
    starts.append(endpointHaystacks.size());
    return Entry{std::move(group), std::move(haystack), std::move(endpointHaystacks), std::move(starts), hidesWhenEmpty};
}

QList<qsizetype> OpenAPINavigatorIndex::Entry::matchingEndpoints(QStringView query) const
{
    // The query must not be empty, as front() below needs a character; groups() answers an empty
    // one without coming here.
    QList<qsizetype> matches;
    const QStringView text(endpointHaystacks);
    const auto endpointAt = [&](qsizetype position) {
        // The last start not beyond the position names the endpoint: with starts 0, 3 and 5,
        // position 4 finds the 5 at index 2 and gives 1.
        return qsizetype(std::upper_bound(endpointStarts.cbegin(), endpointStarts.cend(), position)
                         - endpointStarts.cbegin() - 1);
    };
    if (query.contains(QChar(0))) {
        // Only a query holding the terminator could match across two texts: test each alone.
        for (qsizetype i = 0; i + 1 < endpointStarts.size(); ++i) {
            const qsizetype start = endpointStarts.at(i);
            if (text.sliced(start, endpointStarts.at(i + 1) - start - 1).contains(query))
                matches.append(i);
        }
        return matches;
    }
    // Finding the query's first character is a vector scan; only where it stands is the rest
    // compared, which for a letter most texts lack skips nearly everything.
    const QChar first = query.front();
    const QStringView rest = query.sliced(1);
    for (qsizetype from = 0; (from = text.indexOf(first, from)) >= 0;) {
        if (!text.sliced(from + 1).startsWith(rest)) {
            ++from;
            continue;
        }
        const qsizetype endpoint = endpointAt(from);
        matches.append(endpoint);
        // Going on at the next endpoint's start lists an endpoint once however often it matches.
        from = endpointStarts.at(endpoint + 1);
    }
    return matches;
}

OpenAPINavigatorIndex::OpenAPINavigatorIndex(const OpenAPISpec &spec)
{
    // A tag declared twice gives one group, in the place of its first declaration.
    QStringList names;
    QSet<QString> declared;
    for (const OpenAPISpec::Tag &tag : spec.tags) {
        if (!declared.contains(tag.name)) {
            declared.insert(tag.name);
            names.append(tag.name);
        }
    }
    QSet<QString> used;
    for (const OpenAPISpec::Endpoint &endpoint : spec.endpoints) {
        if (endpoint.tags.isEmpty())
            used.insert(untaggedName);
        for (const QString &tag : endpoint.tags)
            used.insert(tag);
    }
    QStringList extra;
    for (const QString &name : used) {
        if (!declared.contains(name))
            extra.append(name);
    }
    // A QSet has no fixed order, so the undeclared names are sorted to keep the list the same from
    // run to run.
    std::sort(extra.begin(), extra.end(), standardLess);
    names.append(extra);

    m_entries.reserve(names.size());
    for (const QString &name : names) {
        EndpointGroup group{name, name, std::nullopt, {}};
        const bool takesUntagged = name == untaggedName;
        for (const OpenAPISpec::Endpoint &endpoint : spec.endpoints) {
            // An endpoint with several tags goes into each of their groups. Untagged ones join
            // those tagged `Endpoints`, in that tag's declared place if it has one.
            if (endpoint.tags.contains(name) || (takesUntagged && endpoint.tags.isEmpty()))
                group.endpoints.append(endpoint);
        }
        m_entries.append(entry(std::move(group), name.toLower(), true));
    }
}

OpenAPINavigatorIndex::OpenAPINavigatorIndex(const OpenAPIFolder &folder)
{
    m_entries.reserve(folder.files.size());
    for (const OpenAPIFolder::File &file : folder.files) {
        const QString title = file.spec.title.trimmed();
        EndpointGroup group{QStringLiteral("file:") + file.id, title.isEmpty() ? file.id : title, file.id,
                            file.spec.endpoints};
        // The path stays searchable even where the title is shown instead.
        m_entries.append(entry(std::move(group), (file.id + u'\n' + file.spec.title).toLower(), false));
    }
}

QList<EndpointGroup> OpenAPINavigatorIndex::groups(QStringView search) const
{
    const QString query = search.toString().toLower();
    QList<EndpointGroup> result;
    for (const Entry &entry : m_entries) {
        const EndpointGroup &group = entry.group;
        if (query.isEmpty()) {
            if (!(group.endpoints.isEmpty() && entry.hidesWhenEmpty))
                result.append(group);
            continue;
        }
        // A hit on the group's own text keeps all its endpoints, but a search leaves out a file
        // without endpoints that an empty query would list.
        if (entry.haystack.contains(query)) {
            if (!group.endpoints.isEmpty())
                result.append(group);
            continue;
        }
        const QList<qsizetype> matches = entry.matchingEndpoints(query);
        if (matches.isEmpty())
            continue;
        if (matches.size() == group.endpoints.size()) {
            result.append(group);
            continue;
        }
        EndpointGroup matching{group.id, group.name, group.fileID, {}};
        matching.endpoints.reserve(matches.size());
        for (qsizetype i : matches)
            matching.endpoints.append(group.endpoints.at(i));
        result.append(std::move(matching));
    }
    return result;
}

} // namespace OpenAPIFeature
