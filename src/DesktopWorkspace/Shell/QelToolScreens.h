#pragma once

#include "Engines/Contracts/ToolKind.h"

#include <QString>

#include <functional>

class QWidget;

namespace DesktopWorkspace {

class QelCopyFlash;
class QelvarWorkspace;

// What the shell gives a tool's screen when it builds it. The models are the workspace's
// (the identifier screen also takes `workspace.identifiers()`); a screen starts with its own
// view state empty.
struct QelToolScreenContext
{
    QelvarWorkspace &workspace;
    ToolKind tool;
    // Fresh for this screen; the shell hands it to the screen once it is built.
    QelCopyFlash &copyFlash;
    // Sets the JSON tool's text and shows the JSON tool.
    std::function<void(const QString &)> openInJSON;
    // Shows the JWT decoder, whose page change puts the token model in decode mode.
    std::function<void()> openDecoder;
};

// The tool switch: the screen of each tool that has one. A tool without a row, or whose
// maker gives no screen, shows the shell's stand-in page (QelShellToolPage). A screen that can hide its input declares a
// writable bool property `inputShown`, which the shell sets when it builds the screen and
// whenever the tool's input-pane flag changes.
struct QelToolScreens
{
    using Make = QWidget *(*)(const QelToolScreenContext &context);

    // The tool's screen maker, or none.
    static Make maker(ToolKind tool);
    // Whether the tool's screen is built anew each time the tool is opened, so that what it
    // keeps to itself does not outlive a visit (the dev-ops tools).
    static bool opensAfresh(ToolKind tool);
};

} // namespace DesktopWorkspace
