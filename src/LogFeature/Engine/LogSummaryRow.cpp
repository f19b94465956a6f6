/*
 * Sorts log fields into a fixed set of columns by their names and condenses a log row into the
 * values a summary shows. The name lookup in column() is the base of the rest: display formatting,
 * both stable sorts, make() and the default column choice go through it. The numeric order of
 * LogSummaryColumn is therefore also the display order, with other last. rows() runs make() over a
 * whole list in pieces on several threads, so what make() calls must not change shared state.
 */
#include "LogFeature/Engine/LogSummaryRow.h"

#include "HostPlatform/ParallelPieces.h"
#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>

namespace LogFeature {

namespace {

struct ColumnName
{
    QStringView name;
    LogSummaryColumn column;
};

// Every name a column takes, in lower case.
constexpr ColumnName columnNames[] = {
    {u"time", LogSummaryColumn::time},          {u"timestamp", LogSummaryColumn::time},
    {u"ts", LogSummaryColumn::time},            {u"@timestamp", LogSummaryColumn::time},
    {u"level", LogSummaryColumn::level},        {u"severity", LogSummaryColumn::level},
    {u"severity_text", LogSummaryColumn::level}, {u"severitytext", LogSummaryColumn::level},
    {u"log.level", LogSummaryColumn::level},    {u"loglevel", LogSummaryColumn::level},
    {u"log_level", LogSummaryColumn::level},    {u"method", LogSummaryColumn::method},
    {u"http.method", LogSummaryColumn::method}, {u"http_method", LogSummaryColumn::method},
    {u"msg", LogSummaryColumn::message},        {u"message", LogSummaryColumn::message},
    {u"log", LogSummaryColumn::message},        {u"event", LogSummaryColumn::message},
    {u"body", LogSummaryColumn::message},       {u"status", LogSummaryColumn::status},
    {u"status_code", LogSummaryColumn::status}, {u"http.status_code", LogSummaryColumn::status},
    {u"http_status", LogSummaryColumn::status}, {u"duration_ms", LogSummaryColumn::duration},
    {u"elapsed_ms", LogSummaryColumn::duration}, {u"latency_ms", LogSummaryColumn::duration},
    {u"duration", LogSummaryColumn::duration},  {u"elapsed", LogSummaryColumn::duration},
    {u"latency", LogSummaryColumn::duration},
};

// The length of "http.status_code", the longest name in the table. A longer name added there is
// never matched until this grows, because column() turns away longer input before it compares.
constexpr qsizetype longestColumnName = 16;

// Rows are condensed in pieces of at least this many on threads of their own.
constexpr qsizetype rowsPerPiece = 8192;

} // namespace

// Matches without regard to ASCII case, so "Level" and "LEVEL" both give level. An empty or
// unlisted name gives other.
LogSummaryColumn LogSummaryRow::column(QStringView name)
{
    // Only ASCII letters lower-case to the ASCII names above, so any other text is no
    // column's; that saves lower-casing a copy of every name.
    if (name.size() > longestColumnName)
        return LogSummaryColumn::other;
    // The size check above keeps the loop inside this stack buffer, so a lookup needs no heap
    // allocation.
    char16_t lower[longestColumnName];
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        if (c > 0x7F)
            return LogSummaryColumn::other;
        lower[i] = c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    }
    const QStringView key(lower, name.size());
    for (const ColumnName &entry : columnNames) {
        if (entry.name == key)
            return entry.column;
    }
    return LogSummaryColumn::other;
}

// Shortens a value for display according to the column of its name, and returns it unchanged when
// no rule fits.
QString LogSummaryRow::displayValue(const QString &value, QStringView name)
{
    const LogSummaryColumn kind = column(name);
    if (kind == LogSummaryColumn::time) {
        // Built once on first use and then shared by the threads that rows() starts.
        static const HostPlatform::Regex clock(uR"re(\d{2}:\d{2}:\d{2}(?:\.\d+)?)re");
        const auto match = clock.firstMatch(value);
        if (!match)
            return value;
        QString text = match->captured(value).toString();
        const qsizetype dot = text.indexOf(u'.');
        // Keeps at most three fraction digits: "2024-05-01T12:34:56.789123Z" matches as
        // "12:34:56.789123", its dot is at 8, and the cut at 12 leaves "12:34:56.789". A shorter
        // fraction stays as it is.
        if (dot >= 0)
            text.truncate(std::min(text.size(), dot + 4));
        return text;
    }
    // The unit is known from the name alone, so a plain "duration" field is left as written. For
    // "duration_ms", "250" becomes "250ms" and "1532" becomes "1.53s".
    if (kind == LogSummaryColumn::duration && name.endsWith(u"_ms", Qt::CaseInsensitive)) {
        if (const auto number = HostPlatform::Text::readCNumber(value)) {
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

// Gives the first time field as logged, date and zone included, where columnValue() would cut it
// to the clock time.
QString LogSummaryRow::timeValue(const LogRow &row)
{
    for (const LogField &field : row.fields) {
        if (column(field.nameView()) == LogSummaryColumn::time)
            return field.value();
    }
    return QString();
}

// Names of the same column keep their given order, since the sort is stable.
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

// Lower ranks are more severe. The comparison is exact, so "error" in lower case falls through to
// 3, as does an empty level.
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
    // Each field's column, looked up once; the first field of a column gives its value.
    QVarLengthArray<LogSummaryColumn, 16> columns;
    // Indexed by the column's number, so each column except other must have a value below 6. The
    // pointers lead into row.fields and hold while row lives.
    std::array<const LogField *, 6> first{};
    for (const LogField &field : row.fields) {
        const LogSummaryColumn kind = column(field.nameView());
        columns.append(kind);
        // A second field of a known column goes neither into extra nor over the first value, but
        // it still appears in summary.fields.
        if (kind == LogSummaryColumn::other)
            summary.extra.append(field);
        else if (!first[size_t(kind)])
            first[size_t(kind)] = &field;
    }
    const auto valueOf = [&first](LogSummaryColumn kind) {
        const LogField *field = first[size_t(kind)];
        return field ? displayValue(field->value(), field->nameView()) : QString();
    };
    summary.time = valueOf(LogSummaryColumn::time);
    summary.status = valueOf(LogSummaryColumn::status);
    summary.duration = valueOf(LogSummaryColumn::duration);
    summary.method = valueOf(LogSummaryColumn::method).toUpper();
    summary.level = row.level().value_or(QString());
    summary.message = row.message();
    // A stable order by column: the fields of each column in the entry's order.
    summary.fields.reserve(row.fields.size());
    // One pass per column value, with columns[i] standing for row.fields[i]. A column numbered
    // above other would lose its fields here.
    for (int kind = 0; kind <= int(LogSummaryColumn::other); ++kind) {
        for (qsizetype i = 0; i < row.fields.size(); ++i) {
            if (int(columns[i]) == kind)
                summary.fields.append(row.fields[i]);
        }
    }
    summary.raw = row.raw;
    if (row.stackTrace)
        summary.stackTrace = *row.stackTrace;
    summary.wasRepaired = row.wasRepaired;
    return summary;
}

QList<LogSummaryRow> LogSummaryRow::rows(const QList<LogRow> &rows)
{
    // Sized up front so that each thread writes to slots of its own and the list never grows while
    // they run.
    QList<LogSummaryRow> result(rows.size());
    LogSummaryRow *const out = result.data(); // detached once, before the threads
    const qsizetype pieces = HostPlatform::pieceCount(rows.size(), rowsPerPiece);
    HostPlatform::runPieces(pieces, [&](qsizetype k) {
        // Each piece ends where the next begins, so no row is skipped or done twice: 20000 rows in
        // 3 pieces split at 6666 and 13333.
        const qsizetype from = rows.size() * k / pieces;
        const qsizetype to = rows.size() * (k + 1) / pieces;
        for (qsizetype i = from; i < to; ++i)
            out[i] = make(rows[i]);
    });
    return result;
}

// With three or more known columns the unknown ones are dropped and there is no upper limit.
// Otherwise the first six names are taken, known ones first: "foo", "msg" and "ts" have two known
// names, so all three stay, with "foo" last.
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
