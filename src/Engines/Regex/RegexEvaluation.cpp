/*
 * Runs one regular expression over a text and returns the matches together with the replaced text.
 * Sizes are checked before the pattern is compiled. The search then fills two lists in step, the
 * reported matches and the raw ones, and a second pass over the raw list splices the replacement
 * in. A failure at any stage discards the partial result and returns a message.
 */
#include "Engines/Regex/RegexEvaluation.h"

#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"

using namespace Qt::StringLiterals;

namespace WorkspaceFeature {

namespace {

constexpr qsizetype maximumTextBytes = 100'000;
constexpr qsizetype maximumPatternBytes = 4'000;
constexpr qsizetype maximumOutputBytes = 2'000'000;

} // namespace

std::expected<RegexEvaluation, UtilityFailure> evaluateRegex(const RegexRequest &request, int limit, double budgetSeconds)
{
    using HostPlatform::Regex;
    using HostPlatform::Text::utf8Length;
    // Limits count UTF-8 bytes, not UTF-16 units, so "é" uses two; exactly 100,000 bytes still
    // passes.
    if (utf8Length(request.text) > maximumTextBytes || utf8Length(request.pattern) > maximumPatternBytes
        || utf8Length(request.replacement) > maximumPatternBytes)
        return std::unexpected(UtilityFailure{u"Use up to 100 KB of text and 4 KB for the pattern or replacement."_s});

    Regex::Options options = Regex::NoOptions;
    if (request.insensitive)
        options |= Regex::CaseInsensitive;
    if (request.multiline)
        options |= Regex::MultiLine;
    if (request.dotMatchesNewlines)
        options |= Regex::DotMatchesAll;
    const auto compiled = Regex::compile(request.pattern, options);
    if (!compiled)
        return std::unexpected(UtilityFailure{compiled.error().message});

    // Taken after compiling, so the budget covers the search alone.
    const auto deadline = std::chrono::steady_clock::now()
                          + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(budgetSeconds));
    RegexEvaluation evaluation;
    QList<HostPlatform::RegexMatch> kept;
    const QString &text = request.text;
    const auto searched = compiled->forEachMatch(text, deadline, [&](const HostPlatform::RegexMatch &found) {
        // Tested before appending, so only a match beyond the limit marks truncation: with a limit
        // of 2, two matches are a complete result and a third sets the flag.
        if (evaluation.matches.size() >= limit) {
            evaluation.truncated = true;
            return false;
        }
        RegexEvaluation::Match match;
        match.id = int(evaluation.matches.size());
        match.location = found.whole.start;
        match.length = found.whole.length();
        match.value = found.captured(text).toString();
        match.captureGroupCount = int(found.groups.size());
        // Group numbers start at 1 and run to groups.size() inclusive. With 70 groups, 64 are
        // stored while captureGroupCount stays 70.
        for (qsizetype group = 1; group <= std::min<qsizetype>(found.groups.size(), maximumRegexGroups); ++group)
            match.groups.append(found.hasGroup(int(group)) ? std::optional(found.captured(text, int(group)).toString())
                                                           : std::nullopt);
        evaluation.matches.append(std::move(match));
        kept.append(found);
        return true;
    });
    if (!searched) {
        if (searched.error().error == HostPlatform::RegexError::timeLimitExceeded)
            return std::unexpected(UtilityFailure{u"Matching took too long. Simplify the pattern or use a smaller input."_s});
        return std::unexpected(UtilityFailure{searched.error().message});
    }
    // The raw list lacks the matches past the limit, so a replacement built from it would leave
    // those unreplaced.
    if (evaluation.truncated)
        return evaluation;

    QString output;
    qsizetype outputBytes = 0;
    qsizetype cursor = 0;
    for (const HostPlatform::RegexMatch &found : kept) {
        // Copies the unmatched text since the previous match. Replacing \d with "-" in "a1b" adds
        // "a" and "-", moves the cursor to 2, and the tail "b" completes "a-b".
        const QStringView piece = QStringView(text).sliced(cursor, found.whole.start - cursor);
        const QString expanded = Regex::expandTemplate(request.replacement, text, found);
        output += piece;
        output += expanded;
        outputBytes += utf8Length(piece) + utf8Length(expanded);
        // Checked per match, so a long expansion stops early; the tail added after the loop is not
        // counted, but the input limit bounds it.
        if (outputBytes > maximumOutputBytes)
            return std::unexpected(UtilityFailure{u"The replacement output is too large."_s});
        cursor = found.whole.end;
    }
    output += QStringView(text).sliced(cursor);
    evaluation.replacement = std::move(output);
    return evaluation;
}

} // namespace WorkspaceFeature
