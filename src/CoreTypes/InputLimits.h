#pragma once

#include "CoreTypes/ContractSet.h"

#include <QLocale>
#include <QString>
#include <QtGlobal>

namespace CoreTypes {

// The size guards for one input. The byte limits are decimal.
template<typename Set>
struct BasicInputLimits
{
    qint64 maxBytes = 0;
    qint64 maxDepth = 0; // deepest nesting of structured data
    qint64 maxNodes = 0; // most values in structured data
    qint64 maxLineLength = 0;
    qint64 maxStringLength = 0; // longest single string value

    friend bool operator==(const BasicInputLimits &, const BasicInputLimits &) = default;
};

// The shared contracts' limits, the only ones with presets.
struct InputLimits : BasicInputLimits<SharedContracts>
{
    static const InputLimits standard;
    // Also the per-file limit of the Open command and of OpenAPI file and folder import.
    static const InputLimits large;
};

inline constexpr InputLimits InputLimits::standard{{20'000'000, 512, 5'000'000, 1'000'000, 10'000'000}};
inline constexpr InputLimits InputLimits::large{{50'000'000, 512, 10'000'000, 1'000'000, 10'000'000}};

// What one input may make beyond what it holds. A line that repeats the one before twice, an
// alias of an alias, a header written again for every row: each doubles or multiplies what a
// reader or writer makes while the input stays small. Past these a tool stops, says why and
// keeps its input.
struct ExpansionLimits
{
    // The characters that references and aliases put in, all of one input's together.
    static constexpr qint64 expandedCharacters = InputLimits::standard.maxStringLength;
    // The characters of a text written from one input's value.
    static constexpr qint64 writtenCharacters = 64'000'000;

    // "10,000,000 characters", as a refusal names its limit.
    static QString characters(qint64 limit)
    {
        return QLocale(QLocale::English, QLocale::UnitedStates).toString(limit) + QStringLiteral(" characters");
    }
};

} // namespace CoreTypes
