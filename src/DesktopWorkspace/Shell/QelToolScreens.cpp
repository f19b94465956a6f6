#include "DesktopWorkspace/Shell/QelToolScreens.h"

#include "DesktopWorkspace/Shell/QelvarWorkspace.h"

#include <QList>

namespace DesktopWorkspace {

namespace {

struct Row
{
    QList<ToolKind> tools;
    QelToolScreens::Make make;
};

// One row per screen, added with the screen.
const QList<Row> &rows()
{
    static const QList<Row> all{
    };
    return all;
}

} // namespace

QelToolScreens::Make QelToolScreens::maker(ToolKind tool)
{
    for (const Row &row : rows()) {
        if (row.tools.contains(tool))
            return row.make;
    }
    return nullptr;
}

} // namespace DesktopWorkspace
