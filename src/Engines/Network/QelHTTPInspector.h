#pragma once

#include "Engines/Network/QelHTTPMessageReader.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <variant>

// The raw HTTP inspector's engine: the one reading of a pasted message shaped into its start
// line, explained headers (credentials flagged for masking) and body. Nothing is sent; the
// text is only read. Pure; any thread.
namespace DesktopWorkspace::QelHTTPInspector {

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
    // The response's status line wrote its reason; false when the reason is the status
    // reference's name for the code, which is shown but is no part of the message.
    bool reasonWritten = true;
    QList<Header> headers; // input order, then a chunked body's trailer fields; duplicates stay
    // Everything after the first blank line, line ends read as LF; a chunked body's data.
    QString body;
    QString bodyAsPasted;  // the same with its line ends as pasted
    QString lineEnd = QStringLiteral("\n"); // "\r\n" when the message was pasted with CR LF
    QString bodyKind;      // "", "JSON", "Form", "HTML", "XML" or "Text"
    QString prettyBody;    // the pretty JSON for "JSON", else the body
    // What the message gets wrong by RFC 9110/9112 and the Fetch standard's CORS rules, one
    // short sentence each: credentials allowed for any origin, a Content-Length the body
    // doesn't have, Transfer-Encoding beside Content-Length, a chunked body that doesn't read.
    QStringList warnings;

    friend bool operator==(const Message &, const Message &) = default;
};

using Result = std::variant<Message, Invalid, Empty>;

// The reading with the method upper-cased, a missing reason taken from the status
// reference, each header explained and a chunked body read into its data. `mode` as for `read`.
Result parse(QStringView text, qint64 mode);
Header makeHeader(int id, const QString &name, const QString &value);

// The note of a header for this message; `name` lower-cased by the caller.
QString explainHeader(const QString &name, QStringView value);
// "JSON", "HTML, UTF-8", the charset alone or ""; `value` lower-cased by the caller.
QString contentTypeLabel(QStringView value);
// The warnings of a message's fields and its body as pasted (the bytes a Content-Length counts).
QStringList messageWarnings(const QList<Field> &fields, QStringView bodyAsPasted);

} // namespace DesktopWorkspace::QelHTTPInspector
