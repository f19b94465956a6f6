#include "Engines/Tools/QelHTTPInspector.h"

#include "Engines/Curl/CurlBodyFormatter.h"
#include "Engines/Tools/QelHTTPStatusReference.h"
#include "Engines/Tools/QelNetworkKit.h"
#include "Engines/Secrets/QelSecretFinder.h"
#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace DesktopWorkspace::QelHTTPInspector {

namespace {

namespace Text = HostPlatform::Text;

bool isBlank(QStringView line)
{
    return std::all_of(line.begin(), line.end(), [](QChar c) { return Text::isWhitespace(c); });
}

Invalid notHTTP(int line)
{
    return {u"Not an HTTP message"_s,
            u"Start with a request line (GET /path HTTP/1.1) or a status line (HTTP/1.1 200 OK)."_s, line};
}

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

QString retryAfter(const QString &, QStringView value)
{
    if (const auto n = Text::readDecimalInteger(value))
        return u"Wait "_s + QString::number(*n) + u" s"_s;
    return u"Retry after this date"_s;
}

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

QString rateReset(const QString &, QStringView value)
{
    if (const auto n = Text::readDecimalInteger(value))
        return *n <= 1'000'000'000 ? u"Resets in "_s + QString::number(*n) + u" s"_s
                                   : u"Resets at epoch "_s + QString::number(*n);
    return u"When it resets"_s;
}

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
    return plural(value.split(u';', Qt::SkipEmptyParts).size(), u"cookie"_s, u"cookies"_s);
}

QString cacheControl(const QString &lowered, QStringView)
{
    if (lowered.contains(u"no-store"))
        return u"Never cached"_s;
    if (lowered.contains(u"no-cache"))
        return u"Revalidate first"_s;
    static const HostPlatform::Regex maxAge(u"max-age=(\\d+)");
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

int prefixCharacters(QStringView value, qsizetype throughIndex)
{
    return int(Text::graphemeCount(value.first(throughIndex + 1)));
}

} // namespace

QString contentTypeLabel(QStringView value)
{
    const QList<QStringView> pieces = value.split(u';', Qt::SkipEmptyParts);
    const QString media = pieces.isEmpty() ? QString() : Text::trimmedSpacesAndTabs(pieces.first()).toString();
    QString label = contentTypeLabels().value(media);
    if (label.isEmpty()) {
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
    if (const Note note = valueNotes().value(name))
        return note(value.toString().toLower(), value);
    return {};
}

Header makeHeader(int id, const QString &name, const QString &value)
{
    Header header;
    header.id = id;
    header.name = name;
    header.value = value;
    const QString lowered = name.toLower();
    header.isSecret = QelSecretFinder::isSensitiveName(name);
    if (header.isSecret) {
        const qsizetype space = value.indexOf(u' ');
        const qsizetype equals = value.indexOf(u'=');
        if (lowered.endsWith(u"authorization") && space >= 0)
            header.visiblePrefix = prefixCharacters(value, space);
        else if ((lowered == u"set-cookie" || lowered == u"cookie") && equals >= 0)
            header.visiblePrefix = prefixCharacters(value, equals);
    }
    header.isAlarm = (lowered == u"x-ratelimit-remaining" || lowered == u"ratelimit-remaining") && value == u"0";
    header.means = explainHeader(lowered, value);
    return header;
}

Result parse(QStringView input, qint64 mode)
{
    const QString text = input.contains(u"\r\n") ? input.toString().replace(u"\r\n"_s, u"\n"_s) : input.toString();
    if (Text::trimmedWhitespaceAndNewlines(text).isEmpty())
        return Empty{};

    // Lines are walked one at a time up to the body, so a large body is never split.
    qsizetype position = 0;
    auto nextLine = [&]() -> std::optional<QStringView> {
        if (position > text.size())
            return std::nullopt;
        const qsizetype end = text.indexOf(u'\n', position);
        const qsizetype stop = end < 0 ? text.size() : end;
        const QStringView line = QStringView(text).sliced(position, stop - position);
        position = stop + 1;
        return line;
    };

    int lineNumber = 0;
    QStringView start;
    while (const auto line = nextLine()) {
        ++lineNumber;
        if (!isBlank(*line)) {
            start = Text::trimmedSpacesAndTabs(*line);
            break;
        }
    }
    const int startLine = lineNumber;

    Message message;
    if (start.startsWith(u"HTTP/")) {
        const QStringList pieces = [&] {
            QStringList found;
            qsizetype i = 0;
            while (found.size() < 2) {
                while (i < start.size() && start[i] == u' ')
                    ++i;
                if (i >= start.size())
                    return found;
                const qsizetype end = start.indexOf(u' ', i);
                found.append(start.sliced(i, (end < 0 ? start.size() : end) - i).toString());
                if (end < 0)
                    return found;
                i = end + 1;
            }
            // The rest after the space that follows the code, inner blanks kept.
            if (i < start.size())
                found.append(start.sliced(i).toString());
            return found;
        }();
        const std::optional<qint64> code = pieces.size() >= 2 ? Text::readDecimalInteger(pieces[1]) : std::nullopt;
        if (!code || *code < 100 || *code > 599)
            return Invalid{u"Can\u2019t read the status line"_s, u"Expected HTTP/1.1 200 OK."_s, startLine};
        message.version = pieces[0];
        QString reason = pieces.size() >= 3 ? pieces[2] : QelHTTPStatusReference::reasonPhrase(*code).value_or(QString());
        message.kind = Response{int(*code), reason};
    } else {
        static const HostPlatform::Regex requestLine(u"^([A-Za-z]+)\\s+(\\S+)(?:\\s+(HTTP\\/[\\d.]+))?$");
        const std::optional<HostPlatform::RegexMatch> match = requestLine.firstMatch(start);
        if (!match)
            return notHTTP(startLine);
        const bool hasVersion = match->hasGroup(3);
        if (!hasVersion && start.split(u' ', Qt::SkipEmptyParts).size() < 2)
            return notHTTP(startLine);
        message.kind = Request{match->captured(start, 1).toString().toUpper(), match->captured(start, 2).toString()};
        message.version = hasVersion ? match->captured(start, 3).toString() : u"HTTP/1.1"_s;
    }

    const bool isRequest = std::holds_alternative<Request>(message.kind);
    if (mode == 2 && isRequest)
        return Invalid{u"This is a request"_s,
                       u"Switch to Auto or Request, or paste a status line such as HTTP/1.1 200 OK."_s, startLine};
    if (mode == 1 && !isRequest)
        return Invalid{u"This is a response"_s,
                       u"Switch to Auto or Response, or paste a request line such as GET /path HTTP/1.1."_s, startLine};

    bool endedByBlank = false;
    while (const auto line = nextLine()) {
        ++lineNumber;
        if (isBlank(*line)) {
            endedByBlank = true;
            break;
        }
        const qsizetype colon = line->indexOf(u':');
        if (colon <= 0 || line->first(colon).contains(u' ')) {
            return Invalid{u"Malformed header"_s,
                           u"Headers use Name: value. Line "_s + QString::number(lineNumber) + u" has no colon."_s, lineNumber};
        }
        message.headers.append(makeHeader(int(message.headers.size()), line->first(colon).toString(),
                                          Text::trimmedSpacesAndTabs(line->sliced(colon + 1)).toString()));
    }
    if (endedByBlank && position <= text.size())
        message.body = Text::sharedSlice(text, QStringView(text).sliced(position));

    QString type;
    for (const Header &header : std::as_const(message.headers)) {
        if (header.name.compare(u"content-type", Qt::CaseInsensitive) == 0) {
            type = header.value.toLower();
            break;
        }
    }
    const QStringView trimmedBody = Text::trimmedWhitespaceAndNewlines(message.body);
    message.prettyBody = message.body;
    if (!trimmedBody.isEmpty()) {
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
