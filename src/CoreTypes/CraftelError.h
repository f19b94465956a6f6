#pragma once

#include "CoreTypes/ErrorKind.h"
#include "CoreTypes/InputDiagnostic.h"

#include <QList>
#include <QString>

#include <optional>

namespace CoreTypes {

// The error value of a module. It carries a kind and a dotted code ("file.tooLarge")
// rather than words: whoever shows it chooses the message.
template<typename Set>
struct BasicCraftelError
{
    BasicErrorKind<Set> kind;
    QString code;
    QList<BasicInputDiagnostic<Set>> diagnostics; // may be empty
    std::optional<QString> underlyingDescription;  // of the lower-level error, when there was one
};

using CraftelError = BasicCraftelError<SharedContracts>;

} // namespace CoreTypes
