#pragma once

#include "CoreTypes/ToolKind.h"

#include <QString>

#include <variant>

namespace AppContracts {

// Where a document's content came from. Equal when the case and its payload are equal.
struct DocumentSource
{
    struct File
    {
        QString displayName;
        friend bool operator==(const File &, const File &) = default;
    };
    struct Handoff
    {
        CoreTypes::ToolKind from; // the tool that handed it over
        friend bool operator==(const Handoff &, const Handoff &) = default;
    };
    struct Paste
    {
        friend bool operator==(const Paste &, const Paste &) = default;
    };
    struct Generated
    {
        friend bool operator==(const Generated &, const Generated &) = default;
    };

    using Value = std::variant<File, Handoff, Paste, Generated>;

    Value value;

    friend bool operator==(const DocumentSource &, const DocumentSource &) = default;
};

} // namespace AppContracts
