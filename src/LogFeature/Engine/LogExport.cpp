#include "LogFeature/Engine/LogParser.h"

#include "StructuredData/JSONSyntaxRepair.h"

namespace LogFeature {

using HostPlatform::JsonMember;
using HostPlatform::JsonReadingOption;
using HostPlatform::JsonSerialization;
using HostPlatform::JsonValue;

namespace {

JsonValue exportedValue(const LogRow &row)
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
            object.append({field.name(), JsonValue(field.value())});
            continue;
        }
        auto value = JsonSerialization::read(field.valueView(), JsonReadingOption::fragmentsAllowed);
        object.append({field.name(), value ? std::move(*value) : JsonValue(field.value())});
    }
    return JsonValue(std::move(object));
}

} // namespace

std::expected<std::optional<QString>, HostPlatform::JsonError> LogParser::exportJSON(const QList<LogRow> &rows)
{
    if (rows.isEmpty())
        return std::optional<QString>();
    JsonValue value;
    if (rows.size() == 1) {
        value = exportedValue(rows.front());
    } else {
        JsonValue::Array array;
        array.reserve(rows.size());
        for (const LogRow &row : rows)
            array.append(exportedValue(row));
        value = JsonValue(std::move(array));
    }
    auto text = JsonSerialization::writeText(value, HostPlatform::JsonWritingOptions::fromInt(15));
    if (!text)
        return std::unexpected(text.error());
    return std::optional<QString>(std::move(*text));
}

} // namespace LogFeature
