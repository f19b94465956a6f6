#pragma once

#include "DesignSystem/LibraryIconView.h"
#include "Engines/Contracts/ToolKind.h"

namespace DesktopWorkspace {

// A tool's icon: the library icon of the tool's catalogue key at the given size and accent,
// at full weight. The line width is kept for the caller; the drawing does not change with it.
class QelToolIcon : public DesignSystem::LibraryIconView
{
    Q_OBJECT

public:
    QelToolIcon(ToolKind tool, qreal size, qreal lineWidth = 1.5,
                const DesignSystem::CraftelDynamicColor &accent = DesignSystem::CraftelColor::accent,
                QWidget *parent = nullptr);

    ToolKind tool() const { return m_tool; }
    qreal lineWidth() const { return m_lineWidth; }

private:
    ToolKind m_tool;
    qreal m_lineWidth;
};

} // namespace DesktopWorkspace
