/*
 * Answers lookups from two tables built into the program: codes(), with a name and short meaning
 * for each listed code, and detailRows(), with fuller advice for some of them. search() filters
 * codes() by class and query and keeps its order, while exactMatch() and reasonPhrase() find one
 * code through entry(). detail() tries the advice table first and otherwise builds an answer from
 * the short meaning and the code's hundreds. Both tables are created on first use and don't change
 * afterwards, so references and pointers into them stay valid while the program runs.
 */
#include "Engines/Network/QelHTTPStatusReference.h"

#include "HostPlatform/Text.h"

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace DesktopWorkspace::QelHTTPStatusReference {

namespace {

// The codes most people look up, shown before anything is typed.
constexpr std::array<qint64, 14> commonCodes = {200, 201, 204, 301, 304, 400, 401, 403, 404, 409, 429, 500, 502, 503};


// Ties a code to its advice, as Detail itself doesn't carry the code.
struct DetailRow
{
    qint64 code;
    Detail detail;
};

// Pairs the advice with ok set to true. The flag is separate from the wording: "Maybe, with
// backoff" is also built here.
Detail::Retry yes(QString text)
{
    return {std::move(text), true};
}

// Pairs the advice with ok set to false, also where the text names a condition, as 401 does with
// "After fixing credentials": something has to change before another try.
Detail::Retry no(QString text)
{
    return {std::move(text), false};
}

// Holds only codes that need more than the short meaning; any other code gets the fallback in
// detail(). A row here doesn't make a code searchable or give it a name, which takes an entry in
// codes().
const QList<DetailRow> &detailRows()
{
    // Each row gives the description, the things to look at, the retry advice and the defining
    // section. An empty pair of braces in second place means nothing to look at, and in third
    // place no retry advice at all, which differs from advice that says no.
    static const QList<DetailRow> rows = {
        {200, {u"The request succeeded. The body holds the result."_s,
               {{u"Content-Type"_s, u"what the body is"_s}, {u"Cache-Control"_s, u"how long to keep it"_s}}, {}, u"RFC 9110 \u00a715.3.1"_s}},
        {201, {u"The request made a new resource."_s,
               {{u"Location"_s, u"URL of the new resource"_s}, {u"ETag"_s, u"its version"_s}}, {}, u"RFC 9110 \u00a715.3.2"_s}},
        {202, {u"The request was accepted for processing, which hasn\u2019t finished."_s,
               {{u"Location"_s, u"where to poll for status"_s}}, yes(u"Poll for the result, don\u2019t resend"_s), u"RFC 9110 \u00a715.3.3"_s}},
        {204, {u"The request succeeded and there is no body."_s, {{u"ETag"_s, u"the new version"_s}}, {}, u"RFC 9110 \u00a715.3.5"_s}},
        {206, {u"The body is only the requested byte range."_s, {{u"Content-Range"_s, u"which bytes these are"_s}}, {},
               u"RFC 9110 \u00a715.3.7"_s}},
        {301, {u"The resource has a new permanent URL. Some clients turn POST into GET."_s, {{u"Location"_s, u"the new URL"_s}},
               yes(u"Yes, at the new URL"_s), u"RFC 9110 \u00a715.4.2"_s}},
        {302, {u"The resource is temporarily at another URL."_s, {{u"Location"_s, u"where it is now"_s}},
               yes(u"Yes, at the given URL"_s), u"RFC 9110 \u00a715.4.3"_s}},
        {303, {u"Fetch the result with GET at another URL."_s, {{u"Location"_s, u"the result URL"_s}}, yes(u"GET the given URL"_s),
               u"RFC 9110 \u00a715.4.4"_s}},
        {304, {u"Your cached copy is still valid. There is no body."_s,
               {{u"ETag"_s, u"the version you have"_s}, {u"Cache-Control"_s, u"new freshness"_s}}, {}, u"RFC 9110 \u00a715.4.5"_s}},
        {307, {u"Temporarily elsewhere. Resend the same method and body there."_s, {{u"Location"_s, u"where to resend"_s}},
               yes(u"Yes, same method"_s), u"RFC 9110 \u00a715.4.8"_s}},
        {308, {u"Moved permanently. Resend the same method and body there."_s, {{u"Location"_s, u"the new URL"_s}},
               yes(u"Yes, same method"_s), u"RFC 9110 \u00a715.4.9"_s}},
        {400, {u"The server can\u2019t read the request: bad syntax, framing or parameters."_s, {{u"Body"_s, u"the error detail"_s}},
               no(u"No, fix the request first"_s), u"RFC 9110 \u00a715.5.1"_s}},
        {401, {u"Authentication is missing or invalid."_s, {{u"WWW-Authenticate"_s, u"which scheme to use"_s}},
               no(u"After fixing credentials"_s), u"RFC 9110 \u00a715.5.2"_s}},
        {403, {u"The server understood who you are and refuses the request."_s, {{u"Body"_s, u"the reason"_s}},
               no(u"No, not with these rights"_s), u"RFC 9110 \u00a715.5.4"_s}},
        {404, {u"There is nothing at this URL, or the server won\u2019t say."_s, {{u"Body"_s, u"the error detail"_s}},
               no(u"No, check the URL"_s), u"RFC 9110 \u00a715.5.5"_s}},
        {405, {u"The URL exists but doesn\u2019t accept this method."_s, {{u"Allow"_s, u"methods it accepts"_s}},
               no(u"With an allowed method"_s), u"RFC 9110 \u00a715.5.6"_s}},
        {408, {u"The server gave up waiting for the request."_s, {{u"Connection"_s, u"close means reconnect"_s}},
               yes(u"Yes, on a new connection"_s), u"RFC 9110 \u00a715.5.9"_s}},
        {409, {u"The request clashes with the resource\u2019s current state, e.g. an edit conflict."_s, {{u"Body"_s, u"what conflicts"_s}},
               no(u"After resolving the conflict"_s), u"RFC 9110 \u00a715.5.10"_s}},
        {410, {u"The resource was removed on purpose and won\u2019t return."_s, {}, no(u"No"_s), u"RFC 9110 \u00a715.5.11"_s}},
        {412, {u"An If-Match or If-Unmodified-Since condition was false."_s, {{u"ETag"_s, u"the current version"_s}},
               no(u"After re-reading the resource"_s), u"RFC 9110 \u00a715.5.13"_s}},
        {413, {u"The request body is larger than the server accepts."_s, {{u"Retry-After"_s, u"if the limit is temporary"_s}},
               no(u"With a smaller body"_s), u"RFC 9110 \u00a715.5.14"_s}},
        {415, {u"The server doesn\u2019t accept the body\u2019s media type."_s,
               {{u"Accept"_s, u"types it takes"_s}, {u"Accept-Encoding"_s, u"encodings it takes"_s}}, no(u"With another Content-Type"_s),
               u"RFC 9110 \u00a715.5.16"_s}},
        {422, {u"The body is well-formed but its content is invalid."_s, {{u"Body"_s, u"field errors"_s}},
               no(u"After fixing the data"_s), u"RFC 9110 \u00a715.5.21"_s}},
        {425, {u"The server won\u2019t process a request that might be replayed (TLS early data)."_s, {},
               yes(u"Yes, after the handshake"_s), u"RFC 8470 \u00a75.2"_s}},
        {428, {u"The server needs a conditional request to avoid lost updates."_s, {{u"ETag"_s, u"send it in If-Match"_s}},
               no(u"With If-Match"_s), u"RFC 6585 \u00a73"_s}},
        {429, {u"The client sent too many requests in a given time. Wait before trying again."_s,
               {{u"Retry-After"_s, u"seconds or date"_s}, {u"RateLimit-Reset"_s, u"when it resets"_s}}, yes(u"Yes, after the wait"_s),
               u"RFC 6585 \u00a74"_s}},
        {431, {u"The request headers, or one header, are too large."_s, {}, no(u"With smaller headers"_s), u"RFC 6585 \u00a75"_s}},
        {451, {u"The resource is blocked for legal reasons."_s, {{u"Link"_s, u"rel=\"blocked-by\""_s}}, no(u"No"_s), u"RFC 7725 \u00a73"_s}},
        {500, {u"The server hit an unexpected error."_s, {{u"Body"_s, u"an error ID for support"_s}}, yes(u"Maybe, with backoff"_s),
               u"RFC 9110 \u00a715.6.1"_s}},
        {501, {u"The server doesn\u2019t support what the request needs."_s, {}, no(u"No"_s), u"RFC 9110 \u00a715.6.2"_s}},
        {502, {u"A gateway or proxy got an invalid reply from the upstream server."_s, {{u"Via"_s, u"which proxy answered"_s}},
               yes(u"Yes, with backoff"_s), u"RFC 9110 \u00a715.6.3"_s}},
        {503, {u"The server is down or overloaded for now."_s, {{u"Retry-After"_s, u"when to come back"_s}},
               yes(u"Yes, after the wait"_s), u"RFC 9110 \u00a715.6.4"_s}},
        {504, {u"A gateway or proxy didn\u2019t get a reply from upstream in time."_s, {{u"Via"_s, u"which proxy answered"_s}},
               yes(u"Yes, with backoff"_s), u"RFC 9110 \u00a715.6.5"_s}},
        {511, {u"A captive portal wants you to log in to the network."_s, {{u"Body"_s, u"a login link"_s}},
               no(u"After logging in"_s), u"RFC 6585 \u00a76"_s}},
    };
    return rows;
}

// Walks the table from the start and gives a pointer into it, or null for a code that isn't
// listed, so callers must test the result. The pointer stays valid because the table is static and
// const.
const Code *entry(qint64 code)
{
    for (const Code &candidate : codes()) {
        if (candidate.code == code)
            return &candidate;
    }
    return nullptr;
}

} // namespace

// Decides what search() shows for an empty query without a class. Only membership counts: the
// results follow the order of codes(), and a common code missing from that table would not appear.
bool isCommon(qint64 code)
{
    return std::find(commonCodes.begin(), commonCodes.end(), code) != commonCodes.end();
}

const QList<Code> &codes()
{
    // The rows must stay in ascending order, because search() copies them out as they come and
    // nothing sorts them later. A code entered twice would show twice in a search, while entry()
    // would find only the first.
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

QString classLabel(qint64 code)
{
    static const std::array<QString, 5> labels = {u"Informational"_s, u"Success"_s, u"Redirection"_s,
                                                  u"Client error"_s, u"Server error"_s};
    // This check must come before the lookup: 99 would give index -1, which turns into a huge
    // unsigned number, and 600 would give 5, one past the last label.
    if (code < 100 || code > 599)
        return {};
    // Integer division drops the last two digits: 404 / 100 - 1 is 3, "Client error".
    return labels[std::size_t(code / 100 - 1)];
}

bool isNumeric(QStringView text)
{
    // Stops at the first other character, so a pasted page costs nothing.
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t point = text[i].unicode();
        // A character outside the basic plane takes two UTF-16 units, neither of which is a number
        // alone, so the pair is joined and the index moves one further. A surrogate without its
        // partner is tested as it stands and ends the scan with false.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            point = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        // Covers Unicode's number categories, so a character such as a Roman numeral sign or a
        // fraction passes along with the decimal digits.
        if (!QChar::isNumber(point))
            return false;
    }
    // Without this an empty text would pass, as the loop finds nothing to object to.
    return !text.isEmpty();
}

// Each code has to pass the class filter first and then the query, so the two narrow each other:
// "404" with category 1 finds nothing, since that category keeps only 2xx.
QList<Code> search(QStringView query, qint64 category)
{
    // Longer than any name, meaning or class word, a query matches nothing: a pasted page is
    // not copied and lowered to find that out.
    static const qsizetype longest = [] {
        // Runs once, on the first search. Name, meaning and class label are the texts a word query
        // is compared with, so a new kind of searched text has to be measured here too, or longer
        // queries that match it would be turned away.
        qsizetype most = 0;
        for (const Code &entry : codes())
            most = std::max({most, entry.name.size(), entry.meaning.size(), classLabel(entry.code).size()});
        return most;
    }();
    if (category > 4)
        return {};
    const QStringView trimmed = HostPlatform::Text::trimmedWhitespaceAndNewlines(query);
    // Measured after trimming, so blanks around a short query don't count against it.
    if (trimmed.size() > longest)
        return {};
    const QString lowered = trimmed.toString().toLower();
    // A query ending in "xx" is taken as a code pattern, in capitals as well since the lowered
    // text is tested. A single x isn't enough: "40x" is searched as a word.
    const bool byCode = !trimmed.isEmpty() && (isNumeric(trimmed) || lowered.endsWith(u"xx"));
    // "4xx" leaves "4", the start of every 4xx code; "404" is left as it is. A bare "xx" leaves an
    // empty prefix, which every code starts with, so only the class filter still narrows the list.
    const QString prefix = QString(lowered).remove(u'x');
    QList<Code> found;
    for (const Code &entry : codes()) {
        // Category 1 stands for 2xx and 4 for 5xx, hence the + 1: with category 3, 404 / 100 is 4
        // and the code is kept. The 1xx codes belong to no category and show only when it is 0 or
        // less.
        if (category > 0 && entry.code / 100 != category + 1)
            continue;
        bool keep = false;
        // With nothing typed, a chosen class is shown whole, as the filter above has already
        // removed the others. Without a class only the common codes are kept.
        if (trimmed.isEmpty())
            keep = category > 0 || isCommon(entry.code);
        else if (byCode)
            keep = QString::number(entry.code).startsWith(prefix);
        else // a word of the class ("redirect", "server error") finds every code of it
            keep = entry.name.contains(trimmed, Qt::CaseInsensitive) || entry.meaning.contains(trimmed, Qt::CaseInsensitive)
                || classLabel(entry.code).contains(trimmed, Qt::CaseInsensitive);
        if (keep)
            found.append(entry);
    }
    return found;
}

// Gives a result only if the text is three characters long, reads as a number, lies in the range
// and is listed. For " 404 " that is category 3 with 404 as both the code and the single entry of
// the list.
std::optional<ExactMatch> exactMatch(QStringView text)
{
    const QStringView trimmed = HostPlatform::Text::trimmedWhitespaceAndNewlines(text);
    // Cheap test first: a long paste is turned away before it is parsed as a number.
    if (trimmed.size() != 3)
        return std::nullopt;
    const std::optional<qint64> number = HostPlatform::Text::readDecimalInteger(trimmed);
    // Starts at 200 because a 1xx code would get category 0 below, which search() reads as no
    // class filter.
    if (!number || *number < 200 || *number > 599)
        return std::nullopt;
    const Code *matched = entry(*number);
    // A number in the range may still be unlisted, such as 299.
    if (!matched)
        return std::nullopt;
    ExactMatch match;
    // The reverse of the filter in search(), which compares the hundreds with category + 1. The
    // two have to change together.
    match.category = *number / 100 - 1;
    match.code = *matched;
    // the code typed is the one result: its class's other codes are a click on the class away
    match.codes.append(*matched);
    return match;
}

// A code with its own row gets that row as it is, and nothing from the fallback is mixed in.
// Otherwise the answer is put together below and its list of things to look at stays empty.
Detail detail(qint64 code)
{
    for (const DetailRow &row : detailRows()) {
        if (row.code == code)
            return row.detail;
    }
    Detail fallback;
    // Null for an unlisted code, which then gets a fixed sentence as its description.
    const Code *listed = entry(code);
    fallback.description = listed ? listed->meaning : u"No standard meaning."_s;
    // Goes by the hundreds alone, so unlisted codes get advice too: 599 is told to retry with
    // backoff, 499 not without changes. Codes of other classes are left without advice. A 5xx code
    // that shouldn't be retried needs its own row above, as 501 has.
    if (code / 100 == 5)
        fallback.retry = yes(u"Maybe, with backoff"_s);
    else if (code / 100 == 4)
        fallback.retry = no(u"Not without changes"_s);
    static constexpr std::array<qint64, 7> webDAV = {102, 207, 208, 423, 424, 507, 508};
    if (code == 104)
        fallback.spec = u"IANA (temporary)"_s;
    else if (std::find(webDAV.begin(), webDAV.end(), code) != webDAV.end())
        fallback.spec = u"RFC 4918"_s;
    else
        fallback.spec = u"RFC 9110"_s;
    return fallback;
}

// Gives the name exactly as listed, so 306 and 418 return "(Unused)" rather than nothing. No value
// means the code isn't in the table.
std::optional<QString> reasonPhrase(qint64 code)
{
    const Code *listed = entry(code);
    return listed ? std::optional<QString>(listed->name) : std::nullopt;
}

} // namespace DesktopWorkspace::QelHTTPStatusReference
