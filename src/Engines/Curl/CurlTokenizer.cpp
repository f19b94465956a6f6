#include "Engines/Curl/CurlParser.h"
#include "Engines/Curl/CurlWords.h"

#include <QTextBoundaryFinder>

#include <optional>
#include <vector>

namespace CurlFeature {

namespace {

const QString kOperators = u"Shell operators and expansions are not supported."_qs;
const QString kExpansions = u"Shell expansions are not supported. Paste literal values."_qs;
const QString kIncompleteEscape = u"Incomplete escape sequence."_qs;
const QString kUnclosedQuote = u"Unclosed quote in cURL command."_qs;
const QString kUnsupportedEscape = u"Unsupported quoted escape."_qs;
const QString kInvalidHex = u"Invalid hexadecimal escape."_qs;

// The command as user-perceived characters, so that a quote or backslash carrying a
// combining mark is an ordinary character rather than syntax.
std::vector<QStringView> graphemes(const QString &text)
{
    std::vector<QStringView> clusters;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (true) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0 || next <= start)
            break;
        clusters.push_back(QStringView(text).sliced(start, next - start));
        start = next;
    }
    if (start < text.size())
        clusters.push_back(QStringView(text).sliced(start));
    return clusters;
}

bool is(QStringView cluster, char16_t ch)
{
    return cluster.size() == 1 && cluster.front() == ch;
}

bool isWhiteSpace(QStringView cluster)
{
    const char32_t first = QChar::isHighSurrogate(cluster.front().unicode()) && cluster.size() > 1
        ? QChar::surrogateToUcs4(cluster[0], cluster[1])
        : cluster.front().unicode();
    return QChar::isSpace(first);
}

bool isOperator(QStringView cluster)
{
    if (cluster.size() != 1)
        return false;
    switch (cluster.front().unicode()) {
    case u'|': case u'&': case u';': case u'>': case u'<':
    case u'(': case u')': case u'`': case u'$':
        return true;
    default:
        return false;
    }
}

int hexValue(QStringView cluster)
{
    if (cluster.size() != 1)
        return -1;
    const char16_t c = cluster.front().unicode();
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

enum class Mode { none, single, dbl, ansi };

// What a shell would do beyond splitting words (operators, expansions, escapes curl's
// readers do not take) refuses the command; the words themselves come from CurlWords.
std::optional<QString> refusal(const QString &command)
{
    QString text = command;
    text.replace(u"\r\n"_qs, u"\n"_qs);
    const std::vector<QStringView> chars = graphemes(text);
    const size_t count = chars.size();
    Mode mode = Mode::none;
    bool open = false; // a word is open
    for (size_t i = 0; i < count;) {
        const QStringView c = chars[i];
        const bool hasNext = i + 1 < count;
        switch (mode) {
        case Mode::none:
            if (isWhiteSpace(c)) {
                open = false;
                ++i;
            } else if (is(c, u'\'') || is(c, u'"')) {
                mode = is(c, u'"') ? Mode::dbl : Mode::single;
                open = true;
                ++i;
            } else if (is(c, u'$') && hasNext && is(chars[i + 1], u'\'')) {
                mode = Mode::ansi;
                open = true;
                i += 2;
            } else if (is(c, u'\\')) {
                if (!hasNext)
                    return kIncompleteEscape;
                open = open || !is(chars[i + 1], u'\n');
                i += 2;
            } else if (isOperator(c) || (is(c, u'#') && !open)) {
                return kOperators;
            } else {
                open = true;
                ++i;
            }
            break;
        case Mode::single:
            if (is(c, u'\''))
                mode = Mode::none;
            ++i;
            break;
        case Mode::dbl:
            if (is(c, u'"')) {
                mode = Mode::none;
                ++i;
            } else if (is(c, u'\\')) {
                if (!hasNext)
                    return kIncompleteEscape;
                i += 2;
            } else if (is(c, u'$') || is(c, u'`')) {
                return kExpansions;
            } else {
                ++i;
            }
            break;
        case Mode::ansi:
            if (is(c, u'\'')) {
                mode = Mode::none;
                ++i;
            } else if (is(c, u'\\')) {
                if (!hasNext)
                    return kIncompleteEscape;
                const QStringView n = chars[i + 1];
                if (is(n, u'x')) {
                    if (i + 3 >= count || hexValue(chars[i + 2]) < 0 || hexValue(chars[i + 3]) < 0)
                        return kInvalidHex;
                    i += 4;
                    continue;
                }
                if (!(is(n, u'n') || is(n, u'r') || is(n, u't') || is(n, u'\\') || is(n, u'\'') || is(n, u'"')))
                    return kUnsupportedEscape;
                i += 2;
            } else {
                ++i;
            }
            break;
        }
    }
    if (mode != Mode::none)
        return kUnclosedQuote;
    return std::nullopt;
}

} // namespace

std::expected<QStringList, CurlParseError> CurlParser::tokenize(const QString &command)
{
    if (const std::optional<QString> refused = refusal(command))
        return std::unexpected(CurlParseError::invalid(*refused));
    QStringList words;
    for (CurlWord &word : CurlWords::split(command))
        words.append(std::move(word.text));
    return words;
}

} // namespace CurlFeature
