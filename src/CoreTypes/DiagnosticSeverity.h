/*
 * Wraps a three-step severity in a small value class that converts implicitly to its enum, so it
 * can be compared, switched on and hashed as a number, while the Set tag keeps severities of
 * different sets apart as types.
 */
#pragma once

#include "CoreTypes/ContractSet.h"

#include <QHashFunctions>
#include <QList>

#include <optional>

namespace CoreTypes {

// How serious a diagnostic is; ordered by its raw value, info < warning < error.
template<typename Set>
class BasicDiagnosticSeverity
{
public:
    enum Value : int { info = 0, warning = 1, error = 2 };

    constexpr BasicDiagnosticSeverity() noexcept = default;
    constexpr BasicDiagnosticSeverity(Value value) noexcept : m_value(value) {}
    constexpr operator Value() const noexcept { return m_value; }

    constexpr int rawValue() const noexcept { return m_value; }
    // Accepts 0, 1 and 2; anything else gives no value.
    static constexpr std::optional<BasicDiagnosticSeverity> fromRawValue(int raw) noexcept
    {
        // The range test works because the three numbers are contiguous: 2 gives error, 3 gives no
        // value. A gap in the enum would let an unnamed number through.
        if (raw < info || raw > error)
            return std::nullopt;
        return BasicDiagnosticSeverity(static_cast<Value>(raw));
    }
    static QList<BasicDiagnosticSeverity> allCases() { return {info, warning, error}; }

private:
    Value m_value = info;
};

template<typename Set>
size_t qHash(BasicDiagnosticSeverity<Set> severity, size_t seed = 0) noexcept
{
    return ::qHash(severity.rawValue(), seed);
}

using DiagnosticSeverity = BasicDiagnosticSeverity<SharedContracts>;

} // namespace CoreTypes
