#include "Engines/Secrets/QelSecretFinder.h"

#include "Engines/Secrets/CredentialNames.h"
#include "Engines/Secrets/SecretScanner_p.h"

#include "HostPlatform/Cancellation.h"

#include <unicode/uchar.h>
#include <unicode/uniset.h>

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

using namespace Qt::StringLiterals;

namespace DesktopWorkspace {

using namespace SecretScanning;

QelSecretFinder::Scanner::Scanner(QStringView text, std::optional<Clock::time_point> deadline, std::shared_ptr<Shared> shared)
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

const QList<QelSecretFinder::Scanner::Assignment> &QelSecretFinder::Scanner::assignments()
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
    return (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u' ';
}

// `-----BEGIN [A-Z0-9 ]*PRIVATE KEY[A-Z ]*-----` (or END) at i, the armour of every kind of
// private key ("SSH2 ENCRYPTED PRIVATE KEY", "PGP PRIVATE KEY BLOCK"): the offset after it, or -1.
qsizetype privateKeyLine(const Scanner &sc, qsizetype i, QStringView marker)
{
    if (!sc.startsWith(i, marker))
        return -1;
    const qsizetype labelStart = i + marker.size();
    const qsizetype labelEnd = sc.runEnd(labelStart, pemLabel);
    if (!sc.startsWith(labelEnd, u"-----") || !QStringView(sc.s + labelStart, labelEnd - labelStart).contains(u"PRIVATE KEY"))
        return -1;
    return labelEnd + 5;
}

// The end of an armour's header lines after its begin line at `from` ("Version: …",
// "Comment: …" and the blank line after them), as PGP writes them.
qsizetype afterArmourHeaders(const Scanner &sc, qsizetype from)
{
    const auto nextLine = [&](qsizetype end) {
        if (sc.at(end) == u'\r' && sc.at(end + 1) == u'\n')
            return end + 2;
        return sc.at(end) == u'\n' ? end + 1 : qsizetype(-1);
    };
    qsizetype end = from;
    for (int lines = 0; lines < 16; ++lines) {
        const qsizetype line = nextLine(end);
        if (line < 0)
            return end;
        const qsizetype name = sc.runEnd(line, [](char16_t c) { return isAsciiAlnum(c) || c == u'-'; });
        if (name > line && sc.at(name) == u':' && sc.at(name + 1) == u' ') {
            end = name;
            while (end < sc.n && sc.s[end] != u'\n' && sc.s[end] != u'\r')
                ++end;
            continue;
        }
        // The blank line that ends the headers.
        return sc.at(line) == u'\n' || sc.at(line) == u'\r' ? line : end;
    }
    return end;
}

// 1. -----BEGIN [A-Z0-9 ]*PRIVATE KEY[A-Z ]*-----[\s\S]*?(?:-----END [A-Z0-9 ]*PRIVATE KEY[A-Z ]*-----|\z)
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
            if (endLine < 0) {
                // A key pasted without its end line is masked through its body: the Base64 on
                // its own line and the lines below made of Base64 alone. The text after stays.
                const bool pgp = QStringView(sc.s + start, beginEnd - start).contains(u"PGP");
                const qsizetype end = sc.blockEnd(pgp ? afterArmourHeaders(sc, beginEnd) : beginEnd, isBase64, 1);
                report({start, end}, {start, end});
                from = end;
                continue;
            }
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

// 8. (?i)aws_?secret_?access_?key["']?\s*[=:]\s*["']?([A-Za-z0-9/+=]{40,})
void scanAWSSecretAssignments(Scanner &sc, const Report &report)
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

// A secret access key written out in prose or a log: exactly forty characters of its
// alphabet with upper and lower case and a digit, standing alone, with "aws", "secret" or a
// key id in the two hundred characters before it. A Git hash has no upper case.
void scanAWSSecretInText(Scanner &sc, const Report &report)
{
    constexpr qsizetype length = 40;
    constexpr qsizetype context = 200;
    const auto member = [](char16_t c) { return isAsciiAlnum(c) || c == u'/' || c == u'+'; };
    for (qsizetype i = 0; i < sc.n;) {
        if (!member(sc.s[i])) {
            ++i;
            continue;
        }
        const qsizetype end = sc.runEnd(i, member);
        const qsizetype start = i;
        i = end;
        sc.tick();
        if (end - start != length || sc.at(start - 1) == u'_' || sc.at(start - 1) == u'-' || sc.at(end) == u'_'
            || sc.at(end) == u'-')
            continue;
        bool upper = false, lower = false, digit = false;
        for (qsizetype k = start; k < end; ++k) {
            const char16_t c = sc.s[k];
            upper = upper || (c >= u'A' && c <= u'Z');
            lower = lower || (c >= u'a' && c <= u'z');
            digit = digit || (c >= u'0' && c <= u'9');
        }
        if (!upper || !lower || !digit)
            continue;
        const QStringView before(sc.s + std::max<qsizetype>(0, start - context), sc.s + start);
        if (before.contains(u"aws", Qt::CaseInsensitive) || before.contains(u"secret", Qt::CaseInsensitive)
            || before.contains(u"AKIA") || before.contains(u"ASIA"))
            report({start, end}, {start, end});
    }
}

void scanAWSSecret(Scanner &sc, const Report &report)
{
    reportInOrder(sc, report, {scanAWSSecretAssignments, scanAWSSecretInText});
}

// 12. https://hooks\.slack\.com/services/([A-Za-z0-9/]+): the path is the secret, the host stays.
void scanSlackWebhook(Scanner &sc, const Report &report)
{
    constexpr QStringView prefix = u"https://hooks.slack.com/services/";
    scanPrefixed(sc,
                 [&](Range whole, Range) { report(whole, {whole.start + prefix.size(), whole.end}); },
                 {{prefix}, [](char16_t c) { return isAsciiAlnum(c) || c == u'/'; }, 1, -1, false, false});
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

// 19. \beyJ[A-Za-z0-9_-]{4,}\.[A-Za-z0-9_-]{4,}\.[A-Za-z0-9_-]*
// A token's shape: a JSON header, a payload and a signature that an unsigned token leaves
// empty. Candidates inside one run share that run's end, which is looked up once.
void scanJWT(Scanner &sc, const Report &report)
{
    qsizetype runFrom = -1, runTo = -1;
    const auto headerEnd = [&](qsizetype body) {
        if (body > runFrom && body <= runTo)
            return runTo;
        runFrom = body;
        runTo = sc.runEnd(body, alnumDash);
        return runTo;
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
        const qsizetype header = headerEnd(start + 3);
        if (header - (start + 3) < 4 || sc.at(header) != u'.')
            continue;
        const qsizetype payload = sc.runEnd(header + 1, alnumDash);
        if (payload - (header + 1) < 4 || sc.at(payload) != u'.')
            continue;
        const qsizetype signature = sc.runEnd(payload + 1, alnumDash);
        report({start, signature}, {start, signature});
        from = signature;
    }
}

// 20. (?i)\bBearer\s+([A-Za-z0-9._~+/-]{4,}=*)   21. (?i)\bBasic\s+([A-Za-z0-9+/]{12,}={0,2})
template<typename Member>
void scanAuthorization(Scanner &sc, const Report &report, QStringView scheme, Member member, qsizetype minimum,
                       qsizetype maximumPadding, bool namedValueStops)
{
    const char16_t first = scheme.front().unicode();
    CharStreams starts(sc, {first, char16_t(first - 32)});
    for (qsizetype i = starts.next(0); i < sc.n; i = starts.next(i + 1)) {
        sc.tick();
        if (!sc.startsWithCI(i, scheme) || !sc.isBoundary(i))
            continue;
        // The credential follows on the same line: "Bearer" ending a line is a word of its own
        // ("token_type: Bearer" above "port: 8080").
        const qsizetype value = sc.codePointRunEnd(i + scheme.size(), [](char32_t c) {
            return isSpaceCodePoint(c) && c != u'\n' && c != u'\r' && c != 0x0B && c != 0x0C && c != 0x85 && c != 0x2028 && c != 0x2029;
        });
        if (value == i + scheme.size())
            continue;
        const qsizetype runEnd = sc.runEnd(value, member);
        if (runEnd - value < minimum)
            continue;
        qsizetype end = runEnd;
        while (end < sc.n && sc.s[end] == u'=' && (maximumPadding < 0 || end - runEnd < maximumPadding))
            ++end;
        // "token_type=Bearer expires_in=3600": a name and its value, no credential.
        if (namedValueStops && end == runEnd + 1 && isAlnumCI(sc.at(end))
            && std::all_of(sc.s + value, sc.s + runEnd, [](char16_t c) { return isAlnumCI(c) || c == u'_' || c == u'.' || c == u'-'; }))
            continue;
        report({i, end}, {value, end});
        i = end - 1;
    }
}

// "password is hunter2-x" in plain prose: a password word, "is", "was" or "=" and a word
// that holds a digit or a sign, as no ordinary word does ("the password is wrong" stays).
void scanPasswordInProse(Scanner &sc, const Report &report)
{
    static constexpr QStringView names[] = {u"password", u"passwd", u"passphrase", u"pwd"};
    CharStreams starts(sc, {u'p', u'P'});
    for (qsizetype i = starts.next(0); i < sc.n; i = starts.next(i + 1)) {
        sc.tick();
        qsizetype after = -1;
        for (QStringView name : names) {
            if (sc.startsWithCI(i, name) && sc.isBoundary(i) && sc.isBoundary(i + name.size())) {
                after = i + name.size();
                break;
            }
        }
        if (after < 0)
            continue;
        qsizetype p = sc.runEnd(after, [](char16_t c) { return c == u' ' || c == u'\t'; });
        if (p == after)
            continue;
        qsizetype verb = -1;
        for (QStringView word : {u"is", u"was"}) {
            if (sc.startsWithCI(p, word) && sc.isBoundary(p + word.size()))
                verb = p + word.size();
        }
        if (verb < 0)
            continue;
        if (sc.at(verb) == u':')
            ++verb;
        const qsizetype valueStart = sc.runEnd(verb, [](char16_t c) { return c == u' ' || c == u'\t'; });
        if (valueStart == verb)
            continue;
        qsizetype valueEnd =
            untilEscapedBreak(sc, valueStart, sc.codePointRunEnd(valueStart, [](char32_t c) { return !isSpaceCodePoint(c); }));
        while (valueEnd > valueStart && QStringView(u".,;:!?)\"'").contains(QChar(sc.s[valueEnd - 1])))
            --valueEnd;
        const QStringView value(sc.s + valueStart, valueEnd - valueStart);
        if (value.size() < 4 || isPlainMarker(value)
            || std::all_of(value.begin(), value.end(), [](QChar c) { return c.isLetter(); }))
            continue;
        report({i, valueEnd}, {valueStart, valueEnd});
        i = valueEnd - 1;
    }
}

// Longest first, so that "proxy-authorization" is not read as "authorization".
constexpr QStringView secretHeaderNames[] = {u"proxy-authorization", u"authorization", u"set-cookie", u"cookie",
                                             u"x-api-key", u"x-auth-token", u"api-key", u"x-amz-security-token"};

// The end of one word of a header's value from p: to a space, a quote or an escaped line break,
// a quoted part after "=" ("realm=\"a b\"") read whole.
qsizetype headerWordEnd(const Scanner &sc, qsizetype p)
{
    while (p < sc.n) {
        const char16_t c = sc.s[p];
        if (c == u'=' && sc.at(p + 1) == u'"') {
            qsizetype close = p + 2;
            while (close < sc.n && sc.s[close] != u'"' && sc.s[close] != u'\n')
                close += sc.s[close] == u'\\' ? 2 : 1;
            p = std::min(close + 1, sc.n);
            continue;
        }
        if (c == u'=' && sc.at(p + 1) == u'\\' && sc.at(p + 2) == u'"') {
            qsizetype close = p + 3;
            while (close < sc.n && !(sc.s[close] == u'\\' && sc.at(close + 1) == u'"') && sc.s[close] != u'\n')
                ++close;
            p = std::min(close + 2, sc.n);
            continue;
        }
        if (isSpaceCodePoint(c) || c == u'"' || c == u'\'' || (c == u'\\' && QStringView(u"nrt\"").contains(QChar(sc.at(p + 1)))))
            break;
        ++p;
    }
    return p;
}

// Header lines that carry credentials: "Cookie: a=b; c=d", "Set-Cookie: …", "Authorization:
// Token …", "X-Api-Key: …". An authorization's scheme word stays, as the model and the reader
// need it; the Bearer and Basic rules before have taken their values already. A value is its
// words up to the first that does not go on its list (a cookie's "; ", an authorization's
// ", name="), so that what a log line writes after the header stays.
void scanSecretHeaders(Scanner &sc, const Report &report)
{
    forEachAssignment(sc, [&](qsizetype q, qsizetype nameEnd) {
        if (sc.at(q) != u':')
            return;
        for (QStringView name : secretHeaderNames) {
            const qsizetype start = nameEnd - name.size();
            if (!sc.startsWithCI(start, name) || !sc.isBoundary(start) || sc.at(start - 1) == u'-')
                continue;
            qsizetype value = sc.runEnd(q + 1, [](char16_t c) { return c == u' ' || c == u'\t' || c == u'"' || c == u'\''; });
            const bool authorization = name.endsWith(u"authorization");
            const bool cookie = name.endsWith(u"cookie");
            if (authorization) {
                const qsizetype scheme = sc.runEnd(value, isLetterCI);
                if (scheme > value && sc.at(scheme) == u' ')
                    value = scheme + 1;
            }
            qsizetype end = headerWordEnd(sc, value);
            for (;;) {
                const qsizetype next = sc.runEnd(end, [](char16_t c) { return c == u' ' || c == u'\t'; });
                const char16_t last = end > value ? sc.s[end - 1] : char16_t(0);
                const qsizetype nameAt = authorization && sc.at(next) == u',' ? sc.runEnd(next + 1, [](char16_t c) { return c == u' '; }) : next;
                const qsizetype pairName = sc.runEnd(nameAt, [](char16_t c) { return isAsciiAlnum(c) || c == u'_' || c == u'-'; });
                const bool goesOn = next > end && next < sc.n
                    && ((cookie && last == u';') || (authorization && (last == u',' || nameAt != next) && pairName > nameAt
                                                     && sc.at(pairName) == u'='));
                if (!goesOn)
                    break;
                end = headerWordEnd(sc, nameAt);
            }
            while (end > value && (sc.s[end - 1] == u',' || sc.s[end - 1] == u';'))
                --end;
            end = beforeEscapedQuote(sc, {value, end});
            if (end > value && !isPlainMarker(QStringView(sc.s + value, end - value)))
                report({start, end}, {value, end});
            return;
        }
    });
}

// The secret parameters of an OAuth exchange in a query string or form body.
void scanOAuthParameters(Scanner &sc, const Report &report)
{
    static constexpr QStringView names[] = {u"code_verifier", u"code", u"client_secret", u"state", u"nonce",
                                            u"access_token", u"refresh_token", u"id_token"};
    CharStreams separators(sc, {u'?', u'&'});
    for (qsizetype i = separators.next(0); i < sc.n; i = separators.next(i + 1)) {
        sc.tick();
        for (QStringView name : names) {
            if (!sc.startsWithCI(i + 1, name) || sc.at(i + 1 + name.size()) != u'=')
                continue;
            const qsizetype value = i + 2 + name.size();
            const qsizetype end = sc.runEnd(value, [](char16_t c) {
                return c != u'&' && c != u'#' && c != u'"' && c != u'\'' && c != u' ' && c != u'\t' && c != u'\r'
                    && c != u'\n' && c != u'<';
            });
            if (end > value)
                report({i + 1, end}, {value, end});
            break;
        }
    }
}

// curl's "-u user:password" and "--user=user:password".
void scanCommandLineUser(Scanner &sc, const Report &report)
{
    CharStreams dashes(sc, {u'-'});
    for (qsizetype i = dashes.next(0); i < sc.n; i = dashes.next(i + 1)) {
        sc.tick();
        if (i > 0 && !isSpaceCodePoint(sc.s[i - 1]))
            continue;
        qsizetype after = -1;
        if (sc.startsWith(i, u"--user") && !isAlnumCI(sc.at(i + 6)) && sc.at(i + 6) != u'-')
            after = i + 6;
        else if (sc.startsWith(i, u"-u") && (sc.at(i + 2) == u' ' || sc.at(i + 2) == u'\t' || sc.at(i + 2) == u'='))
            after = i + 2;
        if (after < 0)
            continue;
        qsizetype value = sc.runEnd(after, [](char16_t c) { return c == u' ' || c == u'\t' || c == u'='; });
        if (value == after)
            continue;
        qsizetype end;
        const char16_t quote = sc.at(value);
        if (quote == u'"' || quote == u'\'') {
            ++value;
            end = sc.runEnd(value, [quote](char16_t c) { return c != quote && c != u'\n'; });
        } else {
            end = untilEscapedBreak(sc, value, sc.codePointRunEnd(value, [](char32_t c) { return !isSpaceCodePoint(c); }));
        }
        // A user alone makes curl ask for the password: nothing to hide.
        if (end > value && QStringView(sc.s + value, end - value).contains(u':'))
            report({i, end}, {value, end});
    }
}

// A command's words up to the end of its line, a ";", "|" or "&" outside quotes, or the quote
// the command was written in (a command inside a JSON string or a shell variable).
struct Word
{
    qsizetype start;
    qsizetype end;
};

QList<Word> commandWords(const Scanner &sc, qsizetype from, char16_t enclosing)
{
    QList<Word> words;
    qsizetype i = from;
    while (i < sc.n && words.size() < 64) {
        i = sc.runEnd(i, [](char16_t c) { return c == u' ' || c == u'\t'; });
        if (i >= sc.n)
            break;
        const char16_t c = sc.s[i];
        if (c == u'\n' || c == u'\r' || c == u';' || c == u'|' || c == u'&' || c == enclosing
            || (c == u'\\' && (sc.at(i + 1) == u'"' || sc.at(i + 1) == u'n' || sc.at(i + 1) == u'r')))
            break;
        const qsizetype start = i;
        while (i < sc.n) {
            const char16_t d = sc.s[i];
            if (d == u' ' || d == u'\t' || d == u'\n' || d == u'\r' || d == u';' || d == u'|' || d == enclosing
                || (d == u'\\' && (sc.at(i + 1) == u'"' || sc.at(i + 1) == u'n' || sc.at(i + 1) == u'r' || sc.at(i + 1) == u't')))
                break;
            if ((d == u'"' || d == u'\'') && d != enclosing) {
                // A quote closed on its line within a bounded look; else it is a character.
                qsizetype close = i + 1;
                while (close < sc.n && close - i < 1024 && sc.s[close] != d && sc.s[close] != u'\n')
                    ++close;
                if (sc.at(close) == d) {
                    i = close + 1;
                    continue;
                }
            }
            ++i;
        }
        words.append({start, i});
    }
    return words;
}

// The part of a word that is its value: inside its quotes, when it is quoted whole.
Range unquotedValue(const Scanner &sc, qsizetype start, qsizetype end)
{
    if (end - start >= 2 && (sc.s[start] == u'"' || sc.s[start] == u'\'') && sc.s[end - 1] == sc.s[start])
        return {start + 1, end - 1};
    return {start, end};
}

// A command-line password is a value, not a reference to one ("$DB_PASSWORD", "${…}").
bool isPasswordValue(const Scanner &sc, Range value)
{
    const QStringView text(sc.s + value.start, value.end - value.start);
    return !text.isEmpty() && !text.startsWith(u'$') && !text.startsWith(u'-') && !isPlainMarker(text);
}

// The quote a command at `at` is written inside, as a JSON string or a shell variable holds
// it: a double quote when an odd number of them opens its line before it.
char16_t enclosingQuote(const Scanner &sc, qsizetype at)
{
    int quotes = 0;
    for (qsizetype p = at - 1; p >= 0 && sc.s[p] != u'\n' && at - p < 4096; --p) {
        if (sc.s[p] == u'"' && sc.at(p - 1) != u'\\')
            ++quotes;
    }
    return quotes % 2 ? u'"' : char16_t(0);
}

// Passwords given on a command line as shell history keeps them: "mysql -pPASSWORD", "docker
// login -p …", "sshpass -p …", "redis-cli -a …", "htpasswd -b file user password", and a flag
// of any command whose name says credential ("--password …", "-storepass …").
void scanCommandLinePasswords(Scanner &sc, const Report &report)
{
    static constexpr QStringView programs[] = {u"mysql",   u"mysqldump", u"mysqladmin", u"mysqlimport", u"mysqlshow",
                                               u"mysqlcheck", u"mariadb", u"mariadb-dump", u"docker",  u"podman",
                                               u"nerdctl", u"helm",      u"buildah",    u"skopeo",     u"oras",
                                               u"sshpass", u"redis-cli", u"htpasswd"};
    QList<std::pair<Range, Range>> found;
    const auto add = [&](qsizetype flag, Range value) {
        if (isPasswordValue(sc, value))
            found.append({Range{flag, value.end}, value});
    };
    for (QStringView program : programs) {
        for (qsizetype at = sc.nextOf(0, program); at < sc.n; at = sc.nextOf(at + 1, program)) {
            sc.tick();
            const char16_t before = sc.at(at - 1);
            const qsizetype after = at + program.size();
            if (at > 0 && !QStringView(u" \t\n\"'(;|&`/=").contains(QChar(before)))
                continue;
            if (sc.at(after) != u' ' && sc.at(after) != u'\t')
                continue;
            const char16_t enclosing = before == u'"' || before == u'\'' ? before : enclosingQuote(sc, at);
            const QList<Word> words = commandWords(sc, after, enclosing);
            const auto text = [&](const Word &w) { return QStringView(sc.s + w.start, w.end - w.start); };
            const bool mysql = program.startsWith(u"mysql") || program.startsWith(u"mariadb");
            bool login = false;
            QList<Word> positional;
            QString htpasswdFlags;
            for (qsizetype k = 0; k < words.size(); ++k) {
                const Word &w = words[k];
                const QStringView word = text(w);
                const bool hasNext = k + 1 < words.size();
                if (word == u"login")
                    login = true;
                if (mysql && word.startsWith(u"-p") && word.size() > 2) {
                    add(w.start, unquotedValue(sc, w.start + 2, w.end));
                } else if (program == u"sshpass" && word.startsWith(u"-p")) {
                    if (word.size() > 2)
                        add(w.start, unquotedValue(sc, w.start + 2, w.end));
                    else if (hasNext)
                        add(w.start, unquotedValue(sc, words[k + 1].start, words[k + 1].end));
                } else if (program == u"redis-cli" && (word == u"-a" || word == u"--pass") && hasNext) {
                    add(w.start, unquotedValue(sc, words[k + 1].start, words[k + 1].end));
                } else if (login && !mysql && program != u"sshpass" && program != u"redis-cli" && program != u"htpasswd"
                           && (word == u"-p" || word == u"--password") && hasNext) {
                    add(w.start, unquotedValue(sc, words[k + 1].start, words[k + 1].end));
                } else if (program == u"htpasswd") {
                    if (word.startsWith(u'-'))
                        htpasswdFlags += word.sliced(1);
                    else
                        positional.append(w);
                }
            }
            if (program == u"htpasswd" && htpasswdFlags.contains(u'b')) {
                const qsizetype index = htpasswdFlags.contains(u'n') ? 1 : 2;
                if (positional.size() > index)
                    add(positional[index].start, unquotedValue(sc, positional[index].start, positional[index].end));
            }
        }
    }
    scanCredentialFlags(sc, [&](Range whole, Range value) { found.append({whole, value}); });
    std::stable_sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return a.first.start < b.first.start; });
    qsizetype end = 0;
    for (const auto &[whole, value] : found) {
        if (whole.start < end || value.end <= value.start)
            continue;
        report(whole, value);
        end = whole.end;
    }
}

bool webhookTokenChar(char16_t c)
{
    return isAsciiAlnum(c) || c == u'_' || c == u'-';
}

// Tokens that are a part of a URL's path, whatever its host (OCR may misread it): a chat
// webhook's "/services/T…/B…/token" path, as the Slack rule masks it, Discord's
// "/api/webhooks/<id>/<token>" and the key of a Teams incoming webhook
// ("/IncomingWebhook/<id>/<key>"). The host and the path before stay.
void scanWebhookTokens(Scanner &sc, const Report &report)
{
    QList<std::pair<Range, Range>> found;
    for (qsizetype at = sc.nextOf(0, u"/services/"); at < sc.n; at = sc.nextOf(at + 1, u"/services/")) {
        sc.tick();
        qsizetype p = at + 10;
        bool shaped = true;
        for (char16_t lead : {u'T', u'B'}) {
            const qsizetype end = sc.runEnd(p, upperAlnum);
            if (sc.at(p) != lead || end - p < 6 || sc.at(end) != u'/') {
                shaped = false;
                break;
            }
            p = end + 1;
        }
        const qsizetype end = sc.runEnd(p, alnum);
        if (shaped && end - p >= 12)
            found.append({{at, end}, {at + 10, end}});
    }
    for (qsizetype at = sc.nextOf(0, u"/api/webhooks/"); at < sc.n; at = sc.nextOf(at + 1, u"/api/webhooks/")) {
        sc.tick();
        const qsizetype id = at + 14;
        const qsizetype idEnd = sc.runEnd(id, [](char16_t c) { return c >= u'0' && c <= u'9'; });
        if (idEnd - id < 5 || sc.at(idEnd) != u'/')
            continue;
        const qsizetype end = sc.runEnd(idEnd + 1, webhookTokenChar);
        if (end - (idEnd + 1) >= 20)
            found.append({{at, end}, {idEnd + 1, end}});
    }
    for (qsizetype at = sc.nextOf(0, u"/IncomingWebhook/"); at < sc.n; at = sc.nextOf(at + 1, u"/IncomingWebhook/")) {
        sc.tick();
        const qsizetype key = at + 17;
        const qsizetype end = sc.runEnd(key, [](char16_t c) { return webhookTokenChar(c) || c == u'/'; });
        qsizetype trimmed = end;
        while (trimmed > key && sc.s[trimmed - 1] == u'/')
            --trimmed;
        if (trimmed - key >= 16)
            found.append({{at, trimmed}, {key, trimmed}});
    }
    reportWithoutOverlaps(found, report);
}

// The signature or session token of a signed URL's query (an Azure SAS "sig=", an S3 or GCS
// presigned "X-Amz-Signature=", "X-Amz-Security-Token="): the other parameters stay.
void scanURLSignatures(Scanner &sc, const Report &report)
{
    static constexpr QStringView names[] = {u"sig", u"signature", u"x-amz-signature", u"x-goog-signature",
                                            u"x-amz-security-token"};
    CharStreams separators(sc, {u'?', u'&', u';'});
    for (qsizetype i = separators.next(0); i < sc.n; i = separators.next(i + 1)) {
        sc.tick();
        for (QStringView name : names) {
            if (!sc.startsWithCI(i + 1, name) || sc.at(i + 1 + name.size()) != u'=')
                continue;
            const qsizetype value = i + 2 + name.size();
            const qsizetype end = sc.runEnd(value, [](char16_t c) {
                return c != u'&' && c != u'#' && c != u'"' && c != u'\'' && c != u' ' && c != u'\t' && c != u'\r'
                    && c != u'\n' && c != u'<' && c != u';' && c != u'\\';
            });
            if (end - value >= 8)
                report({i + 1, end}, {value, end});
            break;
        }
    }
}

// A key given as a URL's user with no password, as a Sentry DSN carries its key
// ("https://<key>@o123.ingest.sentry.io/678"): the key goes, the host stays.
void scanURLKeys(Scanner &sc, const Report &report)
{
    for (qsizetype at = sc.nextOf(0, u"://"); at < sc.n; at = sc.nextOf(at + 1, u"://")) {
        sc.tick();
        const qsizetype key = at + 3;
        const qsizetype end = sc.runEnd(key, webhookTokenChar);
        if (end - key >= 16 && sc.at(end) == u'@')
            report({at, end}, {key, end});
    }
}

// IPv6 in its full and its shortened form: hex groups of one to four digits between
// colons, eight of them or fewer around one "::", with a digit somewhere so that "a::b"
// in code stays.
void scanIPv6(Scanner &sc, const Report &report)
{
    const auto hex = [](char16_t c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    };
    CharStreams colons(sc, {u':'});
    qsizetype from = 0;
    for (qsizetype colon = colons.next(0); colon < sc.n; colon = colons.next(std::max(colon + 1, from))) {
        sc.tick();
        qsizetype start = colon;
        while (start > from && colon - start < 4 && hex(sc.s[start - 1]))
            --start;
        if (start > 0 && (isAsciiAlnum(sc.s[start - 1]) || sc.s[start - 1] == u':' || sc.s[start - 1] == u'.'))
            continue;
        int groups = 0;
        bool shortened = false, digit = false;
        qsizetype p = start, end = start;
        while (p < sc.n) {
            const qsizetype groupEnd = sc.runEnd(p, hex);
            if (groupEnd - p > 4)
                break;
            if (groupEnd > p) {
                ++groups;
                for (qsizetype k = p; k < groupEnd; ++k)
                    digit = digit || (sc.s[k] >= u'0' && sc.s[k] <= u'9');
                end = groupEnd;
            }
            if (sc.at(groupEnd) != u':')
                break;
            if (sc.at(groupEnd + 1) == u':') {
                if (shortened)
                    break;
                shortened = true;
                end = groupEnd + 2;
                p = groupEnd + 2;
            } else {
                p = groupEnd + 1;
                if (!hex(sc.at(p)))
                    break;
            }
        }
        if (end < sc.n && (isAsciiAlnum(sc.s[end]) || sc.s[end] == u'_'))
            continue;
        const bool whole = groups == 8 && !shortened;
        const bool brief = shortened && groups >= 2 && groups <= 7;
        if (!digit || !(whole || brief)) {
            from = std::max(from, colon + 1);
            continue;
        }
        report({start, end}, {start, end});
        from = end;
    }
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
        rule(u"Private key", R::high, u"[PRIVATE_KEY]",
             [](Scanner &sc, const Report &report) { reportInOrder(sc, report, {scanPrivateKey, scanUnarmouredKeys}); }),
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
                 // but starts differently, so the two forms are two scans of one rule.
                 reportInOrder(sc, report,
                               {[](Scanner &sc, const Report &report) {
                                    scanPrefixed(sc, report, {{u"ghp_", u"gho_", u"ghu_", u"ghs_", u"ghr_"}, alnum, 20, -1, false});
                                },
                                [](Scanner &sc, const Report &report) {
                                    scanPrefixed(sc, report,
                                                 {{u"github_pat_"}, [](char16_t c) { return isAsciiAlnum(c) || c == u'_'; }, 20,
                                                  -1, false});
                                }});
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
        rule(u"Webhook token", R::high, u"[TOKEN]", scanWebhookTokens),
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
        rule(u"API token", R::high, u"[TOKEN]", scanPrefixedTokens),
        rule(u"JSON Web Token", R::high, u"[JWT]", scanJWT),
        rule(u"Bearer token", R::high, u"[TOKEN]",
             [](Scanner &sc, const Report &report) {
                 scanAuthorization(sc, report, u"bearer",
                                   [](char16_t c) {
                                       return isAlnumCI(c) || c == u'.' || c == u'_' || c == u'~' || c == u'+'
                                           || c == u'/' || c == u'-';
                                   },
                                   4, -1, true);
             }),
        rule(u"Basic auth", R::high, u"[CREDENTIALS]",
             [](Scanner &sc, const Report &report) {
                 scanAuthorization(sc, report, u"basic",
                                   [](char16_t c) { return isAlnumCI(c) || c == u'+' || c == u'/'; }, 12, 2, false);
             }),
        // The rules that read a header, a query or a form whole come before the names: a cookie
        // named "session" is one of the header's cookies.
        rule(u"Secret header", R::high, u"[SECRET]", scanSecretHeaders),
        rule(u"OAuth parameter", R::high, u"[SECRET]", scanOAuthParameters),
        rule(u"URL signature", R::high, u"[SECRET]", scanURLSignatures),
        // A value whose name says password, and the passwords that their format places without
        // a name: a password file's entries and the logins written before a host.
        rule(u"Password", R::high, u"[PASSWORD]",
             [](Scanner &sc, const Report &report) {
                 reportInOrder(sc, report,
                               {[](Scanner &sc, const Report &report) { scanNamedSecrets(sc, report, true); },
                                scanPasswordFileEntries, scanSchemelessLogins});
             }),
        rule(u"Secret", R::high, u"[SECRET]",
             [](Scanner &sc, const Report &report) { scanNamedSecrets(sc, report, false); }),
        rule(u"Password in text", R::high, u"[PASSWORD]", scanPasswordInProse),
        rule(u"Command-line credentials", R::high, u"[CREDENTIALS]", scanCommandLineUser),
        rule(u"Command-line password", R::high, u"[PASSWORD]", scanCommandLinePasswords),
        rule(u"Key in URL", R::high, u"[API_KEY]", scanURLKeys),
        rule(u"Email address", R::low, u"[EMAIL]", scanEmail),
        rule(u"Phone number", R::low, u"[PHONE]", scanPhone),
        rule(u"IP address", R::low, u"[IP]", scanIP),
        rule(u"IPv6 address", R::low, u"[IP]", scanIPv6),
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

// Whether a placeholder a mask leaves begins at `at`: "[REDACTED]", a rule's own token such as
// "[AWS_SECRET]", or the dots. What a rule reads as a value there was masked before; a mask run
// again (the last pass over a whole request, a masked text written into a JSON string) must not
// take the placeholder with what follows it, an escaped line break or a quote's backslash, for
// a new value.
bool startsWithPlaceholder(QStringView text, qsizetype at)
{
    const QStringView rest = text.sliced(at);
    if (rest.startsWith(u"••••••"))
        return true;
    if (!rest.startsWith(u'['))
        return false;
    static const QStringList placeholders = [] {
        QStringList tokens{u"[REDACTED]"_s};
        for (const QelSecretFinder::Rule &rule : QelSecretFinder::rules())
            if (!tokens.contains(rule.token))
                tokens.append(rule.token);
        return tokens;
    }();
    return std::ranges::any_of(placeholders, [&](const QString &token) { return rest.startsWith(token); });
}

// The JSON string literals of a text whose content holds an escaped line break, tab or quote: a
// document written into a string (a log line's message, a request's payload), whose lines,
// quotes and names its writer escaped. The ranges are the literals' insides.
QList<Range> escapedStrings(QStringView text)
{
    QList<Range> found;
    qsizetype i = text.indexOf(u'"');
    while (i >= 0) {
        qsizetype p = i + 1;
        bool escapes = false;
        while (p < text.size() && text[p] != u'"' && text[p] != u'\n') {
            if (text[p] == u'\\' && p + 1 < text.size()) {
                const char16_t e = text[p + 1].unicode();
                escapes = escapes || e == u'n' || e == u'r' || e == u't' || e == u'"';
                p += 2;
                continue;
            }
            ++p;
        }
        if (p >= text.size())
            break;
        if (text[p] != u'"') {
            i = text.indexOf(u'"', p);
            continue;
        }
        if (escapes)
            found.append({i + 1, p});
        i = text.indexOf(u'"', p + 1);
    }
    return found;
}

// The insides of string literals as their reader reads them, one after another with a blank
// line between, and where each of their characters was written in the text (the blank line
// standing at its literal's end), so that they are scanned at once.
struct Unescaped
{
    QString text;
    QList<qsizetype> at;        // for each character, and one more for the end
    QList<qsizetype> starts;    // where each literal's inside starts in `text`
    QList<qsizetype> ends;      // and ends
};
Unescaped unescaped(QStringView text, const QList<Range> &literals)
{
    Unescaped out;
    for (const Range literal : literals) {
        out.starts.append(out.text.size());
        for (qsizetype i = literal.start; i < literal.end;) {
            out.at.append(i);
            if (text[i] != u'\\' || i + 1 >= literal.end) {
                out.text.append(text[i++]);
                continue;
            }
            const char16_t e = text[i + 1].unicode();
            qsizetype length = 2;
            switch (e) {
            case u'n': out.text.append(u'\n'); break;
            case u'r': out.text.append(u'\r'); break;
            case u't': out.text.append(u'\t'); break;
            case u'b': out.text.append(u'\b'); break;
            case u'f': out.text.append(u'\f'); break;
            case u'u': {
                bool ok = false;
                const int code = i + 6 <= literal.end ? text.sliced(i + 2, 4).toInt(&ok, 16) : 0;
                if (ok) {
                    out.text.append(QChar(char16_t(code)));
                    length = 6;
                } else {
                    out.text.append(u'\\');
                    length = 1;
                }
                break;
            }
            default: out.text.append(QChar(e)); break;
            }
            i += length;
        }
        out.ends.append(out.text.size());
        out.text.append(u"\n\n");
        out.at.append(literal.end);
        out.at.append(literal.end);
    }
    out.at.append(literals.isEmpty() ? 0 : literals.back().end);
    return out;
}

// Written into a string written into a string is as deep as requests go.
constexpr int deepestNesting = 2;

QelSecretFinder::Scan findWith(QStringView text, std::optional<QelSecretFinder::Clock::time_point> deadline, int nesting = 0)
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
        if (value.end <= value.start || overlaps(value) || startsWithPlaceholder(text, value.start))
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
    // What a document written into a string holds, read as its reader reads it: its findings
    // fill what the text's own scan left, each over the characters that wrote it.
    // A finding never reaches past its literal, so that a mask keeps the text between them.
    if (const QList<Range> literals = scan.complete && nesting < deepestNesting ? escapedStrings(text) : QList<Range>();
        !literals.isEmpty()) {
        QSet<std::pair<qsizetype, qsizetype>> replaced; // the text's own findings a literal's reading took over
        const Unescaped inside = unescaped(text, literals);
        const QelSecretFinder::Scan nested = findWith(inside.text, deadline, nesting + 1);
        scan.complete = nested.complete;
        for (const QelSecretFinder::Finding &finding : nested.findings) {
            const auto literal = std::ranges::upper_bound(inside.starts, finding.start) - inside.starts.begin() - 1;
            if (literal < 0 || finding.start >= inside.ends[literal])
                continue;
            const qsizetype end = std::min(finding.start + finding.length, inside.ends[literal]);
            const auto rule = std::ranges::find(rules, finding.type, &QelSecretFinder::Rule::type);
            if (rule == rules.end())
                continue;
            // The literal's reading wins over what the text's own scan made of a part of it (a
            // key's begin line without the body the escaped line break hid).
            const Range range{inside.at[finding.start], inside.at[end]};
            const auto first = accepted.lower_bound(range.start);
            if (first != accepted.begin() && std::prev(first)->second > range.start)
                continue;
            auto past = first;
            while (past != accepted.end() && past->first < range.end && past->second <= range.end)
                ++past;
            if ((past != accepted.end() && past->first < range.end)
                || (first != past && std::next(first) == past && first->first == range.start && first->second == range.end))
                continue;
            for (auto it = first; it != past; ++it)
                replaced.insert({it->first, it->second});
            accepted.erase(first, past);
            accept(*rule, range);
        }
        if (!replaced.isEmpty())
            candidates.removeIf([&](const Candidate &c) { return replaced.contains({c.range.start, c.range.end}); });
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

bool QelSecretFinder::isSensitiveName(QStringView name)
{
    return CredentialNames::kind(name) != CredentialNames::Kind::none
        || std::ranges::any_of(secretHeaderNames, [&](QStringView header) { return name.compare(header, Qt::CaseInsensitive) == 0; });
}

bool QelSecretFinder::isSensitiveValue(QStringView name, QStringView value)
{
    return isSensitiveName(name) && !isPlainMarker(value) && !CredentialNames::isSettingValue(name, value);
}

bool QelSecretFinder::holdsCredential(QStringView text)
{
    const Scan scan = find(text, Clock::now() + timeLimit);
    return !scan.complete
        || std::ranges::any_of(scan.findings, [](const Finding &finding) { return finding.risk == Risk::high; });
}

std::optional<QString> QelSecretFinder::heldSecretDescription(QStringView text, bool recognised)
{
    const Scan scan = recognised ? findInRecognised(text, Clock::now() + timeLimit) : find(text, Clock::now() + timeLimit);
    if (!scan.complete)
        return u"a secret"_s;
    if (scan.findings.isEmpty())
        return std::nullopt;
    const auto high = std::ranges::find(scan.findings, Risk::high, &Finding::risk);
    const Finding &first = high != scan.findings.end() ? *high : scan.findings.front();
    return (high != scan.findings.end() ? u"a secret ("_s : u"personal data ("_s) + first.type + u", line "_s
        + QString::number(first.line) + u')';
}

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

namespace {

// Whether a finding is the whole plain value of a YAML key ("password: hunter2") or list item,
// where a placeholder in brackets would read back as a list.
bool isPlainYAMLValue(QStringView text, const QelSecretFinder::Finding &finding)
{
    // A header line ("Cookie: …") is an HTTP message's, not YAML.
    if (finding.type == u"Secret header")
        return false;
    qsizetype before = finding.start;
    while (before > 0 && (text[before - 1] == u' ' || text[before - 1] == u'\t'))
        --before;
    // A JSON member written without a space ("\"port\":5432").
    const bool member = before == finding.start && before >= 2 && text[before - 1] == u':' && text[before - 2] == u'"';
    if ((before == finding.start && !member) || before == 0)
        return false;
    // After "key: ", or after the "- " of a list item that begins its line.
    bool item = text[before - 1] == u'-';
    for (qsizetype i = before - 1; item && i > 0 && text[i - 1] != u'\n'; --i)
        item = text[i - 1] == u' ';
    if (text[before - 1] != u':' && !item)
        return false;
    if (!item) {
        // "X-Api-Key: …" is a header line more often than YAML.
        qsizetype name = before - 1;
        while (name > 0 && (isAsciiAlnum(text[name - 1].unicode()) || text[name - 1] == u'-'))
            --name;
        const QStringView key = text.sliced(name, before - 1 - name);
        if (std::ranges::any_of(secretHeaderNames, [&](QStringView header) { return key.compare(header, Qt::CaseInsensitive) == 0; }))
            return false;
    }
    qsizetype end = finding.start + finding.length;
    while (end < text.size() && (text[end] == u' ' || text[end] == u'\t'))
        ++end;
    // A line break ends the value, written as it is or escaped in a JSON string.
    return end == text.size() || QStringView(u"\r\n,}]#").contains(text[end])
        || (text[end] == u'\\' && end + 1 < text.size() && (text[end + 1] == u'n' || text[end + 1] == u'r'));
}

// Whether positions of a text, asked in order, stand inside a JSON string literal on their
// line: an odd number of quotes that no backslash escapes opens the line before them. Each
// character is read once.
class StringLiteralTracker
{
public:
    explicit StringLiteralTracker(QStringView text)
        : m_text(text)
    {
    }
    bool inside(qsizetype i)
    {
        for (; m_at < i; ++m_at) {
            const QChar c = m_text[m_at];
            if (c == u'\n')
                m_inside = false;
            else if (c == u'\\' && m_at + 1 < i)
                ++m_at;
            else if (c == u'"')
                m_inside = !m_inside;
        }
        return m_inside;
    }

private:
    QStringView m_text;
    qsizetype m_at = 0;
    bool m_inside = false;
};

} // namespace

QString QelSecretFinder::redact(QStringView text, const QList<Finding> &findings, int style)
{
    QString result;
    result.reserve(text.size());
    qsizetype from = 0;
    StringLiteralTracker literals(text);
    for (const Finding &finding : findings) {
        result.append(text.sliced(from, finding.start - from));
        const QString placeholder = replacement(finding, style);
        if (placeholder.startsWith(u'[') && isPlainYAMLValue(text, finding)) {
            // In a JSON string the quotes are escaped, as the string's own are.
            const QString quote = literals.inside(finding.start) ? u"\\\""_s : u"\""_s;
            result.append(quote + placeholder + quote);
        } else
            result.append(placeholder);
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

namespace {

// A letter as OCR may have read it: the digits and signs it confuses with letters read as
// those letters, in lower case, so that "PASSW0RD" and "s3cret" still say what they say.
char16_t readAsLetter(char16_t c)
{
    switch (c) {
    case u'0': return u'o';
    case u'1':
    case u'|':
    case u'!':
    case u'i':
    case u'I': return u'l';
    case u'5':
    case u'$': return u's';
    case u'3': return u'e';
    case u'4':
    case u'@': return u'a';
    case u'7': return u't';
    default: return foldLetter(c);
    }
}

QString readAsWord(QStringView text)
{
    QString word;
    word.reserve(text.size());
    for (QChar c : text) {
        if (c == u'_' || c == u'-' || c == u'.')
            continue;
        word.append(QChar(readAsLetter(c.unicode())));
    }
    return word;
}

// Whether one of the run's words is a secret word: a long one anywhere in a word ("DB_PASSW0RD",
// "apitoken"), a short one as a word's start or end ("apikey", "Authorization") or whole.
bool saysSecret(QStringView token)
{
    static const QStringList longStems = [] {
        QStringList list;
        for (QStringView stem : {u"password", u"passwd", u"passwort", u"secret", u"token", u"credential", u"bearer",
                                 u"webhook"})
            list.append(readAsWord(stem));
        return list;
    }();
    static const QStringList shortStems{readAsWord(u"key"), readAsWord(u"auth"), readAsWord(u"pwd"), readAsWord(u"pw"),
                                        readAsWord(u"dsn")};
    // A misread digit would split the words of the name, so the long words are looked for in
    // the whole run.
    const QString whole = readAsWord(token);
    if (std::ranges::any_of(longStems, [&](const QString &stem) { return whole.contains(stem); }))
        return true;
    for (const QString &name : CredentialNames::words(token)) {
        const QString word = readAsWord(name);
        if (std::ranges::any_of(shortStems, [&](const QString &stem) {
                return word == stem || (stem.size() >= 3 && (word.startsWith(stem) || word.endsWith(stem)));
            }))
            return true;
    }
    return false;
}

bool separatesRecognisedTokens(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || QStringView(u"\"'`,;()<>[]{}|=:").contains(QChar(c));
}

// A run that may be a secret as OCR read it: six characters or more with a digit or a sign, or
// both cases past its first letter.
bool isTokenLike(QStringView token)
{
    if (token.size() < 6)
        return false;
    bool digit = false, sign = false, upper = false, lower = false;
    for (qsizetype k = 0; k < token.size(); ++k) {
        const char16_t c = token[k].unicode();
        digit = digit || (c >= u'0' && c <= u'9');
        sign = sign || QStringView(u"+/=_-!@#$%^&*~.").contains(QChar(c));
        if (k > 0) {
            upper = upper || (c >= u'A' && c <= u'Z');
            lower = lower || (c >= u'a' && c <= u'z');
        }
    }
    return digit || sign || (upper && lower);
}

// Bits per character of the run's own distribution.
double entropyOf(QStringView token)
{
    QHash<char16_t, int> counts;
    for (QChar c : token)
        ++counts[c.unicode()];
    double bits = 0;
    for (const int count : std::as_const(counts)) {
        const double share = double(count) / double(token.size());
        bits -= share * std::log2(share);
    }
    return bits;
}

// A run of the alphabet keys and tokens are written in, long and mixed enough to be one.
bool looksRandom(QStringView token)
{
    if (token.size() < 16)
        return false;
    bool digit = false, upper = false, lower = false;
    for (QChar c : token) {
        digit = digit || c.isDigit();
        upper = upper || (c >= u'A' && c <= u'Z');
        lower = lower || (c >= u'a' && c <= u'z');
    }
    return upper && lower && digit && entropyOf(token) >= 3.5;
}

// What the stricter rule adds for recognised text, as ranges in text order.
QList<QelSecretFinder::Range> recognisedSecrets(QStringView text, const QList<QelSecretFinder::Finding> &found)
{
    using Range = QelSecretFinder::Range;
    struct Token
    {
        qsizetype start;
        qsizetype end;
        qsizetype line;
    };
    QList<Token> tokens;
    qsizetype line = 0;
    for (qsizetype i = 0; i < text.size();) {
        if (separatesRecognisedTokens(text[i].unicode())) {
            if (text[i] == u'\n')
                ++line;
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && !separatesRecognisedTokens(text[end].unicode()))
            ++end;
        qsizetype trimmed = end;
        while (trimmed > i && QStringView(u".,!?").contains(text[trimmed - 1]))
            --trimmed;
        tokens.append({i, trimmed, line});
        i = end;
    }
    QList<Range> added;
    const auto add = [&](qsizetype start, qsizetype end) {
        if (end > start)
            added.append({start, end});
    };
    // A word inside what the detector found is part of a value, not a name beside one.
    const auto insideFinding = [&](const Token &token) {
        // The findings are in text order and never overlap: the last one starting before the
        // token ends is the only one that may reach into it.
        const auto after = std::ranges::upper_bound(found, token.end - 1, {}, &QelSecretFinder::Finding::start);
        return after != found.begin() && std::prev(after)->start + std::prev(after)->length > token.start;
    };
    const auto nameLike = [](QStringView word) {
        return std::ranges::all_of(word, [](QChar c) { return isAsciiAlnum(c.unicode()) || c == u'_' || c == u'-' || c == u'.'; });
    };
    for (qsizetype k = 0; k < tokens.size(); ++k) {
        const Token &token = tokens[k];
        const QStringView word = text.sliced(token.start, token.end - token.start);
        // "-pPASSWORD" whatever the command was read as.
        if (word.startsWith(u"-p") && word.size() >= 8 && std::ranges::any_of(word.sliced(2), [](QChar c) { return c.isDigit(); }))
            add(token.start + 2, token.end);
        else if (looksRandom(word))
            add(token.start, token.end);
        if (!saysSecret(word) || insideFinding(token))
            continue;
        // The first token-like run among the few after the word on its line, or on the next
        // line when a name ends its line. A value already found or a placeholder a mask left is
        // passed over when a space follows it: what OCR split off the value may stand after it.
        qsizetype next = k + 1;
        const bool endsLine = next >= tokens.size() || tokens[next].line != token.line;
        if (endsLine && !nameLike(word))
            continue;
        const qsizetype onLine = endsLine ? token.line + 1 : token.line;
        for (int taken = 0; next < tokens.size() && tokens[next].line == onLine && taken < 4; ++next, ++taken) {
            const Token &candidate = tokens[next];
            const QStringView value = text.sliced(candidate.start, candidate.end - candidate.start);
            const bool placeholder = candidate.start > 0 && text[candidate.start - 1] == u'['
                && candidate.end < text.size() && text[candidate.end] == u']';
            if (placeholder || insideFinding(candidate)) {
                const qsizetype after = candidate.end + (placeholder ? 1 : 0);
                if (after < text.size() && !text[after].isSpace())
                    break;
                continue;
            }
            if (isTokenLike(value) && !saysSecret(value)) {
                add(candidate.start, candidate.end);
                break;
            }
        }
    }
    // "user:password@host" with its scheme misread or missing, and the password perhaps read as
    // two or three pieces ("Pg-Vault -9x7Lq2@db"): back from the "@" over at most two spaces.
    constexpr qsizetype longestPassword = 64;
    for (qsizetype at = text.indexOf(u'@'); at >= 0; at = text.indexOf(u'@', at + 1)) {
        qsizetype start = at;
        int spaces = 0;
        while (start > 0 && at - start < longestPassword && !QStringView(u"\t\r\n:/@\"'").contains(text[start - 1])) {
            if (text[start - 1] == u' ' && ++spaces > 2)
                break;
            --start;
        }
        if (start == at || start == 0 || text[start - 1] != u':' || start - 1 == 0 || text[start - 2].isSpace()
            || text[start] == u' ')
            continue;
        add(start, at);
    }
    std::ranges::sort(added, [](const Range &a, const Range &b) { return a.start < b.start; });
    return added;
}

} // namespace

QelSecretFinder::Scan QelSecretFinder::findInRecognised(QStringView text, Clock::time_point deadline)
{
    Scan scan = find(text, deadline);
    if (!scan.complete)
        return scan;
    QList<Finding> all = scan.findings;
    // The detector's findings are in text order and never overlap, and the stricter rule's
    // ranges come by their start: one look each.
    qsizetype addedEnd = 0;
    const auto overlaps = [&](Range r) {
        if (r.start < addedEnd)
            return true;
        const auto after = std::ranges::upper_bound(scan.findings, r.end - 1, {}, &Finding::start);
        return after != scan.findings.begin() && std::prev(after)->start + std::prev(after)->length > r.start;
    };
    QList<qsizetype> lineStarts{0};
    for (qsizetype i = text.indexOf(u'\n'); i >= 0; i = text.indexOf(u'\n', i + 1))
        lineStarts.append(i + 1);
    for (const Range &range : recognisedSecrets(text, scan.findings)) {
        if (Clock::now() > deadline) {
            scan.complete = false;
            return scan;
        }
        if (overlaps(range))
            continue;
        Finding finding;
        finding.type = u"Secret in recognised text"_s;
        finding.risk = Risk::high;
        finding.token = u"[SECRET]"_s;
        finding.start = range.start;
        finding.length = range.end - range.start;
        finding.line = int(std::upper_bound(lineStarts.cbegin(), lineStarts.cend(), range.start) - lineStarts.cbegin());
        finding.value = text.sliced(finding.start, finding.length).toString();
        all.append(std::move(finding));
        addedEnd = range.end;
    }
    std::stable_sort(all.begin(), all.end(), [](const Finding &a, const Finding &b) { return a.start < b.start; });
    for (qsizetype i = 0; i < all.size(); ++i)
        all[i].id = int(i);
    scan.findings = std::move(all);
    return scan;
}

std::optional<QString> QelSecretFinder::maskedRecognisedForAI(QStringView text)
{
    const Scan scan = findInRecognised(text, Clock::now() + timeLimit);
    if (!scan.complete)
        return std::nullopt;
    return redact(text, scan.findings, 0);
}

} // namespace DesktopWorkspace
