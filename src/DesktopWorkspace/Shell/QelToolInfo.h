#pragma once

#include "Engines/Contracts/ToolKind.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace HostPlatform {
class UserDefaults;
}

namespace DesktopWorkspace {

// One row of the tool catalogue: 52 rows, every tool kind but `uuid`, which the
// workspace shows as the generators tool.
struct QelToolInfo
{
    ToolKind id;
    QString name;
    QString iconKey; // the icon library's key for the tool
    // The words people type for the tool that its name lacks: what it reads and does, other
    // spellings ("yml", "colour", "k8s") and the names of the commands it stands in for.
    // The palette finds the tool by them.
    QStringList keywords;

    struct Section
    {
        QString title;
        QList<ToolKind> tools;
    };

    // The six sidebar sections with their tools, in order.
    static const QList<Section> &sections();
    // Every row in section order, built once.
    static const QList<QelToolInfo> &ordered();
    // The row of `kind`; `uuid` is the generators row, and the first row stands in
    // for anything else.
    static const QelToolInfo &forTool(ToolKind kind);
    static bool isListed(ToolKind kind);

    static constexpr int maximumFavorites = 3;
    static QList<ToolKind> defaultFavorites();
    // The stored favourites: unknown, unlisted and repeated ids dropped, at most three.
    // Absent means the defaults; an empty stored list means none.
    static QList<ToolKind> favorites(const HostPlatform::UserDefaults &defaults);
    static void saveFavorites(const QList<ToolKind> &kinds, HostPlatform::UserDefaults &defaults);

    friend bool operator==(const QelToolInfo &, const QelToolInfo &) = default;
};

} // namespace DesktopWorkspace
