// Joining an answer with its continuation: the input splits at its first zero byte into the
// answer so far and the continuation. The answer so far always stays whole at the front.

#include "DesktopWorkspace/AskAI/QelAnswerPostProcessing.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const uint8_t *split = std::find(data, data + size, uint8_t(0));
    const QString previous = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(split - data));
    const QString continuation =
        split == data + size ? QString()
                             : QString::fromUtf8(reinterpret_cast<const char *>(split + 1), qsizetype(data + size - split - 1));
    const QString merged = mergeContinuation(previous, continuation);
    if (!previous.isEmpty() && !merged.startsWith(previous)) // a null text starts with no empty one
        std::abort();
    if (merged.isEmpty() && !(previous.isEmpty() && continuation.isEmpty()) && !continuation.startsWith(u"```"))
        std::abort();
    return 0;
}
