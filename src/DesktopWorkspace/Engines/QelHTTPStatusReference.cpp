/*
 * Searches a fixed table of HTTP status codes by number, class or words, and names the class of a
 * code. search() walks the table from codes() once and copies out the matching entries, so results
 * come in table order and none appears twice. The codes shown for an empty query come from a
 * separate short list that is only tested for membership, so its own order has no effect. Apart
 * from the two lists built on first use, nothing is kept between calls.
 */
#include "DesktopWorkspace/Engines/QelHTTPStatusReference.h"

#include "HostPlatform/Text.h"

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace DesktopWorkspace::QelHTTPStatusReference {

namespace {

// The codes most people look up, shown before anything is typed.
constexpr std::array<qint64, 14> commonCodes = {200, 201, 204, 301, 304, 400, 401, 403, 404, 409, 429, 500, 502, 503};

// A code added to the short list shows up only if codes() holds it too, because search() asks this
// about table entries and never adds a code itself.
bool isCommon(qint64 code)
{
    return std::find(commonCodes.begin(), commonCodes.end(), code) != commonCodes.end();
}

// True for empty text as well, since all_of finds nothing to reject, so search() rules out an
// empty query before it calls this.
bool isNumeric(QStringView text)
{
    // Splitting into code points keeps a character outside the 16-bit range whole, so it is judged
    // by its own category and not as two surrogate halves.
    const QList<uint> points = text.toUcs4();
    // isNumber() accepts any Unicode number, not just 0 to 9. A query such as "²" therefore counts
    // as a code search and finds nothing, because no decimal code starts with it.
    return std::all_of(points.begin(), points.end(), [](uint point) { return QChar::isNumber(char32_t(point)); });
}

} // namespace

// The list is built on the first call and lives until the program ends, so callers may hold on to
// the reference.
const QList<Code> &codes()
{
    // search() does not sort, so a new entry has to go in at its numeric place to keep results
    // ascending.
    static const QList<Code> table = {
        {100, u"Continue"_s, u"Send the request body."_s},
        {101, u"Switching Protocols"_s, u"Upgrading, e.g. to WebSocket."_s},
        {102, u"Processing"_s, u"Still working (WebDAV)."_s},
        {103, u"Early Hints"_s, u"Preload these while you wait."_s},
        {104, u"Upload Resumption Supported"_s, u"Temporary registration; upload can resume."_s},
        {200, u"OK"_s, u"Request worked."_s},
        {201, u"Created"_s, u"A new resource was made."_s},
        {202, u"Accepted"_s, u"Queued; not done yet."_s},
        {203, u"Non-Authoritative Information"_s, u"A proxy changed the reply."_s},
        {204, u"No Content"_s, u"Worked, nothing to return."_s},
        {205, u"Reset Content"_s, u"Worked; reset the form."_s},
        {206, u"Partial Content"_s, u"Here is the range you asked for."_s},
        {207, u"Multi-Status"_s, u"Several results (WebDAV)."_s},
        {208, u"Already Reported"_s, u"Listed earlier (WebDAV)."_s},
        {226, u"IM Used"_s, u"Delta encoding applied."_s},
        {300, u"Multiple Choices"_s, u"Pick one of several."_s},
        {301, u"Moved Permanently"_s, u"Use the new URL from now on."_s},
        {302, u"Found"_s, u"Temporarily elsewhere."_s},
        {303, u"See Other"_s, u"GET the result at another URL."_s},
        {304, u"Not Modified"_s, u"Your cached copy is still good."_s},
        {305, u"Use Proxy"_s, u"Deprecated."_s},
        {306, u"(Unused)"_s, u"Reserved."_s},
        {307, u"Temporary Redirect"_s, u"Elsewhere for now; keep the method."_s},
        {308, u"Permanent Redirect"_s, u"Moved; keep the method."_s},
        {400, u"Bad Request"_s, u"The request is malformed."_s},
        {401, u"Unauthorized"_s, u"Missing or bad credentials."_s},
        {402, u"Payment Required"_s, u"Reserved; some APIs use it for billing."_s},
        {403, u"Forbidden"_s, u"Credentials OK, access denied."_s},
        {404, u"Not Found"_s, u"Nothing at this URL."_s},
        {405, u"Method Not Allowed"_s, u"This URL doesn\u2019t take that method."_s},
        {406, u"Not Acceptable"_s, u"Can\u2019t produce the type you asked for."_s},
        {407, u"Proxy Authentication Required"_s, u"Log in to the proxy."_s},
        {408, u"Request Timeout"_s, u"The request took too long to arrive."_s},
        {409, u"Conflict"_s, u"Clashes with the current state."_s},
        {410, u"Gone"_s, u"Removed for good."_s},
        {411, u"Length Required"_s, u"Send Content-Length."_s},
        {412, u"Precondition Failed"_s, u"An If-* header didn\u2019t match."_s},
        {413, u"Content Too Large"_s, u"The body is too big."_s},
        {414, u"URI Too Long"_s, u"The URL is too long."_s},
        {415, u"Unsupported Media Type"_s, u"Wrong Content-Type."_s},
        {416, u"Range Not Satisfiable"_s, u"That byte range doesn\u2019t exist."_s},
        {417, u"Expectation Failed"_s, u"Can\u2019t meet the Expect header."_s},
        {418, u"(Unused)"_s, u"Reserved (the teapot)."_s},
        {421, u"Misdirected Request"_s, u"Wrong server for this host."_s},
        {422, u"Unprocessable Content"_s, u"Well-formed but invalid."_s},
        {423, u"Locked"_s, u"The resource is locked (WebDAV)."_s},
        {424, u"Failed Dependency"_s, u"An earlier action failed (WebDAV)."_s},
        {425, u"Too Early"_s, u"Replay risk; retry later."_s},
        {426, u"Upgrade Required"_s, u"Switch protocols first."_s},
        {428, u"Precondition Required"_s, u"Send an If-Match header."_s},
        {429, u"Too Many Requests"_s, u"Rate limit hit. Retry later."_s},
        {431, u"Request Header Fields Too Large"_s, u"Headers are too big."_s},
        {451, u"Unavailable For Legal Reasons"_s, u"Blocked for legal reasons."_s},
        {500, u"Internal Server Error"_s, u"The server failed."_s},
        {501, u"Not Implemented"_s, u"The server can\u2019t do that."_s},
        {502, u"Bad Gateway"_s, u"Upstream sent a bad reply."_s},
        {503, u"Service Unavailable"_s, u"Down or overloaded."_s},
        {504, u"Gateway Timeout"_s, u"Upstream didn\u2019t answer in time."_s},
        {505, u"HTTP Version Not Supported"_s, u"Use another HTTP version."_s},
        {506, u"Variant Also Negotiates"_s, u"Negotiation misconfigured."_s},
        {507, u"Insufficient Storage"_s, u"Out of space (WebDAV)."_s},
        {508, u"Loop Detected"_s, u"Infinite loop (WebDAV)."_s},
        {510, u"Not Extended (OBSOLETED)"_s, u"Obsolete."_s},
        {511, u"Network Authentication Required"_s, u"Log in to the network (captive portal)."_s},
    };
    return table;
}

// Works from the number alone without looking at the table, so an unlisted code such as 499 still
// gets "Client error".
QString classLabel(qint64 code)
{
    static const std::array<QString, 5> labels = {u"Informational"_s, u"Success"_s, u"Redirection"_s,
                                                  u"Client error"_s, u"Server error"_s};
    // Has to come before the lookup: 600 / 100 - 1 would be 5, one past the last label.
    if (code < 100 || code > 599)
        return {};
    // 404 / 100 - 1 is 3, the fourth label; 100 gives 0 and 599 gives 4.
    return labels[std::size_t(code / 100 - 1)];
}

QList<Code> search(QStringView query, qint64 category)
{
    // The hundreds digit compared below is category + 1, and 5xx is the last class, so 4 is the
    // highest category with entries.
    if (category > 4)
        return {};
    const QStringView trimmed = HostPlatform::Text::trimmedWhitespaceAndNewlines(query);
    const QString lowered = trimmed.toString().toLower();
    // "404" counts by its digits and "4xx" by its ending. "40x" is neither, so it is looked up as
    // words.
    const bool byCode = !trimmed.isEmpty() && (isNumeric(trimmed) || lowered.endsWith(u"xx"));
    // Dropping the x leaves the leading digits: "4XX" is lowered to "4xx" and becomes "4". Plain
    // "xx" leaves an empty prefix, which every code starts with, so only the category limits the
    // result.
    const QString prefix = QString(lowered).remove(u'x');
    QList<Code> found;
    for (const Code &entry : codes()) {
        // Applies on top of the query, so "404" with category 1 (2xx) finds nothing. No category
        // selects 1xx alone.
        if (category > 0 && entry.code / 100 != category + 1)
            continue;
        bool keep = false;
        if (trimmed.isEmpty())
            keep = category > 0 || isCommon(entry.code);
        else if (byCode)
            keep = QString::number(entry.code).startsWith(prefix);
        else
            keep = entry.name.contains(trimmed, Qt::CaseInsensitive) || entry.meaning.contains(trimmed, Qt::CaseInsensitive);
        if (keep)
            found.append(entry);
    }
    return found;
}

} // namespace DesktopWorkspace::QelHTTPStatusReference
