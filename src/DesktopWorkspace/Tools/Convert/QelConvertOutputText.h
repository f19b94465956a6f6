#pragma once

#include "Engines/Contracts/ToolKind.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace DesktopWorkspace {

class QelUtilityModel;
class QelWorkbenchModel;

// The plain text of a convert tool's output for the workspace's Copy output and Save output,
// computed afresh from the models' current input and options on the caller's thread. Nothing
// means the kind is not handled here and the caller falls back to the page description; an
// empty text is a real answer.
std::optional<QString> convertToolOutputText(ToolKind kind, const QelUtilityModel &utility, const QDateTime &now);

// The same for the two markup pages, whose text is a workbench draft: the Markdown page's HTML
// and the HTML page's formatted or minified text.
std::optional<QString> markupToolOutputText(ToolKind kind, const QelWorkbenchModel &workbench,
                                            const QelUtilityModel &utility);

} // namespace DesktopWorkspace
