// The raw HTTP split and its inspection: any text is either a table of the start line,
// every header and the body, or one of the split's three messages.

#include "DesktopWorkspace/Tools/Workbench/QelNetworkInspectors.h"

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto message = parseRawHTTPMessage(text);
    const QelWorkbenchResult output = inspectHTTPMessage(text);
    if (message.has_value() != output.has_value())
        std::abort();
    if (!message) {
        const QString &error = message.error().message;
        if (error != u"Paste a raw HTTP request or response."
            && error != u"Expected an HTTP status line or METHOD target HTTP/version." && error != u"Malformed header line.")
            std::abort();
        return 0;
    }
    if (message->startLine.isEmpty() || output->rows.size() != message->headers.size() + 2 || output->notes.isEmpty())
        std::abort();
    for (const auto &[name, value] : message->headers) {
        if (name.isEmpty() || name.contains(u'\n'))
            std::abort();
    }
    // The body is a tail of the text as pasted.
    if (!text.endsWith(message->body))
        std::abort();
    return 0;
}
