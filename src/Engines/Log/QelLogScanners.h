#pragma once

// Hand-written tests that answer for the log line patterns on printable ASCII text, where
// \s, \S, \d, \b and case folding reduce to byte tests; for other text they give no answer
// and the caller runs the pattern itself. Each answers exactly as its pattern would.

#include <QStringView>

#include <optional>

namespace DesktopWorkspace::QelLogScanners {

// What the ISO layout's pattern captures of a line: the time, the braced and the plain
// logger (absent where the match has none), the level word and the message.
struct IsoLineParts
{
    QStringView time;
    std::optional<QStringView> bracedLogger;
    std::optional<QStringView> logger;
    QStringView level;
    QStringView message;
};

// Whether the text is printable ASCII (space to tilde) and tabs.
bool isPlainAscii(QStringView text);
// Whether the line-start pattern matches a plain ASCII text; none for other text.
std::optional<bool> startsEntry(QStringView text);
// false when the level-word layout cannot match a plain ASCII text; true: run it.
bool mayBeLevelLine(QStringView text);
// The format detection's answer to "is this one line logfmt" for a plain ASCII line that
// starts with a key; none for other text.
std::optional<bool> isLogfmtLine(QStringView line);
// Where the first dd:dd:dd of a text starts (-1 without one); none where a unit beyond
// ASCII comes before it.
std::optional<qsizetype> findClock(QStringView text);
// false when the text cannot start with \[?dddd followed by `separator` (the ISO and Go
// layouts' dates); true: run the layout's pattern.
bool mayStartWithDate(QStringView text, char16_t separator);
// false when the text cannot start with \[?dd: (a clock); true: run the layout's pattern.
bool mayStartWithClock(QStringView text);
// Whether the text starts as most access-log lines do: a dotted IPv4 address, a blank and
// "-" (no identity), a blank. No plain layout but the access log's opens so: there is no
// level word, date or clock at the start, and none right after the address.
bool opensWithAddressWithoutIdentity(QStringView text);
// Whether the ISO layout's pattern matches a plain ASCII text, and then its parts; none for
// other text.
std::optional<bool> isoLine(QStringView text, IsoLineParts &parts);

} // namespace DesktopWorkspace::QelLogScanners
