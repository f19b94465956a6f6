#include "DesktopWorkspace/Tools/Logs/QelLogEngine.h"

#include "ScreenKit/QelPerformance.h"
#include "Engines/Log/QelLogParsing.h"
#include "HostPlatform/Cancellation.h"
#include "HostPlatform/ParallelPieces.h"
#include "Engines/Log/LogText.h"

#include <QStringMatcher>

#include <algorithm>
#include <utility>
#include <vector>

namespace DesktopWorkspace {

namespace {

// below this many rows a stretch costs less than starting a thread for it
constexpr qsizetype kRowsPerPiece = 50000;

// Whether the text's start reads as binary data: a NUL, or control characters and
// replaced undecodable bytes making more than one unit in fifty. Tabs, line breaks, form
// feeds and the escape that starts a terminal colour are log text.
bool looksBinary(QStringView text)
{
    const QStringView sample = text.first(std::min<qsizetype>(text.size(), 65536));
    qsizetype odd = 0;
    for (const QChar c : sample) {
        const char16_t u = c.unicode();
        if (u == 0)
            return true;
        if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r' && u != u'\f' && u != 0x1B) || u == 0x7F
            || u == 0xFFFD)
            ++odd;
    }
    return odd >= 4 && odd * 50 > sample.size();
}

} // namespace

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
    if (shown.isEmpty())
        return {};
    // sized once and filled in pieces at once, each from where its rows start
    const qsizetype pieces = HostPlatform::pieceCount(shown.size(), kRowsPerPiece);
    std::vector<qsizetype> starts(size_t(pieces) + 1, 0);
    HostPlatform::runPieces(pieces, [&](qsizetype k) {
        qsizetype length = 0;
        for (qsizetype row = shown.size() * k / pieces; row < shown.size() * (k + 1) / pieces; ++row)
            length += m_lines[shown[row]].raw.size() + 1;
        starts[size_t(k) + 1] = length;
    });
    for (size_t k = 1; k < starts.size(); ++k)
        starts[k] += starts[k - 1];
    QString text(starts.back() - 1, Qt::Uninitialized);
    QChar *data = text.data();
    HostPlatform::runPieces(pieces, [&](qsizetype k) {
        QChar *at = data + starts[size_t(k)];
        for (qsizetype row = shown.size() * k / pieces; row < shown.size() * (k + 1) / pieces; ++row) {
            if (row > 0)
                at[-1] = u'\n';
            const QString &raw = m_lines[shown[row]].raw;
            std::copy_n(raw.constData(), raw.size(), at);
            at += raw.size() + 1;
        }
    });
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
    // the entries of the log before are hundreds of thousands of blocks: freed beside, not waited for
    HostPlatform::releaseInBackground(std::exchange(m_lines, std::move(lines)));
    m_looksBinary = looksBinary(request.text);
    m_orders.clear();
    // The insights and the field summaries each read every entry once: they run beside the
    // counts and the lower-cased search texts, which are made in stretches at once.
    HostPlatform::BackgroundPiece insights(
        [&] { m_insights = withSignpostInterval("Logs insights", [&] { return QelLogInsights::make(m_lines); }); });
    QelLogFieldSummary::Summaries summaries;
    HostPlatform::BackgroundPiece fields(
        [&] { summaries = withSignpostInterval("Logs fields", [&] { return QelLogFieldSummary::summarize(m_lines); }); });
    countAndLowerEntries(request.text);
    insights.wait();
    fields.wait();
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

void QelLogEngine::countAndLowerEntries(const QString &text)
{
    const qsizetype n = m_lines.size();
    std::vector<QStringView> views(static_cast<size_t>(n));
    // only the entries' units are written: the rest of the copy is never touched or read
    QString lowered(text.size(), Qt::Uninitialized);
    const auto *const from = reinterpret_cast<const char16_t *>(text.constData());
    char16_t *const to = reinterpret_cast<char16_t *>(lowered.data());
    const qsizetype pieces = HostPlatform::pieceCount(n, kRowsPerPiece);
    std::vector<QStringList> apart(static_cast<size_t>(pieces));
    // on cache lines of their own, as each thread writes its counts per entry
    struct alignas(64) Counts
    {
        QHash<QUuid, int> rules;
        int unruled = 0;
        int matched = 0;
        int json = 0;
    };
    std::vector<Counts> counts(static_cast<size_t>(pieces));
    HostPlatform::runPieces(pieces, [&](qsizetype k) {
        Counts &count = counts[size_t(k)];
        for (qsizetype i = n * k / pieces; i < n * (k + 1) / pieces; ++i) {
            if (i % 256 == 0 && HostPlatform::isCancelled())
                return;
            const QelLogLine &line = m_lines[i];
            if (line.origin)
                ++count.rules[line.origin->ruleID];
            else
                ++count.unruled;
            count.matched += line.recognized ? 1 : 0;
            count.json += line.isJSON ? 1 : 0;
            const QString &raw = line.raw;
            const auto *units = reinterpret_cast<const char16_t *>(raw.constData());
            const qsizetype size = raw.size();
            if (units >= from && units + size <= from + text.size()) {
                // ASCII text without capitals is its own search text: its part of the copy
                // is never written, and its pages never made
                char16_t any = 0;
                qsizetype u = 0;
                for (; u < size && char16_t(units[u] - u'A') >= 26; ++u)
                    any |= units[u];
                const char16_t *search = units;
                if (u < size) {
                    char16_t *out = to + (units - from);
                    std::copy_n(units, u, out);
                    for (; u < size; ++u) {
                        const char16_t c = units[u];
                        any |= c;
                        out[u] = char16_t(c + (char16_t(c - u'A') < 26 ? 32 : 0));
                    }
                    search = out;
                }
                if (any < 0x80) {
                    views[size_t(i)] = QStringView(search, size);
                    continue;
                }
            }
            QStringList &own = apart[size_t(k)];
            own.append(raw.toLower());
            views[size_t(i)] = own.constLast();
        }
    });
    m_searchText = std::move(views);
    m_loweredLog = std::move(lowered);
    m_loweredApart = std::move(apart);
    for (const Counts &count : counts) {
        for (auto it = count.rules.begin(); it != count.rules.end(); ++it)
            m_ruleCounts[it.key()] += it.value();
        m_unruledCount += count.unruled;
        m_matchedCount += count.matched;
        m_jsonCount += count.json;
    }
}

QelLogProjection QelLogEngine::filter(const QelLogRequest &request, const QList<int> *order) const
{
    QelLogProjection projection;
    const QelLogFieldFilter::Extracted typed = QelLogFieldFilter::extract(request.query, m_fieldNames);
    std::vector<QelLogFieldFilter::Test> filters;
    for (const QelLogFieldFilter &filter : request.filters + typed.filters)
        filters.emplace_back(filter);
    const QString needle = LogFeature::LogText::trimWhitespaceAndNewlines(typed.freeText).toString().toLower();
    const QStringMatcher matcher(needle);
    const bool allLevels = request.level == u"All";
    const QString chip = request.level.toUpper();
    const qsizetype n = m_lines.size();
    // the entries are tested in stretches at once; each stretch keeps its own rows and counts,
    // on cache lines of their own (the threads grow them row by row)
    struct alignas(64) Stretch
    {
        QList<int> base;
        QList<int> shown;
        QHash<QString, int> counts;
    };
    const qsizetype pieces = HostPlatform::pieceCount(n, kRowsPerPiece);
    std::vector<Stretch> stretches(static_cast<size_t>(pieces));
    HostPlatform::runPieces(pieces, [&](qsizetype k) {
        Stretch &stretch = stretches[size_t(k)];
        // most entries share their level's text with an entry before them
        QString lastLevel;
        int *lastCount = nullptr;
        const qsizetype end = n * (k + 1) / pieces;
        for (qsizetype position = n * k / pieces; position < end; ++position) {
            if (position % 256 == 0 && HostPlatform::isCancelled())
                return;
            const int index = order ? (*order)[position] : int(position);
            const QelLogLine &line = m_lines[index];
            if (request.trace && line.request->trace != *request.trace)
                continue;
            if (!needle.isEmpty() && matcher.indexIn(m_searchText[index]) < 0)
                continue;
            if (!std::all_of(filters.begin(), filters.end(),
                             [&](const QelLogFieldFilter::Test &test) { return test(line); }))
                continue;
            stretch.base.append(index);
            if (!lastCount || !line.level.isSharedWith(lastLevel)) {
                lastLevel = line.level;
                lastCount = &stretch.counts[line.level];
            }
            ++*lastCount;
            if (allLevels || line.level == chip)
                stretch.shown.append(index);
        }
    });
    if (HostPlatform::isCancelled())
        return {};
    if (stretches.size() == 1) {
        projection.base = std::move(stretches.front().base);
        projection.shown = std::move(stretches.front().shown);
        projection.counts = std::move(stretches.front().counts);
    } else {
        qsizetype baseSize = 0;
        qsizetype shownSize = 0;
        for (const Stretch &stretch : stretches) {
            baseSize += stretch.base.size();
            shownSize += stretch.shown.size();
        }
        projection.base.reserve(baseSize);
        projection.shown.reserve(shownSize);
        for (const Stretch &stretch : stretches) {
            projection.base.append(stretch.base);
            projection.shown.append(stretch.shown);
            for (auto it = stretch.counts.begin(); it != stretch.counts.end(); ++it)
                projection.counts[it.key()] += it.value();
        }
    }
    projection.ruleCounts = m_ruleCounts;
    projection.unruledCount = m_unruledCount;
    projection.matchedCount = m_matchedCount;
    projection.looksBinary = m_looksBinary;
    projection.lines = m_lines;
    projection.jsonCount = m_jsonCount;
    projection.insights = m_insights;
    projection.fields = m_fields;
    projection.sourceCount = m_sourceCount;
    projection.typedFilters = typed.filters;
    return projection;
}

} // namespace DesktopWorkspace
