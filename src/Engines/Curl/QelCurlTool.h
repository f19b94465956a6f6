#pragma once

#include "Engines/Curl/QelCurlBody.h"
#include "Engines/Curl/QelCurlCode.h"
#include "Engines/Curl/QelCurlParser.h"
#include "Engines/JSON/QelJSON.h"
#include "Engines/Network/QelURLParts.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <expected>
#include <functional>
#include <optional>

namespace DesktopWorkspace {

// One payload member of a detected JSON Web Token.
struct QelCurlClaim
{
    int id = 0;
    QString key;
    QString value;   // a string as is, anything else as compact JSON
    bool isTime = false;
    QString hint;    // the local date of a time claim
    bool operator==(const QelCurlClaim &) const = default;
};

// A JSON Web Token found in a row's value.
struct QelCurlToken
{
    QString raw;       // without any "Bearer" prefix
    QString shown;     // masked
    QString summary;   // "JWT · HS256 · expires in 1d 1h · sub alice"
    QString algorithm;
    QString expiry;    // "expires in …", "expired … ago" or "no expiry"
    bool expired = false;
    QList<QelCurlClaim> claims;
    QelJSON payload;
    bool operator==(const QelCurlToken &) const = default;
};

// A name/value row of the curl inspection.
struct QelCurlRow
{
    int id = 0;
    QString key;
    QString value;
    std::optional<QelCurlToken> token;
    bool operator==(const QelCurlRow &) const = default;
};

// The output formats of the curl tool, by index.
enum QelCurlFormat { parsedFormat = 0, fetchFormat = 1, pythonFormat = 2, httpieFormat = 3 };

// Everything the curl tool shows of one command, built once per (text, format).
struct QelCurlParsed
{
    QelCurlRequest request;              // empty when parsing failed
    std::optional<QelURLParts> url;
    QList<QelCurlRow> query;
    QList<QelCurlRow> headers;
    QList<QelCurlRow> cookies;
    QList<QelCurlRow> form;
    QList<QelCurlRow> auth;
    std::optional<QString> bodyPreviewJSON;
    QString fetchCode;
    std::optional<QelCurlJSONBody> bodyJSON;
    std::optional<QString> error;         // "" (present) for a blank text
    std::optional<QelCurlParser::Failure> failure;
    QString code;                         // the chosen format's snippet
    std::optional<int> secondCommandLine; // a further command starts here; only the first is read
};

// One segment of a JSON Web Token (Base64URL or standard alphabet, padding optional)
// read as UTF-8 JSON. No value when any of the three steps fails.
std::optional<QelJSON> decodeBase64URLJSON(QStringView segment);

// Pretty-printed JSON (two-blank indent) whose lines after the first start with
// `blanks` blanks, so the text lines up where generated code inserts it.
QString indentedJSONText(const QelJSON &value, int blanks);

namespace QelCurlRows {

// `nowSeconds` is seconds since 1970: the "now" of every token expiry.
QList<QelCurlRow> makeRows(const QList<QelCurlPair> &pairs, double nowSeconds);
QelCurlRow makeRow(int id, const QString &key, const QString &value, double nowSeconds);
QelCurlClaim makeClaim(int id, const QString &key, const QelJSON &value);
// "expires in 1d 1h" or "expired 2m 5s ago" for a signed distance in milliseconds.
QString expiryText(double milliseconds);

} // namespace QelCurlRows

// The parsed view of a command for an output format index.
QelCurlParsed buildCurlParsed(QStringView text, int format, double nowSeconds);

// The command as fetch, Python or HTTPie text (empty for any other index); every value
// exactly as pasted, sent as the bytes curl sends.
QString curlOutputCode(const QelCurlRequest &request, const QelURLParts &url, int format);
QString curlFormatName(int format);

// The program a Code-tab target writes for a parsed command, with what it cannot carry of
// the paste said at its top; empty when the command did not parse.
QString curlTargetCode(const QelCurlParsed &parsed, QelCurlCode::Target target, bool envSecrets);
// The same for a pasted command, every value as pasted; the parser's message when the
// command does not read.
// A screen that hides credentials passes how it shows a header or query value (name, value)
// and a URL.
struct QelCurlMask
{
    std::function<QString(QStringView name, QStringView value)> value;
    std::function<QString(QStringView url)> url;
};
std::expected<QString, QString> curlTargetCode(QStringView text, QelCurlCode::Target target,
                                               const std::optional<QelCurlMask> &mask = std::nullopt);

} // namespace DesktopWorkspace
