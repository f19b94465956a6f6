/*
 * Colours JSON and SQL with hand-written scanners that follow regular-expression token rules. Each
 * highlighter copies the text unchanged and walks it once with a cursor marking the end of what is
 * already coloured. Its emit step fills the gap before a token with the base tone and then adds
 * the token's run, and a last run covers the tail. Scan answers questions about characters, while
 * NextFinder and JSONStrings remember earlier searches so that awkward input is not walked again
 * and again. Text over the size limit comes back plain, and XML is passed on to PasteXML.
 */
#include "Engines/Paste/PasteSyntaxColoring.h"

#include "HostPlatform/Regex.h"

#include <QSet>

#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature::PasteSyntaxColoring {

namespace {

// Colours every match of `pattern` through `toneOf`; the gaps get `gapTone` when given.
template <typename ToneOf>
PasteStyledText colour(const QString &text, const HostPlatform::Regex &pattern, ToneOf toneOf,
                       std::optional<PasteTone> gapTone)
{
    PasteStyledText styled = PasteStyledText::plain(text);
    qsizetype last = 0;
    for (const HostPlatform::RegexMatch &match : pattern.allMatches(text)) {
        if (gapTone)
            styled.addRun(last, match.whole.start - last, *gapTone);
        toneOf(match, styled);
        last = match.whole.end;
    }
    if (gapTone)
        styled.addRun(last, text.size() - last, *gapTone);
    return styled;
}

// Character classes as the token patterns' regular-expression engine reads them, by code point.
class Scan
{
public:
    explicit Scan(const QString &text) : m_text(text), n(text.size()) {}

    // Held by reference, so the string must outlive the scan.
    const QString &m_text;
    const qsizetype n;

    QChar at(qsizetype i) const { return m_text[i]; }
    // Gives false past the end, so callers may look ahead freely; at() has no such check.
    bool is(qsizetype i, char16_t c) const { return i < n && m_text[i].unicode() == c; }

    // The code point at `i` and its length in units.
    std::pair<char32_t, qsizetype> codePoint(qsizetype i) const
    {
        const char16_t c = m_text[i].unicode();
        // U+1F600 is stored as D83D DE00 and gives a length of 2. A surrogate without its partner
        // counts as a code point of its own with length 1, so a scan always moves on.
        if (QChar::isHighSurrogate(c) && i + 1 < n && m_text[i + 1].isLowSurrogate())
            return {QChar::surrogateToUcs4(c, m_text[i + 1].unicode()), 2};
        return {c, 1};
    }
    qsizetype advance(qsizetype i) const { return i + codePoint(i).second; }
    // Needs i to be at least 1, which wordBefore() checks first.
    char32_t codePointBefore(qsizetype i) const
    {
        const char16_t c = m_text[i - 1].unicode();
        if (QChar::isLowSurrogate(c) && i >= 2 && m_text[i - 2].isHighSurrogate())
            return QChar::surrogateToUcs4(m_text[i - 2].unicode(), c);
        return c;
    }

    // \w: letters and letter numbers, marks, decimal digits, connectors, the two joiners.
    static bool isWord(char32_t c)
    {
        if (c < 0x80)
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        // The zero-width joiners have the category Format, which the switch below does not list.
        if (c == 0x200C || c == 0x200D)
            return true;
        switch (QChar::category(c)) {
        case QChar::Letter_Uppercase:
        case QChar::Letter_Lowercase:
        case QChar::Letter_Titlecase:
        case QChar::Letter_Modifier:
        case QChar::Letter_Other:
        case QChar::Number_Letter:
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
        case QChar::Number_DecimalDigit:
        case QChar::Punctuation_Connector:
            return true;
        default:
            return false;
        }
    }
    // \d: decimal digits of any script.
    bool isDigit(qsizetype i) const
    {
        if (i >= n)
            return false;
        const char16_t c = m_text[i].unicode();
        if (c < 0x80)
            return c >= '0' && c <= '9';
        return QChar::category(codePoint(i).first) == QChar::Number_DecimalDigit;
    }
    // Steps by code point, since digits of some scripts take two units.
    qsizetype skipDigits(qsizetype i) const
    {
        while (isDigit(i))
            i = advance(i);
        return i;
    }
    // \s
    bool isSpace(qsizetype i) const { return i < n && QChar::isSpace(codePoint(i).first); }
    qsizetype skipSpaces(qsizetype i) const
    {
        while (isSpace(i))
            i = advance(i);
        return i;
    }
    // The start of the text counts as a non-word, as the end does in wordAt(), so a word touching
    // either edge has a boundary there.
    bool wordBefore(qsizetype i) const { return i > 0 && isWord(codePointBefore(i)); }
    bool wordAt(qsizetype i) const { return i < n && isWord(codePoint(i).first); }
    // \b at `i`.
    bool boundary(qsizetype i) const { return wordBefore(i) != wordAt(i); }
    // What "." does not match and "$" stands before.
    bool isLineTerminator(qsizetype i) const
    {
        // 0x0A to 0x0D are line feed, vertical tab, form feed and carriage return; the others are
        // next line, line separator and paragraph separator. Each is a single UTF-16 unit.
        const char16_t c = m_text[i].unicode();
        return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
    }
};

// The nearest position at or after a given one that satisfies a test, for positions asked in
// rising order: every unit is looked at once over all the questions of one line.
template <typename Test>
class NextFinder
{
public:
    NextFinder(qsizetype n, Test test) : m_n(n), m_test(test) {}
    // -1 when there is none.
    qsizetype from(qsizetype i)
    {
        // The last answer holds for any position between where that search began and what it
        // found, or to the end if it found nothing. After a search from 5 that found 20, asking
        // from 12 gives 20 at once, while asking from 21 searches anew.
        if (m_searched && i >= m_from && (m_found < 0 || i <= m_found))
            return m_found;
        qsizetype k = i;
        while (k < m_n && !m_test(k))
            ++k;
        m_searched = true;
        m_from = i;
        m_found = k < m_n ? k : -1;
        return m_found;
    }

private:
    qsizetype m_n;
    Test m_test;
    bool m_searched = false;
    qsizetype m_from = 0;
    qsizetype m_found = -1;
};

// Where a JSON string whose body starts at a given position closes, -1 when it never does.
// The body's scan is the same from every position it passes, so an unclosed run of escaped
// quotes is walked once, not once from every quote in it.
class JSONStrings
{
public:
    explicit JSONStrings(const Scan &scan) : m_scan(scan) {}

    qsizetype closeFrom(qsizetype k)
    {
        // Allocated at the first quote, so text without strings costs nothing. An entry holds the
        // closing position, -1 for no close, or unknown.
        if (m_memo.empty())
            m_memo.assign(size_t(m_scan.n + 1), unknown);
        m_path.clear();
        qsizetype result = -1;
        for (;;) {
            // Reaching a position from an earlier walk means the rest is already known.
            if (k <= m_scan.n && m_memo[size_t(k)] != unknown) {
                result = m_memo[size_t(k)];
                break;
            }
            if (k >= m_scan.n)
                break;
            m_path.push_back(k);
            const char16_t c = m_scan.at(k).unicode();
            if (c == u'"') {
                result = k;
                break;
            }
            if (c != u'\\') {
                k = m_scan.advance(k);
                continue;
            }
            if (k + 1 >= m_scan.n)
                break;
            // Any character may follow the backslash here, and both are skipped together, so an
            // escaped quote does not close the string. For "a\"b" the walk from 1 visits 1, 2, 4
            // and 5 and closes at 5.
            if (m_scan.at(k + 1).unicode() != u'u') {
                k = m_scan.advance(k + 1);
                continue;
            }
            if (k + 5 >= m_scan.n)
                break;
            bool hex = true;
            for (qsizetype h = k + 2; h < k + 6; ++h)
                hex = hex && isHex(m_scan.at(h).unicode());
            if (!hex)
                break;
            k += 6;
        }
        // The walk from each visited position is the tail of this one, so they all share its
        // result.
        for (const qsizetype visited : m_path)
            m_memo[size_t(visited)] = result;
        return result;
    }

private:
    // Has to differ from -1, which is a real answer.
    static constexpr qsizetype unknown = -2;
    static bool isHex(char16_t c)
    {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    }
    const Scan &m_scan;
    std::vector<qsizetype> m_memo;
    std::vector<qsizetype> m_path;
};

// A whole word `word` at `i`, with a word boundary on both sides.
bool wordAt(const Scan &scan, qsizetype i, QLatin1StringView word)
{
    // The length test comes first and keeps the letter comparison in range.
    if (i + word.size() > scan.n || scan.wordBefore(i))
        return false;
    for (qsizetype k = 0; k < word.size(); ++k)
        if (scan.at(i + k) != QLatin1Char(word[k]))
            return false;
    // Rejects longer words, so "nullable" does not count as "null".
    return !scan.wordAt(i + word.size());
}

// -?\d+(?:\.\d+)?(?:[eE][+\-]?\d+)? at `i`: its end, or -1.
qsizetype jsonNumberEnd(const Scan &scan, qsizetype i)
{
    qsizetype k = scan.is(i, u'-') ? i + 1 : i;
    // A lone minus is not a number.
    if (!scan.isDigit(k))
        return -1;
    k = scan.skipDigits(k);
    if (scan.is(k, u'.') && scan.isDigit(k + 1))
        k = scan.skipDigits(k + 1);
    // The exponent is taken only if a digit follows it. In "-1.5e+x" the fraction ends at 4, e
    // moves to 6 and finds "x", so 4 is returned and the "e" stays outside.
    if (scan.is(k, u'e') || scan.is(k, u'E')) {
        qsizetype e = k + 1;
        if (scan.is(e, u'+') || scan.is(e, u'-'))
            ++e;
        if (scan.isDigit(e))
            k = scan.skipDigits(e);
    }
    return k;
}

} // namespace

PasteStyledText highlightJSON(const QString &text)
{
    if (text.size() > jsonLimit)
        return PasteStyledText::plain(text);
    PasteStyledText styled = PasteStyledText::plain(text);
    const Scan scan(text);
    JSONStrings strings(scan);
    qsizetype cursor = 0;
    // Tokens must come in rising order without overlap. When a token starts right at the cursor
    // the gap is empty, and addRun() ignores it.
    auto emit = [&](qsizetype start, qsizetype end, PasteTone tone) {
        styled.addRun(cursor, start - cursor, PasteTone::punct);
        styled.addRun(start, end - start, tone);
        cursor = end;
    };
    for (qsizetype i = 0; i < scan.n;) {
        const char16_t c = scan.at(i).unicode();
        if (c == u'"') {
            // An unclosed quote falls through to the single step at the loop's end and is coloured
            // as punctuation with the next gap.
            if (const qsizetype close = strings.closeFrom(i + 1); close >= 0) {
                const qsizetype end = close + 1;
                // A string is a key when a colon follows, with white space allowed between. In
                // "id" : 7 the string ends at 4 and the colon stands at 5, so the key covers 0 to
                // 4 and punctuation 4 to 6.
                const qsizetype spaced = scan.skipSpaces(end);
                if (scan.is(spaced, u':')) {
                    emit(i, end, PasteTone::key);
                    emit(end, spaced + 1, PasteTone::punct);
                } else {
                    emit(i, end, PasteTone::string);
                }
                // emit() left the cursor at the token's end, which is where scanning resumes.
                i = cursor;
                continue;
            }
        } else if (c == u't' || c == u'f') {
            const QLatin1StringView word = c == u't' ? "true"_L1 : "false"_L1;
            if (wordAt(scan, i, word)) {
                emit(i, i + word.size(), PasteTone::boolean);
                i = cursor;
                continue;
            }
        } else if (c == u'n') {
            if (wordAt(scan, i, "null"_L1)) {
                emit(i, i + 4, PasteTone::null);
                i = cursor;
                continue;
            }
        } else if (c == u'-' || scan.isDigit(i)) {
            // The test also rejects -1, the answer for a minus without digits.
            if (const qsizetype end = jsonNumberEnd(scan, i); end > i) {
                emit(i, end, PasteTone::number);
                i = cursor;
                continue;
            }
        }
        // A whole code point is stepped over, so the second half of a surrogate pair is never
        // taken for a character.
        i = scan.advance(i);
    }
    styled.addRun(cursor, scan.n - cursor, PasteTone::punct);
    return styled;
}

bool isSQLKeyword(QStringView upperCaseWord)
{
    // Built once, on the first call, and shared by later ones.
    static const QSet<QString> keywords = [] {
        QSet<QString> set;
        for (const char *word :
             {"SELECT", "FROM", "WHERE", "AND", "OR", "NOT", "IN", "IS", "NULL", "AS", "ON", "JOIN", "LEFT", "RIGHT",
              "INNER", "OUTER", "FULL", "CROSS", "GROUP", "BY", "ORDER", "HAVING", "LIMIT", "OFFSET", "UNION", "ALL",
              "DISTINCT", "INSERT", "INTO", "VALUES", "UPDATE", "SET", "DELETE", "CREATE", "TABLE", "VIEW", "INDEX",
              "DROP", "ALTER", "ADD", "COLUMN", "PRIMARY", "KEY", "FOREIGN", "REFERENCES", "DEFAULT", "UNIQUE",
              "CHECK", "CONSTRAINT", "WITH", "RECURSIVE", "CASE", "WHEN", "THEN", "ELSE", "END", "BETWEEN", "LIKE",
              "ILIKE", "EXISTS", "ASC", "DESC", "TRUE", "FALSE", "BEGIN", "COMMIT", "ROLLBACK", "TRANSACTION",
              "TRUNCATE", "MERGE", "USING", "MATCHED", "RETURNING", "CONFLICT", "DO", "NOTHING", "REPLACE", "IF",
              "OVER", "PARTITION", "WINDOW", "QUALIFY", "UNNEST", "PIVOT", "UNPIVOT", "INTERVAL", "CAST", "TEMP",
              "TEMPORARY", "SCHEMA", "DATABASE", "EXCEPT", "INTERSECT", "LATERAL", "NATURAL", "FETCH", "FIRST",
              "NEXT", "ROWS", "ROW", "ONLY", "DECLARE", "EXPLAIN", "AUTO_INCREMENT", "SERIAL"})
            set.insert(QString::fromLatin1(word));
        return set;
    }();
    // The lookup is case-sensitive, so callers must pass the word in upper case.
    return keywords.contains(upperCaseWord.toString());
}

PasteStyledText highlightSQL(const QString &text)
{
    if (text.size() > sqlLimit)
        return PasteStyledText::plain(text);
    // The base ink is the ordinary text colour.
    constexpr PasteTone base = PasteTone::fg;
    PasteStyledText styled = PasteStyledText::plain(text);
    const Scan scan(text);
    // These finders remember only their last search. That is enough because i only rises, and so
    // do the positions asked about.
    auto terminators = NextFinder(scan.n, [&](qsizetype k) { return scan.isLineTerminator(k); });
    auto closers = NextFinder(scan.n, [&](qsizetype k) { return scan.is(k, u'*') && scan.is(k + 1, u'/'); });
    qsizetype cursor = 0;
    auto emit = [&](qsizetype start, qsizetype end, PasteTone tone) {
        styled.addRun(cursor, start - cursor, base);
        styled.addRun(start, end - start, tone);
        cursor = end;
    };
    // True for a terminator that ends the text: its last unit, or the carriage return of a closing
    // CR LF pair.
    auto isFinalTerminator = [&](qsizetype t) {
        return t == scan.n - 1 || (t == scan.n - 2 && scan.is(t, u'\r') && scan.is(t + 1, u'\n'));
    };
    // Plain ASCII letters and underscore only, narrower than Scan::isWord(), which is why the
    // word's end is checked again below.
    auto isWordStart = [](char16_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    auto isWordPart = [&](char16_t c) { return isWordStart(c) || (c >= '0' && c <= '9'); };
    for (qsizetype i = 0; i < scan.n;) {
        const char16_t c = scan.at(i).unicode();
        if (c == u'-' && scan.is(i + 1, u'-')) {
            const qsizetype t = terminators.from(i + 2);
            if (t < 0 || isFinalTerminator(t)) {
                // Without a terminator the run goes to the end of the text; otherwise it stops
                // before the terminator.
                emit(i, t < 0 ? scan.n : t, PasteTone::dim);
                i = cursor;
                continue;
            }
        } else if (c == u'/' && scan.is(i + 1, u'*')) {
            const qsizetype close = closers.from(i + 2);
            const qsizetype t = terminators.from(i + 2);
            if (close >= 0 && (t < 0 || close < t)) {
                emit(i, close + 2, PasteTone::dim);
                i = cursor;
                continue;
            }
        } else if (c == u'\'') {
            qsizetype k = i + 1;
            // A doubled quote is an escaped one and stays inside. In 'it''s' the pair at 3 and 4
            // is skipped and the quote at 6 closes, giving a run of 0 to 7. An unclosed string
            // runs to the end of the text.
            while (k < scan.n) {
                if (scan.at(k).unicode() != u'\'')
                    ++k;
                else if (scan.is(k + 1, u'\''))
                    k += 2;
                else
                    break;
            }
            emit(i, scan.is(k, u'\'') ? k + 1 : k, PasteTone::string);
            i = cursor;
            continue;
        } else if (c == u'`' || c == u'"') {
            // Quoted names are taken whole in the base tone, so a keyword inside them is not
            // coloured.
            qsizetype k = i + 1;
            while (k < scan.n && scan.at(k).unicode() != c)
                ++k;
            emit(i, k < scan.n ? k + 1 : k, base);
            i = cursor;
            continue;
        } else if (scan.isDigit(i)) {
            if (!scan.wordBefore(i)) {
                const qsizetype whole = scan.skipDigits(i);
                qsizetype end = -1;
                // The fraction counts only if a word boundary follows it; otherwise the whole part
                // is tried alone. In "1.5x" there is no boundary after the 5, so just the "1" is
                // coloured, and "12ab" gives no number at all.
                if (scan.is(whole, u'.') && scan.isDigit(whole + 1)) {
                    const qsizetype fraction = scan.skipDigits(whole + 1);
                    if (scan.boundary(fraction))
                        end = fraction;
                }
                if (end < 0 && scan.boundary(whole))
                    end = whole;
                if (end > 0) {
                    emit(i, end, PasteTone::number);
                    i = cursor;
                    continue;
                }
            }
        } else if (isWordStart(c) && !scan.wordBefore(i)) {
            qsizetype end = i + 1;
            while (end < scan.n && isWordPart(scan.at(end).unicode()))
                ++end;
            // A word running on into a non-ASCII letter is not coloured by its ASCII part; in
            // "naïve" the "na" is no token.
            if (!scan.wordAt(end)) {
                const QStringView word = QStringView(text).sliced(i, end - i);
                const qsizetype spaced = scan.skipSpaces(end);
                const bool call = scan.is(spaced, u'(');
                // The keyword test comes first, so IN before a parenthesis is coloured as a
                // keyword and COUNT before one as a call.
                const PasteTone tone = isSQLKeyword(word.toString().toUpper()) ? PasteTone::key
                                       : call                                  ? PasteTone::warn
                                                                               : base;
                emit(i, end, tone);
                // Takes the spaces and the opening parenthesis in the base tone and moves the
                // cursor past them.
                if (call)
                    emit(end, spaced + 1, base);
                i = cursor;
                continue;
            }
        }
        i = scan.advance(i);
    }
    // Colours what follows the last token, so the runs cover the whole text.
    styled.addRun(cursor, scan.n - cursor, base);
    return styled;
}

PasteStyledText xml(const QString &text)
{
    return PasteXML::highlight(text);
}

PasteStyledText attributedPasteLines(const QList<PasteLine> &lines)
{
    PasteStyledText styled;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString text = lines[i].text;
        // Only the last line loses its line break, and only one. No separator is added between
        // lines, so the earlier ones must bring their own.
        if (i == lines.size() - 1 && text.endsWith(u'\n'))
            text.chop(1);
        // The start is read before the append. An empty line adds no run, as addRun() ignores a
        // length of 0.
        const qsizetype start = styled.text.size();
        styled.text.append(text);
        styled.addRun(start, text.size(), lines[i].tone);
    }
    return styled;
}

} // namespace WorkspaceFeature::PasteSyntaxColoring
