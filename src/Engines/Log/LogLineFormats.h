#pragma once

#include "HostPlatform/JsonSerialization.h"
#include "Engines/Log/LogRecords.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace LogFeature {

// The built-in single-line layouts: RFC 5424 and RFC 3164 syslog, access logs, the
// container-runtime and pod prefixes, and Windows event exports. Only the first line of
// a text is examined.
namespace LogLineFormats {

struct Match
{
    QString format; // "Syslog", "Access log", "Container", "Windows Event"
    // In layout order; values are strings, except status, bytes, duration_ms and
    // event_id, which are integers.
    QList<HostPlatform::JsonMember> fields;
    std::optional<QString> inner; // the container's own text after the prefix

    friend bool operator==(const Match &, const Match &) = default;
};

// The same reading as the fields of a row, with no JSON values on the way: texts lie in
// the line (and share the parse's source where it does), numbers are number fields.
struct Reading
{
    QString format;
    QList<LogField> fields;
    qsizetype innerStart = -1; // where the container's own text starts in the line, else -1
    qsizetype lineLength = 0;  // of the text's first line, which holds the layout
};

// The parts of an access-log line that its entry keeps: texts of the line, a part the
// reading leaves out ("-" for the user or the bytes, an empty referrer) absent.
struct AccessLine
{
    QStringView client;
    QStringView writtenTime;     // as in the brackets
    std::optional<QString> time; // the same as an ISO 8601 date-time, where it reads as one
    QStringView method;
    QStringView path;
    QStringView status;
    QStringView level; // ERROR for a 5xx status, WARN for a 4xx one, else INFO
    std::optional<QStringView> user;
    std::optional<QStringView> bytes;
    std::optional<QStringView> referrer;
    std::optional<QStringView> agent;
    std::optional<qint64> milliseconds; // the time taken, written in seconds after the agent
    // whether the status and the bytes are each their number's plain decimal text ("200",
    // not "0200"), so that the texts can stand for the numbers
    bool plainNumbers = false;

    // "method path status", the entry's message
    QString message() const;
};

std::optional<Match> match(QStringView text);
std::optional<Reading> read(QStringView text);
// The access-log line the text starts with, as read() reads it; none where its first line
// has another layout or none.
std::optional<AccessLine> readAccessLine(QStringView text);
bool matches(QStringView text);
// matches() for a text that holds no line break, which spares looking for the line's end.
bool matchesLine(QStringView line);
// Drops the answers this thread keeps for the last lines it was asked about.
void forgetRecentMatches();
// The text as an ISO 8601 date-time when one of the date formats reads it, else unchanged.
QString normalizedTimestamp(const QString &text, const QStringList &formats);
std::optional<QString> levelFromMessage(QStringView text);

} // namespace LogLineFormats

} // namespace LogFeature
