#pragma once

#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchDraft.h"

namespace DesktopWorkspace {

// The workbench's JSON Schema kind: the data in the main text, the schema in the second,
// always 2020-12 rules with "format" as an annotation. Pure; any thread.
QelWorkbenchResult inspectSchema(const QString &text, const QString &secondary);

} // namespace DesktopWorkspace
