/*
 * Splits a URL reference into its components, writes it back, and reads or extends its query.
 * `parse` peels the text from the outside in: fragment, query, scheme, authority, and what remains
 * is the path. Components stay percent-encoded, and an absent one differs from an empty one, which
 * lets `text` put each delimiter back where it stood. Decoding happens only in `queryItems` and in
 * the free function `removingPercentEncoding`.
 */
#include "HostPlatform/URLComponents.h"

#include <QByteArray>
#include <QStringDecoder>
#include <QUrl>

#include <cctype>

namespace HostPlatform {

namespace {

bool isAlpha(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isHex(QChar c)
{
    return isDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool isUnreserved(QChar c)
{
    return isAlpha(c) || isDigit(c) || c == u'-' || c == u'.' || c == u'_' || c == u'~';
}

bool isSubDelimiter(QChar c)
{
    switch (c.unicode()) {
    case u'!': case u'$': case u'&': case u'\'': case u'(': case u')':
    case u'*': case u'+': case u',': case u';': case u'=':
        return true;
    default:
        return false;
    }
}

// Every character is unreserved, a sub-delimiter, one of `extra`, or part of a
// complete percent escape.
bool isValidComponent(QStringView text, QStringView extra)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'%') {
            // Two more characters must follow the "%": "%4" fails here, while "%41" passes.
            if (i + 2 >= text.size())
                return false;
            if (!isHex(text[i + 1]) || !isHex(text[i + 2]))
                return false;
            // With the loop's own increment this steps over all three characters of the escape.
            i += 2;
            continue;
        }
        if (!isUnreserved(c) && !isSubDelimiter(c) && !extra.contains(c))
            return false;
    }
    return true;
}

// Gives a result for any input, unlike `removingPercentEncoding`, which reports broken text. A "+"
// stays a "+" and does not become a space.
QString percentDecoded(QStringView text)
{
    return QUrl::fromPercentEncoding(text.toLatin1());
}

} // namespace

// Works on bytes because one character may span several escapes: "%C3%A9" gives two bytes that
// only together decode to "é".
std::optional<QString> removingPercentEncoding(QStringView text)
{
    if (!text.contains(u'%'))
        return text.toString();
    QByteArray bytes;
    const QByteArray utf8 = text.toUtf8();
    bytes.reserve(utf8.size());
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        if (utf8.at(i) != '%') {
            bytes.append(utf8.at(i));
            continue;
        }
        // The cast to `uchar` matters: bytes of non-ASCII characters may be negative as `char`,
        // which `isxdigit` does not accept.
        if (i + 2 >= utf8.size() || !std::isxdigit(uchar(utf8.at(i + 1))) || !std::isxdigit(uchar(utf8.at(i + 2))))
            return std::nullopt;
        bytes.append(char(QByteArray(utf8.constData() + i + 1, 2).toInt(nullptr, 16)));
        i += 2;
    }
    // `Stateless` makes a sequence cut off at the end an error instead of leaving it pending for a
    // further call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder does its work on conversion to QString, so `hasError` means something only after
    // this line.
    QString decoded = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return decoded;
}

std::optional<URLComponents> URLComponents::parse(QStringView text)
{
    URLComponents parts;
    QStringView rest = text;

    // The fragment goes first because it may itself hold "?", "/" and ":". In "p#a?b" the fragment
    // is "a?b" and there is no query. The query goes next for the same reason, so that "p?a:b"
    // shows no scheme.
    const qsizetype hash = rest.indexOf(u'#');
    if (hash >= 0) {
        const QStringView fragment = rest.sliced(hash + 1);
        if (!isValidComponent(fragment, u":@/?"))
            return std::nullopt;
        parts.fragment = fragment.toString();
        rest = rest.first(hash);
    }
    const qsizetype question = rest.indexOf(u'?');
    if (question >= 0) {
        const QStringView query = rest.sliced(question + 1);
        if (!isValidComponent(query, u":@/?"))
            return std::nullopt;
        parts.query = query.toString();
        rest = rest.first(question);
    }

    // A scheme is letters, digits, "+", "-" and "." before the first ":", starting
    // with a letter, and only when no "/" comes before that ":".
    const qsizetype colon = rest.indexOf(u':');
    const qsizetype slash = rest.indexOf(u'/');
    // In "a/b:c" the slash comes first, so the whole text is a path; "1a:b" is rejected, as its
    // scheme starts with a digit.
    if (colon > 0 && (slash < 0 || colon < slash)) {
        const QStringView scheme = rest.first(colon);
        bool valid = isAlpha(scheme.front());
        for (QChar c : scheme)
            valid = valid && (isAlpha(c) || isDigit(c) || c == u'+' || c == u'-' || c == u'.');
        if (!valid)
            return std::nullopt;
        parts.scheme = scheme.toString();
        rest = rest.sliced(colon + 1);
    }

    if (rest.startsWith(u"//")) {
        rest = rest.sliced(2);
        const qsizetype pathStart = rest.indexOf(u'/');
        QStringView authority = pathStart >= 0 ? rest.first(pathStart) : rest;
        // The path keeps its leading "/"; without one it is empty.
        rest = pathStart >= 0 ? rest.sliced(pathStart) : QStringView();
        // Splitting at the last "@" leaves any earlier one in the user info, where validation
        // rejects it.
        const qsizetype at = authority.lastIndexOf(u'@');
        if (at >= 0) {
            const QStringView userInfo = authority.first(at);
            if (!isValidComponent(userInfo, u":"))
                return std::nullopt;
            // Only the first ":" separates, so "u:p:q" gives user "u" and password "p:q".
            const qsizetype separator = userInfo.indexOf(u':');
            if (separator >= 0) {
                parts.user = userInfo.first(separator).toString();
                parts.password = userInfo.sliced(separator + 1).toString();
            } else {
                parts.user = userInfo.toString();
            }
            authority = authority.sliced(at + 1);
        }
        QStringView host = authority;
        // A bracketed host holds colons of its own, so the port is sought after the "]".
        // "[::1]:80" gives host "[::1]", brackets kept, and port "80".
        if (authority.startsWith(u'[')) {
            const qsizetype close = authority.indexOf(u']');
            if (close < 0)
                return std::nullopt;
            host = authority.first(close + 1);
            const QStringView inside = host.sliced(1, host.size() - 2);
            for (QChar c : inside) {
                if (!isHex(c) && c != u':' && c != u'.')
                    return std::nullopt;
            }
            const QStringView after = authority.sliced(close + 1);
            if (!after.isEmpty()) {
                if (!after.startsWith(u':'))
                    return std::nullopt;
                parts.port = after.sliced(1).toString();
            }
        } else {
            const qsizetype portColon = authority.lastIndexOf(u':');
            if (portColon >= 0) {
                host = authority.first(portColon);
                // "h:" gives a port that is present but empty; it passes the digit check below,
                // and `text` writes the ":" back.
                parts.port = authority.sliced(portColon + 1).toString();
            }
            if (!isValidComponent(host, u""))
                return std::nullopt;
        }
        if (parts.port) {
            for (QChar c : *parts.port) {
                if (!isDigit(c))
                    return std::nullopt;
            }
        }
        // Set even when empty: a present host records that "//" was there.
        parts.host = host.toString();
    }

    if (!isValidComponent(rest, u":@/"))
        return std::nullopt;
    parts.path = rest.toString();
    return parts;
}

// No query gives nothing, while an empty query gives an empty list. "a=1&&b" yields three items:
// "a" with "1", one with an empty name, and "b" without a value.
std::optional<QList<URLComponents::QueryItem>> URLComponents::queryItems() const
{
    if (!query)
        return std::nullopt;
    QList<QueryItem> items;
    if (query->isEmpty())
        return items;
    for (QStringView piece : QStringView(*query).split(u'&')) {
        QueryItem item;
        // Later "=" signs belong to the value: "a=b=c" is "a" with "b=c".
        const qsizetype equals = piece.indexOf(u'=');
        if (equals >= 0) {
            item.encodedName = piece.first(equals).toString();
            item.encodedValue = piece.sliced(equals + 1).toString();
            item.value = percentDecoded(*item.encodedValue);
        } else {
            item.encodedName = piece.toString();
        }
        item.name = percentDecoded(item.encodedName);
        items.append(item);
    }
    return items;
}

void URLComponents::appendQueryItems(const QList<std::pair<QString, QString>> &items)
{
    // Everything a query may hold as it is, except the two characters that split it.
    static const QByteArray kept = QByteArrayLiteral("!$'()*+,;:@/?");
    // The name "a&b" with the value "c=d" is written as "a%26b=c%3Dd"; a "%" is escaped too, so
    // text that looks encoded survives a round trip.
    const auto encode = [](const QString &text) { return QString::fromLatin1(QUrl::toPercentEncoding(text, kept)); };
    QString written = query.value_or(QString());
    for (const auto &[name, value] : items) {
        if (!written.isEmpty())
            written += u'&';
        written += encode(name) + u'=' + encode(value);
    }
    // Assigned even when `items` is empty, so an absent query becomes a present, empty one.
    query = written;
}

// Nothing is encoded or checked here, so fields must already be in encoded form. User, password
// and port are written only with a host, and a password only with a user.
QString URLComponents::text() const
{
    QString out;
    if (scheme)
        out += *scheme + u':';
    if (host) {
        out += QStringLiteral("//");
        if (user) {
            out += *user;
            if (password)
                out += u':' + *password;
            out += u'@';
        }
        out += *host;
        if (port)
            out += u':' + *port;
    }
    out += path;
    if (query)
        out += u'?' + *query;
    if (fragment)
        out += u'#' + *fragment;
    return out;
}

} // namespace HostPlatform
