#pragma once

#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchDraft.h"

namespace DesktopWorkspace {

// The Markdown kind: the source unchanged beside its sealed offline preview page.
QelWorkbenchOutput markdownOutput(const QString &markdown);

// The HTML kind, which treats HTML as text and never runs it: mode 1 minifies, mode 2 lists
// the character references with their decoded text, any other mode formats. Pure; any thread.
QelWorkbenchResult inspectHTML(const QelWorkbenchDraft &draft);

} // namespace DesktopWorkspace
