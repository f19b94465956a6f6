#pragma once

// The escapes of a JSON string literal, and strings of megabytes (an embedded file) read and
// written in stretches side by side (see JsonStringStretches.h).

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace HostPlatform::JsonString {

#if defined(__SSE2__)
// A bit for each of the sixteen bytes of `v` that ends a plain run of a string literal: a
// quote, a backslash or a control byte.
inline unsigned stopMask(__m128i v) noexcept
{
    const __m128i control = _mm_set1_epi8(0x1F);
    const __m128i stops = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')),
                                                    _mm_cmpeq_epi8(v, _mm_set1_epi8('\\'))),
                                       _mm_cmpeq_epi8(_mm_max_epu8(v, control), control));
    return unsigned(_mm_movemask_epi8(stops));
}
#endif

// What makes a string literal malformed, where the reader meets it first. The last three
// only to a reader that refuses them (see Refusals).
enum class Fault : quint8 {
    none,
    unterminated,
    controlCharacter,
    badEscape,
    badUnicode,
    invalidUtf8,
    unpairedHighSurrogate,
    unpairedLowSurrogate,
};

// What a reader refuses that the others read as U+FFFD.
struct Refusals
{
    bool invalidUtf8 = false;
    bool unpairedSurrogates = false;
};

struct Escape
{
    char16_t units[2] = {};
    quint8 count = 0;
    Fault fault = Fault::none;
    const unsigned char *faultAt = nullptr;
};

// The value of four hex digits at `p`, or -1.
inline int hexQuad(const unsigned char *p, const unsigned char *end) noexcept
{
    if (end - p < 4)
        return -1;
    int value = 0;
    for (int i = 0; i < 4; ++i) {
        const unsigned char c = p[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return -1;
        value = (value << 4) | digit;
    }
    return value;
}

inline Escape escapeFault(Fault kind, const unsigned char *at) noexcept
{
    Escape escape;
    escape.fault = kind;
    escape.faultAt = at;
    return escape;
}

// Reads the escape whose backslash is just before `p` (< end), leaving `p` past it. A
// high surrogate followed by the escape of a low one reads as the pair; an unpaired
// surrogate reads as U+FFFD (and a high one's next escape is read on its own).
inline Escape readEscape(const unsigned char *&p, const unsigned char *end) noexcept
{
    const auto one = [](char16_t unit) {
        Escape escape;
        escape.units[0] = unit;
        escape.count = 1;
        return escape;
    };
    switch (*p) {
    case '"': ++p; return one(u'"');
    case '\\': ++p; return one(u'\\');
    case '/': ++p; return one(u'/');
    case 'b': ++p; return one(u'\b');
    case 'f': ++p; return one(u'\f');
    case 'n': ++p; return one(u'\n');
    case 'r': ++p; return one(u'\r');
    case 't': ++p; return one(u'\t');
    case 'u':
        break;
    default:
        return escapeFault(Fault::badEscape, p);
    }
    ++p;
    const int unit = hexQuad(p, end);
    if (unit < 0)
        return escapeFault(Fault::badUnicode, p);
    p += 4;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        if (end - p >= 2 && p[0] == '\\' && p[1] == 'u') {
            const int low = hexQuad(p + 2, end);
            if (low < 0)
                return escapeFault(Fault::badUnicode, p + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                p += 6;
                Escape pair;
                pair.units[0] = char16_t(unit);
                pair.units[1] = char16_t(low);
                pair.count = 2;
                return pair;
            }
        }
        return one(0xFFFD);
    }
    if (unit >= 0xDC00 && unit <= 0xDFFF)
        return one(0xFFFD);
    return one(char16_t(unit));
}

// As readEscape, for a reader that refuses an unpaired surrogate escape: its fault is at the
// escape's backslash, and a high surrogate needs the escape of a low one right after it.
inline Escape readEscape(const unsigned char *&p, const unsigned char *end, Refusals refusals) noexcept
{
    if (!refusals.unpairedSurrogates || *p != 'u')
        return readEscape(p, end);
    const unsigned char *const backslash = p - 1;
    const int unit = hexQuad(p + 1, end);
    if (unit < 0)
        return escapeFault(Fault::badUnicode, p + 1);
    if (unit >= 0xDC00 && unit <= 0xDFFF)
        return escapeFault(Fault::unpairedLowSurrogate, backslash);
    Escape escape;
    escape.units[0] = char16_t(unit);
    escape.count = 1;
    p += 5;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        const int low = end - p >= 6 && p[0] == '\\' && p[1] == 'u' ? hexQuad(p + 2, end) : -1;
        if (low < 0xDC00 || low > 0xDFFF)
            return escapeFault(Fault::unpairedHighSurrogate, backslash);
        escape.units[1] = char16_t(low);
        escape.count = 2;
        p += 6;
    }
    return escape;
}

// Strings at least this long are read in stretches (one, below a few hundred KB, still
// faster than the reader's own way with escapes).
constexpr qsizetype longStringBytes = qsizetype(64) << 10;

struct LongString
{
    QString text;
    const unsigned char *next = nullptr; // past the closing quote
    Fault fault = Fault::none;
    const unsigned char *faultAt = nullptr;
    const unsigned char *backslash = nullptr; // of the escape at fault
};

// The text of a string literal from `from` (a token start) to its closing quote after
// `head`, the text read before `from`: or the first fault in it, with what the reader
// refuses. `end` is the text's end.
LongString readLong(QStringView head, const unsigned char *from, const unsigned char *end, Refusals refusals);

// Where a long UTF-16 text is cut for writing in stretches: never inside a surrogate pair.
// The starts of the stretches, followed by text.size().
std::vector<qsizetype> stretchStarts(QStringView text, qsizetype stretch);

} // namespace HostPlatform::JsonString
