// The AI masker: the first byte picks the .env strategy or the general one, the rest is the
// text. A .env result holds only masked variable lines, and the general masks never make up a
// key block marker the text did not have.

#include "Engines/AI/QelAIRedaction.h"

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    if (data[0] % 2 == 0) {
        const QString masked = redactForAI(text, u".env");
        for (QStringView line : QStringView(masked).tokenize(u'\n', Qt::SkipEmptyParts)) {
            if (!line.endsWith(u"=[REDACTED]") || line.count(u'=') != 1)
                std::abort();
        }
        return 0;
    }
    const QString masked = redactForAI(text, u"Text");
    if (masked.contains(QStringLiteral("PRIVATE KEY-----")) && !text.contains(QStringLiteral("PRIVATE KEY-----")))
        std::abort();
    return 0;
}
