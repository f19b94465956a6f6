#pragma once

// The scanning machinery the secret detector's rules share: the character tests of the
// patterns, ICU's word boundary, the text under scan with its deadline, and the pieces every
// named-value syntax reads values with. Private to the detector.

#include "Engines/Secrets/QelSecretFinder.h"

#include "HostPlatform/Cancellation.h"

#include <unicode/uchar.h>
#include <unicode/uniset.h>

#include <QList>
#include <QStringView>

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>

namespace DesktopWorkspace::SecretScanning {

struct Stopped
{
};

// ICU's \w, which its \b and its [\w] read.
inline bool isWordCodePoint(char32_t c)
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
inline bool isIgnoredByBoundary(char32_t c)
{
    if (c < 0x80)
        return false;
    return u_hasBinaryProperty(UChar32(c), UCHAR_GRAPHEME_EXTEND) || u_charType(UChar32(c)) == U_FORMAT_CHAR;
}

inline bool isSpaceCodePoint(char32_t c)
{
    if (c < 0x80)
        return c == u' ' || (c >= 0x09 && c <= 0x0D);
    return u_isUWhiteSpace(UChar32(c));
}

inline bool isDigitCodePoint(char32_t c)
{
    if (c < 0x80)
        return c >= u'0' && c <= u'9';
    return u_charType(UChar32(c)) == U_DECIMAL_DIGIT_NUMBER;
}

inline bool isAsciiAlnum(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

inline bool isBase64(char16_t c)
{
    return isAsciiAlnum(c) || c == u'+' || c == u'/' || c == u'=';
}

// A letter as the case-insensitive rules see [a-z]: ICU's case closure adds the long s and
// the Kelvin sign, which fold to s and k.
inline char16_t foldLetter(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return char16_t(c + 32);
    if (c == 0x017F)
        return u's';
    if (c == 0x212A)
        return u'k';
    return c;
}

inline bool isLetterCI(char16_t c)
{
    const char16_t f = foldLetter(c);
    return f >= u'a' && f <= u'z';
}

inline bool isAlnumCI(char16_t c)
{
    return isLetterCI(c) || (c >= u'0' && c <= u'9');
}

} // namespace DesktopWorkspace::SecretScanning

namespace DesktopWorkspace {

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
            throw SecretScanning::Stopped{};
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
            return SecretScanning::isWordCodePoint(s[i]) != SecretScanning::isWordCodePoint(s[i - 1]);
        bool here = false;
        if (i < n) {
            int length = 0;
            const char32_t c = codePoint(i, &length);
            if (SecretScanning::isIgnoredByBoundary(c))
                return false;
            here = SecretScanning::isWordCodePoint(c);
        }
        bool before = false;
        for (qsizetype j = i; j > 0;) {
            int length = 0;
            const char32_t c = codePointBefore(j, &length);
            j -= length;
            if (!SecretScanning::isIgnoredByBoundary(c)) {
                before = SecretScanning::isWordCodePoint(c);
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
        return SecretScanning::isWordCodePoint(codePointBefore(i, &length));
    }

    // The end of the run of units from i that pass `test`.
    template<typename Test>
    qsizetype runEnd(qsizetype i, Test test) const
    {
        while (i < n && test(s[i]))
            ++i;
        return i;
    }
    // The end of the run from `end` on, and of the lines below it made alone of units that pass
    // `test`, each at least `shortest` long: a Base64 body as key files and armour lay it out.
    template<typename Test>
    qsizetype blockEnd(qsizetype end, Test test, qsizetype shortest)
    {
        end = runEnd(end, test);
        for (;;) {
            tick();
            qsizetype line = end;
            if (at(line) == u'\r' && at(line + 1) == u'\n')
                line += 2;
            else if (at(line) == u'\n')
                line += 1;
            else
                return end;
            const qsizetype lineEnd = runEnd(line, test);
            if (lineEnd - line < shortest || !(lineEnd == n || s[lineEnd] == u'\r' || s[lineEnd] == u'\n'))
                return end;
            end = lineEnd;
        }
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
    qsizetype spacesEnd(qsizetype i) const { return codePointRunEnd(i, SecretScanning::isSpaceCodePoint); }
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
            if (SecretScanning::foldLetter(s[i + k]) != word[k].unicode())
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

    // `[^:/\s@]*:([^@\s/]+)@` from i, the user and password of a URL ("redis://:pw@" has no
    // user); the password's range.
    std::optional<Range> userAndPassword(qsizetype i) const
    {
        const qsizetype userEnd = codePointRunEnd(
            i, [](char32_t c) { return c != u':' && c != u'/' && c != u'@' && !SecretScanning::isSpaceCodePoint(c); });
        if (at(userEnd) != u':')
            return std::nullopt;
        const qsizetype passwordEnd = codePointRunEnd(
            userEnd + 1, [](char32_t c) { return c != u'@' && c != u'/' && !SecretScanning::isSpaceCodePoint(c); });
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

    // A value a named syntax found, judged once per scan for the two rules that report them.
    struct NamedFinding
    {
        Range whole;
        Range value;
        bool password; // a password's value; else a secret's
    };
    // The named findings, computed by `find` on the first call of a scan.
    template<typename Find>
    const QList<NamedFinding> &namedFindings(Find find)
    {
        std::call_once(m_shared->namedFound, [&] { find(*this, m_shared->named); });
        return m_shared->named;
    }

    struct Shared
    {
        std::once_flag assignmentsFound;
        QList<Assignment> assignments;
        std::once_flag namedFound;
        QList<NamedFinding> named;
    };

private:
    std::shared_ptr<Shared> m_shared;
    std::optional<Clock::time_point> m_deadline;
    quint32 m_ticks = 0;
};

} // namespace DesktopWorkspace

namespace DesktopWorkspace::SecretScanning {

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

template<typename Visit>
void forEachAssignment(Scanner &sc, Visit visit)
{
    for (const Scanner::Assignment &assignment : sc.assignments()) {
        sc.tick();
        visit(assignment.op, assignment.nameEnd);
    }
}

// Reports matches in text order, a match that starts inside an earlier one giving way.
inline void reportWithoutOverlaps(QList<std::pair<Range, Range>> &found, const Report &report)
{
    std::stable_sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return a.first.start < b.first.start; });
    qsizetype end = 0;
    for (const auto &[whole, value] : found) {
        if (whole.start < end)
            continue;
        report(whole, value);
        end = whole.end;
    }
}

// Runs scans of one rule whose matches may interleave, and reports their matches in text
// order, a match that starts inside an earlier one giving way.
inline void reportInOrder(Scanner &sc, const Report &report, std::initializer_list<void (*)(Scanner &, const Report &)> scans)
{
    QList<std::pair<Range, Range>> found;
    const Report keep = [&](Range whole, Range value) { found.append({whole, value}); };
    for (const auto scan : scans)
        scan(sc, keep);
    reportWithoutOverlaps(found, report);
}

// Values that say nothing about a secret: a switch, an empty marker, a reference to a
// variable, or a placeholder a masking left.
bool isPlainMarker(QStringView value);
// The end of a run from `from` to `end` at the first escaped line break or tab (the backslash
// and "n" of a text written into a JSON string): the next line of that text is no part of it.
qsizetype untilEscapedBreak(const Scanner &sc, qsizetype from, qsizetype end);
// The end of a value before a backslash that escapes the quote closing it (a JSON text inside a
// JSON string writes \" there), so that the mask keeps the escape.
qsizetype beforeEscapedQuote(const Scanner &sc, Range value);
// The end of the quoted text whose opening quote is at `open`: the closing quote on its line
// (a backslash escapes a double quote; a single quote is doubled, or escaped where a later
// quote closes it), or the line's end.
qsizetype closingQuote(const Scanner &sc, qsizetype open);
// The start of the line holding i.
qsizetype lineStart(const Scanner &sc, qsizetype i);

// The values that a name in the text says are credentials, in every syntax the tools read
// (assignments, elements and attributes, words, columns, calls): those of a password with
// `passwords`, else those of a secret, token or key.
void scanNamedSecrets(Scanner &sc, const Report &report, bool passwords);
// A command-line flag whose name says credential and the value after it: "--password X",
// "-storepass X", "--api-key 'X'".
void scanCredentialFlags(Scanner &sc, const Report &report);

// The credentials that no name announces, found by their shape.
void scanPasswordFileEntries(Scanner &sc, const Report &report); // .pgpass: host:port:db:user:password
void scanSchemelessLogins(Scanner &sc, const Report &report);    // user:pass@tcp(host)/db, user:pass@host
void scanUnarmouredKeys(Scanner &sc, const Report &report);      // PuTTY private lines, Base64 of a key
void scanPrefixedTokens(Scanner &sc, const Report &report);      // squ_…, hf_…: a service's prefix and a random body

} // namespace DesktopWorkspace::SecretScanning
