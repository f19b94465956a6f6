/*
 * Translates size classes to and from their text names through one table whose index is the
 * enumerator's number, so table and enum must keep the same order; index 3 is both lt10MB and
 * "lt10MB".
 */
#include "CoreTypes/ByteSizeBucket.h"

#include <array>

namespace CoreTypes {

namespace {
constexpr std::array<QStringView, 6> rawValues{
    u"lt1KB", u"lt100KB", u"lt1MB", u"lt10MB", u"lt100MB", u"gte100MB",
};
}

QString ByteSizeBucket::rawValue() const
{
    return rawValues[m_value].toString();
}

std::optional<ByteSizeBucket> ByteSizeBucket::fromRawValue(QStringView raw)
{
    for (size_t i = 0; i < rawValues.size(); ++i) {
        if (rawValues[i] == raw)
            return ByteSizeBucket(static_cast<Value>(i));
    }
    return std::nullopt;
}

QList<ByteSizeBucket> ByteSizeBucket::allCases()
{
    return {lt1KB, lt100KB, lt1MB, lt10MB, lt100MB, gte100MB};
}

} // namespace CoreTypes
