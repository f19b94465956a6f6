/*
 * Turns one pasted curl command into a request, or into a failure that says what stopped it. A
 * scan of the shell syntax runs first and rejects what a literal command cannot contain, so that
 * the word splitter and the option reader, both called from here, get text with closed quotes and
 * no shell operators. Failures of that scan carry a line and column, while those found after
 * splitting carry only a message. A separate scan finds where a further curl command starts in the
 * same text.
 */
#include "Engines/Tools/QelCurlParser.h"

#include "Engines/Curl/CurlWords.h"
#include "HostPlatform/ParallelPieces.h"
#include "HostPlatform/Text.h"

using namespace Qt::StringLiterals;

namespace DesktopWorkspace::QelCurlParser {

namespace {

using CurlFeature::CurlWords::extendsCharacter;

Failure syntaxFailure(QStringView text, qsizetype position, QString message, QString title,
                      std::optional<QString> missingQuote = std::nullopt)
{
    const auto [line, column] = lineAndColumn(text, position);
    return {std::move(message), std::move(title), line, column, std::move(missingQuote)};
}

} // namespace

std::pair<int, int> lineAndColumn(QStringView text, qsizetype position)
{
    position = std::clamp<qsizetype>(position, 0, text.size());
    const QStringView before = text.first(position);
    const int line = 1 + int(before.count(u'\n'));
    // On the first line lastIndexOf gives -1, so the line starts at 0.
    const qsizetype lineStart = before.lastIndexOf(u'\n') + 1;
    return {line, int(HostPlatform::Text::graphemeCount(before.sliced(lineStart))) + 1};
}

// Walks the text once with the current quote as its state and stops at the first offending
// construct. `openedAt` remembers where the latest quote began, so an unclosed one is reported at
// its opening and not at the end of the text.
std::expected<void, Failure> validate(QStringView text)
{
    enum class Quote { none, single, ansi, dbl };
    Quote quote = Quote::none;
    qsizetype openedAt = 0;
    // Syntax characters count only when they stand alone (no combining mark after).
    const auto is = [&](qsizetype i, char16_t c) {
        // The bounds check lets callers ask about i + 1 at the very end of the text.
        return i < text.size() && text[i] == c && (i + 1 >= text.size() || !extendsCharacter(text[i + 1]));
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        switch (quote) {
        case Quote::single: {
            // Only a quote ends a single-quoted run: a long body is searched, not stepped.
            const qsizetype close = HostPlatform::indexOfLong(text, u'\'', i);
            if (close < 0) {
                // No closing quote is left: this ends the loop with the state still `single`,
                // which the check after the loop reports.
                i = text.size();
                continue;
            }
            i = close;
            // A quote that fails this test is content; the state stays and the search resumes one
            // unit further on.
            if (is(i, u'\''))
                quote = Quote::none;
            continue;
        }
        case Quote::ansi:
            // Unlike in plain single quotes, a backslash escapes here: in $'it\'s' the middle
            // quote does not close the run.
            if (is(i, u'\\'))
                ++i;
            else if (is(i, u'\''))
                quote = Quote::none;
            continue;
        case Quote::none:
        case Quote::dbl:
            break;
        }
        // Tested before the rest, so an escaped quote, backtick or operator is skipped as literal
        // text, inside double quotes too.
        if (is(i, u'\\')) {
            ++i;
        } else if (is(i, u'`') || (is(i, u'$') && is(i + 1, u'('))) {
            // This branch stands ahead of the double-quote one because a shell substitutes inside
            // double quotes as well; single-quoted runs never get here.
            return std::unexpected(syntaxFailure(
                text, i, u"Shell substitutions are not supported. Paste one literal curl request."_s, u"Shell substitution"_s));
        } else if (quote == Quote::none && is(i, u'$') && is(i + 1, u'\'')) {
            quote = Quote::ansi;
            // Records the dollar sign and steps over the quote after it, which would otherwise be
            // read as the closing one.
            openedAt = i++;
        } else if (quote == Quote::dbl) {
            if (is(i, u'"'))
                quote = Quote::none;
        } else if (is(i, u'\'')) {
            quote = Quote::single;
            openedAt = i;
        } else if (is(i, u'"')) {
            quote = Quote::dbl;
            openedAt = i;
        } else if (is(i, u';') || is(i, u'|') || is(i, u'&') || is(i, u'<') || is(i, u'>')) {
            return std::unexpected(syntaxFailure(
                text, i,
                u"Shell operators are not supported. Paste one curl request; quote literal operators in URLs or data."_s,
                u"Shell operator"_s));
        }
    }
    if (quote != Quote::none)
        return std::unexpected(syntaxFailure(text, openedAt, u"Unterminated shell quote."_s, u"Unclosed quote"_s,
                                             quote == Quote::dbl ? u"\""_s : u"'"_s));
    return {};
}

QList<QelCurlWord> tokenizeWords(QStringView text)
{
    return CurlFeature::CurlWords::split(text);
}

QStringList tokenize(QStringView text)
{
    QStringList words;
    for (QelCurlWord &word : tokenizeWords(text))
        words.append(std::move(word.text));
    return words;
}

Unquoted unquote(QStringView source)
{
    return CurlFeature::CurlWords::unquote(source);
}

// Finds a later line, outside quotes, that begins with the word curl. The text's own first line
// does not count, as `lineStart` is set only by a line break: "curl a\ncurl b" gives 7. An
// unclosed quote hides all that follows it.
std::optional<qsizetype> nextCommandStart(QStringView text)
{
    QChar quote;
    bool lineStart = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            // Only double quotes know escapes; in single quotes a backslash is plain text.
            if (c == u'\\' && quote == u'"')
                ++i;
            else if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\\') {
            ++i; // an escaped character, a line break too: the command goes on
            continue;
        }
        if (c == u'\n') {
            lineStart = true;
            continue;
        }
        // Indentation keeps the line start open, so an indented command is found too.
        if (lineStart && (c == u' ' || c == u'\t' || c == u'\r'))
            continue;
        // The word must end here, so "curly" does not match; startsWith has already ensured that i
        // + 4 is at most the text's size.
        if (lineStart && text.sliced(i).startsWith(u"curl")
            && (i + 4 == text.size() || text[i + 4].isSpace()))
            return i;
        lineStart = false;
        if (c == u'\'' || c == u'"')
            quote = c;
    }
    return std::nullopt;
}

std::expected<QelCurlRequest, Failure> parse(QStringView text)
{
    // Checks the text before trimming, so that line and column refer to it as it was given.
    if (auto valid = validate(text); !valid)
        return std::unexpected(valid.error());
    const QStringList words = tokenize(HostPlatform::Text::trimmedWhitespaceAndNewlines(text));
    if (words.isEmpty() || words.front() != u"curl")
        return std::unexpected(Failure{u"Command should start with curl"_s, {}, {}, {}, {}});
    CurlFeature::CurlReading reading = CurlFeature::CurlCommand::read(words.sliced(1));
    // Comes before the URL check, so a command lacking both is reported for the missing value.
    if (reading.missingValue)
        return std::unexpected(Failure{u"Missing value for "_s + *reading.missingValue, {}, {}, {}, {}});
    if (reading.targets.isEmpty())
        return std::unexpected(Failure{u"No URL found"_s, {}, {}, {}, {}});
    return std::move(reading.request);
}

} // namespace DesktopWorkspace::QelCurlParser
