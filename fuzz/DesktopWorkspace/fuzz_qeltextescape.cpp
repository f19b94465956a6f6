// Unescaping in all six formats never crashes; escaping and then unescaping gives the
// text back in every format that promises it.

#include "Engines/Text/QelTextTools.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;
using QelTextTools::EscapeFormat;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    for (int raw = 0; raw < QelTextTools::escapeFormatCount; ++raw) {
        const auto format = EscapeFormat(raw);
        (void)QelTextTools::unescape(text, format);
        // \u escaping leaves a backslash as it is, and decoding then reads it as an escape.
        if (format == EscapeFormat::unicodeEscapes && text.contains(u'\\'))
            continue;
        const auto back = QelTextTools::unescape(QelTextTools::escape(text, format), format);
        if (!back || *back != text)
            std::abort();
    }
    return 0;
}
