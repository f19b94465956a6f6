#pragma once

#include "CoreTypes/SourceLocation.h"

namespace CoreTypes {

// A stretch of text between two locations.
struct SourceRange
{
    SourceLocation start;
    SourceLocation end;

    friend bool operator==(const SourceRange &, const SourceRange &) = default;
};

inline size_t qHash(const SourceRange &range, size_t seed = 0) noexcept
{
    return qHashMulti(seed, range.start.line, range.start.column, range.start.offset,
                      range.end.line, range.end.column, range.end.offset);
}

} // namespace CoreTypes
