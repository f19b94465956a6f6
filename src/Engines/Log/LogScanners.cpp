#include "Engines/Log/LogScanners_p.h"

#include "HostPlatform/Text.h"

#include <algorithm>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace LogFeature::LogScanners {

using HostPlatform::RegexMatch;

namespace {

using Range = RegexMatch::Range;

// ICU's \s (White_Space) on ASCII: tab to CR and the space.
bool sp(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || (u >= 0x09 && u <= 0x0D);
}

bool digit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool letter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool word(QChar c)
{
    return letter(c) || digit(c) || c == u'_';
}

qsizetype spacesEnd(QStringView t, qsizetype i)
{
    while (i < t.size() && sp(t[i]))
        ++i;
    return i;
}

// ICU's $ without the multi-line option: the end of the text, or before a line
// terminator (or CR LF) that ends the text.
bool dollarAt(QStringView t, qsizetype m)
{
    const qsizetype n = t.size();
    if (m == n)
        return true;
    const char16_t u = t[m].unicode();
    if (m == n - 1)
        return u >= 0x0A && u <= 0x0D;
    return m == n - 2 && u == u'\r' && t[m + 1] == u'\n';
}

// \s*$ from `from`: the end of the match, or -1.
qsizetype spacesThenEnd(QStringView t, qsizetype from)
{
    const qsizetype run = spacesEnd(t, from);
    for (qsizetype m = run; m >= from && m >= t.size() - 2; --m) {
        if (dollarAt(t, m))
            return m;
    }
    return -1;
}

RegexMatch makeMatch(qsizetype end, std::initializer_list<Range> groups)
{
    RegexMatch match;
    match.whole = {0, end};
    match.groups = groups;
    return match;
}

// The same in a match whose list of groups is used again.
void fill(RegexMatch &match, qsizetype end, std::initializer_list<Range> groups)
{
    match.whole = {0, end};
    match.groups.resize(qsizetype(groups.size()));
    std::copy(groups.begin(), groups.end(), match.groups.begin());
}

// The run [\w.]+ from 0 ends in Error or Exception: the position after it, or -1. Gives
// nothing when the run stops at a non-ASCII character (which \w may take); what follows
// the run's next character never matters to the two expressions.
std::optional<qsizetype> errorWordEnd(QStringView t)
{
    qsizetype r = 0;
    while (r < t.size() && (word(t[r]) || t[r] == u'.'))
        ++r;
    if (r < t.size() && t[r].unicode() >= 0x80)
        return std::nullopt;
    if (r >= 6 && t.sliced(r - 5, 5) == u"Error")
        return r;
    if (r >= 10 && t.sliced(r - 9, 9) == u"Exception")
        return r;
    return qsizetype(-1);
}

// ASCII without a line break, where ICU's . and [^\n] take every unit and $ is the end.
bool asciiLine(QStringView t)
{
    for (const QChar c : t) {
        const char16_t u = c.unicode();
        if (u >= 0x80 || (u >= 0x0A && u <= 0x0D))
            return false;
    }
    return true;
}

// [\w./*()\[\]-]
bool qualifiedChar(QChar c)
{
    switch (c.unicode()) {
    case u'.': case u'/': case u'*': case u'(': case u')': case u'[': case u']': case u'-':
        return true;
    default:
        return word(c);
    }
}

// [\w<>*]
bool callNameChar(QChar c)
{
    return word(c) || c == u'<' || c == u'>' || c == u'*';
}

// "[^\n]*\)(?: \{.*\})?$" from `from`, on an ASCII line.
bool callTail(QStringView t, qsizetype from)
{
    const qsizetype n = t.size();
    if (n == 0)
        return false;
    if (t[n - 1] == u')')
        return n - 1 >= from;
    if (t[n - 1] != u'}')
        return false;
    const qsizetype brace = t.indexOf(u") {", from);
    return brace >= 0 && brace + 3 <= n - 1;
}


// The end of the run from `i` of units from '!' to U+007F (ASCII, and never \s), mostly
// measured eight units at a time.
qsizetype visibleEnd(QStringView t, qsizetype i)
{
    const char16_t *units = t.utf16();
#if defined(__SSE2__)
    // a unit u passes when u - 0x21 (wrapping) is at most 0x7F - 0x21
    const __m128i first = _mm_set1_epi16(0x21);
    const __m128i span = _mm_set1_epi16(0x7F - 0x21);
    for (; i + 8 <= t.size(); i += 8) {
        const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + i));
        const __m128i beyond = _mm_subs_epu16(_mm_sub_epi16(u, first), span);
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(beyond, _mm_setzero_si128())) != 0xFFFF)
            break;
    }
#endif
    while (i < t.size() && units[i] > 0x20 && units[i] < 0x80)
        ++i;
    return i;
}

// The first `c` from `from`, or -1. The distances in an access-log line are mostly short:
// a call into another library for each (Text::indexOfAny, the library's search) costs a few
// percent of an access log's parse, so the units are compared eight at a time here.
qsizetype find(QStringView t, char16_t c, qsizetype from)
{
    const char16_t *units = t.utf16();
    const qsizetype n = t.size();
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi16(short(c));
    for (; from + 8 <= n; from += 8) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + from));
        if (const auto found = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(block, wanted))))
            return from + std::countr_zero(found) / 2;
    }
#endif
    for (; from < n; ++from) {
        if (units[from] == c)
            return from;
    }
    return -1;
}

// Reads the access-log layout. Unlike the other scanners it takes any text, and notes
// whether a character test met a unit beyond ASCII (where \s, \d and case folding may
// answer otherwise): only then is its answer no answer. Units that are only passed over
// (inside the brackets and the quotes) never change what the expression says.
class AccessScanner
{
public:
    explicit AccessScanner(QStringView t) : t(t), n(t.size()) {}
    // Writes the groups into `match`, whose storage is used again; `known`, when given, is
    // the start of a text that begins with this one.
    Decision scan(RegexMatch &match, const AccessLogStart *known);
    // (\S+)\s+\S+\s+(\S+)\s+\[
    AccessLogStart words();

private:
    // The part after the request's path: its end and groups.
    struct Tail
    {
        qsizetype end = -1;
        Range status, bytes, referrer, agent, duration;
    };
    Tail tail(qsizetype x);

    char16_t unit(qsizetype i)
    {
        const char16_t u = t[i].unicode();
        wide |= u >= 0x80;
        return u;
    }
    bool isSpace(qsizetype i) { return sp(unit(i)); }
    bool isDigit(qsizetype i) { return i < n && digit(unit(i)); }
    qsizetype spaces(qsizetype i)
    {
        // mostly one blank before a visible ASCII unit
        if (i + 1 < n && t[i] == u' ' && char16_t(t[i + 1].unicode() - 0x21) <= 0x7F - 0x21)
            return i + 1;
        while (i < n && isSpace(i))
            ++i;
        return i;
    }
    qsizetype nonSpaces(qsizetype i)
    {
        i = visibleEnd(t, i);
        while (i < n && !isSpace(i))
            ++i;
        return i;
    }
    qsizetype digits(qsizetype i)
    {
        while (isDigit(i))
            ++i;
        return i;
    }
    // HTTP/ in any case
    bool http(qsizetype at)
    {
        if (n - at < 5)
            return false;
        static constexpr char16_t word[] = u"http/";
        for (qsizetype k = 0; k < 5; ++k) {
            const char16_t u = unit(at + k);
            if ((word[k] == u'/' ? u : char16_t(u | 0x20)) != word[k])
                return false;
        }
        return true;
    }
    Decision decided(bool matched) const
    {
        if (wide)
            return std::nullopt;
        return matched;
    }

    QStringView t;
    qsizetype n;
    bool wide = false;
};

// "\s+(\d{3})\s+(\d+|-)(?:\s+"([^"]*)"\s+"([^"]*)")?(?:\s+(\d+(?:\.\d+)?))?" at x.
AccessScanner::Tail AccessScanner::tail(qsizetype x)
{
    Tail tail;
    const qsizetype y = spaces(x);
    if (y == x || !isDigit(y) || !isDigit(y + 1) || !isDigit(y + 2))
        return tail;
    const qsizetype z = spaces(y + 3);
    if (z == y + 3 || z >= n)
        return tail;
    qsizetype d = z;
    if (isDigit(z))
        d = digits(z);
    else if (t[z] == u'-')
        d = z + 1;
    else
        return tail;
    tail.status = {y, y + 3};
    tail.bytes = {z, d};
    qsizetype p = d;
    // the optional referrer and user agent, taken whole or not at all
    {
        const qsizetype u = spaces(d);
        if (u > d && u < n && t[u] == u'"') {
            const qsizetype v = find(t, u'"', u + 1);
            if (v >= 0) {
                const qsizetype w = spaces(v + 1);
                if (w > v + 1 && w < n && t[w] == u'"') {
                    const qsizetype close = find(t, u'"', w + 1);
                    if (close >= 0) {
                        tail.referrer = {u + 1, v};
                        tail.agent = {w + 1, close};
                        p = close + 1;
                    }
                }
            }
        }
    }
    tail.end = p;
    const qsizetype s = spaces(p);
    if (s > p && isDigit(s)) {
        qsizetype e = digits(s);
        if (e + 1 < n && t[e] == u'.' && isDigit(e + 1))
            e = digits(e + 1);
        tail.duration = {s, e};
        tail.end = e;
    }
    return tail;
}

AccessLogStart AccessScanner::words()
{
    const auto failed = [this] { return AccessLogStart{.wide = wide}; };
    const qsizetype a = nonSpaces(0);
    if (a == 0)
        return failed();
    const qsizetype b = spaces(a);
    if (b == a)
        return failed();
    const qsizetype c = nonSpaces(b);
    if (c == b)
        return failed();
    const qsizetype d = spaces(c);
    if (d == c)
        return failed();
    const qsizetype e = nonSpaces(d);
    if (e == d)
        return failed();
    const qsizetype f = spaces(e);
    if (f == e || f >= n || t[f] != u'[')
        return failed();
    return {a, d, e, f, wide};
}

Decision AccessScanner::scan(RegexMatch &match, const AccessLogStart *known)
{
    // (\S+)\s+\S+\s+(\S+)\s+\[([^\]]+)\]\s+"
    // Words read from a longer text are this line's own where its bracket lies in the line:
    // no unit after the bracket was tested.
    const bool reuse = known && known->bracket >= 0 && known->bracket < n;
    const AccessLogStart start = reuse ? *known : words();
    wide = start.wide;
    const qsizetype a = start.first, d = start.third, e = start.thirdEnd, f = start.bracket;
    if (f < 0)
        return decided(false);
    const qsizetype h = find(t, u']', f + 1);
    if (h < 0 || h == f + 1)
        return decided(false);
    const qsizetype i1 = spaces(h + 1);
    if (i1 == h + 1 || i1 >= n || t[i1] != u'"')
        return decided(false);
    // ([A-Z]+)\s+(\S+)
    qsizetype j = i1 + 1;
    while (j < n && letter(unit(j)))
        ++j;
    if (j == i1 + 1)
        return decided(false);
    const qsizetype k = spaces(j);
    if (k == j)
        return decided(false);
    const qsizetype run = nonSpaces(k);
    if (run == k)
        return decided(false);
    // The path gives characters back from its end until the rest matches.
    for (qsizetype pathEnd = run; pathEnd > k; --pathEnd) {
        Range protocol;
        qsizetype quote = -1;
        if (pathEnd == run) {
            // (?:\s+(HTTP/[\d.]+))? then "
            const qsizetype p = spaces(run);
            if (p > run && http(p)) {
                qsizetype q = p + 5;
                while (q < n && (t[q] == u'.' || isDigit(q)))
                    ++q;
                if (q > p + 5 && q < n && t[q] == u'"') {
                    const Tail rest = tail(q + 1);
                    if (rest.end >= 0) {
                        fill(match, rest.end, {Range{0, a}, Range{d, e}, Range{f + 1, h}, Range{i1 + 1, j},
                                               Range{k, pathEnd}, Range{p, q}, rest.status, rest.bytes,
                                               rest.referrer, rest.agent, rest.duration});
                        return decided(true);
                    }
                }
            }
        }
        if (pathEnd < n && t[pathEnd] == u'"')
            quote = pathEnd;
        if (quote < 0)
            continue;
        const Tail rest = tail(quote + 1);
        if (rest.end >= 0) {
            fill(match, rest.end, {Range{0, a}, Range{d, e}, Range{f + 1, h}, Range{i1 + 1, j}, Range{k, pathEnd},
                                   protocol, rest.status, rest.bytes, rest.referrer, rest.agent, rest.duration});
            return decided(true);
        }
    }
    return decided(false);
}

} // namespace

Outcome javaFrame(QStringView line)
{
    if (!HostPlatform::Text::isAscii(line))
        return std::nullopt;
    return javaFrameOfAscii(line);
}

std::optional<RegexMatch> javaFrameOfAscii(QStringView line)
{
    const std::optional<RegexMatch> none;
    const qsizetype n = line.size();
    const qsizetype i = spacesEnd(line, 0);
    if (i + 1 >= n || line[i] != u'a' || line[i + 1] != u't')
        return none;
    const qsizetype s = spacesEnd(line, i + 2);
    if (s == i + 2)
        return none;
    // The lazy symbol grows one character at a time, so each "(" of its run is tried in turn.
    for (qsizetype p = s + 1; p < n; ++p) {
        const QChar c = line[p];
        if (c > u' ' && c != u'(')
            continue;
        if (c != u'(') {
            if (sp(c))
                break;
            continue;
        }
        qsizetype q = p + 1;
        while (q < n && line[q] != u'(' && line[q] != u')')
            ++q;
        if (q == p + 1 || q >= n || line[q] != u')')
            continue;
        const qsizetype end = spacesThenEnd(line, q + 1);
        if (end >= 0)
            return makeMatch(end, {Range{s, p}, Range{p + 1, q}});
    }
    return none;
}

namespace {

// Where "\s*at\s+" ends on an ASCII line (after the longest white space), or -1.
qsizetype afterAt(QStringView line)
{
    const qsizetype i = spacesEnd(line, 0);
    if (i + 1 >= line.size() || line[i] != u'a' || line[i + 1] != u't')
        return -1;
    const qsizetype s = spacesEnd(line, i + 2);
    return s == i + 2 ? -1 : s;
}

// The end of a line less its trailing white space.
qsizetype trimmedEnd(QStringView line)
{
    qsizetype z = line.size();
    while (z > 0 && sp(line[z - 1]))
        --z;
    return z;
}

// The start of the white space run that ends at `end`.
qsizetype spacesStart(QStringView line, qsizetype end)
{
    while (end > 0 && sp(line[end - 1]))
        --end;
    return end;
}

// Where the fixed start of a script location at `at` ends (a scheme, a slash, a drive or
// a run without white space or parentheses up to its first script name and colon), or -1.
qsizetype scriptLocationPrefixEnd(QStringView line, qsizetype at)
{
    const QStringView rest = line.sliced(at);
    if (rest.startsWith(u"/"))
        return at + 1;
    if (rest.size() >= 3 && letter(rest[0]) && rest[1] == u':' && rest[2] == u'\\')
        return at + 3;
    if (rest.startsWith(u"file://") || rest.startsWith(u"http://"))
        return at + 7;
    if (rest.startsWith(u"https://"))
        return at + 8;
    qsizetype end = 0;
    while (end < rest.size() && !sp(rest[end]) && rest[end] != u'(' && rest[end] != u')')
        ++end;
    for (qsizetype k = 1; k < end; ++k) {
        if (rest[k] != u'.')
            continue;
        for (const QStringView name : {QStringView(u".js:"), QStringView(u".ts:"), QStringView(u".jsx:"),
                                       QStringView(u".tsx:"), QStringView(u".mjs:"), QStringView(u".cjs:")}) {
            if (k + name.size() <= end && rest.sliced(k, name.size()) == name)
                return at + k + name.size();
        }
    }
    return -1;
}

} // namespace

Outcome javascriptFrame(QStringView line)
{
    if (!asciiLine(line))
        return std::nullopt;
    const std::optional<RegexMatch> none;
    const qsizetype i = spacesEnd(line, 0);
    const qsizetype s = afterAt(line);
    if (s < 0)
        return none;
    // The location ends before an optional ")" and the trailing white space, in ":" and
    // digits; what comes before that colon is free once the location's start is fixed.
    const qsizetype z = trimmedEnd(line);
    const qsizetype end = z > 0 && line[z - 1] == u')' ? z - 1 : z;
    qsizetype a = end;
    while (a > 0 && digit(line[a - 1]))
        --a;
    if (a == end || a == 0 || line[a - 1] != u':')
        return none;
    const qsizetype colon = a - 1;
    const auto locationFits = [&](qsizetype start) {
        if (start >= colon)
            return false;
        const qsizetype prefixEnd = scriptLocationPrefixEnd(line, start);
        return prefixEnd >= 0 && prefixEnd + 1 <= colon;
    };
    // The optional symbol and " (" are tried first, the symbol growing from nothing.
    for (qsizetype e = s + 1; e < end; ++e) {
        if (!sp(line[e]) || sp(line[e - 1]))
            continue;
        const qsizetype open = spacesEnd(line, e);
        if (open < line.size() && line[open] == u'(' && locationFits(open + 1))
            return std::optional(makeMatch(line.size(), {Range{s, e}, Range{open + 1, end}}));
    }
    if (locationFits(s))
        return std::optional(makeMatch(line.size(), {Range{}, Range{s, end}}));
    // The white space after "at" gives back a unit to reach a "(" right after it.
    if (line[s] == u'(' && s - 1 >= i + 3 && locationFits(s + 1))
        return std::optional(makeMatch(line.size(), {Range{s - 1, s - 1}, Range{s + 1, end}}));
    return none;
}

Outcome javascriptAsyncFrame(QStringView line)
{
    if (!asciiLine(line))
        return std::nullopt;
    const std::optional<RegexMatch> none;
    const qsizetype s = afterAt(line);
    if (s < 0 || !line.sliced(s).startsWith(u"async "))
        return none;
    const qsizetype z = trimmedEnd(line);
    if (z == 0 || line[z - 1] != u')')
        return none;
    qsizetype d = z - 1;
    while (d > 0 && digit(line[d - 1]))
        --d;
    if (d == z - 1 || d < 7 || line.sliced(d - 7, 7) != u"(index ")
        return none;
    const qsizetype open = d - 7;
    // the lazy symbol ends where the white space before "(" starts, after "async " and a unit
    const qsizetype e = std::max(s + 7, spacesStart(line, open));
    if (e >= open)
        return none;
    return std::optional(makeMatch(line.size(), {Range{s, e}, Range{open + 1, z - 1}}));
}

Outcome dotnetRuntimeFrame(QStringView line)
{
    if (!asciiLine(line))
        return std::nullopt;
    const std::optional<RegexMatch> none;
    const qsizetype s = afterAt(line);
    if (s < 0)
        return none;
    const QStringView rest = line.sliced(s);
    const qsizetype name = rest.startsWith(u"System.") ? 7 : rest.startsWith(u"Microsoft.") ? 10 : -1;
    if (name < 0)
        return none;
    // ".+\(.*\)" then white space to the end: a "(" after a unit, then a ")" ending the text
    const qsizetype z = trimmedEnd(line);
    if (z == 0 || line[z - 1] != u')')
        return none;
    const qsizetype open = line.lastIndexOf(u'(', z - 2);
    if (open < s + name + 1)
        return none;
    return std::optional(makeMatch(line.size(), {Range{s, z}}));
}

Outcome goFrame(QStringView line)
{
    if (!asciiLine(line))
        return std::nullopt;
    const std::optional<RegexMatch> none;
    const qsizetype s = afterAt(line);
    if (s < 0)
        return none;
    const qsizetype z = trimmedEnd(line);
    if (z == 0 || line[z - 1] != u')')
        return none;
    const qsizetype close = z - 1;
    // the location is the run without parentheses before the final ")"
    qsizetype open = close;
    while (open > 0 && line[open - 1] != u'(' && line[open - 1] != u')')
        --open;
    --open;
    if (open < s || line[open] != u'(')
        return none;
    qsizetype d = close;
    while (d > open + 1 && digit(line[d - 1]))
        --d;
    if (d == close || d - 4 < open + 2 || line.sliced(d - 4, 4) != u".go:")
        return none;
    // The lazy symbol takes at least one unit; the white space after "at" gives one back
    // when the "(" follows it at once.
    qsizetype g = s;
    if (g + 1 > open) {
        if (s - 1 < spacesStart(line, s) + 1)
            return none;
        g = s - 1;
    }
    const qsizetype e = std::max(g + 1, spacesStart(line, open));
    return std::optional(makeMatch(line.size(), {Range{g, e}, Range{open + 1, close}}));
}

Outcome dotnetFrame(QStringView line)
{
    if (!asciiLine(line))
        return std::nullopt;
    const std::optional<RegexMatch> none;
    const qsizetype n = line.size();
    const qsizetype i = spacesEnd(line, 0);
    if (i + 1 >= n || line[i] != u'a' || line[i + 1] != u't')
        return none;
    const qsizetype s = spacesEnd(line, i + 2);
    if (s == i + 2)
        return none;
    // The location ends in ":line " and the digits before the trailing white space.
    qsizetype z = n;
    while (z > 0 && sp(line[z - 1]))
        --z;
    qsizetype d = z;
    while (d > 0 && digit(line[d - 1]))
        --d;
    if (d == z || d < 6 || line.sliced(d - 6, 6) != u":line ")
        return none;
    const qsizetype lineMarker = d - 6;
    // A symbol ending at `e` is followed by white space, "in", white space and a location
    // of at least one unit before the marker; the location starts as late as that allows.
    const auto locationAfter = [&](qsizetype e) -> qsizetype {
        const qsizetype f = spacesEnd(line, e);
        if (f == e || f + 2 > n || line[f] != u'i' || line[f + 1] != u'n')
            return -1;
        const qsizetype h = spacesEnd(line, f + 2);
        if (h == f + 2 || lineMarker < f + 4)
            return -1;
        return std::min(h, lineMarker - 1);
    };
    // The symbol is lazy and its white space before it greedy: the symbol starts where the
    // white space after "at" ends, or gives back units to the symbol from its end.
    for (qsizetype g = s; g >= i + 3; --g) {
        // with the symbol starting in the white space, only its first units are new ends
        const qsizetype last = g == s ? n : s;
        for (qsizetype e = g + 1; e < last; ++e) {
            if (!sp(line[e]) || (sp(line[e - 1]) && e - 1 >= g + 1))
                continue;
            const qsizetype location = locationAfter(e);
            if (location >= 0)
                return std::optional(makeMatch(n, {Range{g, e}, Range{location, z}}));
        }
    }
    return none;
}

namespace {

bool hexDigit(QChar c)
{
    return digit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

} // namespace

Outcome nativeFrame(QStringView line)
{
    if (!asciiLine(line))
        return std::nullopt;
    const std::optional<RegexMatch> none;
    const qsizetype n = line.size();
    const qsizetype i = spacesEnd(line, 0);
    if (i >= n || line[i] != u'#')
        return none;
    qsizetype h = i + 1;
    while (h < n && digit(line[h]))
        ++h;
    if (h == i + 1)
        return none;
    const qsizetype s = spacesEnd(line, h);
    if (s == h)
        return none;
    // The optional location ends in ":" and digits at the trailing white space.
    const qsizetype z = trimmedEnd(line);
    qsizetype a = z;
    while (a > 0 && digit(line[a - 1]))
        --a;
    const bool locationEnd = a < z && a > 0 && line[a - 1] == u':';
    // " at " and a location after a symbol ending at `e`: where the location starts, or -1
    const auto locationAfter = [&](qsizetype e) -> qsizetype {
        const qsizetype f = spacesEnd(line, e);
        if (f == e || f + 2 > n || line[f] != u'a' || line[f + 1] != u't')
            return -1;
        const qsizetype start = spacesEnd(line, f + 2);
        if (start == f + 2 || !locationEnd || a - 2 < f + 3)
            return -1;
        return std::min(start, a - 2);
    };
    // The lazy symbol from `g` ends at the first " at <location>" or at the trailing white space.
    const auto symbolFrom = [&](qsizetype g) {
        for (qsizetype e = g + 1; e < z; ++e) {
            if (!sp(line[e]) || (e > g + 1 && sp(line[e - 1])))
                continue;
            const qsizetype location = locationAfter(e);
            if (location >= 0)
                return std::optional(makeMatch(n, {Range{g, e}, Range{location, z}}));
        }
        return std::optional(makeMatch(n, {Range{g, std::max(g + 1, z)}, Range{}}));
    };
    // "0x<hex> in " first; a symbol needs a unit, which the white space gives back at the end.
    if (line.sliced(s).startsWith(u"0x")) {
        qsizetype x = s + 2;
        while (x < n && hexDigit(line[x]))
            ++x;
        const qsizetype y = spacesEnd(line, x);
        if (x > s + 2 && y > x && y + 2 <= n && line[y] == u'i' && line[y + 1] == u'n') {
            const qsizetype w = spacesEnd(line, y + 2);
            if (w > y + 2 && (w < n || w - (y + 2) >= 2))
                return symbolFrom(w < n ? w : n - 1);
        }
    }
    if (s < n)
        return symbolFrom(s);
    if (s - h >= 2)
        return symbolFrom(n - 1);
    return none;
}

Outcome traceJavaFrame(QStringView line)
{
    if (!HostPlatform::Text::isAscii(line))
        return std::nullopt;
    const std::optional<RegexMatch> none;
    const qsizetype n = line.size();
    const qsizetype i = spacesEnd(line, 0);
    if (!line.sliced(i).startsWith(u"at "))
        return none;
    // No class of the expression holds the character that ends it, so each takes the
    // longest run and nothing is given back.
    const qsizetype symbol = i + 3;
    qsizetype p = symbol;
    while (p < n && (word(line[p]) || line[p] == u'$' || line[p] == u'.' || line[p] == u'<' || line[p] == u'>'
                     || line[p] == u'/'))
        ++p;
    if (p == symbol || p >= n || line[p] != u'(')
        return none;
    const qsizetype file = p + 1;
    qsizetype q = file;
    while (q < n && line[q] != u'(' && line[q] != u')' && line[q] != u':')
        ++q;
    if (q == file || q >= n)
        return none;
    if (line[q] == u')')
        return std::optional(makeMatch(q + 1, {Range{symbol, p}, Range{file, q}, Range{}}));
    if (line[q] != u':')
        return none;
    qsizetype d = q + 1;
    while (d < n && digit(line[d]))
        ++d;
    if (d == q + 1 || d >= n || line[d] != u')')
        return none;
    return std::optional(makeMatch(d + 1, {Range{symbol, p}, Range{file, q}, Range{q + 1, d}}));
}

namespace {

// The name of an exception line from `q` on, as (?:[A-Za-z_$][\w$]*\.)*[\w$]*(?:Error|…|Fault)
// followed by ":" or the end: its end, or -1. No class of the name takes ":" or reaches
// past the run of name units, so the name is that whole run.
qsizetype exceptionNameEnd(QStringView line, qsizetype q)
{
    const qsizetype n = line.size();
    qsizetype segment = q;
    qsizetype p = q;
    for (; p < n && (word(line[p]) || line[p] == u'$' || line[p] == u'.'); ++p) {
        if (line[p] != u'.')
            continue;
        // a part before a dot is a name that does not start with a digit
        if (p == segment || digit(line[segment]))
            return -1;
        segment = p + 1;
    }
    if (p < n && line[p] != u':')
        return -1;
    static constexpr QStringView endings[] = {u"Error",   u"Exception", u"Exit",   u"Interrupt",
                                              u"Warning", u"Failure",   u"Fault"};
    const QStringView last = line.sliced(segment, p - segment);
    for (const QStringView ending : endings) {
        if (last.endsWith(ending))
            return p;
    }
    return -1;
}

} // namespace

Outcome traceExceptionLine(QStringView line)
{
    if (!asciiLine(line))
        return std::nullopt;
    const qsizetype n = line.size();
    const qsizetype start = spacesEnd(line, 0);
    const auto from = [&](qsizetype q) -> std::optional<RegexMatch> {
        const qsizetype end = exceptionNameEnd(line, q);
        if (end < 0)
            return std::nullopt;
        if (end == n)
            return makeMatch(n, {Range{q, end}, Range{}});
        return makeMatch(n, {Range{q, end}, Range{spacesEnd(line, end + 1), n}});
    };
    // The optional opening is tried first; without it the name starts at the blank-free
    // start, whose first word of an opening ends at a space the name cannot take.
    const QStringView rest = line.sliced(start);
    qsizetype opening = -1;
    if (rest.startsWith(u"Uncaught "))
        opening = start + 9;
    else if (rest.startsWith(u"Unhandled exception. "))
        opening = start + 21;
    else if (rest.startsWith(u"Exception in thread \"")) {
        const qsizetype close = line.indexOf(u'"', start + 21);
        if (close >= 0 && close + 1 < n && line[close + 1] == u' ')
            opening = close + 2;
    }
    if (opening >= 0) {
        if (auto found = from(opening))
            return std::optional(std::move(found));
    }
    return std::optional(from(start));
}

namespace {

// `File "name", line N`, then the function's name after the first of `separators` that
// follows the number, taking the rest of the line.
Outcome pythonFrameNamedAfter(QStringView line, std::initializer_list<QStringView> separators)
{
    if (!asciiLine(line))
        return std::nullopt;
    const std::optional<RegexMatch> none;
    const qsizetype n = line.size();
    const qsizetype i = spacesEnd(line, 0);
    if (!line.sliced(i).startsWith(u"File \""))
        return none;
    const qsizetype name = i + 6;
    const qsizetype quote = line.indexOf(u'"', name);
    if (quote <= name || !line.sliced(quote).startsWith(u"\", line "))
        return none;
    const qsizetype number = quote + 8;
    qsizetype d = number;
    while (d < n && digit(line[d]))
        ++d;
    if (d == number)
        return none;
    for (const QStringView in : separators) {
        if (line.sliced(d).startsWith(in) && d + in.size() < n)
            return std::optional(makeMatch(n, {Range{name, quote}, Range{number, d}, Range{d + in.size(), n}}));
    }
    return std::optional(makeMatch(d, {Range{name, quote}, Range{number, d}, Range{}}));
}

} // namespace

Outcome tracePythonFrame(QStringView line)
{
    return pythonFrameNamedAfter(line, {u", in "});
}

Outcome rustFrame(QStringView line)
{
    if (!asciiLine(line))
        return std::nullopt;
    const std::optional<RegexMatch> none;
    const qsizetype n = line.size();
    const qsizetype i = spacesEnd(line, 0);
    qsizetype d = i;
    while (d < n && digit(line[d]))
        ++d;
    if (d == i || d >= n || line[d] != u':')
        return none;
    const qsizetype e = spacesEnd(line, d + 1);
    if (e == d + 1)
        return none;
    // the white space gives one unit back when nothing follows it
    if (e < n)
        return std::optional(makeMatch(n, {Range{e, n}}));
    if (e - (d + 1) >= 2)
        return std::optional(makeMatch(n, {Range{n - 1, n}}));
    return none;
}

Outcome pythonFrame(QStringView line)
{
    return pythonFrameNamedAfter(line, {u", in ", u" in "});
}

Decision exceptionSummary(QStringView text)
{
    const std::optional<qsizetype> end = errorWordEnd(text);
    if (!end)
        return std::nullopt;
    const qsizetype r = *end;
    return r >= 0 && r < text.size() && text[r] == u':';
}

Decision exceptionHeader(QStringView text)
{
    const std::optional<qsizetype> end = errorWordEnd(text);
    if (!end)
        return std::nullopt;
    const qsizetype r = *end;
    return r >= 0 && ((r < text.size() && text[r] == u':') || dollarAt(text, r));
}

Decision callLine(QStringView t)
{
    if (!asciiLine(t))
        return std::nullopt;
    const qsizetype n = t.size();
    qsizetype qualified = 0;
    while (qualified < n && qualifiedChar(t[qualified]))
        ++qualified;
    // The name before a "(" is the run of name characters before it, after a "." that
    // ends a qualified run from the start, or from the start itself. The first "(" that
    // has one leaves the most text to the rest, which then decides.
    for (qsizetype q = 0; q < n; ++q) {
        if (t[q] == u'(' && q > 0) {
            qsizetype s = q;
            while (s > 0 && callNameChar(t[s - 1]))
                --s;
            if (s < q && (s == 0 || (s >= 2 && t[s - 1] == u'.' && qualified >= s - 1)))
                return callTail(t, q + 1);
        }
        if (!qualifiedChar(t[q]) && !callNameChar(t[q]))
            break;
    }
    return false;
}

Decision goFunctionLine(QStringView t)
{
    if (!asciiLine(t))
        return std::nullopt;
    const qsizetype n = t.size();
    for (qsizetype q = 1; q < n && qualifiedChar(t[q - 1]); ++q) {
        if (t[q] == u'(')
            return t[n - 1] == u')';
    }
    return false;
}

Decision goLocation(QStringView t)
{
    if (!asciiLine(t))
        return std::nullopt;
    const qsizetype n = t.size();
    for (qsizetype p = t.indexOf(u".go:", 1); p >= 0; p = t.indexOf(u".go:", p + 1)) {
        qsizetype e = p + 4;
        while (e < n && digit(t[e]))
            ++e;
        if (e > p + 4 && (e == n || sp(t[e])))
            return true;
    }
    return false;
}

Outcome accessLog(QStringView t)
{
    RegexMatch match;
    const Decision matched = accessLog(t, match);
    if (!matched)
        return std::nullopt;
    return *matched ? std::optional(std::move(match)) : std::nullopt;
}

Decision accessLog(QStringView t, RegexMatch &match, const AccessLogStart *start)
{
    return AccessScanner(t).scan(match, start);
}

AccessLogStart accessLogStart(QStringView text)
{
    return AccessScanner(text).words();
}

namespace {

// Whether a text holds only tabs and printable ASCII: there \s is a space or a tab, "."
// takes every unit and no line terminator can end the text early for $.
bool isPlainLine(QStringView t)
{
    return std::all_of(t.begin(), t.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return u < 0x7F && (u >= 0x20 || u == u'\t');
    });
}

bool blank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Blanks from `i` on, at least one: where they end, or -1.
qsizetype blanksEnd(QStringView t, qsizetype i)
{
    const qsizetype from = i;
    while (i < t.size() && blank(t[i]))
        ++i;
    return i > from ? i : -1;
}

// A run of other units from `i` on, at least one: where it ends, or -1.
qsizetype wordEnd(QStringView t, qsizetype i)
{
    const qsizetype from = i;
    while (i < t.size() && !blank(t[i]))
        ++i;
    return i > from ? i : -1;
}

// Up to `most` digits from `i` on, at least one: where they end, or -1.
qsizetype digitsEnd(QStringView t, qsizetype i, qsizetype most)
{
    const qsizetype from = i;
    while (i < t.size() && i - from < most && digit(t[i]))
        ++i;
    return i > from ? i : -1;
}

// Whether `shape` fits at `i`: "0" a digit, "@" any letter, a letter itself in either case,
// any other unit itself.
bool fitsShape(QStringView t, qsizetype i, QStringView shape)
{
    if (t.size() - i < shape.size())
        return false;
    for (qsizetype k = 0; k < shape.size(); ++k) {
        const QChar c = t[i + k];
        const QChar want = shape[k];
        const bool fits = want == u'0' ? digit(c)
            : want == u'@'            ? letter(c)
            : letter(want)            ? letter(c) && (c.unicode() | 0x20) == (want.unicode() | 0x20)
                                      : c == want;
        if (!fits)
            return false;
    }
    return true;
}

} // namespace

Decision pod(QStringView t, RegexMatch &match)
{
    if (!isPlainLine(t))
        return std::nullopt;
    static constexpr QStringView start = u"[pod/";
    if (t.size() < start.size() || t.first(start.size()).compare(start, Qt::CaseInsensitive) != 0)
        return false;
    // [^/\]]+ stops at the first "/" or "]", and must stop at a "/".
    qsizetype slash = start.size();
    while (slash < t.size() && t[slash] != u'/' && t[slash] != u']')
        ++slash;
    if (slash == start.size() || slash == t.size() || t[slash] != u'/')
        return false;
    // [^\]]+ then the first "]".
    qsizetype bracket = slash + 1;
    while (bracket < t.size() && t[bracket] != u']')
        ++bracket;
    if (bracket == slash + 1 || bracket == t.size())
        return false;
    const qsizetype space = bracket + 1;
    if (space == t.size() || !blank(t[space]))
        return false;
    fill(match, t.size(), {Range{1, slash}, Range{slash + 1, bracket}, Range{space + 1, t.size()}});
    return true;
}

Decision container(QStringView t, RegexMatch &match)
{
    if (!isPlainLine(t))
        return std::nullopt;
    if (!fitsShape(t, 0, u"0000-00-00T00:00:00"))
        return false;
    const qsizetype n = t.size();
    qsizetype i = 19;
    // a fraction only with digits, which the zone cannot start with
    if (i + 1 < n && t[i] == u'.' && digit(t[i + 1])) {
        i += 2;
        while (i < n && digit(t[i]))
            ++i;
    }
    if (i < n && (t[i] == u'Z' || t[i] == u'z'))
        ++i;
    else if (i < n && (t[i] == u'+' || t[i] == u'-') && fitsShape(t, i + 1, u"00:00"))
        i += 6;
    else
        return false;
    const qsizetype timeEnd = i;
    const qsizetype stream = blanksEnd(t, timeEnd);
    if (stream < 0 || !(fitsShape(t, stream, u"stdout") || fitsShape(t, stream, u"stderr")))
        return false;
    const qsizetype flag = blanksEnd(t, stream + 6);
    if (flag < 0 || flag + 1 >= n || !(fitsShape(t, flag, u"F") || fitsShape(t, flag, u"P")) || !blank(t[flag + 1]))
        return false;
    fill(match, n, {Range{0, timeEnd}, Range{stream, stream + 6}, Range{flag + 2, n}});
    return true;
}

Decision rfc5424(QStringView t, RegexMatch &match)
{
    if (!isPlainLine(t))
        return std::nullopt;
    const qsizetype n = t.size();
    if (n == 0 || t[0] != u'<')
        return false;
    const qsizetype priority = digitsEnd(t, 1, 3);
    if (priority < 0 || priority + 1 >= n || t[priority] != u'>' || t[priority + 1] != u'1')
        return false;
    // five words, each after blanks: neither can give back a unit to the other
    Range words[5];
    qsizetype i = priority + 2;
    for (Range &word : words) {
        const qsizetype start = blanksEnd(t, i);
        i = start < 0 ? -1 : wordEnd(t, start);
        if (i < 0)
            return false;
        word = Range{start, i};
    }
    i = blanksEnd(t, i);
    if (i < 0 || i == n)
        return false;
    if (t[i] == u'-') {
        ++i;
    } else if (t[i] == u'[') {
        // the structured-data elements one after another, each closed by the first "]" outside
        // its quoted values (where a backslash escapes the unit after it)
        // (an element left open after the first is the message's)
        for (bool first = true; i < n && t[i] == u'['; first = false) {
            qsizetype k = i + 1;
            bool quoted = false;
            for (; k < n; ++k) {
                if (t[k] == u'\\' && k + 1 < n)
                    ++k;
                else if (t[k] == u'"')
                    quoted = !quoted;
                else if (!quoted && t[k] == u']')
                    break;
            }
            if (k >= n) {
                if (first)
                    return false;
                break;
            }
            i = k + 1;
        }
    } else {
        return false;
    }
    if (i < n && blank(t[i]))
        ++i;
    fill(match, n,
         {Range{1, priority}, words[0], words[1], words[2], words[3], words[4], Range{i, n}});
    return true;
}

Decision rfc3164(QStringView t, RegexMatch &match)
{
    if (!isPlainLine(t))
        return std::nullopt;
    const qsizetype n = t.size();
    Range priority;
    qsizetype i = 0;
    if (n > 0 && t[0] == u'<') {
        // without the priority the month would have to start with "<"
        const qsizetype end = digitsEnd(t, 1, 3);
        if (end < 0 || end >= n || t[end] != u'>')
            return false;
        priority = Range{1, end};
        i = end + 1;
    }
    const qsizetype timeStart = i;
    if (!fitsShape(t, i, u"@@@"))
        return false;
    i = blanksEnd(t, i + 3);
    i = i < 0 ? -1 : digitsEnd(t, i, 2);
    i = i < 0 ? -1 : blanksEnd(t, i);
    if (i < 0 || !fitsShape(t, i, u"00:00:00"))
        return false;
    const qsizetype timeEnd = i + 8;
    const qsizetype host = blanksEnd(t, timeEnd);
    const qsizetype hostEnd = host < 0 ? -1 : wordEnd(t, host);
    const qsizetype tag = hostEnd < 0 ? -1 : blanksEnd(t, hostEnd);
    if (tag < 0)
        return false;
    // [^\s\[:]+ stops at a blank, "[" or ":"; only a ":", or a [pid] and then one, goes on
    i = tag;
    while (i < n && !blank(t[i]) && t[i] != u'[' && t[i] != u':')
        ++i;
    if (i == tag)
        return false;
    const qsizetype tagEnd = i;
    Range pid;
    if (i < n && t[i] == u'[') {
        qsizetype end = i + 1;
        while (end < n && digit(t[end]))
            ++end;
        if (end == i + 1 || end >= n || t[end] != u']')
            return false;
        pid = Range{i + 1, end};
        i = end + 1;
    }
    if (i >= n || t[i] != u':')
        return false;
    ++i;
    if (i < n && blank(t[i]))
        ++i;
    fill(match, n, {priority, Range{timeStart, timeEnd}, Range{host, hostEnd}, Range{tag, tagEnd}, pid, Range{i, n}});
    return true;
}

Decision windowsEvent(QStringView t, RegexMatch &match)
{
    if (!isPlainLine(t))
        return std::nullopt;
    const qsizetype n = t.size();
    // [\t,\s]: a tab, a comma or a space
    const auto separator = [&](qsizetype i) { return i < n && (blank(t[i]) || t[i] == u','); };
    const auto separatorsEnd = [&](qsizetype i) {
        while (separator(i))
            ++i;
        return i;
    };
    const auto nonBlankEnd = [&](qsizetype i) {
        while (i < n && !blank(t[i]))
            ++i;
        return i;
    };
    // the kinds share no start but "Audit ", after which they differ
    static constexpr QStringView kinds[] = {u"Information", u"Warning",       u"Error",        u"Critical",
                                            u"Verbose",     u"Audit Success", u"Audit Failure"};
    qsizetype kindEnd = -1;
    for (const QStringView kind : kinds) {
        if (fitsShape(t, 0, kind)) {
            kindEnd = kind.size();
            break;
        }
    }
    if (kindEnd < 0 || !separator(kindEnd))
        return false;
    // \d{1,2}/\d{1,2}/\d{4}\s+\d{1,2}:\d{2}:\d{2}: each run of digits is followed by what no digit is
    const qsizetype date = separatorsEnd(kindEnd);
    qsizetype i = digitsEnd(t, date, 2);
    if (i < 0 || i >= n || t[i] != u'/')
        return false;
    i = digitsEnd(t, i + 1, 2);
    if (i < 0 || i >= n || t[i] != u'/' || !fitsShape(t, i + 1, u"0000"))
        return false;
    i = blanksEnd(t, i + 5);
    i = i < 0 ? -1 : digitsEnd(t, i, 2);
    if (i < 0 || !fitsShape(t, i, u":00:00"))
        return false;
    const qsizetype clock = i + 6;
    // (?:\s?[AP]M)? taken where it fits, else left out
    qsizetype ends[2] = {-1, clock};
    const qsizetype meridiem = clock < n && blank(t[clock]) ? clock + 1 : clock;
    if (fitsShape(t, meridiem, u"AM") || fitsShape(t, meridiem, u"PM"))
        ends[0] = meridiem + 2;
    // [\t,\s]+(\d{1,6})[\t,\s]+ at `p`: where the digits start and end, or -1
    const auto idAt = [&](qsizetype p, qsizetype &idStart) -> qsizetype {
        if (!separator(p))
            return -1;
        idStart = separatorsEnd(p);
        const qsizetype idEnd = digitsEnd(t, idStart, 7);
        if (idEnd < 0 || idEnd - idStart > 6 || !separator(idEnd))
            return -1;
        return idEnd;
    };
    for (const qsizetype dateEnd : ends) {
        if (dateEnd < 0 || !separator(dateEnd))
            continue;
        // [\t,\s]+ gives back separators one by one, from which (.+?) may start
        for (qsizetype source = separatorsEnd(dateEnd); source > dateEnd; --source) {
            for (qsizetype sourceEnd = source + 1; sourceEnd < n; ++sourceEnd) {
                qsizetype idStart = 0;
                const qsizetype idEnd = idAt(sourceEnd, idStart);
                if (idEnd < 0)
                    continue;
                // the category \S+(?:\s\S+)? may start at a comma the separators give back
                const qsizetype separatorsStop = separatorsEnd(idEnd);
                for (qsizetype category = separatorsStop; category > idEnd; --category) {
                    if (category == n || (category < separatorsStop && t[category] != u','))
                        continue;
                    for (qsizetype word = nonBlankEnd(category); word > category; --word) {
                        qsizetype categoryEnd = -1;
                        if (word + 1 < n && blank(t[word]) && !blank(t[word + 1])) {
                            for (qsizetype second = nonBlankEnd(word + 1); second > word + 1; --second) {
                                if (separator(second)) {
                                    categoryEnd = second;
                                    break;
                                }
                            }
                        }
                        if (categoryEnd < 0 && separator(word))
                            categoryEnd = word;
                        if (categoryEnd < 0)
                            continue;
                        fill(match, n,
                             {Range{0, kindEnd}, Range{date, dateEnd}, Range{source, sourceEnd}, Range{idStart, idEnd},
                              Range{category, categoryEnd}, Range{separatorsEnd(categoryEnd), n}});
                        return true;
                    }
                }
            }
        }
    }
    return false;
}

} // namespace LogFeature::LogScanners
