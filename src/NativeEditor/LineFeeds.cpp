#include "NativeEditor/LineFeeds.h"

#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace NativeEditor {

namespace {

// Calls `found` with the offset of every line feed in `units`, in order. Eight units are tested
// at once: a text of megabytes has hundreds of thousands of short lines, and a search per line
// cost more than the line it read.
template<typename Found>
void forEachLineFeed(const char16_t* units, qsizetype length, Found found)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i feed = _mm_set1_epi16(u'\n');
    for (; i + 8 <= length; i += 8) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
        // The mask has two bits per unit; the low one of each is kept.
        unsigned mask = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(block, feed))) & 0x5555u;
        for (; mask != 0; mask &= mask - 1)
            found(i + std::countr_zero(mask) / 2);
    }
#endif
    for (; i < length; ++i)
        if (units[i] == u'\n')
            found(i);
}

} // namespace

// Counted first, so that the table grows once.
void appendLineFeedStarts(QList<qsizetype>& starts, QStringView text, qsizetype base)
{
    qsizetype feeds = 0;
    forEachLineFeed(text.utf16(), text.size(), [&](qsizetype) { ++feeds; });
    if (feeds == 0)
        return;
    qsizetype at = starts.size();
    starts.resize(at + feeds);
    qsizetype* out = starts.data();
    forEachLineFeed(text.utf16(), text.size(), [&](qsizetype offset) { out[at++] = base + offset + 1; });
}

} // namespace NativeEditor
