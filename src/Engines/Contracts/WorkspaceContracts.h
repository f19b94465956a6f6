#pragma once

#include "AppContracts/LoadedFile.h"
#include "AppContracts/SettingsKey.h"
#include "CoreTypes/CraftelError.h"
#include "CoreTypes/InputLimits.h"

namespace DesktopWorkspace {

// The workspace module's own set of the contract value types. They have the shared
// contracts' fields but are distinct types: nothing converts between the two sets.
struct WorkspaceContracts;

using SourceLocation = CoreTypes::BasicSourceLocation<WorkspaceContracts>;
using SourceRange = CoreTypes::BasicSourceRange<WorkspaceContracts>;
using DiagnosticSeverity = CoreTypes::BasicDiagnosticSeverity<WorkspaceContracts>;
using InputDiagnostic = CoreTypes::BasicInputDiagnostic<WorkspaceContracts>;
using ErrorKind = CoreTypes::BasicErrorKind<WorkspaceContracts>;
using CraftelError = CoreTypes::BasicCraftelError<WorkspaceContracts>;
// No presets: those belong to the shared contracts' limits.
using InputLimits = CoreTypes::BasicInputLimits<WorkspaceContracts>;
using LoadedFile = AppContracts::BasicLoadedFile<WorkspaceContracts>;
template<typename T>
using SettingsKey = AppContracts::BasicSettingsKey<WorkspaceContracts, T>;

// The kinds of file the workspace's open panels offer; more than the shared hint's four.
enum class FileTypeHint { json, yaml, text, log, certificate, any };

} // namespace DesktopWorkspace
