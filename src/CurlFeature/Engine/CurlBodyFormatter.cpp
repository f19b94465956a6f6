/*
 * Lays out request bodies for reading. format tries the whole body as one JSON text and, if that
 * fails, as a sequence of objects and arrays, where formatSequence cuts out each value by counting
 * brackets and hands it to prettyJSON. Validity is settled by the JSON reader before any layout,
 * so the layout pass can rely on quotes and brackets pairing up. No value means the body was not
 * recognised.
 */
#include "CurlFeature/Engine/CurlBodyFormatter.h"

#include "HostPlatform/JsonSerialization.h"

#include <QStringList>

#include <cstring>

namespace CurlFeature {

using HostPlatform::JsonReadingOption;
using HostPlatform::JsonSerialization;

std::optional<QString> CurlBodyFormatter::prettyJSON(QByteArrayView utf8)
{
    // The reader only decides validity; the layout comes from one pass over the bytes.
    if (!JsonSerialization::isValid(utf8, JsonReadingOption::fragmentsAllowed))
        return std::nullopt;
    // Written through a pointer into a buffer grown ahead of need: appending byte by
    // byte costs several times the pass itself on a body of many megabytes.
    QByteArray out(utf8.size() + utf8.size() / 2 + 64, Qt::Uninitialized);
    char *at = out.data();
    int depth = 0;
    bool inString = false;
    bool escape = false;
    bool justOpened = false;
    // Makes room for `more` bytes at the write position. Resizing can move the buffer, so the
    // position is kept as an offset and `at` is rebuilt from it; the old pointer would dangle.
    const auto reserve = [&](qsizetype more) {
        const qsizetype used = at - out.data();
        if (used + more <= out.size())
            return;
        out.resize(qMax(out.size() * 2, used + more));
        at = out.data() + used;
    };
    auto lineBreak = [&] {
        reserve(1 + 2 * qsizetype(qMax(depth, 0)));
        *at++ = '\n';
        for (int level = 0; level < depth; ++level) {
            *at++ = ' ';
            *at++ = ' ';
        }
    };
    const char *const end = utf8.data() + utf8.size();
    for (const char *next = utf8.data(); next < end; ++next) {
        const char byte = *next;
        // Covers the at most two bytes a case writes itself; lineBreak and the string copy reserve
        // their own.
        reserve(2);
        if (inString && !escape && byte != '"' && byte != '\\') {
            // The rest of a string up to its next quote or backslash, in one copy.
            const char *stop = next;
            while (stop < end && *stop != '"' && *stop != '\\')
                ++stop;
            reserve(stop - next);
            std::memcpy(at, next, size_t(stop - next));
            at += stop - next;
            // Leaves `next` on the last copied byte, since the loop's own increment then reaches
            // the quote or backslash.
            next = stop - 1;
            continue;
        }
        if (inString) {
            *at++ = byte;
            // An escaped byte is copied without being looked at, so the quote in \" does not end
            // the string.
            if (escape)
                escape = false;
            else if (byte == '"')
                inString = false;
            else if (byte == '\\')
                escape = true;
            continue;
        }
        if (byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r')
            continue;
        // The break after an opening bracket waits for the next byte that is not white space, so
        // an empty container stays on one line: {"a":[ ]} puts "a": [] on its own line, indented
        // by two.
        if (justOpened) {
            justOpened = false;
            if (byte == '}' || byte == ']') {
                --depth;
                *at++ = byte;
                continue;
            }
            lineBreak();
            reserve(2);
        }
        switch (byte) {
        case '"':
            *at++ = byte;
            inString = true;
            break;
        case ',':
            *at++ = byte;
            lineBreak();
            break;
        case ':':
            *at++ = ':';
            *at++ = ' ';
            break;
        case '{':
        case '[':
            *at++ = byte;
            ++depth;
            justOpened = true;
            break;
        case '}':
        case ']':
            --depth;
            lineBreak();
            reserve(1);
            *at++ = byte;
            break;
        default:
            *at++ = byte;
            break;
        }
    }
    out.truncate(at - out.data());
    return QString::fromUtf8(out);
}

std::optional<QString> CurlBodyFormatter::prettyJSON(const QString &text)
{
    return prettyJSON(QByteArrayView(text.toUtf8()));
}

// Values must start with { or [, and each after the first must follow a line break: {"a":1} and
// [2] on two lines pass, on one line they give no value. One bad value discards the whole result.
std::optional<QString> CurlBodyFormatter::formatSequence(QByteArrayView bytes)
{
    QStringList values;
    qsizetype pos = 0;
    const qsizetype size = bytes.size();
    while (pos < size) {
        bool sawBreak = false;
        while (pos < size) {
            const char c = bytes[pos];
            if (c == ' ' || c == '\t') {
                ++pos;
            } else if (c == '\n' || c == '\r') {
                sawBreak = true;
                ++pos;
            } else if (c == '\\' && pos + 1 < size && (bytes[pos + 1] == 'n' || bytes[pos + 1] == 'r')) {
                // a shell-quoted body carries its line breaks as the two characters
                sawBreak = true;
                pos += 2;
            } else {
                break;
            }
        }
        if (pos >= size)
            break;
        if (!values.isEmpty() && !sawBreak)
            return std::nullopt;
        if (bytes[pos] != '{' && bytes[pos] != '[')
            return std::nullopt;
        const qsizetype start = pos;
        int counter = 0;
        bool inString = false;
        bool escape = false;
        qsizetype end = -1;
        // Finds the matching end by depth alone: {"a":[1]} counts 1, 2, 1, 0. Brackets inside
        // strings are skipped, and bracket kinds are not compared, because prettyJSON validates
        // the slice afterwards.
        for (; pos < size; ++pos) {
            const char c = bytes[pos];
            if (escape) {
                escape = false;
            } else if (c == '\\') {
                escape = true;
            } else if (inString) {
                if (c == '"')
                    inString = false;
            } else if (c == '"') {
                inString = true;
            } else if (c == '{' || c == '[') {
                ++counter;
            } else if (c == '}' || c == ']') {
                if (--counter == 0) {
                    end = pos + 1;
                    break;
                }
            }
        }
        if (end < 0)
            return std::nullopt;
        pos = end;
        const std::optional<QString> pretty = prettyJSON(bytes.sliced(start, end - start));
        if (!pretty)
            return std::nullopt;
        values.append(*pretty);
    }
    // A lone value is prettyJSON's business, so fewer than two values count as no sequence.
    if (values.size() < 2)
        return std::nullopt;
    return values.join(u"\n\n"_qs);
}

std::optional<QString> CurlBodyFormatter::format(const QString &body)
{
    const QByteArray bytes = body.toUtf8();
    if (auto pretty = prettyJSON(QByteArrayView(bytes)))
        return pretty;
    return formatSequence(bytes);
}

} // namespace CurlFeature
