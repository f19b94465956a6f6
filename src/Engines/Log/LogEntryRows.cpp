#include "Engines/Log/LogEntryRows.h"

#include "Engines/Log/LogParser.h"
#include "Engines/Log/LogSummaryMaker_p.h"
#include "Engines/Log/LogText.h"
#include "Engines/Log/QelLogParsing.h"

#include "HostPlatform/ParallelPieces.h"

namespace LogFeature {

namespace {

using DesktopWorkspace::QelJSON;
using DesktopWorkspace::QelLogLine;

const QString kNoTime = QStringLiteral("\u2014"); // the engine's time of an entry without one

// A text of the entry as a row keeps it: a part of the log through the parse's scope (whose
// buffer the threads would otherwise all count on at once), any other string shared as it is.
QString kept(const QString &text)
{
    const LogText::SourceScope *scope = LogText::SourceScope::current();
    return scope && !text.isEmpty() && scope->holds(text) ? LogText::text(text) : text;
}

LogField textField(QStringView name, const QString &value, LogField::Type type)
{
    const LogText::SourceScope *scope = LogText::SourceScope::current();
    if (scope && scope->holds(value))
        return LogField(name, QStringView(value), type);
    return LogField(name, value, type);
}

LogField memberField(QStringView name, const QelJSON &value)
{
    switch (value.kind()) {
    case QelJSON::Kind::String:
        return textField(name, value.toString(), LogField::Type::string);
    case QelJSON::Kind::Number:
        return LogField(name, value.numberText(), LogField::Type::number);
    case QelJSON::Kind::Bool:
        return LogField(name, value.toBool() ? u"true"_qs : u"false"_qs, LogField::Type::boolean);
    case QelJSON::Kind::Null:
        return LogField(name, u"null"_qs, LogField::Type::null);
    case QelJSON::Kind::Array:
        return LogField(name, value.toJSONText(), LogField::Type::array);
    case QelJSON::Kind::Object:
        return LogField(name, value.toJSONText(), LogField::Type::object);
    }
    return LogField(name, value.toJSONText(), LogField::Type::value);
}

void appendText(QList<LogField> &fields, QStringView name, const QString &value)
{
    if (!value.isEmpty())
        fields.append(textField(name, value, LogField::Type::string));
}

// A line that opens a JSON object the engine did not read as one.
bool mayBeBrokenJSON(const QelLogLine &entry)
{
    return !entry.recognized && !entry.isJSON && entry.raw.startsWith(u'{');
}

LogRow rowOf(const QelLogLine &read, const QString &raw, bool repaired)
{
    QList<LogField> fields;
    fields.reserve(8 + read.extra.size());
    appendText(fields, u"time", read.timestamp);
    // Always written, also empty, so that no other field is read as the entry's level.
    fields.append(textField(u"level", read.level, LogField::Type::string));
    appendText(fields, u"method", read.request->method);
    appendText(fields, u"message", read.message);
    appendText(fields, u"status", read.status);
    appendText(fields, u"duration", read.duration);
    appendText(fields, u"path", read.request->path);
    appendText(fields, u"trace", read.request->trace);
    if (read.origin && !read.origin->component.isEmpty())
        appendText(fields, u"component", read.origin->component);
    for (const QelJSON::Member &member : read.extra)
        fields.append(memberField(member.key.view(), member.value));
    appendText(fields, u"source", read.source);
    // The row shows its text as it stands: `raw` reads the same as the kept text, at the same place.
    LogRow row = LogRow::make(read.id, read.isJSON ? u"JSON"_qs : u"Text"_qs, std::move(fields), kept(raw), raw, repaired);
    if (read.isJSON && raw.startsWith(u'{'))
        row.setFormattedFromRaw();
    return row;
}

LogRow rowOf(const QelLogLine &entry)
{
    if (mayBeBrokenJSON(entry)) {
        if (const auto reading = LogParser::readJSONValue(entry.raw); reading && reading->wasRepaired
            && reading->value.isObject()) {
            const QelLogLine repaired = DesktopWorkspace::parseLogLine(LogParser::compactJSON(reading->value), entry.id);
            if (repaired.isJSON)
                return rowOf(repaired, entry.raw, true);
        }
    }
    return rowOf(entry, entry.raw, false);
}

} // namespace

void condenseEntries(const QString &text, const QList<QelLogLine> &entries, LogSummaryRow::Content content,
                     const LogSummaryRow::Taker &take, const std::function<void(qsizetype piece)> &done)
{
    const qsizetype pieces = LogSummaryRow::condensingPieces(entries.size());
    HostPlatform::runPieces(pieces, [&](qsizetype k) {
        // The maker shares the log's texts through its own scope, which the rows' texts,
        // made first, share too.
        SummaryMaker maker(text);
        maker.leaveTimes();
        LogText::SourceScope &scope = *LogText::SourceScope::current();
        for (qsizetype i = entries.size() * k / pieces; i < entries.size() * (k + 1) / pieces; ++i) {
            LogRow row = rowOf(entries[i]);
            LogSummaryRow summary = maker.make(row, content);
            // The summary holds what it shows of the row: the row's share of the log goes
            // back to the scope rather than counting down the log's buffer.
            scope.giveBack(row.raw);
            // the time as the Log Viewer's column shows it
            if (entries[i].time != kNoTime)
                summary.time = kept(entries[i].time);
            take(k, i, std::move(summary));
        }
        if (done)
            done(k);
    });
}

} // namespace LogFeature
