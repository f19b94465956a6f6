// The Base64 inspector's decoder with its sniff: the first byte picks the alphabet, the rest
// is the pasted text. A failure names a column only for a bad character; a success re-encodes
// to a data URL; encoding any text decodes back to its bytes.

#include "Engines/Encoding/QelBase64Inspection.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;
namespace B = QelBase64Inspection;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const bool urlSafe = data[0] & 1;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const B::Decoded decoded = B::decode(text, urlSafe);
    if (const auto *failure = std::get_if<B::Failure>(&decoded)) {
        if (failure->title.isEmpty() || failure->detail.isEmpty())
            std::abort();
        if (failure->column.has_value() != (failure->status == u"Invalid character") || (failure->column && *failure->column < 1))
            std::abort();
        if (failure->line && *failure->line < 1)
            std::abort();
    } else {
        const auto &result = std::get<B::Result>(decoded);
        if (!B::dataURL(result).startsWith(u"data:"))
            std::abort();
        if (result.text.has_value() != (result.kind == B::Kind::json || result.kind == B::Kind::text))
            std::abort();
        (void)B::hexDump(result.bytes);
    }
    const auto back = B::decode(B::encode(text, urlSafe), urlSafe);
    if (!std::holds_alternative<B::Result>(back) || std::get<B::Result>(back).bytes != text.toUtf8())
        std::abort();
    return 0;
}
