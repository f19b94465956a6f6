#include "WorkspaceFeature/Inspection/LogFilter.h"

#include "WorkspaceFeature/Inspection/PasteLogLevel.h"

#include "HostPlatform/Text.h"

#include <limits>
#include <numeric>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature {

std::optional<qint64> wholeDecimalInteger(QStringView text)
{
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text = text.sliced(1);
    }
    if (text.isEmpty())
        return std::nullopt;
    // Gathered as a negative number, whose range reaches one further than the positive.
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    qint64 value = 0;
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit < u'0' || unit > u'9')
            return std::nullopt;
        const int digit = unit - u'0';
        if (value < (lowest + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    if (value == lowest)
        return std::nullopt;
    return -value;
}

std::optional<QString> httpStatusClass(QStringView status)
{
    const std::optional<qint64> number = wholeDecimalInteger(HostPlatform::Text::trimmedWhitespace(status));
    if (!number || *number < 100 || *number > 599)
        return std::nullopt;
    return LogClassification::statusClasses[size_t(*number / 100 - 1)].toString();
}

QString serviceName(const LogFeature::LogSummaryRow &row)
{
    static constexpr QStringView candidates[] = {u"service", u"service.name", u"service_name", u"app", u"application",
                                                 u"component", u"logger", u"source", u"pod"};
    for (const QStringView candidate : candidates) {
        for (const LogFeature::LogField &field : row.fields) {
            const QStringView name = field.nameView();
            // Lower-casing can change a name's length only outside ASCII, and every
            // candidate is ASCII.
            if (name.size() == candidate.size() && name.compare(candidate, Qt::CaseInsensitive) == 0
                && name.toString().toLower() == candidate) {
                if (!field.valueView().isEmpty())
                    return field.value();
                break;
            }
        }
    }
    return {};
}

bool LogFilter::isActive() const
{
    return !statuses.isEmpty() || !levels.isEmpty() || hasStackTrace || service.has_value();
}

bool LogFilter::matches(const LogFeature::LogSummaryRow &row) const
{
    if (!statuses.isEmpty()) {
        const auto statusClass = httpStatusClass(row.status);
        if (!statusClass || !statuses.contains(*statusClass))
            return false;
    }
    if (!levels.isEmpty()) {
        const auto level = normalizedLogLevel(row.level);
        if (!level || !levels.contains(*level))
            return false;
    }
    if (hasStackTrace && !row.stackTrace)
        return false;
    if (service && serviceName(row) != *service)
        return false;
    return true;
}

QList<LogFeature::LogSummaryRow> LogFilter::filtered(const QList<LogFeature::LogSummaryRow> &rows) const
{
    if (!isActive())
        return rows;
    QList<LogFeature::LogSummaryRow> kept;
    for (const LogFeature::LogSummaryRow &row : rows) {
        if (matches(row))
            kept.append(row);
    }
    return kept;
}

size_t qHash(const LogFilter &filter, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, qHash(filter.statuses));
    seed = combine(seed, qHash(filter.levels));
    seed = combine(seed, filter.hasStackTrace);
    seed = combine(seed, filter.service.has_value());
    return combine(seed, filter.service.value_or(QString()));
}

namespace {

template<size_t N>
qint8 indexIn(const std::array<QStringView, N> &names, QStringView name)
{
    for (size_t i = 0; i < N; ++i) {
        if (names[i] == name)
            return qint8(i);
    }
    return -1;
}

} // namespace

LogClassification::LogClassification(const QList<LogFeature::LogSummaryRow> &rows)
{
    m_classes.reserve(rows.size());
    // Logs repeat a handful of level words and statuses: each distinct text is read once.
    QHash<QString, qint8> levels;
    QHash<QString, qint8> statuses;
    for (const LogFeature::LogSummaryRow &row : rows) {
        Classes classes;
        auto status = statuses.constFind(row.status);
        if (status == statuses.cend()) {
            const auto statusClass = httpStatusClass(row.status);
            status = statuses.insert(row.status, statusClass ? indexIn(statusClasses, *statusClass) : qint8(-1));
        }
        classes.status = *status;
        auto level = levels.constFind(row.level);
        if (level == levels.cend()) {
            const auto name = normalizedLogLevel(row.level);
            level = levels.insert(row.level, name ? indexIn(levelNames, *name) : qint8(-1));
        }
        classes.level = *level;
        classes.trace = row.stackTrace.has_value();
        if (classes.status >= 0)
            ++m_statusCounts[size_t(classes.status)];
        if (classes.level >= 0)
            ++m_levelCounts[size_t(classes.level)];
        m_traceCount += classes.trace;
        m_classes.append(classes);
    }
}

LogClassification::Mask LogClassification::maskOf(const LogFilter &filter)
{
    Mask mask;
    for (const QString &status : filter.statuses) {
        if (const qint8 i = indexIn(statusClasses, status); i >= 0)
            mask.statuses |= quint8(1u << i);
    }
    for (const QString &level : filter.levels) {
        if (const qint8 i = indexIn(levelNames, level); i >= 0)
            mask.levels |= quint8(1u << i);
    }
    mask.nothing = (!filter.statuses.isEmpty() && !mask.statuses) || (!filter.levels.isEmpty() && !mask.levels);
    mask.trace = filter.hasStackTrace;
    return mask;
}

bool LogClassification::passes(Classes classes, const Mask &mask)
{
    if (mask.statuses && (classes.status < 0 || !(mask.statuses & (1u << classes.status))))
        return false;
    if (mask.levels && (classes.level < 0 || !(mask.levels & (1u << classes.level))))
        return false;
    return !mask.trace || classes.trace;
}

template<typename Visit>
void LogClassification::visitMatches(const QList<LogFeature::LogSummaryRow> &rows, const LogFilter &filter,
                                     Visit visit) const
{
    const Mask mask = maskOf(filter);
    if (mask.nothing)
        return;
    for (qsizetype i = 0; i < m_classes.size(); ++i) {
        if (passes(m_classes[i], mask) && (!filter.service || serviceName(rows[i]) == *filter.service))
            visit(i);
    }
}

qsizetype LogClassification::matchCount(const QList<LogFeature::LogSummaryRow> &rows, const LogFilter &filter) const
{
    if (!filter.isActive())
        return m_classes.size();
    qsizetype count = 0;
    visitMatches(rows, filter, [&](qsizetype) { ++count; });
    return count;
}

QList<qsizetype> LogClassification::matchingIndices(const QList<LogFeature::LogSummaryRow> &rows,
                                                    const LogFilter &filter) const
{
    QList<qsizetype> indices;
    if (!filter.isActive()) {
        indices.resize(m_classes.size());
        std::iota(indices.begin(), indices.end(), qsizetype(0));
        return indices;
    }
    visitMatches(rows, filter, [&](qsizetype i) { indices.append(i); });
    return indices;
}

} // namespace WorkspaceFeature
