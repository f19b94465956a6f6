/*
 * Recognises a pasted regular expression, checks that it compiles and builds a report that
 * explains it piece by piece. Detection and reporting both go through the same splitting of
 * /pattern/flags text, so they agree on what counts as a literal. The report refuses an oversized
 * pattern first, then compiles it with the options its flags ask for, and explains it only once
 * compilation succeeds. The explanation is a single left-to-right scan that does not depend on the
 * compiler, so it also copes with unfinished groups, sets and escapes. No state is kept between
 * calls apart from constant lookup tables.
 */
#include "Engines/Paste/RegexPasteReport.h"

#include "Engines/Paste/PasteFormat.h"

#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature {

namespace {

// Counted in UTF-8 bytes, not characters: 2,000 two-byte letters just fit and one more is refused.
constexpr qsizetype kMaximumPatternBytes = 4000;

// The slash is not in the set, so a path such as /usr/local/ has no metacharacter between its
// outer slashes and is not taken for a regex on that ground.
bool isMetacharacter(QChar c)
{
    return QStringView(u"\\^$.*+?()[]{}|").contains(c);
}

} // namespace

RegexLiteral splitRegexLiteral(const QString &text)
{
    if (!text.startsWith(u'/'))
        return {text, {}};
    // The last slash closes the literal, so slashes inside the pattern survive: /a/b/gi gives the
    // pattern a/b and the flags gi. A lone slash is both first and last and stays plain text.
    const qsizetype last = text.lastIndexOf(u'/');
    if (last == 0)
        return {text, {}};
    const QString flags = text.mid(last + 1);
    // One foreign letter rejects the whole split. This keeps /usr/bin as plain text, because the b
    // of "bin" is no flag.
    for (QChar c : flags)
        if (!QStringView(u"gims").contains(c))
            return {text, {}};
    return {text.mid(1, last - 1), flags};
}

RegexRequest regexRequestForLiteral(const QString &pattern, const QString &flags)
{
    RegexRequest request;
    request.pattern = pattern;
    request.insensitive = flags.contains(u'i');
    request.multiline = flags.contains(u'm');
    request.dotMatchesNewlines = flags.contains(u's');
    return request;
}

QList<PasteRow> explainRegex(const QString &pattern)
{
    // Tokens are explained without looking at their neighbours, so the text for ? has to cover
    // both uses: in a+? the + and the ? get a row each.
    static const QHash<QString, QString> singles{
        {u"^"_s, u"Start of input (or line with multiline enabled)"_s},
        {u"$"_s, u"End of input (or line with multiline enabled)"_s},
        {u"."_s, u"Any character except a line break unless dot-all is enabled"_s},
        {u"*"_s, u"Repeat the preceding expression zero or more times"_s},
        {u"+"_s, u"Repeat the preceding expression one or more times"_s},
        {u"?"_s, u"Make the preceding expression optional; after a quantifier, prefer shorter matches"_s},
        {u"|"_s, u"Alternative: match either side"_s},
        {u"("_s, u"Start a capturing group"_s},
        {u")"_s, u"End the group"_s},
    };
    static const QHash<QString, QString> escapes{
        {u"d"_s, u"A Unicode decimal digit"_s}, {u"D"_s, u"A character that is not a decimal digit"_s},
        {u"w"_s, u"A word character"_s},        {u"W"_s, u"A non-word character"_s},
        {u"s"_s, u"Whitespace"_s},              {u"S"_s, u"A non-whitespace character"_s},
        {u"b"_s, u"Word boundary"_s},           {u"B"_s, u"Not a word boundary"_s},
        {u"n"_s, u"Line feed"_s},               {u"r"_s, u"Carriage return"_s},
        {u"t"_s, u"Tab"_s},                     {u"A"_s, u"Start of input"_s},
        {u"z"_s, u"End of input"_s},
    };
    // Indices below count whole characters, not UTF-16 units, so a token never ends in the middle
    // of one.
    const QStringList chars = HostPlatform::Text::graphemes(pattern);
    const qsizetype n = chars.size();
    const auto at = [&](qsizetype i) { return i < n ? chars.at(i) : QString(); };
    const auto token = [&](qsizetype from, qsizetype to) { // [from, to]
        QString text;
        for (qsizetype i = from; i <= std::min(to, n - 1); ++i)
            text += chars.at(i);
        return text;
    };
    const auto isMeta = [](const QString &c) { return c.size() == 1 && isMetacharacter(c.front()); };
    const auto isLetter = [](const QString &c) { return !c.isEmpty() && c.front().isLetter(); };
    const auto isNumeric = [](const QString &c) { return !c.isEmpty() && (c.front().isNumber()); };

    QList<PasteRow> rows;
    const auto add = [&](const QString &key, const QString &value) {
        PasteRow row;
        row.key = key;
        row.value = value;
        rows.append(row);
    };
    // Each branch adds one row and moves i just past the token it took, which keeps the rows free
    // of gaps and guarantees that the loop ends.
    qsizetype i = 0;
    while (i < n) {
        const QString &c = chars.at(i);
        // A backslash at the very end has nothing to escape and falls through to the literal case.
        if (c == u"\\" && i + 1 < n) {
            const QString &next = chars.at(i + 1);
            QString meaning = escapes.value(next);
            if (meaning.isEmpty())
                meaning = isNumeric(next) ? u"Backreference to a capture group"_s
                          : isLetter(next) ? u"ICU escape; see the pattern syntax for its exact behavior"_s
                                           : u"Literal "_s + next;
            add(c + next, meaning);
            i += 2;
            continue;
        }
        if (c == u"[") {
            qsizetype j = i + 1;
            // A ] directly after [ or [^ is taken as a member of the set, so []a] is one token.
            if (j < n && chars.at(j) == u"^")
                ++j;
            if (j < n && chars.at(j) == u"]")
                ++j;
            while (j < n) {
                if (chars.at(j) == u"]")
                    break;
                // Skipping the escaped character keeps \] from closing the set.
                if (chars.at(j) == u"\\" && j + 1 < n)
                    ++j;
                ++j;
            }
            // An unclosed set leaves j at n; clamping makes the token run to the end of the
            // pattern.
            const qsizetype end = std::min(j, n - 1);
            add(token(i, end), at(i + 1) == u"^" ? u"One character outside this set; ranges use a hyphen"_s
                                                 : u"One character from this set; ranges use a hyphen"_s);
            i = end + 1;
            continue;
        }
        if (c == u"{") {
            qsizetype j = i + 1;
            while (j < n && chars.at(j) != u"}")
                ++j;
            const qsizetype end = std::min(j, n - 1);
            add(token(i, end), u"Repeat the preceding expression using the specified count or range"_s);
            i = end + 1;
            continue;
        }
        if (c == u"(") {
            // Must come before the named-group test, since both start with (?<. Otherwise (?<=a>b)
            // would be read as a group named "=a".
            if (i + 3 < n && chars.at(i + 1) == u"?" && chars.at(i + 2) == u"<" && (chars.at(i + 3) == u"=" || chars.at(i + 3) == u"!")) {
                add(token(i, i + 3), chars.at(i + 3) == u"=" ? u"Positive lookbehind: the preceding text must match"_s
                                                             : u"Negative lookbehind: the preceding text must not match"_s);
                i += 4;
                continue;
            }
            if (i + 2 < n && chars.at(i + 1) == u"?" && chars.at(i + 2) == u"<") {
                qsizetype close = -1;
                for (qsizetype j = i + 3; j < n && close < 0; ++j)
                    if (chars.at(j) == u">")
                        close = j;
                // Requires at least one character in the name. For (?<year>x) at i = 0, close is
                // 7, the name is characters 3 to 6 and scanning resumes at 8.
                if (close > i + 3) {
                    add(token(i, close), u"Start a capturing group named \u201c"_s + token(i + 3, close - 1) + u"\u201d"_s);
                    i = close + 1;
                    continue;
                }
            }
            // Takes only the opening three characters; the contents and the closing parenthesis
            // get their own rows. A plain ( goes on to the table of single characters.
            if (i + 2 < n && chars.at(i + 1) == u"?") {
                const QString &kind = chars.at(i + 2);
                add(token(i, i + 2), kind == u":"   ? u"Start a non-capturing group"_s
                                     : kind == u"=" ? u"Positive lookahead: the following expression must match without consuming text"_s
                                     : kind == u"!" ? u"Negative lookahead: the following expression must not match"_s
                                                    : u"Start an ICU special group or inline option; subsequent tokens describe its contents"_s);
                i += 3;
                continue;
            }
        }
        if (singles.contains(c)) {
            add(c, singles.value(c));
            ++i;
            continue;
        }
        // Starting at i + 1 takes the current character unconditionally, so a stray ] or } still
        // advances the scan. In ab+c the runs are "ab" and "c".
        qsizetype j = i + 1;
        while (j < n && !isMeta(chars.at(j)))
            ++j;
        add(token(i, j - 1), u"Match this literal text"_s);
        i = j;
    }
    return rows;
}

bool looksLikeRegex(QStringView text)
{
    if (text.contains(u'\n'))
        return false;
    if (HostPlatform::Text::utf8Length(text) > kMaximumPatternBytes)
        return false;
    if (text.startsWith(u'^') && text.endsWith(u'$'))
        return true;
    if (text.startsWith(u'/')) {
        const RegexLiteral literal = splitRegexLiteral(text.toString());
        // A successful split always drops the slashes, so a pattern equal to the text means there
        // was no literal. Without flags, a metacharacter is also needed: /a.b/ passes, /ab/ does
        // not.
        if (literal.pattern != text
            && (!literal.flags.isEmpty() || std::any_of(literal.pattern.begin(), literal.pattern.end(), isMetacharacter)))
            return true;
    }
    if (text.startsWith(u"(?") || text.startsWith(u"\\d") || text.startsWith(u"\\w") || text.startsWith(u"\\b"))
        return true;
    // A leading set counts only with a quantifier right behind it: [a-z]+ matches, while a list
    // such as [1, 2] does not.
    const auto bracketClass = PasteFormat::regex(uR"(^\[(?:\\.|[^\]\\\n])+\][+*?])"_s, false);
    return bracketClass && bracketClass->firstMatch(text).has_value();
}

std::expected<PasteReport, UtilityFailure> regexPasteReport(const QString &text)
{
    const RegexLiteral literal = splitRegexLiteral(text);
    // Measures the pattern without slashes and flags, unlike looksLikeRegex, which measures the
    // whole text.
    if (HostPlatform::Text::utf8Length(literal.pattern) > kMaximumPatternBytes)
        return std::unexpected(UtilityFailure{u"Use up to 4 KB for a regular expression."_s});

    const RegexRequest request = regexRequestForLiteral(literal.pattern, literal.flags);
    HostPlatform::Regex::Options options = HostPlatform::Regex::NoOptions;
    if (request.insensitive)
        options |= HostPlatform::Regex::CaseInsensitive;
    if (request.multiline)
        options |= HostPlatform::Regex::MultiLine;
    if (request.dotMatchesNewlines)
        options |= HostPlatform::Regex::DotMatchesAll;
    // Compiled only to validate; the result is dropped and the compiler's message becomes the
    // failure.
    if (auto compiled = HostPlatform::Regex::compile(literal.pattern, options); !compiled)
        return std::unexpected(UtilityFailure{compiled.error().message});

    PasteReport report;
    report.label = u"Regex"_s;
    report.tone = PasteTone::info;
    report.summary = literal.pattern;
    // The first section shows the text as pasted, slashes and flags included, while the summary
    // and the explanation use the bare pattern.
    report.sections = {
        PasteSection{u"Pattern"_s, PasteSection::Text{text, true}, std::nullopt, false, std::nullopt},
        PasteSection{u"Test matches"_s, PasteSection::Text{QString(), true}, std::nullopt, false, std::nullopt},
        PasteSection{u"Explanation"_s, PasteSection::Rows{explainRegex(literal.pattern)}, std::nullopt, false, std::nullopt},
    };
    return report;
}

} // namespace WorkspaceFeature
