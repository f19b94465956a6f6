// Whatever the repair gives back differs from its input, is strict JSON and keeps the
// input's line breaks; and it only ever answers when the quick test let it run.

#include "Engines/JSON/JSONSyntaxRepair.h"

#include "HostPlatform/JsonSerialization.h"

#include <cstdint>
#include <cstdlib>

using StructuredData::JSONSyntaxRepair;

namespace {
qsizetype lineBreaks(QStringView text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // Units, not breaks: a removed comma between CR and LF joins them into one break.
        if (c == u'\n' || c == u'\r' || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2028 || c == 0x2029)
            ++count;
    }
    return count;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<QString> repaired = JSONSyntaxRepair::repair(text);
    if (!repaired)
        return 0;
    if (!JSONSyntaxRepair::mightNeedRepair(text) || *repaired == text)
        std::abort();
    if (!HostPlatform::JsonSerialization::isValid(QStringView(*repaired),
                                                  HostPlatform::JsonReadingOption::fragmentsAllowed))
        std::abort();
    if (lineBreaks(*repaired) != lineBreaks(text))
        std::abort();
    return 0;
}
