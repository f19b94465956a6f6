#include "Engines/Log/LogSummaryRow.h"
#include "Engines/Log/LogLineStart.h"

#include "Engines/Log/LogSharedTexts_p.h"
#include "Engines/Log/LogSummaryMaker_p.h"

#include "HostPlatform/ParallelPieces.h"
#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <utility>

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
    {u"time_local", LogSummaryColumn::time},    {u"time_iso8601", LogSummaryColumn::time}, // nginx's
    {u"level", LogSummaryColumn::level},        {u"severity", LogSummaryColumn::level},
    {u"severity_text", LogSummaryColumn::level}, {u"severitytext", LogSummaryColumn::level},
    {u"log.level", LogSummaryColumn::level},    {u"loglevel", LogSummaryColumn::level},
    {u"log_level", LogSummaryColumn::level},    {u"lvl", LogSummaryColumn::level},
    {u"method", LogSummaryColumn::method},
    {u"http.method", LogSummaryColumn::method}, {u"http_method", LogSummaryColumn::method},
    {u"msg", LogSummaryColumn::message},        {u"message", LogSummaryColumn::message},
    {u"log", LogSummaryColumn::message},        {u"event", LogSummaryColumn::message},
    {u"body", LogSummaryColumn::message},       {u"status", LogSummaryColumn::status},
    {u"status_code", LogSummaryColumn::status}, {u"http.status_code", LogSummaryColumn::status},
    {u"http_status", LogSummaryColumn::status}, {u"duration_ms", LogSummaryColumn::duration},
    {u"elapsed_ms", LogSummaryColumn::duration}, {u"latency_ms", LogSummaryColumn::duration},
    {u"duration", LogSummaryColumn::duration},  {u"elapsed", LogSummaryColumn::duration},
    {u"latency", LogSummaryColumn::duration},
    {u"__realtime_timestamp", LogSummaryColumn::time}, // journalctl -o json
};

constexpr qsizetype longestColumnName = 20;

// The ASCII letters the names above start with.
constexpr std::array<bool, 128> columnInitials = [] {
    std::array<bool, 128> initials{};
    for (const ColumnName &entry : columnNames)
        initials[entry.name.front().unicode()] = true;
    return initials;
}();

// The clock of a time value, its fraction after a point or a comma (Python's logging and
// log4j write a comma); asciiClock reads it in ASCII text.
constexpr char16_t clockPattern[] = uR"re(\d{2}:\d{2}:\d{2}(?:[.,]\d+)?)re";

// Rows are condensed in pieces of at least this many on threads of their own.
constexpr qsizetype rowsPerPiece = 2048;

} // namespace

LogSummaryColumn LogSummaryRow::column(QStringView name)
{
    // Only ASCII letters lower-case to the ASCII names above, so any other text is no
    // column's; the first letter rules out most names.
    if (name.isEmpty() || name.size() > longestColumnName)
        return LogSummaryColumn::other;
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    const char16_t first = lower(name.front().unicode());
    if (first >= 0x80 || !columnInitials[first])
        return LogSummaryColumn::other;
    for (const ColumnName &entry : columnNames) {
        if (entry.name.size() != name.size() || entry.name.front() != first)
            continue;
        qsizetype i = 1;
        while (i < name.size() && lower(name[i].unicode()) == entry.name[i].unicode())
            ++i;
        if (i == name.size())
            return entry.column;
    }
    return LogSummaryColumn::other;
}

namespace {

// The first match of clockPattern in ASCII text, where its \d is an ASCII digit.
std::optional<QStringView> asciiClock(QStringView text)
{
    const auto digit = [text](qsizetype i) { return text[i] >= u'0' && text[i] <= u'9'; };
    const auto pair = [&digit](qsizetype i) { return digit(i) && digit(i + 1); };
    for (qsizetype i = 0; i + 8 <= text.size(); ++i) {
        if (!pair(i) || text[i + 2] != u':' || !pair(i + 3) || text[i + 5] != u':' || !pair(i + 6))
            continue;
        qsizetype end = i + 8;
        if (end + 1 < text.size() && (text[end] == u'.' || text[end] == u',') && digit(end + 1)) {
            for (end += 2; end < text.size() && digit(end);)
                ++end;
        }
        return text.sliced(i, end - i);
    }
    return std::nullopt;
}

// What a time column shows of a value: its clock with at most three digits of the
// fraction, as written, or the whole value when it holds none.
QStringView clockPart(QStringView value)
{
    std::optional<QStringView> clock;
    // an access log's "14/Mar/2026:10:12:33 +0000", whose year runs into its clock
    if (LogLineStart::opensWithSlashedDay(value)) {
        if (const auto time = LogLineStart::readTime(value); time && time->hasDate()) {
            const QString written = QStringLiteral("%1:%2:%3")
                                        .arg(time->hour, 2, 10, QChar(u'0'))
                                        .arg(time->minute, 2, 10, QChar(u'0'))
                                        .arg(time->second, 2, 10, QChar(u'0'));
            if (const qsizetype at = value.indexOf(written); at >= 0)
                return value.sliced(at, written.size());
        }
    }
    if (HostPlatform::Text::isAscii(value)) {
        clock = asciiClock(value);
    } else {
        static const HostPlatform::Regex expression(clockPattern);
        if (const auto match = expression.firstMatch(value))
            clock = match->captured(value);
    }
    if (!clock)
        return value;
    qsizetype dot = clock->indexOf(u'.');
    if (dot < 0)
        dot = clock->indexOf(u',');
    return dot >= 0 ? clock->first(std::min(clock->size(), dot + 4)) : *clock;
}

// A duration in milliseconds as the duration column shows it; none when the value is
// shown as it is.
std::optional<QString> millisecondsText(QStringView value, QStringView name)
{
    if (!name.endsWith(u"_ms", Qt::CaseInsensitive))
        return std::nullopt;
    const auto number = HostPlatform::Text::readCNumber(value);
    if (!number)
        return std::nullopt;
    if (*number >= 1000)
        return QString::asprintf("%.2fs", *number / 1000);
    return value.toString() + u"ms"_qs;
}

// What the column `kind` shows of a value: a part of it, made a string by `share`, or a
// text of its own.
template <typename Share>
QString shownValue(LogSummaryColumn kind, QStringView value, QStringView name, const Share &share)
{
    if (kind == LogSummaryColumn::time)
        return share(clockPart(value));
    if (kind == LogSummaryColumn::duration) {
        if (auto text = millisecondsText(value, name))
            return std::move(*text);
    }
    return share(value);
}

bool hasLowerCaseASCII(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c >= u'a' && c <= u'z'; });
}

} // namespace

QString SummaryMaker::shown(LogSummaryColumn kind, const LogField *field) const
{
    if (!field)
        return QString();
    return shownValue(kind, field->valueView(), field->nameView(),
                      [&](QStringView part) { return m_texts.valuePart(*field, part); });
}

QString SummaryMaker::upperCase(QStringView level)
{
    for (const auto &[written, upper] : m_levels) {
        if (written.size() == level.size() && written == level)
            return upper;
    }
    QString written = m_texts.text(level);
    QString upper = HostPlatform::Text::isAscii(level) && !hasLowerCaseASCII(level) ? written : written.toUpper();
    if (size_t(m_levels.size()) < keptLevels)
        m_levels.emplace_back(std::move(written), upper);
    return upper;
}

LogSummaryRow SummaryMaker::make(const LogRow &row, LogSummaryRow::Content content)
{
    const bool whole = content != LogSummaryRow::Content::columns;
    const bool withExtra = content == LogSummaryRow::Content::whole;
    LogSummaryRow summary;
    summary.id = row.id;
    // Each field's column, looked up once; the first field of a column gives its value.
    QVarLengthArray<LogSummaryColumn, 16> columns;
    std::array<const LogField *, 6> first{};
    for (const LogField &field : row.fields) {
        const LogSummaryColumn kind = LogSummaryRow::column(field.nameView());
        columns.append(kind);
        if (kind == LogSummaryColumn::other) {
            if (withExtra)
                summary.extra.append(m_texts.field(field));
        } else if (!first[size_t(kind)]) {
            first[size_t(kind)] = &field;
        }
    }
    if (m_times)
        summary.time = shown(LogSummaryColumn::time, first[size_t(LogSummaryColumn::time)]);
    summary.status = shown(LogSummaryColumn::status, first[size_t(LogSummaryColumn::status)]);
    summary.duration = shown(LogSummaryColumn::duration, first[size_t(LogSummaryColumn::duration)]);
    summary.method = shown(LogSummaryColumn::method, first[size_t(LogSummaryColumn::method)]).toUpper();
    if (const auto level = row.levelText())
        summary.level = upperCase(*level);
    // The message column's names are the first ones LogRow::message() looks for.
    if (const LogField *message = first[size_t(LogSummaryColumn::message)])
        summary.message = m_texts.value(*message);
    else
        summary.message = row.message();
    summary.wasRepaired = row.wasRepaired;
    if (!whole)
        return summary;
    // A stable order by column: the fields of each column in the entry's order. Most
    // entries list them in that order already, and the summary shares their list.
    if (std::is_sorted(columns.begin(), columns.end())) {
        summary.fields = row.fields;
    } else {
        summary.fields.reserve(row.fields.size());
        for (int kind = 0; kind <= int(LogSummaryColumn::other); ++kind) {
            for (qsizetype i = 0; i < row.fields.size(); ++i) {
                if (int(columns[i]) == kind)
                    summary.fields.append(m_texts.field(row.fields[i]));
            }
        }
    }
    summary.raw = m_texts.raw(row);
    summary.stackTrace = row.stackTrace;
    return summary;
}


QString LogSummaryRow::displayValue(const QString &value, QStringView name)
{
    return shownValue(column(name), value, name,
                      [&value](QStringView part) { return part.size() == value.size() ? value : part.toString(); });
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

QList<LogField> orderedLogFields(const QList<LogField> &fields)
{
    QList<LogField> unique;
    unique.reserve(fields.size());
    for (const LogField &field : fields) {
        const bool repeated = std::any_of(unique.cbegin(), unique.cend(),
                                          [&](const LogField &kept) { return kept.nameView() == field.nameView(); });
        if (!repeated)
            unique.append(field);
    }
    return LogSummaryRow::orderedFields(unique);
}

std::optional<LogSummaryRow::Level> LogSummaryRow::levelOf(QStringView word)
{
    // syslog's levels past error, Java's SEVERE and Go's PANIC (zap's DPANIC) count as errors; the common
    // words come first
    static const std::array<std::pair<QStringView, Level>, 22> words{{
        {u"info", {u"INFO"_qs, 2}},       {u"error", {u"ERROR"_qs, 0}},    {u"warn", {u"WARN"_qs, 1}},
        {u"debug", {u"DEBUG"_qs, 3}},     {u"warning", {u"WARN"_qs, 1}},   {u"trace", {u"TRACE"_qs, 3}},
        {u"notice", {u"INFO"_qs, 2}},     {u"err", {u"ERROR"_qs, 0}},      {u"fatal", {u"ERROR"_qs, 0}},
        {u"critical", {u"ERROR"_qs, 0}},  {u"crit", {u"ERROR"_qs, 0}},     {u"alert", {u"ERROR"_qs, 0}},
        {u"emerg", {u"ERROR"_qs, 0}},     {u"emergency", {u"ERROR"_qs, 0}}, {u"severe", {u"ERROR"_qs, 0}},
        {u"panic", {u"ERROR"_qs, 0}},     {u"information", {u"INFO"_qs, 2}}, {u"verbose", {u"VERBOSE"_qs, 3}},
        {u"fine", {u"FINE"_qs, 3}},       {u"finer", {u"FINER"_qs, 3}},    {u"finest", {u"FINEST"_qs, 3}},
        {u"dpanic", {u"ERROR"_qs, 0}}, // zap's development panic
    }};
    // a non-ASCII letter that upper-cases to ASCII (the dotless i, the Kelvin sign) is
    // looked up in its upper case
    const auto ascii = [](QStringView text) {
        return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    };
    if (!ascii(word)) {
        const QString upper = word.toString().toUpper();
        return ascii(upper) ? levelOf(upper) : std::nullopt;
    }
    for (const auto &[lower, level] : words) {
        // the words are lower-case letters: a unit matches its letter in either case
        if (word.size() == lower.size()
            && std::equal(word.begin(), word.end(), lower.begin(),
                          [](QChar c, QChar letter) { return (c.unicode() | 0x20) == letter.unicode(); }))
            return level;
    }
    // Go's slog writes a level between the named ones as the nearest below and its distance:
    // "WARN+2", "ERROR+4", "DEBUG-4"
    if (word.isEmpty() || word.back().unicode() < u'0' || word.back().unicode() > u'9')
        return std::nullopt;
    const qsizetype sign = std::max(word.lastIndexOf(u'+'), word.lastIndexOf(u'-'));
    if (sign > 0 && sign + 1 < word.size()
        && std::all_of(word.begin() + sign + 1, word.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })
        && std::none_of(word.begin(), word.begin() + sign, [](QChar c) { return c == u'+' || c == u'-'; }))
        return levelOf(word.first(sign));
    return std::nullopt;
}

int LogSummaryRow::levelRank(QStringView level)
{
    // the level as rows hold it, upper-cased
    const bool upper = std::none_of(level.begin(), level.end(), [](QChar c) { return c.isLower(); });
    const std::optional<Level> known = upper ? levelOf(level) : std::nullopt;
    return known ? known->rank : 3;
}

LogSharedStackTrace::LogSharedStackTrace(std::shared_ptr<const LogStackTrace> trace)
{
    if (trace) {
        m_holder = new Holder;
        m_holder->trace = std::move(trace);
    }
}

bool operator==(const LogSharedStackTrace &a, const LogSharedStackTrace &b)
{
    return a.get() == b.get() || (a && b && *a == *b);
}

QList<LogField> LogSummaryRow::extraFields() const
{
    if (!extra.isEmpty())
        return extra;
    qsizetype first = fields.size();
    while (first > 0 && column(fields[first - 1].nameView()) == LogSummaryColumn::other)
        --first;
    return fields.sliced(first);
}

LogSummaryRow LogSummaryRow::make(const LogRow &row)
{
    SummaryMaker maker(row.raw);
    return maker.make(row, Content::whole);
}

qsizetype LogSummaryRow::condensingPieces(qsizetype rowCount)
{
    return HostPlatform::pieceCount(rowCount, rowsPerPiece);
}

void LogSummaryRow::condense(const QList<LogRow> &rows, Content content, const Taker &take)
{
    const QString source = LogSharedTexts::sourceOf(rows);
    const qsizetype pieces = condensingPieces(rows.size());
    HostPlatform::runPieces(pieces, [&](qsizetype k) {
        SummaryMaker maker(source);
        for (qsizetype i = rows.size() * k / pieces; i < rows.size() * (k + 1) / pieces; ++i)
            take(k, i, maker.make(rows[i], content));
    });
}

QList<LogSummaryRow> LogSummaryRow::rows(const QList<LogRow> &rows, Content content)
{
    QList<LogSummaryRow> result(rows.size());
    LogSummaryRow *const out = result.data(); // detached once, before the threads
    condense(rows, content, [out](qsizetype, qsizetype i, LogSummaryRow &&summary) { out[i] = std::move(summary); });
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
