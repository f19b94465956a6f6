#pragma once

#include "AppContracts/DocumentSource.h"
#include "CoreTypes/ToolKind.h"
#include "CoreTypes/WorkspaceID.h"

#include <QString>

namespace AppContracts {

// One open tool document; its identity is `id`. There is deliberately no equality.
struct DocumentDescriptor
{
    CoreTypes::WorkspaceID id;
    CoreTypes::ToolKind tool;
    QString title;
    bool isDirty = false; // has changes that are not saved
    DocumentSource source;
};

} // namespace AppContracts
