#pragma once

#include "AppContracts/FileAccessService.h"
#include "FilePlatform/FilePanel.h"

#include <memory>

namespace FilePlatform {

// The file service over file dialogs (or any FilePanel), with the size-limited read and the
// atomic save. See AppContracts::FileAccessService for threads and results.
class PanelFileAccessService final : public AppContracts::FileAccessService
{
public:
    // Shows QFileDialogs.
    PanelFileAccessService();
    explicit PanelFileAccessService(std::shared_ptr<FilePanel> panel);

    using AppContracts::FileAccessService::chooseFile;
    QFuture<std::optional<QUrl>> chooseFile(const QList<AppContracts::FileTypeHint> &hints,
                                            bool allowsFolders) override;
    QFuture<std::optional<QUrl>> chooseFile(const QList<AppContracts::FileTypeHint> &hints, bool allowsFolders,
                                            const PanelText &text) override;
    QFuture<AppContracts::FileReadResult> readFile(const QUrl &url, qint64 byteLimit) override;
    QFuture<AppContracts::FileSaveResult> saveFile(const QString &suggestedName, const QByteArray &bytes) override;

    // The work behind readFile and saveFile once a place is known, on the calling thread.
    // The size is checked before anything is read, and again while reading, so a file
    // that grows meanwhile is refused as well rather than cut short.
    static AppContracts::FileReadResult readLimited(const QUrl &url, qint64 byteLimit);
    // Writes through a temporary file that replaces the target only once it is complete.
    static AppContracts::FileSaveResult writeAtomically(const QUrl &url, const QByteArray &bytes);

private:
    std::shared_ptr<FilePanel> m_panel;
};

} // namespace FilePlatform
