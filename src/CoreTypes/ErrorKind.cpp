#include "CoreTypes/ErrorKind.h"

#include <array>

namespace CoreTypes {

namespace {
constexpr std::array<QStringView, 7> rawValues{
    u"invalidInput", u"unsupportedFormat", u"tooLarge", u"permissionDenied",
    u"networkFailure", u"cancelled", u"internalFailure",
};
}

QString ErrorKind::rawValue() const
{
    return rawValues[m_value].toString();
}

std::optional<ErrorKind> ErrorKind::fromRawValue(QStringView raw)
{
    for (size_t i = 0; i < rawValues.size(); ++i) {
        if (rawValues[i] == raw)
            return ErrorKind(static_cast<Value>(i));
    }
    return std::nullopt;
}

QList<ErrorKind> ErrorKind::allCases()
{
    return {invalidInput, unsupportedFormat, tooLarge, permissionDenied,
            networkFailure, cancelled, internalFailure};
}

} // namespace CoreTypes
