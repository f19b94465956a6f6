/*
 * Turns a parsed curl command into what an inspection view shows: rows for a tab, authentication
 * details, option meanings, curl's own defaults, text to copy, lines to highlight and a status
 * line. The functions keep no state between calls beyond constant lookup tables; they read a
 * QelCurlParsed, mostly together with QelCurlSettings. An error in the parsed command is tested
 * before its details are used in the copy, count, highlight, authentication and status paths. The
 * status line draws on the authentication details for its tone, or on the generated program when
 * the code tab is chosen. Row ids are positions in the returned list, so lists that are filtered
 * or merged here are numbered again.
 */
#include "Engines/Curl/QelCurlInspection.h"

#include "Engines/Curl/QelCurlBody.h"
#include "Engines/Curl/QelCurlCode.h"
#include "Engines/Text/QelNetworkKit.h"

#include "HostPlatform/Text.h"

#include <QHash>
#include <QSet>
#include <QStringDecoder>

#include <functional>

using namespace Qt::StringLiterals;

namespace DesktopWorkspace::QelCurlInspection {

namespace {

// Expects a name already in lower case; callers lower it first, because header names do not depend
// on case.
bool isAuthorizationName(const QString &lower)
{
    return lower == u"authorization" || lower == u"proxy-authorization";
}

// The scheme (the first word, leading blanks skipped) and the rest after its blank.
std::pair<QString, QString> splitScheme(QStringView value)
{
    while (value.startsWith(u' '))
        value = value.sliced(1);
    // "Bearer abc" splits at 6 into "Bearer" and "abc". Only that one blank is dropped, so further
    // blanks stay at the front of the rest. A value with no blank is returned whole as the scheme,
    // with an empty rest.
    const qsizetype space = value.indexOf(u' ');
    if (space < 0)
        return {value.toString(), QString()};
    return {value.first(space).toString(), value.sliced(space + 1).toString()};
}

// Gives the text behind a Basic credential, or nothing unless it is strict Base64 holding valid
// UTF-8. Callers must handle nothing, since a header can name the Basic scheme with any text after
// it.
std::optional<QString> decodedBasic(const QString &credential)
{
    const auto decoded = QByteArray::fromBase64Encoding(credential.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // toLatin1 replaces characters it cannot hold, so the ASCII test looks at the credential as
    // written and not at the converted bytes.
    if (!decoded || !HostPlatform::Text::isAscii(credential))
        return std::nullopt;
    // Stateless makes a UTF-8 sequence cut off at the end count as an error, where a stateful
    // decoder would wait for more bytes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(*decoded);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// Lengths are counted in graphemes, so a cut does not split a combined character. Up to 16
// graphemes become bullets, at least 8 of them: 3 give 8 bullets, 12 give 12. Longer text keeps
// its first 6 and last 8 around an ellipsis, so 20 graphemes show positions 0 to 5 and 12 to 19.
QString maskedCredential(const QString &credential)
{
    const qsizetype n = HostPlatform::Text::graphemeCount(credential);
    if (n <= 16)
        return QString(qMax<qsizetype>(8, n), QChar(0x2022));
    return HostPlatform::Text::graphemeSlice(credential, 0, 6).toString() + QChar(0x2026)
        + HostPlatform::Text::graphemeSlice(credential, n - 8, 8).toString();
}

// Takes a lower-case parameter name. The suffix tests reach names outside the set, such as
// "refresh_token"; the bare word "token" needs its own entry because it has no underscore.
bool isCredentialParameter(const QString &lower)
{
    static const QSet<QString> names = {u"token"_s, u"access_token"_s, u"id_token"_s, u"api_key"_s, u"apikey"_s,
                                        u"key"_s, u"secret"_s, u"client_secret"_s, u"password"_s, u"sig"_s,
                                        u"signature"_s, u"auth"_s, u"code"_s};
    return names.contains(lower) || lower.endsWith(u"_token") || lower.endsWith(u"_secret");
}

// An entry of request.flags holds a flag and its value in one string with a blank between, so
// "--max-time 30" gives "--max-time". Compare these words, not the entries, when looking for a
// flag that may carry a value.
QStringList flagWords(const QelCurlRequest &request)
{
    QStringList words;
    for (const QString &flag : request.flags)
        words.append(flag.section(u' ', 0, 0));
    return words;
}

// The letters of the short-flag words ("-sSL" gives s, S, L).
QString shortLetters(const QStringList &words)
{
    QString letters;
    for (const QString &word : words) {
        // Long flags are left out, or the letters of "--silent" would be read as short flags. qMin
        // keeps sliced within range for an empty word.
        if (!word.startsWith(u"--"))
            letters += word.sliced(qMin<qsizetype>(1, word.size()));
    }
    return letters;
}

// Meanings of flags that take no value. optionRows also looks up the letters of a cluster here as
// "-" plus one letter, so a short spelling must have its own entry to be explained inside "-sSL".
const QHash<QString, QString> &plainMeanings()
{
    static const QHash<QString, QString> table = {
        {u"-L"_s, u"Follow redirects"_s}, {u"--location"_s, u"Follow redirects"_s},
        {u"-k"_s, u"Skip TLS check"_s}, {u"--insecure"_s, u"Skip TLS check"_s},
        {u"-s"_s, u"Silent"_s}, {u"--silent"_s, u"Silent"_s},
        {u"-S"_s, u"Show errors"_s}, {u"--show-error"_s, u"Show errors"_s},
        {u"-v"_s, u"Verbose"_s}, {u"--verbose"_s, u"Verbose"_s},
        {u"-i"_s, u"Include headers"_s}, {u"--include"_s, u"Include headers"_s},
        {u"-I"_s, u"HEAD request"_s}, {u"--head"_s, u"HEAD request"_s},
        {u"-G"_s, u"Data as query"_s}, {u"--get"_s, u"Data as query"_s},
        {u"-f"_s, u"Fail on HTTP errors"_s}, {u"--fail"_s, u"Fail on HTTP errors"_s},
        {u"--compressed"_s, u"Ask for compression"_s},
        {u"--http1.0"_s, u"Use HTTP/1.0"_s}, {u"-0"_s, u"Use HTTP/1.0"_s},
        {u"--http1.1"_s, u"Use HTTP/1.1"_s}, {u"--http2"_s, u"Use HTTP/2"_s}, {u"--http3"_s, u"Use HTTP/3"_s},
        {u"-#"_s, u"Progress bar"_s},
        {u"-N"_s, u"No buffering"_s}, {u"--no-buffer"_s, u"No buffering"_s},
        {u"-g"_s, u"No URL globbing"_s}, {u"--globoff"_s, u"No URL globbing"_s},
        {u"-4"_s, u"IPv4 only"_s}, {u"--ipv4"_s, u"IPv4 only"_s},
        {u"-6"_s, u"IPv6 only"_s}, {u"--ipv6"_s, u"IPv6 only"_s},
    };
    return table;
}

using Meaning = std::function<QString(const QString &)>;

// Meanings of flags that take a value, built once on first use. A meaning is a function of the
// value, so "-m" with "30" reads "Timeout 30 s". optionRows consults this table before
// plainMeanings.
const QHash<QString, Meaning> &valueMeanings()
{
    static const QHash<QString, Meaning> table = [] {
        QHash<QString, Meaning> t;
        const auto add = [&t](std::initializer_list<QString> flags, Meaning meaning) {
            for (const QString &flag : flags)
                t.insert(flag, meaning);
        };
        // The returned function captures both texts by value, because it lives on in the static
        // table after this helper's arguments are gone.
        const auto around = [](QString before, QString after) {
            return [before, after](const QString &v) { return before + v + after; };
        };
        // For values that would not read well inside a phrase: the value is ignored here and still
        // stands in the row's own value field.
        const auto fixed = [](QString text) { return [text](const QString &) { return text; }; };
        add({u"-m"_s, u"--max-time"_s}, around(u"Timeout "_s, u" s"_s));
        add({u"--connect-timeout"_s}, around(u"Connect timeout "_s, u" s"_s));
        add({u"--retry"_s}, around(u"Retry "_s, u"×"_s));
        add({u"--retry-delay"_s}, around(u"Wait "_s, u" s between retries"_s));
        add({u"--retry-max-time"_s}, around(u"Retry for "_s, u" s"_s));
        add({u"-o"_s, u"--output"_s}, around(u"Save to "_s, QString()));
        add({u"-x"_s, u"--proxy"_s}, fixed(u"Proxy"_s));
        add({u"--max-redirs"_s}, around(u"Up to "_s, u" redirects"_s));
        add({u"-w"_s, u"--write-out"_s}, fixed(u"Write-out format"_s));
        add({u"-D"_s, u"--dump-header"_s}, around(u"Headers to "_s, QString()));
        add({u"-c"_s, u"--cookie-jar"_s}, around(u"Cookies to "_s, QString()));
        add({u"--cacert"_s}, fixed(u"Custom CA"_s));
        add({u"-E"_s, u"--cert"_s}, fixed(u"Client certificate"_s));
        add({u"--resolve"_s}, fixed(u"Fixed DNS answer"_s));
        add({u"--limit-rate"_s}, around(u"Max "_s, u"/s"_s));
        add({u"-r"_s, u"--range"_s}, around(u"Bytes "_s, QString()));
        add({u"-T"_s, u"--upload-file"_s}, around(u"Upload "_s, QString()));
        add({u"-e"_s, u"--referer"_s}, fixed(u"Referer"_s));
        add({u"--unix-socket"_s}, fixed(u"Unix socket"_s));
        add({u"--aws-sigv4"_s}, fixed(u"AWS SigV4 signing"_s));
        return t;
    }();
    return table;
}

} // namespace

// The raw name differs from the title for the auth tab alone, "Authorization" against "Auth". For
// the other tabs, a changed title also changes the name that tabFromRawValue accepts.
QString rawValue(QelCurlInspectionTab tab)
{
    return tab == QelCurlInspectionTab::auth ? u"Authorization"_s : title(tab);
}

QString title(QelCurlInspectionTab tab)
{
    switch (tab) {
    case QelCurlInspectionTab::params: return u"Params"_s;
    case QelCurlInspectionTab::auth: return u"Auth"_s;
    case QelCurlInspectionTab::headers: return u"Headers"_s;
    case QelCurlInspectionTab::body: return u"Body"_s;
    case QelCurlInspectionTab::options: return u"Options"_s;
    case QelCurlInspectionTab::code: return u"Code"_s;
    }
    // Reached only by a value outside the enumerators, for instance an integer cast to the type.
    return {};
}

// Searches by comparing rawValue for one tab after another, case included, so "Auth" is not found
// while "Authorization" is. The loop relies on the tabs being numbered from 0 without gaps and on
// code being the last.
std::optional<QelCurlInspectionTab> tabFromRawValue(QStringView raw)
{
    for (int i = 0; i <= int(QelCurlInspectionTab::code); ++i) {
        if (rawValue(QelCurlInspectionTab(i)) == raw)
            return QelCurlInspectionTab(i);
    }
    return std::nullopt;
}

// A tab the user has set wins, even if it has no rows. Without one, the query decides: params if
// there is a query, headers if there is none.
QelCurlInspectionTab effectiveTab(const QelCurlParsed &parsed, const QelCurlSettings &settings)
{
    if (settings.inspectionTab)
        return *settings.inspectionTab;
    return parsed.query.isEmpty() ? QelCurlInspectionTab::headers : QelCurlInspectionTab::params;
}

// Returns the rows of a tab. The code tab has none because its content is text from code(), and
// the body tab gives the form fields, not the body text.
QList<QelCurlRow> rows(const QelCurlParsed &parsed, QelCurlInspectionTab tab)
{
    switch (tab) {
    case QelCurlInspectionTab::params: return parsed.query;
    case QelCurlInspectionTab::auth: return parsed.auth;
    case QelCurlInspectionTab::headers: {
        QList<QelCurlRow> kept;
        for (const QelCurlRow &row : parsed.headers) {
            if (isAuthorizationName(row.key.toLower()))
                continue;
            kept.append(row);
            // Skipping an authorization header leaves a gap in the parsed ids. With Authorization
            // as the second of three headers, the two rows kept get ids 0 and 1.
            kept.back().id = int(kept.size() - 1);
        }
        return kept;
    }
    case QelCurlInspectionTab::body: return parsed.form;
    case QelCurlInspectionTab::options: {
        QList<QelCurlRow> list;
        for (const QelCurlOptionRow &option : optionRows(parsed.request))
            list.append({option.id, option.flag, option.value, std::nullopt});
        return list;
    }
    case QelCurlInspectionTab::code: return {};
    }
    return {};
}

// No value means that no number is shown for the tab, which is different from a count of 0. The
// count goes through rows, so authorization headers are not part of the headers number.
std::optional<int> tabCount(const QelCurlParsed &parsed, QelCurlInspectionTab tab)
{
    if (parsed.error)
        return std::nullopt;
    switch (tab) {
    case QelCurlInspectionTab::params:
    case QelCurlInspectionTab::headers:
    case QelCurlInspectionTab::options: return int(rows(parsed, tab).size());
    default: return std::nullopt;
    }
}

// The JSON preview is used if there is one and the raw body was not asked for; otherwise the body
// is returned as it is. copyText does not go through here.
QString bodyText(const QelCurlParsed &parsed, const QelCurlSettings &settings)
{
    if (!settings.showsRawBody && parsed.bodyPreviewJSON)
        return *parsed.bodyPreviewJSON;
    return parsed.request.body();
}

QString code(const QelCurlParsed &parsed, const QelCurlSettings &settings)
{
    return curlTargetCode(parsed, QelCurlCode::targetAt(settings.codeTarget), settings.envSecrets);
}

// Outside the parsed format the prepared text in parsed.code is copied; inside it, the content of
// the tab in effect. The error test comes first, so a failed parse copies nothing in either
// format.
QString copyText(const QelCurlParsed &parsed, const QelCurlSettings &settings)
{
    if (parsed.error)
        return {};
    if (settings.format != parsedFormat)
        return parsed.code;
    const QelCurlInspectionTab tab = effectiveTab(parsed, settings);
    QStringList lines;
    switch (tab) {
    // Takes the request body itself, so a copy holds what is sent even while bodyText shows the
    // JSON preview.
    case QelCurlInspectionTab::body: return parsed.request.body();
    case QelCurlInspectionTab::code: return code(parsed, settings);
    case QelCurlInspectionTab::options:
        for (const QelCurlOptionRow &option : optionRows(parsed.request))
            lines.append(option.value.isEmpty() ? option.flag : option.flag + u' ' + option.value);
        break;
    // The params, auth and headers tabs share one form, "key: value" on a line for each row.
    default:
        for (const QelCurlRow &row : rows(parsed, tab))
            lines.append(row.key + u": "_s + row.value);
        break;
    }
    return lines.join(u'\n');
}

// Gives the 1-based numbers of the lines of the command text that belong to a tab. Lines are
// tokenized one by one, so a flag marks the line it stands on, and a value continued on the next
// line does not mark that line by itself.
QList<int> highlightedLines(const QelCurlParsed &parsed, const QString &text, QelCurlInspectionTab tab)
{
    if (parsed.error || tab == QelCurlInspectionTab::code)
        return {};
    // Flags that shape the address, headers, credentials or body belong to the other tabs, so the
    // options case leaves them out. A new flag of that kind must be added here, or its line is
    // marked for options as well.
    static const QSet<QString> shaping = {
        u"-H"_s, u"--header"_s, u"-b"_s, u"--cookie"_s, u"-A"_s, u"--user-agent"_s, u"-u"_s, u"--user"_s, u"-d"_s,
        u"--data"_s, u"--data-raw"_s, u"--data-binary"_s, u"--data-urlencode"_s, u"--json"_s, u"-F"_s, u"--form"_s,
        u"--form-string"_s, u"--oauth2-bearer"_s, u"--url"_s, u"-e"_s, u"--referer"_s};
    static const QSet<QString> headerWords = {u"-b"_s, u"--cookie"_s, u"-A"_s, u"--user-agent"_s, u"-e"_s, u"--referer"_s};
    static const QSet<QString> bodyWords = {u"-d"_s, u"--data"_s, u"--data-raw"_s, u"--data-binary"_s,
                                            u"--data-urlencode"_s, u"--json"_s, u"-F"_s, u"--form"_s, u"--form-string"_s};
    QList<int> numbers;
    int number = 0;
    for (QStringView line : QStringView(text).split(u'\n')) {
        ++number;
        const QStringList words = QelCurlParser::tokenize(line);
        const auto any = [&words](auto predicate) { return std::any_of(words.begin(), words.end(), predicate); };
        // The prefix test also accepts a header glued to its flag, as in "-HAccept: text/html",
        // which the tokenizer leaves as one word.
        const bool hasHeaderWord = any([](const QString &w) { return w == u"-H" || w == u"--header" || w.startsWith(u"-H"); });
        // Looks at the whole line, ignoring case, and decides whether an -H line goes to the auth
        // tab or to the headers tab. A line with Authorization and another -H header counts as an
        // auth line.
        const auto mentionsAuthorization = [&] { return line.toString().toLower().contains(u"authorization:"); };
        bool matches = false;
        switch (tab) {
        case QelCurlInspectionTab::params:
            matches = any([](const QString &w) { return w.contains(u"://") || w.startsWith(u"--url"); });
            break;
        case QelCurlInspectionTab::auth:
            matches = any([](const QString &w) {
                // The last test finds credentials glued to the flag, such as "-uname:word". It
                // shuts out long flags and the bare "-u", which has been compared already.
                return w == u"-u" || w == u"--user" || w == u"--oauth2-bearer"
                    || (w.startsWith(u"-u") && !w.startsWith(u"--") && w.size() > 2);
            }) || (hasHeaderWord && mentionsAuthorization());
            break;
        case QelCurlInspectionTab::headers:
            matches = any([](const QString &w) { return headerWords.contains(w); })
                || (hasHeaderWord && !mentionsAuthorization());
            break;
        case QelCurlInspectionTab::body:
            matches = any([](const QString &w) {
                return bodyWords.contains(w) || w.startsWith(u"--data") || (w.startsWith(u"-d") && !w.startsWith(u"--"));
            });
            break;
        case QelCurlInspectionTab::options:
            matches = any([](const QString &w) {
                return w.startsWith(u'-') && !shaping.contains(w) && !w.startsWith(u"-H") && !w.startsWith(u"--data");
            });
            break;
        case QelCurlInspectionTab::code: break;
        }
        if (matches)
            numbers.append(number);
    }
    return numbers;
}

// The method the request would have without -X. A HEAD flag is looked for first, also inside a
// cluster such as "-sI", and it wins over data; then data gives POST and no data gives GET.
// optionRows compares the explicit method with this.
QString impliedMethod(const QelCurlRequest &request)
{
    const QStringList words = flagWords(request);
    if (request.flags.contains(u"--head"_s) || shortLetters(words).contains(u'I'))
        return u"HEAD"_s;
    return request.data.isEmpty() ? u"GET"_s : u"POST"_s;
}

// Lists the explicit method first, if there is one, and then the flags in their order. An id is
// the list size before the row is added, so the first flag gets 1 after a -X row and 0 without it.
QList<QelCurlOptionRow> optionRows(const QelCurlRequest &request)
{
    QList<QelCurlOptionRow> list;
    if (request.explicitMethod) {
        // "-X POST" on a request with data matches the implied method and is marked as not needed.
        // The same flag without data is an override, because the implied method is then GET.
        const bool notNeeded = *request.explicitMethod == impliedMethod(request);
        list.append({0, u"-X"_s, *request.explicitMethod, notNeeded ? u"Not needed"_s : u"Method override"_s, notNeeded});
    }
    for (const QString &entry : request.flags) {
        const qsizetype space = entry.indexOf(u' ');
        QelCurlOptionRow row;
        row.id = int(list.size());
        // Only the first blank separates flag and value, so "-o my file.txt" keeps "my file.txt"
        // as its value.
        row.flag = space < 0 ? entry : entry.first(space);
        row.value = space < 0 ? QString() : entry.sliced(space + 1);
        if (const auto meaning = valueMeanings().constFind(row.flag); meaning != valueMeanings().cend())
            row.meaning = (*meaning)(row.value);
        else
            row.meaning = plainMeanings().value(row.flag);
        // A short word longer than two characters with no meaning of its own is read as a cluster:
        // "-sSL" becomes "Silent, Show errors, Follow redirects". Letters missing from the table
        // are passed over, and if none is known the meaning stays empty.
        if (row.meaning.isEmpty() && !row.flag.startsWith(u"--") && row.flag.size() > 2) {
            QStringList meanings;
            for (qsizetype k = 1; k < row.flag.size(); ++k) {
                const QString meaning = plainMeanings().value(u'-' + row.flag[k]);
                if (!meaning.isEmpty())
                    meanings.append(meaning);
            }
            row.meaning = meanings.join(u", "_s);
        }
        list.append(row);
    }
    return list;
}

// States what applies to the request whether or not a flag says so. Flags are looked for as long
// words and as letters, so "-kL" counts for both the TLS check and redirects.
QList<QelCurlDefaultRow> defaultRows(const QelCurlRequest &request)
{
    const QStringList words = flagWords(request);
    const QString letters = shortLetters(words);
    QString http;
    for (const QString &word : words) {
        // Needs its own test, since cutting off the prefix as below would give
        // "HTTP/2-prior-knowledge".
        if (word == u"--http2-prior-knowledge") {
            http = u"HTTP/2"_s;
            break;
        }
        if (word == u"--http1.0" || word == u"--http1.1" || word == u"--http2" || word == u"--http3") {
            // "--http" has 6 characters, so "--http1.1" leaves "1.1" and the row reads "HTTP/1.1".
            http = u"HTTP/"_s + word.sliced(6);
            break;
        }
    }
    if (http.isEmpty())
        http = letters.contains(u'0') ? u"HTTP/1.0"_s : u"curl default"_s;
    const bool insecure = words.contains(u"--insecure"_s) || letters.contains(u'k');
    QString proxy = u"None set"_s;
    for (const QString &entry : request.flags) {
        // The blank in the prefix makes sure that a value follows, and it keeps longer flags such
        // as "--proxy-user" from matching.
        if (entry.startsWith(u"-x ") || entry.startsWith(u"--proxy ")) {
            proxy = entry.sliced(entry.indexOf(u' ') + 1);
            break;
        }
    }
    const bool follows = words.contains(u"--location"_s) || letters.contains(u'L');
    // Only the TLS row carries a yes or no, true while the check is on; the others are plain facts
    // without a verdict.
    return {
        {u"HTTP"_s, http, std::nullopt},
        {u"TLS check"_s, insecure ? u"Off"_s : u"On"_s, !insecure},
        {u"Proxy"_s, proxy, std::nullopt},
        {u"Redirects"_s, follows ? u"Followed"_s : u"Not followed"_s, std::nullopt},
    };
}

// Judges a credential by its decoded token, or by its text if it has none. The tone matters
// outside the list: statusLine turns to a warning on Tone::warning but not on Tone::info, so an
// expired token leaves it as it was.
QList<QelCurlAuthInfo::Warning> liveTokenWarnings(const std::optional<QelCurlToken> &token, const QString &secret)
{
    using Tone = QelCurlAuthInfo::Tone;
    if (!token) {
        // With nothing to decode, the one sign used is the word "live" somewhere in the secret, in
        // upper or lower case.
        if (secret.toLower().contains(u"live"))
            return {{Tone::warning, u"Live API key"_s}};
        return {};
    }
    if (token->expired)
        return {{Tone::info, u"Token expired "_s + QString(token->expiry).remove(u"expired "_s)}};
    QString role;
    // The role claim is tried before scope, and the first one holding a string is used. A claim of
    // another type, such as an array, is passed over.
    for (const QStringView claim : {QStringView(u"role"), QStringView(u"scope")}) {
        const std::optional<QelJSON> value = QelJSON::valueForKey(token->payload, claim);
        if (value && value->isString()) {
            role = value->toString();
            break;
        }
    }
    if (role.toLower().contains(u"admin"))
        return {{Tone::warning, u"Live admin token"_s}};
    return {{Tone::warning, u"Live token, not expired"_s}};
}

// Finds the one credential to describe and returns at the first match: an authorization header,
// then a key header, a cookie with a token, and last a query parameter. The order of these loops
// is the priority. If nothing matches, the info is returned as it was created.
QelCurlAuthInfo authInfo(const QelCurlParsed &parsed)
{
    using Kind = QelCurlAuthInfo::Kind;
    QelCurlAuthInfo info;
    if (parsed.error)
        return info;
    for (const QelCurlRow &row : parsed.headers) {
        if (!isAuthorizationName(row.key.toLower()))
            continue;
        const auto [scheme, credential] = splitScheme(row.value);
        const QString lower = scheme.toLower();
        info.header = row.key;
        info.secret = credential;
        if (lower == u"bearer") {
            info.kind = Kind::bearer;
            info.title = u"Bearer Token"_s;
            info.token = row.token;
            info.warnings = liveTokenWarnings(row.token, credential);
        } else if (lower == u"basic") {
            info.kind = Kind::basic;
            info.title = u"Basic Auth"_s;
            if (const auto text = decodedBasic(credential)) {
                const qsizetype colon = text->indexOf(u':');
                // Splits at the first colon, so a password may hold colons: "ann:a:b" gives "ann"
                // and "a:b". Without a colon the whole text is the name. If decoding fails, both
                // fields stay unset while the kind is still basic.
                info.username = colon < 0 ? *text : text->first(colon);
                info.password = colon < 0 ? QString() : text->sliced(colon + 1);
            }
            info.sentAs = row.key + u": Basic "_s + maskedCredential(credential);
            info.warnings = {{QelCurlAuthInfo::Tone::warning, u"Password readable from header"_s}};
        } else {
            info.kind = Kind::other;
            info.title = scheme.isEmpty() ? u"Custom"_s : scheme;
        }
        return info;
    }
    static const QSet<QString> keyHeaders = {u"x-api-key"_s, u"api-key"_s, u"x-auth-token"_s, u"x-access-token"_s,
                                             u"private-token"_s};
    // Fills info from a row whose whole value is the secret, with no scheme to split off. It
    // writes to the local info by reference, so callers return straight after it.
    const auto carrying = [&info](Kind kind, QString title, const QelCurlRow &row) {
        info.kind = kind;
        info.title = std::move(title);
        info.header = row.key;
        info.secret = row.value;
        info.token = row.token;
        info.warnings = liveTokenWarnings(row.token, row.value);
    };
    for (const QelCurlRow &row : parsed.headers) {
        if (keyHeaders.contains(row.key.toLower())) {
            carrying(Kind::apiKey, u"API Key"_s, row);
            return info;
        }
    }
    for (const QelCurlRow &row : parsed.cookies) {
        // A cookie counts only if its value was decoded as a token, since its name alone says
        // little. A query parameter below also counts by its name.
        if (row.token) {
            carrying(Kind::cookie, u"Cookie"_s, row);
            return info;
        }
    }
    for (const QelCurlRow &row : parsed.query) {
        if (row.token || isCredentialParameter(row.key.toLower())) {
            carrying(Kind::query, u"Query Token"_s, row);
            // Has to come after carrying, which assigns the whole warning list and would drop an
            // earlier entry. Prepending puts it ahead of the warnings about the token.
            info.warnings.prepend({QelCurlAuthInfo::Tone::warning, u"Token in the URL: it ends up in logs"_s});
            return info;
        }
    }
    return info;
}

// Builds the auth rows in a fixed order: type, user name for Basic, the authorization header, key
// headers, then cookies and query parameters with tokens. Unlike authInfo, it lists everything
// found and does not stop at the first match.
QList<QelCurlRow> authRows(const QList<QelCurlRow> &query, const QList<QelCurlRow> &headers,
                           const QList<QelCurlRow> &cookies)
{
    static const QSet<QString> keyHeaders = {u"x-api-key"_s, u"api-key"_s, u"x-auth-token"_s};
    const QelCurlRow *authorization = nullptr;
    QList<QelCurlRow> carried;
    for (const QelCurlRow &row : headers) {
        // Keeps the first Authorization header only. The pointer refers to an element of the
        // caller's list, which must stay unchanged until the row is copied below.
        if (!authorization && row.key.toLower() == u"authorization")
            authorization = &row;
    }
    QList<QelCurlRow> keys, cookieTokens, queryTokens;
    for (const QelCurlRow &row : headers) {
        if (keyHeaders.contains(row.key.toLower()))
            keys.append(row);
    }
    for (const QelCurlRow &row : cookies) {
        if (row.token)
            cookieTokens.append(row);
    }
    for (const QelCurlRow &row : query) {
        if (row.token)
            queryTokens.append(row);
    }
    QString firstWord;
    QString credential;
    if (authorization) {
        const auto [scheme, rest] = splitScheme(authorization->value);
        firstWord = scheme;
        // A header value of a single word has no scheme in front, so that word is taken as the
        // credential.
        credential = rest.isEmpty() ? scheme : rest;
    }
    QString type;
    // One type is named even if several credentials are present. A decoded token comes before the
    // scheme word, so a bearer header with a token reads "Bearer JWT" and one without it reads
    // "Bearer".
    if (authorization && authorization->token)
        type = u"Bearer JWT"_s;
    else if (authorization && !firstWord.isEmpty())
        type = firstWord;
    else if (!keys.isEmpty())
        type = u"API key"_s;
    else if (!cookieTokens.isEmpty())
        type = u"Cookie JWT"_s;
    else if (!queryTokens.isEmpty())
        type = u"Query JWT"_s;
    else
        type = u"No auth"_s;
    QList<QelCurlRow> list = {{0, u"Type"_s, type, std::nullopt}};
    if (authorization && firstWord.toLower() == u"basic") {
        if (const auto text = decodedBasic(credential))
            list.append({0, u"Username"_s, text->section(u':', 0, 0), std::nullopt});
    }
    if (authorization)
        list.append(*authorization);
    list += keys;
    list += cookieTokens;
    list += queryTokens;
    // The rows come from separate lists with ids of their own, which could repeat, so they are
    // numbered again by position.
    for (qsizetype i = 0; i < list.size(); ++i)
        list[i].id = int(i);
    return list;
}

// Lists headers the user did not write but curl adds. It needs the parsed URL for Host, so without
// one the list is empty.
QList<QelCurlAutoHeader> autoHeaders(const QelCurlParsed &parsed)
{
    if (parsed.error || !parsed.url)
        return {};
    QSet<QString> own;
    // Names are compared in lower case, so a header the user wrote as "USER-AGENT" still
    // suppresses the added one.
    for (const QelCurlPair &header : parsed.request.headers)
        own.insert(header.first.toLower());
    QList<QelCurlAutoHeader> list;
    const auto add = [&list](QString name, QString value, QString note) {
        list.append({int(list.size()), std::move(name), std::move(value), std::move(note)});
    };
    const QString added = u"Added by curl"_s;
    // The port is included only if the URL parts hold one, giving "example.com:8080" or just
    // "example.com".
    if (!own.contains(u"host"_s))
        add(u"Host"_s, parsed.url->host + (parsed.url->port.isEmpty() ? QString() : u':' + parsed.url->port), added);
    if (!own.contains(u"user-agent"_s))
        add(u"User-Agent"_s, u"curl/<version>"_s, added);
    if (!own.contains(u"accept"_s))
        add(u"Accept"_s, u"*/*"_s, added);
    if (parsed.request.flags.contains(u"--compressed"_s) && !own.contains(u"accept-encoding"_s))
        add(u"Accept-Encoding"_s, u"encodings curl supports"_s, u"From --compressed"_s);
    const bool multipart = parsed.request.isMultipart;
    if (!parsed.request.data.isEmpty() && !own.contains(u"content-type"_s))
        add(u"Content-Type"_s,
            multipart ? u"multipart/form-data; boundary=…"_s : u"application/x-www-form-urlencoded"_s,
            multipart ? u"From -F"_s : u"From -d"_s);
    // The length is counted in bytes, not characters. It is left out for multipart, where the size
    // also depends on the boundary and part headers that curl writes around the data.
    if (!parsed.request.data.isEmpty() && !multipart)
        add(u"Content-Length"_s, QString::number(CurlFeature::CurlWords::byteCount(parsed.request.body())), added);
    return list;
}

// Compares with the exact wording of the messages, so a message reworded where it is created falls
// through to the general title. A missing value is passed on whole because its text goes on to say
// what lacks the value.
QString errorTitle(const QString &message)
{
    if (message == u"Command should start with curl")
        return u"Not a cURL command"_s;
    if (message == u"No URL found")
        return u"No URL"_s;
    if (message == u"Invalid URL")
        return u"Invalid URL"_s;
    if (message.startsWith(u"Missing value for"))
        return message;
    return u"Can’t read this cURL"_s;
}

QelCurlStatus codeStatus(const QString &code, int codeTarget)
{
    // Lines are newlines plus one, so text with two newlines counts as 3 lines.
    QelCurlStatus status{u"cURL → "_s + QelCurlCode::title(QelCurlCode::targetAt(codeTarget)),
                         {QString::number(code.count(u'\n') + 1) + u" lines"_s}, QelStatusTone::ok};
    // A program starts with comments only where it says what it cannot send as curl does.
    qsizetype notes = 0;
    for (QStringView line : QStringView(code).split(u'\n')) {
        // The blank after the marker is part of the test, so a "#!" line is not taken for a note.
        // Counting stops at the first line that is no comment, and later comments do not matter.
        if (!line.startsWith(u"// ") && !line.startsWith(u"# "))
            break;
        ++notes;
    }
    if (notes > 0) {
        status.facts.append(notes == 1 ? u"1 note at the top"_s : QString::number(notes) + u" notes at the top"_s);
        status.tone = QelStatusTone::warning;
    }
    return status;
}

// Chooses between an error status, the status of the generated program and a summary of the
// request. In the summary, facts are appended in order and the tone only ever moves from ok to
// warning.
QelCurlStatus statusLine(const QelCurlParsed &parsed, const QelCurlSettings &settings)
{
    if (parsed.error) {
        // An error that is present but has no text gives a blank status, with no error tone.
        if (parsed.error->isEmpty())
            return {};
        QelCurlStatus status;
        status.tone = QelStatusTone::error;
        // A title from the failure itself is preferred; errorTitle is asked only if there is none.
        status.text = parsed.failure && parsed.failure->title ? *parsed.failure->title : errorTitle(*parsed.error);
        if (parsed.failure && parsed.failure->line)
            status.facts.append(u"Line "_s + QString::number(*parsed.failure->line)
                                + (parsed.failure->column ? u", column "_s + QString::number(*parsed.failure->column)
                                                          : QString()));
        return status;
    }
    // Reading the setting directly is enough, because effectiveTab does not choose the code tab by
    // itself.
    if (settings.inspectionTab == QelCurlInspectionTab::code)
        return codeStatus(code(parsed, settings), settings.codeTarget);
    const QelCurlAuthInfo auth = authInfo(parsed);
    QelCurlStatus status{u"Valid cURL"_s, {parsed.request.method}, QelStatusTone::ok};
    const QString body = parsed.request.body();
    // At most one fact comes from this chain. Basic stands before the body tests, so a Basic
    // request with a body shows "Basic" and no size; files are tested before plain body text so
    // that their names appear.
    if (auth.kind == QelCurlAuthInfo::Kind::basic)
        status.facts.append(u"Basic"_s);
    else if (parsed.request.isMultipart)
        status.facts.append(u"multipart"_s);
    else if (const QelCurlBodySize size = curlBodySize(parsed.request); !size.files.isEmpty())
        status.facts.append((size.literalBytes > 0 ? formatByteSize(size.literalBytes) + u" + "_s : QString())
                            + size.files.join(u" + "_s));
    else if (!body.isEmpty())
        status.facts.append(formatByteSize(CurlFeature::CurlWords::byteCount(body)));
    else if (parsed.request.uploadFile)
        status.facts.append(*parsed.request.uploadFile);
    if (std::any_of(auth.warnings.begin(), auth.warnings.end(),
                    [](const auto &warning) { return warning.first == QelCurlAuthInfo::Tone::warning; }))
        status.tone = QelStatusTone::warning;
    if (parsed.secondCommandLine) {
        status.facts.append(u"Only the first command is read; another starts on line "_s
                            + QString::number(*parsed.secondCommandLine));
        status.tone = QelStatusTone::warning;
    }
    // curl sends a space in a URL as it stands, which servers refuse: say so.
    if (std::any_of(parsed.request.url.begin(), parsed.request.url.end(), [](QChar c) { return c.isSpace(); })) {
        status.facts.append(u"The URL holds a space; write it as %20"_s);
        status.tone = QelStatusTone::warning;
    }
    return status;
}

// Offers the text with its missing closing quote, or nothing if the failure is of another kind.
// Trailing whitespace goes first, otherwise it would end up inside the quoted value: "curl -H
// 'Accept: x" followed by a newline becomes "curl -H 'Accept: x'".
std::optional<QString> fixedMissingQuote(const QelCurlParsed &parsed, const QString &text)
{
    if (!parsed.failure || !parsed.failure->missingQuote)
        return std::nullopt;
    QStringView kept = text;
    while (!kept.isEmpty() && HostPlatform::Text::isWhitespaceOrNewline(kept.back()))
        kept.chop(1);
    return kept.toString() + *parsed.failure->missingQuote;
}

} // namespace DesktopWorkspace::QelCurlInspection

namespace DesktopWorkspace {

// Drops the tones and keeps the order, so a warning that authInfo put in front also comes first
// here.
QStringList QelCurlAuthInfo::warningTexts() const
{
    QStringList texts;
    for (const Warning &warning : warnings)
        texts.append(warning.second);
    return texts;
}

} // namespace DesktopWorkspace
