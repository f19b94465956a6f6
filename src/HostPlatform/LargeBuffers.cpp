#include "HostPlatform/LargeBuffers.h"

#include "HostPlatform/ParallelPieces.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#if defined(Q_OS_LINUX)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <mutex>
#include <cstdint>

namespace HostPlatform {

namespace {

constexpr std::uintptr_t largePage = std::uintptr_t(2) << 20;

// Marks the large pages that lie wholly inside the room past `used` bytes; pages already
// written keep the small pages they have.
void adviseLargePages(const void *data, qsizetype used, qsizetype capacity)
{
#if defined(Q_OS_LINUX) && defined(MADV_HUGEPAGE)
    const auto start = reinterpret_cast<std::uintptr_t>(data) + std::uintptr_t(used);
    const auto end = reinterpret_cast<std::uintptr_t>(data) + std::uintptr_t(capacity);
    const std::uintptr_t from = (start + largePage - 1) & ~(largePage - 1);
    const std::uintptr_t to = end & ~(largePage - 1);
    if (from < to)
        madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
#else
    Q_UNUSED(data);
    Q_UNUSED(used);
    Q_UNUSED(capacity);
#endif
}

template<typename Buffer, typename Unit>
void reserve(Buffer &buffer, qsizetype capacity)
{
    if (capacity <= buffer.capacity())
        return;
    buffer.reserve(capacity);
    const qsizetype bytes = buffer.capacity() * qsizetype(sizeof(Unit));
    if (bytes >= qsizetype(2 * largePage))
        adviseLargePages(buffer.constData(), buffer.size() * qsizetype(sizeof(Unit)), bytes);
}

} // namespace

void backWithLargePages(const void *data, qsizetype bytes)
{
    if (bytes >= qsizetype(2 * largePage))
        adviseLargePages(data, 0, bytes);
}

namespace {

// Below this a buffer unmaps in well under a millisecond.
constexpr qsizetype droppedAtLeast = qsizetype(4) << 20;

} // namespace

void reserveLarge(QString &text, qsizetype capacity)
{
    reserve<QString, char16_t>(text, capacity);
}

void reserveLarge(QByteArray &bytes, qsizetype capacity)
{
    reserve<QByteArray, char>(bytes, capacity);
}

void dropPagesBeforeFree(const void *data, qsizetype bytes)
{
    if (bytes >= droppedAtLeast)
        dropWholePagesBeforeFree(data, bytes);
}

// Pieces of one large page each, on large-page boundaries, so a buffer backed by large pages
// drops whole ones rather than splitting them.
void dropWholePagesBeforeFree(const void *data, qsizetype bytes)
{
#if defined(Q_OS_LINUX)
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(data) + page - 1) & ~(page - 1);
    const std::uintptr_t to = (reinterpret_cast<std::uintptr_t>(data) + std::uintptr_t(bytes)) & ~(page - 1);
    for (std::uintptr_t piece = from; piece < to;) {
        const std::uintptr_t end = std::min(to, (piece + largePage) & ~(largePage - 1));
        madvise(reinterpret_cast<void *>(piece), end - piece, MADV_DONTNEED);
        piece = end;
    }
#else
    Q_UNUSED(data);
    Q_UNUSED(bytes);
#endif
}

void dropPagesBeforeFree(const QString &text)
{
    if (text.isDetached())
        dropPagesBeforeFree(text.constData(), text.size() * qsizetype(sizeof(char16_t)));
}

void dropPagesBeforeFree(const QByteArray &bytes)
{
    if (bytes.isDetached())
        dropPagesBeforeFree(bytes.constData(), bytes.size());
}

void configureAllocator()
{
#if defined(__GLIBC__)
    mallopt(M_MXFAST, 0);
    // A buffer of a megabyte or more (an input, its output, their line tables) gets pages of its
    // own, given back when it is freed. Left alone, glibc raises this threshold each time such a
    // buffer is freed, up to 32 MB, and serves the next ones from its arenas, where the small
    // blocks allocated between them keep the freed pages resident.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    // Each thread would get an arena of its own (up to eight per core), each keeping what was
    // freed in it apart until the next trim. The threads of one job's pieces allocate at the
    // same time, and sharing fewer arenas than there are of them makes them queue on the
    // arenas' locks (a 20 MB YAML paste took half as long again): one arena for each, and as
    // many again for the main thread, the pool and other jobs.
    mallopt(M_ARENA_MAX, int(2 * pieceThreads()));
#endif
}

namespace {

std::mutex largeAllocationLock;
int largeAllocationScopes = 0;

} // namespace

LargeAllocationScope::LargeAllocationScope()
{
#if defined(__GLIBC__)
    const std::lock_guard lock(largeAllocationLock);
    if (largeAllocationScopes++ == 0)
        mallopt(M_TOP_PAD, 64 << 20);
#endif
}

LargeAllocationScope::~LargeAllocationScope()
{
#if defined(__GLIBC__)
    const std::lock_guard lock(largeAllocationLock);
    if (--largeAllocationScopes == 0)
        mallopt(M_TOP_PAD, 128 << 10); // glibc's own
#endif
}

void trimFreedMemorySoon()
{
#if defined(__GLIBC__)
    QCoreApplication *const application = QCoreApplication::instance();
    if (!application)
        return;
    static QPointer<QTimer> calm;
    if (!calm) {
        calm = new QTimer(application);
        calm->setSingleShot(true);
        calm->setInterval(2000);
        QObject::connect(calm, &QTimer::timeout, [] { QThreadPool::globalInstance()->start([] { malloc_trim(0); }); });
    }
    calm->start();
#endif
}

} // namespace HostPlatform
