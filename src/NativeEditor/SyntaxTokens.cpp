/*
 * Turns code text into coloured runs whose offsets count from the start of the whole text. The
 * JSON and shell readers match one pattern over a slice, then choose each run's role from the
 * token itself and, for quoted tokens, from the text around it, which may lie outside the slice.
 * The JWT reader only cuts at dots. The two patterns are the only shared state, built on first use
 * and constant afterwards.
 */
#include "NativeEditor/SyntaxTokens.h"

#include "HostPlatform/Cancellation.h"
#include "HostPlatform/Regex.h"

#include <QChar>

#include <algorithm>
#include <chrono>

namespace NativeEditor::SyntaxTokens {

namespace {

using HostPlatform::Regex;

const Regex& jsonPattern()
{
    // The string alternative takes a whole quoted string, so digits and words inside it are not
    // matched again. A number with a leading zero falls apart: 012 gives the runs 0 and 12.
    static const Regex pattern(uR"("(?:\\.|[^"\\])*"|-?(?:0|[1-9]\d*)(?:\.\d+)?(?:[eE][+-]?\d+)?|\b(?:true|false|null)\b)");
    return pattern;
}

const Regex& shellPattern()
{
    // The word boundary keeps --database out, but --data-raw still yields a run for its --data
    // part.
    static const Regex pattern(uR"(\bcurl\b|\b(?:GET|POST|PUT|DELETE|PATCH)\b|'[^']*'|--data\b)");
    return pattern;
}

// White space and line breaks as the key test skips them; a surrogate without its partner
// counts as white space too.
bool isSkippable(QStringView text, qsizetype i)
{
    const QChar c = text[i];
    if (c.isHighSurrogate())
        return i + 1 >= text.size() || !text[i + 1].isLowSurrogate();
    if (c.isLowSurrogate())
        return i == 0 || !text[i - 1].isHighSurrogate();
    return c.isSpace();
}

bool isFollowedByColon(QStringView text, qsizetype from)
{
    for (qsizetype i = from; i < text.size(); ++i) {
        if (!isSkippable(text, i))
            return text[i] == u':';
    }
    return false;
}

bool isKeyword(QStringView word)
{
    return word == u"true" || word == u"false" || word == u"null";
}

bool isMethod(QStringView word)
{
    return word == u"GET" || word == u"POST" || word == u"PUT" || word == u"DELETE" || word == u"PATCH";
}

} // namespace

QList<TokenRun> json(QStringView text, qsizetype from, qsizetype to)
{
    // The start is clamped first and the end then against it, so a reversed range becomes empty
    // instead of giving sliced() a negative length.
    from = std::clamp<qsizetype>(from, 0, text.size());
    to = std::clamp<qsizetype>(to, from, text.size());
    const QStringView range = text.sliced(from, to - from);
    QList<TokenRun> runs;
    // Searched under the ambient task, so a colouring of megabytes on the pool stops as soon as
    // a newer text replaces the one it colours; the main thread has no task and never stops.
    const auto searched = jsonPattern().forEachMatch(range, std::chrono::steady_clock::time_point::max(),
                                                     [&](const HostPlatform::RegexMatch& match) {
        const QStringView token = match.captured(range);
        // Match positions count from the slice, so the slice's start is added back.
        const qsizetype start = from + match.whole.start;
        TokenRole role = TokenRole::number;
        if (token.startsWith(u'"'))
            role = isFollowedByColon(text, start + token.size()) ? TokenRole::key : TokenRole::string;
        else if (isKeyword(token))
            role = TokenRole::keyword;
        runs.append({start, token.size(), role});
        return true;
    });
    // The callback returns true each time and the deadline is the clock's maximum, so neither of
    // them cuts the search short.
    if (!searched)
        HostPlatform::checkCancellation();
    return runs;
}

QList<TokenRun> jwt(QStringView text)
{
    constexpr TokenRole roles[] = {TokenRole::key, TokenRole::number, TokenRole::thirdSegment};
    QList<TokenRun> runs;
    qsizetype offset = 0;
    for (const TokenRole role : roles) {
        if (offset > text.size())
            break;
        const qsizetype dot = text.indexOf(u'.', offset);
        const qsizetype segment = (dot < 0 ? text.size() : dot) - offset;
        // An empty segment gets no run but still uses up its role: "a..c" gives a key at 0 and a
        // thirdSegment at 3.
        if (segment > 0)
            runs.append({offset, segment, role});
        if (dot < 0)
            break;
        offset = dot + 1;
    }
    return runs;
}

QList<TokenRun> shell(QStringView text, qsizetype from, qsizetype to)
{
    from = std::clamp<qsizetype>(from, 0, text.size());
    to = std::clamp<qsizetype>(to, from, text.size());
    const QStringView range = text.sliced(from, to - from);
    static constexpr QStringView dataFlag = u"--data ";
    QList<TokenRun> runs;
    for (const HostPlatform::RegexMatch& match : shellPattern().allMatches(range)) {
        const QStringView token = match.captured(range);
        const qsizetype start = from + match.whole.start;
        TokenRole role = TokenRole::shellBase;
        if (token == u"curl")
            role = TokenRole::command;
        else if (isMethod(token))
            role = TokenRole::method;
        else if (token.startsWith(u'\''))
            role = text.first(start).endsWith(dataFlag) ? TokenRole::payload : TokenRole::quoted;
        runs.append({start, token.size(), role});
    }
    return runs;
}

} // namespace NativeEditor::SyntaxTokens
