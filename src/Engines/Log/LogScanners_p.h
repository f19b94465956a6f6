#pragma once

// Hand-written scanners for expressions that run on almost every line of a log, or on every
// frame of a trace. Each one decides exactly what its expression would answer, but only for
// ASCII text (for the two exception tests: for text whose leading word is followed by an
// ASCII character; for the frame scanners other than Java's and the whole-line ones: ASCII
// text without a line break), where ICU's \s, \S, \d, \w, . and case folding reduce to a few
// byte tests; for any other text it gives no answer and the caller runs the expression.

#include "HostPlatform/Regex.h"

#include <QStringView>

#include <optional>

namespace LogFeature::LogScanners {

// Outer optional empty: not decided here (see above).
using Outcome = std::optional<std::optional<HostPlatform::RegexMatch>>;
using Decision = std::optional<bool>;

// ^\s*at\s+(\S+?)\(([^()]+)\)\s*$
Outcome javaFrame(QStringView line);
// The same for a line its caller already knows to be ASCII.
std::optional<HostPlatform::RegexMatch> javaFrameOfAscii(QStringView line);
// ^\s*at\s+(?:(.*?)\s+\()?((?:file://|https?://|/|[A-Za-z]:\\|[^\s()]+\.(?:js|ts|jsx|tsx|mjs|cjs):).+?:\d+(?::\d+)?)\)?\s*$
Outcome javascriptFrame(QStringView line);
// ^\s*at\s+(async .+?)\s+\((index \d+)\)\s*$
Outcome javascriptAsyncFrame(QStringView line);
// ^\s*at\s+(.+?)\s+in\s+(.+?:line \d+)\s*$
Outcome dotnetFrame(QStringView line);
// ^\s*at\s+((?:System|Microsoft)\..+\(.*\))\s*$
Outcome dotnetRuntimeFrame(QStringView line);
// ^\s*at\s+(.+?)\s*\(([^()]+\.go:\d+)\)\s*$
Outcome goFrame(QStringView line);
// ^\s*#\d+\s+(?:0x[0-9a-fA-F]+\s+in\s+)?(.+?)(?:\s+at\s+(.+?:\d+(?::\d+)?))?\s*$
Outcome nativeFrame(QStringView line);
// The Stack Trace Parser's Java frame: ^\s*at ([\w$.<>/]+)\(([^():]+)(?::(\d+))?\)
Outcome traceJavaFrame(QStringView line);
// The Stack Trace Parser's Python frame: ^\s*File "([^"]+)", line (\d+)(?:, in (.+))?
Outcome tracePythonFrame(QStringView line);
// The Stack Trace Parser's exception line:
// ^\s*(?:Uncaught |Unhandled exception\. |Exception in thread "[^"]*" )?((?:[A-Za-z_$][\w$]*\.)*[\w$]*(?:Error|Exception|Exit|Interrupt|Warning|Failure|Fault))(?::\s*(.*))?$
Outcome traceExceptionLine(QStringView line);
// ^\s*\d+:\s+(.+)$
Outcome rustFrame(QStringView line);
// ^\s*File "([^"]+)", line (\d+)(?:,? in (.+))?
Outcome pythonFrame(QStringView line);
// ^[\w.]+(?:Error|Exception):
Decision exceptionSummary(QStringView text);
// ^[\w.]+(?:Error|Exception)(?::|$)
Decision exceptionHeader(QStringView text);
// ^(?:[\w./*()\[\]-]+\.)?[\w<>*]+\([^\n]*\)(?: \{.*\})?$
Decision callLine(QStringView text);
// ^[\w./*()\[\]-]+\([^\n]*\)$
Decision goFunctionLine(QStringView text);
// ^.+\.go:\d+(?:\s|$)
Decision goLocation(QStringView text);
// The access-log layout, case-insensitive:
// ^(\S+)\s+\S+\s+(\S+)\s+\[([^\]]+)\]\s+"([A-Z]+)\s+(\S+)(?:\s+(HTTP/[\d.]+))?"\s+(\d{3})\s+(\d+|-)
//  (?:\s+"([^"]*)"\s+"([^"]*)")?(?:\s+(\d+(?:\.\d+)?))?
// Decides any text where the characters it had to test are ASCII.
Outcome accessLog(QStringView line);
// The words before the bracket of an access-log line, (\S+)\s+\S+\s+(\S+)\s+\[, as read at
// the start of a text: where the first and third words end and the third starts, and
// where the bracket is (-1 when there is none).
struct AccessLogStart
{
    qsizetype first = -1, third = -1, thirdEnd = -1, bracket = -1;
    bool wide = false; // whether a unit it tested lies beyond ASCII
    // False when the text certainly does not start with ^\S+\s+\S+\s+\S+\s+\[ (so no line
    // it starts with is an access-log line).
    bool mayStart() const { return bracket >= 0 || wide; }
};
AccessLogStart accessLogStart(QStringView text);
// The same as accessLog(line) written into `match`, whose storage is used again: empty
// when not decided here, else whether the line matched (only then does `match` hold its
// groups). `start`, when given, was read from a text that begins with `line`.
Decision accessLog(QStringView line, HostPlatform::RegexMatch &match, const AccessLogStart *start = nullptr);
// The pod prefix, case-insensitive, written into `match` as accessLog does:
// ^\[(pod/[^/\]]+)/([^\]]+)\]\s(.*)$
// Decides a line of tabs and printable ASCII.
Decision pod(QStringView line, HostPlatform::RegexMatch &match);
// The container-runtime prefix, case-insensitive, as pod:
// ^(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(?:\.\d+)?(?:Z|[+\-]\d{2}:\d{2}))\s+(stdout|stderr)\s+[FP]\s(.*)$
Decision container(QStringView line, HostPlatform::RegexMatch &match);
// RFC 5424 syslog, case-insensitive, as pod:
// ^<(\d{1,3})>1\s+(\S+)\s+(\S+)\s+(\S+)\s+(\S+)\s+(\S+)\s+(?:-|\[.*?\])\s?(.*)$
Decision rfc5424(QStringView line, HostPlatform::RegexMatch &match);
// RFC 3164 syslog, case-insensitive, as pod:
// ^(?:<(\d{1,3})>)?([A-Z][a-z]{2}\s+\d{1,2}\s+\d{2}:\d{2}:\d{2})\s+(\S+)\s+([^\s\[:]+)(?:\[(\d+)\])?:\s?(.*)$
Decision rfc3164(QStringView line, HostPlatform::RegexMatch &match);
// The Windows event export, case-insensitive, as pod:
// ^(Information|Warning|Error|Critical|Verbose|Audit Success|Audit Failure)[\t,\s]+(\d{1,2}/\d{1,2}/\d{4}\s+\d{1,2}:\d{2}:\d{2}(?:\s?[AP]M)?)
//  [\t,\s]+(.+?)[\t,\s]+(\d{1,6})[\t,\s]+(\S+(?:\s\S+)?)[\t,\s]+(.*)$
Decision windowsEvent(QStringView line, HostPlatform::RegexMatch &match);

} // namespace LogFeature::LogScanners
