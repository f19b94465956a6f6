#pragma once

#include "AppContracts/FileTypeHint.h"
#include "AppContracts/LoadedFile.h"
#include "CoreTypes/CraftelError.h"

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QString>
#include <QUrl>

#include <expected>
#include <optional>

namespace AppContracts {

using FileReadResult = std::expected<LoadedFile, CoreTypes::CraftelError>;
using FileSaveResult = std::expected<void, CoreTypes::CraftelError>;

// Open and save panels and the size-limited file read.
//
// Every operation answers with a QFuture. chooseFile and saveFile must be called on the
// main thread: they show a panel and their futures finish there, once the user has
// answered (attach continuations with QFuture::then and a context object). readFile may
// be called from any thread and does its reading on the global thread pool.
//
// A cancelled panel is no error: chooseFile gives nothing, saveFile writes nothing and
// succeeds. Failures carry a CoreTypes::CraftelError: reads "file.tooLarge",
// "file.notFound", "file.permissionDenied" or "file.readFailed", saves "file.writeFailed"
// (of kind permissionDenied when the place may not be written), with the file system's
// description where it gave one.
class FileAccessService
{
public:
    virtual ~FileAccessService() = default;

    // Shows a modal open panel for a single item offering the files of `hints` (no hints:
    // every file); folders only when `allowsFolders`. Gives the chosen URL, or nothing.
    virtual QFuture<std::optional<QUrl>> chooseFile(const QList<FileTypeHint> &hints, bool allowsFolders) = 0;
    QFuture<std::optional<QUrl>> chooseFile(const QList<FileTypeHint> &hints) { return chooseFile(hints, false); }

    // The open panel's own words: the title of its confirm button and a line telling the user
    // what the file is for. Empty texts leave the panel's defaults.
    struct PanelText
    {
        QString prompt;
        QString message;
    };
    // The same panel with those words; a service whose panels cannot show them ignores them.
    virtual QFuture<std::optional<QUrl>> chooseFile(const QList<FileTypeHint> &hints, bool allowsFolders,
                                                    const PanelText &text)
    {
        Q_UNUSED(text);
        return chooseFile(hints, allowsFolders);
    }

    // Reads the whole file at `url`. A file larger than `byteLimit` fails with kind tooLarge
    // and code "file.tooLarge" before its contents are read; one of exactly the limit is read.
    virtual QFuture<FileReadResult> readFile(const QUrl &url, qint64 byteLimit) = 0;

    // Shows a save panel holding `suggestedName` and writes `bytes` to the chosen place in
    // one atomic step: on failure the file that was there is left as it was.
    virtual QFuture<FileSaveResult> saveFile(const QString &suggestedName, const QByteArray &bytes) = 0;
};

} // namespace AppContracts
