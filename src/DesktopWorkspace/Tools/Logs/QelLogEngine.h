#pragma once

#include "Engines/Log/QelLogFieldFilter.h"
#include "Engines/Log/QelLogLine.h"
#include "Engines/Log/QelLogRule.h"
#include "DesktopWorkspace/Tools/Logs/QelLogSummaries.h"
#include "Engines/Log/QelLogTime.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <mutex>
#include <optional>
#include <vector>

namespace DesktopWorkspace {

// What the Logs tool shows for one request.
struct QelLogProjection
{
    QHash<QUuid, int> ruleCounts;
    int unruledCount = 0;
    int matchedCount = 0;
    bool looksBinary = false; // the text is binary data rather than log text
    QList<QelLogLine> lines; // all entries in written order
    // Positions in `lines`, in display order: entries that pass the trace, search text and
    // field filters, and those of them that also pass the level chip (the table's rows).
    QList<int> base;
    QList<int> shown;
    QHash<QString, int> counts; // entries of `base` per level
    int jsonCount = 0;
    QelLogInsights insights;
    QList<QelLogFieldSummary> fields;
    int sourceCount = 0;
    QList<QelLogFieldFilter> typedFilters;
    QString shownText; // the raw texts of `shown`, joined with line feeds, for copying

    const QelLogLine &shownLine(qsizetype row) const { return lines[shown[row]]; }
};

struct QelLogRequest
{
    quint64 revision = 0;
    QString text;
    QString query;
    QString level = QStringLiteral("All");
    std::optional<QString> trace;
    QelLogOrder order = QelLogOrder::written;
    QList<QelLogFieldFilter> filters;
    QList<QelLogSourceMark> sources;
    QList<QelLogRule> rules;
};

// Turns requests of the Logs tool into projections, one at a time, off the main thread.
// It keeps what it parsed for the current text revision and rule list, so search, level,
// trace, filters and order only re-run the filter step. Cancellation of the calling task
// gives the empty projection.
class QelLogEngine
{
public:
    QelLogProjection project(const QelLogRequest &request);
    int parseCount() const;

private:
    bool parse(const QelLogRequest &request);
    QelLogProjection filter(const QelLogRequest &request, const QList<int> *order) const;
    // The raw texts of `shown`, joined with line feeds.
    QString copyText(const QList<int> &shown) const;
    // The rule, layout and JSON counts and the search texts of the entries of `text`.
    void countAndLowerEntries(const QString &text);

    mutable std::mutex m_mutex;
    std::optional<quint64> m_revision;
    QList<QelLogLine> m_lines;
    // Each entry's text lower-cased for the search: a view into the log lowered in place
    // where the entry is ASCII text of the log (nearly always), else into a copy of its own.
    std::vector<QStringView> m_searchText;
    QString m_loweredLog;
    std::vector<QStringList> m_loweredApart;
    int m_jsonCount = 0;
    QelLogInsights m_insights;
    QHash<QelLogOrder, QList<int>> m_orders;
    QSet<QString> m_fieldNames;
    QList<QelLogFieldSummary> m_fields;
    int m_sourceCount = 0;
    int m_parseCount = 0;
    QList<QelLogRule> m_rules;
    QHash<QUuid, int> m_ruleCounts;
    int m_unruledCount = 0;
    int m_matchedCount = 0;
    bool m_looksBinary = false;
    // The rows of the last projection and their copy text, for the current parse.
    QList<int> m_shown;
    std::optional<QString> m_shownText;
};

} // namespace DesktopWorkspace
