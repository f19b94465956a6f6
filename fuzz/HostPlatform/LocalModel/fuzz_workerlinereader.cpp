// Whatever the worker prints, the reader yields only JSON objects, and how the bytes are
// split into reads does not change what it yields.

#include "HostPlatform/LocalModel/WorkerLineReader.h"

#include <cstdint>
#include <cstdlib>

using namespace HostPlatform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    WorkerLineReader whole;
    const QList<JsonValue> once = whole.feed(bytes);
    WorkerLineReader pieces;
    QList<JsonValue> split;
    const qsizetype step = size ? qsizetype(data[0] % 7 + 1) : 1;
    for (qsizetype at = 0; at < bytes.size(); at += step)
        split += pieces.feed(bytes.sliced(at, qMin(step, bytes.size() - at)));
    if (once != split || whole.garbageLines() != pieces.garbageLines())
        std::abort();
    for (const JsonValue &message : once) {
        if (!message.isObject())
            std::abort();
    }
    return 0;
}
