// The delimited-text splitter: the first byte picks comma, tab or semicolon. A split always
// has a record, and a failure is one of the two messages.

#include "Engines/CSV/QelCSVRecords.h"

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static const QChar delimiters[] = {u',', u'\t', u';'};
    const QChar delimiter = delimiters[data[0] % 3];
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const auto records = splitCSVRecords(text, delimiter);
    if (records) {
        if (records->isEmpty() && !text.isEmpty())
            std::abort();
    } else if (records.error().message != u"Unclosed quoted field."
               && !records.error().message.startsWith(u"Unexpected text after a quoted field at character ")) {
        std::abort();
    }
    return 0;
}
