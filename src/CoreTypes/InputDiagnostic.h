#pragma once

#include "CoreTypes/DiagnosticSeverity.h"
#include "CoreTypes/SourceRange.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace CoreTypes {

// One problem found in an input. Its identity is `id`, supplied by whoever makes it;
// equality still compares every field.
template<typename Set>
struct BasicInputDiagnostic
{
    QUuid id;
    BasicDiagnosticSeverity<Set> severity;
    QString code;    // short and machine-readable
    QString message; // shown to the user
    std::optional<BasicSourceRange<Set>> range;
    std::optional<QString> fieldPath; // path of the offending field in structured data

    friend bool operator==(const BasicInputDiagnostic &, const BasicInputDiagnostic &) = default;
};

template<typename Set>
size_t qHash(const BasicInputDiagnostic<Set> &diagnostic, size_t seed = 0) noexcept
{
    // Absent and present optionals hash apart through their markers, so an absent
    // range never collides with a range of zeros by construction.
    seed = qHashMulti(seed, diagnostic.id, diagnostic.severity.rawValue(), diagnostic.code, diagnostic.message);
    seed = diagnostic.range ? qHashMulti(seed, 1, *diagnostic.range) : qHashMulti(seed, 0);
    seed = diagnostic.fieldPath ? qHashMulti(seed, 1, *diagnostic.fieldPath) : qHashMulti(seed, 0);
    return seed;
}

using InputDiagnostic = BasicInputDiagnostic<SharedContracts>;

} // namespace CoreTypes
