#pragma once

#include <QHashFunctions>

namespace WorkspaceFeature {

// The colour role of a piece of report text; the card maps roles to colours.
enum class PasteTone {
    fg,   // ordinary text
    dim,  // secondary text
    ok,
    bad,
    warn,
    info,
    key,
    string,
    number,
    boolean, // "bool" in the report vocabulary
    null,
    punct,
};

inline size_t qHash(PasteTone tone, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(tone), seed);
}

} // namespace WorkspaceFeature
