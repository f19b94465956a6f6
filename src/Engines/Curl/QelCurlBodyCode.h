#pragma once

#include "Engines/Curl/QelCurlBody.h"

#include <QString>
#include <QStringList>

// The body curl sends, written as the code that sends the same bytes in each language: its
// text as it stands (a JSON text too, never parsed and written again), the bytes no text
// holds as bytes, and the files curl would read read by the program as it runs. Every
// generator of the curl tool writes a body through these.
namespace DesktopWorkspace::QelCurlBodyCode {

struct Written
{
    QStringList imports; // lines for the top of the program
    QStringList before;  // statements before the request
    QString value;       // the body's expression (JavaScript, Python) or arguments (HTTPie); empty: no body
    QStringList notes;   // what the program cannot send as curl does
    QStringList options; // HTTPie: options that go before the method, such as "--multipart"
    QStringList after;   // HTTPie: statements after the request, removing its temporary files
    QStringList input;   // HTTPie: the commands whose output is the body, piped into http
    bool readsStandardInput = false; // HTTPie: the body comes on standard input
};

// For fetch and axios: a string, a Uint8Array, a Buffer or a FormData.
Written javaScript(const QelCurlBody &body);
// For requests: "data=..." or "files=[...]" without the trailing comma.
Written python(const QelCurlBody &body);
// HTTPie arguments after the headers: "--raw '...'" for a text, the multipart items (with
// "--multipart" among the options and a temporary file for a typed field), or the body on
// standard input.
Written httpie(const QelCurlBody &body);

// What a target with no writer of its own says of a body it sends as text.
QStringList unwrittenNotes(const QelCurlBody &body);

// A text with the bytes it holds as a JavaScript Uint8Array, its text as UTF-8.
QString javaScriptBytes(QStringView text);
// A text as a Python expression requests sends as curl does: a string literal where it is
// ASCII, else the literal encoded to its bytes.
QString pythonText(QStringView text);
// A text as a bash $'...' word, which passes a program the bytes it holds.
QString ansiQuoted(QStringView text);

} // namespace DesktopWorkspace::QelCurlBodyCode
