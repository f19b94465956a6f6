#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringView>

#include <variant>

// The raw HTTP inspector's engine: one pasted HTTP/1.x request or response read into its
// start line, explained headers (credentials flagged for masking) and body. Nothing is sent;
// the text is only read. Pure; any thread.
namespace DesktopWorkspace::QelHTTPInspector {

struct Request
{
    QString method; // upper case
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

struct Header
{
    int id = 0;         // position among the message's headers, from 0
    QString name;       // as written
    QString value;      // after the first colon, spaces and tabs trimmed
    QString means;      // the short note; empty when there is none
    bool isSecret = false;
    int visiblePrefix = 0; // characters of the value that stay readable while it is masked
    bool isAlarm = false;  // an exhausted rate limit

    friend bool operator==(const Header &, const Header &) = default;
};

struct Message
{
    Kind kind;
    QString version;
    QList<Header> headers; // input order; duplicates stay
    QString body;          // everything after the first blank line, as written
    QString bodyKind;      // "", "JSON", "Form", "HTML", "XML" or "Text"
    QString prettyBody;    // the pretty JSON for "JSON", else the body

    friend bool operator==(const Message &, const Message &) = default;
};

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

using Result = std::variant<Message, Invalid, Empty>;

// `mode`: 1 accepts only requests, 2 only responses, anything else either.
Result parse(QStringView text, qint64 mode);
Header makeHeader(int id, const QString &name, const QString &value);

// The note of a header for this message; `name` lower-cased by the caller.
QString explainHeader(const QString &name, QStringView value);
// "JSON", "HTML, UTF-8", the charset alone or ""; `value` lower-cased by the caller.
QString contentTypeLabel(QStringView value);

} // namespace DesktopWorkspace::QelHTTPInspector
