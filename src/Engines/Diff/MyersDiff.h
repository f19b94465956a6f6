#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace DiffFeature {

// Which elements a shortest edit script from `a` to `b` removes from `a` and inserts
// from `b`. Elements are compared as integers, so callers map their lines or
// characters to ids first (equal ids for equal elements).
struct EditScript
{
    std::vector<bool> removed;  // one per element of a
    std::vector<bool> inserted; // one per element of b
};

// Myers' O((N+M)·D) difference with the linear-space middle-snake refinement: memory
// stays linear in the input whatever the number of differences. Elements that occur on
// one side only are set aside before the search (they can never be kept), which keeps
// very different inputs cheap without changing the length of the script.
EditScript myersDiff(std::span<const int32_t> a, std::span<const int32_t> b);

} // namespace DiffFeature
