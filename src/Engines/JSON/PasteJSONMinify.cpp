#include "Engines/JSON/PasteJSONMinify.h"

#include "Engines/Text/InspectionText.h"

#include <QChar>

#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace WorkspaceFeature {

namespace {

bool isSpaceUnit(char16_t c)
{
    if (c <= 0x20)
        return c == 0x20 || (c >= 0x09 && c <= 0x0D);
    return c >= 0x80 && QChar::isSpace(char32_t(c));
}

// Outside a string every space is dropped; inside one every unit is kept, and a quote
// ends it unless a backslash escaped it. `keep` gets each kept unit in order and may stop
// the scan by returning false.
template <typename Keep>
void scanMinified(QStringView text, Keep &&keep)
{
    InspectionText::JSONStringScan strings;
    for (const QChar c : text) {
        if (strings.takeOutside(c) && isSpaceUnit(c.unicode()))
            continue;
        if (!keep(c.unicode()))
            return;
    }
}

struct ScanState
{
    bool inString = false;
    bool escaped = false;
};

// One unit at a time without branches on the text: every unit is written, and the write
// position moves on only for the kept ones.
void minifyUnits(const char16_t *from, const char16_t *to, char16_t *&write, ScanState &state)
{
    bool inString = state.inString;
    bool escaped = state.escaped;
    for (; from < to; ++from) {
        const char16_t c = *from;
        const bool quote = c == u'"';
        const bool backslash = c == u'\\';
        const bool keep = inString | quote | !isSpaceUnit(c);
        const bool live = inString & !escaped;
        escaped = live & backslash;
        inString = inString ? !(live & quote) : quote;
        *write = c;
        write += keep;
    }
    state = {inString, escaped};
}

#if defined(__SSE2__)

// Blocks of 64 units classified at once: quotes, backslashes, units up to U+0020 and units
// from U+0080, one bit per unit.
struct BlockBits
{
    uint64_t quotes = 0;
    uint64_t backslashes = 0;
    uint64_t low = 0;
    uint64_t high = 0;
};

BlockBits classify(const char16_t *block)
{
    const __m128i quote = _mm_set1_epi16(u'"');
    const __m128i backslash = _mm_set1_epi16(u'\\');
    const __m128i space = _mm_set1_epi16(0x20);
    const __m128i ascii = _mm_set1_epi16(0x7F);
    const __m128i zero = _mm_setzero_si128();
    const auto bits = [](__m128i a, __m128i b, int shift) {
        return uint64_t(uint16_t(_mm_movemask_epi8(_mm_packs_epi16(a, b)))) << shift;
    };
    BlockBits result;
    for (int shift = 0; shift < 64; shift += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(block + shift));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(block + shift + 8));
        result.quotes |= bits(_mm_cmpeq_epi16(a, quote), _mm_cmpeq_epi16(b, quote), shift);
        result.backslashes |= bits(_mm_cmpeq_epi16(a, backslash), _mm_cmpeq_epi16(b, backslash), shift);
        result.low |= bits(_mm_cmpeq_epi16(_mm_subs_epu16(a, space), zero), _mm_cmpeq_epi16(_mm_subs_epu16(b, space), zero),
                           shift);
        result.high |= bits(_mm_cmpeq_epi16(_mm_subs_epu16(a, ascii), zero), _mm_cmpeq_epi16(_mm_subs_epu16(b, ascii), zero),
                            shift);
    }
    result.high = ~result.high;
    return result;
}

uint64_t prefixXor(uint64_t bits)
{
    for (int shift = 1; shift < 64; shift <<= 1)
        bits ^= bits << shift;
    return bits;
}

// The units escaped by a backslash run of odd length, as inside a string; `carry` says
// whether the block's first unit is escaped and becomes the same for the next block.
uint64_t escapedUnits(uint64_t backslashes, bool &carry)
{
    constexpr uint64_t even = 0x5555555555555555ull;
    const uint64_t carried = carry ? 1 : 0;
    backslashes &= ~carried;
    const uint64_t followsBackslash = backslashes << 1 | carried;
    const uint64_t oddStarts = backslashes & ~even & ~followsBackslash;
    uint64_t evenStarted = 0;
    carry = __builtin_add_overflow(oddStarts, backslashes, &evenStarted);
    return (even ^ (evenStarted << 1)) & followsBackslash;
}

void copyRun(const char16_t *from, int length, char16_t *to)
{
    // Eight units a stroke; the last may run past the run, into units written over later.
    for (int at = 0; at < length; at += 8)
        _mm_storeu_si128(reinterpret_cast<__m128i *>(to + at), _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + at)));
}

// Minifies whole blocks while the text allows; leaves the rest to the unit-wise scan. A
// block with a backslash outside strings or a non-ASCII unit outside them (a possible
// space) is done unit by unit, so both ways give the same text.
const char16_t *minifyBlocks(const char16_t *read, const char16_t *end, char16_t *&write, ScanState &state)
{
    // Each block may read and write up to eight units past its end.
    while (end - read >= 64 + 8) {
        const BlockBits bits = classify(read);
        bool carry = state.escaped;
        const uint64_t quotes = bits.quotes & ~escapedUnits(bits.backslashes, carry);
        const uint64_t inString = prefixXor(quotes) ^ (state.inString ? ~uint64_t(0) : 0);
        if ((bits.backslashes | bits.high) & ~inString) {
            minifyUnits(read, read + 64, write, state);
            read += 64;
            continue;
        }
        uint64_t removed = bits.low & ~inString;
        for (uint64_t low = removed; low; low &= low - 1) {
            const int at = std::countr_zero(low);
            if (!isSpaceUnit(read[at]))
                removed &= ~(uint64_t(1) << at);
        }
        uint64_t kept = ~removed;
        while (kept) {
            const int start = std::countr_zero(kept);
            const uint64_t rest = ~(kept >> start);
            const int length = rest ? std::countr_zero(rest) : 64 - start;
            copyRun(read + start, length, write);
            write += length;
            kept = start + length >= 64 ? 0 : kept & (~uint64_t(0) << (start + length));
        }
        state = {bool(inString >> 63), carry};
        read += 64;
    }
    return read;
}

#endif

} // namespace

bool minifiesTo(QStringView source, QStringView other)
{
    const char16_t *next = other.utf16();
    const char16_t *const end = next + other.size();
    bool same = true;
    scanMinified(source, [&](char16_t c) { return same = next < end && *next++ == c; });
    return same && next == end;
}

bool minifiesToNothing(QStringView source)
{
    bool nothing = true;
    scanMinified(source, [&](char16_t) { return nothing = false; });
    return nothing;
}

QString minifyJSONText(QStringView text)
{
    QString out(text.size(), Qt::Uninitialized);
    const char16_t *read = text.utf16();
    const char16_t *const end = read + text.size();
    char16_t *write = reinterpret_cast<char16_t *>(out.data());
    ScanState state;
#if defined(__SSE2__)
    read = minifyBlocks(read, end, write, state);
#endif
    minifyUnits(read, end, write, state);
    out.truncate(write - reinterpret_cast<const char16_t *>(out.constData()));
    return out;
}

} // namespace WorkspaceFeature
