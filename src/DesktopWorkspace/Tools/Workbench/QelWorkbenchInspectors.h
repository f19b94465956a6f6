#pragma once

#include "Engines/Contracts/ToolKind.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchDraft.h"

namespace DesktopWorkspace {

// The XML Formatter (modes "Pretty", "Minify", "To JSON", "From JSON", "XPath") and the
// XPath Tester, which always evaluates. Anything but "From JSON" is refused when it declares
// a document type or an entity, before it is parsed.
QelWorkbenchResult inspectXML(ToolKind kind, const QelWorkbenchDraft &draft);

// The CSV tool's "From JSON": an array of objects as CSV, one column per key in first-seen
// order.
QelWorkbenchResult inspectJSONToCSV(const QelWorkbenchDraft &draft);

} // namespace DesktopWorkspace
