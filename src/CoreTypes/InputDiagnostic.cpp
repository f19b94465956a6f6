#include "CoreTypes/InputDiagnostic.h"

namespace CoreTypes {

size_t qHash(const InputDiagnostic &diagnostic, size_t seed) noexcept
{
    // Absent and present optionals hash apart through their markers, so an absent
    // range never collides with a range of zeros by construction.
    seed = qHashMulti(seed, diagnostic.id, diagnostic.severity.rawValue(), diagnostic.code,
                      diagnostic.message);
    if (diagnostic.range)
        seed = qHashMulti(seed, 1, *diagnostic.range);
    else
        seed = qHashMulti(seed, 0);
    if (diagnostic.fieldPath)
        seed = qHashMulti(seed, 1, *diagnostic.fieldPath);
    else
        seed = qHashMulti(seed, 0);
    return seed;
}

} // namespace CoreTypes
