/*
 * Turns a pasted command into a request draft, a sending policy and a list of warnings, or into
 * the first refusal met. The text is split into words, read by the shared CurlCommand::read, and
 * then checked against what this screen can send. Flags set the timeout and redirect choice, and
 * headers are collected and checked, before build() puts the result together from that state.
 * Because the first failing check returns, the order of the checks decides which message the user
 * sees.
 */
#include "Engines/Curl/CurlParser.h"

#include "Engines/Curl/CurlCommand.h"
#include "Engines/Curl/CurlWords.h"

#include "HostPlatform/Text.h"

#include <QSet>
#include <QUrl>
#include <QUuid>

#include <cmath>

namespace CurlFeature {

using AppContracts::HTTPHeader;

namespace {

// The options this screen sends a request with; any other refuses the command. Switches
// may stand together ("-sSL").
const QSet<QString> &supportedOptions()
{
    // Looked up only for flags the reader left over that are not switch clusters. The match is
    // exact, so a short and a long spelling each need their own entry.
    static const QSet<QString> options = {
        u"-X"_qs, u"--request"_qs, u"--url"_qs, u"-H"_qs, u"--header"_qs, u"-d"_qs, u"--data"_qs,
        u"--data-ascii"_qs, u"--data-binary"_qs, u"--data-raw"_qs, u"--data-urlencode"_qs, u"--json"_qs,
        u"-G"_qs, u"--get"_qs, u"-I"_qs, u"--head"_qs, u"-L"_qs, u"--location"_qs, u"-u"_qs, u"--user"_qs,
        u"-A"_qs, u"--user-agent"_qs, u"-e"_qs, u"--referer"_qs, u"-b"_qs, u"--cookie"_qs, u"-m"_qs,
        u"--max-time"_qs, u"-o"_qs, u"--output"_qs, u"-s"_qs, u"-S"_qs, u"-v"_qs, u"-i"_qs, u"-f"_qs,
        u"--silent"_qs, u"--show-error"_qs, u"--verbose"_qs, u"--include"_qs, u"--fail"_qs, u"--http1.1"_qs,
        u"--http2"_qs, u"--compressed"_qs,
    };
    return options;
}

// Letters allowed in a cluster, case-sensitive. One letter outside this list, as in "-sk", makes
// the whole flag fail the cluster test and be looked up as a single option name.
constexpr QStringView kSwitchLetters = u"sSivLIGf";
constexpr qint64 kMaxResponseBytes = 10'000'000;
// Both the default timeout and its upper limit.
constexpr double kMaxTimeoutSeconds = 30;

// Returns a bare std::unexpected, so the same helper serves functions that return a ParsedCurl and
// those that return void.
std::unexpected<CurlParseError> fail(const QString &message)
{
    return std::unexpected(CurlParseError::invalid(message));
}

// Ignores case, as HTTP header names do: "content-type" counts as "Content-Type".
bool hasHeader(const QList<HTTPHeader> &headers, const QString &name)
{
    for (const HTTPHeader &header : headers) {
        if (header.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// A flag the reader kept ("-sSL", "-m 5", "--foo=bar"): its option name and value.
std::pair<QString, std::optional<QString>> flagParts(const QString &flag)
{
    // Splits at the first blank only, so a value keeps its own blanks: "-o my file" gives "-o" and
    // "my file".
    const qsizetype blank = flag.indexOf(u' ');
    if (blank >= 0)
        return {flag.first(blank), flag.sliced(blank + 1)};
    // Only a long option is cut at "=". The text after it is dropped, so "--foo=bar" is looked up
    // and reported as "--foo".
    const qsizetype equals = flag.startsWith(u"--") ? flag.indexOf(u'=') : -1;
    return {equals < 0 ? flag : flag.first(equals), std::nullopt};
}

bool isSwitchCluster(const QString &flag)
{
    // A lone switch such as "-L" is too short to be a cluster and goes through the option lookup
    // instead.
    if (flag.size() < 3 || !flag.startsWith(u'-') || flag.startsWith(u"--"))
        return false;
    return std::all_of(flag.begin() + 1, flag.end(), [](QChar c) { return kSwitchLetters.contains(c); });
}

// The shared reading of the command (CurlCommand), held to what this screen can send.
class Parser
{
public:
    std::expected<ParsedCurl, CurlParseError> run(const QString &command)
    {
        auto tokens = CurlParser::tokenize(command);
        if (!tokens)
            return std::unexpected(tokens.error());
        QStringList words = std::move(*tokens);
        // The program name is optional and may carry a path, as in "/usr/bin/curl". Any other
        // first word stays and is read as an argument.
        if (!words.isEmpty() && (words.front() == u"curl" || words.front().endsWith(u"/curl")))
            words.removeFirst();
        if (words.isEmpty())
            return fail(u"Paste a cURL command to begin."_qs);
        const CurlReading reading = CurlCommand::read(words);
        if (reading.request.isMultipart)
            return fail(u"Unsupported option: -F. The request has not been sent."_qs);
        for (const QString &flag : reading.request.flags) {
            if (auto checked = applyFlag(flag); !checked)
                return std::unexpected(checked.error());
        }
        // Checked after the flags, so an unsupported option is reported before a missing value.
        if (reading.missingValue)
            return fail(u"Missing value for "_qs + *reading.missingValue + u"."_qs);
        if (reading.targets.size() > 1)
            return fail(reading.targets[1].fromOption ? u"Only one request URL is supported."_qs
                                                      : u"Unexpected argument; only one request is supported."_qs);
        // "Name:" passes, as curl simply sends nothing for it; "Name" without a colon is refused.
        for (const QString &line : reading.unsentHeaders) {
            if (!line.contains(u':'))
                return fail(u"Headers must use Name: value."_qs);
        }
        for (const auto &[name, value] : reading.request.headers) {
            if (name.isEmpty() || CurlParser::hasNonTokenCharacter(name) || CurlParser::hasForbiddenHeaderCharacter(value))
                return fail(u"Invalid header name or value."_qs);
            // A repeated name only warns; both entries stay in the list, each with its own id.
            if (hasHeader(m_headers, name))
                m_warnings.append(u"Duplicate header "_qs + name + u" will be combined."_qs);
            m_headers.append(HTTPHeader{QUuid::createUuid(), name, value});
        }
        for (qsizetype k = 0; k < reading.request.data.size(); ++k) {
            // A file named with @ is never opened: the body has to be pasted inline.
            const QString &piece = reading.request.data[k];
            // value() falls back to CurlData::data when no kind is recorded for the piece, so an
            // "@" at its start is still refused.
            const CurlData kind = reading.request.dataKinds.value(k);
            if (kind != CurlData::raw && piece.startsWith(u'@'))
                return fail(u"File-based request bodies are not supported. Paste the body inline."_qs);
            // An "@" names a file only when it comes before any "=": "name@file" is refused, while
            // "a=b@c" has its "=" at 1 and its "@" at 3 and passes.
            const qsizetype at = piece.indexOf(u'@');
            const qsizetype equals = piece.indexOf(u'=');
            if (kind == CurlData::urlEncoded && at >= 0 && (equals < 0 || at < equals))
                return fail(u"File-based URL encoding is not supported."_qs);
        }
        if (!reading.request.queryFiles.isEmpty())
            return fail(u"File-based URL encoding is not supported."_qs);
        return build(reading);
    }

private:
    std::expected<void, CurlParseError> applyFlag(const QString &flag)
    {
        const auto [name, value] = flagParts(flag);
        if (isSwitchCluster(name)) {
            // Of the cluster letters only L changes anything here; the others are accepted without
            // effect on the policy.
            for (qsizetype k = 1; k < name.size(); ++k)
                m_follow = m_follow || name[k] == u'L';
            return {};
        }
        if (!supportedOptions().contains(name))
            return fail(u"Unsupported option: "_qs + name + u". The request has not been sent."_qs);
        if (name == u"-L" || name == u"--location") {
            m_follow = true;
        } else if (name == u"-b" || name == u"--cookie") {
            return fail(u"Cookie files are not supported; use an inline cookie value."_qs);
        } else if (name == u"-o" || name == u"--output") {
            m_warnings.append(u"Output files are ignored; the response is displayed here."_qs);
        } else if (name == u"-m" || name == u"--max-time") {
            // Absent, non-finite, zero and negative values are refused. Larger ones are capped: 5
            // stays 5, 120 becomes 30.
            const std::optional<double> seconds =
                HostPlatform::Text::readCNumber(value.value_or(QString()), {.hexAllowed = true});
            if (!seconds || !std::isfinite(*seconds) || *seconds <= 0)
                return fail(u"Timeout must be a positive number of seconds."_qs);
            m_timeout = std::min(*seconds, kMaxTimeoutSeconds);
        }
        return {};
    }

    std::expected<ParsedCurl, CurlParseError> build(const CurlReading &reading)
    {
        const CurlRequest &request = reading.request;
        if (request.url.isEmpty())
            return fail(u"The command has no URL."_qs);
        QString urlText = request.url;
        if (!urlText.contains(u"://")) {
            urlText.prepend(u"http://"_qs);
            m_warnings.append(u"URL has no scheme; assumed http://."_qs);
        }
        const QUrl url(urlText, QUrl::TolerantMode);
        const QString scheme = url.scheme().toLower();
        // A user name or password inside the URL is refused too, which is why the message points
        // to --user.
        if (!url.isValid() || scheme.isEmpty() || (scheme != u"http" && scheme != u"https")
            || url.host().isEmpty() || !url.userName().isEmpty() || !url.password().isEmpty())
            return fail(u"Enter a valid HTTP(S) URL. Use --user for Basic authentication."_qs);

        const QString &method = request.method;
        if (method.isEmpty() || CurlParser::hasNonTokenCharacter(method))
            return fail(u"Invalid HTTP method."_qs);
        // Needs the command's headers to be in m_headers already, so that a Content-Type given
        // there, in any case, wins over this default.
        if (!request.data.isEmpty() && !hasHeader(m_headers, u"Content-Type"_qs))
            m_headers.append(HTTPHeader{QUuid::createUuid(), u"Content-Type"_qs,
                                        u"application/x-www-form-urlencoded"_qs});
        // An http URL still parses so it can be shown, but makePolicy() allows https only.
        if (scheme == u"http")
            m_warnings.append(u"HTTP preview only. Use HTTPS to send requests."_qs);

        ParsedCurl parsed;
        parsed.request.method = method;
        parsed.request.url = url;
        parsed.request.headers = m_headers;
        // Tests for pieces, not for text, so one empty piece still sets the body. CurlWords::bytes
        // turns a unit standing for a raw byte back into it: 0xDCFF becomes FF.
        if (!request.data.isEmpty())
            parsed.request.body = CurlWords::bytes(request.body());
        parsed.policy = makePolicy();
        parsed.warnings = m_warnings;
        return parsed;
    }

    AppContracts::HTTPRequestPolicy makePolicy() const
    {
        AppContracts::HTTPRequestPolicy policy;
        // Seconds become whole milliseconds, rounded to the nearest: 2.5 gives 2500.
        policy.timeout = std::chrono::milliseconds(std::llround(m_timeout * 1000));
        policy.maxResponseBytes = kMaxResponseBytes;
        policy.redirect = m_follow ? AppContracts::RedirectPolicy::sameOriginOnly(5)
                                   : AppContracts::RedirectPolicy::none();
        policy.allowedSchemes = {u"https"_qs};
        return policy;
    }

    QList<HTTPHeader> m_headers;
    QStringList m_warnings;
    double m_timeout = kMaxTimeoutSeconds;
    bool m_follow = false;
};

} // namespace

// Empty text gives false, so callers that need a name test for emptiness themselves.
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
    // A line break in a value would end the header line and start another, so CR, LF and NUL are
    // refused; other characters pass.
    for (const QChar c : text) {
        if (c == u'\r' || c == u'\n' || c == QChar(0))
            return true;
    }
    return false;
}

std::expected<ParsedCurl, CurlParseError> CurlParser::parse(const QString &command)
{
    // A new Parser for each call keeps headers, warnings, timeout and redirect choice from
    // carrying over to the next command.
    return Parser().run(command);
}

} // namespace CurlFeature
