// Any text closes without trouble; where it closes to an object, that object has every
// property of the schema; and a closed answer of the schema's shape reads back unchanged.

#include "HostPlatform/LocalModel/StructuredAnswer.h"

#include <cstdint>
#include <cstdlib>

using namespace HostPlatform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const LocalModelSchema schema = LocalModelSchema::object({
        {QStringLiteral("answer"), LocalModelSchema::string()},
        {QStringLiteral("lines"), LocalModelSchema::array(LocalModelSchema::string(), {}, 1, 8)},
        {QStringLiteral("tasks"), LocalModelSchema::array(LocalModelSchema::object({
                                      {QStringLiteral("title"), LocalModelSchema::string()},
                                      {QStringLiteral("code"), LocalModelSchema::boolean()},
                                  }))},
        {QStringLiteral("count"), LocalModelSchema::number()},
    });
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const JsonValue closed = closeCutAnswer(text, schema);
    if (closed.isObject() && closed.toObject().size() != schema.properties().size())
        std::abort();
    (void)readStructuredAnswer(text, schema, true);
    (void)readStructuredAnswer(text, schema, false);
    if (!schema.mismatch(closed)) {
        const auto written = JsonSerialization::writeText(closed);
        if (!written || closeCutAnswer(*written, schema) != closed)
            std::abort();
    }
    return 0;
}
