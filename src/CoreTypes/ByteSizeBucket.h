#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace CoreTypes {

// A coarse size class of a byte count, with decimal thresholds. There is no class
// between 1 KB and 100 KB.
class ByteSizeBucket
{
public:
    enum Value : int { lt1KB, lt100KB, lt1MB, lt10MB, lt100MB, gte100MB };

    constexpr ByteSizeBucket() noexcept = default;
    constexpr ByteSizeBucket(Value value) noexcept : m_value(value) {}
    constexpr operator Value() const noexcept { return m_value; }

    QString rawValue() const;
    static std::optional<ByteSizeBucket> fromRawValue(QStringView raw);
    static QList<ByteSizeBucket> allCases();

    // Negative counts fall in the smallest bucket.
    static constexpr ByteSizeBucket forByteCount(qint64 count) noexcept
    {
        if (count < 1'000)
            return lt1KB;
        if (count < 100'000)
            return lt100KB;
        if (count < 1'000'000)
            return lt1MB;
        if (count < 10'000'000)
            return lt10MB;
        if (count < 100'000'000)
            return lt100MB;
        return gte100MB;
    }

private:
    Value m_value = lt1KB;
};

inline size_t qHash(ByteSizeBucket bucket, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(bucket), seed);
}

} // namespace CoreTypes
