#pragma once

#include <QHashFunctions>
#include <QList>

#include <compare>
#include <optional>

namespace CoreTypes {

// How serious a diagnostic is; ordered by its raw value, info < warning < error.
class DiagnosticSeverity
{
public:
    enum Value : int { info = 0, warning = 1, error = 2 };

    constexpr DiagnosticSeverity() noexcept = default;
    constexpr DiagnosticSeverity(Value value) noexcept : m_value(value) {}
    constexpr operator Value() const noexcept { return m_value; }

    constexpr int rawValue() const noexcept { return m_value; }
    // Accepts 0, 1 and 2; anything else gives no value.
    static constexpr std::optional<DiagnosticSeverity> fromRawValue(int raw) noexcept
    {
        if (raw < info || raw > error)
            return std::nullopt;
        return DiagnosticSeverity(static_cast<Value>(raw));
    }
    static QList<DiagnosticSeverity> allCases() { return {info, warning, error}; }

private:
    Value m_value = info;
};

inline size_t qHash(DiagnosticSeverity severity, size_t seed = 0) noexcept
{
    return ::qHash(severity.rawValue(), seed);
}

} // namespace CoreTypes
