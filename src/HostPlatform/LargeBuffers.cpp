#include "HostPlatform/LargeBuffers.h"

#if defined(Q_OS_LINUX)
#include <sys/mman.h>
#endif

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

void reserveLarge(QString &text, qsizetype capacity)
{
    reserve<QString, char16_t>(text, capacity);
}

void reserveLarge(QByteArray &bytes, qsizetype capacity)
{
    reserve<QByteArray, char>(bytes, capacity);
}

} // namespace HostPlatform
