#pragma once

#include <QByteArrayView>

#include <cstring>

// Byte scans over XML text that has not been parsed yet: finding where its pieces can be
// cut, and checking it before the parser sees it.
namespace WorkspaceFeature::XMLBytes {

// The offset of the first ">" (or with `bracket` "[") at or after `from` outside quotes,
// or the end of the text.
inline qsizetype unquotedEnd(QByteArrayView bytes, qsizetype from, bool bracket)
{
    const char *data = bytes.data();
    const qsizetype size = bytes.size();
    for (qsizetype i = from; i < size; ++i) {
        const char c = data[i];
        if (c == '"' || c == '\'') {
            const void *close = std::memchr(data + i + 1, c, size_t(size - i - 1));
            if (!close)
                return size;
            i = static_cast<const char *>(close) - data;
        } else if (c == '>' || (bracket && c == '[')) {
            return i;
        }
    }
    return size;
}

// Just after the next `close` searched from `from`; the end of the text when there is none.
inline qsizetype after(QByteArrayView bytes, qsizetype from, QByteArrayView close)
{
    const qsizetype found = bytes.indexOf(close, from);
    return found < 0 ? bytes.size() : found + close.size();
}

inline bool startsName(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_' || u == ':' || u >= 0x80;
}

inline bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

inline bool endsName(char c)
{
    return isBlank(c) || c == '>' || c == '/';
}

} // namespace WorkspaceFeature::XMLBytes
