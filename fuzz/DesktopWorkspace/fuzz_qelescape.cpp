// The escape tool: detection and every unescaper on the raw text, then escape followed by
// unescape for each of the six kinds, which must give the text back.

#include "Engines/Encoding/QelEscape.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    (void)QelEscape::detect(text);
    for (const QelEscape::Kind kind : QelEscape::allKinds) {
        if (const auto raw = QelEscape::unescape(text, kind); !raw && raw.error().message.isEmpty())
            std::abort();
        const auto back = QelEscape::unescape(QelEscape::escape(text, kind), kind);
        if (!back || back->text != text)
            std::abort();
    }
    return 0;
}
