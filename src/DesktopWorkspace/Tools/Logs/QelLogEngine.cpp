#include "DesktopWorkspace/Tools/Logs/QelLogEngine.h"

#include "DesktopWorkspace/Kit/QelPerformance.h"
#include "DesktopWorkspace/Tools/Logs/QelLogParsing.h"
#include "HostPlatform/Cancellation.h"
#include "LogFeature/Engine/LogText.h"

namespace DesktopWorkspace {

int QelLogEngine::parseCount() const
{
    const std::lock_guard lock(m_mutex);
    return m_parseCount;
}

QelLogProjection QelLogEngine::project(const QelLogRequest &request)
{
    const std::lock_guard lock(m_mutex);
    if (!m_revision || *m_revision != request.revision || m_rules != request.rules) {
        if (!parse(request))
            return {};
    }
    const QList<int> *order = nullptr;
    if (request.order != QelLogOrder::written) {
        auto found = m_orders.find(request.order);
        if (found == m_orders.end()) {
            QList<int> positions = withSignpostInterval(
                "Logs sort", [&] { return QelLogTime::order(m_lines, request.order == QelLogOrder::newestFirst); });
            found = m_orders.insert(request.order, std::move(positions));
        }
        order = &*found;
    }
    QelLogProjection projection = withSignpostInterval("Logs filter", [&] { return filter(request, order); });
    // The same rows keep the copy text they had, shared: the screen then sees at a glance
    // that it did not change, instead of comparing hundreds of megabytes.
    if (!m_shownText || m_shown != projection.shown) {
        m_shown = projection.shown;
        m_shownText = copyText(projection.shown);
    }
    projection.shownText = *m_shownText;
    return projection;
}

QString QelLogEngine::copyText(const QList<int> &shown) const
{
    // sized once, so that a large log's copy text is not grown again and again
    qsizetype length = shown.size();
    for (const int index : shown)
        length += m_lines[index].raw.size();
    QString text;
    text.reserve(length);
    for (const int index : shown) {
        if (!text.isEmpty())
            text += u'\n';
        text += m_lines[index].raw;
    }
    return text;
}

bool QelLogEngine::parse(const QelLogRequest &request)
{
    QList<QelLogRule::Compiled> compiled;
    for (const QelLogRule &rule : request.rules) {
        if (auto ready = rule.compile())
            compiled.append(std::move(*ready));
    }
    QList<QelLogLine> lines =
        withSignpostInterval("Logs parse", [&] { return parseLogLines(request.text, request.sources, compiled); });
    if (HostPlatform::isCancelled())
        return false;
    m_revision.reset();
    m_shownText.reset();
    m_rules = request.rules;
    m_ruleCounts.clear();
    m_unruledCount = 0;
    m_matchedCount = 0;
    m_jsonCount = 0;
    m_searchText.clear();
    m_searchText.reserve(lines.size());
    for (const QelLogLine &line : lines) {
        if (line.ruleID)
            ++m_ruleCounts[*line.ruleID];
        else
            ++m_unruledCount;
        m_matchedCount += line.recognized ? 1 : 0;
        m_jsonCount += line.isJSON ? 1 : 0;
        m_searchText.append(line.raw.toLower());
    }
    m_lines = std::move(lines);
    m_orders.clear();
    m_insights = withSignpostInterval("Logs insights", [&] { return QelLogInsights::make(m_lines); });
    auto summaries = withSignpostInterval("Logs fields", [&] { return QelLogFieldSummary::summarize(m_lines); });
    m_fieldNames = std::move(summaries.knownNames);
    m_fields = std::move(summaries.fields);
    QSet<QString> names;
    for (const QelLogSourceMark &mark : request.sources) {
        if (!mark.name.isEmpty())
            names.insert(mark.name);
    }
    m_sourceCount = int(names.size());
    if (HostPlatform::isCancelled())
        return false;
    m_revision = request.revision;
    ++m_parseCount;
    return true;
}

QelLogProjection QelLogEngine::filter(const QelLogRequest &request, const QList<int> *order) const
{
    QelLogProjection projection;
    const QelLogFieldFilter::Extracted typed = QelLogFieldFilter::extract(request.query, m_fieldNames);
    std::vector<QelLogFieldFilter::Test> filters;
    for (const QelLogFieldFilter &filter : request.filters + typed.filters)
        filters.emplace_back(filter);
    const QString needle = LogFeature::LogText::trimWhitespaceAndNewlines(typed.freeText).toString().toLower();
    const bool allLevels = request.level == u"All";
    const QString chip = request.level.toUpper();
    const qsizetype n = m_lines.size();
    // most entries share their level's text with an entry before them
    QString lastLevel;
    int *lastCount = nullptr;
    for (qsizetype position = 0; position < n; ++position) {
        if (position % 256 == 0 && HostPlatform::isCancelled())
            return {};
        const int index = order ? (*order)[position] : int(position);
        const QelLogLine &line = m_lines[index];
        if (request.trace && line.trace != *request.trace)
            continue;
        if (!needle.isEmpty() && !m_searchText[index].contains(needle))
            continue;
        if (!std::all_of(filters.begin(), filters.end(), [&](const QelLogFieldFilter::Test &test) { return test(line); }))
            continue;
        projection.base.append(index);
        if (!lastCount || !line.level.isSharedWith(lastLevel)) {
            lastLevel = line.level;
            lastCount = &projection.counts[line.level];
        }
        ++*lastCount;
        if (allLevels || line.level == chip)
            projection.shown.append(index);
    }
    projection.ruleCounts = m_ruleCounts;
    projection.unruledCount = m_unruledCount;
    projection.matchedCount = m_matchedCount;
    projection.lines = m_lines;
    projection.jsonCount = m_jsonCount;
    projection.insights = m_insights;
    projection.fields = m_fields;
    projection.sourceCount = m_sourceCount;
    projection.typedFilters = typed.filters;
    return projection;
}

} // namespace DesktopWorkspace
