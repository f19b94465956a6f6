/*
 * Keeps the name, title and symbol of each tool in one table indexed by the enumerator's number,
 * and answers the lookups from it. Encoding writes the raw value as a JSON string and decoding
 * goes back through fromRawValue, so the raw values are also the encoded form: renaming one makes
 * data written with the old name undecodable.
 */
#include "CoreTypes/ToolKind.h"

#include <array>

namespace CoreTypes {

namespace {

struct Row
{
    QStringView rawValue;
    QStringView title;
    QStringView symbolName;
};

// Rows must stand in the order of ToolKind::Value: curl is 5 and finds the row "curl" at index 5.
// A missing last row would still compile and leave empty views.
constexpr std::array<Row, 17> rows{{
    {u"json", u"JSON Formatter", u"curlybraces"},
    {u"jwt", u"JWT Decoder", u"key.horizontal"},
    {u"diff", u"Text Diff", u"arrow.left.arrow.right"},
    {u"openAPI", u"OpenAPI Viewer", u"doc.text.magnifyingglass"},
    {u"crypto", u"Hash & Encryption", u"lock"},
    {u"curl", u"curl Converter", u"terminal"},
    {u"logs", u"Log Viewer", u"list.bullet.rectangle"},
    {u"generators", u"Generators", u"shippingbox"},
    {u"regex", u"Regex Tester", u"asterisk"},
    {u"certificate", u"Certificate Inspector", u"checkmark.shield"},
    {u"base64", u"Base64", u"01.square"},
    {u"url", u"URL Tools", u"link"},
    {u"dateTime", u"Date & Time", u"clock"},
    {u"color", u"Color Converter", u"circle.lefthalf.filled"},
    {u"uuid", u"UUID Generator", u"number.square"},
    {u"environment", u"Environment Variables", u"text.alignleft"},
    {u"units", u"Unit Converter", u"ruler"},
}};

} // namespace

QString ToolKind::rawValue() const
{
    return rows[m_value].rawValue.toString();
}

std::optional<ToolKind> ToolKind::fromRawValue(QStringView raw)
{
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].rawValue == raw)
            return ToolKind(static_cast<Value>(i));
    }
    return std::nullopt;
}

QList<ToolKind> ToolKind::allCases()
{
    // Counts through the table, so a new enumerator appears here once it has its row. The result
    // follows enum order.
    QList<ToolKind> cases;
    cases.reserve(qsizetype(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i)
        cases.append(static_cast<Value>(i));
    return cases;
}

QString ToolKind::title() const
{
    return rows[m_value].title.toString();
}

QString ToolKind::symbolName() const
{
    return rows[m_value].symbolName.toString();
}

HostPlatform::JsonValue ToolKind::encode() const
{
    return HostPlatform::JsonValue(rawValue());
}

std::expected<ToolKind, HostPlatform::JsonDecodingError> ToolKind::decode(const HostPlatform::JsonValue &json)
{
    // The type is tested first so that a non-string gets its own message and the second error can
    // quote the text.
    if (!json.isString())
        return std::unexpected(HostPlatform::JsonDecodingError{QStringLiteral("Expected a tool kind string")});
    if (const auto kind = fromRawValue(json.toString()))
        return *kind;
    return std::unexpected(HostPlatform::JsonDecodingError{
        QStringLiteral("Cannot initialize ToolKind from invalid String value %1").arg(json.toString())});
}

} // namespace CoreTypes
