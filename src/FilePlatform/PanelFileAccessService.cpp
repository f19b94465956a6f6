#include "FilePlatform/PanelFileAccessService.h"

#include "FilePlatform/DialogFilePanel.h"
#include "FilePlatform/FileTypeFilters.h"
#include "HostPlatform/Cancellation.h"
#include "HostPlatform/ParallelPieces.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <limits>

namespace FilePlatform {

using AppContracts::FileReadResult;
using AppContracts::FileSaveResult;
using AppContracts::LoadedFile;
using CoreTypes::CraftelError;
using CoreTypes::ErrorKind;

namespace {

constexpr qint64 readChunkBytes = 1 << 20;

std::unexpected<CraftelError> failure(ErrorKind kind, const char *code, std::optional<QString> description = {})
{
    return std::unexpected(CraftelError{kind, QString::fromLatin1(code), {}, std::move(description)});
}

std::unexpected<CraftelError> tooLarge()
{
    return failure(ErrorKind::tooLarge, "file.tooLarge");
}

// QFile reports a refused open as a plain open error; the access check tells the cases apart.
std::unexpected<CraftelError> openFailure(const QFileDevice &file, bool permitted, const char *code)
{
    if (!permitted || file.error() == QFileDevice::PermissionsError)
        return failure(ErrorKind::permissionDenied, code, file.errorString());
    return failure(ErrorKind::internalFailure, code, file.errorString());
}

// Reads the first `size` bytes of a file of megabytes into `contents`, a piece a thread side by
// side: the kernel zeroes each fresh page of the buffer for the thread that first writes it, and
// one thread reading 10 MB waited on that as long as it copied. False, leaving `contents` empty,
// when a piece came short (the file shrank) or failed: the caller then reads it in turn.
bool readSideBySide(QFile &file, QByteArray &contents, qint64 size)
{
    const qsizetype pieces = HostPlatform::pieceCount(qsizetype(size), qsizetype(readChunkBytes));
    if (pieces < 2)
        return false;
    contents.resize(qsizetype(size));
    char *const out = contents.data();
    const int descriptor = file.handle();
    std::atomic<bool> whole = true;
    HostPlatform::runPieces(pieces, [&](qsizetype k) {
        qint64 at = size * k / pieces;
        const qint64 end = size * (k + 1) / pieces;
        while (at < end && whole) {
            const ssize_t received = ::pread(descriptor, out + at, size_t(end - at), off_t(at));
            if (received < 0 && errno == EINTR)
                continue;
            if (received <= 0) {
                whole = false;
                return;
            }
            at += received;
        }
    });
    if (whole && file.seek(size))
        return true;
    contents.resize(0);
    return false;
}

} // namespace

PanelFileAccessService::PanelFileAccessService() : PanelFileAccessService(std::make_shared<DialogFilePanel>()) {}

PanelFileAccessService::PanelFileAccessService(std::shared_ptr<FilePanel> panel) : m_panel(std::move(panel)) {}

QFuture<std::optional<QUrl>> PanelFileAccessService::chooseFile(const QList<AppContracts::FileTypeHint> &hints,
                                                                bool allowsFolders)
{
    return chooseFile(hints, allowsFolders, PanelText{});
}

QFuture<std::optional<QUrl>> PanelFileAccessService::chooseFile(const QList<AppContracts::FileTypeHint> &hints,
                                                                bool allowsFolders, const PanelText &text)
{
    HostPlatform::assertMainThread();
    OpenPanelRequest request = openPanelRequest(hints, allowsFolders);
    request.prompt = text.prompt;
    request.message = text.message;
    return m_panel->runOpenPanel(request);
}

QFuture<FileReadResult> PanelFileAccessService::readFile(const QUrl &url, qint64 byteLimit)
{
    return QtConcurrent::run([url, byteLimit] { return readLimited(url, byteLimit); });
}

QFuture<FileSaveResult> PanelFileAccessService::saveFile(const QString &suggestedName, const QByteArray &bytes)
{
    HostPlatform::assertMainThread();
    return m_panel->runSavePanel(suggestedName).then([bytes](const std::optional<QUrl> &chosen) -> FileSaveResult {
        if (!chosen || chosen->isEmpty())
            return {}; // cancelled: nothing written, no error
        return writeAtomically(*chosen, bytes);
    });
}

FileReadResult PanelFileAccessService::readLimited(const QUrl &url, qint64 byteLimit)
{
    if (!url.isLocalFile())
        return failure(ErrorKind::invalidInput, "file.readFailed", QStringLiteral("not a local file"));
    const QString path = url.toLocalFile();

    const QFileInfo info(path);
    if (!info.exists())
        return failure(ErrorKind::invalidInput, "file.notFound");
    if (info.isDir())
        return failure(ErrorKind::invalidInput, "file.readFailed", QStringLiteral("is a folder"));
    if (info.size() > byteLimit)
        return tooLarge();

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        const bool permitted = info.isReadable();
        return openFailure(file, permitted, permitted ? "file.readFailed" : "file.permissionDenied");
    }
    // The size may have changed since it was looked up.
    if (file.size() > byteLimit)
        return tooLarge();

    QByteArray contents;
    contents.reserve(std::clamp<qint64>(file.size(), 0, std::max<qint64>(byteLimit, 0)));
    if (info.isFile() && !readSideBySide(file, contents, file.size()))
        file.seek(0);
    // Ask for one byte beyond the limit: receiving it means the file is too large, however
    // its size was reported (it grew, or it is a special file that reports none).
    const qint64 ceiling = byteLimit < std::numeric_limits<qint64>::max() ? byteLimit + 1 : byteLimit;
    for (;;) {
        const qint64 wanted = std::min(readChunkBytes, ceiling - contents.size());
        if (wanted <= 0)
            return tooLarge();
        const qint64 start = contents.size();
        contents.resize(start + wanted);
        const qint64 received = file.read(contents.data() + start, wanted);
        if (received < 0)
            return failure(ErrorKind::internalFailure, "file.readFailed", file.errorString());
        contents.resize(start + received);
        if (contents.size() > byteLimit)
            return tooLarge();
        if (received == 0)
            break;
    }
    return LoadedFile(info.fileName(), std::move(contents));
}

FileSaveResult PanelFileAccessService::writeAtomically(const QUrl &url, const QByteArray &bytes)
{
    if (!url.isLocalFile())
        return failure(ErrorKind::invalidInput, "file.writeFailed", QStringLiteral("not a local file"));
    const QString path = url.toLocalFile();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        const QFileInfo target(path);
        const QFileInfo folder(target.absolutePath());
        const bool permitted = (!target.exists() || target.isWritable()) && (!folder.exists() || folder.isWritable());
        return openFailure(file, permitted, "file.writeFailed");
    }
    if (file.write(bytes) != bytes.size()) {
        const QString description = file.errorString();
        file.cancelWriting();
        return failure(ErrorKind::internalFailure, "file.writeFailed", description);
    }
    // commit() flushes, syncs and renames; on failure the temporary file is removed and the
    // previous file stays as it was.
    if (!file.commit())
        return failure(ErrorKind::internalFailure, "file.writeFailed", file.errorString());
    return {};
}

} // namespace FilePlatform

