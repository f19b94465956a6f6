#pragma once

#include "HostPlatform/JsonSerialization.h"

#include <QHashFunctions>
#include <QUuid>

#include <expected>

namespace CoreTypes {

// The identity of a workspace document. Whoever makes one supplies the UUID.
struct WorkspaceID
{
    QUuid value;

    friend bool operator==(const WorkspaceID &, const WorkspaceID &) = default;

    // {"value": "<UUID in its standard upper-case textual form>"}
    HostPlatform::JsonValue encode() const;
    static std::expected<WorkspaceID, HostPlatform::JsonDecodingError> decode(const HostPlatform::JsonValue &json);
};

inline size_t qHash(const WorkspaceID &id, size_t seed = 0) noexcept
{
    return ::qHash(id.value, seed);
}

} // namespace CoreTypes
