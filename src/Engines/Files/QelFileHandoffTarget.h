#pragma once

#include "Engines/Contracts/ToolKind.h"

#include <QString>

#include <optional>

namespace DesktopWorkspace {

// What the contents of an opened or dropped file need of the workspace model: the page
// it shows, opening a tool with input, and the Home paste text. The workspace model
// implements it; everything is called on the main thread.
class QelFileHandoffTarget
{
public:
    virtual ~QelFileHandoffTarget() = default;

    // The tool whose page is showing, or none while the Home paste page shows.
    virtual std::optional<ToolKind> currentTool() const = 0;
    // Puts `text` into the tool's input and shows that tool. Cannot fail.
    virtual void openToolWithInput(const QString &text, ToolKind tool) = 0;
    // Sets the Home paste text, which always starts the paste detection.
    virtual void setPasteText(const QString &text) = 0;
};

} // namespace DesktopWorkspace
