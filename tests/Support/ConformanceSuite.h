#pragma once

// The folder of a public conformance suite kept in ../shared/conformance beside the project,
// looked for from the source folder upwards (a worktree sits deeper than the main checkout);
// empty where it is absent, as on a fresh clone.

#include <QDir>
#include <QFileInfo>
#include <QString>

inline QString conformanceSuite(const QString &name)
{
    QDir dir(QStringLiteral(QUILLBOX_SOURCE_DIR));
    do {
        const QString candidate = dir.filePath(QStringLiteral("../shared/conformance/") + name);
        if (QFileInfo(candidate).isDir())
            return QDir::cleanPath(candidate);
    } while (dir.cdUp());
    return {};
}
