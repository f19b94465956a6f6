/*
 * Pairs two locations of the same Set. Nothing here orders start before end or says whether end is
 * included; that is up to the maker.
 */
#pragma once

#include "CoreTypes/SourceLocation.h"

namespace CoreTypes {

// A stretch of text between two locations.
template<typename Set>
struct BasicSourceRange
{
    BasicSourceLocation<Set> start;
    BasicSourceLocation<Set> end;

    friend bool operator==(const BasicSourceRange &, const BasicSourceRange &) = default;
};

template<typename Set>
size_t qHash(const BasicSourceRange<Set> &range, size_t seed = 0) noexcept
{
    // Covers the same six fields as equality, so equal ranges hash alike.
    return qHashMulti(seed, range.start.line, range.start.column, range.start.offset, range.end.line,
                      range.end.column, range.end.offset);
}

using SourceRange = BasicSourceRange<SharedContracts>;

} // namespace CoreTypes
