// Splitting an answer into prose and code pieces: ids rise with the segment index and their
// parity says code, no piece is empty, prose has no line break at either end, a language is a
// short label, and the pieces never hold more text than the answer.

#include "DesktopWorkspace/AskAI/QelAskAIReplyParts.h"

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<QelAskAIReplyPart> parts = parseReplyParts(text);
    int previous = -1;
    qsizetype total = 0;
    for (const QelAskAIReplyPart &part : parts) {
        if (part.id <= previous || part.isCode != (part.id % 2 == 1) || part.text.isEmpty())
            std::abort();
        if (!part.isCode && (!part.language.isEmpty() || part.text.front() == u'\n' || part.text.back() == u'\n'))
            std::abort();
        if (part.language.size() > 39 || part.language.contains(u'\n') || part.language.contains(u'`'))
            std::abort();
        previous = part.id;
        total += part.text.size() + part.language.size();
    }
    if (total > text.size())
        std::abort();
    return 0;
}
