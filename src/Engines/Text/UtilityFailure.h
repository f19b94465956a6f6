#pragma once

#include <QString>

namespace WorkspaceFeature {

// The refusal of the small inspectors: one sentence the user reads unchanged.
struct UtilityFailure
{
    QString message;

    bool operator==(const UtilityFailure &) const = default;
};

} // namespace WorkspaceFeature
