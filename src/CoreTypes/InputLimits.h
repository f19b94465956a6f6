#pragma once

#include "CoreTypes/ContractSet.h"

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

} // namespace CoreTypes
