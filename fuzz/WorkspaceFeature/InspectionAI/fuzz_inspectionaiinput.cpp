// Everything that turns inspected content into model input, on arbitrary text: masking,
// token decoding, the JSON shape, the log excerpt, the byte cap and the explainable gate.
// The first byte picks the operation and, for the excerpt and the cap, the byte limit.

#include "HostPlatform/JsonSerialization.h"
#include "HostPlatform/Text.h"
#include "Engines/AI/Paste/InspectionAIInput.h"

#include <cstdint>
#include <cstdlib>

using namespace WorkspaceFeature;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t selector = data[0];
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const qsizetype limit = qsizetype(selector) * 16;
    switch (selector % 6) {
    case 0: {
        const QString masked = maskForInspectionAI(text);
        // A document that reads as JSON comes back as JSON.
        if (HostPlatform::JsonSerialization::read(text).has_value()
            && !HostPlatform::JsonSerialization::read(masked).has_value())
            std::abort();
        break;
    }
    case 1: {
        const std::optional<QString> summary = jsonShapeSummary(text);
        if (summary.has_value() != HostPlatform::JsonSerialization::read(text, HostPlatform::JsonReadingOption::fragmentsAllowed).has_value())
            std::abort();
        if (summary && (!summary->startsWith(u"JSON structure (values omitted):\nroot: ") || summary->count(u'\n') >= 400))
            std::abort();
        break;
    }
    case 2:
        if (const std::optional<QString> excerpt = logExcerpt(text, limit);
            excerpt && HostPlatform::Text::utf8Length(*excerpt) > limit)
            std::abort();
        break;
    case 3:
        if (const std::optional<QString> decoded = decodeJWTForInspection(text);
            decoded && !decoded->startsWith(u"Decoded JWT (signature omitted, not verified)\nHeader:\n"))
            std::abort();
        break;
    case 4:
        if (containsExplainableError(text, QStringLiteral("JSON")))
            std::abort();
        (void)containsExplainableError(text, QStringLiteral("Logs"));
        (void)containsExplainableError(text, QStringLiteral("Text"));
        break;
    default: {
        const QString capped = capUTF8Bytes(text, limit);
        if (HostPlatform::Text::utf8Length(text) <= limit ? capped != text
                                                         : !capped.contains(QStringLiteral(" KB left out) …\n")))
            std::abort();
        break;
    }
    }
    return 0;
}
