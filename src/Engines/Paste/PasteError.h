#pragma once

#include <QString>

namespace WorkspaceFeature {

// The refusal of a paste report builder; the message is shown to the user unchanged
// (as the "Reason" of a forced kind that does not fit).
struct PasteError
{
    QString message;

    QString description() const { return message; }
    bool operator==(const PasteError &) const = default;
};

} // namespace WorkspaceFeature
