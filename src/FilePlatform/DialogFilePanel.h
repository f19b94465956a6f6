#pragma once

#include "FilePlatform/FilePanel.h"

namespace FilePlatform {

// The panels as application-modal QFileDialogs, shown without a nested event loop.
class DialogFilePanel final : public FilePanel
{
public:
    QFuture<std::optional<QUrl>> runOpenPanel(const OpenPanelRequest &request) override;
    QFuture<std::optional<QUrl>> runSavePanel(const QString &suggestedName) override;
};

} // namespace FilePlatform
