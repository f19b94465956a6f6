#include "Engines/Paste/OCRRepair.h"

#include <cstdint>
#include <cstdlib>

using namespace WorkspaceFeature;

// The whole record repair of recognised text; the notes passed in are only appended to.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const OCRNote first{OCRNote::Kind::uncertain, std::nullopt, QStringLiteral("x"), QStringLiteral("given")};
    QList<OCRNote> notes{first};
    (void)OCRRepair::repair(text, notes);
    if (notes.isEmpty() || notes.first() != first)
        std::abort();
    return 0;
}
