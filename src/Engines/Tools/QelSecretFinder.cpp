#include "Engines/Tools/QelSecretFinder.h"

#include "HostPlatform/Cancellation.h"

#include <unicode/uchar.h>
#include <unicode/uniset.h>

#include <QStringList>

#include <algorithm>
#include <atomic>
#include <bit>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

using namespace Qt::StringLiterals;

namespace DesktopWorkspace {

namespace {

struct Stopped
{
};

// ICU's \w, which its \b and its [\w] read.
bool isWordCodePoint(char32_t c)
{
    if (c < 0x80)
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
    static const std::unique_ptr<icu::UnicodeSet> set = [] {
        UErrorCode status = U_ZERO_ERROR;
        auto made = std::make_unique<icu::UnicodeSet>(
            icu::UnicodeString(u"[\\p{Alphabetic}\\p{M}\\p{Nd}\\p{Pc}\\u200c\\u200d]"), status);
        made->freeze();
        return made;
    }();
    return set->contains(UChar32(c));
}

// The characters ICU's \b looks through.
bool isIgnoredByBoundary(char32_t c)
{
    if (c < 0x80)
        return false;
    return u_hasBinaryProperty(UChar32(c), UCHAR_GRAPHEME_EXTEND) || u_charType(UChar32(c)) == U_FORMAT_CHAR;
}

bool isSpaceCodePoint(char32_t c)
{
    if (c < 0x80)
        return c == u' ' || (c >= 0x09 && c <= 0x0D);
    return u_isUWhiteSpace(UChar32(c));
}

bool isDigitCodePoint(char32_t c)
{
    if (c < 0x80)
        return c >= u'0' && c <= u'9';
    return u_charType(UChar32(c)) == U_DECIMAL_DIGIT_NUMBER;
}

bool isAsciiAlnum(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

// A letter as the case-insensitive rules see [a-z]: ICU's case closure adds the long s and
// the Kelvin sign, which fold to s and k.
char16_t foldLetter(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return char16_t(c + 32);
    if (c == 0x017F)
        return u's';
    if (c == 0x212A)
        return u'k';
    return c;
}

bool isLetterCI(char16_t c)
{
    const char16_t f = foldLetter(c);
    return f >= u'a' && f <= u'z';
}

bool isAlnumCI(char16_t c)
{
    return isLetterCI(c) || (c >= u'0' && c <= u'9');
}

} // namespace

// The text under scan with the character tests of the patterns, ICU's word boundary and
// the deadline. The scanners only move forward, apart from bounded looks behind.
class QelSecretFinder::Scanner
{
public:
    struct Shared;
    // Scanners of one text on several threads share what is found once per scan.
    Scanner(QStringView text, std::optional<Clock::time_point> deadline, std::shared_ptr<Shared> shared = {});

    const char16_t *s;
    qsizetype n;

    // Called once per candidate; throws Stopped once the deadline has passed.
    // A background scan whose text was replaced stops through the ambient stop token.
    void tick()
    {
        if ((++m_ticks & 0xFFF) != 0)
            return;
        HostPlatform::checkCancellation();
        if (m_deadline && Clock::now() > *m_deadline)
            throw Stopped{};
    }

    char16_t at(qsizetype i) const { return i >= 0 && i < n ? s[i] : char16_t(0); }

    // The code point at i and its length in units; lone surrogates stand for themselves.
    char32_t codePoint(qsizetype i, int *length) const
    {
        const char16_t c = s[i];
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(s[i + 1])) {
            *length = 2;
            return QChar::surrogateToUcs4(c, s[i + 1]);
        }
        *length = 1;
        return c;
    }
    char32_t codePointBefore(qsizetype i, int *length) const
    {
        const char16_t c = s[i - 1];
        if (QChar::isLowSurrogate(c) && i >= 2 && QChar::isHighSurrogate(s[i - 2])) {
            *length = 2;
            return QChar::surrogateToUcs4(s[i - 2], c);
        }
        *length = 1;
        return c;
    }

    // ICU's \b: a word character on one side only, looking through combining marks and
    // format characters, and never just before one of them.
    bool isBoundary(qsizetype i) const
    {
        if (i > 0 && i < n && s[i] < 0x80 && s[i - 1] < 0x80)
            return isWordCodePoint(s[i]) != isWordCodePoint(s[i - 1]);
        bool here = false;
        if (i < n) {
            int length = 0;
            const char32_t c = codePoint(i, &length);
            if (isIgnoredByBoundary(c))
                return false;
            here = isWordCodePoint(c);
        }
        bool before = false;
        for (qsizetype j = i; j > 0;) {
            int length = 0;
            const char32_t c = codePointBefore(j, &length);
            j -= length;
            if (!isIgnoredByBoundary(c)) {
                before = isWordCodePoint(c);
                break;
            }
        }
        return here != before;
    }

    bool isWordBefore(qsizetype i) const
    {
        if (i <= 0)
            return false;
        int length = 0;
        return isWordCodePoint(codePointBefore(i, &length));
    }

    // The end of the run of units from i that pass `test`.
    template<typename Test>
    qsizetype runEnd(qsizetype i, Test test) const
    {
        while (i < n && test(s[i]))
            ++i;
        return i;
    }
    // The same for a test of code points.
    template<typename Test>
    qsizetype codePointRunEnd(qsizetype i, Test test) const
    {
        while (i < n) {
            int length = 0;
            if (!test(codePoint(i, &length)))
                break;
            i += length;
        }
        return i;
    }
    qsizetype spacesEnd(qsizetype i) const { return codePointRunEnd(i, isSpaceCodePoint); }
    // Counts as the patterns' repetitions do: in code points.
    qsizetype codePoints(qsizetype from, qsizetype to) const
    {
        qsizetype count = 0;
        for (qsizetype i = from; i < to; ++count) {
            int length = 0;
            codePoint(i, &length);
            i += length;
        }
        return count;
    }

    bool startsWith(qsizetype i, QStringView literal) const
    {
        if (i < 0 || i + literal.size() > n)
            return false;
        return std::equal(literal.begin(), literal.end(), s + i);
    }
    // `word` is lower case ASCII.
    bool startsWithCI(qsizetype i, QStringView word) const
    {
        if (i < 0 || i + word.size() > n)
            return false;
        for (qsizetype k = 0; k < word.size(); ++k) {
            if (foldLetter(s[i + k]) != word[k].unicode())
                return false;
        }
        return true;
    }

    // The next offset from i where `literal` begins, or n.
    qsizetype nextOf(qsizetype i, QStringView literal) const
    {
        const QStringView text(s, n);
        for (;;) {
            const qsizetype at = text.indexOf(literal.front(), i);
            if (at < 0)
                return n;
            if (startsWith(at, literal))
                return at;
            i = at + 1;
        }
    }

    // `["']?\s*[=:]\s*["']?` from i; the offset after it, or -1.
    qsizetype assignment(qsizetype i) const
    {
        if (at(i) == u'"' || at(i) == u'\'')
            ++i;
        i = spacesEnd(i);
        if (at(i) != u'=' && at(i) != u':')
            return -1;
        i = spacesEnd(i + 1);
        if (at(i) == u'"' || at(i) == u'\'')
            ++i;
        return i;
    }
    // `[^\s"'#,;]` runs.
    qsizetype plainValueEnd(qsizetype i) const
    {
        return codePointRunEnd(i, [](char32_t c) {
            return !isSpaceCodePoint(c) && c != u'"' && c != u'\'' && c != u'#' && c != u',' && c != u';';
        });
    }
    // `[^:/\s@]+:([^@\s/]+)@` from i, the user and password of a URL; the password's range.
    std::optional<Range> userAndPassword(qsizetype i) const
    {
        const qsizetype userEnd = codePointRunEnd(
            i, [](char32_t c) { return c != u':' && c != u'/' && c != u'@' && !isSpaceCodePoint(c); });
        if (userEnd == i || at(userEnd) != u':')
            return std::nullopt;
        const qsizetype passwordEnd = codePointRunEnd(
            userEnd + 1, [](char32_t c) { return c != u'@' && c != u'/' && !isSpaceCodePoint(c); });
        if (passwordEnd == userEnd + 1 || at(passwordEnd) != u'@')
            return std::nullopt;
        return Range{userEnd + 1, passwordEnd};
    }

    // Every `["']?\s*[=:]` with the offset where the name before it ends, found once per scan
    // for the three rules that need one.
    struct Assignment
    {
        qsizetype op;
        qsizetype nameEnd;
    };
    const QList<Assignment> &assignments();

    struct Shared
    {
        std::once_flag assignmentsFound;
        QList<Assignment> assignments;
    };

private:
    std::shared_ptr<Shared> m_shared;
    std::optional<Clock::time_point> m_deadline;
    quint32 m_ticks = 0;
};

namespace {

using Scanner = QelSecretFinder::Scanner;
using Report = QelSecretFinder::Report;
using Range = QelSecretFinder::Range;

// The next offsets of a few characters, each looked for again only once passed, so that the
// candidates of a rule are met in text order at the speed of a character search.
class CharStreams
{
public:
    CharStreams(const Scanner &sc, QList<char16_t> chars)
        : m_text(sc.s, sc.n)
        , m_chars(std::move(chars))
        , m_next(m_chars.size(), -1)
    {
    }

    // The first offset from `from` holding one of the characters, or the text's length.
    qsizetype next(qsizetype from)
    {
        qsizetype best = m_text.size();
        for (qsizetype k = 0; k < m_chars.size(); ++k) {
            if (m_next[k] < from && m_next[k] != m_text.size()) {
                m_next[k] = m_text.indexOf(QChar(m_chars[k]), from);
                if (m_next[k] < 0)
                    m_next[k] = m_text.size();
            }
            best = std::min(best, m_next[k]);
        }
        return best;
    }

private:
    QStringView m_text;
    QList<char16_t> m_chars;
    QList<qsizetype> m_next;
};

} // namespace

Scanner::Scanner(QStringView text, std::optional<Clock::time_point> deadline, std::shared_ptr<Shared> shared)
    : s(text.utf16())
    , n(text.size())
    , m_shared(shared ? std::move(shared) : std::make_shared<Shared>())
    , m_deadline(deadline)
{
}

namespace {

// Calls `visit` with every offset holding "=" or ":", in order. Logs and configuration hold
// one every few characters, too often for a character search per operator to pay off.
template<typename Visit>
void forEachOperator(const char16_t *s, qsizetype n, Visit visit)
{
    qsizetype i = 0;
#ifdef __SSE2__
    const __m128i equals = _mm_set1_epi16(u'=');
    const __m128i colon = _mm_set1_epi16(u':');
    for (; i + 8 <= n; i += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i));
        auto mask = unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(units, equals), _mm_cmpeq_epi16(units, colon))));
        while (mask) {
            const int bit = std::countr_zero(mask);
            visit(i + bit / 2);
            mask &= ~(3u << bit);
        }
    }
#endif
    for (; i < n; ++i) {
        if (s[i] == u'=' || s[i] == u':')
            visit(i);
    }
}

} // namespace

const QList<Scanner::Assignment> &Scanner::assignments()
{
    // A scan stopped inside leaves the flag unset, so another thread's scanner starts over.
    std::call_once(m_shared->assignmentsFound, [this] {
        QList<Assignment> &found = m_shared->assignments;
        found.clear();
        forEachOperator(s, n, [&](qsizetype q) {
            tick();
            qsizetype nameEnd = q;
            while (nameEnd > 0) {
                int length = 0;
                if (!isSpaceCodePoint(codePointBefore(nameEnd, &length)))
                    break;
                nameEnd -= length;
            }
            if (nameEnd > 0 && (s[nameEnd - 1] == u'"' || s[nameEnd - 1] == u'\''))
                --nameEnd;
            found.append({q, nameEnd});
        });
    });
    return m_shared->assignments;
}

namespace {

// `\bPREFIX CLASS{min,max}` and an optional trailing `\b`, for the vendors' prefixed tokens.
// A greedy run of one class cannot give way to a shorter one that ends at a boundary, as
// two characters of one class are both word characters or both not, so the maximal run is
// the only candidate.
struct Prefixed
{
    std::initializer_list<QStringView> prefixes;
    bool (*member)(char16_t);
    qsizetype minimum;
    qsizetype maximum; // -1 for none; a maximum is always an exact count here
    bool boundaryAfter;
    bool boundaryBefore = true;
};

void scanPrefixed(Scanner &sc, const Report &report, const Prefixed &rule)
{
    // Candidates are found by a character the prefixes share at one place (their first "_",
    // "-", "." or ":", else their first character), which is rare in ordinary text.
    QList<QStringView> prefixes(rule.prefixes.begin(), rule.prefixes.end());
    const auto anchorOf = [](QStringView prefix) {
        const qsizetype at = std::min({prefix.indexOf(u'_') < 0 ? prefix.size() : prefix.indexOf(u'_'),
                                       prefix.indexOf(u'-') < 0 ? prefix.size() : prefix.indexOf(u'-'),
                                       prefix.indexOf(u'.') < 0 ? prefix.size() : prefix.indexOf(u'.'),
                                       prefix.indexOf(u':') < 0 ? prefix.size() : prefix.indexOf(u':')});
        return at == prefix.size() ? qsizetype(0) : at;
    };
    qsizetype offset = anchorOf(prefixes.front());
    for (QStringView prefix : prefixes) {
        if (anchorOf(prefix) != offset)
            offset = 0;
    }
    QList<char16_t> anchors;
    for (QStringView prefix : prefixes) {
        if (!anchors.contains(prefix[offset].unicode()))
            anchors.append(prefix[offset].unicode());
    }
    CharStreams streams(sc, anchors);
    qsizetype from = 0;
    while (from < sc.n) {
        sc.tick();
        const qsizetype anchor = streams.next(from + offset);
        if (anchor >= sc.n)
            return;
        const qsizetype start = anchor - offset;
        qsizetype prefixLength = 0;
        for (QStringView prefix : prefixes) {
            if (sc.startsWith(start, prefix)) {
                prefixLength = prefix.size();
                break;
            }
        }
        if (prefixLength == 0) {
            from = start + 1;
            continue;
        }
        from = start + 1;
        if (rule.boundaryBefore && !sc.isBoundary(start))
            continue;
        const qsizetype body = start + prefixLength;
        qsizetype end = sc.runEnd(body, rule.member);
        if (end - body < rule.minimum)
            continue;
        if (rule.maximum >= 0)
            end = body + rule.maximum;
        if (rule.boundaryAfter && !sc.isBoundary(end))
            continue;
        report({start, end}, {start, end});
        from = end;
    }
}

bool alnum(char16_t c)
{
    return isAsciiAlnum(c);
}
bool alnumDash(char16_t c)
{
    return isAsciiAlnum(c) || c == u'_' || c == u'-';
}
bool upperAlnum(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}
bool lowerHex(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
}
bool pemLabel(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || c == u' ';
}

// `-----BEGIN [A-Z ]*PRIVATE KEY-----` (or END) at i: the offset after it, or -1.
qsizetype privateKeyLine(const Scanner &sc, qsizetype i, QStringView marker)
{
    if (!sc.startsWith(i, marker))
        return -1;
    const qsizetype labelEnd = sc.runEnd(i + marker.size(), pemLabel);
    constexpr QStringView tail = u"PRIVATE KEY";
    if (labelEnd - (i + marker.size()) < tail.size() || !sc.startsWith(labelEnd - tail.size(), tail)
        || !sc.startsWith(labelEnd, u"-----"))
        return -1;
    return labelEnd + 5;
}

// 1. -----BEGIN [A-Z ]*PRIVATE KEY-----[\s\S]*?-----END [A-Z ]*PRIVATE KEY-----
// The nearest end line is found once per begin line, and the end lines are met in order, so
// begin lines without an end cost one look each.
void scanPrivateKey(Scanner &sc, const Report &report)
{
    qsizetype from = 0;
    qsizetype endSearch = 0; // no end line starts in [.., endSearch) that was not seen
    qsizetype endLine = -1, endLineEnd = -1;
    while (from < sc.n) {
        sc.tick();
        const qsizetype start = sc.nextOf(from, u"-----BEGIN ");
        if (start >= sc.n)
            return;
        const qsizetype beginEnd = privateKeyLine(sc, start, u"-----BEGIN ");
        from = start + 1;
        if (beginEnd < 0)
            continue;
        if (endLine < beginEnd) {
            endSearch = std::max(endSearch, beginEnd);
            endLine = -1;
            while (endSearch < sc.n) {
                sc.tick();
                const qsizetype candidate = sc.nextOf(endSearch, u"-----END ");
                if (candidate >= sc.n) {
                    endSearch = sc.n;
                    break;
                }
                endSearch = candidate + 1;
                const qsizetype after = privateKeyLine(sc, candidate, u"-----END ");
                if (after >= 0) {
                    endLine = candidate;
                    endLineEnd = after;
                    break;
                }
            }
            if (endLine < 0)
                return; // no later begin line has an end line either
        }
        report({start, endLineEnd}, {start, endLineEnd});
        from = endLineEnd;
    }
}

// `SCHEME://user:password@`; the schemes are tried where "://" stands, the earliest start
// first, as the engine would try them.
template<typename SchemeStart>
void scanURLPasswords(Scanner &sc, const Report &report, SchemeStart schemeStart)
{
    qsizetype from = 0;
    qsizetype search = 0;
    while (search < sc.n) {
        sc.tick();
        const qsizetype colon = sc.nextOf(search, u"://");
        if (colon >= sc.n)
            return;
        search = colon + 1;
        const qsizetype start = schemeStart(sc, colon, from);
        if (start < 0)
            continue;
        const std::optional<Range> password = sc.userAndPassword(colon + 3);
        if (!password)
            continue;
        report({start, password->end + 1}, *password);
        from = search = password->end + 1;
    }
}

// 2. \b(?:postgres(?:ql)?|mysql|mariadb|mongodb(?:\+srv)?|redis|rediss|amqps?|mssql|sqlserver)://…
qsizetype databaseSchemeStart(const Scanner &sc, qsizetype colon, qsizetype from)
{
    static constexpr QStringView schemes[] = {u"postgres",  u"postgresql", u"mysql", u"mariadb", u"mongodb",
                                              u"mongodb+srv", u"redis",   u"rediss", u"amqp", u"amqps",
                                              u"mssql",     u"sqlserver"};
    qsizetype best = -1;
    for (QStringView scheme : schemes) {
        const qsizetype start = colon - scheme.size();
        if (start >= from && sc.startsWithCI(start, scheme) && sc.isBoundary(start) && (best < 0 || start < best))
            best = start;
    }
    return best;
}

// 3. \b[a-z][a-z0-9+.-]*://…, case-insensitive: the leftmost letter after which the scheme
// characters run up to "://" and before which a boundary stands.
qsizetype anySchemeStart(const Scanner &sc, qsizetype colon, qsizetype from)
{
    qsizetype runStart = colon;
    while (runStart > from) {
        const char16_t c = sc.s[runStart - 1];
        if (!(isAlnumCI(c) || c == u'+' || c == u'.' || c == u'-'))
            break;
        --runStart;
    }
    for (qsizetype p = runStart; p < colon; ++p) {
        if (isLetterCI(sc.s[p]) && sc.isBoundary(p))
            return p;
    }
    return -1;
}

template<typename Visit>
void forEachAssignment(Scanner &sc, Visit visit)
{
    for (const Scanner::Assignment &assignment : sc.assignments()) {
        sc.tick();
        visit(assignment.op, assignment.nameEnd);
    }
}

// The value after an assignment operator at q: `\s*["']?` then the class run; its range.
Range assignedValue(const Scanner &sc, qsizetype q)
{
    qsizetype value = sc.spacesEnd(q + 1);
    if (sc.at(value) == u'"' || sc.at(value) == u'\'')
        ++value;
    return {value, sc.plainValueEnd(value)};
}

// 8. (?i)aws_?secret_?access_?key["']?\s*[=:]\s*["']?([A-Za-z0-9/+=]{40,})
void scanAWSSecret(Scanner &sc, const Report &report)
{
    qsizetype from = 0;
    forEachAssignment(sc, [&](qsizetype q, qsizetype nameEnd) {
        // The name read backwards: key, access, secret, aws, each after an optional "_".
        qsizetype at = nameEnd;
        for (QStringView part : {u"key", u"access", u"secret", u"aws"}) {
            if (part != u"key" && sc.at(at - 1) == u'_')
                --at;
            if (!sc.startsWithCI(at - part.size(), part)) {
                at = -1;
                break;
            }
            at -= part.size();
        }
        if (at < from)
            return;
        qsizetype value = sc.spacesEnd(q + 1);
        if (sc.at(value) == u'"' || sc.at(value) == u'\'')
            ++value;
        const qsizetype end = sc.runEnd(value, [](char16_t c) {
            return isAlnumCI(c) || c == u'/' || c == u'+' || c == u'=';
        });
        if (end - value < 40)
            return;
        // The whole run is the secret: a value pasted with a character or two too many still
        // keeps none of them in the redacted copy.
        report({at, end}, {value, end});
        from = end;
    });
}

// 12. https://hooks\.slack\.com/services/[A-Za-z0-9/]+
void scanSlackWebhook(Scanner &sc, const Report &report)
{
    scanPrefixed(sc, report,
                 {{u"https://hooks.slack.com/services/"},
                  [](char16_t c) { return isAsciiAlnum(c) || c == u'/'; }, 1, -1, false, false});
}

// 16. \bSG\.[A-Za-z0-9_-]{16,}\.[A-Za-z0-9_-]{16,}
void scanSendGrid(Scanner &sc, const Report &report)
{
    qsizetype from = 0;
    while (from < sc.n) {
        sc.tick();
        const qsizetype start = sc.nextOf(from, u"SG.");
        if (start >= sc.n)
            return;
        from = start + 1;
        if (!sc.isBoundary(start))
            continue;
        const qsizetype first = sc.runEnd(start + 3, alnumDash);
        if (first - (start + 3) < 16 || sc.at(first) != u'.')
            continue;
        const qsizetype second = sc.runEnd(first + 1, alnumDash);
        if (second - (first + 1) < 16)
            continue;
        report({start, second}, {start, second});
        from = second;
    }
}

// 19. \beyJ[A-Za-z0-9_-]{8,}\.eyJ[A-Za-z0-9_-]{8,}\.[A-Za-z0-9_-]{8,}
// Candidates inside one run share that run's end, which is looked up once.
void scanJWT(Scanner &sc, const Report &report)
{
    qsizetype runFrom = -1, runTo = -1;
    const auto segmentEnd = [&](qsizetype i) {
        if (i > runFrom && i <= runTo)
            return runTo;
        runFrom = i;
        runTo = sc.runEnd(i, alnumDash);
        return runTo;
    };
    const auto segment = [&](qsizetype i, bool json) -> qsizetype {
        if (json && !sc.startsWith(i, u"eyJ"))
            return -1;
        const qsizetype body = json ? i + 3 : i;
        const qsizetype end = json ? segmentEnd(body) : sc.runEnd(body, alnumDash);
        return end - body >= 8 ? end : -1;
    };
    qsizetype from = 0;
    while (from < sc.n) {
        sc.tick();
        const qsizetype start = sc.nextOf(from, u"eyJ");
        if (start >= sc.n)
            return;
        from = start + 1;
        if (!sc.isBoundary(start))
            continue;
        const qsizetype header = segment(start, true);
        if (header < 0 || sc.at(header) != u'.')
            continue;
        const qsizetype payload = segment(header + 1, true);
        if (payload < 0 || sc.at(payload) != u'.')
            continue;
        const qsizetype signature = segment(payload + 1, false);
        if (signature < 0)
            continue;
        report({start, signature}, {start, signature});
        from = signature;
    }
}

// 20. (?i)\bBearer\s+([A-Za-z0-9._~+/-]{16,}=*)   21. (?i)\bBasic\s+([A-Za-z0-9+/]{12,}={0,2})
template<typename Member>
void scanAuthorization(Scanner &sc, const Report &report, QStringView scheme, Member member, qsizetype minimum,
                       qsizetype maximumPadding)
{
    const char16_t first = scheme.front().unicode();
    CharStreams starts(sc, {first, char16_t(first - 32)});
    for (qsizetype i = starts.next(0); i < sc.n; i = starts.next(i + 1)) {
        sc.tick();
        if (!sc.startsWithCI(i, scheme) || !sc.isBoundary(i))
            continue;
        const qsizetype value = sc.spacesEnd(i + scheme.size());
        if (value == i + scheme.size())
            continue;
        const qsizetype runEnd = sc.runEnd(value, member);
        if (runEnd - value < minimum)
            continue;
        qsizetype end = runEnd;
        while (end < sc.n && sc.s[end] == u'=' && (maximumPadding < 0 || end - runEnd < maximumPadding))
            ++end;
        report({i, end}, {value, end});
        i = end - 1;
    }
}

// 22. (?i)\b(?:password|passwd|pwd|pass)\b["']?\s*[=:]\s*["']?([^\s"'#,;]{3,})
void scanPassword(Scanner &sc, const Report &report)
{
    static constexpr QStringView names[] = {u"password", u"passwd", u"pwd", u"pass"};
    qsizetype from = 0;
    forEachAssignment(sc, [&](qsizetype q, qsizetype nameEnd) {
        if (!sc.isBoundary(nameEnd))
            return;
        for (QStringView name : names) {
            const qsizetype start = nameEnd - name.size();
            if (start < from || !sc.startsWithCI(start, name) || !sc.isBoundary(start))
                continue;
            const Range value = assignedValue(sc, q);
            if (value.end - value.start < 3 || sc.codePoints(value.start, value.end) < 3)
                return;
            report({start, value.end}, value);
            from = value.end;
            return;
        }
    });
}

// 23. (?i)\b(?:[a-z0-9]+_)*(?:secret|token|api_?key|apikey|access_?key|private_?key|client_?secret|auth)
//     (?:_[a-z0-9]+)*\b["']?\s*[=:]\s*["']?([^\s"'#,;]{8,})
// The name runs between two boundaries over letters, digits and underscores, so it is the
// whole run; it matches when its underscore-separated words are all non-empty and one word,
// or two in a row, spell a keyword.
bool isSecretName(const Scanner &sc, qsizetype start, qsizetype end)
{
    static constexpr QStringView single[] = {u"secret", u"token", u"apikey", u"accesskey", u"privatekey",
                                             u"clientsecret", u"auth"};
    static constexpr QStringView pairs[][2] = {
        {u"api", u"key"}, {u"access", u"key"}, {u"private", u"key"}, {u"client", u"secret"}};
    const auto is = [&](qsizetype from, qsizetype to, QStringView text) {
        return to - from == text.size() && sc.startsWithCI(from, text);
    };
    bool found = false;
    qsizetype previousStart = -1, previousEnd = -1;
    qsizetype wordStart = start;
    for (qsizetype i = start; i <= end; ++i) {
        if (i < end && sc.s[i] != u'_')
            continue;
        if (i == wordStart)
            return false; // an empty word: "__", or "_" at either end
        for (QStringView keyword : single)
            found = found || is(wordStart, i, keyword);
        if (previousStart >= 0) {
            for (const auto &pair : pairs)
                found = found || (is(previousStart, previousEnd, pair[0]) && is(wordStart, i, pair[1]));
        }
        previousStart = wordStart;
        previousEnd = i;
        wordStart = i + 1;
    }
    return found;
}

void scanSecretAssignment(Scanner &sc, const Report &report)
{
    qsizetype from = 0;
    forEachAssignment(sc, [&](qsizetype q, qsizetype nameEnd) {
        qsizetype start = nameEnd;
        while (start > 0 && (isAlnumCI(sc.s[start - 1]) || sc.s[start - 1] == u'_'))
            --start;
        if (start == nameEnd || start < from || !isAlnumCI(sc.s[start]) || !sc.isBoundary(start)
            || !sc.isBoundary(nameEnd) || !isSecretName(sc, start, nameEnd))
            return;
        const Range value = assignedValue(sc, q);
        if (value.end - value.start < 8 || sc.codePoints(value.start, value.end) < 8)
            return;
        report({start, value.end}, value);
        from = value.end;
    });
}

// 24. \b[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,}\b
// Every start inside one run of local-part characters meets the same "@" and domain, so a
// run is judged once.
std::optional<qsizetype> emailDomainEnd(const Scanner &sc, qsizetype at)
{
    const auto domainChar = [](char16_t c) { return isAsciiAlnum(c) || c == u'.' || c == u'-'; };
    const auto letter = [](char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
    const qsizetype domainEnd = sc.runEnd(at + 1, domainChar);
    // The greedy host part gives way from the right: the last dot that leaves a name of at
    // least one character before it and two letters and a boundary after it.
    for (qsizetype dot = domainEnd - 1; dot >= at + 2; --dot) {
        if (sc.s[dot] != u'.')
            continue;
        const qsizetype tldEnd = sc.runEnd(dot + 1, letter);
        if (tldEnd - (dot + 1) >= 2 && sc.isBoundary(tldEnd))
            return tldEnd;
    }
    return std::nullopt;
}

void scanEmail(Scanner &sc, const Report &report)
{
    const auto localChar = [](char16_t c) {
        return isAsciiAlnum(c) || c == u'.' || c == u'_' || c == u'%' || c == u'+' || c == u'-';
    };
    // Every address has an "@": the local part is the run of its characters just before one,
    // and the earliest start in that run with a boundary before it is where the match begins.
    CharStreams ats(sc, {u'@'});
    qsizetype from = 0;
    for (qsizetype at = ats.next(0); at < sc.n; at = ats.next(at + 1)) {
        sc.tick();
        qsizetype runStart = at;
        while (runStart > from && localChar(sc.s[runStart - 1]))
            --runStart;
        if (runStart == at)
            continue;
        const std::optional<qsizetype> end = emailDomainEnd(sc, at);
        if (!end)
            continue;
        qsizetype start = -1;
        for (qsizetype p = runStart; p < at; ++p) {
            if (sc.isBoundary(p)) {
                start = p;
                break;
            }
        }
        if (start < 0)
            continue;
        report({start, *end}, {start, *end});
        from = *end;
    }
}

// 25. (?<![\w])\+\d[\d ()-]{7,}\d\b
void scanPhone(Scanner &sc, const Report &report)
{
    const auto digitAt = [&](qsizetype i, int *length) {
        if (i >= sc.n)
            return false;
        return isDigitCodePoint(sc.codePoint(i, length));
    };
    CharStreams plus(sc, {u'+'});
    for (qsizetype i = plus.next(0); i < sc.n; i = plus.next(i + 1)) {
        sc.tick();
        if (sc.isWordBefore(i))
            continue;
        int length = 0;
        if (!digitAt(i + 1, &length))
            continue;
        const qsizetype body = i + 1 + length;
        // Offsets of the code points of the run, to count seven of them and give way from
        // the right.
        QList<qsizetype> points;
        qsizetype j = body;
        while (j < sc.n) {
            int l = 0;
            const char32_t c = sc.codePoint(j, &l);
            if (!(isDigitCodePoint(c) || c == u' ' || c == u'(' || c == u')' || c == u'-'))
                break;
            points.append(j);
            j += l;
        }
        qsizetype end = -1;
        for (qsizetype k = points.size() - 1; k >= 7; --k) {
            int l = 0;
            if (digitAt(points[k], &l) && sc.isBoundary(points[k] + l)) {
                end = points[k] + l;
                break;
            }
        }
        if (end < 0)
            continue;
        report({i, end}, {i, end});
        i = end - 1;
    }
}

// 26. \b(?:(?:25[0-5]|2[0-4]\d|1?\d?\d)\.){3}(?:25[0-5]|2[0-4]\d|1?\d?\d)\b
// A bounded backtracking search per start: four octets of at most three digits.
bool ipFrom(const Scanner &sc, qsizetype i, int octet, qsizetype *end)
{
    const auto digit = [&](qsizetype p, qsizetype *next) {
        if (p >= sc.n)
            return false;
        int length = 0;
        if (!isDigitCodePoint(sc.codePoint(p, &length)))
            return false;
        *next = p + length;
        return true;
    };
    const auto rest = [&](qsizetype after) {
        if (octet == 3) {
            if (!sc.isBoundary(after))
                return false;
            *end = after;
            return true;
        }
        return sc.at(after) == u'.' && ipFrom(sc, after + 1, octet + 1, end);
    };
    qsizetype a = 0, b = 0;
    if (sc.at(i) == u'2' && sc.at(i + 1) == u'5' && sc.at(i + 2) >= u'0' && sc.at(i + 2) <= u'5' && rest(i + 3))
        return true;
    if (sc.at(i) == u'2' && sc.at(i + 1) >= u'0' && sc.at(i + 1) <= u'4' && digit(i + 2, &a) && rest(a))
        return true;
    if (sc.at(i) == u'1') {
        if (digit(i + 1, &a) && digit(a, &b) && rest(b))
            return true;
        if (digit(i + 1, &a) && rest(a))
            return true;
    }
    if (digit(i, &a) && digit(a, &b) && rest(b))
        return true;
    return digit(i, &a) && rest(a);
}

// Every address `from` accepts at a boundary, for either octet rule.
void scanAddresses(Scanner &sc, const Report &report, bool (*from)(const Scanner &, qsizetype, int, qsizetype *))
{
    for (qsizetype i = 0; i < sc.n;) {
        const char16_t c = sc.s[i];
        // Most characters cannot start an address: a tight loop over them.
        if (c < 0x80 && !(c >= u'0' && c <= u'9')) {
            ++i;
            continue;
        }
        sc.tick();
        int length = 0;
        qsizetype end = -1;
        // An octet is at most three digits, so a dot comes within the next few units.
        const bool dotAhead = sc.at(i + 1) == u'.' || sc.at(i + 2) == u'.' || sc.at(i + 3) == u'.'
            || sc.at(i + 4) == u'.' || sc.at(i + 5) == u'.' || sc.at(i + 6) == u'.';
        if (dotAhead && isDigitCodePoint(sc.codePoint(i, &length)) && sc.isBoundary(i) && from(sc, i, 0, &end)) {
            report({i, end}, {i, end});
            i = end;
            continue;
        }
        // After a word character, the ASCII digits that follow have no boundary before them;
        // the boundary looks through combining marks, so they do not count.
        const char32_t here = sc.codePoint(i, &length);
        const bool word = isWordCodePoint(here) && !isIgnoredByBoundary(here);
        i += length;
        while (word && i < sc.n && sc.s[i] >= u'0' && sc.s[i] <= u'9')
            ++i;
    }
}

void scanIP(Scanner &sc, const Report &report)
{
    scanAddresses(sc, report, ipFrom);
}

// \b(?:sk-[\w-]{16,}|gh[pousr]_[A-Z0-9]{20,}|github_pat_[\w]{20,}|AKIA[A-Z0-9]{16})\b, case-insensitive
// ([\w] standing for letters, digits and "_"). Only the first form's run holds non-word
// characters, so only it can give way to an earlier boundary; the last boundary of a run is
// the same for every start inside it and is found once.
void scanVendorKey(Scanner &sc, const Report &report)
{
    const auto keyChar = [](char16_t c) { return isAlnumCI(c) || c == u'_' || c == u'-'; };
    const auto patChar = [](char16_t c) { return isAlnumCI(c) || c == u'_'; };
    qsizetype runEnd = -1;
    qsizetype runLastBoundary = -1;
    const auto lastBoundary = [&](qsizetype body) {
        const qsizetype end = sc.runEnd(body, keyChar);
        if (end != runEnd) {
            runEnd = end;
            runLastBoundary = -1;
            for (qsizetype q = end; q > body; --q) {
                if (sc.isBoundary(q)) {
                    runLastBoundary = q;
                    break;
                }
            }
        }
        return runLastBoundary;
    };
    const auto formEnd = [&](qsizetype p) -> qsizetype {
        if (sc.startsWithCI(p, u"sk-")) {
            const qsizetype end = lastBoundary(p + 3);
            if (end >= p + 3 + 16)
                return end;
        }
        if (sc.startsWithCI(p, u"gh") && QStringView(u"pousr").contains(QChar(foldLetter(sc.at(p + 2))))
            && sc.at(p + 3) == u'_') {
            const qsizetype end = sc.runEnd(p + 4, isAlnumCI);
            if (end - (p + 4) >= 20 && sc.isBoundary(end))
                return end;
        }
        if (sc.startsWithCI(p, u"github_pat_")) {
            const qsizetype end = sc.runEnd(p + 11, patChar);
            if (end - (p + 11) >= 20 && sc.isBoundary(end))
                return end;
        }
        if (sc.startsWithCI(p, u"akia") && sc.runEnd(p + 4, isAlnumCI) >= p + 20 && sc.isBoundary(p + 20))
            return p + 20;
        return -1;
    };
    for (qsizetype i = 0; i < sc.n; ++i) {
        const char16_t first = foldLetter(sc.s[i]);
        if (first != u's' && first != u'g' && first != u'a')
            continue;
        sc.tick();
        if (!sc.isBoundary(i))
            continue;
        const qsizetype end = formEnd(i);
        if (end < 0)
            continue;
        report({i, end}, {i, end});
        i = end - 1;
    }
}

// \b(?:\d{1,3}\.){3}\d{1,3}\b: the inspection's IPv4 rule takes any octet up to 999.
bool looseIPFrom(const Scanner &sc, qsizetype i, int octet, qsizetype *end)
{
    qsizetype digitEnds[3];
    int digits = 0;
    for (qsizetype p = i; digits < 3 && p < sc.n;) {
        int length = 0;
        if (!isDigitCodePoint(sc.codePoint(p, &length)))
            break;
        p += length;
        digitEnds[digits++] = p;
    }
    for (int k = digits - 1; k >= 0; --k) {
        const qsizetype after = digitEnds[k];
        if (octet == 3) {
            if (sc.isBoundary(after)) {
                *end = after;
                return true;
            }
        } else if (sc.at(after) == u'.' && looseIPFrom(sc, after + 1, octet + 1, end)) {
            return true;
        }
    }
    return false;
}

void scanLooseIP(Scanner &sc, const Report &report)
{
    scanAddresses(sc, report, looseIPFrom);
}

QelSecretFinder::Rule rule(const char16_t *type, QelSecretFinder::Risk risk, const char16_t *token,
                           void (*scan)(Scanner &, const Report &))
{
    return {QString::fromUtf16(type), risk, QString::fromUtf16(token), scan};
}

} // namespace

QString QelSecretFinder::rawValue(Risk risk)
{
    return risk == Risk::high ? u"HIGH"_s : u"LOW"_s;
}

const QList<QelSecretFinder::Rule> &QelSecretFinder::rules()
{
    using R = Risk;
    static const QList<Rule> table{
        rule(u"Private key", R::high, u"[PRIVATE_KEY]", scanPrivateKey),
        rule(u"Database password", R::high, u"[PASSWORD]",
             [](Scanner &sc, const Report &report) { scanURLPasswords(sc, report, databaseSchemeStart); }),
        rule(u"Password in URL", R::high, u"[PASSWORD]",
             [](Scanner &sc, const Report &report) { scanURLPasswords(sc, report, anySchemeStart); }),
        rule(u"Stripe live key", R::high, u"[STRIPE_KEY]",
             [](Scanner &sc, const Report &report) {
                 scanPrefixed(sc, report, {{u"sk_live_", u"rk_live_"}, alnum, 8, -1, true});
             }),
        rule(u"Stripe test key", R::low, u"[STRIPE_KEY]",
             [](Scanner &sc, const Report &report) {
                 scanPrefixed(sc, report, {{u"sk_test_", u"rk_test_"}, alnum, 8, -1, true});
             }),
        rule(u"Stripe webhook secret", R::high, u"[STRIPE_KEY]",
             [](Scanner &sc, const Report &report) { scanPrefixed(sc, report, {{u"whsec_"}, alnum, 16, -1, true}); }),
        rule(u"AWS access key", R::high, u"[AWS_ACCESS_KEY]",
             [](Scanner &sc, const Report &report) {
                 scanPrefixed(sc, report, {{u"AKIA", u"ASIA", u"AGPA", u"AIDA", u"AROA"}, upperAlnum, 16, 16, true});
             }),
        rule(u"AWS secret key", R::high, u"[AWS_SECRET]", scanAWSSecret),
        rule(u"GitHub token", R::high, u"[GITHUB_TOKEN]",
             [](Scanner &sc, const Report &report) {
                 // The fine-grained prefix ends in a class character of the classic tokens' run
                 // but starts differently, so the two forms are two scans of one rule merged by
                 // the overlap rule in text order.
                 QList<std::pair<Range, Range>> found;
                 const Report keep = [&](Range whole, Range value) { found.append({whole, value}); };
                 scanPrefixed(sc, keep, {{u"ghp_", u"gho_", u"ghu_", u"ghs_", u"ghr_"}, alnum, 20, -1, false});
                 scanPrefixed(sc, keep,
                              {{u"github_pat_"}, [](char16_t c) { return isAsciiAlnum(c) || c == u'_'; }, 20, -1, false});
                 std::stable_sort(found.begin(), found.end(),
                                  [](const auto &a, const auto &b) { return a.first.start < b.first.start; });
                 qsizetype end = 0;
                 for (const auto &[whole, value] : found) {
                     if (whole.start < end)
                         continue;
                     report(whole, value);
                     end = whole.end;
                 }
             }),
        rule(u"GitLab token", R::high, u"[GITLAB_TOKEN]",
             [](Scanner &sc, const Report &report) { scanPrefixed(sc, report, {{u"glpat-"}, alnumDash, 20, -1, false}); }),
        rule(u"Slack token", R::high, u"[SLACK_TOKEN]",
             [](Scanner &sc, const Report &report) {
                 scanPrefixed(sc, report,
                              {{u"xoxa-", u"xoxb-", u"xoxp-", u"xoxo-", u"xoxs-", u"xoxr-"},
                               [](char16_t c) { return isAsciiAlnum(c) || c == u'-'; }, 10, -1, false});
             }),
        rule(u"Slack webhook", R::high, u"[SLACK_WEBHOOK]", scanSlackWebhook),
        rule(u"Anthropic API key", R::high, u"[API_KEY]",
             [](Scanner &sc, const Report &report) { scanPrefixed(sc, report, {{u"sk-ant-"}, alnumDash, 20, -1, false}); }),
        // sk-(?:proj-)?…: the marker is made of run characters, so with or without it the
        // match ends where the run does and needs 20 characters after "sk-".
        rule(u"OpenAI API key", R::high, u"[API_KEY]",
             [](Scanner &sc, const Report &report) { scanPrefixed(sc, report, {{u"sk-"}, alnumDash, 20, -1, false}); }),
        rule(u"Google API key", R::high, u"[API_KEY]",
             [](Scanner &sc, const Report &report) { scanPrefixed(sc, report, {{u"AIza"}, alnumDash, 35, 35, false}); }),
        rule(u"SendGrid key", R::high, u"[API_KEY]", scanSendGrid),
        rule(u"Twilio key", R::high, u"[API_KEY]",
             [](Scanner &sc, const Report &report) { scanPrefixed(sc, report, {{u"SK"}, lowerHex, 32, 32, true}); }),
        rule(u"npm token", R::high, u"[NPM_TOKEN]",
             [](Scanner &sc, const Report &report) { scanPrefixed(sc, report, {{u"npm_"}, alnum, 36, 36, true}); }),
        rule(u"JSON Web Token", R::high, u"[JWT]", scanJWT),
        rule(u"Bearer token", R::high, u"[TOKEN]",
             [](Scanner &sc, const Report &report) {
                 scanAuthorization(sc, report, u"bearer",
                                   [](char16_t c) {
                                       return isAlnumCI(c) || c == u'.' || c == u'_' || c == u'~' || c == u'+'
                                           || c == u'/' || c == u'-';
                                   },
                                   16, -1);
             }),
        rule(u"Basic auth", R::high, u"[CREDENTIALS]",
             [](Scanner &sc, const Report &report) {
                 scanAuthorization(sc, report, u"basic",
                                   [](char16_t c) { return isAlnumCI(c) || c == u'+' || c == u'/'; }, 12, 2);
             }),
        rule(u"Password", R::high, u"[PASSWORD]", scanPassword),
        rule(u"Secret", R::high, u"[SECRET]", scanSecretAssignment),
        rule(u"Email address", R::low, u"[EMAIL]", scanEmail),
        rule(u"Phone number", R::low, u"[PHONE]", scanPhone),
        rule(u"IP address", R::low, u"[IP]", scanIP),
    };
    return table;
}

namespace {

// From this size a scan runs its rules on several threads: a 20 MB log takes a third of a
// second on one.
constexpr qsizetype parallelScanUnits = 256 * 1024;

// What one rule reported, in its own order, before the overlap rule is applied.
struct RuleRun
{
    enum class Outcome { complete, stopped, cancelled, failed, skipped };
    QList<Range> values;
    Outcome outcome = Outcome::skipped;
    std::exception_ptr failure; // what a failed rule threw, for the caller to see
};

// Runs every rule on its own over the whole text, taking them in turn on a few threads,
// the slowest first. The reports are merged afterwards in the table's order, so the
// overlap rule sees them exactly as a single pass would. A deadline or a cancellation met
// on any thread stops the rules not yet begun.
QList<RuleRun> runRulesInParallel(QStringView text, std::optional<QelSecretFinder::Clock::time_point> deadline)
{
    const QList<QelSecretFinder::Rule> &rules = QelSecretFinder::rules();
    // The rules reading assignments or digits are by far the slowest on logs and settings.
    static const QList<qsizetype> order = [&] {
        QList<qsizetype> first;
        for (QStringView type : {u"Secret", u"IP address", u"Password", u"AWS secret key", u"GitHub token"}) {
            const auto at = std::ranges::find(rules, type, &QelSecretFinder::Rule::type);
            if (at != rules.end())
                first.append(at - rules.begin());
        }
        for (qsizetype k = 0; k < rules.size(); ++k) {
            if (!first.contains(k))
                first.append(k);
        }
        return first;
    }();
    QList<RuleRun> runs(rules.size());
    std::atomic<qsizetype> next{0};
    std::atomic<bool> halted{false};
    const auto shared = std::make_shared<Scanner::Shared>();
    const HostPlatform::CancellationToken token = HostPlatform::currentCancellationToken();
    const auto work = [&] {
        const HostPlatform::CancellationScope scope(token);
        Scanner scanner(text, deadline, shared);
        for (qsizetype taken = next++; taken < order.size(); taken = next++) {
            RuleRun &run = runs[order[taken]];
            if (halted)
                continue;
            try {
                rules[order[taken]].scan(scanner, [&](Range, Range value) { run.values.append(value); });
                if (deadline && QelSecretFinder::Clock::now() > *deadline)
                    throw Stopped{};
                run.outcome = RuleRun::Outcome::complete;
            } catch (const Stopped &) {
                run.outcome = RuleRun::Outcome::stopped;
                halted = true;
            } catch (const HostPlatform::Cancelled &) {
                run.outcome = RuleRun::Outcome::cancelled;
                halted = true;
            } catch (...) {
                // Out of memory, say: it must reach the caller, not end the program on a helper.
                run.outcome = RuleRun::Outcome::failed;
                run.failure = std::current_exception();
                halted = true;
            }
        }
    };
    const unsigned helpers = std::clamp(std::thread::hardware_concurrency(), 1u, 8u) - 1;
    {
        std::vector<std::jthread> threads;
        threads.reserve(helpers);
        for (unsigned i = 0; i < helpers; ++i)
            threads.emplace_back(work);
        work();
    }
    return runs;
}

QelSecretFinder::Scan findWith(QStringView text, std::optional<QelSecretFinder::Clock::time_point> deadline)
{
    struct Candidate
    {
        const QelSecretFinder::Rule *rule;
        Range range;
    };
    QelSecretFinder::Scan scan;
    std::map<qsizetype, qsizetype> accepted; // start → end, never overlapping
    QList<Candidate> candidates;
    const auto overlaps = [&](Range r) {
        auto next = accepted.lower_bound(r.end);
        if (next == accepted.begin())
            return false;
        --next; // the last accepted range starting before r ends
        return next->second > r.start;
    };
    const auto accept = [&](const QelSecretFinder::Rule &rule, Range value) {
        if (value.end <= value.start || overlaps(value))
            return;
        accepted.emplace(value.start, value.end);
        candidates.append({&rule, value});
    };
    const QList<QelSecretFinder::Rule> &rules = QelSecretFinder::rules();
    if (text.size() >= parallelScanUnits) {
        const QList<RuleRun> runs = runRulesInParallel(text, deadline);
        for (const RuleRun &run : runs) {
            if (run.failure)
                std::rethrow_exception(run.failure);
        }
        if (std::ranges::any_of(runs, [](const RuleRun &run) { return run.outcome == RuleRun::Outcome::cancelled; }))
            throw HostPlatform::Cancelled{};
        for (qsizetype k = 0; k < rules.size(); ++k) {
            for (Range value : runs[k].values)
                accept(rules[k], value);
            if (runs[k].outcome != RuleRun::Outcome::complete) {
                scan.complete = false;
                break;
            }
        }
    } else {
        Scanner scanner(text, deadline);
        try {
            for (const QelSecretFinder::Rule &rule : rules) {
                rule.scan(scanner, [&](Range, Range value) { accept(rule, value); });
                if (deadline && QelSecretFinder::Clock::now() > *deadline)
                    throw Stopped{};
            }
        } catch (const Stopped &) {
            scan.complete = false;
        }
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate &a, const Candidate &b) { return a.range.start < b.range.start; });

    QList<qsizetype> lineStarts{0};
    for (qsizetype i = text.indexOf(u'\n'); i >= 0; i = text.indexOf(u'\n', i + 1))
        lineStarts.append(i + 1);
    scan.findings.reserve(candidates.size());
    for (const Candidate &candidate : candidates) {
        QelSecretFinder::Finding finding;
        finding.id = int(scan.findings.size());
        finding.type = candidate.rule->type;
        finding.risk = candidate.rule->risk;
        finding.token = candidate.rule->token;
        finding.start = candidate.range.start;
        finding.length = candidate.range.end - candidate.range.start;
        finding.line = int(std::upper_bound(lineStarts.cbegin(), lineStarts.cend(), finding.start) - lineStarts.cbegin());
        finding.value = text.sliced(finding.start, finding.length).toString();
        scan.findings.append(std::move(finding));
    }
    return scan;
}

} // namespace

const QList<QelSecretFinder::Rule> &QelSecretFinder::inspectionRules()
{
    using R = Risk;
    static const QList<Rule> table{
        rule(u"Potential API key", R::high, u"[REDACTED]", scanVendorKey),
        rule(u"Email / PII", R::low, u"[REDACTED]", scanEmail),
        rule(u"Potential phone / PII", R::low, u"[REDACTED]", scanPhone),
        rule(u"Potential IPv4 / PII", R::low, u"[REDACTED]", scanLooseIP),
    };
    return table;
}

QList<QelSecretFinder::Range> QelSecretFinder::matches(QStringView text, const Rule &rule)
{
    QList<Range> found;
    Scanner scanner(text, std::nullopt);
    rule.scan(scanner, [&](Range whole, Range) { found.append(whole); });
    return found;
}

QList<QelSecretFinder::Finding> QelSecretFinder::find(QStringView text)
{
    return findWith(text, std::nullopt).findings;
}

QelSecretFinder::Scan QelSecretFinder::find(QStringView text, Clock::time_point deadline)
{
    return findWith(text, deadline);
}

QString QelSecretFinder::replacement(const Finding &finding, int style)
{
    switch (style) {
    case 1:
        return finding.token;
    case 2:
        return u"••••••"_s;
    default:
        if (finding.token == u"[EMAIL]" || finding.token == u"[PHONE]" || finding.token == u"[IP]")
            return finding.token;
        return u"[REDACTED]"_s;
    }
}

QString QelSecretFinder::redact(QStringView text, const QList<Finding> &findings, int style)
{
    QString result;
    result.reserve(text.size());
    qsizetype from = 0;
    for (const Finding &finding : findings) {
        result.append(text.sliced(from, finding.start - from));
        result.append(replacement(finding, style));
        from = finding.start + finding.length;
    }
    result.append(text.sliced(from));
    return result;
}

int QelSecretFinder::styleFromText(QStringView text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    // toInt also takes surrounding blanks, which the stored style never has.
    if (!ok || text.trimmed().size() != text.size())
        return 0;
    return value;
}

const QStringList &QelSecretFinder::styleLabels()
{
    static const QStringList labels{u"[REDACTED]"_s, u"[TYPE]"_s, u"••••••"_s};
    return labels;
}

QString QelSecretFinder::outputText(QStringView text, qint64 mode, QStringView extra)
{
    const Scan scan = find(text, Clock::now() + timeLimit);
    if (!scan.complete)
        return {};
    if (mode == 1)
        return redact(text, scan.findings, styleFromText(extra));
    QStringList lines;
    lines.reserve(scan.findings.size());
    for (const Finding &finding : scan.findings)
        lines.append(rawValue(finding.risk) + u" · "_s + finding.type + u" · Line "_s + QString::number(finding.line));
    return lines.join(u'\n');
}

std::optional<QString> QelSecretFinder::maskedForAI(QStringView text)
{
    const Scan scan = find(text, Clock::now() + timeLimit);
    if (!scan.complete)
        return std::nullopt;
    return redact(text, scan.findings, 0);
}

} // namespace DesktopWorkspace
