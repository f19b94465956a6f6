/*
 * Runs the HTTP message detector and the report builder on the same text and compares them: a
 * refusal needs a message, and a report needs the detector's agreement.
 */
#include "Engines/Paste/HTTPMessageInspector.h"

#include <cstdint>
#include <cstdlib>

using namespace WorkspaceFeature;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const bool looksLikeMessage = looksLikeHTTPMessage(text);
    const auto report = httpMessageReport(text);
    // Text the detector accepts may still be refused here; only a report for text it rejects
    // aborts.
    if (!report) {
        if (report.error().message.isEmpty())
            std::abort();
        return 0;
    }
    // Anything reported has a start line the detector accepts.
    if (!looksLikeMessage || report->sections.size() < 2)
        std::abort();
    for (const PasteSection &section : report->sections)
        (void)section.resolvedCopyText();
    (void)report->minimal();
    (void)report->headlineHighlight();
    return 0;
}
