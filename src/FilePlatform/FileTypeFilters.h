#pragma once

#include "AppContracts/FileTypeHint.h"
#include "FilePlatform/FilePanel.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace FilePlatform {

// The file type of one open-panel hint.
struct FileTypeFilter
{
    QString mimeType;
    QStringList patterns; // file-name patterns, such as "*.yaml"
};

FileTypeFilter fileTypeFilter(AppContracts::FileTypeHint hint);

// The open panel's request for `hints`: their MIME types and one name filter that offers
// all their patterns at once. No hints put no restriction on what may be chosen.
OpenPanelRequest openPanelRequest(const QList<AppContracts::FileTypeHint> &hints, bool allowsFolders);

} // namespace FilePlatform
