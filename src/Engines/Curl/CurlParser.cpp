#include "Engines/Curl/CurlParser.h"

#include "HostPlatform/Text.h"

#include <QHash>
#include <QUrl>
#include <QUuid>

#include <cmath>

namespace CurlFeature {

using AppContracts::HTTPHeader;

namespace {

enum class Option {
    request,
    url,
    header,
    data,
    dataRaw,
    dataUrlencode,
    json,
    get,
    head,
    location,
    user,
    userAgent,
    referer,
    cookie,
    maxTime,
    output,
    ignored,
};

struct OptionInfo
{
    Option option;
    bool takesValue;
};

const QHash<QString, OptionInfo> &optionTable()
{
    static const QHash<QString, OptionInfo> table = {
        {u"-X"_qs, {Option::request, true}},
        {u"--request"_qs, {Option::request, true}},
        {u"--url"_qs, {Option::url, true}},
        {u"-H"_qs, {Option::header, true}},
        {u"--header"_qs, {Option::header, true}},
        {u"-d"_qs, {Option::data, true}},
        {u"--data"_qs, {Option::data, true}},
        {u"--data-ascii"_qs, {Option::data, true}},
        {u"--data-binary"_qs, {Option::data, true}},
        {u"--data-raw"_qs, {Option::dataRaw, true}},
        {u"--data-urlencode"_qs, {Option::dataUrlencode, true}},
        {u"--json"_qs, {Option::json, true}},
        {u"-G"_qs, {Option::get, false}},
        {u"--get"_qs, {Option::get, false}},
        {u"-I"_qs, {Option::head, false}},
        {u"--head"_qs, {Option::head, false}},
        {u"-L"_qs, {Option::location, false}},
        {u"--location"_qs, {Option::location, false}},
        {u"-u"_qs, {Option::user, true}},
        {u"--user"_qs, {Option::user, true}},
        {u"-A"_qs, {Option::userAgent, true}},
        {u"--user-agent"_qs, {Option::userAgent, true}},
        {u"-e"_qs, {Option::referer, true}},
        {u"--referer"_qs, {Option::referer, true}},
        {u"-b"_qs, {Option::cookie, true}},
        {u"--cookie"_qs, {Option::cookie, true}},
        {u"-m"_qs, {Option::maxTime, true}},
        {u"--max-time"_qs, {Option::maxTime, true}},
        {u"-o"_qs, {Option::output, true}},
        {u"--output"_qs, {Option::output, true}},
        {u"-s"_qs, {Option::ignored, false}},
        {u"-S"_qs, {Option::ignored, false}},
        {u"-v"_qs, {Option::ignored, false}},
        {u"-i"_qs, {Option::ignored, false}},
        {u"-f"_qs, {Option::ignored, false}},
        {u"--silent"_qs, {Option::ignored, false}},
        {u"--show-error"_qs, {Option::ignored, false}},
        {u"--verbose"_qs, {Option::ignored, false}},
        {u"--include"_qs, {Option::ignored, false}},
        {u"--fail"_qs, {Option::ignored, false}},
        {u"--http1.1"_qs, {Option::ignored, false}},
        {u"--http2"_qs, {Option::ignored, false}},
        {u"--compressed"_qs, {Option::ignored, false}},
    };
    return table;
}

constexpr QStringView kAttachedPrefixes[] = {u"-X", u"-H", u"-d", u"-u", u"-A",
                                             u"-e", u"-b", u"-m", u"-o", u"-F"};
constexpr QStringView kClusterLetters = u"sSivLIGf";
constexpr qint64 kMaxResponseBytes = 10'000'000;
constexpr double kMaxTimeoutSeconds = 30;

std::unexpected<CurlParseError> fail(const QString &message)
{
    return std::unexpected(CurlParseError::invalid(message));
}

// Trims the tab and the Unicode space separators; line breaks stay.
QString trimBlanks(QStringView text)
{
    return HostPlatform::Text::trimmedWhitespace(text).toString();
}

bool hasHeader(const QList<HTTPHeader> &headers, const QString &name)
{
    for (const HTTPHeader &header : headers) {
        if (header.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void setHeader(QList<HTTPHeader> &headers, const QString &name, const QString &value)
{
    headers.removeIf([&](const HTTPHeader &header) {
        return header.name.compare(name, Qt::CaseInsensitive) == 0;
    });
    headers.append(HTTPHeader{QUuid::createUuid(), name, value});
}

bool isUnreserved(uchar byte)
{
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9')
        || byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

// As curl encodes: every byte of the UTF-8 form outside the unreserved ASCII set
// becomes %XX, so non-ASCII letters are encoded too.
QString percentEncoded(QStringView text)
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray bytes = text.toUtf8();
    QString out;
    out.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        const auto byte = static_cast<uchar>(c);
        if (isUnreserved(byte)) {
            out += QChar(byte);
        } else {
            out += u'%';
            out += QChar(hex[byte >> 4]);
            out += QChar(hex[byte & 0xF]);
        }
    }
    return out;
}

class Parser
{
public:
    std::expected<ParsedCurl, CurlParseError> run(const QString &command)
    {
        auto tokens = CurlParser::tokenize(command);
        if (!tokens)
            return std::unexpected(tokens.error());
        m_words = std::move(*tokens);
        if (!m_words.isEmpty() && (m_words.front() == u"curl" || m_words.front().endsWith(u"/curl")))
            m_words.removeFirst();
        if (m_words.isEmpty())
            return fail(u"Paste a cURL command to begin."_qs);

        qsizetype i = 0;
        while (i < m_words.size()) {
            const QString word = m_words[i];
            qsizetype next = i + 1;
            const CurlOptionParts parts = CurlParser::splitOption(word);
            if (!parts.value && isCluster(word)) {
                QStringList expanded;
                for (qsizetype k = 1; k < word.size(); ++k)
                    expanded.append(QString(u'-') + word[k]);
                for (qsizetype k = 0; k < expanded.size(); ++k)
                    m_words.insert(i + 1 + k, expanded[k]);
                i = next;
                continue;
            }
            const auto found = optionTable().constFind(parts.name);
            if (found == optionTable().cend()) {
                if (parts.name.startsWith(u'-'))
                    return fail(u"Unsupported option: "_qs + parts.name + u". The request has not been sent."_qs);
                if (m_url)
                    return fail(u"Unexpected argument; only one request is supported."_qs);
                m_url = word;
                i = next;
                continue;
            }
            const OptionInfo info = *found;
            if (info.option == Option::url && m_url)
                return fail(u"Only one request URL is supported."_qs);
            QString value;
            if (info.takesValue) {
                if (parts.value) {
                    value = *parts.value;
                } else if (next < m_words.size()) {
                    value = m_words[next];
                    ++next;
                } else {
                    return fail(u"Missing value for "_qs + parts.name + u"."_qs);
                }
            }
            if (auto applied = apply(info.option, value); !applied)
                return std::unexpected(applied.error());
            i = next;
        }
        return build();
    }

private:
    static bool isCluster(const QString &word)
    {
        if (word.size() < 3 || !word.startsWith(u'-') || word.startsWith(u"--"))
            return false;
        for (qsizetype k = 1; k < word.size(); ++k) {
            if (!kClusterLetters.contains(word[k]))
                return false;
        }
        return true;
    }

    std::expected<void, CurlParseError> apply(Option option, const QString &value)
    {
        switch (option) {
        case Option::request:
            m_method = value.toUpper();
            break;
        case Option::url:
            m_url = value;
            break;
        case Option::header:
            return addHeaderLine(value);
        case Option::data:
        case Option::dataRaw:
        case Option::dataUrlencode:
        case Option::json:
            return addData(option, value);
        case Option::get:
            m_get = true;
            break;
        case Option::head:
            m_head = true;
            break;
        case Option::location:
            m_follow = true;
            break;
        case Option::user:
            setHeader(m_headers, u"Authorization"_qs,
                      u"Basic "_qs + QString::fromLatin1(value.toUtf8().toBase64()));
            break;
        case Option::userAgent:
            setHeader(m_headers, u"User-Agent"_qs, value);
            break;
        case Option::referer:
            setHeader(m_headers, u"Referer"_qs, value);
            break;
        case Option::cookie:
            if (!value.contains(u'='))
                return fail(u"Cookie files are not supported; use an inline cookie value."_qs);
            setHeader(m_headers, u"Cookie"_qs, value);
            break;
        case Option::maxTime: {
            const std::optional<double> seconds =
                HostPlatform::Text::readCNumber(value, {.hexAllowed = true});
            if (!seconds || !std::isfinite(*seconds) || *seconds <= 0)
                return fail(u"Timeout must be a positive number of seconds."_qs);
            m_timeout = std::min(*seconds, kMaxTimeoutSeconds);
            break;
        }
        case Option::output:
            m_warnings.append(u"Output files are ignored; the response is displayed here."_qs);
            break;
        case Option::ignored:
            break;
        }
        return {};
    }

    std::expected<void, CurlParseError> addHeaderLine(const QString &line)
    {
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0)
            return fail(u"Headers must use Name: value."_qs);
        const QString name = trimBlanks(QStringView(line).first(colon));
        const QString value = trimBlanks(QStringView(line).sliced(colon + 1));
        if (name.isEmpty() || CurlParser::hasNonTokenCharacter(name)
            || CurlParser::hasForbiddenHeaderCharacter(value))
            return fail(u"Invalid header name or value."_qs);
        if (hasHeader(m_headers, name))
            m_warnings.append(u"Duplicate header "_qs + name + u" will be combined."_qs);
        m_headers.append(HTTPHeader{QUuid::createUuid(), name, value});
        return {};
    }

    std::expected<void, CurlParseError> addData(Option option, const QString &value)
    {
        // A file named with @ is never opened: the body has to be pasted inline.
        if (option != Option::dataRaw && value.startsWith(u'@'))
            return fail(u"File-based request bodies are not supported. Paste the body inline."_qs);
        QString part = value;
        if (option == Option::dataUrlencode) {
            const qsizetype equals = value.indexOf(u'=');
            if (equals < 0) {
                if (value.contains(u'@'))
                    return fail(u"File-based URL encoding is not supported."_qs);
                part = percentEncoded(value);
            } else {
                part = value.first(equals + 1) + percentEncoded(QStringView(value).sliced(equals + 1));
            }
        }
        if (option == Option::json)
            m_json = true;
        m_data.append(part);
        return {};
    }

    std::expected<ParsedCurl, CurlParseError> build()
    {
        if (!m_url || m_url->isEmpty())
            return fail(u"The command has no URL."_qs);
        QString urlText = *m_url;
        if (!urlText.contains(u"://")) {
            urlText.prepend(u"http://"_qs);
            m_warnings.append(u"URL has no scheme; assumed http://."_qs);
        }
        QUrl url(urlText, QUrl::TolerantMode);
        const QString scheme = url.scheme().toLower();
        if (!url.isValid() || scheme.isEmpty() || (scheme != u"http" && scheme != u"https")
            || url.host().isEmpty() || !url.userName().isEmpty() || !url.password().isEmpty())
            return fail(u"Enter a valid HTTP(S) URL. Use --user for Basic authentication."_qs);

        const QString body = m_data.join(m_json ? QString() : u"&"_qs);
        if (m_get && !m_data.isEmpty()) {
            QString queryData = body;
            queryData.replace(u'#', u"%23"_qs);
            const QUrl placeholder(u"https://query.invalid/?"_qs + queryData, QUrl::TolerantMode);
            if (!placeholder.isValid() || !placeholder.hasQuery())
                return fail(u"Invalid query data."_qs);
            QStringList queries;
            const QString existing = url.query(QUrl::FullyEncoded);
            if (!existing.isEmpty())
                queries.append(existing);
            const QString added = placeholder.query(QUrl::FullyEncoded);
            if (!added.isEmpty())
                queries.append(added);
            url.setQuery(queries.join(u'&'), QUrl::StrictMode);
        }
        if (!url.isValid())
            return fail(u"The request URL is invalid."_qs);

        QString method;
        if (m_method)
            method = *m_method;
        else if (m_head)
            method = u"HEAD"_qs;
        else if (m_get)
            method = u"GET"_qs;
        else
            method = m_data.isEmpty() ? u"GET"_qs : u"POST"_qs;
        if (method.isEmpty() || CurlParser::hasNonTokenCharacter(method))
            return fail(u"Invalid HTTP method."_qs);

        if (!m_json) {
            if (!m_data.isEmpty() && !m_get && !hasHeader(m_headers, u"Content-Type"_qs))
                setHeader(m_headers, u"Content-Type"_qs, u"application/x-www-form-urlencoded"_qs);
        } else {
            if (!hasHeader(m_headers, u"Content-Type"_qs))
                setHeader(m_headers, u"Content-Type"_qs, u"application/json"_qs);
            if (!hasHeader(m_headers, u"Accept"_qs))
                setHeader(m_headers, u"Accept"_qs, u"application/json"_qs);
        }
        if (scheme == u"http")
            m_warnings.append(u"HTTP preview only. Use HTTPS to send requests."_qs);

        ParsedCurl parsed;
        parsed.request.method = method;
        parsed.request.url = url;
        parsed.request.headers = m_headers;
        if (!m_data.isEmpty() && !m_get)
            parsed.request.body = body.toUtf8();
        parsed.policy = makePolicy();
        parsed.warnings = m_warnings;
        return parsed;
    }

    AppContracts::HTTPRequestPolicy makePolicy() const
    {
        AppContracts::HTTPRequestPolicy policy;
        policy.timeout = std::chrono::milliseconds(std::llround(m_timeout * 1000));
        policy.maxResponseBytes = kMaxResponseBytes;
        policy.redirect = m_follow ? AppContracts::RedirectPolicy::sameOriginOnly(5)
                                   : AppContracts::RedirectPolicy::none();
        policy.allowedSchemes = {u"https"_qs};
        return policy;
    }

    QStringList m_words;
    QList<HTTPHeader> m_headers;
    QStringList m_data;
    QStringList m_warnings;
    std::optional<QString> m_method;
    std::optional<QString> m_url;
    double m_timeout = kMaxTimeoutSeconds;
    bool m_get = false;
    bool m_head = false;
    bool m_follow = false;
    bool m_json = false;
};

} // namespace

CurlOptionParts CurlParser::splitOption(const QString &word)
{
    if (word.startsWith(u"--")) {
        const qsizetype equals = word.indexOf(u'=');
        if (equals >= 0)
            return {word.first(equals), word.sliced(equals + 1)};
    } else if (word.startsWith(u'-') && word.size() > 2) {
        const QStringView prefix = QStringView(word).first(2);
        for (const QStringView attached : kAttachedPrefixes) {
            if (prefix == attached)
                return {prefix.toString(), word.sliced(2)};
        }
    }
    return {word, std::nullopt};
}

bool CurlParser::hasNonTokenCharacter(QStringView text)
{
    static constexpr QStringView extra = u"!#$%&'*+-.^_`|~";
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool ok = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')
            || extra.contains(c);
        if (!ok)
            return true;
    }
    return false;
}

bool CurlParser::hasForbiddenHeaderCharacter(QStringView text)
{
    for (const QChar c : text) {
        if (c == u'\r' || c == u'\n' || c == QChar(0))
            return true;
    }
    return false;
}

std::expected<ParsedCurl, CurlParseError> CurlParser::parse(const QString &command)
{
    return Parser().run(command);
}

} // namespace CurlFeature
