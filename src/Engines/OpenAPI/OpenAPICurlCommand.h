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

    // A credential the command sends, its value left to the shell: each variable is written
    // in double quotes, everything around it in single quotes.
    struct Credential
    {
        enum class Kind { basic, digest, bearer, header, query, cookie };
        Kind kind = Kind::bearer;
        QString name;     // the header, query parameter or cookie that carries it
        QString variable; // "TOKEN", "API_KEY"; the user's of basic and digest
        QString password; // the password's variable of basic and digest
    };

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
    QList<Credential> credentials; // written after the token, before the headers
    QList<Item> cookies;           // sent with one -b "a=1; b=2"
    // A multipart body's files: each field sent with -F "name=@$VARIABLE", the file's path
    // in the variable.
    QList<std::pair<QString, QString>> files;
    // Lines the command starts with, each as a shell comment: what the copy chose where the
    // document offers more, or what it can't send.
    QStringList notes;
};

namespace OpenAPICurl {

// ":id" for "id", the name percent-encoded as in a query.
QString placeholder(const QString &name);

// A shell variable's name made of a document's name: upper case, words joined by "_"
// ("ApiKeyAuth" and "api-key" give API_KEY_AUTH and API_KEY); `fallback` when nothing is left.
QString variableName(const QString &name, const QString &fallback);

// The credential an OpenAPI security scheme asks for: HTTP basic or digest from USERNAME and
// PASSWORD, a bearer token, OAuth 2 and OpenID Connect from TOKEN, an API key in its header,
// query or cookie from a variable named after the scheme; none for one curl can't send as a
// header or parameter (mutual TLS, an HTTP scheme it doesn't know). `type` is the scheme's
// type as written, Swagger 2.0's "basic" included.
std::optional<OpenAPICurlRequest::Credential> credential(const QString &schemeName, const QString &type,
                                                         const QString &httpScheme, const QString &in,
                                                         const QString &parameter);

// The address curl is given: the server, the path with its templates as placeholders and any
// brace or bracket it still holds percent-encoded (the host's brackets of an IPv6 address
// kept), then the query.
QString address(const OpenAPICurlRequest &request);

// The notes as comments, then "curl -X METHOD 'address'", then a line per credential, header,
// cookie and body part, joined by " \" and a line feed, with no line feed at the end. Only
// the credentials' variables are in double quotes.
QString command(const OpenAPICurlRequest &request);

} // namespace OpenAPICurl

} // namespace OpenAPIFeature
