/*
 * Classifies and hashes a header line.
 */
#include "AppContracts/HTTPHeader.h"

#include "AppContracts/Redactor.h"

namespace AppContracts {

bool HTTPHeader::isSensitive() const
{
    return Redactor().isSensitive(name);
}

size_t qHash(const HTTPHeader &header, size_t seed) noexcept
{
    QtPrivate::QHashCombine combine;
    // Equality compares the id too, so headers differing only in id usually hash apart.
    seed = combine(seed, header.id);
    seed = combine(seed, header.name);
    seed = combine(seed, header.value);
    return seed;
}

} // namespace AppContracts
