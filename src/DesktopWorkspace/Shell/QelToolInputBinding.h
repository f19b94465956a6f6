#pragma once

#include "DesktopWorkspace/Contracts/ToolKind.h"

#include <QString>

namespace DesktopWorkspace {

class QelModel;
class QelvarWorkspace;

// The input text of a tool as its model holds it, read and written as the user types: no
// trimming and no page change, unlike the workspace's hand-over. Screens built later bind
// their own editors; the shell's stand-in page uses this one.
struct QelToolInputBinding
{
    static QString text(QelvarWorkspace &workspace, ToolKind kind);
    static void setText(QelvarWorkspace &workspace, ToolKind kind, const QString &text);
    // The model whose change signal announces a new input for `kind`.
    static QelModel &model(QelvarWorkspace &workspace, ToolKind kind);
    // Whether the tool takes typed text at all (the image tool does not).
    static bool takesText(ToolKind kind) { return kind != ToolKind::ocr; }
};

} // namespace DesktopWorkspace
