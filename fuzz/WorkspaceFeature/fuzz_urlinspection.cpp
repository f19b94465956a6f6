/*
 * Parses arbitrary text as a URL without and then with redaction. Whatever is accepted must be
 * http or https with a host, and its cleaned form must parse again.
 */
#include "Engines/Network/URLInspection.h"

#include <cstdint>
#include <cstdlib>

using namespace WorkspaceFeature;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const bool redacting : {false, true}) {
        const std::optional<URLInspection> inspection = URLInspection::parse(text, redacting);
        // A refusal in one mode still lets the other mode run.
        if (!inspection)
            continue;
        if (inspection->host.isEmpty() || (inspection->scheme != u"http" && inspection->scheme != u"https"))
            std::abort();
        // Dropping tracking parameters never makes a URL unreadable.
        if (!URLInspection::parse(inspection->cleanURL, false))
            std::abort();
    }
    return 0;
}
