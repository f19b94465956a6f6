/*
 * Looks up the tool's catalogue row for the icon key, so a uuid icon draws the generators icon
 * while tool() still returns uuid.
 */
#include "DesktopWorkspace/Shell/QelToolIcon.h"

#include "DesktopWorkspace/Shell/QelToolInfo.h"

namespace DesktopWorkspace {

QelToolIcon::QelToolIcon(ToolKind tool, qreal size, qreal lineWidth, const DesignSystem::CraftelDynamicColor &accent,
                         QWidget *parent)
    : LibraryIconView(DesignSystem::LibraryIcon(QelToolInfo::forTool(tool).iconKey, size, accent, 1), parent)
    , m_tool(tool)
    , m_lineWidth(lineWidth)
{
}

} // namespace DesktopWorkspace
