// URL parts and query pairs of any text.

#include "Engines/Network/QelURLParts.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The explicit size keeps NUL bytes in the text, and malformed UTF-8 becomes U+FFFD.
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const auto parts = QelURLParts::parse(text)) {
        // Parts must come out already lower-cased: a protocolName of "HTTP" differs from its
        // toLower() and aborts, "http" passes.
        if (parts->protocolName.isEmpty() || parts->origin.isEmpty() || parts->protocolName != parts->protocolName.toLower())
            std::abort();
    }
    (void)QelURLParts::parseQuery(text);
    return 0;
}
