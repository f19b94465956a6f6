// The colour engine: a text is a colour with eight rows and eight shades, or it has a
// diagnosis whose column points into the text.

#include "Engines/Color/QelColorCompute.h"

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype half = text.size() / 2;
    const auto result = QelColorCompute::compute(QStringView(text).first(half), QStringView(text).sliced(half));
    if (result) {
        if (result->rows.size() != 8 || result->shades.size() != 8 || result->ratio < 1 || result->ratio > 21.0001)
            std::abort();
        (void)QelColorCompute::outputText(*result);
        return 0;
    }
    const QString trimmed = QStringView(text).first(half).trimmed().toString();
    if (trimmed.isEmpty())
        return 0;
    const QelColorCompute::Invalid invalid = QelColorCompute::invalid(trimmed);
    if (invalid.detail.isEmpty() || (invalid.column && (*invalid.column < 2 || *invalid.column > trimmed.size() + 1)))
        std::abort();
    return 0;
}
