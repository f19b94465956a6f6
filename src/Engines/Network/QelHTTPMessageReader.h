#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <variant>

// The one reading of a pasted HTTP/1.x request or response: its start line, header fields
// and body, as written. The HTTP Request / Response tool, the paste card and the workbench
// each shape their own report from it. Pure; any thread.
namespace DesktopWorkspace::QelHTTPInspector {

struct Request
{
    QString method; // as written by the reader; the tool upper-cases it
    QString target; // as written

    friend bool operator==(const Request &, const Request &) = default;
};

struct Response
{
    int code = 0;   // 100 to 599
    QString reason; // may be empty

    friend bool operator==(const Response &, const Response &) = default;
};

using Kind = std::variant<Request, Response>;

struct Invalid
{
    QString title;
    QString detail;
    int line = 1; // 1-based line of the normalised text to mark

    friend bool operator==(const Invalid &, const Invalid &) = default;
};

struct Empty
{
    friend bool operator==(const Empty &, const Empty &) = default;
};

struct Field
{
    QString name;  // as written
    QString value; // after the first colon, spaces and tabs trimmed

    friend bool operator==(const Field &, const Field &) = default;
};

struct Reading
{
    Kind kind;             // the reason as written, empty when the status line has none
    QString version;       // "HTTP/1.1" when a request line has none
    QList<Field> fields;   // input order; duplicates stay
    QString body;          // after the first empty line, CR LF read as LF
    QString bodyAsPasted;  // the same with its line ends as pasted: the bytes a Content-Length counts

    friend bool operator==(const Reading &, const Reading &) = default;
};

using ReadResult = std::variant<Reading, Invalid, Empty>;

// A chunked body read back into the data it carries: the chunks' bytes joined, and the trailer
// fields after the last chunk.
struct Dechunked
{
    QString body;
    QList<Field> trailers;

    friend bool operator==(const Dechunked &, const Dechunked &) = default;
};

// Whether the fields send the body in chunks: the last coding of Transfer-Encoding is chunked.
bool isChunked(const QList<Field> &fields);
// The body as pasted, its chunk sizes counting UTF-8 bytes, read as chunked; or a sentence that
// says where it breaks.
std::variant<Dechunked, QString> dechunk(QStringView bodyAsPasted);

// `mode`: 1 accepts only requests, 2 only responses, anything else either.
ReadResult read(QStringView text, qint64 mode);
// The header fields and body after the first line, whatever it holds, for a screen that
// judges the start line by its own rule; the kind and version stay empty.
std::variant<Reading, Invalid> readAfterStartLine(QStringView text);

} // namespace DesktopWorkspace::QelHTTPInspector
