#include "Engines/Curl/CurlBodyFormatter.h"

#include "HostPlatform/JSONArrayPieces.h"
#include "HostPlatform/JsonSerialization.h"
#include "HostPlatform/LargeBuffers.h"
#include "HostPlatform/ParallelPieces.h"

#include <QStringList>

#include <cstring>

namespace CurlFeature {

using HostPlatform::JsonReadingOption;
using HostPlatform::JsonSerialization;

namespace {

// A run of the layout of valid JSON text, in one pass over its UTF-16 units written straight
// into `out`: going through UTF-8 costs two conversions of a body of many megabytes. The run
// starts at the start of the text, or at an element of its top-level array (at depth 1), and
// stops at the first element that starts at or past `limit` (see HostPlatform::JSONArrayPieces).
HostPlatform::JSONArrayPieces::Run layoutRun(QStringView text, const char16_t *from, const char16_t *limit,
                                             QString &out)
{
    const char16_t *const end = text.utf16() + text.size();
    const qsizetype used = out.size();
    // Room the pass is unlikely to outgrow; pages never written are never touched.
    const qsizetype room = used + 3 * (from == text.utf16() ? text.size() : limit - from) + 64;
    HostPlatform::reserveLarge(out, room);
    out.resize(room);
    char16_t *at = reinterpret_cast<char16_t *>(out.data()) + used;
    char16_t *limitOut = reinterpret_cast<char16_t *>(out.data()) + out.size();
    const auto reserve = [&](qsizetype more) {
        if (limitOut - at >= more)
            return;
        const qsizetype written = at - reinterpret_cast<char16_t *>(out.data());
        out.resize(qMax(2 * out.size(), written + more));
        at = reinterpret_cast<char16_t *>(out.data()) + written;
        limitOut = reinterpret_cast<char16_t *>(out.data()) + out.size();
    };
    int depth = from == text.utf16() ? 0 : 1;
    bool justOpened = false;
    const auto lineBreak = [&] {
        reserve(2 + 2 * qsizetype(qMax(depth, 0)));
        *at++ = u'\n';
        for (int level = 0; level < depth; ++level) {
            *at++ = u' ';
            *at++ = u' ';
        }
    };
    const auto isBlank = [](char16_t unit) { return unit == u' ' || unit == u'\t' || unit == u'\n' || unit == u'\r'; };
    const auto finish = [&](HostPlatform::JSONArrayPieces::Run run) {
        out.truncate(at - reinterpret_cast<char16_t *>(out.data()));
        return run;
    };
    const char16_t *next = from;
    while (next < end) {
        const char16_t unit = *next++;
        if (isBlank(unit))
            continue;
        if (justOpened) {
            justOpened = false;
            if (unit == u'}' || unit == u']') {
                --depth;
                reserve(1);
                *at++ = unit;
                continue;
            }
            lineBreak();
        }
        reserve(2);
        switch (unit) {
        case u'"': {
            // The whole string, escapes included, as written.
            const char16_t *stop = next;
            while (stop < end && *stop != u'"') {
                if (*stop == u'\\' && stop + 1 < end)
                    ++stop;
                ++stop;
            }
            if (stop < end)
                ++stop;
            reserve(1 + (stop - next));
            *at++ = unit;
            std::memcpy(at, next, size_t(stop - next) * sizeof(char16_t));
            at += stop - next;
            next = stop;
            break;
        }
        case u',':
            *at++ = unit;
            lineBreak();
            if (depth == 1 && limit < end) {
                const char16_t *element = next;
                while (element < end && isBlank(*element))
                    ++element;
                if (element >= limit && element < end)
                    return finish({.next = element});
            }
            break;
        case u':':
            *at++ = u':';
            *at++ = u' ';
            break;
        case u'{':
        case u'[':
            *at++ = unit;
            // Text nested deeper than the reader allows is not JSON; its layout, which
            // would grow with the square of the depth, is not worth writing.
            if (++depth > JsonSerialization::maximumDepth)
                return finish({.failed = true});
            justOpened = true;
            break;
        case u'}':
        case u']':
            --depth;
            lineBreak();
            *at++ = unit;
            break;
        default:
            *at++ = unit;
            break;
        }
    }
    return finish({.next = end, .finished = true});
}

// A long array is laid out in pieces side by side.
QString layout(QStringView text)
{
    QString out;
    const auto run = [text](const char16_t *from, const char16_t *limit, QString &into) {
        return layoutRun(text, from, limit, into);
    };
    if (HostPlatform::JSONArrayPieces::append(text, out, run) == HostPlatform::JSONArrayPieces::Outcome::written)
        return out;
    if (run(text.utf16(), text.utf16() + text.size(), out).failed)
        return {};
    return out;
}

// From here a second thread pays for itself.
constexpr qsizetype largeBody = 1 << 20;

bool isValidJSON(QStringView text)
{
    return JsonSerialization::isValid(text, JsonReadingOption::fragmentsAllowed);
}

} // namespace

QString CurlBodyFormatter::layoutJSON(QStringView text)
{
    return layout(text);
}

std::optional<QString> CurlBodyFormatter::prettyJSON(QStringView text)
{
    // On a large body the layout is written while the reader checks the text, and
    // dropped if the text is not JSON after all.
    QString laidOut;
    HostPlatform::BackgroundPiece writing([&] { laidOut = layout(text); }, text.size() >= largeBody);
    const bool valid = isValidJSON(text);
    writing.wait();
    if (!valid)
        return std::nullopt;
    return laidOut;
}

std::optional<QString> CurlBodyFormatter::formatSequence(QStringView text)
{
    QStringList values;
    qsizetype pos = 0;
    const qsizetype size = text.size();
    while (pos < size) {
        bool sawBreak = false;
        while (pos < size) {
            const char16_t c = text[pos].unicode();
            if (c == u' ' || c == u'\t') {
                ++pos;
            } else if (c == '\n' || c == '\r') {
                sawBreak = true;
                ++pos;
            } else if (c == '\\' && pos + 1 < size && (text[pos + 1] == 'n' || text[pos + 1] == 'r')) {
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
        if (text[pos] != '{' && text[pos] != '[')
            return std::nullopt;
        const qsizetype start = pos;
        int counter = 0;
        bool inString = false;
        bool escape = false;
        qsizetype end = -1;
        for (; pos < size; ++pos) {
            const char16_t c = text[pos].unicode();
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
        const std::optional<QString> pretty = prettyJSON(text.sliced(start, end - start));
        if (!pretty)
            return std::nullopt;
        values.append(*pretty);
    }
    if (values.size() < 2)
        return std::nullopt;
    return values.join(u"\n\n"_qs);
}

std::optional<QString> CurlBodyFormatter::format(const QString &body)
{
    if (auto pretty = prettyJSON(body))
        return pretty;
    return formatSequence(body);
}

} // namespace CurlFeature
