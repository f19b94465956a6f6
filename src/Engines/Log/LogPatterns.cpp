#include "Engines/Log/LogPatterns_p.h"

#include "Engines/Log/LogText.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace LogFeature::LogPatterns {

using HostPlatform::Regex;
using HostPlatform::RegexMatch;
using namespace std::string_view_literals;

namespace {

using Range = RegexMatch::Range;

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

// A match of a scanner, which starts at 0.
PrefixMatch prefixMatch(qsizetype end, std::array<Range, 3> groups, int groupCount)
{
    return PrefixMatch{{0, end}, groups, groupCount};
}

RegexMatch regexMatchOf(const PrefixMatch &prefix)
{
    RegexMatch match;
    match.whole = prefix.whole;
    match.groups = QList<Range>(prefix.groups.begin(), prefix.groups.begin() + prefix.groupCount);
    return match;
}

PrefixMatch prefixMatchOf(const RegexMatch &match)
{
    PrefixMatch prefix{match.whole, {}, int(std::min<qsizetype>(match.groups.size(), 3))};
    std::copy_n(match.groups.begin(), prefix.groupCount, prefix.groups.begin());
    return prefix;
}

// A text as the prefix expressions read it. The classes answer as ICU does on ASCII, and
// \s everywhere; a digit or a case-insensitive letter outside ASCII would need Unicode
// rules (other digits, case folding), so reading one there makes the reading unsure, and
// the outcome is then left to the expression.
class Reader
{
public:
    explicit Reader(QStringView text) : m_text(text) {}

    qsizetype size() const { return m_text.size(); }
    bool unsure() const { return m_unsure; }

    bool is(qsizetype i, char16_t c) const { return i < m_text.size() && m_text[i] == c; }
    bool isCRorLF(qsizetype i) const { return is(i, u'\r') || is(i, u'\n'); }
    bool isAsciiDigit(qsizetype i) const { return i < m_text.size() && m_text[i] >= u'0' && m_text[i] <= u'9'; }

    // \s
    bool space(qsizetype i) const { return i < m_text.size() && LogText::isRegexSpace(m_text[i]); }

    // \d
    bool digit(qsizetype i)
    {
        if (i >= m_text.size())
            return false;
        const char16_t u = m_text[i].unicode();
        m_unsure |= u >= 0x80;
        return u >= u'0' && u <= u'9';
    }

    bool digits(qsizetype i, qsizetype count)
    {
        for (qsizetype k = i; k < i + count; ++k) {
            if (!digit(k))
                return false;
        }
        return true;
    }

    qsizetype digitsEnd(qsizetype i)
    {
        while (digit(i))
            ++i;
        return i;
    }

    // \s*
    qsizetype spacesEnd(qsizetype i) const
    {
        while (space(i))
            ++i;
        return i;
    }

    // Where the blanks before i begin, not before `floor`.
    qsizetype spacesStart(qsizetype i, qsizetype floor) const
    {
        while (i > floor && space(i - 1))
            --i;
        return i;
    }

    // The first "-", "|", CR or LF from i on, or the end.
    qsizetype separatorOrLineEnd(qsizetype i) const
    {
        for (; i < m_text.size(); ++i) {
            const char16_t u = m_text[i].unicode();
            if (u == u'-' || u == u'|' || u == u'\r' || u == u'\n')
                break;
        }
        return i;
    }

    // The ASCII letter at i in lower case, or 0.
    char16_t lowerLetter(qsizetype i)
    {
        if (i >= m_text.size())
            return 0;
        const char16_t u = m_text[i].unicode();
        m_unsure |= u >= 0x80;
        const char16_t lower = u | 0x20;
        return lower >= u'a' && lower <= u'z' ? lower : 0;
    }

    // The end of the word `lower` at i in any case, or -1.
    qsizetype wordEnd(qsizetype i, std::u16string_view lower)
    {
        for (qsizetype k = 0; k < qsizetype(lower.size()); ++k) {
            if (lowerLetter(i + k) != lower[k])
                return -1;
        }
        return i + qsizetype(lower.size());
    }

private:
    QStringView m_text;
    bool m_unsure = false;
};

// The end of the level word at i in any case, or -1: TRACE, DEBUG, INFO, NOTICE, WARNING,
// WARN, ERROR, FATAL, CRITICAL, and with `more` SEVERE and VERBOSE. Each word has its own
// first letter. WARNING is taken over WARN where the text has it: what the expressions
// want after the word never starts with a letter, so WARN can only fail there.
qsizetype levelEnd(Reader &r, qsizetype i, bool more)
{
    switch (r.lowerLetter(i)) {
    case u't': return r.wordEnd(i, u"trace"sv);
    case u'd': return r.wordEnd(i, u"debug"sv);
    case u'i': return r.wordEnd(i, u"info"sv);
    case u'n': return r.wordEnd(i, u"notice"sv);
    case u'e': return r.wordEnd(i, u"error"sv);
    case u'f': return r.wordEnd(i, u"fatal"sv);
    case u'c': return r.wordEnd(i, u"critical"sv);
    case u's': return more ? r.wordEnd(i, u"severe"sv) : -1;
    case u'v': return more ? r.wordEnd(i, u"verbose"sv) : -1;
    case u'w': {
        const qsizetype warn = r.wordEnd(i, u"warn"sv);
        if (warn < 0)
            return -1;
        const qsizetype warning = r.wordEnd(warn, u"ing"sv);
        return warning >= 0 ? warning : warn;
    }
    default: return -1;
    }
}

// ICU's (?:Z|[+\-]\d{2}:?\d{2}) at i: its end, or -1.
qsizetype zoneEnd(Reader &r, qsizetype i, bool caseInsensitive)
{
    if (caseInsensitive ? r.lowerLetter(i) == u'z' : r.is(i, u'Z'))
        return i + 1;
    if (!(r.is(i, u'+') || r.is(i, u'-')) || !r.digits(i + 1, 2))
        return -1;
    if (r.is(i + 3, u':') && r.digits(i + 4, 2))
        return i + 6;
    return r.digits(i + 3, 2) ? i + 5 : -1;
}

// What both level prefixes start with, case-insensitive, from b:
// \d{4}-\d{2}-\d{2}[T ]\d{2}:\d{2}:\d{2}(?:[.,]\d+)? with its end, or -1. Neither
// expression takes a digit, a dot or a comma after it, so the fraction is all or nothing.
qsizetype dateTimeEnd(Reader &r, qsizetype b)
{
    const bool date = r.digits(b, 4) && r.is(b + 4, u'-') && r.digits(b + 5, 2) && r.is(b + 7, u'-')
        && r.digits(b + 8, 2) && (r.is(b + 10, u' ') || r.lowerLetter(b + 10) == u't');
    if (!date || !r.digits(b + 11, 2) || !r.is(b + 13, u':') || !r.digits(b + 14, 2) || !r.is(b + 16, u':')
        || !r.digits(b + 17, 2))
        return -1;
    const qsizetype e = b + 19;
    if ((r.is(e, u'.') || r.is(e, u',')) && r.digit(e + 1))
        return r.digitsEnd(e + 1);
    return e;
}

// What follows the level word in the brace prefix, \s*-\s*, or in the dash prefix,
// \s*[-|:]\s*: the end of the match, or -1.
qsizetype levelTailEnd(Reader &r, qsizetype e, bool dash)
{
    const qsizetype at = r.spacesEnd(e);
    if (!(r.is(at, u'-') || (dash && (r.is(at, u'|') || r.is(at, u':')))))
        return -1;
    return r.spacesEnd(at + 1);
}

// The part of a level prefix from its level word at i on.
std::optional<PrefixMatch> levelFrom(Reader &r, qsizetype i, bool dash, Range time, Range logger)
{
    const qsizetype e = levelEnd(r, i, false);
    if (e < 0)
        return std::nullopt;
    const qsizetype end = levelTailEnd(r, e, dash);
    if (end < 0)
        return std::nullopt;
    return prefixMatch(end, {time, logger, Range{i, e}}, 3);
}

// \]?\s+(?:\{([^}\r\n]+)\}\s+)? and the level after the time. Each part is followed by
// what it cannot take, so none of them gives anything back.
std::optional<PrefixMatch> braceAfter(Reader &r, Range time)
{
    const qsizetype p = time.end + (r.is(time.end, u']') ? 1 : 0);
    qsizetype level = r.spacesEnd(p);
    if (level == p)
        return std::nullopt;
    Range logger;
    if (r.is(level, u'{')) {
        qsizetype close = level + 1;
        while (close < r.size() && !r.is(close, u'}') && !r.isCRorLF(close))
            ++close;
        const qsizetype after = r.spacesEnd(close + 1);
        if (close == level + 1 || !r.is(close, u'}') || after == close + 1)
            return std::nullopt;
        logger = {level + 1, close};
        level = after;
    }
    return levelFrom(r, level, false, time, logger);
}

// The lazy logger of the dash prefix from `start` on, and the level after it. Every end of
// the logger is followed by \s*[-|], so only the separators on its line count, and the first
// one past the line end when nothing but blanks lies before it. For each one the logger ends
// where the blanks before the separator begin.
std::optional<PrefixMatch> dashLoggerFrom(Reader &r, qsizetype start, Range time)
{
    if (start >= r.size() || r.isCRorLF(start))
        return std::nullopt;
    for (qsizetype from = start + 1;;) {
        qsizetype separator = r.separatorOrLineEnd(from);
        const bool lineEnds = !r.is(separator, u'-') && !r.is(separator, u'|');
        if (lineEnds) {
            separator = r.spacesEnd(separator);
            if (!r.is(separator, u'-') && !r.is(separator, u'|'))
                return std::nullopt;
        }
        const Range logger{start, r.spacesStart(separator, start + 1)};
        if (auto found = levelFrom(r, r.spacesEnd(separator + 1), true, time, logger))
            return found;
        if (lineEnds)
            return std::nullopt;
        from = separator + 1;
    }
}

// \]?\s*[-|]\s*(?:([^\r\n]+?)\s*[-|]\s*)? and the level after a time, tried in the order of
// the backtracking engine: the blanks after the separator give back one at a time to the
// lazy logger.
std::optional<PrefixMatch> dashAfter(Reader &r, Range time)
{
    const qsizetype p = time.end + (r.is(time.end, u']') ? 1 : 0);
    const qsizetype separator = r.spacesEnd(p);
    if (!(r.is(separator, u'-') || r.is(separator, u'|')))
        return std::nullopt;
    const qsizetype blanks = separator + 1;
    const qsizetype blanksEnd = r.spacesEnd(blanks);
    for (qsizetype start = blanksEnd; start >= blanks; --start) {
        if (auto found = dashLoggerFrom(r, start, time))
            return found;
        // without a logger the level must come right after the blanks
        if (start == blanksEnd) {
            if (auto found = levelFrom(r, start, true, time, Range{}))
                return found;
        }
    }
    return std::nullopt;
}

// A level prefix: the optional "[", the date and time, and then the time zone, which is
// given back when the rest fails (the dash prefix may then read its "-" as the separator).
std::optional<PrefixMatch> levelPrefix(Reader &r, std::optional<PrefixMatch> (*after)(Reader &, Range))
{
    const qsizetype b = r.is(0, u'[') ? 1 : 0;
    const qsizetype time = dateTimeEnd(r, b);
    if (time < 0)
        return std::nullopt;
    if (const qsizetype zone = zoneEnd(r, time, true); zone >= 0) {
        if (auto found = after(r, Range{b, zone}))
            return found;
    }
    return after(r, Range{b, time});
}

std::optional<PrefixMatch> braceLevel(Reader &r)
{
    return levelPrefix(r, braceAfter);
}

std::optional<PrefixMatch> dashLevel(Reader &r)
{
    return levelPrefix(r, dashAfter);
}

// ^\[?(\d{4}[-/]\d{2}[-/]\d{2}[T ][0-9:.]+(?:,\d+)?(?:Z|[+\-]\d{2}:?\d{2})?)\]?\s* where
// everything after the run of time characters is optional, so each part takes what it can.
// The comma fraction is Python's and log4j's milliseconds ("10:00:00,120").
std::optional<PrefixMatch> leadingTimestampIn(Reader &r)
{
    const qsizetype b = r.is(0, u'[') ? 1 : 0;
    const auto dateSeparator = [&](qsizetype i) { return r.is(i, u'-') || r.is(i, u'/'); };
    if (!r.digits(b, 4) || !dateSeparator(b + 4) || !r.digits(b + 5, 2) || !dateSeparator(b + 7)
        || !r.digits(b + 8, 2) || !(r.is(b + 10, u'T') || r.is(b + 10, u' ')))
        return std::nullopt;
    qsizetype e = b + 11;
    while (r.isAsciiDigit(e) || r.is(e, u':') || r.is(e, u'.'))
        ++e;
    if (e == b + 11)
        return std::nullopt;
    if (r.is(e, u',') && r.digit(e + 1))
        e = r.digitsEnd(e + 1);
    if (const qsizetype zone = zoneEnd(r, e, false); zone >= 0)
        e = zone;
    const qsizetype p = e + (r.is(e, u']') ? 1 : 0);
    return prefixMatch(r.spacesEnd(p), {Range{b, e}}, 1);
}

// ^\[?(level word)\]?[\s:|\-]+, case-insensitive.
std::optional<PrefixMatch> leadingLevelIn(Reader &r)
{
    const qsizetype b = r.is(0, u'[') ? 1 : 0;
    const qsizetype e = levelEnd(r, b, true);
    if (e < 0)
        return std::nullopt;
    const qsizetype p = e + (r.is(e, u']') ? 1 : 0);
    qsizetype end = p;
    while (r.space(end) || r.is(end, u':') || r.is(end, u'|') || r.is(end, u'-'))
        ++end;
    if (end == p)
        return std::nullopt;
    return prefixMatch(end, {Range{b, e}}, 1);
}

// The two tests below turn most lines away without setting up a reading. A unit beyond
// ASCII may be a digit or fold to a letter, so it is left to the scanners.

// Every date of the expressions starts with \d{4} and a dash (or a slash, for the leading
// timestamp) after an optional "[".
bool mayStartWithDate(QStringView text, bool slashAllowed)
{
    const qsizetype b = text.startsWith(u'[') ? 1 : 0;
    if (text.size() < b + 5)
        return false;
    for (qsizetype k = b; k < b + 4; ++k) {
        const char16_t u = text[k].unicode();
        if (u >= 0x80)
            return true;
        if (u < u'0' || u > u'9')
            return false;
    }
    const char16_t separator = text[b + 4].unicode();
    return separator == u'-' || (slashAllowed && separator == u'/');
}

// Each level word has its own first letter (WARN and WARNING share their first two), so
// after an optional "[" the first two letters, in either case, name the only word that
// may follow. Fewer than two units after it hold no word, even where a unit beyond ASCII
// folds to several letters.
bool mayStartWithLevel(QStringView text)
{
    static constexpr std::array<char16_t, 26> seconds = [] {
        std::array<char16_t, 26> letters{};
        for (const std::u16string_view word : {u"trace"sv, u"debug"sv, u"info"sv, u"notice"sv, u"warn"sv, u"error"sv,
                                               u"fatal"sv, u"critical"sv, u"severe"sv, u"verbose"sv})
            letters[word[0] - u'a'] = word[1];
        return letters;
    }();
    const qsizetype i = text.startsWith(u'[') ? 1 : 0;
    if (i + 1 >= text.size())
        return false;
    const char16_t first = text[i].unicode();
    const char16_t second = text[i + 1].unicode();
    if (first >= 0x80 || second >= 0x80)
        return true;
    const char16_t lower = first | 0x20;
    return lower >= u'a' && lower <= u'z' && seconds[lower - u'a'] != 0 && (second | 0x20) == seconds[lower - u'a'];
}

using Scanner = std::optional<PrefixMatch> (*)(Reader &);
using Pattern = const Regex *(*)();

LogScanners::Outcome scanned(Scanner scanner, QStringView text)
{
    Reader reader(text);
    const std::optional<PrefixMatch> match = scanner(reader);
    if (reader.unsure())
        return std::nullopt;
    return match ? std::optional(regexMatchOf(*match)) : std::optional<RegexMatch>();
}

std::optional<PrefixMatch> matchOf(Scanner scanner, Pattern pattern, QStringView text)
{
    Reader reader(text);
    std::optional<PrefixMatch> match = scanner(reader);
    if (!reader.unsure())
        return match;
    const std::optional<RegexMatch> regexMatch = run(pattern(), text);
    return regexMatch ? std::optional(prefixMatchOf(*regexMatch)) : std::nullopt;
}

bool matches(Scanner scanner, Pattern pattern, QStringView text)
{
    Reader reader(text);
    const bool found = scanner(reader).has_value();
    return reader.unsure() ? run(pattern(), text).has_value() : found;
}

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

// ICU's \w beyond ASCII: alphabetic, marks, decimal digits, connector punctuation, ZWNJ
// and ZWJ.
bool isOtherWordAt(QStringView text, qsizetype i, int &width)
{
    const char32_t c = codePointAt(text, i, width);
    if (c == 0x200C || c == 0x200D)
        return true;
    if (u_hasBinaryProperty(UChar32(c), UCHAR_ALPHABETIC))
        return true;
    const int8_t type = u_charType(UChar32(c));
    return type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK || type == U_COMBINING_SPACING_MARK
        || type == U_DECIMAL_DIGIT_NUMBER || type == U_CONNECTOR_PUNCTUATION;
}

bool isKeyStart(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || u == u'_';
}

// [\w.\-] on ASCII
constexpr std::array<bool, 0x80> asciiKeyParts = [] {
    std::array<bool, 0x80> parts{};
    for (char16_t u = 0; u < 0x80; ++u) {
        parts[u] = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_'
            || u == u'.' || u == u'-';
    }
    return parts;
}();

#if defined(__SSE2__)
// Which of eight units are ASCII key parts, as a byte mask (two bits a unit).
Q_ALWAYS_INLINE int asciiKeyPartMask(const char16_t *units)
{
    const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units));
    const __m128i zero = _mm_setzero_si128();
    // a unit is in [low, low + span] when u - low (wrapping) is at most span
    const auto within = [&](__m128i v, short low, short span) {
        return _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(v, _mm_set1_epi16(low)), _mm_set1_epi16(span)), zero);
    };
    const __m128i letter = within(_mm_or_si128(u, _mm_set1_epi16(0x20)), u'a', 25);
    // "-", "." and the digits, with the "/" between them
    const __m128i digitOrMark = _mm_andnot_si128(_mm_cmpeq_epi16(u, _mm_set1_epi16(u'/')), within(u, u'-', u'9' - u'-'));
    const __m128i underscore = _mm_cmpeq_epi16(u, _mm_set1_epi16(u'_'));
    return _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(letter, digitOrMark), underscore));
}
#endif

// The first unit from i on that is `a` or `b`, or the end, mostly eight units at a time.
qsizetype indexOfEither(QStringView text, qsizetype i, char16_t a, char16_t b)
{
    const char16_t *data = text.utf16();
    const qsizetype n = text.size();
#if defined(__SSE2__)
    const __m128i wantA = _mm_set1_epi16(short(a));
    const __m128i wantB = _mm_set1_epi16(short(b));
    for (; i + 8 <= n; i += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
        const int found = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(units, wantA), _mm_cmpeq_epi16(units, wantB)));
        if (found != 0)
            return i + std::countr_zero(unsigned(found)) / 2;
    }
#endif
    while (i < n && data[i] != a && data[i] != b)
        ++i;
    return i;
}

// The end of [^\s]* from i: printable ASCII mostly eight units at a time, anything else
// one at a time.
Q_ALWAYS_INLINE qsizetype nonSpacesEnd(QStringView text, qsizetype i)
{
    const char16_t *data = text.utf16();
    const qsizetype n = text.size();
    for (;;) {
#if defined(__SSE2__)
        // a unit u is printable when u - 0x21 (wrapping) is at most 0x5D
        const __m128i offset = _mm_set1_epi16(0x21);
        const __m128i span = _mm_set1_epi16(0x5D);
        for (; i + 8 <= n; i += 8) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
            const __m128i beyond = _mm_subs_epu16(_mm_sub_epi16(units, offset), span);
            const int printable = _mm_movemask_epi8(_mm_cmpeq_epi16(beyond, _mm_setzero_si128()));
            if (printable != 0xFFFF) {
                i += std::countr_one(unsigned(printable)) / 2;
                break;
            }
        }
#endif
        while (i < n && char16_t(data[i] - 0x21) <= 0x5D)
            ++i;
        if (i >= n || LogText::isRegexSpace(QChar(data[i])))
            return i;
        ++i;
    }
}

// The end of a "(?:\\.|[^"\\])*"" whose opening quote lies before i and whose units
// from there to i are neither quotes nor backslashes, or -1 when it does not close.
qsizetype quotedEnd(QStringView text, qsizetype i)
{
    for (i = indexOfEither(text, i, u'"', u'\\'); i < text.size(); i = indexOfEither(text, i + 2, u'"', u'\\')) {
        if (text[i] == u'"')
            return i + 1;
        // "\\." takes no line end
        if (i + 1 >= text.size() || LogText::isLineBreak(text[i + 1]))
            return -1;
    }
    return -1;
}

// Where an attempt of the pair expression at `at` can find its key: the position of the
// key, or -1.
Q_ALWAYS_INLINE qsizetype keyAt(QStringView text, qsizetype at)
{
    if (at == 0 && !text.isEmpty() && isKeyStart(text[0]))
        return 0;
    if (at + 1 < text.size() && LogText::isRegexSpace(text[at]) && isKeyStart(text[at + 1]))
        return at + 1; // no white space lies beyond the BMP
    return -1;
}

// The end of [\w.\-]* from i: ASCII mostly eight units at a time.
Q_ALWAYS_INLINE qsizetype keyEnd(QStringView text, qsizetype i)
{
    const char16_t *data = text.utf16();
    const qsizetype n = text.size();
    for (;;) {
#if defined(__SSE2__)
        for (; i + 8 <= n; i += 8) {
            const int parts = asciiKeyPartMask(data + i);
            if (parts != 0xFFFF) {
                i += std::countr_one(unsigned(parts)) / 2;
                break;
            }
        }
#endif
        while (i < n && data[i] < 0x80 && asciiKeyParts[data[i]])
            ++i;
        int width = 1;
        if (i >= n || data[i] < 0x80 || !isOtherWordAt(text, i, width))
            return i;
        i += width;
    }
}

// Where the key at `key` ends when an "=" follows it, else -1. Backing off the run of key
// characters cannot help: every shorter run is followed by a key character. Any value
// follows the "=", so a match starts at the key exactly when its end is found.
Q_ALWAYS_INLINE qsizetype keyEndBeforeEquals(QStringView text, qsizetype key)
{
    const qsizetype e = keyEnd(text, key + 1);
    return e < text.size() && text[e] == u'=' ? e : -1;
}

// A line break (all are blanks to \s); most units are told apart by two comparisons.
Q_ALWAYS_INLINE bool isLineBreakAt(QStringView text, qsizetype i)
{
    const char16_t u = text[i].unicode();
    return u <= 0x0D ? u >= 0x0A : u >= 0x85 && LogText::isLineBreak(QChar(u));
}

// The key of the leftmost match from s on: whether there is one, and then the match's
// start and key. With `lineEnd` the search ends at a line break, and when it finds no
// match *lineEnd is where the first line ends (that break or the end of the text).
Q_ALWAYS_INLINE bool nextKeyByUnits(QStringView text, qsizetype s, Pair &pair, qsizetype *lineEnd)
{
    for (qsizetype at = s; at < text.size(); ++at) {
        if (lineEnd && isLineBreakAt(text, at)) {
            *lineEnd = at;
            return false;
        }
        const qsizetype key = keyAt(text, at);
        const qsizetype e = key >= 0 ? keyEndBeforeEquals(text, key) : -1;
        if (e >= 0) {
            pair.start = at;
            pair.keyStart = key;
            pair.keyEnd = e;
            return true;
        }
    }
    if (lineEnd)
        *lineEnd = text.size();
    return false;
}

// nextKey found from the "=" signs. A match's key is the run of key characters right
// before its "=", so the run before the first "=" from s on holds the leftmost match or
// none: the key starts where the run does, after a blank at s or later (or at the very
// start). A run that reaches beyond ASCII is left to the search unit by unit.
Q_ALWAYS_INLINE bool nextKey(QStringView text, qsizetype s, Pair &pair, qsizetype *lineEnd = nullptr)
{
    const char16_t *data = text.utf16();
    // with `lineEnd` the search ends at the first line's end, found once
    const qsizetype end = lineEnd ? s + LogText::firstLineLength(text.sliced(s)) : text.size();
    for (qsizetype from = s;;) {
        const qsizetype equals = indexOfEither(text.first(end), from, u'=', u'=');
        if (equals >= end) {
            if (lineEnd)
                *lineEnd = end;
            return false;
        }
        qsizetype run = equals;
        while (run > 0 && data[run - 1] < 0x80 && asciiKeyParts[data[run - 1]])
            --run;
        if (run > 0 && data[run - 1] >= 0x80)
            return nextKeyByUnits(text, s, pair, lineEnd);
        if (run < equals && isKeyStart(text[run])) {
            if (run == 0 && s == 0) {
                pair.start = pair.keyStart = 0;
                pair.keyEnd = equals;
                return true;
            }
            if (run >= 1 && run - 1 >= s && LogText::isRegexSpace(text[run - 1])) {
                pair.start = run - 1;
                pair.keyStart = run;
                pair.keyEnd = equals;
                return true;
            }
        }
        from = equals + 1;
    }
}

} // namespace

const Regex *braceLevelPattern()
{
    static const Regex *re = compiled(
        uR"re(^\[?(\d{4}-\d{2}-\d{2}[T ]\d{2}:\d{2}:\d{2}(?:[.,]\d+)?(?:Z|[+\-]\d{2}:?\d{2})?)\]?\s+(?:\{([^}\r\n]+)\}\s+)?(TRACE|DEBUG|INFO|NOTICE|WARNING|WARN|ERROR|FATAL|CRITICAL)\s*-\s*)re",
        Regex::CaseInsensitive);
    return re;
}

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

const Regex *leadingTimestampPattern()
{
    static const Regex *re = compiled(uR"re(^\[?(\d{4}[-/]\d{2}[-/]\d{2}[T ][0-9:.]+(?:,\d+)?(?:Z|[+\-]\d{2}:?\d{2})?)\]?\s*)re",
                                      Regex::NoOptions);
    return re;
}

const Regex *leadingLevelPattern()
{
    static const Regex *re = compiled(
        uR"re(^\[?(TRACE|DEBUG|INFO|NOTICE|WARN(?:ING)?|ERROR|FATAL|CRITICAL|SEVERE|VERBOSE)\]?[\s:|\-]+)re",
        Regex::CaseInsensitive);
    return re;
}

namespace {

// A level prefix read on from a reader that read its date and time surely (the time ends
// at `time`, the zone after it at `zone`, or -1), as levelPrefix reads it; none where the
// rest needs Unicode rules.
std::optional<std::optional<PrefixMatch>> levelPrefixAfter(Reader r, qsizetype b, qsizetype time, qsizetype zone,
                                                           std::optional<PrefixMatch> (*after)(Reader &, Range))
{
    std::optional<PrefixMatch> found;
    if (zone >= 0)
        found = after(r, Range{b, zone});
    if (!found)
        found = after(r, Range{b, time});
    if (r.unsure())
        return std::nullopt;
    return found;
}

} // namespace

std::optional<PrefixMatch> timestampLevelPrefix(QStringView text)
{
    if (!mayStartWithDate(text, false))
        return std::nullopt;
    // Both prefixes hold a "-" or "|" past their date and time, which take at least nineteen
    // units (the brace prefix a "-" after its level, the dash prefix its separator): a line
    // with neither there is turned away without reading its time.
    {
        const QStringView past = text.sliced(std::min<qsizetype>(text.size(), (text.front() == u'[' ? 1 : 0) + 19));
        if (!past.contains(u'-') && !past.contains(u'|'))
            return std::nullopt;
    }
    // Both prefixes start with the same date and time, read once for the two where it
    // reads surely.
    Reader start(text);
    const qsizetype b = start.is(0, u'[') ? 1 : 0;
    const qsizetype time = dateTimeEnd(start, b);
    const qsizetype zone = time >= 0 ? zoneEnd(start, time, true) : -1;
    if (start.unsure()) {
        if (auto match = matchOf(braceLevel, braceLevelPattern, text))
            return match;
        return matchOf(dashLevel, dashLevelPattern, text);
    }
    if (time < 0)
        return std::nullopt;
    using After = std::optional<PrefixMatch> (*)(Reader &, Range);
    for (const auto &[after, pattern] :
         {std::pair<After, Pattern>{braceAfter, braceLevelPattern}, std::pair<After, Pattern>{dashAfter, dashLevelPattern}}) {
        if (const auto scanned = levelPrefixAfter(start, b, time, zone, after)) {
            if (*scanned)
                return *scanned;
        } else if (const std::optional<RegexMatch> match = run(pattern(), text)) {
            return prefixMatchOf(*match);
        }
    }
    return std::nullopt;
}

bool hasTimestampLevelPrefix(QStringView text)
{
    return timestampLevelPrefix(text).has_value();
}

std::optional<PrefixMatch> leadingTimestamp(QStringView text)
{
    if (!mayStartWithDate(text, true))
        return std::nullopt;
    return matchOf(leadingTimestampIn, leadingTimestampPattern, text);
}

bool hasLeadingTimestamp(QStringView text)
{
    return mayStartWithDate(text, true) && matches(leadingTimestampIn, leadingTimestampPattern, text);
}

std::optional<PrefixMatch> leadingLevel(QStringView text)
{
    if (!mayStartWithLevel(text))
        return std::nullopt;
    return matchOf(leadingLevelIn, leadingLevelPattern, text);
}

bool hasLeadingLevel(QStringView text)
{
    return mayStartWithLevel(text) && matches(leadingLevelIn, leadingLevelPattern, text);
}

LogScanners::Outcome scanBraceLevel(QStringView text)
{
    return scanned(braceLevel, text);
}

LogScanners::Outcome scanDashLevel(QStringView text)
{
    return scanned(dashLevel, text);
}

LogScanners::Outcome scanLeadingTimestamp(QStringView text)
{
    return scanned(leadingTimestampIn, text);
}

LogScanners::Outcome scanLeadingLevel(QStringView text)
{
    return scanned(leadingLevelIn, text);
}

QStringView PrefixMatch::captured(QStringView text, int group) const
{
    return hasGroup(group) ? text.sliced(groups[group - 1].start, groups[group - 1].length()) : QStringView();
}

bool PrefixMatch::hasGroup(int group) const
{
    return group > 0 && group <= groupCount && groups[group - 1].isValid();
}

qsizetype plainInnerLength(QStringView text)
{
    const char16_t *units = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = 0;
#if defined(__SSE2__)
    // Units packed into bytes: those above 0xFF saturate to 0xFF and those from 0x8000 to
    // 0, so neither passes; a byte passes when it lies between 0x1F and 0x7F (signed, so
    // not from 0x80 on) and is neither of the two.
    const __m128i belowFirst = _mm_set1_epi8(0x1F);
    const __m128i beyondLast = _mm_set1_epi8(0x7F);
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const auto plainMask = [&](__m128i bytes) {
        const __m128i printable = _mm_and_si128(_mm_cmpgt_epi8(bytes, belowFirst), _mm_cmplt_epi8(bytes, beyondLast));
        const __m128i special = _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash));
        return unsigned(_mm_movemask_epi8(_mm_andnot_si128(special, printable)));
    };
    const auto load = [&](qsizetype at) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + at)); };
    for (; i + 16 <= n; i += 16) {
        const unsigned plain = plainMask(_mm_packus_epi16(load(i), load(i + 8)));
        if (plain != 0xFFFF)
            return i + std::countr_one(plain);
    }
    if (i + 8 <= n) {
        const unsigned plain = plainMask(_mm_packus_epi16(load(i), load(i))) & 0xFF;
        if (plain != 0xFF)
            return i + std::countr_one(plain);
        i += 8;
    }
#endif
    for (; i < n; ++i) {
        const char16_t c = units[i];
        if (c < 0x20 || c > 0x7E || c == u'"' || c == u'\\')
            return i;
    }
    return n;
}

PairReader::PairReader(QStringView text, bool firstLine)
    : m_text(text), m_lineEndUnknown(firstLine)
{
    // A text without '=' holds no match: every match has one after its key. The first line
    // ends at the first "\n" if not before.
    const qsizetype equals = indexOfEither(text, 0, u'=', firstLine ? u'\n' : u'=');
    m_done = !logfmtPairPattern() || equals == text.size() || text[equals] != u'=';
}

qsizetype PairReader::textLength()
{
    findLineEnd(m_from);
    return m_text.size();
}

void PairReader::findLineEnd(qsizetype from)
{
    if (!m_lineEndUnknown)
        return;
    m_text = m_text.first(from + LogText::firstLineLength(m_text.sliced(from)));
    m_lineEndUnknown = false;
}

// The value of the pair whose key ends at pair.keyEnd, as the backtracking engine takes it.
// Only a quoted value can run past a line end, so only then is the line end needed.
Q_ALWAYS_INLINE void PairReader::readValue(Pair &pair)
{
    const qsizetype v = pair.keyEnd + 1;
    pair.valueStart = v;
    pair.plainQuoted = false;
    qsizetype end = -1;
    if (v < m_text.size() && m_text[v] == u'"') {
        const qsizetype plainEnd = v + 1 + plainInnerLength(m_text.sliced(v + 1));
        pair.plainQuoted = plainEnd < m_text.size() && m_text[plainEnd] == u'"';
        if (pair.plainQuoted) {
            end = plainEnd + 1;
        } else {
            findLineEnd(plainEnd);
            end = quotedEnd(m_text, plainEnd);
        }
    } else if (v < m_text.size() && m_text[v] == u'\'') {
        findLineEnd(v + 1);
        const qsizetype close = m_text.indexOf(u'\'', v + 1);
        end = close < 0 ? -1 : close + 1;
    }
    pair.valueEnd = pair.end = end >= 0 ? end : nonSpacesEnd(m_text, v);
}

bool PairReader::next(Pair &pair)
{
    qsizetype lineEnd = 0;
    if (m_done || !nextKey(m_text, m_from, pair, m_lineEndUnknown ? &lineEnd : nullptr)) {
        if (!m_done && m_lineEndUnknown) {
            m_text = m_text.first(lineEnd);
            m_lineEndUnknown = false;
        }
        m_done = true;
        return false;
    }
    readValue(pair);
    m_from = pair.end;
    return true;
}

Pairs logfmtPairs(QStringView text, qsizetype limit)
{
    Pairs pairs;
    PairReader reader(text);
    Pair pair;
    while ((limit < 0 || pairs.size() < limit) && reader.next(pair))
        pairs.append(pair);
    return pairs;
}

bool logfmtPairAtStart(QStringView text)
{
    if (!logfmtPairPattern() || text.isEmpty())
        return false;
    // The leftmost match starts at 0 exactly when an attempt at 0 succeeds.
    const qsizetype key = keyAt(text, 0);
    return key >= 0 && keyEndBeforeEquals(text, key) >= 0;
}

bool containsLogfmtPair(QStringView text)
{
    Pair pair;
    return logfmtPairPattern() && text.contains(u'=') && nextKey(text, 0, pair);
}

} // namespace LogFeature::LogPatterns
