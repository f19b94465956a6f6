// The record reader of direct conversions: the first byte picks comma or tab. Every record is
// an object with one string per header name, in header order.

#include "DesktopWorkspace/AskAI/InspectionAIDirect.h"

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QString identifier = data[0] % 2 ? QStringLiteral("tsv") : QStringLiteral("csv");
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const auto value = InspectionAIDirect::readSource(text, identifier);
    if (!value)
        return 0;
    if (!value->isArray())
        std::abort();
    qsizetype width = -1;
    for (const QelJSON &record : value->items()) {
        if (!record.isObject() || (width >= 0 && record.size() != width))
            std::abort();
        width = record.size();
        for (const QelJSON::Member &member : record.members()) {
            if (!member.value.isString())
                std::abort();
        }
    }
    return 0;
}
