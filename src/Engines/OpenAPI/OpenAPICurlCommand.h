#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace OpenAPIFeature {

// An operation's request as a curl command that a shell runs as it stands and curl sends as
// shown: every text single-quoted, the body sent as written, and nothing in the address that
// curl would read as a glob. The OpenAPI Viewer, the paste card's endpoint rows and the
// OpenAPI explorer's request preview all write their commands with it.
struct OpenAPICurlRequest
{
    // A value left absent is written as the placeholder ":name".
    using Item = std::pair<QString, std::optional<QString>>;

    QString method;
    QString server; // joined to a non-empty path without its trailing slashes
    QString path;   // as written; each {name} still in it is written as :name
    QList<Item> query; // after any query the address already has, names and values percent-encoded
    QList<Item> headers;
    std::optional<QString> body; // sent with --data-raw, so a leading "@" names no file
    // A form body: each field sent with --data-urlencode "name=value", which curl encodes.
    QList<Item> form;
    // A multipart body: each field sent with --form-string "name=value", taken as text.
    QList<Item> parts;
    // "TOKEN": an "Authorization: Bearer $TOKEN" header, written first, that the shell fills
    // in from the variable. A name that is no shell variable's is written as it stands.
    std::optional<QString> tokenVariable;
};

namespace OpenAPICurl {

// ":id" for "id", the name percent-encoded as in a query.
QString placeholder(const QString &name);

// The address curl is given: the server, the path with its templates as placeholders and any
// brace or bracket it still holds percent-encoded (the host's brackets of an IPv6 address
// kept), then the query.
QString address(const OpenAPICurlRequest &request);

// "curl -X METHOD 'address'", then a line per header and the body, joined by " \" and a line
// feed, with no line feed at the end. Only the token variable is in double quotes.
QString command(const OpenAPICurlRequest &request);

} // namespace OpenAPICurl

} // namespace OpenAPIFeature
