#include "LogFeature/Engine/LogParser.h"
#include "LogFeature/Engine/LogSharedTexts_p.h"

#include "HostPlatform/ParallelPieces.h"
#include "StructuredData/JSONSyntaxRepair.h"

namespace LogFeature {

using HostPlatform::JsonMember;
using HostPlatform::JsonReadingOption;
using HostPlatform::JsonSerialization;
using HostPlatform::JsonValue;

namespace {

// Rows are exported in pieces of at least this many on threads of their own.
constexpr qsizetype rowsPerPiece = 8192;

// A string value of the export, in a buffer of its own where the field's value lies in
// the log: the writer copies string values on several threads, which would otherwise all
// contend for the log's reference count.
JsonValue stringValue(const LogField &field, const LogSharedTexts &texts)
{
    return JsonValue(texts.holds(field.valueView()) ? field.valueView().toString() : field.value());
}

JsonValue exportedValue(const LogRow &row, const LogSharedTexts &texts)
{
    if (row.format == u"JSON") {
        const std::optional<QString> repaired = StructuredData::JSONSyntaxRepair::repair(row.raw);
        auto value = JsonSerialization::read(QStringView(repaired ? *repaired : row.raw),
                                             JsonReadingOption::fragmentsAllowed);
        if (value)
            return std::move(*value);
    }
    JsonValue::Object object;
    object.reserve(row.fields.size());
    for (const LogField &field : row.fields) {
        if (field.valueType() == LogField::Type::string) {
            object.append({texts.name(field), stringValue(field, texts)});
            continue;
        }
        auto value = JsonSerialization::read(field.valueView(), JsonReadingOption::fragmentsAllowed);
        object.append({texts.name(field), value ? std::move(*value) : stringValue(field, texts)});
    }
    return JsonValue(std::move(object));
}

} // namespace

std::expected<std::optional<QString>, HostPlatform::JsonError> LogParser::exportJSON(const QList<LogRow> &rows)
{
    if (rows.isEmpty())
        return std::optional<QString>();
    const QString source = LogSharedTexts::sourceOf(rows);
    JsonValue value;
    if (rows.size() == 1) {
        value = exportedValue(rows.front(), LogSharedTexts(source));
    } else {
        JsonValue::Array array(rows.size());
        JsonValue *const out = array.data(); // detached once, before the threads
        const qsizetype pieces = HostPlatform::pieceCount(rows.size(), rowsPerPiece);
        HostPlatform::runPieces(pieces, [&](qsizetype k) {
            const LogSharedTexts texts(source);
            for (qsizetype i = rows.size() * k / pieces; i < rows.size() * (k + 1) / pieces; ++i)
                out[i] = exportedValue(rows[i], texts);
        });
        value = JsonValue(std::move(array));
    }
    auto text = JsonSerialization::writeText(value, HostPlatform::JsonWritingOptions::fromInt(15));
    // The values share the log's text, so freeing them on several threads would contend
    // for its reference count; one thread of the pool frees them while the caller goes on.
    HostPlatform::releaseInBackground(std::move(value));
    if (!text)
        return std::unexpected(text.error());
    return std::optional<QString>(std::move(*text));
}

} // namespace LogFeature
