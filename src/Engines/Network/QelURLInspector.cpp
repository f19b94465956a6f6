#include "Engines/Network/QelURLInspector.h"

#include "Engines/Encoding/QelPercentEncoding.h"
#include "Engines/Network/QelURLParts.h"
#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"
#include "HostPlatform/URLComponents.h"

#include <QUrl>

#include <tuple>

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

// A domain as the URL standard writes it, in ASCII (UTS #46 to punycode), and in Unicode when
// that differs; a host that isn't a valid domain name stays as it was.
std::pair<QString, QString> domainForms(const QString &host)
{
    const QString decoded = HostPlatform::removingPercentEncoding(host).value_or(host);
    const bool international = std::any_of(decoded.begin(), decoded.end(), [](QChar c) { return c.unicode() > 0x7F; })
                               || decoded.startsWith(u"xn--") || decoded.contains(u".xn--");
    if (!international || decoded.startsWith(u'['))
        return {host, {}};
    const QByteArray ace = QUrl::toAce(decoded, QUrl::AceProcessingOption::IgnoreIDNWhitelist);
    if (ace.isEmpty())
        return {host, {}};
    const QString ascii = QString::fromLatin1(ace);
    const QString unicode = QUrl::fromAce(ace, QUrl::AceProcessingOption::IgnoreIDNWhitelist);
    return {ascii, unicode == ascii ? QString() : unicode};
}

} // namespace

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

    const std::optional<QelURLParts> split = QelURLParts::parse(candidate);
    if (!split) {
        const qsizetype colon = candidate.indexOf(u':');
        qsizetype d = 2 + (colon < 0 ? 0 : colon) - (assumed ? 8 : 0);
        return invalid(u"The host is missing after the scheme."_s, d < 2 ? 1 : d);
    }
    if (split->host.isEmpty() && (split->protocolName.startsWith(u"http") || split->protocolName.startsWith(u"ws")))
        return invalid(u"The host is missing after \u201c"_s + split->protocolName + u":\u201d."_s,
                       split->protocolName.size() + 2);

    Parts parts;
    parts.scheme = split->protocolName;
    std::tie(parts.host, parts.hostUnicode) = domainForms(split->host);
    parts.port = split->port;
    parts.path = split->pathname;
    parts.fragment = split->fragment.isEmpty() ? QString() : u'#' + split->fragment;
    parts.assumedScheme = assumed;

    const std::optional<HostPlatform::URLComponents> direct = HostPlatform::URLComponents::parse(candidate);
    QString queryText;
    if (direct) {
        parts.user = direct->user.value_or(QString());
        parts.password = direct->password.value_or(QString());
    }
    if (direct && direct->query) {
        queryText = *direct->query;
    } else if (const qsizetype question = candidate.indexOf(u'?'); question >= 0) {
        const qsizetype hash = candidate.indexOf(u'#', question);
        queryText = candidate.sliced(question + 1, (hash < 0 ? candidate.size() : hash) - question - 1);
    }

    int id = 0;
    for (QStringView piece : QStringView(queryText).split(u'&', Qt::SkipEmptyParts)) {
        const qsizetype equals = piece.indexOf(u'=');
        const QStringView rawKey = equals < 0 ? piece : piece.first(equals);
        const QStringView rawValue = equals < 0 ? QStringView() : piece.sliced(equals + 1);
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
        return percentEncode(text, percentFormSet).replace(u' ', u'+');
    }
    return {};
}

std::optional<QString> decode(QStringView text, Scope scope)
{
    if (scope == Scope::form)
        return HostPlatform::removingPercentEncoding(text.toString().replace(u'+', u' '));
    return HostPlatform::removingPercentEncoding(text);
}

} // namespace DesktopWorkspace::QelURLInspector
