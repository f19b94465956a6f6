#include "DesktopWorkspace/Tools/OpenAPI/QelAPIEngine.h"

#include "ScreenKit/QelPerformance.h"
#include "HostPlatform/Cancellation.h"

namespace DesktopWorkspace {

QelAPIDerived QelAPIEngine::derive(const Input &input)
{
    if (!m_revision || *m_revision != input.revision) {
        // Stays unset until the reading is complete, so a stopped reading is read again.
        m_revision.reset();
        m_document = withSignpostInterval("OpenAPI parse", [&] { return parse(input.text); });
        if (HostPlatform::isCancelled())
            return QelAPIDerived::empty();
        m_revision = input.revision;
        m_searchText.clear();
        m_searchText.reserve(m_document.endpoints.size());
        for (const QelAPIEndpoint &e : std::as_const(m_document.endpoints))
            m_searchText.append((e.method + u' ' + e.path + u' ' + e.summary).toLower());
    }
    if (HostPlatform::isCancelled())
        return QelAPIDerived::empty();
    return withSignpostInterval("OpenAPI filter", [&] { return filter(input); });
}

QelAPIDerived QelAPIEngine::filter(const Input &input) const
{
    QelAPIDerived result = m_document;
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
        auto group = groupOf.constFind(e.tag);
        if (group == groupOf.cend()) {
            group = groupOf.insert(e.tag, result.groups.size());
            result.groups.append({e.tag, {}});
        }
        result.groups[*group].endpoints.append(e);
    }
    if (input.selected) {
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
    if (!result.current && firstShown)
        result.current = *firstShown;
    if (!result.current && !result.endpoints.isEmpty())
        result.current = result.endpoints.front();
    return result;
}

} // namespace DesktopWorkspace
