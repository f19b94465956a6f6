#pragma once

#include "CoreTypes/DiagnosticSeverity.h"
#include "CoreTypes/SourceRange.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace CoreTypes {

// One problem found in an input. Its identity is `id`, supplied by whoever makes it;
// equality still compares every field.
struct InputDiagnostic
{
    QUuid id;
    DiagnosticSeverity severity;
    QString code;    // short and machine-readable
    QString message; // shown to the user
    std::optional<SourceRange> range;
    std::optional<QString> fieldPath; // path of the offending field in structured data

    friend bool operator==(const InputDiagnostic &, const InputDiagnostic &) = default;
};

size_t qHash(const InputDiagnostic &diagnostic, size_t seed = 0) noexcept;

} // namespace CoreTypes
