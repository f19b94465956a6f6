#include "Engines/Network/QelURLInspector.h"

#include "Engines/Encoding/QelPercentEncoding.h"
#include "Engines/Network/QelURLParts.h"
#include "Engines/Network/QelWebURL.h"
#include "HostPlatform/URLComponents.h"
#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"

#include <QUrl>

#include <optional>

using namespace Qt::StringLiterals;

namespace DesktopWorkspace::QelURLInspector {

namespace {

namespace Text = HostPlatform::Text;

Invalid invalid(QString hint, qsizetype column)
{
    return Invalid{u"Not a valid URL"_s, std::move(hint), int(std::max<qsizetype>(column, 1))};
}

bool isASCIILetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// "host:8080", "host:8080/x": the text after the first ":" is a port, not the rest of a
// scheme's URL, so the text is a bare host and must not pass as the scheme "host".
bool colonStartsPort(QStringView text)
{
    const qsizetype colon = text.indexOf(u':');
    if (colon < 0)
        return false;
    qsizetype i = colon + 1;
    const qsizetype digitsStart = i;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9')
        ++i;
    if (i == digitsStart)
        return false;
    return i == text.size() || text[i] == u'/' || text[i] == u'?' || text[i] == u'#';
}

// The column in the user's text of an offset into the candidate.
qsizetype userColumn(qsizetype candidateOffset, bool assumed)
{
    return candidateOffset + 1 - (assumed ? 8 : 0);
}

// The host in Unicode where its ASCII form holds punycode labels; empty where it is the same.
QString unicodeHost(const QString &host)
{
    // The prefix can open any label, so both the start of the host and the places after a dot are
    // tested. The test is case-sensitive and relies on a lower-case host.
    if (!host.startsWith(u"xn--") && !host.contains(u".xn--"))
        return {};
    // By default Qt may leave names in ASCII when their top-level domain isn't on its list; the
    // option lifts that. "xn--mnchen-3ya.de" becomes "münchen.de".
    const QString unicode = QUrl::fromAce(host.toLatin1(), QUrl::AceProcessingOption::IgnoreIDNWhitelist);
    return unicode == host ? QString() : unicode;
}

// What is wrong with the host or the port, in the user's words; none where the host is
// simply missing.
std::optional<QString> hostHint(const QelWebURL::Failure &failure)
{
    using Reason = QelWebURL::Failure::Reason;
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // out a new Reason. At run time such a value would end as none, and parse would report a
    // missing host.
    switch (failure.reason) {
    case Reason::noScheme:
    case Reason::missingHost:
        return std::nullopt;
    case Reason::zoneInHost:
        return u"An IPv6 address in a URL can\u2019t name a zone (\u201c"_s + failure.detail
            + u"\u201d): browsers refuse it. Leave the zone out."_s;
    case Reason::invalidIPv6:
        return u"The IPv6 address between [ and ] isn\u2019t valid."_s;
    case Reason::invalidIPv4:
        return u"The host \u201c"_s + failure.detail
            + u"\u201d reads as an IPv4 address, and isn\u2019t one: four numbers from 0 to 255."_s;
    case Reason::forbiddenHostCharacter:
        return u"A host can\u2019t contain \u201c"_s + failure.detail + u"\u201d."_s;
    case Reason::invalidDomain:
        return u"The host \u201c"_s + failure.detail + u"\u201d isn\u2019t a valid domain name."_s;
    case Reason::invalidPort:
        return u"The port must be a number from 0 to 65535."_s;
    }
    return std::nullopt;
}

} // namespace

// The checks run from coarse to fine, so the first problem found is the one reported: scheme,
// blanks, then host and port.
Result parse(QStringView text)
{
    const QStringView trimmed = Text::trimmedWhitespaceAndNewlines(text);
    if (trimmed.isEmpty())
        return Empty{};

    static const HostPlatform::Regex schemePrefix(u"^[a-z][a-z0-9+.-]*:", HostPlatform::Regex::CaseInsensitive);
    QString candidate;
    bool assumed = false;
    if (!colonStartsPort(trimmed) && schemePrefix.containsMatch(trimmed)) {
        candidate = trimmed.toString();
    } else if (const qsizetype p = trimmed.indexOf(u"//"); p >= 0) {
        QStringView hostPart = trimmed.sliced(p + 2);
        const qsizetype stop = std::min<qsizetype>(hostPart.indexOf(u'?') < 0 ? hostPart.size() : hostPart.indexOf(u'?'),
                                                   hostPart.indexOf(u'#') < 0 ? hostPart.size() : hostPart.indexOf(u'#'));
        hostPart = hostPart.first(stop);
        const QStringView before = trimmed.first(p);
        // Nothing before the "//" counts as letters too, so "//example.com" gets the hint about
        // the missing colon below.
        if (!std::all_of(before.begin(), before.end(), isASCIILetter))
            return invalid(u"Expected a scheme such as https:// before \u201c//\u201d."_s, p + 1);
        return invalid(u"The scheme is missing \u201c:\u201d. Try https://"_s + hostPart.toString(), p + 1);
    } else {
        static const HostPlatform::Regex bareHost(u"^[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)+(:\\d+)?([/?#]\\S*)?$");
        if (!bareHost.containsMatch(trimmed))
            return invalid(u"Add a scheme and host, for example https://example.com/path"_s, 1);
        candidate = u"https://"_s + trimmed.toString();
        assumed = true;
    }

    for (qsizetype i = 0; i < candidate.size(); ++i) {
        if (candidate[i].isSpace())
            return invalid(u"URLs can\u2019t contain spaces. Encode them as %20."_s, userColumn(i, assumed));
    }

    const std::expected<QelWebURL, QelWebURL::Failure> url = QelWebURL::parse(candidate);
    if (!url) {
        const QelWebURL::Failure &failure = url.error();
        if (const std::optional<QString> hint = hostHint(failure))
            return invalid(*hint, userColumn(failure.position, assumed));
        const qsizetype colon = candidate.indexOf(u':');
        qsizetype d = 2 + (colon < 0 ? 0 : colon) - (assumed ? 8 : 0);
        return invalid(u"The host is missing after the scheme."_s, d < 2 ? 1 : d);
    }
    // Catches a URL that QelWebURL accepted without a host. The tests are prefixes, so "http"
    // covers https and "ws" covers wss.
    if (url->host.value_or(QString()).isEmpty() && (url->scheme.startsWith(u"http") || url->scheme.startsWith(u"ws")))
        return invalid(u"The host is missing after \u201c"_s + url->scheme + u":\u201d."_s, url->scheme.size() + 2);

    Parts parts;
    parts.scheme = url->scheme;
    parts.host = url->host.value_or(QString());
    parts.hostUnicode = unicodeHost(parts.host);
    parts.port = url->port ? QString::number(*url->port) : QString();
    parts.path = url->path;
    parts.fragment = url->fragment.value_or(QString()).isEmpty() ? QString() : u'#' + *url->fragment;
    parts.user = url->username;
    parts.password = url->password;
    parts.assumedScheme = assumed;
    const QString queryText = url->query.value_or(QString());

    int id = 0;
    // Empty pieces are skipped and get no id: "a=1&&b=2" gives the ids 0 and 1.
    for (QStringView piece : QStringView(queryText).split(u'&', Qt::SkipEmptyParts)) {
        const qsizetype equals = piece.indexOf(u'=');
        const QStringView rawKey = equals < 0 ? piece : piece.first(equals);
        const QStringView rawValue = equals < 0 ? QStringView() : piece.sliced(equals + 1);
        // For "q=a+b%20c" the value stays "a+b%20c", while `decoded` becomes "a b c". An empty
        // key, as in "=v", yields no pair, hence the fallback to the raw key.
        const QList<QelCurlPair> piecePairs = QelURLParts::parseQuery(piece);
        const QList<QelCurlPair> keyPairs = QelURLParts::parseQuery(rawKey);
        Parameter parameter;
        parameter.id = id++;
        parameter.key = keyPairs.isEmpty() ? rawKey.toString() : keyPairs.first().first;
        parameter.value = rawValue.toString();
        parameter.decoded = piecePairs.isEmpty() ? rawValue.toString() : piecePairs.first().second;
        parts.query.append(parameter);
    }
    return parts;
}

Scope scopeFromIndex(qint64 index)
{
    return index == 1 ? Scope::full : index == 2 ? Scope::form : Scope::component;
}

QString encode(QStringView text, Scope scope)
{
    switch (scope) {
    case Scope::component:
        return percentEncode(text, percentComponentSet);
    case Scope::full:
        return percentEncode(text, percentFullURISet);
    case Scope::form:
        // Blanks are replaced after encoding; replaced earlier, they could no longer be told from
        // a "+" in the text. This relies on percentFormSet leaving blanks as they are.
        return percentEncode(text, percentFormSet).replace(u' ', u'+');
    }
    return {};
}

std::optional<QString> decode(QStringView text, Scope scope)
{
    // "+" has to go before the escapes are resolved, or an encoded plus would turn into a blank:
    // "a+b%2Bc" must give "a b+c".
    if (scope == Scope::form)
        return HostPlatform::removingPercentEncoding(text.toString().replace(u'+', u' '));
    return HostPlatform::removingPercentEncoding(text);
}

} // namespace DesktopWorkspace::QelURLInspector
