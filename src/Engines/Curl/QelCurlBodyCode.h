#pragma once

#include "Engines/Curl/QelCurlBody.h"

#include <QString>
#include <QStringList>

// A body curl builds from files or form parts, written as the code that builds the same
// bytes in each language: the program reads the files curl would read. Every generator of
// the curl tool writes such a body through these.
namespace DesktopWorkspace::QelCurlBodyCode {

struct Written
{
    QStringList imports; // lines for the top of the program
    QStringList before;  // statements before the request
    QString value;       // the body's expression (JavaScript, Python) or arguments (HTTPie)
    QStringList notes;   // what the program cannot send as curl does
    QStringList options; // HTTPie: options that go before the method, such as "--multipart"
    QStringList after;   // HTTPie: statements after the request, removing its temporary files
    bool readsStandardInput = false; // HTTPie: the body comes on standard input (-T)
};

// For fetch and axios: a FormData, a string or a Buffer.
Written javaScript(const QelCurlBody &body);
// For requests: "files=[...]" or "data=..." without the trailing comma.
Written python(const QelCurlBody &body);
// HTTPie arguments after the headers: the multipart items (with "--multipart" among the
// options and a temporary file for a typed field), or "--raw ...".
Written httpie(const QelCurlBody &body);

// What a target with no writer of its own says of such a body.
QStringList unwrittenNotes(const QelCurlBody &body);

} // namespace DesktopWorkspace::QelCurlBodyCode
