// The duplicate-key scan of answer code blocks, on any text: every key is named once, and
// the note is added at most once.

#include "DesktopWorkspace/AskAI/QelAnswerPostProcessing.h"

#include <QSet>

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList keys = duplicateJSONKeys(text);
    if (QSet<QString>(keys.begin(), keys.end()).size() != keys.size())
        std::abort();
    const QString noted = addDuplicateKeyNote(text);
    if (!noted.startsWith(text) || addDuplicateKeyNote(noted) != noted)
        std::abort();
    return 0;
}
