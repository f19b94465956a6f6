#pragma once

#include "Engines/Curl/QelCurlCode.h"

#include "HostPlatform/LargeBuffers.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace DesktopWorkspace {

// The text of a generated program, built line by line in one buffer, so a body of many
// megabytes is copied into it once.
class QelCodeLines
{
public:
    // `room`: the units of the long piece (a body) the program will hold. The text is given
    // room for it and for the lines around it up front, so a body of megabytes is not moved
    // as the text grows.
    explicit QelCodeLines(qsizetype room = 0) { HostPlatform::reserveLarge(m_text, room + room / 8 + 16384); }

    // Starts a new line; the caller appends its pieces to the returned text.
    QString &line()
    {
        if (m_any)
            m_text += u'\n';
        m_any = true;
        return m_text;
    }
    void add(QStringView text) { line() += text; }
    void add(const QString &text) { line() += text; }
    QString take() { return std::move(m_text); }
    // Ends the last line's shell continuation (" \\"), where no line follows it.
    void endContinuation()
    {
        if (m_text.endsWith(u" \\"))
            m_text.chop(2);
    }

private:
    QString m_text;
    bool m_any = false;
};

namespace QelCurlBodyCode {
struct Written;
}
namespace QelCurlCode {

// The languages the programs are written in, for their literals.
enum class Style { javaScript, python, go, swift, rust };

// A string literal of the style: a double quote, the text, a double quote. Tab, line feed,
// carriage return, the quote and the backslash are escaped as in C; other control characters
// as \u00XX (\u{XX} in Swift and Rust); every other character is written as it is. A byte
// the text holds (CurlFeature::CurlWords) is written \xHH in JavaScript, where a header value
// is a string of bytes, and in Go, whose strings are bytes; \udcHH in Python, whose
// "surrogateescape" encoding sends it as the byte; U+FFFD in Swift and Rust, whose strings
// cannot hold it (their programs write such a text as bytes, or say they cannot).
void appendQuoted(QStringView text, Style style, QString &out);
QString quote(QStringView text, Style style);

// A header's value in the style: its parts joined, its variables read from the environment.
// A value beyond ASCII goes as the bytes curl sends: in JavaScript through utf8()
// (javaScriptHelpers), in Python encoded, in Rust as a HeaderValue of bytes.
QString valueExpression(const Header &header, Style style);

// Where a client keeps one value per header name (fetch(), requests, URLSession): a name curl
// sends more than once, in any case, goes once at its first place with its values joined by
// ", " ("; " for Cookie), as HTTP reads a repeated header; `notes` says so, for `client`.
// `only`, where given, is the one lower-cased name the client joins.
QList<Header> joinRepeated(const QList<Header> &headers, QStringView client, QStringList &notes, QStringView only = {});

// The lines a JavaScript program declares before its request for the header values it sends.
QStringList javaScriptHelpers(const QList<Header> &headers);

// What a client cannot send as curl does of the header values: the bytes no text holds, in a
// client that takes a header value as text (URLSession, HTTPie).
QStringList headerNotes(const QList<Header> &headers, QStringView client);

// An HTTPie script: the body's statements, the checks of the variables it reads, the body's
// producers piped in, the command with `options`, the headers and the body's arguments.
QString httpieProgram(const QelCurlRequest &request, const QList<Header> &headers, QStringList options);

// The URL of a request whose --url-query pieces name files, for the program of `target`: the
// statements before the request (and its imports) read each file and encode its bytes as curl
// does, and `value` is the URL's expression (for HTTPie, a shell word). The pieces go in
// command order, before any fragment. None when the command names no such file.
std::optional<QelCurlBodyCode::Written> queryFromFiles(const QelCurlRequest &request, Target target);
} // namespace QelCurlCode

// Whether requests, given the URL's query as its parameters, sends the query as written:
// where it would not (a name without "=", an escape it writes otherwise) the URL is written
// whole.
bool pythonSendsQueryAsWritten(QStringView url);
// What a program that sends with requests (Python, HTTPie as `client`) says of the URL it
// gives it: requests writes some of its characters otherwise than curl sends them.
QStringList requestsURLNotes(QStringView url, QStringView client);
// What a JavaScript program (fetch(), axios as `client`) says of its URL: its URL reader
// escapes some characters curl sends as they are.
QStringList whatwgURLNotes(QStringView url, QStringView client);
// The query's pairs as requests' params after `    params=`: a dict, or a list of pairs where a
// name comes again, which a dict would keep once. `lastComma`: the last item ends with a comma.
void addPythonParams(QelCodeLines &lines, const QList<QelCurlPair> &pairs, QStringView itemIndent, bool lastComma);

// Shell single quoting: every "'" becomes '\''.
QString shellQuoted(QStringView text);
// An HTTPie request item, shell-quoted: the name with each character HTTPie reads as a
// separator (":", ";", "=", "@") escaped, the separator, and the value, its first character
// escaped where HTTPie would read it with the separator as another one (":=", "=@").
QString httpieItem(QStringView name, QStringView separator, QStringView value);
// Whether HTTPie drops a backslash of a value: one before a separator, which it reads as an
// escape and which nothing else writes.
bool httpieDropsBackslash(QStringView value);
// The first line of an HTTPie command: "http --ignore-stdin", the other options, the method
// (quoted unless it is ASCII letters), the quoted URL and a continuation. Run from a script or
// a pipe, HTTPie would otherwise send what it reads from standard input; options after the
// request items would not be read. A program that sends its standard input reads it.
// `urlWord`, where given, is the URL as a shell word already (QelCurlCode::queryFromFiles).
QString httpieFirstLine(const QString &method, const QString &url, const QStringList &options = {},
                        bool readsStandardInput = false, const std::optional<QString> &urlWord = std::nullopt);
// The lines after an HTTPie command's headers for a body written by QelCurlBodyCode::httpie:
// a body on standard input unsets the type HTTPie would give it where the command sets none.
void addHTTPieBody(QelCodeLines &lines, const QelCurlBodyCode::Written &written, bool typed);

// The imports and statements a body built from files or form parts needs before the request.
void addBodyPreamble(QelCodeLines &lines, const QelCurlBodyCode::Written &written);
// The same for a body and a query read from files (QelCurlCode::queryFromFiles) together,
// each import once.
void addBodyPreamble(QelCodeLines &lines, const QelCurlBodyCode::Written &body,
                     const std::optional<QelCurlBodyCode::Written> &query);
// A Python program's opening: the imports of its body and query, each once, then requests,
// and the statements that read the query's files.
void addPythonPreamble(QelCodeLines &lines, const QelCurlBodyCode::Written &body,
                       const std::optional<QelCurlBodyCode::Written> &query);

} // namespace DesktopWorkspace
