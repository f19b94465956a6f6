#include "HostPlatform/JsonLongString.h"

#include "HostPlatform/JsonUnicode.h"
#include "HostPlatform/Cancellation.h"
#include "HostPlatform/LargeBuffers.h"
#include "HostPlatform/ParallelPieces.h"

#include <algorithm>
#include <cstring>

namespace HostPlatform::JsonString {

namespace {

// The first quote, backslash or control byte from `p` on, or `end`.
const unsigned char *nextStop(const unsigned char *p, const unsigned char *end) noexcept
{
#if defined(__SSE2__)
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
};

// Reads [p, to) as the one reader reads a string from p on, writing the units to `d` when
// writing (the stretch then known to be sound and within the string). `end` is the text's
// end, as far as an escape may look.
template <bool writing>
Stretch readStretch(const unsigned char *p, const unsigned char *to, const unsigned char *end, char16_t *d)
{
    Stretch result;
    qsizetype n = 0;
    while (p < to) {
        const unsigned char *const stop = nextStop(p, to);
        while (p < stop) {
#if defined(__SSE2__)
            if (stop - p >= 16) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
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
            const char32_t scalar = JsonUnicode::decodeUtf8(p, stop);
            if (scalar < 0x10000) {
                if constexpr (writing)
                    d[n] = char16_t(scalar);
                ++n;
            } else {
                if constexpr (writing) {
                    d[n] = char16_t(0xD7C0 + (scalar >> 10));
                    d[n + 1] = char16_t(0xDC00 | (scalar & 0x3FF));
                }
                n += 2;
            }
        }
        if (p >= to)
            break;
        if (*p == '"') {
            result.closed = true;
            break;
        }
        if (*p < 0x20) {
            result.fault = Fault::controlCharacter;
            result.faultAt = p;
            break;
        }
        if (++p >= end) { // past the backslash
            result.fault = Fault::unterminated;
            result.faultAt = end;
            break;
        }
        const Escape escape = readEscape(p, end);
        if (escape.fault != Fault::none) {
            result.fault = escape.fault;
            result.faultAt = escape.faultAt;
            break;
        }
        if constexpr (writing) {
            d[n] = escape.units[0];
            if (escape.count == 2)
                d[n + 1] = escape.units[1];
        }
        n += escape.count;
    }
    result.units = n;
    result.next = p;
    return result;
}

// A byte at or after `near` where the one reader, reading the string from `from`, surely
// starts a token if the string goes on that far: one that starts a character with no
// backslash in the six bytes before it (an escape is six bytes at most, the two of a
// surrogate pair six apart). Null when there is none before `end`.
const unsigned char *tokenStartNear(const unsigned char *near, const unsigned char *from, const unsigned char *end)
{
    for (const unsigned char *c = near; c < end; ++c) {
        if ((*c & 0xC0) == 0x80)
            continue;
        const unsigned char *const before = std::max(from, c - 6);
        if (!std::memchr(before, '\\', size_t(c - before)))
            return c;
    }
    return nullptr;
}

} // namespace

LongString readLong(QStringView head, const unsigned char *from, const unsigned char *end)
{
    // Where the string ends is not known before it is read: it is read a round of stretches
    // at a time, side by side, each from a byte where the one reader surely starts a token,
    // until a stretch meets the closing quote or a fault; the stretches after it (read past
    // the string) are dropped. The first round, of one stretch, spares a string of a few
    // hundred KB the stretches read past its end.
    constexpr qsizetype stretch = qsizetype(256) << 10;
    std::vector<const unsigned char *> starts{from};
    std::vector<qsizetype> offsets{head.size()};
    const unsigned char *closingQuote = nullptr;
    qsizetype width = 1;
    while (!closingQuote) {
        std::vector<const unsigned char *> round{starts.back()};
        while (qsizetype(round.size()) <= width && round.back() < end) {
            const unsigned char *const near = round.back() + std::min<qsizetype>(stretch, end - round.back());
            const unsigned char *const cut = near < end ? tokenStartNear(near, from, end) : nullptr;
            round.push_back(cut ? cut : end);
        }
        const qsizetype pieces = qsizetype(round.size()) - 1;
        std::vector<Stretch> read(static_cast<size_t>(pieces));
        HostPlatform::runPieces(pieces, [&](qsizetype k) {
            HostPlatform::checkCancellation();
            read[size_t(k)] = readStretch<false>(round[size_t(k)], round[size_t(k) + 1], end, nullptr);
        });
        for (qsizetype k = 0; k < pieces; ++k) {
            Stretch &piece = read[size_t(k)];
            if (k > 0 && round[size_t(k)] != read[size_t(k) - 1].next) {
                // Never so by the choice of the starts; read on in sequence if it were.
                round[size_t(k)] = read[size_t(k) - 1].next;
                piece = readStretch<false>(round[size_t(k)], std::max(round[size_t(k)], round[size_t(k) + 1]), end, nullptr);
            }
            if (piece.fault != Fault::none)
                return LongString{{}, nullptr, piece.fault, piece.faultAt};
            offsets.push_back(offsets.back() + piece.units);
            if (piece.closed) {
                closingQuote = piece.next;
                break;
            }
            starts.push_back(piece.next);
        }
        if (!closingQuote && starts.back() >= end)
            return LongString{{}, nullptr, Fault::unterminated, end};
        width = 2 * HostPlatform::pieceThreads();
    }
    starts.push_back(closingQuote);
    const qsizetype pieces = qsizetype(starts.size()) - 1;
    QString result;
    HostPlatform::reserveLarge(result, offsets.back());
    result.resize(offsets.back());
    char16_t *const units = reinterpret_cast<char16_t *>(result.data());
    std::copy(head.utf16(), head.utf16() + head.size(), units);
    HostPlatform::runPieces(pieces, [&](qsizetype k) {
        HostPlatform::checkCancellation();
        readStretch<true>(starts[size_t(k)], starts[size_t(k) + 1], end, units + offsets[size_t(k)]);
    });
    return LongString{std::move(result), closingQuote + 1, Fault::none, nullptr};
}

std::vector<qsizetype> stretchStarts(QStringView text, qsizetype stretch)
{
    std::vector<qsizetype> starts;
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
