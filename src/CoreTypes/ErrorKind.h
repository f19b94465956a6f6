#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace CoreTypes {

// The closed set of error kinds of the shared modules; the raw value is the case name.
class ErrorKind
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

    constexpr ErrorKind() noexcept = default;
    constexpr ErrorKind(Value value) noexcept : m_value(value) {}
    constexpr operator Value() const noexcept { return m_value; }

    QString rawValue() const;
    // Exact, case-sensitive match; anything else gives no value.
    static std::optional<ErrorKind> fromRawValue(QStringView raw);
    static QList<ErrorKind> allCases();

private:
    Value m_value = invalidInput;
};

inline size_t qHash(ErrorKind kind, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(kind), seed);
}

} // namespace CoreTypes
