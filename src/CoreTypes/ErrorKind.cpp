/*
 * Holds the one table of error kind names behind plain int functions. Position is the kind's
 * number, so 2 gives "tooLarge", and the order must follow BasicErrorKind::Value.
 */
#include "CoreTypes/ErrorKind.h"

#include <array>

namespace CoreTypes::ErrorKindNames {

namespace {
constexpr std::array<QStringView, 7> rawValues{
    u"invalidInput", u"unsupportedFormat", u"tooLarge", u"permissionDenied",
    u"networkFailure", u"cancelled", u"internalFailure",
};
}

QString rawValue(int kind)
{
    return rawValues[size_t(kind)].toString();
}

std::optional<int> fromRawValue(QStringView raw)
{
    for (size_t i = 0; i < rawValues.size(); ++i) {
        if (rawValues[i] == raw)
            return int(i);
    }
    return std::nullopt;
}

} // namespace CoreTypes::ErrorKindNames
