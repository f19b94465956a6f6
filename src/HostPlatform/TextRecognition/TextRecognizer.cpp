/*
 * Maps a text range back to the image by uniting the boxes of symbols that overlap the half-open
 * range, even partly.
 */
#include "HostPlatform/TextRecognition/TextRecognizer.h"

namespace HostPlatform {

std::optional<QRectF> TextCandidate::boxForRange(qsizetype start, qsizetype length) const
{
    std::optional<QRectF> box;
    for (const TextSymbol &symbol : symbols) {
        if (symbol.start + symbol.length <= start || symbol.start >= start + length)
            continue;
        box = box ? box->united(symbol.box) : symbol.box;
    }
    return box;
}

} // namespace HostPlatform
