// The raw HTTP parser in every mode: a failure names a line of the text, headers are numbered
// in order, and a read message keeps its body.

#include "Engines/Network/QelHTTPInspector.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;
namespace HTTP = QelHTTPInspector;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype lines = text.count(u'\n') + 1;
    for (const qint64 mode : {0, 1, 2}) {
        const HTTP::Result result = HTTP::parse(text, mode);
        if (const auto *invalid = std::get_if<HTTP::Invalid>(&result)) {
            if (invalid->line < 1 || invalid->line > lines)
                std::abort();
        } else if (const auto *message = std::get_if<HTTP::Message>(&result)) {
            for (qsizetype i = 0; i < message->headers.size(); ++i) {
                if (message->headers[i].id != i || message->headers[i].visiblePrefix < 0)
                    std::abort();
            }
            if (message->bodyKind.isEmpty() != message->body.trimmed().isEmpty() && !message->body.trimmed().isEmpty())
                std::abort();
        }
    }
    return 0;
}
