/*
 * Defines an error kind as a value class over an enum, one distinct type for each Set. The name
 * lookups work on a plain int and are not templates, so every instantiation shares them; the class
 * casts between that int and its own Value. A kind therefore travels from enum to int to name, and
 * back the same way.
 */
#pragma once

#include "CoreTypes/ContractSet.h"

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace CoreTypes {

namespace ErrorKindNames {
// The kind must be a number from 0 to 6, since it is used directly as a table index.
QString rawValue(int kind);
std::optional<int> fromRawValue(QStringView raw);
} // namespace ErrorKindNames

// The closed set of error kinds; the raw value is the case name.
template<typename Set>
class BasicErrorKind
{
public:
    enum Value : int {
        invalidInput,
        unsupportedFormat,
        tooLarge,
        permissionDenied,
        networkFailure,
        cancelled,
        internalFailure,
    };

    constexpr BasicErrorKind() noexcept = default;
    constexpr BasicErrorKind(Value value) noexcept : m_value(value) {}
    constexpr operator Value() const noexcept { return m_value; }

    QString rawValue() const { return ErrorKindNames::rawValue(m_value); }
    // Exact, case-sensitive match; anything else gives no value.
    static std::optional<BasicErrorKind> fromRawValue(QStringView raw)
    {
        const std::optional<int> kind = ErrorKindNames::fromRawValue(raw);
        return kind ? std::optional(BasicErrorKind(static_cast<Value>(*kind))) : std::nullopt;
    }
    static QList<BasicErrorKind> allCases()
    {
        return {invalidInput, unsupportedFormat, tooLarge, permissionDenied, networkFailure, cancelled,
                internalFailure};
    }

private:
    Value m_value = invalidInput;
};

template<typename Set>
size_t qHash(BasicErrorKind<Set> kind, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(kind), seed);
}

using ErrorKind = BasicErrorKind<SharedContracts>;

} // namespace CoreTypes
