/*
 * Shapes a pasted HTTP message for display: start line, annotated headers, warnings and a
 * classified body. parse drives it: read splits the text, messageWarnings checks the fields
 * against the body as pasted, makeHeader annotates each field, and a chunked body is then replaced
 * by its data before its kind is decided. Notes come from explainHeader, which looks first in a
 * table of fixed texts and then in a table of functions that read the value. Those tables and the
 * regular expressions are static, built on first use and only read afterwards. Both tables are
 * keyed by lower-case names, so callers must lower the name first.
 */
#include "Engines/Network/QelHTTPInspector.h"

#include "Engines/Curl/CurlBodyFormatter.h"
#include "Engines/Network/QelHTTPStatusReference.h"
#include "Engines/Text/QelNetworkKit.h"
#include "Engines/Secrets/QelSecretFinder.h"
#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace DesktopWorkspace::QelHTTPInspector {

namespace {

namespace Text = HostPlatform::Text;

// Skips leading spaces and stops at the next one: "  Basic realm" gives "Basic". Only the space
// character separates words here, and a value that is empty or all spaces gives an empty string.
QString firstWord(QStringView value)
{
    const qsizetype start = [&] {
        qsizetype i = 0;
        while (i < value.size() && value[i] == u' ')
            ++i;
        return i;
    }();
    if (start == value.size())
        return {};
    const qsizetype end = value.indexOf(u' ', start);
    return value.sliced(start, (end < 0 ? value.size() : end) - start).toString();
}

QString plural(qint64 count, const QString &one, const QString &many)
{
    return QString::number(count) + u' ' + (count == 1 ? one : many);
}

using Note = QString (*)(const QString &lowered, QStringView value);

// A value that doesn't read as a number is taken to be the date form.
QString retryAfter(const QString &, QStringView value)
{
    if (const auto n = Text::readDecimalInteger(value))
        return u"Wait "_s + QString::number(*n) + u" s"_s;
    return u"Retry after this date"_s;
}

// Only the leading digits are read, so a limit followed by a policy still gets its number: "100,
// 100;w=60" gives "100 per window".
QString rateLimit(const QString &, QStringView value)
{
    qsizetype run = 0;
    while (run < value.size() && value[run].isNumber())
        ++run;
    if (const auto n = Text::readDecimalInteger(value.first(run)))
        return QString::number(*n) + u" per window"_s;
    return u"Rate limit"_s;
}

QString rateRemaining(const QString &, QStringView value)
{
    if (value == u"0")
        return u"None left"_s;
    if (const auto n = Text::readDecimalInteger(value))
        return QString::number(*n) + u" left"_s;
    return u"Requests left"_s;
}

// The header can carry a delay or a point in time, told apart by size. 60 becomes "Resets in 60
// s", while 1700000000 is over the threshold and becomes "Resets at epoch 1700000000".
QString rateReset(const QString &, QStringView value)
{
    if (const auto n = Text::readDecimalInteger(value))
        return *n <= 1'000'000'000 ? u"Resets in "_s + QString::number(*n) + u" s"_s
                                   : u"Resets at epoch "_s + QString::number(*n);
    return u"When it resets"_s;
}

// The pair of flags is tested before each one alone, otherwise a cookie with both would get the
// note for just one. Without HttpOnly or Secure the note says that scripts can read it.
QString setCookie(const QString &lowered, QStringView)
{
    const bool httpOnly = lowered.contains(u"httponly");
    const bool secure = lowered.contains(u"secure");
    if (httpOnly && secure)
        return u"Secure cookie"_s;
    if (httpOnly)
        return u"HttpOnly cookie"_s;
    if (secure)
        return u"HTTPS-only cookie"_s;
    return u"Readable by scripts"_s;
}

QString cookie(const QString &, QStringView value)
{
    // Empty parts are skipped so that a closing semicolon adds nothing: "a=1;b=2;" counts 2.
    return plural(value.split(u';', Qt::SkipEmptyParts).size(), u"cookie"_s, u"cookies"_s);
}

// One note stands for the whole directive list, so the order sets the priority. "private,
// max-age=60" reads "Fresh for 60 s", and adding no-store turns it into "Never cached". A list
// with none of these directives has no note.
QString cacheControl(const QString &lowered, QStringView)
{
    if (lowered.contains(u"no-store"))
        return u"Never cached"_s;
    if (lowered.contains(u"no-cache"))
        return u"Revalidate first"_s;
    static const HostPlatform::Regex maxAge(u"max-age=(\\d+)");
    // The seconds are copied as text, never converted, so a number of any length can't overflow.
    if (const auto match = maxAge.firstMatch(lowered))
        return u"Fresh for "_s + match->captured(lowered, 1).toString() + u" s"_s;
    if (lowered.contains(u"private"))
        return u"Browser only"_s;
    if (lowered.contains(u"public"))
        return u"Cacheable"_s;
    return {};
}

QString contentType(const QString &lowered, QStringView)
{
    return contentTypeLabel(lowered);
}

QString contentLength(const QString &, QStringView value)
{
    if (const auto n = Text::readDecimalInteger(value))
        return formatByteSize(*n);
    return {};
}

QString contentEncoding(const QString &, QStringView value)
{
    return u"Compressed ("_s + value.toString() + u')';
}

QString transferEncoding(const QString &lowered, QStringView)
{
    return lowered.contains(u"chunked") ? u"Sent in chunks"_s : QString();
}

// Names the scheme that comes first in the challenge, so `Basic realm="x"` gives "Asks for Basic";
// an empty value falls back to "credentials".
QString wwwAuthenticate(const QString &, QStringView value)
{
    const QString word = firstWord(value);
    return u"Asks for "_s + (word.isEmpty() ? u"credentials"_s : word);
}

QString authorization(const QString &, QStringView value)
{
    return firstWord(value) + u" credentials"_s;
}

QString allowOrigin(const QString &, QStringView value)
{
    return value == u"*" ? u"Any origin"_s : u"CORS origin"_s;
}

QString accept(const QString &lowered, QStringView)
{
    const QString label = contentTypeLabel(lowered);
    return label.isEmpty() ? QString() : u"Wants "_s + label;
}

// Compares the whole value, so a list such as "keep-alive, upgrade" gets no note.
QString connection(const QString &lowered, QStringView)
{
    if (lowered == u"close")
        return u"Closes after"_s;
    if (lowered == u"keep-alive")
        return u"Reused"_s;
    return {};
}

// Headers whose note does not depend on the value.
const QHash<QString, QString> &fixedNotes()
{
    static const QHash<QString, QString> notes = {
        {u"etag"_s, u"Version tag"_s},
        {u"last-modified"_s, u"Last change"_s},
        {u"expires"_s, u"Stale after this"_s},
        {u"date"_s, u"Server clock"_s},
        {u"location"_s, u"Redirect target"_s},
        {u"vary"_s, u"Cache varies by it"_s},
        {u"x-api-key"_s, u"API credential"_s},
        {u"api-key"_s, u"API credential"_s},
        {u"x-auth-token"_s, u"API credential"_s},
        {u"x-csrf-token"_s, QString()},
        {u"strict-transport-security"_s, u"HTTPS only"_s},
        {u"if-none-match"_s, u"Conditional"_s},
        {u"if-modified-since"_s, u"Conditional"_s},
        {u"accept-encoding"_s, u"Compression OK"_s},
        {u"host"_s, u"Target host"_s},
        {u"user-agent"_s, u"Client"_s},
        {u"idempotency-key"_s, u"Safe to retry"_s},
    };
    return notes;
}

// Maps a lower-case header name to the function that words its note. Spellings with and without
// "x-" share one function. The functions take the value twice, lowered for matching and as written
// for quoting.
const QHash<QString, Note> &valueNotes()
{
    static const QHash<QString, Note> notes = {
        {u"retry-after"_s, retryAfter},
        {u"x-ratelimit-limit"_s, rateLimit},
        {u"ratelimit-limit"_s, rateLimit},
        {u"x-ratelimit-remaining"_s, rateRemaining},
        {u"ratelimit-remaining"_s, rateRemaining},
        {u"x-ratelimit-reset"_s, rateReset},
        {u"ratelimit-reset"_s, rateReset},
        {u"set-cookie"_s, setCookie},
        {u"cookie"_s, cookie},
        {u"cache-control"_s, cacheControl},
        {u"content-type"_s, contentType},
        {u"content-length"_s, contentLength},
        {u"content-encoding"_s, contentEncoding},
        {u"transfer-encoding"_s, transferEncoding},
        {u"www-authenticate"_s, wwwAuthenticate},
        {u"authorization"_s, authorization},
        {u"proxy-authorization"_s, authorization},
        {u"access-control-allow-origin"_s, allowOrigin},
        {u"accept"_s, accept},
        {u"connection"_s, connection},
    };
    return notes;
}

const QHash<QString, QString> &contentTypeLabels()
{
    static const QHash<QString, QString> labels = {
        {u"application/json"_s, u"JSON"_s},
        {u"text/html"_s, u"HTML"_s},
        {u"text/plain"_s, u"Text"_s},
        {u"application/xml"_s, u"XML"_s},
        {u"text/xml"_s, u"XML"_s},
        {u"application/x-www-form-urlencoded"_s, u"Form"_s},
        {u"multipart/form-data"_s, u"Multipart"_s},
        {u"text/csv"_s, u"CSV"_s},
        {u"application/octet-stream"_s, u"Binary"_s},
        {u"application/pdf"_s, u"PDF"_s},
        {u"text/javascript"_s, u"JavaScript"_s},
        {u"text/css"_s, u"CSS"_s},
    };
    return labels;
}

// Counts through the given index inclusive, in user-visible characters instead of UTF-16 units,
// since the result says how many characters stay readable. The index must lie inside the value;
// callers pass a position they have just found.
int prefixCharacters(QStringView value, qsizetype throughIndex)
{
    return int(Text::graphemeCount(value.first(throughIndex + 1)));
}

} // namespace

// The part before the first semicolon picks the label and the charset is added to it: "text/html;
// charset=utf-8" gives "HTML, UTF-8". With an unknown type the charset stands alone, and with
// neither the result is empty.
QString contentTypeLabel(QStringView value)
{
    const QList<QStringView> pieces = value.split(u';', Qt::SkipEmptyParts);
    const QString media = pieces.isEmpty() ? QString() : Text::trimmedSpacesAndTabs(pieces.first()).toString();
    QString label = contentTypeLabels().value(media);
    if (label.isEmpty()) {
        // Reached only when the table has no entry: catches families such as
        // "application/problem+json" and "image/png".
        if (media.endsWith(u"+json"))
            label = u"JSON"_s;
        else if (media.startsWith(u"image/"))
            label = u"Image"_s;
    }
    static const HostPlatform::Regex charset(u"charset=([\\w-]+)");
    if (const auto match = charset.firstMatch(value)) {
        const QString name = match->captured(value, 1).toString().toUpper();
        label = label.isEmpty() ? name : label + u", "_s + name;
    }
    return label;
}

QString explainHeader(const QString &name, QStringView value)
{
    if (const auto fixed = fixedNotes().constFind(name); fixed != fixedNotes().constEnd())
        return *fixed;
    // A name missing from the table yields a null function pointer, which this test turns into an
    // empty note.
    if (const Note note = valueNotes().value(name))
        return note(value.toString().toLower(), value);
    return {};
}

QStringList messageWarnings(const QList<Field> &fields, QStringView bodyAsPasted)
{
    // Collects the values of every field with this name, in message order and whatever its case,
    // because the checks below depend on seeing repeats.
    const auto values = [&](QStringView name) {
        QStringList found;
        for (const Field &field : fields) {
            if (field.name.trimmed().compare(name, Qt::CaseInsensitive) == 0)
                found.append(field.value.trimmed());
        }
        return found;
    };
    QStringList warnings;
    const QStringList origins = values(u"access-control-allow-origin");
    const QStringList credentials = values(u"access-control-allow-credentials");
    if (origins.contains(u"*"_s) && credentials.contains(u"true"_s, Qt::CaseInsensitive))
        warnings.append(u"Access-Control-Allow-Origin * with credentials: browsers reject this response. Name the origin instead."_s);
    const QStringList lengths = values(u"content-length");
    const QStringList encodings = values(u"transfer-encoding");
    if (!lengths.isEmpty() && !encodings.isEmpty())
        warnings.append(u"Transfer-Encoding and Content-Length together: RFC 9112 forbids it, and proxies may read the "
                        u"body differently (request smuggling)."_s);
    // Repeats of the same length count once: "5" and "5" can still be measured against the body,
    // while "5" and "6" are reported as a conflict and not measured.
    QStringList distinct;
    for (const QString &length : lengths) {
        if (!distinct.contains(length))
            distinct.append(length);
    }
    if (distinct.size() > 1)
        warnings.append(u"Content-Length has differing values ("_s + distinct.join(u", "_s) + u"): RFC 9112 treats the message as invalid."_s);
    // A response to HEAD, or a 304, declares a length with no body, and a pasted header block
    // often ends there: only a body that is there is measured.
    if (distinct.size() == 1 && encodings.isEmpty() && !bodyAsPasted.isEmpty()) {
        bool ok = false;
        const qint64 declared = distinct.front().toLongLong(&ok);
        // Content-Length counts bytes, not characters: "é" is one character but two bytes in
        // UTF-8. The pasted line ends matter as well, since CR LF is two bytes where LF is one.
        const qint64 actual = Text::utf8Length(bodyAsPasted);
        // Tested before the comparison because a failed conversion returns 0, which would
        // otherwise be reported as a declared length.
        if (!ok || declared < 0)
            warnings.append(u"Content-Length “"_s + distinct.front() + u"” isn’t a number of bytes."_s);
        else if (declared != actual)
            warnings.append(u"Content-Length is "_s + QString::number(declared) + u" but the body is "_s
                            + QString::number(actual) + (actual == 1 ? u" byte."_s : u" bytes."_s));
    }
    return warnings;
}

// Builds one display header. The name and value are kept as given; a lowered copy of the name
// serves the comparisons and the lookup of the note.
Header makeHeader(int id, const QString &name, const QString &value)
{
    Header header;
    header.id = id;
    header.name = name;
    header.value = value;
    const QString lowered = name.toLower();
    // CORS headers state a policy ("Access-Control-Allow-Credentials: true"), never a secret.
    header.isSecret = !lowered.startsWith(u"access-control-") && QelSecretFinder::isSensitiveName(name);
    // Decides how much of a masked value stays readable. "Bearer abc" has its space at index 6, so
    // 7 characters show the scheme; the cookie "sid=abc" has "=" at index 3, so 4 characters show
    // its name. For other secrets, or when the separator is absent, the prefix stays 0.
    if (header.isSecret) {
        const qsizetype space = value.indexOf(u' ');
        const qsizetype equals = value.indexOf(u'=');
        if (lowered.endsWith(u"authorization") && space >= 0)
            header.visiblePrefix = prefixCharacters(value, space);
        else if ((lowered == u"set-cookie" || lowered == u"cookie") && equals >= 0)
            header.visiblePrefix = prefixCharacters(value, equals);
    }
    // Only the exact value "0" raises the alarm, the same test that words the note "None left".
    header.isAlarm = (lowered == u"x-ratelimit-remaining" || lowered == u"ratelimit-remaining") && value == u"0";
    header.means = explainHeader(lowered, value);
    return header;
}

Result parse(QStringView input, qint64 mode)
{
    ReadResult result = read(input, mode);
    if (const auto *invalid = std::get_if<Invalid>(&result))
        return *invalid;
    if (std::holds_alternative<Empty>(result))
        return Empty{};
    // A reference into `result`, whose parts are moved out below; a field must not be read again
    // from here once it has been moved.
    Reading &reading = std::get<Reading>(result);

    Message message;
    message.version = std::move(reading.version);
    // Has to run before the body is moved out, and before dechunking, because a declared length is
    // measured against the text as it was pasted.
    message.warnings = messageWarnings(reading.fields, reading.bodyAsPasted);
    // A single CR LF anywhere in the input is enough to mark the message as CR LF.
    message.lineEnd = input.contains(u"\r\n") ? u"\r\n"_s : u"\n"_s;
    message.body = std::move(reading.body);
    message.bodyAsPasted = std::move(reading.bodyAsPasted);
    if (auto *request = std::get_if<Request>(&reading.kind)) {
        // Changed in place, before the kind is moved into the message.
        request->method = request->method.toUpper();
    } else if (auto &response = std::get<Response>(reading.kind); response.reason.isEmpty()) {
        // The flag is cleared even when the code has no known phrase; the reason is then left
        // empty.
        response.reason = QelHTTPStatusReference::reasonPhrase(response.code).value_or(QString());
        message.reasonWritten = false;
    }
    message.kind = std::move(reading.kind);
    message.headers.reserve(reading.fields.size());
    for (const Field &field : std::as_const(reading.fields))
        message.headers.append(makeHeader(int(message.headers.size()), field.name, field.value));
    // A chunked body is shown as the data it carries, its trailer fields after the headers.
    if (!message.bodyAsPasted.isEmpty() && isChunked(reading.fields)) {
        // Works from the pasted text, since chunk sizes count the bytes of the original line ends.
        auto dechunked = dechunk(message.bodyAsPasted);
        if (auto *read = std::get_if<Dechunked>(&dechunked)) {
            message.bodyAsPasted = std::move(read->body);
            // Line ends are rewritten only if a CR is present; otherwise both fields take the same
            // string.
            message.body = message.bodyAsPasted.contains(u'\r') ? QString(message.bodyAsPasted).replace(u"\r\n"_s, u"\n"_s)
                                                                 : message.bodyAsPasted;
            for (const Field &field : std::as_const(read->trailers)) {
                // Ids continue from the header count, so a trailer's id is still its position in
                // the list.
                Header trailer = makeHeader(int(message.headers.size()), field.name, field.value);
                trailer.means = trailer.means.isEmpty() ? u"Trailer"_s : u"Trailer \u00B7 "_s + trailer.means;
                message.headers.append(std::move(trailer));
            }
        } else {
            // Both body fields were set earlier and are left untouched here, so a chunked body
            // that can't be read remains visible.
            message.warnings.append(std::get<QString>(dechunked) + u" The body is shown as pasted."_s);
        }
    }

    QString type;
    // The first Content-Type decides. Trailers were appended after the headers, so one of theirs
    // counts only when the headers have none.
    for (const Header &header : std::as_const(message.headers)) {
        if (header.name.compare(u"content-type", Qt::CaseInsensitive) == 0) {
            type = header.value.toLower();
            break;
        }
    }
    // A view into message.body, which must therefore not change while this is in use.
    const QStringView trimmedBody = Text::trimmedWhitespaceAndNewlines(message.body);
    message.prettyBody = message.body;
    if (!trimmedBody.isEmpty()) {
        // JSON is tried before the declared type is looked at, so a JSON body sent as text/plain
        // is still "JSON" and pretty-printed. If formatting gives nothing, prettyBody keeps the
        // body set above.
        if (std::optional<QString> pretty = CurlFeature::CurlBodyFormatter::format(trimmedBody.toString())) {
            message.bodyKind = u"JSON"_s;
            message.prettyBody = std::move(*pretty);
        } else if (type.contains(u"x-www-form-urlencoded")) {
            message.bodyKind = u"Form"_s;
        } else if (type.contains(u"html")) {
            message.bodyKind = u"HTML"_s;
        } else if (type.contains(u"xml")) {
            message.bodyKind = u"XML"_s;
        } else {
            message.bodyKind = u"Text"_s;
        }
    }
    return message;
}

} // namespace DesktopWorkspace::QelHTTPInspector
