#pragma once

#include <QStringView>

#include <array>
#include <cstddef>
#include <optional>

namespace CoreTypes {

// Reads back an enumeration written by its raw value: the one of `all` whose `rawValue` is `raw`.
template<typename Enum, std::size_t N, typename RawValueOf>
std::optional<Enum> fromRawValue(QStringView raw, const std::array<Enum, N> &all, RawValueOf rawValue)
{
    for (const Enum value : all) {
        if (raw == rawValue(value))
            return value;
    }
    return std::nullopt;
}

} // namespace CoreTypes
