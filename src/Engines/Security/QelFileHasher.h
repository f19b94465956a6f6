#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <expected>
#include <functional>

namespace DesktopWorkspace {

// All seven digests of one file, or of bytes in memory, at once.
namespace QelFileHasher {

struct Digest
{
    QString name;     // "MD5" ... "SHA3-512"
    QByteArray bytes;

    friend bool operator==(const Digest &, const Digest &) = default;
};

struct Failure
{
    QString message; // the file system's own description
};

// Maps the file and hashes it with the seven algorithms in parallel child tasks, in
// 1 MiB chunks. Blocks the calling thread, so call it from background work: when that
// work is cancelled (HostPlatform::checkCancellation) the children stop before their
// next chunk and this throws HostPlatform::Cancelled. `progress` receives fractions
// 0...1 at each whole-percent step of the SHA3-512 child, on that child's thread; an
// empty file reports none. Digests come in algorithm-index order.
std::expected<QList<Digest>, Failure> digests(const QString &filePath,
                                              const std::function<void(double)> &progress = {});
// The same over bytes in memory, such as a text's UTF-8.
QList<Digest> digests(QByteArrayView bytes, const std::function<void(double)> &progress = {});

inline constexpr qint64 chunkSize = 1'048'576;

} // namespace QelFileHasher

} // namespace DesktopWorkspace
