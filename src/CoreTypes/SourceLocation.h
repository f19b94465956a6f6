#pragma once

#include "CoreTypes/ContractSet.h"

#include <QHashFunctions>
#include <QtGlobal>

namespace CoreTypes {

// A position in a text. Whoever makes one decides how it counts (from 0 or 1,
// bytes or characters); the type itself does not.
template<typename Set>
struct BasicSourceLocation
{
    qint64 line = 0;
    qint64 column = 0;
    qint64 offset = 0; // from the start of the text

    friend bool operator==(const BasicSourceLocation &, const BasicSourceLocation &) = default;
};

template<typename Set>
size_t qHash(const BasicSourceLocation<Set> &location, size_t seed = 0) noexcept
{
    return qHashMulti(seed, location.line, location.column, location.offset);
}

using SourceLocation = BasicSourceLocation<SharedContracts>;

} // namespace CoreTypes
