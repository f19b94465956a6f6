// Feeds arbitrary text to the Logs tool's small readers: the search text's field filters
// (tested against a parsed entry), the time reader and the stored rules.

#include "Engines/Log/QelLogFieldFilter.h"
#include "Engines/Log/QelLogParsing.h"
#include "Engines/Log/QelLogTime.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const QString text = QString::fromUtf8(bytes);
    switch (data[0] % 3) {
    case 0: {
        static const QelLogLine line =
            parseLogLine(QStringLiteral("{\"msg\":\"x\",\"status\":503,\"user.id\":42,\"ctx\":{\"a\":[1]}}"), 0);
        const auto extracted = QelLogFieldFilter::extract(text, {QStringLiteral("level"), QStringLiteral("user.id")});
        for (const QelLogFieldFilter &filter : extracted.filters)
            (void)filter.matches(line), (void)filter.id();
        (void)QelLogFieldFilter::numericValue(text);
        break;
    }
    case 1:
        (void)QelLogTime::instant(text);
        break;
    default: {
        const QList<QelLogRule> rules = QelLogRule::decodeAll(bytes);
        // what decodes writes back to the same rules
        if (QelLogRule::decodeAll(QelLogRule::encodeAll(rules)) != rules)
            std::abort();
        break;
    }
    }
    return 0;
}
