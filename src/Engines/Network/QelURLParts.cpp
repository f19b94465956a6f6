/*
 * Splits a URL into parts the way a browser's URL object shows them, with origin and pathname, and
 * decodes query text into pairs. parse works on HostPlatform's components and adds the rules for
 * known schemes. parseQuery needs no URL around it and can be called on a single piece.
 */
#include "Engines/Network/QelURLParts.h"

#include "HostPlatform/URLComponents.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace DesktopWorkspace {

namespace {

// The known schemes and their default ports (0: none).
std::optional<int> defaultPort(const QString &scheme)
{
    if (scheme == u"http" || scheme == u"ws")
        return 80;
    if (scheme == u"https" || scheme == u"wss")
        return 443;
    if (scheme == u"ftp")
        return 21;
    if (scheme == u"file")
        return 0;
    return std::nullopt;
}

// "+" is replaced first so that "%2B" survives as a plus. With a broken escape the text keeps its
// percent signs but not its pluses: "100%+off" gives "100% off".
QString decodedQueryText(QStringView text)
{
    const QString blanks = text.toString().replace(u'+', u' ');
    return HostPlatform::removingPercentEncoding(blanks).value_or(blanks);
}

} // namespace

std::optional<QelURLParts> QelURLParts::parse(QStringView text)
{
    std::optional<HostPlatform::URLComponents> components = HostPlatform::URLComponents::parse(text);
    if (!components) {
        // What a URL's fragment may hold, plus "#" and "%", stays; the rest is escaped.
        static const QByteArray kept = "!$&'()*+,-./:;=?@_~#%";
        // Keeping "%" spares escapes already present from being encoded twice, and keeping "#"
        // lets the fragment still be split off.
        components = HostPlatform::URLComponents::parse(
            QString::fromLatin1(QUrl::toPercentEncoding(text.toString(), kept)));
    }
    if (!components || !components->scheme || components->scheme->isEmpty())
        return std::nullopt;
    QelURLParts parts;
    // Lower-cased before defaultPort is asked, as that compares exactly.
    parts.protocolName = components->scheme->toLower();
    parts.host = components->host.value_or(QString()).toLower();
    const std::optional<int> knownDefault = defaultPort(parts.protocolName);
    const bool known = knownDefault.has_value();
    const bool isFile = parts.protocolName == u"file";
    if (known && !isFile && parts.host.isEmpty())
        return std::nullopt;
    if (components->port && !components->port->isEmpty()) {
        bool ok = false;
        const qint64 port = components->port->toLongLong(&ok);
        if (!ok || port > 65535)
            return std::nullopt;
        // Drops a default port: 443 vanishes for https but stays for http. A file URL keeps any
        // port given, since its 0 in the table isn't a real default.
        if (!known || port != *knownDefault || isFile)
            parts.port = QString::number(port);
    }
    // Needs parts.port settled, so that a default port doesn't show up in the origin.
    if (known && !isFile)
        parts.origin = parts.protocolName + u"://"_s + parts.host + (parts.port.isEmpty() ? QString() : u':' + parts.port);
    else
        parts.origin = u"null"_s;
    parts.pathname = components->path;
    if (known && parts.pathname.isEmpty())
        parts.pathname = u"/"_s;
    parts.query = parseQuery(components->query.value_or(QString()));
    parts.fragment = components->fragment.value_or(QString());
    parts.user = components->user.value_or(QString());
    return parts;
}

QList<QelCurlPair> QelURLParts::parseQuery(QStringView text)
{
    QList<QelCurlPair> pairs;
    // Splitting precedes decoding, so an encoded "&" stays inside its value: "x=a%26b" is one pair
    // with "a&b". "flag" and "flag=" both give an empty value, and a second "=" belongs to the
    // value.
    for (QStringView piece : text.split(u'&', Qt::SkipEmptyParts)) {
        const qsizetype equals = piece.indexOf(u'=');
        if (equals < 0)
            pairs.append({decodedQueryText(piece), QString()});
        else
            pairs.append({decodedQueryText(piece.first(equals)), decodedQueryText(piece.sliced(equals + 1))});
    }
    return pairs;
}

} // namespace DesktopWorkspace
