#pragma once

#include "CoreTypes/ErrorKind.h"
#include "CoreTypes/InputDiagnostic.h"

#include <QList>
#include <QString>

#include <optional>

namespace CoreTypes {

// The error value of the shared modules. It carries a kind and a dotted code
// ("file.tooLarge") rather than words: whoever shows it chooses the message.
struct CraftelError
{
    ErrorKind kind;
    QString code;
    QList<InputDiagnostic> diagnostics;         // may be empty
    std::optional<QString> underlyingDescription; // of the lower-level error, when there was one
};

} // namespace CoreTypes
