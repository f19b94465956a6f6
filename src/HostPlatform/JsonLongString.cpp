/*
 * Reads a long JSON string literal in two passes over stretches of its bytes, and finds where to
 * cut a long text for writing. The first pass only counts UTF-16 units and looks for the closing
 * quote or a fault; the second writes the units into a string sized once from those counts. Both
 * passes use readStretch, so what is counted and what is written cannot drift apart as long as
 * every change to it holds for both modes.
 */
#include "HostPlatform/JsonLongString.h"

#include "HostPlatform/JsonStringStretches.h"
#include "HostPlatform/JsonUnicode.h"
#include "HostPlatform/LargeBuffers.h"

#include <algorithm>

namespace HostPlatform::JsonString {

namespace {

// The first quote, backslash or control byte from `p` on, or `end`.
const unsigned char *nextStop(const unsigned char *p, const unsigned char *end) noexcept
{
#if defined(__SSE2__)
    // Loads only whole blocks of sixteen, never past `end`; the loop below takes the rest. The
    // lowest set bit is the first stop: a quote at byte 5 and a backslash at byte 9 give the mask
    // 0x220, so 5.
    for (; end - p >= 16; p += 16) {
        if (const unsigned mask = stopMask(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p))))
            return p + __builtin_ctz(mask);
    }
#endif
    while (p < end && *p != '"' && *p != '\\' && *p >= 0x20)
        ++p;
    return p;
}

// What reading a stretch [from, to) of a string found: its UTF-16 units, and where the
// reading stopped (at or just past `to`, the last escape read whole; or at the closing
// quote, or at the first fault).
struct Stretch
{
    qsizetype units = 0;
    const unsigned char *next = nullptr;
    bool closed = false;
    Fault fault = Fault::none;
    const unsigned char *faultAt = nullptr;
    // Set only when an escape is at fault.
    const unsigned char *backslash = nullptr;

    bool failed() const { return fault != Fault::none; }
};

// Reads [p, to) as the one reader reads a string from p on, with what it refuses, writing the
// units to `d` when writing (the stretch then known to be sound and within the string). `end`
// is the text's end, as far as an escape may look.
template <bool writing>
Stretch readStretch(const unsigned char *p, const unsigned char *to, const unsigned char *end, Refusals refusals,
                    char16_t *d)
{
    Stretch result;
    qsizetype n = 0;
    const auto finish = [&](Fault fault = Fault::none, const unsigned char *at = nullptr) {
        result.units = n;
        result.next = p;
        result.fault = fault;
        result.faultAt = at;
        return result;
    };
    while (p < to) {
        // Up to `stop` there is no quote, backslash or control byte, so the inner loop only has to
        // tell ASCII from longer sequences.
        const unsigned char *const stop = nextStop(p, to);
        while (p < stop) {
#if defined(__SSE2__)
            if (stop - p >= 16) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
                // No high bit is set, so all sixteen bytes are ASCII and each widens to one unit
                // by adding a zero byte.
                if (_mm_movemask_epi8(v) == 0) {
                    if constexpr (writing) {
                        const __m128i zero = _mm_setzero_si128();
                        _mm_storeu_si128(reinterpret_cast<__m128i *>(d + n), _mm_unpacklo_epi8(v, zero));
                        _mm_storeu_si128(reinterpret_cast<__m128i *>(d + n + 8), _mm_unpackhi_epi8(v, zero));
                    }
                    n += 16;
                    p += 16;
                    continue;
                }
            }
#endif
            if (*p < 0x80) {
                if constexpr (writing)
                    d[n] = *p;
                ++n;
                ++p;
                continue;
            }
            if (refusals.invalidUtf8 && JsonUnicode::utf8SequenceLength(p, stop) == 0)
                return finish(Fault::invalidUtf8, p);
            const char32_t scalar = JsonUnicode::decodeUtf8(p, stop);
            if (scalar < 0x10000) {
                if constexpr (writing)
                    d[n] = char16_t(scalar);
                ++n;
            } else {
                if constexpr (writing) {
                    // 0xD7C0 is 0xD800 less 0x40, which takes off the 0x10000 in the same step.
                    // U+1F600 gives 0xD83D and 0xDE00.
                    d[n] = char16_t(0xD7C0 + (scalar >> 10));
                    d[n + 1] = char16_t(0xDC00 | (scalar & 0x3FF));
                }
                n += 2;
            }
        }
        // The byte at `to` belongs to the next stretch and is not judged here.
        if (p >= to)
            break;
        if (*p == '"') {
            // `p` stays on the quote, so `next` points at it and not past it.
            result.closed = true;
            break;
        }
        if (*p < 0x20)
            return finish(Fault::controlCharacter, p);
        const unsigned char *const backslash = p;
        // Checked against `end`, not `to`, because an escape may cross the stretch's limit: a
        // six-byte one starting two bytes before `to` leaves `next` four bytes past it.
        if (++p >= end)
            return finish(Fault::unterminated, end);
        const Escape escape = readEscape(p, end, refusals);
        if (escape.fault != Fault::none) {
            result.backslash = backslash;
            return finish(escape.fault, escape.faultAt);
        }
        if constexpr (writing) {
            d[n] = escape.units[0];
            if (escape.count == 2)
                d[n + 1] = escape.units[1];
        }
        n += escape.count;
    }
    return finish();
}

} // namespace

LongString readLong(QStringView head, const unsigned char *from, const unsigned char *end, Refusals refusals)
{
    const auto found = findStretches(from, end, [end, refusals](const unsigned char *p, const unsigned char *to) {
        return readStretch<false>(p, to, end, refusals, nullptr);
    });
    if (found.failure)
        return LongString{{}, nullptr, found.failure->fault, found.failure->faultAt, found.failure->backslash};
    if (!found.closed)
        return LongString{{}, nullptr, Fault::unterminated, end, nullptr};
    QString result;
    // The last offset is the unit count of the whole literal. Reserving first lets the resize keep
    // the same storage.
    HostPlatform::reserveLarge(result, head.size() + found.offsets.back());
    result.resize(head.size() + found.offsets.back());
    char16_t *const units = reinterpret_cast<char16_t *>(result.data());
    std::copy(head.utf16(), head.utf16() + head.size(), units);
    // Each stretch writes from its own offset after the head, so none touches another's units:
    // with a head of 3 units, the stretch at offset 100 starts at unit 103.
    writeStretches(found, [&](qsizetype, const unsigned char *p, const unsigned char *to, qsizetype offset) {
        readStretch<true>(p, to, end, refusals, units + head.size() + offset);
    });
    // The last start is the closing quote, so one further is past it.
    return LongString{std::move(result), found.starts.back() + 1, Fault::none, nullptr, nullptr};
}

std::vector<qsizetype> stretchStarts(QStringView text, qsizetype stretch)
{
    std::vector<qsizetype> starts;
    // `stretch` must be positive for the loop to advance. Ten units cut by 4 give 0, 4, 8, 10;
    // with a surrogate pair at 3 and 4 the cut moves on by one, giving 0, 5, 9, 10. An empty text
    // gives just 0.
    for (qsizetype at = 0; at < text.size();) {
        starts.push_back(at);
        at += stretch;
        if (at < text.size() && QChar::isLowSurrogate(text[at].unicode()) && QChar::isHighSurrogate(text[at - 1].unicode()))
            ++at;
    }
    starts.push_back(text.size());
    return starts;
}

} // namespace HostPlatform::JsonString
