// The Text Diff comparison on two texts cut from the input at its first NUL byte (the first
// byte picks the options), checked for the result's own invariants.

#include "Engines/Diff/QelDiffResult.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t options = data[0];
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const qsizetype cut = bytes.indexOf('\0');
    const QString original = QString::fromUtf8(cut < 0 ? bytes : bytes.left(cut));
    const QString modified = cut < 0 ? QString() : QString::fromUtf8(bytes.mid(cut + 1));
    const QelDiffResult result = QelDiffResult::compute(original, modified, options & 1, options & 2,
                                                        QelDiffGranularity((options >> 2) % 3));
    if (result.unified.size() != result.display.size())
        std::abort();
    if (result.removed != result.left.tinted.size() || result.added != result.right.tinted.size()
        || result.changedLines + result.addedOnly + result.removedOnly + result.unchanged != result.pairs.size())
        std::abort();
    for (const auto &row : result.unified) {
        for (const auto &part : row.parts) {
            if (part.text.isEmpty())
                std::abort();
        }
    }
    (void)result.unifiedText();
    return 0;
}
