/*
 * Recognises timestamps, level words and key=value pairs at the start of or within log text.
 * Timestamps and levels go through a cheap test of the first characters, and only text that passes
 * reaches the regular expression. Pairs are found by a hand-written matcher, pairAt, which follows
 * the expression in logfmtPairPattern; the functions here use that expression only to see whether
 * it compiled. A change to a pattern must be repeated in its quick test or in pairAt, or matches
 * will be lost.
 */
#include "LogFeature/Engine/LogPatterns_p.h"

#include "HostPlatform/Text.h"
#include "LogFeature/Engine/LogText.h"

#include <unicode/uchar.h>

#include <algorithm>

namespace LogFeature::LogPatterns {

using HostPlatform::Regex;
using HostPlatform::RegexMatch;

namespace {

// Gives null for a pattern that does not compile, which run then treats as "no match". The callers
// keep the result in a function-level static, so each pattern is compiled once, even when several
// threads ask for it first.
const Regex *compiled(QStringView pattern, Regex::Options options)
{
    auto regex = Regex::compile(pattern, options);
    return regex ? new Regex(std::move(*regex)) : nullptr; // lives for the process
}

std::optional<RegexMatch> run(const Regex *regex, QStringView text)
{
    if (!regex)
        return std::nullopt;
    return regex->firstMatch(text);
}

// Both timestamp expressions need an optional "[" and then four digits and a dash
// (or a slash for the leading timestamp).
bool mayStartWithDate(QStringView text, bool slashAllowed)
{
    // A true answer means only "maybe". With the bracket at least 6 units are needed, without it
    // 5: "[2024-" and "2024-" pass, while "2024/" passes only if slashes are allowed.
    qsizetype i = text.startsWith(u'[') ? 1 : 0;
    if (text.size() < i + 5)
        return false;
    for (qsizetype k = i; k < i + 4; ++k) {
        if (!text[k].isDigit())
            return false;
    }
    const QChar separator = text[i + 4];
    return separator == u'-' || (slashAllowed && separator == u'/');
}

bool mayStartWithLevel(QStringView text)
{
    // Eight units are enough to cover the longest word below, CRITICAL.
    const QStringView rest = text.startsWith(u'[') ? text.sliced(1) : text;
    if (!HostPlatform::Text::isAscii(rest.first(std::min<qsizetype>(rest.size(), 8))))
        return true; // case folding of non-ASCII letters is left to the expression
    if (rest.isEmpty())
        return false;
    // each level word has its own first letter
    QStringView word;
    switch (rest.front().unicode() | 0x20) { // an ASCII letter in lower case
    case u't': word = u"TRACE"; break;
    case u'd': word = u"DEBUG"; break;
    case u'i': word = u"INFO"; break;
    case u'n': word = u"NOTICE"; break;
    case u'w': word = u"WARN"; break;
    case u'e': word = u"ERROR"; break;
    case u'f': word = u"FATAL"; break;
    case u'c': word = u"CRITICAL"; break;
    case u's': word = u"SEVERE"; break;
    case u'v': word = u"VERBOSE"; break;
    default: return false;
    }
    // Only the word itself is compared, so "Information" passes here and is turned down later by
    // the expression, which wants a separator after the word.
    return rest.size() >= word.size() && LogText::startsWithAsciiNoCase(rest, word);
}

// Sets width to the number of units read, by which the scanning loops advance. Half of a surrogate
// pair standing alone is returned as it is with width 1, so a scan still moves on.
char32_t codePointAt(QStringView text, qsizetype i, int &width)
{
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        width = 2;
        return QChar::surrogateToUcs4(c, text[i + 1]);
    }
    width = 1;
    return c.unicode();
}

// ICU's \w: alphabetic, marks, decimal digits, connector punctuation, ZWNJ and ZWJ.
bool isWordAt(QStringView text, qsizetype i, int &width)
{
    const char32_t c = codePointAt(text, i, width);
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (c == 0x200C || c == 0x200D)
        return true;
    if (u_hasBinaryProperty(UChar32(c), UCHAR_ALPHABETIC))
        return true;
    const int8_t type = u_charType(UChar32(c));
    return type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK || type == U_COMBINING_SPACING_MARK
        || type == U_DECIMAL_DIGIT_NUMBER || type == U_CONNECTOR_PUNCTUATION;
}

bool isSpaceAt(QStringView text, qsizetype i, int &width)
{
    const char32_t c = codePointAt(text, i, width);
    if (c < 0x80)
        return c == ' ' || (c >= 0x09 && c <= 0x0D);
    return u_isUWhiteSpace(UChar32(c));
}

bool isKeyStart(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || u == u'_';
}

// One attempt of "(?:^|\s)([A-Za-z_][\w.\-]*)=(value)" at position s, as the
// backtracking engine would make it.
std::optional<Pair> pairAt(QStringView text, qsizetype s)
{
    const qsizetype n = text.size();
    qsizetype key = -1;
    int width = 1;
    // A key may begin the text directly; anywhere else it needs a whitespace character before it.
    // In `1a=2` neither holds, so there is no pair.
    if (s == 0 && n > 0 && isKeyStart(text[0]))
        key = 0;
    else if (s < n && isSpaceAt(text, s, width) && s + width < n && isKeyStart(text[s + width]))
        key = s + width;
    if (key < 0)
        return std::nullopt;
    qsizetype e = key + 1;
    while (e < n) {
        if (text[e] == u'.' || text[e] == u'-') {
            ++e;
            continue;
        }
        if (!isWordAt(text, e, width))
            break;
        e += width;
    }
    // Backing off the run cannot help: every shorter run is followed by a key character.
    if (e >= n || text[e] != u'=')
        return std::nullopt;
    Pair pair;
    // start includes the whitespace before the key, keyStart does not. For ` a=1` the pair starts
    // at 0, the key spans 1 to 2 and the value 3 to 4, ends exclusive.
    pair.start = s;
    pair.keyStart = key;
    pair.keyEnd = e;
    const qsizetype v = e + 1;
    pair.valueStart = v;
    // The value range includes its quotes. If the closing quote is missing, control falls through
    // to the unquoted reading below, as the expression would try its last alternative: `msg="disk
    // full` yields the value `"disk`.
    if (v < n && text[v] == u'"') {
        qsizetype j = v + 1;
        while (j < n) {
            if (text[j] == u'\\') {
                if (j + 1 < n && !LogText::isLineBreak(text[j + 1])) {
                    j += 2;
                    continue;
                }
                break; // "\\." cannot take a backslash before a line end
            }
            if (text[j] == u'"')
                break;
            ++j;
        }
        if (j < n && text[j] == u'"') {
            pair.valueEnd = pair.end = j + 1;
            return pair;
        }
    } else if (v < n && text[v] == u'\'') {
        const qsizetype close = text.indexOf(u'\'', v + 1);
        if (close >= 0) {
            pair.valueEnd = pair.end = close + 1;
            return pair;
        }
    }
    // Reads up to the next whitespace and may be empty: `a= b=1` gives "a" an empty value.
    qsizetype j = v;
    while (j < n && !isSpaceAt(text, j, width))
        j += width;
    pair.valueEnd = pair.end = j;
    return pair;
}

} // namespace

// Matches lines such as "2024-05-01 10:00:00 {worker} INFO - ready". Group 1 is the date and time,
// group 2 the optional text inside the braces, group 3 the level. dashLevelPattern numbers its
// groups the same way, so a match of either can be read alike.
const Regex *braceLevelPattern()
{
    static const Regex *re = compiled(
        uR"re(^\[?(\d{4}-\d{2}-\d{2}[T ]\d{2}:\d{2}:\d{2}(?:[.,]\d+)?(?:Z|[+\-]\d{2}:?\d{2})?)\]?\s+(?:\{([^}\r\n]+)\}\s+)?(TRACE|DEBUG|INFO|NOTICE|WARNING|WARN|ERROR|FATAL|CRITICAL)\s*-\s*)re",
        Regex::CaseInsensitive);
    return re;
}

// Needs a dash or bar right after the time, as in "2024-05-01 10:00:00 | app | INFO | ready". The
// middle part, group 2, is optional.
const Regex *dashLevelPattern()
{
    static const Regex *re = compiled(
        uR"re(^\[?(\d{4}-\d{2}-\d{2}[T ]\d{2}:\d{2}:\d{2}(?:[.,]\d+)?(?:Z|[+\-]\d{2}:?\d{2})?)\]?\s*[-|]\s*(?:([^\r\n]+?)\s*[-|]\s*)?(TRACE|DEBUG|INFO|NOTICE|WARNING|WARN|ERROR|FATAL|CRITICAL)\s*[-|:]\s*)re",
        Regex::CaseInsensitive);
    return re;
}

const Regex *logfmtPairPattern()
{
    static const Regex *re = compiled(uR"re((?:^|\s)([A-Za-z_][\w.\-]*)=("(?:\\.|[^"\\])*"|'[^']*'|[^\s]*))re",
                                      Regex::NoOptions);
    return re;
}

// Looser than the two prefix patterns: the time is any run of digits, colons and dots. A fraction
// after a comma is left outside the match. Trailing spaces are taken in, so the end of the match
// is where the message begins.
const Regex *leadingTimestampPattern()
{
    static const Regex *re = compiled(uR"re(^\[?(\d{4}[-/]\d{2}[-/]\d{2}[T ][0-9:.]+(?:Z|[+\-]\d{2}:?\d{2})?)\]?\s*)re",
                                      Regex::NoOptions);
    return re;
}

// At least one separator must follow, so "INFO: x" and "[WARN] x" match, but a line holding just
// "ERROR" does not.
const Regex *leadingLevelPattern()
{
    static const Regex *re = compiled(
        uR"re(^\[?(TRACE|DEBUG|INFO|NOTICE|WARN(?:ING)?|ERROR|FATAL|CRITICAL|SEVERE|VERBOSE)\]?[\s:|\-]+)re",
        Regex::CaseInsensitive);
    return re;
}

std::optional<RegexMatch> timestampLevelPrefix(QStringView text)
{
    // Both expressions need a dash or a bar after the level word or before it, and so
    // after the 19 characters a date and time take at the least.
    constexpr qsizetype shortestDateTime = 19;
    // 19 is the length of "2024-05-01 10:00:00". Slashes are not allowed here, as both expressions
    // accept dashes only.
    if (!mayStartWithDate(text, false) || text.size() <= shortestDateTime)
        return std::nullopt;
    const QStringView rest = text.sliced(shortestDateTime);
    if (!std::any_of(rest.begin(), rest.end(), [](QChar c) { return c == u'-' || c == u'|'; }))
        return std::nullopt;
    if (auto match = run(braceLevelPattern(), text))
        return match;
    return run(dashLevelPattern(), text);
}

std::optional<RegexMatch> leadingTimestamp(QStringView text)
{
    if (!mayStartWithDate(text, true))
        return std::nullopt;
    return run(leadingTimestampPattern(), text);
}

std::optional<RegexMatch> leadingLevel(QStringView text)
{
    if (!mayStartWithLevel(text))
        return std::nullopt;
    return run(leadingLevelPattern(), text);
}

// Finds pairs from left to right without overlap. A negative limit means no limit.
QList<Pair> logfmtPairs(QStringView text, qsizetype limit)
{
    QList<Pair> pairs;
    if (!logfmtPairPattern())
        return pairs;
    pairs.reserve(limit < 0 ? 8 : limit);
    qsizetype s = 0;
    const qsizetype n = text.size();
    // The first '=' bounds where a match can start: every match holds one after its key.
    if (text.indexOf(u'=') < 0)
        return pairs;
    while (s <= n && (limit < 0 || pairs.size() < limit)) {
        std::optional<Pair> found;
        for (qsizetype at = s; at < n; ++at) {
            if (auto pair = pairAt(text, at)) {
                found = pair;
                break;
            }
        }
        if (!found)
            break;
        pairs.append(*found);
        // The next search starts at the end of this value, so the space there can serve as the
        // separator. In `a=1 b=2` the first pair ends at 3 and the second starts at 3, with its
        // key at 4. A pair holds at least a key and "=", so each round moves forward.
        s = found->end;
    }
    return pairs;
}

bool logfmtPairAtStart(QStringView text)
{
    if (!logfmtPairPattern() || text.isEmpty())
        return false;
    // The leftmost match starts at 0 exactly when an attempt at 0 succeeds.
    return pairAt(text, 0).has_value();
}

bool containsLogfmtPair(QStringView text)
{
    // A limit of 1 ends the search at the first pair.
    return !logfmtPairs(text, 1).isEmpty();
}

} // namespace LogFeature::LogPatterns
