// The event reader gives the same events however the stream is split, and each event's
// data reads as a chat-completions chunk without trouble.

#include "HostPlatform/JsonSerialization.h"
#include "HostPlatform/LocalModel/ServerEventReader.h"

#include <cstdint>
#include <cstdlib>

using namespace HostPlatform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    ServerEventReader whole;
    const QList<QByteArray> once = whole.feed(bytes);
    ServerEventReader pieces;
    QList<QByteArray> split;
    const qsizetype step = size ? qsizetype(data[0] % 5 + 1) : 1;
    for (qsizetype at = 0; at < bytes.size(); at += step)
        split += pieces.feed(bytes.sliced(at, qMin(step, bytes.size() - at)));
    if (once != split)
        std::abort();
    for (const QByteArray &event : once) {
        if (auto chunk = JsonSerialization::read(event))
            (void)chunk->value(u"choices").toArray().value(0).value(u"delta").value(u"content").toString();
    }
    return 0;
}
