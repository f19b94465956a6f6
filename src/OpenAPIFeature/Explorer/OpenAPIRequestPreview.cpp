/*
 * Resolves an endpoint and the user's draft into a request, then writes it as a cURL command or a
 * fetch snippet. The constructor sorts the parameter values by location into path, query, headers
 * and cookies, then derives the URL and finally the issue from the same trimmed server.
 * curlCommand() and fetchCode() read the finished fields and do not look at the issue, so they
 * give output even when one is set.
 */
#include "OpenAPIFeature/Explorer/OpenAPIRequestPreview.h"

#include "Engines/OpenAPI/OpenAPICurlCommand.h"
#include "HostPlatform/JsonSerialization.h"
#include "HostPlatform/Text.h"
#include "HostPlatform/URLComponents.h"

#include <QMap>
#include <QUrl>

namespace OpenAPIFeature {

using HostPlatform::JsonSerialization;
using HostPlatform::JsonValue;
using HostPlatform::JsonWritingOption;

namespace {

// A path value may keep what a URL path allows except "/", "?", "#" and "%".
QString pathEncoded(const QString &value)
{
    // `a/b c` becomes `a%2Fb%20c` and so stays one path segment. Braces are encoded too, so a
    // filled-in value cannot pass for another parameter's placeholder.
    return QString::fromLatin1(QUrl::toPercentEncoding(value, QByteArrayLiteral("!$&'()*+,=:@")));
}

QString jsonString(const QString &text)
{
    // A JSON string works as a JavaScript string literal too, so quotes and line breaks in the
    // user's text cannot end it early.
    auto written = JsonSerialization::writeText(JsonValue(text), JsonWritingOption::fragmentsAllowed
                                                                   | JsonWritingOption::withoutEscapingSlashes);
    return written ? *written : QStringLiteral("\"\"");
}

QString headersObject(const QList<OpenAPIRequestPreview::Pair> &headers)
{
    // One value per name: with a repeated name the later pair wins, so a derived Content-Type
    // replaces a header parameter spelled the same. Names that differ in case stay separate.
    QMap<QString, QString> byName;
    for (const auto &[name, value] : headers)
        byName.insert(name, value);
    JsonValue::Object members;
    for (auto it = byName.cbegin(); it != byName.cend(); ++it)
        members.append({it.key(), JsonValue(it.value())});
    auto written = JsonSerialization::writeText(JsonValue(std::move(members)),
                                                JsonWritingOption::prettyPrinted | JsonWritingOption::sortedKeys);
    return written ? *written : QStringLiteral("{}");
}

} // namespace

OpenAPIRequestPreview::OpenAPIRequestPreview(const OpenAPISpec::Endpoint &endpoint, const OpenAPIRequestDraft &draft)
    : method(endpoint.method), body(draft.body)
{
    QString path = endpoint.path;
    QStringList cookies;
    QList<Pair> queryItems;
    QStringList missing;
    for (const OpenAPISpec::Parameter &parameter : endpoint.parameters) {
        const QString value = draft.value(parameter);
        const QString &location = parameter.location;
        // Empty means not filled in. A path parameter counts as missing even when not marked
        // required, and its `{name}` stays in the path.
        if (value.isEmpty()) {
            if (parameter.required || location == u"path")
                missing.append(parameter.name);
            continue;
        }
        if (location == u"path")
            path.replace(u'{' + parameter.name + u'}', pathEncoded(value));
        else if (location == u"query")
            queryItems.append({parameter.name, value});
        else if (location == u"header")
            headers.append({parameter.name, value});
        else if (location == u"cookie")
            cookies.append(parameter.name + u'=' + value);
    }
    if (!cookies.isEmpty())
        headers.append({QStringLiteral("Cookie"), cookies.join(QStringLiteral("; "))});
    if (!body.isEmpty() && endpoint.requestBody && !endpoint.requestBody->isEmpty()) {
        const QString &type = *endpoint.requestBody;
        // The text may list several media types: of `application/json, text/plain` the first is
        // sent.
        const qsizetype separator = type.indexOf(QStringLiteral(", "));
        headers.append({QStringLiteral("Content-Type"), separator >= 0 ? type.first(separator) : type});
    }
    const QString server = HostPlatform::Text::trimmedWhitespaceAndNewlines(draft.server).toString();
    url = buildURL(server, path, queryItems);
    issue = findIssue(server, missing);
}

QString OpenAPIRequestPreview::buildURL(const QString &server, const QString &path, const QList<Pair> &queryItems)
{
    QString text = path;
    if (!server.isEmpty()) {
        qsizetype end = server.size();
        // All trailing slashes go, so `/v1//` and `/pets` join as `/v1/pets`; the path must bring
        // its own leading slash.
        while (end > 0 && server.at(end - 1) == u'/')
            --end;
        text = server.first(end) + path;
    }
    if (queryItems.isEmpty())
        return text;
    auto components = HostPlatform::URLComponents::parse(text);
    if (!components)
        return text;
    components->appendQueryItems(queryItems);
    // A literal `+` in a query is widely read as a space, so `a+b` would arrive as `a b`. The
    // replacement covers the whole query, including a part the server text brought along.
    components->query->replace(u'+', QStringLiteral("%2B"));
    return components->text();
}

std::optional<QString> OpenAPIRequestPreview::findIssue(const QString &server, const QStringList &missing)
{
    // The checks run from the server to the parameters, and the first that fails is the one
    // reported.
    if (server.isEmpty())
        return QStringLiteral("Enter a server URL to try this request.");
    const auto components = HostPlatform::URLComponents::parse(server);
    if (!components || !components->scheme || components->scheme->toLower() != u"https" || !components->host
        || components->host->isEmpty())
        return QStringLiteral("Use an HTTPS server URL to run in curl Converter.");
    if (!missing.isEmpty())
        return QStringLiteral("Fill required parameters: ") + missing.join(QStringLiteral(", "));
    return std::nullopt;
}

QString OpenAPIRequestPreview::curlCommand() const
{
    // The URL is whole already; only a path placeholder left unfilled changes, to :name.
    OpenAPICurlRequest request{method, url, {}, {}, {}, std::nullopt};
    // Pairs are passed on one by one, so a repeated name is not merged here as it is in
    // fetchCode().
    for (const auto &[name, value] : headers)
        request.headers.append({name, value});
    if (!body.isEmpty())
        request.body = body;
    return OpenAPICurl::command(request);
}

QString OpenAPIRequestPreview::fetchCode() const
{
    QString code = QStringLiteral("const response = await fetch(") + jsonString(url) + QStringLiteral(", {\n  method: ")
                   + jsonString(method) + QStringLiteral(",\n  headers: ") + headersObject(headers);
    // The body goes in as a string literal, not an object, so the text is sent as typed.
    if (!body.isEmpty())
        code += QStringLiteral(",\n  body: ") + jsonString(body);
    code += QStringLiteral("\n});\n\nconsole.log(response.status);\nconsole.log(await response.text());");
    return code;
}

} // namespace OpenAPIFeature
