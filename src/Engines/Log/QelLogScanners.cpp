#include "Engines/Log/QelLogScanners.h"

#include "Engines/Log/LogText.h"
#include "Engines/Conversion/QelDataFormat.h"

#include <QVarLengthArray>

#include <array>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace DesktopWorkspace::QelLogScanners {

namespace {

namespace LogText = LogFeature::LogText;

bool isSpace(char16_t c)
{
    return c == u' ' || (c >= 0x09 && c <= 0x0D);
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool isWordChar(char16_t c)
{
    return isDigit(c) || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

char16_t lower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}

// dd:dd:dd at `at`
bool clockAt(QStringView text, qsizetype at)
{
    if (at + 8 > text.size())
        return false;
    const char16_t *d = text.utf16() + at;
    return isDigit(d[0]) && isDigit(d[1]) && d[2] == u':' && isDigit(d[3]) && isDigit(d[4]) && d[5] == u':'
        && isDigit(d[6]) && isDigit(d[7]);
}

// A level word of the patterns, in any case, at `at` and ending at a word boundary.
bool levelWordAt(QStringView text, qsizetype at)
{
    static constexpr std::array<QStringView, 10> words{u"trace", u"debug", u"info", u"notice", u"warning",
                                                      u"warn", u"error", u"err", u"critical", u"fatal"};
    // most lines are turned away by their first letter
    if (at >= text.size())
        return false;
    switch (lower(text[at].unicode())) {
    case u't': case u'd': case u'i': case u'n': case u'w': case u'e': case u'c': case u'f': break;
    default: return false;
    }
    for (const QStringView word : words) {
        if (at + word.size() > text.size())
            continue;
        bool same = true;
        for (qsizetype i = 0; i < word.size() && same; ++i)
            same = lower(text[at + i].unicode()) == word[i].unicode();
        if (same && (at + word.size() == text.size() || !isWordChar(text[at + word.size()].unicode())))
            return true;
    }
    return false;
}

bool isKeyStart(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

bool isKeyChar(char16_t c)
{
    return isKeyStart(c) || isDigit(c) || c == u'.' || c == u'-';
}

// ^[A-Za-z_][A-Za-z0-9_.-]*=(quoted|\S*)(\s+[A-Za-z_][A-Za-z0-9_.-]*=(quoted|\S*))*$ from
// `at`, the start of a key; `failed` remembers the starts already known not to lead to a match.
bool pairsMatchFrom(QStringView text, qsizetype at, QVarLengthArray<bool, 256> &failed)
{
    const qsizetype n = text.size();
    if (failed[at])
        return false;
    qsizetype i = at;
    if (i >= n || !isKeyStart(text[i].unicode()))
        return failed[at] = true, false;
    while (i < n && isKeyChar(text[i].unicode()))
        ++i;
    if (i >= n || text[i] != u'=')
        return failed[at] = true, false;
    ++i;
    const auto restFrom = [&](qsizetype end) {
        if (end == n)
            return true;
        if (!isSpace(text[end].unicode()))
            return false;
        while (end < n && isSpace(text[end].unicode()))
            ++end;
        // \s+ backtracks only to give spaces back, after which no key can start
        return end < n && pairsMatchFrom(text, end, failed);
    };
    if (i < n && text[i] == u'"') {
        const qsizetype q = QelDataFormat::logfmtQuoteEnd(text, i + 1);
        if (q < n && restFrom(q + 1))
            return true;
    }
    qsizetype end = i;
    while (end < n && !isSpace(text[end].unicode()))
        ++end;
    // \S* gives units back only to end before a non-space, which nothing after it takes
    if (restFrom(end))
        return true;
    failed[at] = true;
    return false;
}

qsizetype blanksFrom(QStringView text, qsizetype at)
{
    while (at < text.size() && isSpace(text[at].unicode()))
        ++at;
    return at;
}

// \s+-\s+ at `at` (each \s+ takes its whole run: what follows never starts with a blank);
// where it ends, or -1.
qsizetype dashFrom(QStringView text, qsizetype at)
{
    const qsizetype dash = blanksFrom(text, at);
    if (dash == at || dash >= text.size() || text[dash] != u'-')
        return -1;
    const qsizetype end = blanksFrom(text, dash + 1);
    return end == dash + 1 ? -1 : end;
}

// Whether a "-" with white space on either side follows `from`: the level is followed by one,
// so a line without one (Spring Boot's "INFO 4242 --- […]") is turned away at once.
bool hasSpacedDashAfter(QStringView text, qsizetype from)
{
    for (qsizetype dash = text.indexOf(u'-', from + 1); dash >= 0; dash = text.indexOf(u'-', dash + 1)) {
        if (isSpace(text[dash - 1].unicode()) && dash + 1 < text.size() && isSpace(text[dash + 1].unicode()))
            return true;
    }
    return false;
}

// (LEVEL)\s+-\s+(.*)$ at `at`, the words tried in the pattern's order.
bool isoLevelFrom(QStringView text, qsizetype at, IsoLineParts &parts)
{
    static constexpr std::array<QStringView, 9> words{u"TRACE", u"DEBUG", u"INFO", u"NOTICE", u"WARN",
                                                     u"WARNING", u"ERROR", u"CRITICAL", u"FATAL"};
    for (const QStringView word : words) {
        if (!LogText::startsWithUnits(text.sliced(at), word))
            continue;
        if (const qsizetype message = dashFrom(text, at + word.size()); message >= 0) {
            parts.level = text.sliced(at, word.size());
            parts.message = text.sliced(message);
            return true;
        }
    }
    return false;
}

// (?:([^\s{}\[\]]+)\s+-\s+)? and the level at `at`. The logger takes its whole run, as
// anything shorter is followed by a unit that is not a blank.
bool isoLoggerFrom(QStringView text, qsizetype at, IsoLineParts &parts)
{
    qsizetype end = at;
    while (end < text.size()) {
        const char16_t c = text[end].unicode();
        if (isSpace(c) || c == u'{' || c == u'}' || c == u'[' || c == u']')
            break;
        ++end;
    }
    if (end > at) {
        if (const qsizetype level = dashFrom(text, end); level >= 0 && isoLevelFrom(text, level, parts)) {
            parts.logger = text.sliced(at, end - at);
            return true;
        }
    }
    parts.logger.reset();
    return isoLevelFrom(text, at, parts);
}

// (?:\{([^}]*)\}\s+)? and what follows at `at`.
bool isoBracedFrom(QStringView text, qsizetype at, IsoLineParts &parts)
{
    if (at < text.size() && text[at] == u'{') {
        if (const qsizetype close = text.indexOf(u'}', at + 1); close >= 0) {
            const qsizetype next = blanksFrom(text, close + 1);
            if (next > close + 1 && isoLoggerFrom(text, next, parts)) {
                parts.bracedLogger = text.sliced(at + 1, close - at - 1);
                return true;
            }
        }
    }
    parts.bracedLogger.reset();
    return isoLoggerFrom(text, at, parts);
}

} // namespace

bool isPlainAscii(QStringView text)
{
    const char16_t *data = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = 0;
#if defined(__SSE2__)
    // eight units at a time: a unit passes when u - 0x20 (wrapping) is at most 0x5E, or is a tab
    const __m128i offset = _mm_set1_epi16(0x20);
    const __m128i span = _mm_set1_epi16(0x5E);
    const __m128i tab = _mm_set1_epi16(u'\t');
    for (; i + 8 <= n; i += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
        const __m128i beyond = _mm_subs_epu16(_mm_sub_epi16(units, offset), span);
        const __m128i passing = _mm_or_si128(_mm_cmpeq_epi16(beyond, _mm_setzero_si128()), _mm_cmpeq_epi16(units, tab));
        if (_mm_movemask_epi8(passing) != 0xFFFF)
            return false;
    }
#endif
    for (const QChar c : text.sliced(i)) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t') || u > 0x7E)
            return false;
    }
    return true;
}

std::optional<bool> startsEntry(QStringView text)
{
    // the pattern reads at most "[critical" and the unit after it: the rest of the line
    // cannot change its answer
    constexpr qsizetype kReach = 16;
    if (!isPlainAscii(text.first(std::min(text.size(), kReach))))
        return std::nullopt;
    const qsizetype n = text.size();
    const auto digitsAt = [&](qsizetype at, qsizetype count) {
        if (at + count > n)
            return false;
        for (qsizetype i = at; i < at + count; ++i) {
            if (!isDigit(text[i].unicode()))
                return false;
        }
        return true;
    };
    // \[?\d{4}-\d{2}-\d{2}
    for (const qsizetype at : {qsizetype(0), qsizetype(1)}) {
        if (at == 1 && (n == 0 || text[0] != u'['))
            break;
        if (digitsAt(at, 4) && at + 4 < n && text[at + 4] == u'-' && digitsAt(at + 5, 2) && at + 7 < n
            && text[at + 7] == u'-' && digitsAt(at + 8, 2))
            return true;
    }
    // \d{4}/\d{2}/\d{2} and a space
    if (digitsAt(0, 4) && n > 10 && text[4] == u'/' && digitsAt(5, 2) && text[7] == u'/' && digitsAt(8, 2)
        && text[10] == u' ')
        return true;
    if (clockAt(text, 0))
        return true;
    // \[?level\b: each word is tried with and without the bracket
    return levelWordAt(text, 0) || (n > 0 && text[0] == u'[' && levelWordAt(text, 1));
}

namespace {

// Whether the level word can follow a time group whose clock ends at `from`: the group's \S*
// stops anywhere in the rest of that word, or at its end, and then blanks, a bracket and the
// word may come. A unit outside ASCII or a control other than a blank, which the pattern
// reads by its own rules, says yes.
bool levelWordFollowsTime(QStringView text, qsizetype from)
{
    constexpr qsizetype kLongestLevelWord = 8; // "critical"
    const auto unusual = [](char16_t c) {
        return c >= 0x80 || (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\f' && c != u'\r');
    };
    const auto levelAt = [text](qsizetype at) {
        return levelWordAt(text, at) || (at < text.size() && text[at] == u'[' && levelWordAt(text, at + 1));
    };
    qsizetype i = from;
    for (; i < text.size() && !isSpace(text[i].unicode()); ++i) {
        if (unusual(text[i].unicode()) || levelAt(i))
            return true;
    }
    for (; i < text.size() && isSpace(text[i].unicode()); ++i) {
        if (unusual(text[i].unicode()))
            return true;
    }
    const qsizetype end = std::min(text.size(), i + kLongestLevelWord + 2);
    for (qsizetype k = i; k < end; ++k) {
        if (unusual(text[k].unicode()))
            return true;
    }
    return levelAt(i);
}

} // namespace

bool mayBeLevelLine(QStringView text)
{
    const qsizetype n = text.size();
    // The tests below read the first word, the nine units after it, and a bracket and a
    // level word after leading blanks: the rest of the line cannot change the answer.
    qsizetype wordEnd = 1;
    while (wordEnd < n && !isSpace(text[wordEnd].unicode()))
        ++wordEnd;
    constexpr qsizetype kAfterWord = 10;
    constexpr qsizetype kBracketedWord = 12; // "[critical", the unit after it, and room
    qsizetype blanks = 0;
    while (blanks < n && isSpace(text[blanks].unicode()))
        ++blanks;
    if (!isPlainAscii(text.first(std::min(n, std::max(wordEnd + kAfterWord, blanks + kBracketedWord)))))
        return true;
    // without the time group: blanks, an optional bracket, the level word
    qsizetype i = 0;
    while (i < n && isSpace(text[i].unicode()))
        ++i;
    if (levelWordAt(text, i) || (i < n && text[i] == u'[' && levelWordAt(text, i + 1)))
        return true;
    if (clockAt(text, 0) && levelWordFollowsTime(text, 8))
        return true;
    // \S+[ T]dd:dd:dd: the separator, in either case, lies inside the first word or just after it
    for (qsizetype k = 1; k < n && !isSpace(text[k - 1].unicode()); ++k) {
        if ((text[k] == u' ' || text[k] == u'T' || text[k] == u't') && clockAt(text, k + 1) && levelWordFollowsTime(text, k + 9))
            return true;
        if (isSpace(text[k].unicode()))
            break;
    }
    return false;
}

std::optional<bool> isLogfmtLine(QStringView line)
{
    if (!isPlainAscii(line) || line.contains(u'\t'))
        return std::nullopt;
    // the detection reads the text trimmed
    line = line.trimmed();
    if (line.isEmpty() || !isKeyStart(line.front().unicode()))
        return std::nullopt;
    const qsizetype n = line.size();
    // the detection answers TOML for a key, blanks, "=" and a blank
    qsizetype i = 0;
    const auto tomlKeyChar = [](char16_t c) { return isKeyChar(c) || c == u'"'; };
    while (i < n && tomlKeyChar(line[i].unicode()))
        ++i;
    if (i > 0 && i < n && line[i] == u' ') {
        while (i < n && line[i] == u' ')
            ++i;
        if (i + 1 < n && line[i] == u'=' && line[i + 1] == u' ')
            return false;
    }
    QVarLengthArray<bool, 256> failed(n + 1, false);
    return pairsMatchFrom(line, 0, failed);
}

std::optional<qsizetype> findClock(QStringView text)
{
    // A clock is found by its first colon. Units beyond ASCII after the first clock cannot
    // change the answer: a clock of other digits starting before it would end inside it.
    const char16_t *units = text.utf16();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (units[i] >= 0x80)
            return std::nullopt;
        if (units[i] == u':' && i >= 2 && clockAt(text, i - 2))
            return i - 2;
    }
    return -1;
}

bool mayStartWithDate(QStringView text, char16_t separator)
{
    const auto rejects = [&](qsizetype at) {
        if (at + 5 > text.size())
            return true;
        for (qsizetype i = at; i < at + 5; ++i) {
            // a digit of another script may take two units
            if (text[i].unicode() >= 0x80)
                return false;
        }
        const char16_t *d = text.utf16() + at;
        return !(isDigit(d[0]) && isDigit(d[1]) && isDigit(d[2]) && isDigit(d[3]) && d[4] == separator);
    };
    if (!rejects(0))
        return true;
    return !text.isEmpty() && text.front() == u'[' && !rejects(1);
}

bool mayStartWithClock(QStringView text)
{
    const auto rejects = [&](qsizetype at) {
        if (at + 3 > text.size())
            return true;
        for (qsizetype i = at; i < at + 3; ++i) {
            if (text[i].unicode() >= 0x80)
                return false;
        }
        const char16_t *d = text.utf16() + at;
        return !(isDigit(d[0]) && isDigit(d[1]) && d[2] == u':');
    };
    if (!rejects(0))
        return true;
    return !text.isEmpty() && text.front() == u'[' && !rejects(1);
}

bool opensWithAddressWithoutIdentity(QStringView text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (i >= n || text[i] != u'.')
                return false;
            ++i;
        }
        const qsizetype start = i;
        while (i < n && i - start < 3 && isDigit(text[i].unicode()))
            ++i;
        if (i == start)
            return false;
    }
    return n - i >= 3 && text[i] == u' ' && text[i + 1] == u'-' && text[i + 2] == u' ';
}

std::optional<bool> isoLine(QStringView text, IsoLineParts &parts)
{
    if (!isPlainAscii(text))
        return std::nullopt;
    const qsizetype n = text.size();
    // \[?(\d{4}-\d{2}-\d{2}[ T]\d{2}:\d{2}:\d{2}[^\]\s]*)
    const qsizetype begin = n > 0 && text[0] == u'[' ? 1 : 0;
    if (begin + 19 > n)
        return false;
    const char16_t *d = text.utf16() + begin;
    const auto digits = [&](int from, int count) {
        for (int i = from; i < from + count; ++i) {
            if (!isDigit(d[i]))
                return false;
        }
        return true;
    };
    if (!(digits(0, 4) && d[4] == u'-' && digits(5, 2) && d[7] == u'-' && digits(8, 2)
          && (d[10] == u' ' || d[10] == u'T') && clockAt(text, begin + 11)))
        return false;
    // the time takes its whole run: a shorter one is followed by a unit that is neither a
    // bracket nor a blank
    qsizetype end = begin + 19;
    while (end < n && text[end] != u']' && !isSpace(text[end].unicode()))
        ++end;
    parts.time = text.sliced(begin, end - begin);
    const qsizetype after = end < n && text[end] == u']' ? end + 1 : end;
    // (?:\s+-)?\s+, the dash tried first
    const qsizetype blanksEnd = blanksFrom(text, after);
    if (blanksEnd == after || !hasSpacedDashAfter(text, blanksEnd))
        return false;
    if (const qsizetype dashed = dashFrom(text, after); dashed >= 0 && isoBracedFrom(text, dashed, parts))
        return true;
    return isoBracedFrom(text, blanksEnd, parts);
}

} // namespace DesktopWorkspace::QelLogScanners
