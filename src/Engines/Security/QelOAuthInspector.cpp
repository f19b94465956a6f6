/*
 * Reads a pasted OAuth or OpenID Connect text and turns it into a Report of rows, checks and a
 * status. A caller settles on a Kind, from a mode or from the text itself, and inspect trims the
 * text and hands it to the reader for that kind. A reader first turns away what it can't read with
 * a report that holds a note, then gathers rows, then checks. The status comes after the checks
 * because its tone or its counts can depend on them. URLs are taken apart but not fetched, and
 * reportText writes a finished report out as plain text.
 */
#include "Engines/Security/QelOAuthInspector.h"

#include "Engines/Security/JWTVerdict.h"
#include "Engines/Encoding/QelBytes.h"
#include "Engines/Security/QelSecurityText.h"
#include "HostPlatform/Regex.h"

#include <QCryptographicHash>
#include <QStringList>

using namespace Qt::StringLiterals;
using HostPlatform::URLComponents;

namespace DesktopWorkspace::QelOAuthInspector {

namespace {

const QString separator = u" · "_s;

// Adds an "s" for any count but 1: "1 key", "0 keys", "3 keys". The noun must therefore form its
// plural that way.
QString plural(qsizetype n, QStringView noun)
{
    return QString::number(n) + u' ' + noun.toString() + (n == 1 ? u""_s : u"s"_s);
}

std::optional<QelJSON> member(const QelJSON &object, QStringView key)
{
    return QelJSON::valueForKey(object, key);
}

// A member of another type reads as absent, so a numeric "issuer" counts as no issuer and callers
// need a single test.
std::optional<QString> stringMember(const QelJSON &object, QStringView key)
{
    const std::optional<QelJSON> value = member(object, key);
    if (!value || !value->isString())
        return std::nullopt;
    return value->toString();
}

// Items that aren't strings are dropped, and a missing member or one that is no array gives an
// empty list, so callers see an absent list and an empty one alike.
QStringList stringList(const QelJSON &object, QStringView key)
{
    QStringList list;
    const std::optional<QelJSON> value = member(object, key);
    if (!value || !value->isArray())
        return list;
    for (const QelJSON &item : value->items()) {
        if (item.isString())
            list.append(item.toString());
    }
    return list;
}

// Compares whole words, because "id_token" contains "token": the type "code id_token" has the
// words "code" and "id_token" but not "token".
bool hasWord(QStringView text, QStringView word)
{
    for (QStringView piece : text.split(u' ', Qt::SkipEmptyParts)) {
        if (piece == word)
            return true;
    }
    return false;
}

// The report for text that can't be read as its kind: a status and a note, with no rows, checks or
// header.
Report unreadable(const QString &status, QelStatusTone tone, const QString &note)
{
    Report report;
    report.status = {status, tone, {}};
    report.note = note;
    return report;
}

// Where the text stops being JSON, as Python's json module says it ("line 3 column 1"), in the
// status line's fact and in the note: `document` names what the text was taken for.
Report notJSON(const QString &document, QStringView text, const QelJSONError &error)
{
    // The parser's own position is cut from the message because the place is added again in other
    // words below; without this the note would give it twice.
    static const HostPlatform::Regex position(u"\\s*(?:in JSON )?at position \\d+ \\(line \\d+ column \\d+\\)");
    const QString words = cleanJSONErrorMessage(position.replaceAll(error.message, u""));
    std::optional<QelLineColumn> at = jsonErrorLineColumn(error.message);
    // A text cut short ends where the parser ran out: its last line, after its last character.
    if (!at && error.message.startsWith(u"Unexpected end"))
        at = QelLineColumn{int(text.count(u'\n')) + 1, int(text.size() - text.lastIndexOf(u'\n'))};
    // An error without a place still gives its words, only with no line and column in the note and
    // no fact.
    if (!at)
        return unreadable(u"Not valid JSON"_s, QelStatusTone::error,
                          u"The "_s + document + u" isn’t valid JSON: "_s + words + u'.');
    const QString place = u"line "_s + QString::number(at->line) + u", column "_s + QString::number(at->column);
    Report report = unreadable(u"Not valid JSON"_s, QelStatusTone::error,
                               u"The "_s + document + u" isn’t valid JSON: "_s + words + u" at "_s + place + u'.');
    report.status.facts.append(u'L' + place.sliced(1));
    return report;
}

// Whether a text that doesn't parse names `key` as a member: the key and a colon after it, so
// that a response type "id_token" listed in a discovery document doesn't count.
bool namesMember(QStringView text, QStringView key)
{
    const QString quoted = u'"' + key.toString() + u'"';
    // A hit without a colon doesn't end the search: a key that first appears as a listed value can
    // still turn up later as a member.
    for (qsizetype at = text.indexOf(quoted); at >= 0; at = text.indexOf(quoted, at + 1)) {
        qsizetype after = at + quoted.size();
        while (after < text.size() && text[after].isSpace())
            ++after;
        if (after < text.size() && text[after] == u':')
            return true;
    }
    return false;
}

Row row(const QString &key, const QString &value)
{
    Row r;
    r.key = key;
    r.value = value;
    return r;
}

// A URL that didn't parse and one without a host both give none, so callers can compare hosts
// without testing the parse first.
std::optional<QString> hostOf(const std::optional<URLComponents> &parts)
{
    return parts ? parts->host : std::nullopt;
}

} // namespace

// Decides by the first character, then by member names. JSON with none of the token members counts
// as discovery, which is also the way a key set reaches its report, as inspectDiscovery passes it
// on.
Kind suggestedKind(QStringView text)
{
    const QStringView t = text.trimmed();
    static constexpr QStringView tokenMembers[] = {u"access_token", u"id_token", u"refresh_token", u"token_type"};
    if (t.startsWith(u'{')) {
        if (const auto parsed = QelJSON::parse(t)) {
            for (QStringView key : tokenMembers) {
                if (member(*parsed, key))
                    return Kind::tokenResponse;
            }
            return Kind::discovery;
        }
        // A document cut short is still JSON to its reader, and its error is a JSON error,
        // not that of a URL; its members say which document it was.
        for (QStringView key : tokenMembers) {
            if (namesMember(t, key))
                return Kind::tokenResponse;
        }
        return Kind::discovery;
    }
    // A well-known address goes to the discovery reader, which explains that URLs aren't fetched;
    // the authorize reader would look for a query in it instead.
    return t.contains(u".well-known/") ? Kind::discovery : Kind::authorizeURL;
}

// Modes 1 to 3 are the Kind values shifted by one, so mode 1 gives Kind(0) and mode 3 gives
// Kind(2). Any other mode, 0 included, lets the text decide. The order of Kind's values is
// therefore tied to the mode numbers.
Kind kindOfMode(qint64 mode, QStringView text)
{
    if (mode >= 1 && mode <= 3)
        return Kind(mode - 1);
    return suggestedKind(text);
}

QString checkMark(QelStatusTone tone)
{
    // The screen's glyph for the tone, as text: the copy says what the screen shows.
    switch (tone) {
    case QelStatusTone::ok:
        return u"\u2713"_s;
    case QelStatusTone::warning:
        return u"\u26A0"_s;
    case QelStatusTone::error:
        return u"\u2717"_s;
    case QelStatusTone::info:
        return u"\u2139"_s;
    // Listed by name with no default label, so that a compiler can warn when a tone is added
    // without a glyph here.
    case QelStatusTone::none:
        break;
    }
    return u"\u25CB"_s;
}

// Writes the status with its facts, then the header, note, rows and checks, one to a line. A part
// that is absent leaves no line behind, and "Checks:" appears only when there are some.
QString reportText(const Report &report)
{
    QStringList lines;
    lines.append(report.status.facts.isEmpty() ? report.status.text
                                               : report.status.text + separator + report.status.facts.join(separator));
    if (report.header)
        lines.append(report.header->title + (report.header->badge ? separator + report.header->badge->first : QString()));
    if (report.note)
        lines.append(*report.note);
    // Secrets are hidden at this point, not when the row is made: a secret row still holds its
    // full value, so other code that shows or copies rows has to look at `secret` itself.
    for (const Row &r : report.rows)
        lines.append(r.key + u": "_s + (r.secret ? u"[REDACTED]"_s : r.copied()));
    if (!report.checks.isEmpty()) {
        lines.append(u"Checks:"_s);
        for (const Check &check : report.checks)
            lines.append(checkMark(check.kind) + u' ' + check.text);
    }
    return lines.join(u'\n');
}

// Trims before choosing a reader because the JSON readers test the first character; code that
// calls one of them directly must pass text without leading space.
std::optional<Report> inspect(QStringView text, Kind kind)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    switch (kind) {
    case Kind::discovery:
        return inspectDiscovery(t);
    case Kind::authorizeURL:
        return inspectAuthorizeURL(t);
    case Kind::tokenResponse:
        return inspectTokenResponse(t);
    }
    // Reached only by a Kind value outside the three cases.
    return std::nullopt;
}

// An endpoint with the issuer's scheme, host and port shortens to its path, such as "/token", or
// "/" for an empty path. Any other keeps its full URL, so one on another host stands out in the
// rows. If either URL doesn't parse, the text is shown as it is.
QString endpointDisplay(QStringView url, const std::optional<URLComponents> &issuer)
{
    const std::optional<URLComponents> parts = URLComponents::parse(url);
    if (!issuer || !parts)
        return url.toString();
    if (parts->scheme == issuer->scheme && parts->host == issuer->host && parts->port == issuer->port)
        return parts->path.isEmpty() ? u"/"_s : parts->path;
    return url.toString();
}

Report inspectDiscovery(QStringView t)
{
    // Text that doesn't open with a brace is taken for the document's address. The tone is info
    // because the input isn't wrong, only not something this reader can use.
    if (!t.startsWith(u'{'))
        return unreadable(u"URL not fetched"_s, QelStatusTone::info, u"Paste the document’s JSON. URLs aren’t fetched."_s);
    const auto parsed = QelJSON::parse(t);
    if (!parsed)
        return notJSON(u"discovery document"_s, t, parsed.error());
    if (!parsed->isObject())
        return unreadable(u"Not valid JSON"_s, QelStatusTone::error, u"The discovery document isn’t valid JSON."_s);
    const QelJSON &o = *parsed;
    // A "keys" array without an "issuer" is a bare key set and gets its own report. Beside an
    // issuer, the keys only lend their number to the Keys row below.
    const std::optional<QelJSON> keys = member(o, u"keys");
    if (keys && keys->isArray() && !member(o, u"issuer"))
        return inspectKeySet(keys->toArray());
    const std::optional<QString> issuer = stringMember(o, u"issuer");
    if (!issuer)
        return unreadable(u"Not a discovery document"_s, QelStatusTone::error,
                          u"A discovery document has an \"issuer\" and its endpoints."_s);

    const std::optional<URLComponents> issuerParts = URLComponents::parse(*issuer);
    QList<std::pair<QString, QString>> endpoints;
    // Takes endpoints by the end of their name, so ones without a row of their own are checked and
    // counted too, while "token_endpoint_auth_methods_supported" stays out. A value that isn't a
    // string is passed over.
    for (const QelJSON::Member &m : o.members()) {
        const QString key = m.key.toString();
        if ((key.endsWith(u"_endpoint") || key == u"jwks_uri") && m.value.isString())
            endpoints.append({key, m.value.toString()});
    }
    const QStringList scopes = stringList(o, u"scopes_supported");
    const QStringList methods = stringList(o, u"code_challenge_methods_supported");
    const QStringList responseTypes = stringList(o, u"response_types_supported");
    // "jwks_uri" alone doesn't settle it, since plain OAuth server metadata may carry one as well;
    // one of the three OpenID Connect signs must come with it. The result only picks the badge.
    const bool isOIDC = member(o, u"jwks_uri")
        && (scopes.contains(u"openid"_s) || member(o, u"userinfo_endpoint")
            || member(o, u"id_token_signing_alg_values_supported"));

    Report report;
    // An endpoint the document doesn't give as a string adds no row. The suffix is joined on after
    // the URL has been shortened, so it plays no part in the comparison with the issuer.
    const auto endpointRow = [&](QStringView name, const QString &label, const QString &suffix = {}) {
        if (const std::optional<QString> url = stringMember(o, name))
            report.rows.append(row(label, endpointDisplay(*url, issuerParts) + suffix));
    };
    endpointRow(u"authorization_endpoint", u"Authorize"_s);
    endpointRow(u"token_endpoint", u"Token"_s);
    // Keys pasted along with the document are counted in place of "not fetched"; a "keys" member
    // that is no array counts as 0. Either way the row needs a "jwks_uri" string.
    if (!keys)
        endpointRow(u"jwks_uri", u"Keys"_s, u" · not fetched"_s);
    else
        endpointRow(u"jwks_uri", u"Keys"_s, separator + plural(keys->isArray() ? keys->size() : 0, u"key"));
    endpointRow(u"userinfo_endpoint", u"User info"_s);
    if (!scopes.isEmpty())
        report.rows.append(row(u"Scopes"_s, scopes.join(u", ")));
    const bool s256 = methods.contains(u"S256"_s);
    // "plain" beside S256 lets a client that never hashes its verifier through as well.
    const bool plain = methods.contains(u"plain"_s);
    // S256 is taken out so that it can be put first with its tick: a document listing "plain" and
    // then "S256" reads "S256 ✓, plain". Without S256 the methods keep the document's order.
    QStringList otherMethods = methods;
    otherMethods.removeAll(u"S256"_s);
    Row pkce = row(u"PKCE"_s, s256 ? QStringList(QStringList{u"S256 ✓"_s} + otherMethods).join(u", ")
                              : !methods.isEmpty() ? methods.join(u", ")
                                                   : u"Not advertised"_s);
    pkce.warning = !s256 || plain;
    report.rows.append(pkce);

    // The two lists are filled independently, so one endpoint can be named in both.
    QStringList notHTTPS, elsewhere;
    for (const auto &[name, url] : endpoints) {
        const std::optional<URLComponents> parts = URLComponents::parse(url);
        // A server on the reader's own machine is let off HTTPS, as local development commonly
        // runs on plain http.
        const bool local = parts && parts->host
            && (*parts->host == u"localhost" || *parts->host == u"127.0.0.1" || *parts->host == u"::1");
        // A URL that doesn't parse or has no scheme can't be shown to be HTTPS, so it counts as
        // not. The scheme is lowered first because URL schemes ignore case.
        if (!parts || !parts->scheme || (parts->scheme->toLower() != u"https" && !local))
            notHTTPS.append(name);
        // Compares optionals, so a relative "/token" with no host differs from an issuer that has
        // one and is listed here, besides failing the HTTPS test above.
        if (hostOf(parts) != hostOf(issuerParts))
            elsewhere.append(name);
    }
    report.checks.append(notHTTPS.isEmpty() ? Check{QelStatusTone::ok, u"HTTPS on every endpoint"_s}
                                            : Check{QelStatusTone::error, u"Not HTTPS: "_s + notHTTPS.join(u", ")});
    // Exactly one of three outcomes is reported: S256 offered, other methods only, or no methods
    // listed. The remark about "plain" can only follow the first.
    if (s256) {
        report.checks.append({QelStatusTone::ok, u"PKCE with S256"_s});
        if (plain)
            report.checks.append({QelStatusTone::warning, u"PKCE also accepts plain, whose challenge is the verifier itself"_s});
    } else if (!methods.isEmpty())
        report.checks.append({QelStatusTone::warning, u"PKCE without S256"_s});
    else
        report.checks.append({QelStatusTone::warning, u"PKCE methods not advertised"_s});
    report.checks.append(elsewhere.isEmpty() ? Check{QelStatusTone::ok, u"Endpoints are on the issuer’s host"_s}
                                             : Check{QelStatusTone::warning, u"On another host: "_s + elsewhere.join(u", ")});
    // A document that doesn't list its response types gets no check on flows at all, rather than a
    // pass.
    if (!responseTypes.isEmpty()) {
        // An id_token from the authorize endpoint is OpenID Connect's implicit flow alone and
        // its hybrid flow after "code": either way a token travels in the front channel.
        const auto returnsToken = [](const QString &type) { return hasWord(type, u"token") || hasWord(type, u"id_token"); };
        // "id_token" and "id_token token" count as implicit, and so does "code token", since an
        // access token returns from the authorize endpoint. "code id_token" fails both halves of
        // the second test and is left to the hybrid one.
        const bool implicit = std::any_of(responseTypes.cbegin(), responseTypes.cend(), [&](const QString &type) {
            return returnsToken(type) && (hasWord(type, u"token") || !hasWord(type, u"code"));
        });
        const bool hybrid = std::any_of(responseTypes.cbegin(), responseTypes.cend(),
                                        [&](const QString &type) { return returnsToken(type) && hasWord(type, u"code"); });
        // Implicit is tested first because "code token" satisfies both flags; the order keeps the
        // report to a single line about flows.
        if (implicit)
            report.checks.append({QelStatusTone::warning, u"Implicit flow is still allowed"_s});
        else if (hybrid)
            report.checks.append({QelStatusTone::warning, u"Hybrid flow is still allowed"_s});
        else
            report.checks.append({QelStatusTone::ok, u"No implicit flow"_s});
    }

    // A token signed with "none" carries nothing that a holder couldn't have written, and the
    // password grant hands the user's password to the client; the OAuth security practice
    // (RFC 9700) and OpenID Connect Discovery advise against both.
    QStringList unsignedLists;
    // Going by the ending covers the lists for ID tokens, user info and request objects alike. The
    // last condition keeps a repeated key from being named twice.
    for (const QelJSON::Member &m : o.members()) {
        const QString key = m.key.toString();
        if (key.endsWith(u"_signing_alg_values_supported") && stringList(o, key).contains(u"none"_s)
            && !unsignedLists.contains(key))
            unsignedLists.append(key);
    }
    if (!unsignedLists.isEmpty())
        report.checks.append({QelStatusTone::error, u"Unsigned tokens (alg none) offered: "_s + unsignedLists.join(u", ")});
    if (stringList(o, u"grant_types_supported").contains(u"password"_s))
        report.checks.append({QelStatusTone::error, u"Password grant is allowed: the client sees the user’s password"_s});

    // An issuer with no readable host is shown as its raw text, so the title isn't left blank.
    report.header = Header{hostOf(issuerParts).value_or(*issuer),
                           std::pair{isOIDC ? u"OIDC"_s : u"OAUTH"_s, BadgeKind::ok}};
    // Only an error changes the verdict; a document with warnings alone is still called valid, and
    // the "to review" fact below tells of them.
    const bool problems = std::any_of(report.checks.cbegin(), report.checks.cend(),
                                      [](const Check &c) { return c.kind == QelStatusTone::error; });
    report.status = !problems ? QelJWTStatus{u"Valid discovery document"_s, QelStatusTone::ok, {}}
                              : QelJWTStatus{u"Discovery document has problems"_s, QelStatusTone::error, {}};
    report.status.facts.append(plural(endpoints.size(), u"endpoint"));
    // Counts errors as well as warnings: one error and two warnings give "3 to review".
    const qsizetype toReview = std::count_if(report.checks.cbegin(), report.checks.cend(),
                                             [](const Check &c) { return c.kind != QelStatusTone::ok; });
    if (toReview >= 1)
        report.status.facts.append(QString::number(toReview) + u" to review"_s);
    return report;
}

// One row and a few tests for each key, with the findings gathered in flags so that the checks
// speak once for the whole set. Only private parts turn the status into an error; a missing "kid"
// stays a warning.
Report inspectKeySet(const QList<QelJSON> &keys)
{
    Report report;
    qsizetype privateKeys = 0;
    bool privateExponent = false, symmetricKey = false;
    bool missingKid = false;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QelJSON &key = keys[i];
        QStringList parts;
        if (const auto alg = stringMember(key, u"alg"))
            parts.append(*alg);
        if (const auto crv = stringMember(key, u"crv"))
            parts.append(*crv);
        if (const auto use = stringMember(key, u"use"))
            parts.append(u"use "_s + *use);
        // Puts the key type first, then whichever of the others are present, as in "EC · ES256 ·
        // P-256 · use sig". A key without a type shows "?".
        QString value = stringMember(key, u"kty").value_or(u"?"_s);
        if (!parts.isEmpty())
            value += separator + parts.join(separator);
        // A key without a "kid" string is named by its place counted from 1, so the first is "Key
        // 1".
        report.rows.append(row(stringMember(key, u"kid").value_or(u"Key "_s + QString::number(i + 1)), value));
        // A symmetric key ("k") is as secret as a private exponent or scalar ("d").
        const bool d = key.isObject() && key.find(u"d");
        const bool k = key.isObject() && key.find(u"k");
        privateExponent |= d;
        symmetricKey |= k;
        // A key holding both members counts once, while the two flags above still let the check
        // name both.
        if (d || k)
            ++privateKeys;
        if (!key.isObject() || !key.find(u"kid"))
            missingKid = true;
    }
    if (privateKeys >= 1) {
        QStringList members;
        if (privateExponent)
            members.append(u"\"d\""_s);
        if (symmetricKey)
            members.append(u"\"k\""_s);
        report.checks.append({QelStatusTone::error,
                              QString::number(privateKeys) + (privateKeys == 1 ? u" key has"_s : u" keys have"_s)
                                  + u" private parts ("_s + members.join(u", ") + u')'});
    } else {
        // An empty set ends here too, since it has no key with private parts; its badge reads "0
        // KEYS".
        report.checks.append({QelStatusTone::ok, u"Public keys only"_s});
    }
    if (missingKid)
        report.checks.append({QelStatusTone::warning, u"A key has no kid"_s});
    const qsizetype n = keys.size();
    report.header = Header{u"JSON Web Key Set"_s,
                           std::pair{QString::number(n) + u" KEY"_s + (n == 1 ? u""_s : u"S"_s), BadgeKind::info}};
    report.status = {u"JWKS"_s, privateKeys >= 1 ? QelStatusTone::error : QelStatusTone::ok,
                     {plural(n, u"key") + u" pasted"_s}};
    return report;
}

// Rows follow the order of the query; the checks look parameters up by name. Errors outrank
// warnings in the status, which is set last, once the checks are in.
Report inspectAuthorizeURL(QStringView t)
{
    const std::optional<URLComponents> url = URLComponents::parse(t);
    const std::optional<QList<URLComponents::QueryItem>> items = url ? url->queryItems() : std::nullopt;
    // A scheme, a host and at least one query item are needed before any parameter is judged;
    // otherwise a bare address would be reported as a request with everything missing.
    if (!url || !url->scheme || !url->host || !items || items->isEmpty())
        return unreadable(u"Not an authorize URL"_s, QelStatusTone::error,
                          u"Paste an authorize URL with its query (response_type, client_id, redirect_uri…)."_s);
    // The first item of a name wins if it is repeated, though each repeat still has its own row. A
    // name that carries no value gives none, the same as a name that isn't there.
    const auto parameter = [&](QStringView name) -> std::optional<QString> {
        for (const URLComponents::QueryItem &item : *items) {
            if (item.name == name)
                return item.value;
        }
        return std::nullopt;
    };
    // Values that grant access or prove who is asking. "code_challenge" isn't among them because
    // it is meant to travel in this URL, while its "code_verifier" has to stay with the client.
    static const QStringList secretParameters{u"client_secret"_s, u"code"_s, u"code_verifier"_s, u"access_token"_s,
                                              u"refresh_token"_s, u"id_token"_s, u"password"_s};
    const std::optional<QString> redirect = parameter(u"redirect_uri");
    // Lowered because schemes ignore case. An app's own scheme isn't http, so such a redirect
    // raises none of the http checks.
    const bool redirectIsHTTP = redirect && redirect->toLower().startsWith(u"http://");
    const std::optional<QString> redirectHost = redirect ? hostOf(URLComponents::parse(*redirect)) : std::nullopt;
    const bool redirectIsLoopback =
        redirectHost && (*redirectHost == u"localhost" || *redirectHost == u"127.0.0.1" || *redirectHost == u"::1");

    Report report;
    for (const URLComponents::QueryItem &item : *items) {
        // Shown at the end of the "code_challenge" row instead of in one of its own.
        if (item.name == u"code_challenge_method")
            continue;
        QString value = item.value.value_or(QString());
        std::optional<QString> whole;
        if (item.name == u"code_challenge") {
            // PKCE (RFC 7636) takes a missing method to mean plain, so the row says "plain" rather
            // than leaving it out.
            const QString method = separator + parameter(u"code_challenge_method").value_or(u"plain"_s);
            // An S256 challenge has 43 characters: the row shows the first 12 and an ellipsis, and
            // `whole` keeps all 43 with the method. Up to 12 characters fit as they are, so
            // `whole` stays unset.
            if (value.size() > 12)
                whole = value + method;
            value = (value.size() > 12 ? value.first(12) + u'…' : value) + method;
        }
        Row r = row(item.name, value);
        r.whole = std::move(whole);
        r.secret = secretParameters.contains(item.name);
        // Marks an http redirect even on a loopback host; whether it is a warning or an error is
        // decided by the checks below.
        r.warning = item.name == u"redirect_uri" && redirectIsHTTP;
        report.rows.append(r);
    }

    const QString rt = parameter(u"response_type").value_or(QString());
    const std::optional<QString> challenge = parameter(u"code_challenge");
    const std::optional<QString> method = parameter(u"code_challenge_method");
    // Remembers which branch was taken, so that the status fact can say "Code + PKCE" without
    // testing the method again.
    bool codeWithPKCE = false;
    // The branches exclude each other, and the first three need the type to be exactly "code".
    // "code token" falls to the implicit branch; "code id_token" matches none of them and is left
    // to the nonce check further down.
    if (rt == u"code" && !challenge) {
        report.checks.append({QelStatusTone::warning, u"Authorization Code without PKCE"_s});
    } else if (rt == u"code" && method == u"S256"_s) {
        report.checks.append({QelStatusTone::ok, u"Authorization Code with PKCE"_s});
        codeWithPKCE = true;
    } else if (rt == u"code") {
        report.checks.append({QelStatusTone::warning, u"PKCE without S256"_s});
    } else if (hasWord(rt, u"token")) {
        report.checks.append({QelStatusTone::warning, u"Implicit flow: prefer Authorization Code with PKCE"_s});
    } else if (rt.isEmpty()) {
        report.checks.append({QelStatusTone::error, u"response_type is missing"_s});
    }
    if (url->scheme->toLower() != u"https" && *url->host != u"localhost" && *url->host != u"127.0.0.1")
        report.checks.append({QelStatusTone::error, u"The authorize endpoint isn’t HTTPS"_s});
    if (!parameter(u"client_id"))
        report.checks.append({QelStatusTone::error, u"client_id is missing"_s});
    // At most one remark on the redirect: missing, http on a loopback host, or http elsewhere. The
    // loopback test has to come before the general http one, which would otherwise claim it. An
    // https redirect adds nothing.
    if (!redirect)
        report.checks.append({QelStatusTone::warning, u"redirect_uri is missing; the registered one is used"_s});
    else if (redirectIsHTTP && redirectIsLoopback)
        report.checks.append({QelStatusTone::warning, u"Redirect uses http, fine only for localhost"_s});
    else if (redirectIsHTTP)
        report.checks.append({QelStatusTone::error, u"Redirect uses http on a public host"_s});
    // An empty "state=" protects no better than none, so both give the warning.
    if (parameter(u"state").value_or(QString()).isEmpty())
        report.checks.append({QelStatusTone::warning, u"No state: add one against CSRF"_s});
    // OpenID Connect asks for a nonce when the id_token comes back from the authorize endpoint.
    // With "code" alone the token arrives later and the nonce is optional, so the type must name
    // "id_token".
    if (hasWord(parameter(u"scope").value_or(QString()), u"openid") && !parameter(u"nonce") && rt.contains(u"id_token"))
        report.checks.append({QelStatusTone::warning, u"OIDC implicit or hybrid flow without a nonce"_s});

    const auto count = [&](QelStatusTone kind) {
        return std::count_if(report.checks.cbegin(), report.checks.cend(), [&](const Check &c) { return c.kind == kind; });
    };
    const qsizetype errors = count(QelStatusTone::error);
    const qsizetype warnings = count(QelStatusTone::warning);
    // Errors hide the number of warnings: two errors and one warning read "2 problems". The checks
    // still list all three.
    if (errors >= 1)
        report.status = {plural(errors, u"problem"), QelStatusTone::error, {}};
    else if (warnings >= 1)
        report.status = {u"Works, "_s + plural(warnings, u"warning"), QelStatusTone::warning, {}};
    else
        report.status = {u"Works"_s, QelStatusTone::ok, {}};
    report.status.facts.append(rt == u"code" ? (codeWithPKCE ? u"Code + PKCE"_s : u"Code"_s)
                               : rt.isEmpty() ? u"No response_type"_s
                                              : rt);
    return report;
}

namespace {

// Three pieces, the middle one Base64 of UTF-8 JSON; its "iss" and "aud" when they are strings.
struct IdTokenSummary
{
    QString claims;
    bool isUnsigned = false; // alg "none" or no signature part: a JWT all the same
    std::optional<QString> alg;
    std::optional<QString> atHash;
};

// None means the text isn't a JWT in form: three pieces, of which the first two aren't empty, and
// a payload that decodes to JSON. No signature is verified, so the claims are only what the token
// says of itself.
std::optional<IdTokenSummary> idTokenSummary(QStringView token)
{
    // An unsigned JWT ends in its dot, so the empty third part counts.
    const QList<QStringView> pieces = token.split(u'.');
    if (pieces.size() != 3 || pieces[0].isEmpty() || pieces[1].isEmpty())
        return std::nullopt;
    const std::optional<QByteArray> bytes = decodeBase64Lenient(pieces[1]);
    if (!bytes)
        return std::nullopt;
    const auto payload = QelJSON::parseUtf8(*bytes);
    if (!payload)
        return std::nullopt;
    IdTokenSummary summary;
    summary.isUnsigned = pieces[2].isEmpty();
    // A header that can't be read doesn't turn the token down; `alg` just stays unset, and an
    // at_hash is then reported as not checked instead of as a mismatch.
    if (const std::optional<QByteArray> headerBytes = decodeBase64Lenient(pieces[0])) {
        if (const auto header = QelJSON::parseUtf8(*headerBytes)) {
            if (const auto alg = stringMember(*header, u"alg")) {
                // Keeps a true from the empty signature: a token that names RS256 but has nothing
                // after its last dot is still unsigned.
                summary.isUnsigned = summary.isUnsigned || JWTFeature::isUnsignedAlgorithm(*alg);
                summary.alg = alg;
            }
        }
    }
    summary.atHash = stringMember(*payload, u"at_hash");
    QStringList parts;
    if (const auto iss = stringMember(*payload, u"iss"))
        parts.append(u"iss "_s + *iss);
    if (const auto aud = stringMember(*payload, u"aud"))
        parts.append(u"aud "_s + *aud);
    summary.claims = parts.join(separator);
    return summary;
}

} // namespace

// Works out the at_hash an id_token should carry for an access token: the left half of its hash in
// Base64url without padding. None when the algorithm's name ends in no known hash size.
std::optional<QString> oidcTokenHash(QStringView token, QStringView alg)
{
    // The hash of the JWS algorithm: its digits, or SHA-512 for EdDSA over Ed25519.
    QCryptographicHash::Algorithm hash;
    if (alg == u"EdDSA" || alg.endsWith(u"512"))
        hash = QCryptographicHash::Sha512;
    else if (alg.endsWith(u"384"))
        hash = QCryptographicHash::Sha384;
    else if (alg.endsWith(u"256"))
        hash = QCryptographicHash::Sha256;
    else
        return std::nullopt;
    // Hashes the token's characters as they stand, without decoding them. For RS256 the digest has
    // 32 bytes, the first 16 are kept, and their Base64url text has 22 characters once the two
    // padding signs are dropped.
    const QByteArray digest = QCryptographicHash::hash(token.toUtf8(), hash);
    return QString::fromLatin1(digest.first(digest.size() / 2).toBase64(QByteArray::Base64UrlEncoding
                                                                         | QByteArray::OmitTrailingEquals));
}

Report inspectTokenResponse(QStringView t)
{
    const auto parsed = QelJSON::parse(t);
    // Text that opens like JSON gets the parser's error and its place. Anything else, such as a
    // pasted URL, isn't treated as broken JSON and gets the plain note below.
    if (!parsed && t.startsWith(u'{'))
        return notJSON(u"token response"_s, t, parsed.error());
    if (!parsed || !parsed->isObject())
        return unreadable(u"Not a token response"_s, QelStatusTone::error, u"Paste the token endpoint’s JSON response."_s);
    const QelJSON &o = *parsed;
    static const QStringList secretMembers{u"access_token"_s, u"refresh_token"_s, u"id_token"_s};

    Report report;
    for (const QelJSON::Member &m : o.members()) {
        const QString key = m.key.toString();
        Row r = row(key, {});
        if (m.value.isString()) {
            r.value = m.value.toString();
        } else if (key == u"expires_in" && m.value.isNumber()) {
            // The row states a length of time, so a leading "in " is removed. The status fact at
            // the end keeps it, where it follows "expires".
            QString relative = relativeTimeText(m.value.toNumber());
            if (relative.startsWith(u"in "))
                relative.remove(0, 3);
            r.value = QelJSON::formatNumber(m.value.toNumber()) + u" s · "_s + relative;
        } else {
            // Numbers, lists, objects and the like are written back as JSON, so members this
            // reader doesn't know still get a row.
            QelJSON::write(m.value, r.value);
        }
        // Tokens are marked by their member name whatever the value's type, so a token given as an
        // object is hidden from the copied text as well.
        r.secret = secretMembers.contains(key) && !(key == u"expires_in" && m.value.isNumber());
        report.rows.append(r);
    }

    const std::optional<QString> tokenType = stringMember(o, u"token_type");
    // Token types ignore case, so the comparison is lowered, but the check repeats the spelling
    // the server sent.
    if (tokenType && (tokenType->toLower() == u"bearer" || tokenType->toLower() == u"dpop"))
        report.checks.append({QelStatusTone::ok, *tokenType + u" token"_s});
    else if (tokenType)
        report.checks.append({QelStatusTone::warning, u"Unusual token_type "_s + *tokenType});
    else
        report.checks.append({QelStatusTone::warning, u"token_type is missing"_s});
    const std::optional<QelJSON> expiresIn = member(o, u"expires_in");
    // Being present is enough to avoid this warning; the fact in the status line needs an actual
    // number.
    if (!expiresIn)
        report.checks.append({QelStatusTone::warning, u"No expires_in: lifetime unknown"_s});
    if (const std::optional<QString> idToken = stringMember(o, u"id_token")) {
        if (const std::optional<IdTokenSummary> summary = idTokenSummary(*idToken)) {
            const QString claims = summary->claims.isEmpty() ? QString() : u": "_s + summary->claims;
            // An unsigned token is an error because its claims prove nothing. A signed one is only
            // info, not ok, since its signature isn't verified here.
            if (summary->isUnsigned)
                report.checks.append({QelStatusTone::error, u"id_token is an unsigned JWT"_s + claims
                                                                + u". Anyone could have written it."_s});
            else
                report.checks.append({QelStatusTone::info, u"id_token is a JWT"_s + claims + u". Signature not checked."_s});
        } else {
            report.checks.append({QelStatusTone::warning, u"id_token isn’t a JWT"_s});
        }
    }
    const std::optional<QString> accessToken = stringMember(o, u"access_token");
    bool atHashMismatch = false;
    if (const std::optional<QString> idToken = stringMember(o, u"id_token"); idToken && accessToken) {
        const std::optional<IdTokenSummary> summary = idTokenSummary(*idToken);
        // An id_token without an at_hash string gets no remark, because the claim is optional in a
        // token endpoint's response.
        if (summary && summary->atHash) {
            const std::optional<QString> expected = oidcTokenHash(*accessToken, summary->alg.value_or(QString()));
            if (!expected)
                report.checks.append({QelStatusTone::info, u"at_hash not checked: the id_token’s alg names no hash"_s});
            else if (*expected == *summary->atHash)
                report.checks.append({QelStatusTone::ok, u"at_hash matches the access_token"_s});
            else
                report.checks.append({QelStatusTone::error, u"at_hash doesn’t match the access_token: the id_token "
                                                            u"wasn’t issued with it"_s});
            // True only when a hash could be computed and differs; an algorithm without a known
            // hash leaves the status alone.
            atHashMismatch = expected && *expected != *summary->atHash;
        }
    }

    // A mismatch takes over the status. Otherwise the tone rests on whether there is an
    // "access_token" member, and the other checks show in their own list without changing it.
    report.status = atHashMismatch ? QelJWTStatus{u"at_hash doesn’t match the access_token"_s, QelStatusTone::error, {}}
                                   : QelJWTStatus{u"Token response"_s,
                                                  member(o, u"access_token") ? QelStatusTone::ok : QelStatusTone::warning, {}};
    if (tokenType)
        report.status.facts.append(*tokenType);
    if (expiresIn && expiresIn->isNumber())
        report.status.facts.append(u"expires "_s + relativeTimeText(expiresIn->toNumber()));
    return report;
}

} // namespace DesktopWorkspace::QelOAuthInspector
