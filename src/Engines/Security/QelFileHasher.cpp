/*
 * Computes every digest of a file or of bytes in memory and hands back the results in algorithm
 * order. The file overload maps the file and passes the view to the byte overload, which hashes
 * small input on the spot and gives larger input to one pool task per algorithm. Those tasks share
 * a Group on the caller's stack, so the caller must wait until the last one has finished, even
 * after an error or a cancellation. Exceptions are carried back and thrown again on the calling
 * thread.
 */
#include "Engines/Security/QelFileHasher.h"

#include "Engines/Security/QelStreamingHash.h"
#include "HostPlatform/Cancellation.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QThreadPool>
#include <QWaitCondition>

#include <atomic>
#include <exception>
#include <optional>

namespace DesktopWorkspace::QelFileHasher {

namespace {

// The children never wait on anything, so a pool of their own cannot deadlock, even
// when the caller itself runs on the global pool.
QThreadPool &hashPool()
{
    // Created once and not deleted, so no static destructor has to wait for its threads at exit.
    static QThreadPool *pool = [] {
        auto *created = new QThreadPool;
        // One thread per algorithm lets all the tasks of one call run side by side; tasks of a
        // second call may queue behind them.
        created->setMaxThreadCount(qelHashAlgorithmCount);
        created->setObjectName(QStringLiteral("File digests"));
        return created;
    }();
    return *pool;
}

// What the caller and its tasks share. The mutex guards `running`, `error` and `results`.
struct Group
{
    QMutex mutex;
    QWaitCondition finished;
    int running = 0;
    std::exception_ptr error;
    // Full length from the start: each task writes its own index, so the order of finishing
    // doesn't matter.
    QList<QByteArray> results = QList<QByteArray>(qelHashAlgorithmCount);
    HostPlatform::CancellationToken token;
};

} // namespace

std::expected<QList<Digest>, Failure> digests(const QString &filePath, const std::function<void(double)> &progress)
{
    HostPlatform::checkCancellation();
    QFile file(filePath);
    if (QFileInfo(filePath).isDir())
        return std::unexpected(Failure{QStringLiteral("“%1” is a folder, not a file.").arg(QFileInfo(filePath).fileName())});
    if (!file.open(QIODevice::ReadOnly))
        return std::unexpected(Failure{file.errorString()});
    const qint64 size = file.size();
    const uchar *data = nullptr;
    // An empty file has nothing to map. It goes on as a null view of size 0 and still gets its
    // digests.
    if (size > 0) {
        data = file.map(0, size);
        if (!data)
            return std::unexpected(Failure{file.errorString()});
    }

    std::optional<QList<Digest>> result;
    std::exception_ptr error;
    // Caught so that the mapping is released before the exception goes on. By then no task reads
    // the data any more, because digests returns or throws only after all of them are done.
    try {
        result = digests(QByteArrayView(reinterpret_cast<const char *>(data), size), progress);
    } catch (...) {
        error = std::current_exception();
    }
    if (data)
        file.unmap(const_cast<uchar *>(data));
    if (error)
        std::rethrow_exception(error);
    return *result;
}

QList<Digest> digests(QByteArrayView bytes, const std::function<void(double)> &progress)
{
    HostPlatform::checkCancellation();
    QList<Digest> result;
    result.reserve(qelHashAlgorithmCount);
    // A text typed into the page is hashed on the calling thread: a round trip through a pool
    // that may be busy with a large file would cost more than the hashing.
    if (bytes.size() < chunkSize) {
        for (int algorithm = 0; algorithm < qelHashAlgorithmCount; ++algorithm) {
            auto hasher = makeStreamingHash(algorithm);
            hasher->update(bytes);
            result.append(Digest{qelHashAlgorithmName(algorithm), hasher->finalize()});
        }
        if (progress && !bytes.isEmpty())
            progress(1);
        return result;
    }
    const char *data = bytes.data();
    const qint64 size = bytes.size();
    Group group;
    // Set before the first start, since each task counts it down as it ends.
    group.running = qelHashAlgorithmCount;
    for (int algorithm = 0; algorithm < qelHashAlgorithmCount; ++algorithm) {
        // group and progress are captured by reference and data points into the caller's bytes, so
        // all three must live until `running` is 0.
        hashPool().start([&group, algorithm, data, size, &progress] {
            HostPlatform::CancellationScope scope(group.token);
            std::exception_ptr error;
            QByteArray digest;
            try {
                auto hasher = makeStreamingHash(algorithm);
                int lastPercent = -1;
                for (qint64 offset = 0; offset < size; offset += chunkSize) {
                    HostPlatform::checkCancellation();
                    const qint64 length = std::min(chunkSize, size - offset);
                    hasher->update(QByteArrayView(data + offset, length));
                    // One task reports for all, so the callback isn't called from several threads
                    // at once. For 3 MiB the percents are 33, 66 and 100, which makes three calls;
                    // in a large file, chunks that stay within the same percent are silent.
                    if (algorithm == qelHashAlgorithmCount - 1 && progress) {
                        const qint64 end = offset + length;
                        const int percent = int(end * 100 / size);
                        if (percent != lastPercent) {
                            lastPercent = percent;
                            progress(double(end) / double(size));
                        }
                    }
                }
                digest = hasher->finalize();
            } catch (...) {
                // An exception must not leave a pool task, so it is kept for the caller.
                error = std::current_exception();
            }
            QMutexLocker lock(&group.mutex);
            if (error) {
                // The first error stays. Cancelling the token makes the other tasks throw as well,
                // and their errors must not hide the cause.
                if (!group.error)
                    group.error = error;
                group.token.cancel();
            } else {
                group.results[algorithm] = digest;
            }
            // Still under the lock, so the caller can't see 0 and destroy the group before wakeAll
            // has run.
            if (--group.running == 0)
                group.finished.wakeAll();
        });
    }

    {
        QMutexLocker lock(&group.mutex);
        while (group.running > 0) {
            // The wait ends after 20 ms at the latest, because a cancellation of the caller's own
            // work doesn't wake it. Cancelling only passes the word on; the loop still runs until
            // every task has ended.
            group.finished.wait(&group.mutex, 20);
            if (HostPlatform::isCancelled())
                group.token.cancel();
        }
    }
    if (group.error)
        std::rethrow_exception(group.error);
    // Catches a cancellation that came too late to stop any task.
    HostPlatform::checkCancellation();

    for (int algorithm = 0; algorithm < qelHashAlgorithmCount; ++algorithm)
        result.append(Digest{qelHashAlgorithmName(algorithm), group.results.at(algorithm)});
    return result;
}

} // namespace DesktopWorkspace::QelFileHasher
