// Excerpts of the text before excerpt summaries: the first byte picks a size from 4 to 67;
// joined they give the text back, and none is over the size.

#include "HostPlatform/Text.h"
#include "Engines/AI/Paste/InspectionAIFitting.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const qsizetype limit = 4 + data[0] % 64;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const QStringList excerpts = WorkspaceFeature::splitIntoExcerpts(text, limit);
    if (excerpts.join(QString()) != text)
        std::abort();
    for (const QString &excerpt : excerpts) {
        if (excerpt.isEmpty() || HostPlatform::Text::utf8Length(excerpt) > limit)
            std::abort();
    }
    return 0;
}
