#pragma once

#include "OpenAPIFeature/Explorer/EndpointGroup.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace OpenAPIFeature {

struct OpenAPIFolder;
struct OpenAPISpec;

// The navigator's groups with their search texts lower-cased once, so a keystroke in the
// search field costs only substring tests. Immutable once built.
class OpenAPINavigatorIndex
{
public:
    // Tag groups: the declared tags in their order, then the tags only endpoints name, an
    // untagged endpoint counting as "Endpoints".
    explicit OpenAPINavigatorIndex(const OpenAPISpec &spec);
    // One group per file, in the folder's order.
    explicit OpenAPINavigatorIndex(const OpenAPIFolder &folder);

    // The groups to list for a search text as typed: lower-cased, not trimmed, matched as
    // one piece against a group's own text (all its endpoints) or each endpoint's.
    QList<EndpointGroup> groups(QStringView search) const;

private:
    struct Entry
    {
        EndpointGroup group;
        QString haystack;
        // The endpoints' own search texts one after another, each ending with a U+0000, and
        // where each begins (then the total length): one scan finds every endpoint that holds
        // the query, instead of one search per endpoint.
        QString endpointHaystacks;
        QList<qsizetype> endpointStarts;
        bool hidesWhenEmpty = false; // tag groups are left out without endpoints

        // The indices of the endpoints whose own text holds `query`, ascending.
        QList<qsizetype> matchingEndpoints(QStringView query) const;
    };

    static Entry entry(EndpointGroup group, QString haystack, bool hidesWhenEmpty);

    QList<Entry> m_entries;
};

} // namespace OpenAPIFeature
