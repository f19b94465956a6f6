#pragma once

#include "HostPlatform/JsonSerialization.h"

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QStringView>

#include <expected>
#include <optional>

namespace CoreTypes {

// The tool kinds of the shared contracts. The raw value of each case is its name; the
// workspace has its own, larger enumeration and nothing converts between the two.
class ToolKind
{
public:
    enum Value : int {
        json,
        jwt,
        diff,
        openAPI,
        crypto,
        curl,
        logs,
        generators,
        regex,
        certificate,
        base64,
        url,
        dateTime,
        color,
        uuid,
        environment,
        units,
    };

    constexpr ToolKind() noexcept = default;
    constexpr ToolKind(Value value) noexcept : m_value(value) {}
    constexpr operator Value() const noexcept { return m_value; }

    QString rawValue() const;
    QString id() const { return rawValue(); }
    // Exact, case-sensitive match; anything else gives no value.
    static std::optional<ToolKind> fromRawValue(QStringView raw);
    static QList<ToolKind> allCases();

    QString title() const;
    QString symbolName() const; // name of a symbol image of the icon catalogue

    // A single JSON string holding the raw value.
    HostPlatform::JsonValue encode() const;
    static std::expected<ToolKind, HostPlatform::JsonDecodingError> decode(const HostPlatform::JsonValue &json);

private:
    Value m_value = json;
};

inline size_t qHash(ToolKind kind, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(kind), seed);
}

} // namespace CoreTypes
