/*
 * Writes a parsed curl request as a program or command for one of seven targets. generate() first
 * turns the headers into parts, each either literal text or the name of an environment variable,
 * and then hands them to the writer of the chosen target. Each writer collects lines and joins
 * them with line feeds, taking its literals from quote() or shellQuoted() and its time limit from
 * timeout(). sensitiveLines() works afterwards on the finished text. No state changes between
 * calls; the only statics are constant word lists.
 */
#include "DesktopWorkspace/Engines/QelCurlCode.h"

#include "DesktopWorkspace/Engines/QelCurlTool.h"

#include "HostPlatform/Text.h"


#include <cmath>

using namespace Qt::StringLiterals;

namespace DesktopWorkspace::QelCurlCode {

namespace {

// The literal syntax of a target. fetch and axios share javaScript; HTTPie has no entry because
// its words are quoted for the shell.
enum class Style { javaScript, python, go, swift, rust };

QString quote(QStringView text, Style style)
{
    QString out;
    out.reserve(text.size() + 2);
    out += u'"';
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t scalar = text[i].unicode();
        if (QChar::isHighSurrogate(scalar) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            scalar = QChar::surrogateToUcs4(text[i].unicode(), text[++i].unicode());
        else if (QChar::isSurrogate(scalar))
            scalar = 0xFFFD;
        // Each "continue" here goes on with the loop over the text, past the code below the
        // switch.
        switch (scalar) {
        case U'\t': out += u"\\t"_s; continue;
        case U'\n': out += u"\\n"_s; continue;
        case U'\r': out += u"\\r"_s; continue;
        case U'"': out += u"\\\""_s; continue;
        case U'\\': out += u"\\\\"_s; continue;
        default: break;
        }
        if (scalar < 0x20 || scalar == 0x7F) {
            if (style == Style::swift || style == Style::rust)
                out += u"\\u{"_s + QString::number(uint(scalar), 16).toUpper() + u'}';
            else
                out += u"\\u"_s + QString::number(uint(scalar), 16).toUpper().rightJustified(4, u'0');
            continue;
        }
        out += QString::fromUcs4(&scalar, 1);
    }
    out += u'"';
    return out;
}

// An expression that reads the variable when the generated program runs. The name is inserted
// unescaped, so it must be a plain identifier, as the names from headerParts() are. The Rust form
// ends in "?" and compiles only inside a function that returns a Result, which is why rust()
// declares main that way.
QString envOperand(const QString &name, Style style)
{
    switch (style) {
    case Style::javaScript: return u"process.env."_s + name;
    case Style::python: return u"os.environ[\""_s + name + u"\"]"_s;
    case Style::go: return u"os.Getenv(\""_s + name + u"\")"_s;
    case Style::swift: return u"(ProcessInfo.processInfo.environment[\""_s + name + u"\"] ?? \"\")"_s;
    case Style::rust: return u"env::var(\""_s + name + u"\")?"_s;
    }
    return {};
}

bool hasEnv(const Header &header)
{
    return std::any_of(header.value.begin(), header.value.end(), [](const Part &part) { return part.env; });
}

bool anyEnv(const QList<Header> &headers)
{
    return std::any_of(headers.begin(), headers.end(), hasEnv);
}

// The header's value as source code, its parts joined in order. "Bearer " followed by the variable
// API_TOKEN gives "Bearer " + process.env.API_TOKEN in JavaScript and format!("Bearer {}",
// env::var("API_TOKEN")?) in Rust, where a string literal cannot be the left side of "+".
QString valueExpression(const Header &header, Style style)
{
    if (style == Style::rust && hasEnv(header)) {
        QString templateText;
        QStringList arguments;
        for (const Part &part : header.value) {
            if (part.env) {
                templateText += u"{}"_s;
                arguments.append(envOperand(part.text, style));
            } else {
                templateText += QString(part.text).replace(u"{"_s, u"{{"_s).replace(u"}"_s, u"}}"_s);
            }
        }
        return u"format!("_s + quote(templateText, style) + u", "_s + arguments.join(u", "_s) + u')';
    }
    QStringList operands;
    for (const Part &part : header.value)
        operands.append(part.env ? envOperand(part.text, style) : quote(part.text, style));
    return operands.join(u" + "_s);
}

QString shellQuoted(QStringView text)
{
    // Nothing is special between single quotes, so a quote inside has to close the string, stand
    // escaped and open it again: it's becomes 'it'\''s'.
    return u'\'' + text.toString().replace(u"'"_s, u"'\\''"_s) + u'\'';
}

// Raw literals cannot carry every control character (Go drops carriage returns, a
// compiler refuses NUL, Swift and Rust refuse a bare carriage return), so a body
// holding one is written as a quoted literal.
bool hasControlOtherThan(QStringView text, QStringView allowed)
{
    return std::any_of(text.begin(), text.end(), [allowed](QChar c) {
        return (c.unicode() < 0x20 || c.unicode() == 0x7F) && !allowed.contains(c);
    });
}

// The number signs that, after a double quote, do not occur in the text.
QString rawDelimiter(QStringView text)
{
    QString hashes = u"#"_s;
    // Ends because each round looks for a longer run. For a"#b the text holds "# but not "##, so
    // the result is two signs; a text without quotes gets one.
    while (text.contains(u'"' + hashes))
        hashes += u'#';
    return hashes;
}

// The seconds of the first --max-time or -m flag whose number can be read; a flag with an
// unreadable number is passed over and the search goes on. No value means the writers leave out
// the time limit.
std::optional<double> timeout(const QelCurlRequest &request)
{
    for (const QString &flag : request.flags) {
        // Splits at the first space only: " --max-time 30" gives "--max-time" and "30". A flag
        // without a value gives one piece and is skipped below.
        const QStringList pieces = [&] {
            QStringView rest = flag;
            while (rest.startsWith(u' '))
                rest = rest.sliced(1);
            const qsizetype space = rest.indexOf(u' ');
            if (space < 0)
                return QStringList{rest.toString()};
            const QStringView second = rest.sliced(space + 1);
            return second.isEmpty() ? QStringList{rest.first(space).toString()}
                                    : QStringList{rest.first(space).toString(), second.toString()};
        }();
        if (pieces.size() != 2 || (pieces[0] != u"--max-time" && pieces[0] != u"-m"))
            continue;
        const auto seconds = HostPlatform::Text::readCNumber(pieces[1], {.hexAllowed = true, .finiteOnly = true});
        if (seconds)
            return *seconds;
    }
    return std::nullopt;
}

// Converting a double outside the range of qint64 is undefined, so large values are clamped first.
// The limit 9.2e18 lies just under 2^63, about 9.223e18. It also catches an infinity that the
// writers' multiplication by 1000 can produce. Fractions are cut towards zero: 2.9 gives 2.
qint64 truncated(double value)
{
    if (value >= 9.2e18)
        return std::numeric_limits<qint64>::max();
    if (value <= -9.2e18)
        return std::numeric_limits<qint64>::min();
    return qint64(value);
}

QString secondsText(double seconds)
{
    return QelJSON::formatNumber(seconds);
}

// Writes a JSON value as a Python expression, calling itself for nested values. `indent` is the
// column of the line the value starts on: the closing bracket returns to it, and the entries stand
// four further in. The first line gets no indent, since the caller has already written what
// precedes it.
QString pythonLiteral(const QelJSON &value, int indent)
{
    switch (value.kind()) {
    case QelJSON::Kind::Bool: return value.toBool() ? u"True"_s : u"False"_s;
    case QelJSON::Kind::Null: return u"None"_s;
    case QelJSON::Kind::Number: return value.toJSONText();
    case QelJSON::Kind::String: return quote(value.toString(), Style::python);
    case QelJSON::Kind::Array:
    case QelJSON::Kind::Object: break;
    }
    // Only arrays and objects get here; the switch has returned for the other kinds.
    const bool isArray = value.isArray();
    if (value.size() == 0)
        return isArray ? u"[]"_s : u"{}"_s;
    const QString pad(indent + 4, u' ');
    QStringList lines;
    if (isArray) {
        for (const QelJSON &item : value.items())
            lines.append(pad + pythonLiteral(item, indent + 4));
    } else {
        for (const QelJSON::Member &member : value.members())
            lines.append(pad + quote(member.key, Style::python) + u": "_s + pythonLiteral(member.value, indent + 4));
    }
    // For {"a": 1} and an indent of 4 this gives "{", then "a": 1, after eight blanks, then "}"
    // after four. The last entry also ends in a comma, which Python accepts.
    return (isArray ? u"[\n"_s : u"{\n"_s) + lines.join(u",\n"_s) + u",\n"_s + QString(indent, u' ')
        + (isArray ? u']' : u'}');
}

void appendHeaderBlock(QStringList &lines, const QList<Header> &headers, Style style, const QString &open,
                       const QString &indent, const QString &close)
{
    // Without headers the opening and closing lines are left out too, so no empty block appears in
    // the program.
    if (headers.isEmpty())
        return;
    lines.append(open);
    for (const Header &header : headers)
        lines.append(indent + quote(header.name, style) + u": "_s + valueExpression(header, style) + u',');
    lines.append(close);
}

// Decides which part of a header's value is replaced by an environment variable. The list is never
// empty, which valueExpression() needs to produce an operand. Names are compared in lower case, so
// "X-API-Key" and "x-api-key" are treated alike.
QList<Part> headerParts(const QelCurlPair &header, bool envSecrets)
{
    if (!envSecrets)
        return {{header.second, false}};
    const QString name = header.first.toLower();
    if (name == u"authorization" || name == u"proxy-authorization") {
        QStringView value = header.second;
        while (value.startsWith(u' '))
            value = value.sliced(1);
        const qsizetype space = value.indexOf(u' ');
        // With text on both sides of the space, the scheme stays readable and only the rest is
        // replaced: "Bearer abc" becomes "Bearer " and API_TOKEN. A value of one word, or a scheme
        // with nothing but one space after it, is replaced whole by AUTH_TOKEN.
        if (space > 0 && space + 1 < value.size()) {
            const QString scheme = value.first(space).toString();
            const QString lower = scheme.toLower();
            return {{scheme + u' ', false},
                    {lower == u"basic" ? u"BASIC_AUTH"_s : lower == u"bearer" ? u"API_TOKEN"_s : u"AUTH_TOKEN"_s, true}};
        }
        return {{u"AUTH_TOKEN"_s, true}};
    }
    if (name == u"cookie")
        return {{u"COOKIE"_s, true}};
    static const QStringList keyHeaders = {u"x-api-key"_s, u"api-key"_s, u"x-auth-token"_s,
                                           u"x-csrf-token"_s, u"x-access-token"_s, u"private-token"_s};
    if (keyHeaders.contains(name))
        return {{u"API_KEY"_s, true}};
    return {{header.second, false}};
}

} // namespace

QString title(Target target)
{
    switch (target) {
    case Target::fetch: return u"fetch"_s;
    case Target::axios: return u"axios"_s;
    case Target::python: return u"Python requests"_s;
    case Target::go: return u"Go net/http"_s;
    case Target::swift: return u"Swift URLSession"_s;
    case Target::rust: return u"Rust reqwest"_s;
    case Target::httpie: return u"HTTPie"_s;
    }
    return {};
}

// Brings an index outside the range to the nearest target, so -1 gives the first one. This relies
// on the enumerators running from 0 to targetCount - 1 without gaps.
Target targetAt(int index)
{
    return Target(std::clamp(index, 0, targetCount - 1));
}

// One entry for each header, in the order of the request, with repeated names kept.
QList<Header> parts(const QelCurlRequest &request, bool envSecrets)
{
    QList<Header> headers;
    headers.reserve(request.headers.size());
    for (const QelCurlPair &header : request.headers)
        headers.append({header.first, headerParts(header, envSecrets)});
    return headers;
}

QString fetch(const QelCurlRequest &request, const QList<Header> &headers, const std::optional<QelJSON> &bodyJSON)
{
    const Style style = Style::javaScript;
    QStringList lines = {u"const res = await fetch("_s + quote(request.url, style) + u", {"_s,
                         u"  method: "_s + quote(request.method, style) + u','};
    appendHeaderBlock(lines, headers, style, u"  headers: {"_s, u"    "_s, u"  },"_s);
    const QString body = request.body();
    // A body that is JSON is written as an object literal and turned into text at run time; other
    // text becomes a quoted literal. The indent of 2 matches the property's own line. An empty
    // body leaves the property out.
    if (!body.isEmpty())
        lines.append(u"  body: "_s
                     + (bodyJSON ? u"JSON.stringify("_s + indentedJSONText(*bodyJSON, 2) + u')' : quote(body, style))
                     + u',');
    // AbortSignal.timeout takes whole milliseconds. Multiplying before cutting keeps fractions of
    // a second: 2.5 gives 2500.
    if (const auto t = timeout(request))
        lines.append(u"  signal: AbortSignal.timeout("_s + QString::number(truncated(*t * 1000)) + u"),"_s);
    lines.append(u"});"_s);
    lines.append(u"const data = await res.json();"_s);
    return lines.join(u'\n');
}

QString axios(const QelCurlRequest &request, const QList<Header> &headers, const std::optional<QelJSON> &bodyJSON)
{
    const Style style = Style::javaScript;
    QStringList lines = {u"import axios from \"axios\";"_s, QString(), u"const res = await axios({"_s,
                         u"  method: "_s + quote(request.method.toLower(), style) + u',',
                         u"  url: "_s + quote(request.url, style) + u','};
    appendHeaderBlock(lines, headers, style, u"  headers: {"_s, u"    "_s, u"  },"_s);
    const QString body = request.body();
    // axios serializes an object given as data itself, so no JSON.stringify is needed here.
    if (!body.isEmpty())
        lines.append(u"  data: "_s + (bodyJSON ? indentedJSONText(*bodyJSON, 2) : quote(body, style)) + u',');
    if (const auto t = timeout(request))
        lines.append(u"  timeout: "_s + QString::number(truncated(*t * 1000)) + u',');
    lines.append(u"});"_s);
    lines.append(u"console.log(res.data);"_s);
    return lines.join(u'\n');
}

QString python(const QelCurlRequest &request, const QelURLParts &url, const QList<Header> &headers,
               const std::optional<QelJSON> &bodyJSON)
{
    const Style style = Style::python;
    static const QStringList shortcuts = {u"get"_s, u"post"_s, u"put"_s, u"patch"_s, u"delete"_s, u"head"_s, u"options"_s};
    QStringList lines;
    // The import is written only if some header reads os.environ, the same condition under which
    // valueExpression() emits it.
    if (anyEnv(headers))
        lines.append(u"import os"_s);
    lines.append(u"import requests"_s);
    lines.append(QString());
    const QString lower = request.method.toLower();
    // requests has a function for each of the listed methods; another one, such as PURGE, goes as
    // the first argument of requests.request. Both forms leave the parenthesis open for the
    // arguments that follow.
    lines.append(u"resp = "_s
                 + (shortcuts.contains(lower) ? u"requests."_s + lower + u'('
                                              : u"requests.request("_s + quote(request.method, style) + u','));
    // The query is left out of the address because requests appends `params` to it; with both, the
    // query would be sent twice.
    lines.append(u"    "_s + quote(url.origin + url.pathname, style) + u',');
    if (!url.query.isEmpty()) {
        lines.append(u"    params={"_s);
        for (const QelCurlPair &item : url.query)
            lines.append(u"        "_s + quote(item.first, style) + u": "_s + quote(item.second, style) + u',');
        lines.append(u"    },"_s);
    }
    appendHeaderBlock(lines, headers, style, u"    headers={"_s, u"        "_s, u"    },"_s);
    const QString body = request.body();
    if (!body.isEmpty()) {
        if (bodyJSON)
            lines.append(u"    json="_s + pythonLiteral(*bodyJSON, 4) + u',');
        else
            lines.append(u"    data="_s + quote(body, style) + u',');
    }
    if (const auto t = timeout(request))
        lines.append(u"    timeout="_s + secondsText(*t) + u',');
    lines.append(u")"_s);
    lines.append(u"resp.raise_for_status()"_s);
    lines.append(u"print(resp.json())"_s);
    return lines.join(u'\n');
}

QString go(const QelCurlRequest &request, const QList<Header> &headers)
{
    const Style style = Style::go;
    const QString body = request.body();
    const std::optional<double> t = timeout(request);
    // Go refuses to compile a file with an unused import, so os, strings and time are added under
    // the same conditions as the code below that uses them. Change both together.
    QStringList imports = {u"fmt"_s, u"io"_s, u"net/http"_s};
    if (anyEnv(headers))
        imports.append(u"os"_s);
    if (!body.isEmpty())
        imports.append(u"strings"_s);
    if (t)
        imports.append(u"time"_s);
    imports.sort();
    QStringList lines = {u"package main"_s, QString(), u"import ("_s};
    for (const QString &path : std::as_const(imports))
        lines.append(u"\t\""_s + path + u'"');
    lines.append(u")"_s);
    lines.append(QString());
    lines.append(u"func main() {"_s);
    if (!body.isEmpty()) {
        // A raw literal between backquotes shows a JSON body without escapes, but it cannot
        // contain a backquote. Tabs and line feeds may stay as they are.
        const bool raw = !body.contains(u'`') && !hasControlOtherThan(body, u"\t\n");
        lines.append(u"\tbody := strings.NewReader("_s + (raw ? u'`' + body + u'`' : quote(body, style)) + u')');
    }
    lines.append(u"\treq, err := http.NewRequest("_s + quote(request.method, style) + u", "_s + quote(request.url, style)
                 + u", "_s + (body.isEmpty() ? u"nil"_s : u"body"_s) + u')');
    lines.append(u"\tif err != nil {"_s);
    lines.append(u"\t\tpanic(err)"_s);
    lines.append(u"\t}"_s);
    // Add, unlike Set, keeps the earlier values when a header name occurs more than once.
    for (const Header &header : headers)
        lines.append(u"\treq.Header.Add("_s + quote(header.name, style) + u", "_s
                     + valueExpression(header, style).replace(u"\" + os."_s, u"\"+os."_s) + u')');
    if (t)
        lines.append(u"\tclient := &http.Client{Timeout: "_s + QString::number(truncated(*t)) + u" * time.Second}"_s);
    else
        lines.append(u"\tclient := &http.Client{}"_s);
    // Go allows := here although err already exists, because resp is new.
    lines.append(u"\tresp, err := client.Do(req)"_s);
    lines.append(u"\tif err != nil {"_s);
    lines.append(u"\t\tpanic(err)"_s);
    lines.append(u"\t}"_s);
    lines.append(u"\tdefer resp.Body.Close()"_s);
    lines.append(u"\tdata, _ := io.ReadAll(resp.Body)"_s);
    lines.append(u"\tfmt.Println(resp.Status, string(data))"_s);
    lines.append(u"}"_s);
    return lines.join(u'\n');
}

QString swift(const QelCurlRequest &request, const QList<Header> &headers)
{
    const Style style = Style::swift;
    QStringList lines = {u"import Foundation"_s, QString(),
                         u"var request = URLRequest(url: URL(string: "_s + quote(request.url, style) + u")!)"_s,
                         u"request.httpMethod = "_s + quote(request.method, style)};
    // addValue joins the values of a repeated header, where setValue would replace the earlier
    // one.
    for (const Header &header : headers)
        lines.append(u"request.addValue("_s + valueExpression(header, style) + u", forHTTPHeaderField: "_s
                     + quote(header.name, style) + u')');
    const QString body = request.body();
    if (!body.isEmpty()) {
        // A literal on one line cannot contain a line feed, and in a raw literal a backslash
        // followed by the number signs still starts an escape. Bodies with either are written with
        // quote().
        const bool quoted = body.contains(u'\n') || body.contains(u'\\') || hasControlOtherThan(body, u"\t");
        QString literal;
        if (quoted) {
            literal = quote(body, style);
        } else {
            const QString hashes = rawDelimiter(body);
            literal = hashes + u'"' + body + u'"' + hashes;
        }
        lines.append(u"request.httpBody = Data("_s + literal + u".utf8)"_s);
    }
    if (const auto t = timeout(request))
        lines.append(u"request.timeoutInterval = "_s + secondsText(*t));
    lines.append(QString());
    lines.append(u"let (data, response) = try await URLSession.shared.data(for: request)"_s);
    lines.append(u"print((response as? HTTPURLResponse)?.statusCode ?? 0, String(decoding: data, as: UTF8.self))"_s);
    return lines.join(u'\n');
}

QString rust(const QelCurlRequest &request, const QList<Header> &headers)
{
    const Style style = Style::rust;
    static const QStringList methods = {u"GET"_s, u"POST"_s, u"PUT"_s, u"PATCH"_s, u"DELETE"_s, u"HEAD"_s, u"OPTIONS"_s};
    // The listed methods exist as constants of reqwest::Method. The comparison is case-sensitive,
    // so "get" is built from its bytes, which can fail at run time and therefore carries "?".
    const QString method = methods.contains(request.method)
        ? u"reqwest::Method::"_s + request.method
        : u"reqwest::Method::from_bytes("_s + quote(request.method, style) + u".as_bytes())?"_s;
    const std::optional<double> t = timeout(request);
    QStringList lines;
    if (anyEnv(headers))
        lines.append(u"use std::env;"_s);
    if (t)
        lines.append(u"use std::time::Duration;"_s);
    // Separates the use lines from main; without any, the program starts at the attribute.
    if (!lines.isEmpty())
        lines.append(QString());
    lines.append(u"#[tokio::main]"_s);
    // The boxed error type lets "?" pass on errors of different types: a missing variable, a
    // refused method or a failed request.
    lines.append(u"async fn main() -> Result<(), Box<dyn std::error::Error>> {"_s);
    if (t) {
        lines.append(u"    let client = reqwest::Client::builder()"_s);
        lines.append(u"        .timeout(Duration::from_secs("_s + QString::number(truncated(*t)) + u"))"_s);
        lines.append(u"        .build()?;"_s);
    } else {
        lines.append(u"    let client = reqwest::Client::new();"_s);
    }
    lines.append(u"    let res = client"_s);
    lines.append(u"        .request("_s + method + u", "_s + quote(request.url, style) + u')');
    for (const Header &header : headers)
        lines.append(u"        .header("_s + quote(header.name, style) + u", "_s + valueExpression(header, style) + u')');
    const QString body = request.body();
    if (!body.isEmpty()) {
        // Raw Rust strings know no escapes and may span lines, so backslashes and line feeds stay
        // as they are here, unlike in swift(). Only the quote followed by the number signs ends
        // them.
        if (hasControlOtherThan(body, u"\t\n")) {
            lines.append(u"        .body("_s + quote(body, style) + u')');
        } else {
            const QString hashes = rawDelimiter(body);
            lines.append(u"        .body(r"_s + hashes + u'"' + body + u'"' + hashes + u')');
        }
    }
    lines.append(u"        .send()"_s);
    lines.append(u"        .await?;"_s);
    lines.append(u"    println!(\"{} {}\", res.status(), res.text().await?);"_s);
    lines.append(u"    Ok(())"_s);
    lines.append(u"}"_s);
    return lines.join(u'\n');
}

QString httpie(const QelCurlRequest &request, const QList<Header> &headers)
{
    // A method of ASCII letters needs no quoting in a shell; anything else, an empty method
    // included, is quoted so that it remains one word.
    const bool letters = !request.method.isEmpty() && std::all_of(request.method.begin(), request.method.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    });
    QStringList lines = {u"http "_s + (letters ? request.method : shellQuoted(request.method)) + u' '
                         + shellQuoted(request.url) + u" \\"_s};
    for (const Header &header : headers) {
        QString line = u"  "_s + shellQuoted(header.name + u':');
        // Pieces without a space between them form one shell word: 'Authorization:''Bearer
        // '"$API_TOKEN". The variable stands in double quotes because single quotes would prevent
        // its expansion, and without quotes its value could be split at blanks.
        for (const Part &part : header.value)
            line += part.env ? u"\"$"_s + part.text + u'"' : shellQuoted(part.text);
        lines.append(line + u" \\"_s);
    }
    if (const auto t = timeout(request))
        lines.append(u"  --timeout="_s + secondsText(*t) + u" \\"_s);
    const QString body = request.body();
    if (!body.isEmpty())
        lines.append(u"  --raw "_s + shellQuoted(body));
    QString text = lines.join(u'\n');
    // Without a body the last line still ends in a continuation, which would make the shell wait
    // for more input. With a body the text ends in a single quote and is left alone.
    if (text.endsWith(u" \\"))
        text.chop(2);
    return text;
}

// Only fetch, axios and Python use bodyJSON; the other writers take the body's text from the
// request. `url` serves Python alone, which needs the query apart from the address.
QString generate(Target target, const QelCurlRequest &request, const QelURLParts &url,
                 const std::optional<QelJSON> &bodyJSON, bool envSecrets)
{
    const QList<Header> headers = parts(request, envSecrets);
    switch (target) {
    case Target::fetch: return fetch(request, headers, bodyJSON);
    case Target::axios: return axios(request, headers, bodyJSON);
    case Target::python: return python(request, url, headers, bodyJSON);
    case Target::go: return go(request, headers);
    case Target::swift: return swift(request, headers);
    case Target::rust: return rust(request, headers);
    case Target::httpie: return httpie(request, headers);
    }
    return {};
}

// The numbers, counted from 1, of the lines that mention a credential header or one of its
// variables. The comparison ignores case and accepts a match anywhere in the line, so BASIC_AUTH
// is found through "basic_auth", and a body or address containing "cookie" counts as well.
QList<int> sensitiveLines(const QString &snippet)
{
    static const QStringList words = {u"authorization"_s, u"cookie"_s, u"api-key"_s, u"auth-token"_s,
                                      u"api_token"_s, u"basic_auth"_s, u"api_key"_s};
    QList<int> numbers;
    int number = 0;
    for (QStringView line : QStringView(snippet).split(u'\n')) {
        ++number;
        const QString lower = line.toString().toLower();
        if (std::any_of(words.begin(), words.end(), [&](const QString &word) { return lower.contains(word); }))
            numbers.append(number);
    }
    return numbers;
}

} // namespace DesktopWorkspace::QelCurlCode
