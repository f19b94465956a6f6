/*
 * Finds timestamp candidates and stack frames in pasted text and returns them as table rows, with
 * the same rows joined as plain text and their count as the status. The timestamp inspector runs
 * one pattern over the whole text, while the stack trace inspector tries a list of frame patterns
 * on one line at a time. Their regex searches run under time limits, and a search that fails costs
 * rows instead of producing an error.
 */
#include "DesktopWorkspace/Tools/Workbench/QelDevOpsInspectors.h"

#include "Engines/Encoding/QelBytes.h"
#include "Engines/Time/QelDates.h"
#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"

#include <algorithm>

namespace DesktopWorkspace {

namespace {

using HostPlatform::Regex;

// One backtracking pattern on one long pasted line must not stall the inspection: a search
// that runs out of time finds nothing there.
constexpr int matchTimeLimitMs = 50;
// The timestamp pattern cannot backtrack, but finding the next candidate may scan a long
// stretch of text; the limit only guards against the unforeseen.
constexpr int scanTimeLimitMs = 2'000;
// Bounds the table, and with it the count shown in the status, however many digit runs a long log
// holds.
constexpr qsizetype maximumTimestamps = 5'000;

// The word boundaries let a bare number count only at exactly 10 or 13 digits: 1700000000 is a
// candidate, a run of 11 digits is not. A date needs a time down to the seconds; the fraction and
// the offset are optional.
const Regex &timestampCandidatePattern()
{
    static const Regex pattern(
        u"\\b\\d{4}-\\d{2}-\\d{2}[T ]\\d{2}:\\d{2}:\\d{2}(?:\\.\\d+)?(?:Z|[+-]\\d{2}:?\\d{2})?\\b|\\b\\d{10}(?:\\d{3})?\\b");
    return pattern;
}

// Says where a table cell takes its text from, because each trace format puts function, file and
// position in a different order.
enum class FrameCell { group1, group2, group3, lineAndColumn, previousPiece };

struct FramePattern
{
    QString runtime;
    Regex regex;
    FrameCell function;
    int fileGroup;
    FrameCell position;
};

const QList<FramePattern> &stackFramePatterns()
{
    // The first pattern that matches a line wins. The cells beside each regex refer to its group
    // numbers, so adding or removing a capturing parenthesis means changing them too. For Node,
    // "at run (/app/a.js:10:5)" gives run, /app/a.js and 10:5; the file group is greedy, so
    // earlier colons stay in the path.
    static const QList<FramePattern> patterns{
        {QStringLiteral("Python"), Regex(u"File \"([^\"]+)\", line (\\d+), in (.+)"), FrameCell::group3, 1,
         FrameCell::group2},
        {QStringLiteral("Java"), Regex(u"^\\s*at (\\S+)\\(([^():]+):(\\d+)\\)"), FrameCell::group1, 2,
         FrameCell::group3},
        {QStringLiteral("Node"), Regex(u"^\\s*at (?:(.*?) \\()?(.+):(\\d+):(\\d+)\\)?$"), FrameCell::group1, 2,
         FrameCell::lineAndColumn},
        {QStringLiteral("Go"), Regex(u"^\\s*(.+\\.go):(\\d+)(?:\\s+\\+0x[0-9a-f]+)?$"), FrameCell::previousPiece, 1,
         FrameCell::group2},
    };
    return patterns;
}

QString cell(FrameCell kind, const HostPlatform::RegexMatch &match, QStringView piece, QStringView previous)
{
    // The groups are read back out of piece, so it must be the same line the match was found in.
    switch (kind) {
    case FrameCell::group1: return match.captured(piece, 1).toString();
    case FrameCell::group2: return match.captured(piece, 2).toString();
    case FrameCell::group3: return match.captured(piece, 3).toString();
    case FrameCell::lineAndColumn:
        return match.captured(piece, 3).toString().append(u':').append(match.captured(piece, 4));
    // A Go trace prints the function on the line above its file, so the name comes from there.
    case FrameCell::previousPiece: return HostPlatform::Text::trimmedSpacesAndTabs(previous).toString();
    }
    return {};
}

QString joinedRows(const QList<QStringList> &rows, const QString &separator)
{
    QStringList lines;
    lines.reserve(rows.size());
    for (const QStringList &row : rows)
        lines.append(row.join(separator));
    return lines.join(QLatin1Char('\n'));
}

} // namespace

QelWorkbenchOutput inspectTimestamps(const QString &text)
{
    const QList<qsizetype> lineStarts = lineStartOffsets(text);
    const auto matches = timestampCandidatePattern().allMatches(text, scanTimeLimitMs, maximumTimestamps);
    QelWorkbenchOutput output;
    for (const HostPlatform::RegexMatch &match : matches.value_or(QList<HostPlatform::RegexMatch>{})) {
        const QStringView input = match.captured(text);
        const auto line = std::upper_bound(lineStarts.begin(), lineStarts.end(), match.whole.start) - lineStarts.begin();
        const std::optional<QDateTime> date = parseTimestamp(input);
        // Only the date branch of the pattern can contain a T or a space; what remains is all
        // digits, and its length tells milliseconds from seconds.
        const bool isDate = input.contains(u'T') || input.contains(u' ');
        output.rows.append({input.toString(), QString::number(line),
                            date ? iso8601UTCSecondsString(*date) : QStringLiteral("Ambiguous / not parsed"),
                            isDate                ? QStringLiteral("Date candidate")
                            : input.size() == 13 ? QStringLiteral("Epoch milliseconds candidate")
                                                  : QStringLiteral("Epoch seconds candidate")});
    }
    output.text = joinedRows(output.rows, QStringLiteral("\t"));
    output.status = QString::number(output.rows.size()) + QStringLiteral(" timestamp candidates");
    output.columns = {QStringLiteral("Input"), QStringLiteral("Line"), QStringLiteral("UTC"),
                      QStringLiteral("Interpretation")};
    output.notes = {QStringLiteral(
        "Digit sequences may be identifiers rather than timestamps. Missing timezones use the app's date parsing rules.")};
    return output;
}

QelWorkbenchOutput inspectStackTrace(const QString &text)
{
    QelWorkbenchOutput output;
    QStringView previous;
    for (QStringView piece : HostPlatform::Text::splitAtEachNewline(text)) {
        for (const FramePattern &pattern : stackFramePatterns()) {
            const auto match = pattern.regex.firstMatch(piece, 0, matchTimeLimitMs);
            if (!match)
                break; // out of time: this line gives no frame
            // The outer result tells whether the search finished, the inner one whether it
            // matched; only a finished search without a match moves on to the next pattern.
            if (!*match)
                continue;
            output.rows.append({pattern.runtime, cell(pattern.function, **match, piece, previous),
                                match->value().captured(piece, pattern.fileGroup).toString(),
                                cell(pattern.position, **match, piece, previous)});
            break;
        }
        // Updated for lines without a frame as well, since the line that names a Go function
        // usually matches no pattern. On the first line it is still empty, and so is the function
        // cell.
        previous = piece;
    }
    output.text = joinedRows(output.rows, QStringLiteral(" · "));
    output.status = QString::number(output.rows.size()) + QStringLiteral(" stack frames");
    output.columns = {QStringLiteral("Language"), QStringLiteral("Function"), QStringLiteral("File"),
                      QStringLiteral("Line / column")};
    output.notes = {QStringLiteral("Imported frames only; source files and root causes are not verified.")};
    return output;
}

} // namespace DesktopWorkspace
