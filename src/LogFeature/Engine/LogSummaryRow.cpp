#include "LogFeature/Engine/LogSummaryRow.h"

#include "HostPlatform/Regex.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>

namespace LogFeature {

namespace {

std::optional<double> readFiniteNumber(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    const char *begin = bytes.constData();
    const char *end = begin + bytes.size();
    if (begin == end)
        return std::nullopt;
    bool negative = false;
    if (*begin == '+' || *begin == '-') {
        negative = *begin == '-';
        ++begin;
        if (begin == end || *begin == '+' || *begin == '-')
            return std::nullopt;
    }
    double value = 0;
    const auto [ptr, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || ptr != end || !std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

} // namespace

LogSummaryColumn LogSummaryRow::column(QStringView name)
{
    const QString lower = name.toString().toLower();
    static const QHash<QString, LogSummaryColumn> table = [] {
        QHash<QString, LogSummaryColumn> map;
        for (const char16_t *n : {u"time", u"timestamp", u"ts", u"@timestamp"})
            map.insert(QString::fromUtf16(n), LogSummaryColumn::time);
        for (const char16_t *n : {u"level", u"severity", u"severity_text", u"severitytext", u"log.level", u"loglevel",
                                  u"log_level"})
            map.insert(QString::fromUtf16(n), LogSummaryColumn::level);
        for (const char16_t *n : {u"method", u"http.method", u"http_method"})
            map.insert(QString::fromUtf16(n), LogSummaryColumn::method);
        for (const char16_t *n : {u"msg", u"message", u"log", u"event", u"body"})
            map.insert(QString::fromUtf16(n), LogSummaryColumn::message);
        for (const char16_t *n : {u"status", u"status_code", u"http.status_code", u"http_status"})
            map.insert(QString::fromUtf16(n), LogSummaryColumn::status);
        for (const char16_t *n : {u"duration_ms", u"elapsed_ms", u"latency_ms", u"duration", u"elapsed", u"latency"})
            map.insert(QString::fromUtf16(n), LogSummaryColumn::duration);
        return map;
    }();
    return table.value(lower, LogSummaryColumn::other);
}

QString LogSummaryRow::displayValue(const QString &value, QStringView name)
{
    const LogSummaryColumn kind = column(name);
    if (kind == LogSummaryColumn::time) {
        static const HostPlatform::Regex clock(uR"re(\d{2}:\d{2}:\d{2}(?:\.\d+)?)re");
        const auto match = clock.firstMatch(value);
        if (!match)
            return value;
        QString text = match->captured(value).toString();
        const qsizetype dot = text.indexOf(u'.');
        if (dot >= 0)
            text.truncate(std::min(text.size(), dot + 4));
        return text;
    }
    if (kind == LogSummaryColumn::duration && name.toString().toLower().endsWith(u"_ms")) {
        if (const auto number = readFiniteNumber(value)) {
            if (*number >= 1000)
                return QString::asprintf("%.2fs", *number / 1000);
            return value + u"ms"_qs;
        }
    }
    return value;
}

QString LogSummaryRow::columnValue(LogSummaryColumn kind, const LogRow &row)
{
    for (const LogField &field : row.fields) {
        if (column(field.nameView()) == kind)
            return displayValue(field.value(), field.nameView());
    }
    return QString();
}

QString LogSummaryRow::timeValue(const LogRow &row)
{
    for (const LogField &field : row.fields) {
        if (column(field.nameView()) == LogSummaryColumn::time)
            return field.value();
    }
    return QString();
}

QStringList LogSummaryRow::sortedByColumn(const QStringList &names)
{
    QStringList sorted = names;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const QString &a, const QString &b) { return int(column(a)) < int(column(b)); });
    return sorted;
}

QList<LogField> LogSummaryRow::orderedFields(const QList<LogField> &fields)
{
    QList<LogField> sorted = fields;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const LogField &a, const LogField &b) { return int(column(a.nameView())) < int(column(b.nameView())); });
    return sorted;
}

int LogSummaryRow::levelRank(QStringView level)
{
    if (level == u"ERROR" || level == u"FATAL" || level == u"CRITICAL" || level == u"SEVERE")
        return 0;
    if (level == u"WARN" || level == u"WARNING")
        return 1;
    if (level == u"INFO" || level == u"NOTICE")
        return 2;
    return 3;
}

LogSummaryRow LogSummaryRow::make(const LogRow &row)
{
    LogSummaryRow summary;
    summary.id = row.id;
    summary.time = columnValue(LogSummaryColumn::time, row);
    summary.status = columnValue(LogSummaryColumn::status, row);
    summary.duration = columnValue(LogSummaryColumn::duration, row);
    summary.method = columnValue(LogSummaryColumn::method, row).toUpper();
    summary.level = row.level().value_or(QString());
    summary.message = row.message();
    for (const LogField &field : row.fields) {
        if (column(field.nameView()) == LogSummaryColumn::other)
            summary.extra.append(field);
    }
    summary.fields = orderedFields(row.fields);
    summary.raw = row.raw;
    if (row.stackTrace)
        summary.stackTrace = *row.stackTrace;
    summary.wasRepaired = row.wasRepaired;
    return summary;
}

QList<LogSummaryRow> LogSummaryRow::rows(const QList<LogRow> &rows)
{
    QList<LogSummaryRow> result;
    result.reserve(rows.size());
    for (const LogRow &row : rows)
        result.append(make(row));
    return result;
}

QStringList LogSnapshot::defaultColumns(const QStringList &columns)
{
    const QStringList sorted = LogSummaryRow::sortedByColumn(columns);
    QStringList mapped;
    for (const QString &name : sorted) {
        if (LogSummaryRow::column(name) != LogSummaryColumn::other)
            mapped.append(name);
    }
    if (mapped.size() >= 3)
        return mapped;
    return sorted.mid(0, 6);
}

} // namespace LogFeature
