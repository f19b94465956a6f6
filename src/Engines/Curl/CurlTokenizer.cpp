/*
 * Checks a command for shell syntax that cannot be taken literally, then returns its words with
 * the quoting removed, or one sentence saying why it was refused.
 */
#include "Engines/Curl/CurlParser.h"
#include "Engines/Curl/CurlWords.h"

namespace CurlFeature {

namespace {

QString refusal(ShellFault::Kind kind)
{
    // Several kinds share a sentence, so the caller cannot tell an expansion from a substitution
    // by the message.
    switch (kind) {
    case ShellFault::Kind::expansion:
    case ShellFault::Kind::substitution:
        return u"Shell expansions are not supported. Paste literal values."_qs;
    case ShellFault::Kind::shellOperator:
    case ShellFault::Kind::comment:
        return u"Shell operators and expansions are not supported."_qs;
    case ShellFault::Kind::unclosedQuote:
        return u"Unclosed quote in cURL command."_qs;
    case ShellFault::Kind::incompleteEscape:
        return u"Incomplete escape sequence."_qs;
    case ShellFault::Kind::unsupportedEscape:
        return u"Unsupported quoted escape."_qs;
    case ShellFault::Kind::invalidHex:
        return u"Invalid hexadecimal escape."_qs;
    }
    return {};
}

} // namespace

std::expected<QStringList, CurlParseError> CurlParser::tokenize(const QString &command)
{
    // Must come before split(), which reports no faults: an unclosed quote would simply run to the
    // end of the text.
    if (const std::optional<ShellFault> fault = CurlWords::shellFault(command))
        return std::unexpected(CurlParseError::invalid(refusal(fault->kind)));
    QStringList words;
    for (CurlWord &word : CurlWords::split(command))
        words.append(std::move(word.text));
    return words;
}

} // namespace CurlFeature
