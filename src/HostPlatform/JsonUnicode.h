#pragma once

// UTF-8 and UTF-16 helpers of the JSON reader, shared with the YAML and TOML engines. Invalid UTF-8 is
// replaced by U+FFFD one maximal subpart at a time (the Unicode recommended practice),
// so position counts agree with the decoded text.

#include "HostPlatform/Text.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace HostPlatform::JsonUnicode {

using Text::isAscii;

// Decodes one scalar starting at `p` (< end). Returns the scalar (U+FFFD for an invalid
// sequence) and advances `p` past the sequence or the maximal invalid subpart.
inline char32_t decodeUtf8(const unsigned char *&p, const unsigned char *end) noexcept
{
    const unsigned char lead = *p++;
    if (lead < 0x80)
        return lead;
    int need;
    char32_t cp;
    unsigned char lo = 0x80, hi = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2;
        cp = lead & 0x0F;
        if (lead == 0xE0)
            lo = 0xA0;
        else if (lead == 0xED)
            hi = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 3;
        cp = lead & 0x07;
        if (lead == 0xF0)
            lo = 0x90;
        else if (lead == 0xF4)
            hi = 0x8F;
    } else {
        return 0xFFFD;
    }
    for (int i = 0; i < need; ++i) {
        if (p >= end || *p < lo || *p > hi)
            return 0xFFFD;
        cp = (cp << 6) | (*p++ & 0x3F);
        lo = 0x80;
        hi = 0xBF;
    }
    return cp;
}

// Length of the well-formed UTF-8 sequence at p (Unicode table 3-7), or 0.
inline int utf8SequenceLength(const unsigned char *p, const unsigned char *end) noexcept
{
    const unsigned char c = p[0];
    const auto continuation = [&](qsizetype i, unsigned char low = 0x80, unsigned char high = 0xBF) {
        return end - p > i && p[i] >= low && p[i] <= high;
    };
    if (c < 0x80)
        return 1;
    if (c >= 0xC2 && c <= 0xDF)
        return continuation(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        const unsigned char low = c == 0xE0 ? 0xA0 : 0x80;
        const unsigned char high = c == 0xED ? 0x9F : 0xBF;
        return continuation(1, low, high) && continuation(2) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        const unsigned char low = c == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = c == 0xF4 ? 0x8F : 0xBF;
        return continuation(1, low, high) && continuation(2) && continuation(3) ? 4 : 0;
    }
    return 0;
}

// The first byte in [p, end) that starts no well-formed UTF-8 sequence, or null.
inline const unsigned char *firstInvalidUtf8(const unsigned char *p, const unsigned char *end) noexcept
{
    while (p < end) {
        if (*p < 0x80) {
            ++p;
            continue;
        }
        const int length = utf8SequenceLength(p, end);
        if (length == 0)
            return p;
        p += length;
    }
    return nullptr;
}

inline void appendScalar(QString &out, char32_t cp)
{
    if (cp < 0x10000) {
        out.append(QChar(char16_t(cp)));
    } else {
        out.append(QChar(char16_t(0xD7C0 + (cp >> 10))));
        out.append(QChar(char16_t(0xDC00 | (cp & 0x3FF))));
    }
}

// UTF-8 to UTF-16 with replacement of invalid sequences.
inline QString decode(QByteArrayView bytes)
{
    QString out;
    out.reserve(bytes.size());
    auto p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto end = p + bytes.size();
    while (p < end) {
        if (*p < 0x80) {
            out.append(QChar(char16_t(*p++)));
            continue;
        }
        appendScalar(out, decodeUtf8(p, end));
    }
    return out;
}

// The number of UTF-16 units the bytes decode to.
inline qsizetype utf16Length(QByteArrayView bytes) noexcept
{
    qsizetype n = 0;
    auto p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto end = p + bytes.size();
    while (p < end) {
        if (*p < 0x80) {
            ++p;
            ++n;
            continue;
        }
        n += decodeUtf8(p, end) >= 0x10000 ? 2 : 1;
    }
    return n;
}

inline void appendUtf8(QByteArray &out, char32_t cp)
{
    if (cp < 0x80) {
        out.append(char(cp));
    } else if (cp < 0x800) {
        out.append(char(0xC0 | (cp >> 6)));
        out.append(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.append(char(0xE0 | (cp >> 12)));
        out.append(char(0x80 | ((cp >> 6) & 0x3F)));
        out.append(char(0x80 | (cp & 0x3F)));
    } else {
        out.append(char(0xF0 | (cp >> 18)));
        out.append(char(0x80 | ((cp >> 12) & 0x3F)));
        out.append(char(0x80 | ((cp >> 6) & 0x3F)));
        out.append(char(0x80 | (cp & 0x3F)));
    }
}

// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD. Sized exactly in a first pass,
// so a large document is encoded without regrowing.
inline QByteArray encode(QStringView text)
{
    const char16_t *begin = text.utf16();
    const char16_t *end = begin + text.size();
    qsizetype length = 0;
    for (const char16_t *p = begin; p < end; ++p) {
        const char16_t u = *p;
        if (u < 0x80)
            length += 1;
        else if (u < 0x800)
            length += 2;
        else if (u >= 0xD800 && u <= 0xDBFF && p + 1 < end && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
            length += 4;
            ++p;
        } else
            length += 3;
    }
    QByteArray out(length, Qt::Uninitialized);
    auto *d = reinterpret_cast<unsigned char *>(out.data());
    for (const char16_t *p = begin; p < end;) {
        const char16_t u = *p++;
        if (u < 0x80) {
            *d++ = static_cast<unsigned char>(u);
            continue;
        }
        char32_t cp = u;
        if (u >= 0xD800 && u <= 0xDBFF && p < end && *p >= 0xDC00 && *p <= 0xDFFF)
            cp = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (*p++ - 0xDC00);
        else if (u >= 0xD800 && u <= 0xDFFF)
            cp = 0xFFFD;
        if (cp < 0x800) {
            *d++ = static_cast<unsigned char>(0xC0 | (cp >> 6));
            *d++ = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            *d++ = static_cast<unsigned char>(0xE0 | (cp >> 12));
            *d++ = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
            *d++ = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        } else {
            *d++ = static_cast<unsigned char>(0xF0 | (cp >> 18));
            *d++ = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
            *d++ = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
            *d++ = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

inline bool isAscii(QLatin1StringView text) noexcept
{
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

} // namespace HostPlatform::JsonUnicode
