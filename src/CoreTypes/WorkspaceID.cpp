/*
 * Writes a workspace identity as a JSON object with one "value" member and reads it back, refusing
 * with an error text whatever is not a plain UUID string.
 */
#include "CoreTypes/WorkspaceID.h"

namespace CoreTypes {

using HostPlatform::JsonDecodingError;
using HostPlatform::JsonValue;

JsonValue WorkspaceID::encode() const
{
    return JsonValue(JsonValue::Object{
        {QStringLiteral("value"), JsonValue(value.toString(QUuid::WithoutBraces).toUpper())}});
}

std::expected<WorkspaceID, JsonDecodingError> WorkspaceID::decode(const JsonValue &json)
{
    const JsonValue *member = json.find(u"value");
    if (!member)
        return std::unexpected(JsonDecodingError{QStringLiteral("No value associated with key \"value\"")});
    const QString text = member->toString();
    // Only the bare 8-4-4-4-12 form; QUuid would also take braces.
    const QUuid uuid = QUuid::fromString(text);
    // QUuid::fromString gives a null UUID for text it cannot parse, so a null result is accepted
    // only when the text itself spells the null UUID. The 36 characters are 32 digits and 4
    // hyphens.
    if (!member->isString() || text.size() != 36 || text.startsWith(u'{')
        || (uuid.isNull() && text != u"00000000-0000-0000-0000-000000000000"))
        return std::unexpected(JsonDecodingError{QStringLiteral("Attempted to decode UUID from invalid UUID string")});
    return WorkspaceID{uuid};
}

} // namespace CoreTypes
