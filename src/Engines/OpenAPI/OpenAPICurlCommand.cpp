/*
 * Turns a described API request into the text of a curl command for a POSIX shell. command()
 * gathers one option per line, starting from the URL that address() builds, and joins them with
 * line continuations. Literal text is single-quoted, while credentials appear as shell variables
 * in double quotes so the shell fills them in when the command runs. Values that are not known
 * become ":name" placeholders. credential() and variableName() prepare the credential entries that
 * command() later writes out.
 */
#include "Engines/OpenAPI/OpenAPICurlCommand.h"

#include "HostPlatform/URLComponents.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace OpenAPIFeature::OpenAPICurl {

namespace {

// POSIX single quotes: only a single quote needs escaping (close, escaped quote, reopen).
QString shellQuoted(QString text)
{
    // "it's" becomes 'it'\''s', which the shell joins back into one word.
    text.replace(u'\'', u"'\\''"_s);
    return u'\'' + text + u'\'';
}

// Where the address's path starts: after the scheme and the authority, when it has them.
qsizetype pathStart(const QString &address)
{
    const qsizetype scheme = address.indexOf(u"://"_s);
    if (scheme < 0)
        return 0;
    const qsizetype authority = scheme + 3;
    qsizetype end = authority;
    while (end < address.size() && address[end] != u'/' && address[end] != u'?' && address[end] != u'#')
        ++end;
    return end;
}

// Templates become placeholders; curl would expand {a,b} and [1-9] in what is left.
QString withoutGlobs(const QString &text)
{
    // A name may not hold braces, "/", "?" or "#", so a match stays inside one path segment or
    // query piece. "/users/{id}" becomes "/users/:id"; an empty "{}" does not match and is
    // percent-encoded below.
    static const QRegularExpression templateName(u"\\{([^{}/?#]+)\\}"_s);
    QString out;
    qsizetype from = 0;
    for (auto it = templateName.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        out += text.sliced(from, match.capturedStart() - from) + placeholder(match.captured(1));
        from = match.capturedEnd();
    }
    out += text.sliced(from);
    out.replace(u'{', u"%7B"_s).replace(u'}', u"%7D"_s).replace(u'[', u"%5B"_s).replace(u']', u"%5D"_s);
    return out;
}

QString valueOrPlaceholder(const OpenAPICurlRequest::Item &item)
{
    return item.second.value_or(placeholder(item.first));
}

} // namespace

QString placeholder(const QString &name)
{
    // The name is percent-encoded, so "user id" gives ":user%20id" and the result can stand in a
    // URL.
    return u':' + QString::fromLatin1(QUrl::toPercentEncoding(name));
}

// Builds an upper-case shell variable name: "X-API-Key" gives X_API_KEY and "OAuth2Token" gives
// OAUTH2_TOKEN. The fallback is returned as it is when no ASCII letter or digit is left.
QString variableName(const QString &name, const QString &fallback)
{
    QString out;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        // Shell names take only ASCII letters, digits and underscores, so other characters turn
        // into underscores.
        const bool word = c.unicode() < 0x80 && c.isLetterOrNumber();
        // A capital after a small letter or digit starts a word ("apiKey" is api, Key).
        if (word && c.isUpper() && i > 0 && name[i - 1].unicode() < 0x80 && (name[i - 1].isLower() || name[i - 1].isDigit()))
            out += u'_';
        out += word ? c.toUpper() : QChar(u'_');
    }
    static const QRegularExpression repeated(u"_+"_s);
    out.replace(repeated, u"_"_s);
    while (out.startsWith(u'_'))
        out.remove(0, 1);
    while (out.endsWith(u'_'))
        out.chop(1);
    if (out.isEmpty())
        return fallback;
    // Done after the trimming, which would otherwise strip this underscore again. A shell name
    // cannot start with a digit: "2fa" gives _2FA.
    return out.front().isDigit() ? u'_' + out : out;
}

std::optional<OpenAPICurlRequest::Credential> credential(const QString &schemeName, const QString &type,
                                                         const QString &httpScheme, const QString &in,
                                                         const QString &parameter)
{
    using Kind = OpenAPICurlRequest::Credential::Kind;
    // Only the type is lower-cased here; the HTTP scheme and the location are compared as given.
    const QString kind = type.toLower();
    if (kind == u"basic" || (kind == u"http" && (httpScheme == u"basic" || httpScheme == u"digest")))
        return OpenAPICurlRequest::Credential{httpScheme == u"digest" ? Kind::digest : Kind::basic, {}, u"USERNAME"_s,
                                              u"PASSWORD"_s};
    if ((kind == u"http" && httpScheme == u"bearer") || kind == u"oauth2" || kind == u"openidconnect")
        return OpenAPICurlRequest::Credential{Kind::bearer, {}, u"TOKEN"_s, {}};
    if (kind == u"apikey") {
        // Any location other than query or cookie is treated as a header.
        const Kind where = in == u"query" ? Kind::query : in == u"cookie" ? Kind::cookie : Kind::header;
        return OpenAPICurlRequest::Credential{where, parameter, variableName(schemeName, u"API_KEY"_s), {}};
    }
    return std::nullopt;
}

QString address(const OpenAPICurlRequest &request)
{
    QString text = request.server;
    if (!request.path.isEmpty()) {
        qsizetype end = text.size();
        while (end > 0 && text[end - 1] == u'/')
            --end;
        text = text.first(end) + request.path;
    }
    // The scheme and authority are left alone, because the square brackets of an IPv6 host must
    // not be encoded.
    const qsizetype start = pathStart(text);
    text = text.first(start) + withoutGlobs(text.sliced(start));
    if (request.query.isEmpty())
        return text;

    QList<std::pair<QString, QString>> items;
    // Encoded once, with the rest of the item.
    for (const auto &[name, value] : request.query)
        items.append({name, value.value_or(u':' + name)});
    if (auto components = HostPlatform::URLComponents::parse(text)) {
        // The earlier query's length marks where the appended text begins, so a "+" already
        // written in the address keeps its meaning.
        const QString before = components->query.value_or(QString());
        components->appendQueryItems(items);
        // A "+" the server reads as a blank; the one written is meant.
        QString added = components->query->sliced(before.size());
        added.replace(u'+', u"%2B"_s);
        components->query = before + added;
        return components->text();
    }
    // Reached when the address cannot be parsed. The items are encoded by hand, with ":" left
    // readable in values so that placeholders keep their look.
    QStringList written;
    for (const auto &[name, value] : items)
        written.append(QString::fromLatin1(QUrl::toPercentEncoding(name)) + u'='
                       + QString::fromLatin1(QUrl::toPercentEncoding(value, ":")));
    return text + (text.contains(u'?') ? u'&' : u'?') + written.join(u'&');
}

QString command(const OpenAPICurlRequest &request)
{
    static const QRegularExpression shellName(u"^[A-Za-z_][A-Za-z0-9_]*$"_s);
    const auto isShellName = [](const QString &name) { return shellName.match(name).hasMatch(); };
    // A literal in single quotes, then the variable's value in double quotes: the shell joins them.
    const auto withVariable = [&](const QString &literal, const QString &variable) {
        // A text that is not a valid shell name is quoted and sent literally. Otherwise the
        // literal "X-Key: " with API_KEY gives 'X-Key: '"$API_KEY".
        const QString value = isShellName(variable) ? u"\"$"_s + variable + u'"' : shellQuoted(variable);
        return literal.isEmpty() ? value : shellQuoted(literal) + value;
    };
    QStringList lines{u"curl -X "_s + request.method + u' ' + shellQuoted(address(request))};
    // The same choice for the token: a valid shell name is expanded by the shell, anything else is
    // written as the token itself.
    if (request.tokenVariable) {
        const QString &name = *request.tokenVariable;
        lines.append(isShellName(name) ? u"  -H \"Authorization: Bearer $"_s + name + u'"'
                                       : u"  -H "_s + shellQuoted(u"Authorization: Bearer "_s + name));
    }
    using Kind = OpenAPICurlRequest::Credential::Kind;
    for (const OpenAPICurlRequest::Credential &credential : request.credentials) {
        switch (credential.kind) {
        case Kind::basic:
        case Kind::digest:
            // Both names go between double quotes without the shell-name check, so they must
            // already be valid names, as the USERNAME and PASSWORD set by credential() are.
            lines.append((credential.kind == Kind::digest ? u"  --digest -u \"$"_s : u"  -u \"$"_s) + credential.variable
                         + u":$"_s + credential.password + u'"');
            break;
        case Kind::bearer:
            lines.append(u"  -H \"Authorization: Bearer $"_s + credential.variable + u'"');
            break;
        case Kind::header:
            lines.append(u"  -H "_s + withVariable(credential.name + u": "_s, credential.variable));
            break;
        // curl encodes the value, which may hold any character, and adds it to the query.
        case Kind::query:
            lines.append(u"  --url-query "_s + withVariable(credential.name + u'=', credential.variable));
            break;
        case Kind::cookie:
            break; // with the other cookies, in the one -b curl sends
        }
    }
    for (const auto &header : request.headers)
        lines.append(u"  -H "_s + shellQuoted(header.first + u": "_s + valueOrPlaceholder(header)));
    // All cookies form one shell word. Each piece after the first carries its own "; " inside the
    // quotes, and the pieces are joined with nothing between them, as in 'sid='"$SID"';
    // lang=:lang'.
    QStringList cookies;
    for (const OpenAPICurlRequest::Credential &credential : request.credentials) {
        if (credential.kind == Kind::cookie)
            cookies.append(withVariable((cookies.isEmpty() ? QString() : u"; "_s) + credential.name + u'=', credential.variable));
    }
    for (const auto &cookie : request.cookies)
        cookies.append(shellQuoted((cookies.isEmpty() ? QString() : u"; "_s) + cookie.first + u'=' + valueOrPlaceholder(cookie)));
    if (!cookies.isEmpty())
        lines.append(u"  -b "_s + cookies.join(QString()));
    // curl encodes what follows the first "=", so the value is written plain here.
    for (const auto &field : request.form)
        lines.append(u"  --data-urlencode "_s + shellQuoted(field.first + u'=' + valueOrPlaceholder(field)));
    // Unlike -F, --form-string takes the value literally, so a leading "@" or "<" does not make
    // curl read a file.
    for (const auto &field : request.parts)
        lines.append(u"  --form-string "_s + shellQuoted(field.first + u'=' + valueOrPlaceholder(field)));
    // Here the "@" is wanted: curl uploads the file whose path the variable holds.
    for (const auto &[name, variable] : request.files)
        lines.append(u"  -F "_s + withVariable(name + u"=@"_s, variable));
    // --data-raw sends a body that starts with "@" as it stands, where --data would read a file.
    if (request.body)
        lines.append(u"  --data-raw "_s + shellQuoted(*request.body));
    // Notes come before the command because a comment would break the chain of continued lines.
    // Line feeds inside a note become blanks, or the rest of the note would run as a command.
    QString comments;
    for (const QString &note : request.notes)
        comments += u"# "_s + QString(note).replace(u'\n', u' ') + u'\n';
    return comments + lines.join(u" \\\n"_s);
}

} // namespace OpenAPIFeature::OpenAPICurl
