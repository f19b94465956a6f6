/*
 * Recognises pasted regular expressions, bare or written as /pattern/flags, and builds a report
 * for them. Both the recognition and the report rely on splitRegexLiteral to separate pattern from
 * flags. Recognition is a heuristic that does not compile anything; a pattern that fails to
 * compile is turned into a failure when the report is built.
 */
#include "WorkspaceFeature/Inspection/RegexPasteReport.h"

#include "WorkspaceFeature/Inspection/PasteFormat.h"

#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"

using namespace Qt::StringLiterals;

namespace WorkspaceFeature {

namespace {

constexpr qsizetype kMaximumPatternBytes = 4000;

bool isMetacharacter(QChar c)
{
    return QStringView(u"\\^$.*+?()[]{}|").contains(c);
}

} // namespace

// Text that is not a literal comes back whole, with no flags. "/a+/gi" splits into "a+" and "gi",
// while "/usr/bin" stays whole because "bin" has letters outside the accepted flags. Splitting at
// the last slash lets the pattern contain slashes.
RegexLiteral splitRegexLiteral(const QString &text)
{
    if (!text.startsWith(u'/'))
        return {text, {}};
    const qsizetype last = text.lastIndexOf(u'/');
    if (last == 0)
        return {text, {}};
    const QString flags = text.mid(last + 1);
    for (QChar c : flags)
        if (!QStringView(u"gims").contains(c))
            return {text, {}};
    return {text.mid(1, last - 1), flags};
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
        // A pattern equal to the text means nothing was split off. A flag or metacharacter is also
        // required, so a path such as "/tmp/" is not taken for a regex, but "/tmp/g" is.
        if (literal.pattern != text
            && (!literal.flags.isEmpty() || std::any_of(literal.pattern.begin(), literal.pattern.end(), isMetacharacter)))
            return true;
    }
    if (text.startsWith(u"(?") || text.startsWith(u"\\d") || text.startsWith(u"\\w") || text.startsWith(u"\\b"))
        return true;
    // The class must be followed by a quantifier: "[a-z]+" matches, a plain list such as "[1, 2]"
    // does not.
    const auto bracketClass = PasteFormat::regex(uR"(^\[(?:\\.|[^\]\\\n])+\][+*?])"_s, false);
    return bracketClass && bracketClass->firstMatch(text).has_value();
}

std::expected<PasteReport, UtilityFailure> regexPasteReport(const QString &text)
{
    const RegexLiteral literal = splitRegexLiteral(text);
    if (HostPlatform::Text::utf8Length(literal.pattern) > kMaximumPatternBytes)
        return std::unexpected(UtilityFailure{u"Use up to 4 KB for a regular expression."_s});

    HostPlatform::Regex::Options options = HostPlatform::Regex::NoOptions;
    // The flag g passes the split but sets no option here.
    if (literal.flags.contains(u'i'))
        options |= HostPlatform::Regex::CaseInsensitive;
    if (literal.flags.contains(u'm'))
        options |= HostPlatform::Regex::MultiLine;
    if (literal.flags.contains(u's'))
        options |= HostPlatform::Regex::DotMatchesAll;
    // Compiling serves as validation; the compiled expression is not kept.
    if (auto compiled = HostPlatform::Regex::compile(literal.pattern, options); !compiled)
        return std::unexpected(UtilityFailure{compiled.error().message});

    PasteReport report;
    report.label = u"Regex"_s;
    report.tone = PasteTone::info;
    report.summary = literal.pattern;
    report.sections = {
        PasteSection{u"Pattern"_s, PasteSection::Text{text, true}, std::nullopt, false, std::nullopt},
        PasteSection{u"Test matches"_s, PasteSection::Text{QString(), true}, std::nullopt, false, std::nullopt},
        // The token-by-token explanation comes with the regex tester.
        PasteSection{u"Explanation"_s, PasteSection::Rows{}, std::nullopt, false, std::nullopt},
    };
    return report;
}

} // namespace WorkspaceFeature
