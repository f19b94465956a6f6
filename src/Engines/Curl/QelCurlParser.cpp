/*
 * Checks one curl command for shell syntax it refuses, splits it into words and has them read into
 * a request, leaving the word rules to CurlWords and the options to CurlCommand. parse sets the
 * order: validate, then tokenize, then the reader, and the first failure ends it. Syntax failures
 * carry a title and a position, while the later ones have a message alone. No state is kept
 * between calls.
 */
#include "Engines/Curl/QelCurlParser.h"

#include "Engines/Curl/CurlWords.h"
#include "HostPlatform/Text.h"

using namespace Qt::StringLiterals;

namespace DesktopWorkspace::QelCurlParser {

namespace {

Failure syntaxFailure(QStringView text, qsizetype position, QString message, QString title,
                      std::optional<QString> missingQuote = std::nullopt)
{
    const auto [line, column] = lineAndColumn(text, position);
    return {std::move(message), std::move(title), line, column, std::move(missingQuote)};
}

} // namespace

std::pair<int, int> lineAndColumn(QStringView text, qsizetype position)
{
    // A position beyond either end is pulled back into the text, so taking the part before it
    // stays within bounds.
    position = std::clamp<qsizetype>(position, 0, text.size());
    const QStringView before = text.first(position);
    const int line = 1 + int(before.count(u'\n'));
    const qsizetype lineStart = before.lastIndexOf(u'\n') + 1;
    return {line, int(HostPlatform::Text::graphemeCount(before.sliced(lineStart))) + 1};
}

std::expected<void, Failure> validate(QStringView text)
{
    using Kind = CurlFeature::ShellFault::Kind;
    const std::optional<CurlFeature::ShellFault> fault = CurlFeature::CurlWords::shellFault(text);
    if (!fault)
        return {};
    const auto failure = [&](QString message, QString title) {
        return std::unexpected(syntaxFailure(text, fault->position, std::move(message), std::move(title)));
    };
    switch (fault->kind) {
    case Kind::expansion:
        return failure(u"Shell variables are not supported. Paste the literal value."_s, u"Shell variable"_s);
    case Kind::substitution:
        return failure(u"Shell substitutions are not supported. Paste one literal curl request."_s,
                       u"Shell substitution"_s);
    case Kind::shellOperator:
        return failure(
            u"Shell operators are not supported. Paste one curl request; quote literal operators in URLs or data."_s,
            u"Shell operator"_s);
    case Kind::comment:
        return failure(u"Shell comments are not supported. Paste the curl request without the comment."_s,
                       u"Shell comment"_s);
    case Kind::unclosedQuote:
        // The open quote travels with the failure, so a caller can tell which character would
        // close it.
        return std::unexpected(syntaxFailure(text, fault->position, u"Unterminated shell quote."_s,
                                             u"Unclosed quote"_s, QString(fault->quote)));
    case Kind::incompleteEscape:
    case Kind::unsupportedEscape:
    case Kind::invalidHex:
        break;
    }
    return failure(u"Unsupported shell escape. Paste the literal text."_s, u"Shell escape"_s);
}

QList<QelCurlWord> tokenizeWords(QStringView text)
{
    return CurlFeature::CurlWords::split(text);
}

QStringList tokenize(QStringView text)
{
    QStringList words;
    // The temporary list lives as long as the loop, so each text can be moved out of it.
    for (QelCurlWord &word : tokenizeWords(text))
        words.append(std::move(word.text));
    return words;
}

Unquoted unquote(QStringView source)
{
    return CurlFeature::CurlWords::unquote(source);
}

std::optional<qsizetype> nextCommandStart(QStringView text)
{
    // The first line is never reported, since lineStart is set only by a line break: "curl a\ncurl
    // b" gives 7.
    QChar quote;
    bool lineStart = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            // A backslash hides the next character in double quotes, but in single quotes it is
            // plain text.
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
        if (lineStart && (c == u' ' || c == u'\t' || c == u'\r'))
            continue;
        // The word has to end after four characters, so "curly" does not count, while "curl" at
        // the very end of the text does.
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
    if (auto valid = validate(text); !valid)
        return std::unexpected(valid.error());
    const QStringList words = tokenize(text);
    if (words.isEmpty() || words.front() != u"curl")
        return std::unexpected(Failure{u"Command should start with curl"_s, {}, {}, {}, {}});
    CurlFeature::CurlReading reading = CurlFeature::CurlCommand::read(words.sliced(1));
    // Tested before the targets, so a command that lacks both an option's value and a URL reports
    // the value.
    if (reading.missingValue)
        return std::unexpected(Failure{u"Missing value for "_s + *reading.missingValue, {}, {}, {}, {}});
    if (reading.targets.isEmpty())
        return std::unexpected(Failure{u"No URL found"_s, {}, {}, {}, {}});
    return std::move(reading.request);
}

} // namespace DesktopWorkspace::QelCurlParser
