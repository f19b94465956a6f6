/*
 * Writes an HTTP request draft out as source text for Python requests, HTTPie, Go and JavaScript
 * fetch. Each generator works alone, gathering lines or words and joining them at the end, with no
 * state kept between calls. They share requestBodyText for the body and quote inserted values by
 * the target's rules. Python and JavaScript first try to parse the body as JSON and write it as a
 * native value, falling back to a quoted string; HTTPie and Go pass the text on as it is.
 */
#include "Engines/Inspection/PasteRequestSnippets.h"

#include "Engines/Inspection/InspectionText.h"
#include "Engines/Inspection/PasteFormat.h"

#include <QStringDecoder>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature {

namespace {

// Serves as the string literal in the Python and JavaScript output as well, and in Go when a raw
// string will not do. Quotes and line breaks are escaped, so the literal stays on one line.
QString J(const QString &text)
{
    return InspectionText::jsonStringLiteral(text);
}

QString urlText(const AppContracts::HTTPRequestDraft &request)
{
    return request.url.toString(QUrl::FullyEncoded);
}

// The POSIX shell idiom: single quotes, each inner quote written as '\''.
QString shellQuoted(const QString &text)
{
    // For example, it's becomes 'it'\''s': close the quote, add an escaped quote, open again. The
    // shell expands nothing inside single quotes, so a dollar sign stays literal.
    QString quoted = text;
    quoted.replace(u"'"_s, u"'\\''"_s);
    return u'\'' + quoted + u'\'';
}

// A raw string when it can hold the text, else a JSON string literal.
QString goLiteral(const QString &text)
{
    // A Go raw string cannot contain a backtick. A line break would be legal but would spread the
    // call over several lines, so it takes the escaped form too.
    if (!text.contains(u'`') && !text.contains(u'\n'))
        return u'`' + text + u'`';
    return J(text);
}

// Gives nothing both for a missing body and for text that is not JSON, so callers test the body
// itself to tell the two apart.
std::optional<OrderedJSON> jsonBody(const std::optional<QString> &body)
{
    if (!body)
        return std::nullopt;
    auto parsed = OrderedJSON::parse(*body);
    if (!parsed)
        return std::nullopt;
    return std::move(*parsed);
}

} // namespace

std::optional<QString> PasteRequestSnippets::requestBodyText(const AppContracts::HTTPRequestDraft &request)
{
    // An empty body counts as no body, so the generators leave out the body argument altogether.
    if (!request.body || request.body->isEmpty())
        return std::nullopt;
    // Stateless means the bytes are decoded as one complete text, with no partial character held
    // back for a later call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    return QString(decoder.decode(*request.body));
}

// Recurses through the value, with level as the depth of the closing bracket and items one step
// deeper. The opening bracket gets no indent because it follows a key or an assignment. At level
// 0, {"a":[true]} puts "a" at 4 spaces, True at 8 and the inner closing bracket at 4.
QString PasteRequestSnippets::pythonLiteral(const OrderedJSON &value, int level)
{
    const QString unit = u"    "_s;
    const QString itemIndent = unit.repeated(level + 1);
    const QString closingIndent = unit.repeated(level);
    switch (value.kind()) {
    case OrderedJSON::Kind::object: {
        if (value.members().isEmpty())
            return u"{}"_s;
        QStringList lines;
        for (const OrderedJSON::Member &member : value.members())
            lines.append(itemIndent + J(member.key) + u": "_s + pythonLiteral(member.value, level + 1) + u',');
        return u"{\n"_s + lines.join(u'\n') + u'\n' + closingIndent + u'}';
    }
    case OrderedJSON::Kind::array: {
        if (value.elements().isEmpty())
            return u"[]"_s;
        QStringList lines;
        for (const OrderedJSON &element : value.elements())
            lines.append(itemIndent + pythonLiteral(element, level + 1) + u',');
        return u"[\n"_s + lines.join(u'\n') + u'\n' + closingIndent + u']';
    }
    case OrderedJSON::Kind::boolean:
        return value.boolValue() ? u"True"_s : u"False"_s;
    case OrderedJSON::Kind::null:
        return u"None"_s;
    case OrderedJSON::Kind::string:
    // Strings and numbers leave the switch to be written as JSON text, while true, false and null
    // need Python's own names.
    case OrderedJSON::Kind::number:
        break;
    }
    return OrderedJSON::compactText(value);
}

QString PasteRequestSnippets::pythonRequests(const AppContracts::HTTPRequestDraft &request)
{
    const std::optional<QString> body = requestBodyText(request);
    const std::optional<OrderedJSON> json = jsonBody(body);

    QList<AppContracts::HTTPHeader> headers;
    for (const AppContracts::HTTPHeader &header : request.headers) {
        // With json=payload, requests sets the JSON content type itself, so the draft's header is
        // dropped. It stays when the body is sent as plain data. Names are compared in lower case
        // because HTTP header names ignore case.
        if (json && header.name.toLower() == u"content-type" && header.value.toLower().contains(u"json"))
            continue;
        headers.append(header);
    }

    QStringList lines = {u"import requests"_s, QString()};
    QStringList arguments = {J(urlText(request))};
    // Tests the filtered list, so a request whose only header was dropped gets no headers
    // dictionary.
    if (!headers.isEmpty()) {
        lines.append(u"headers = {"_s);
        for (const AppContracts::HTTPHeader &header : std::as_const(headers))
            lines.append(u"    "_s + J(header.name) + u": "_s + J(header.value) + u',');
        lines.append(u"}"_s);
        arguments.append(u"headers=headers"_s);
    }
    if (body) {
        if (json) {
            lines.append(u"payload = "_s + pythonLiteral(*json, 0));
            arguments.append(u"json=payload"_s);
        } else {
            lines.append(u"data = "_s + J(*body));
            arguments.append(u"data=data"_s);
        }
    }
    // Two lines exist from the start, the second blank. Another blank is needed only if headers or
    // a body were added after them.
    if (lines.size() >= 3)
        lines.append(QString());
    // The method picks the function name: GET becomes requests.get.
    lines.append(u"response = requests."_s + request.method.toLower() + u'(' + arguments.join(u", "_s) + u')');
    lines.append(u"print(response.status_code, response.text)"_s);
    return lines.join(u'\n');
}

QString PasteRequestSnippets::httpie(const AppContracts::HTTPRequestDraft &request)
{
    QStringList words = {u"http"_s, request.method, shellQuoted(urlText(request))};
    for (const AppContracts::HTTPHeader &header : request.headers)
        words.append(shellQuoted(header.name + u':' + header.value));
    // Puts each word on its own line, with a trailing backslash so the shell reads them as one
    // command.
    const QString command = words.join(u" \\\n  "_s);
    // The body is piped in, since HTTPie reads the request body from standard input.
    if (const auto body = requestBodyText(request))
        return u"echo "_s + shellQuoted(*body) + u" | "_s + command;
    return command;
}

QString PasteRequestSnippets::goNetHTTP(const AppContracts::HTTPRequestDraft &request)
{
    const std::optional<QString> body = requestBodyText(request);
    QStringList lines = {u"package main"_s, QString(), u"import ("_s, u"\t\"fmt\""_s, u"\t\"io\""_s,
                         u"\t\"net/http\""_s};
    // Go refuses to compile an unused import or variable, so strings and body are written only
    // when there is a body; otherwise NewRequest gets nil.
    if (body)
        lines.append(u"\t\"strings\""_s);
    lines.append(u")"_s);
    lines.append(QString());
    lines.append(u"func main() {"_s);
    if (body)
        lines.append(u"\tbody := strings.NewReader("_s + goLiteral(*body) + u')');
    lines.append(u"\treq, err := http.NewRequest("_s + goLiteral(request.method) + u", "_s
                 + goLiteral(urlText(request)) + u", "_s + (body ? u"body"_s : u"nil"_s) + u')');
    lines.append(u"\tif err != nil {"_s);
    lines.append(u"\t\tpanic(err)"_s);
    lines.append(u"\t}"_s);
    for (const AppContracts::HTTPHeader &header : request.headers)
        lines.append(u"\treq.Header.Set("_s + goLiteral(header.name) + u", "_s + goLiteral(header.value) + u')');
    lines.append(u"\tres, err := http.DefaultClient.Do(req)"_s);
    lines.append(u"\tif err != nil {"_s);
    lines.append(u"\t\tpanic(err)"_s);
    lines.append(u"\t}"_s);
    // Comes after the error check because the response is nil when the request fails.
    lines.append(u"\tdefer res.Body.Close()"_s);
    lines.append(u"\tdata, _ := io.ReadAll(res.Body)"_s);
    lines.append(u"\tfmt.Println(res.Status, string(data))"_s);
    lines.append(u"}"_s);
    return lines.join(u'\n');
}

QString PasteRequestSnippets::javaScriptFetch(const AppContracts::HTTPRequestDraft &request)
{
    const std::optional<QString> body = requestBodyText(request);
    // Each option carries its own comma, so joining needs only line breaks; JavaScript allows the
    // comma after the last one.
    QStringList options = {u"  method: "_s + J(request.method) + u','};
    if (!request.headers.isEmpty()) {
        options.append(u"  headers: {"_s);
        for (const AppContracts::HTTPHeader &header : request.headers)
            options.append(u"    "_s + J(header.name) + u": "_s + J(header.value) + u',');
        options.append(u"  },"_s);
    }
    if (body) {
        if (const auto json = jsonBody(body)) {
            QString indented = PasteFormat::reindentJSON(OrderedJSON::compactText(*json), u"  ");
            // Shifts the later lines of the JSON by two spaces to line up under the body option.
            // Line breaks inside JSON strings are written as escapes, so only layout breaks are
            // changed.
            indented.replace(u"\n"_s, u"\n  "_s);
            options.append(u"  body: JSON.stringify("_s + indented + u"),"_s);
        } else {
            options.append(u"  body: "_s + J(*body) + u',');
        }
    }
    return u"const res = await fetch("_s + J(urlText(request)) + u", {\n"_s + options.join(u'\n') + u"\n});\n"_s
           + u"console.log(res.status, await res.text());"_s;
}

} // namespace WorkspaceFeature
