/*
 * Repairs a text as one JSON document by a fixed series of substitutions and returns the result
 * only if it parses. repairJSONDocument first works on single lines (quotes, lone braces, nested
 * objects, lists), then on the joined text (commas, closers). In between it checks that enough
 * lines look like JSON to go on. The later steps rely on the earlier ones, as brackets have to be
 * restored before the missing closers can be counted.
 */
#include "Engines/Paste/OCRRepair.h"

#include "Engines/Text/InspectionText.h"

#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;
using HostPlatform::Regex;
namespace Text = HostPlatform::Text;

namespace WorkspaceFeature::OCRRepair {

namespace {

// Characters that, alone on a line, a recogniser reads in place of a brace.
constexpr std::u16string_view closerLookalikes = u"\uFF5D\u203A)\u3009\u300D";
constexpr std::u16string_view openerLookalikes = u"\uFF5B\u2039\u3008\u300C";
// One-character lines that stand for a lost opening brace.
constexpr std::u16string_view openBraceMisreads = u"1lI([|ft\u00A3\u20AC\u00A2";

// The line must consist of that one character, so a parenthesis within other text is never taken
// for a brace.
bool isOneOf(QStringView trimmed, std::u16string_view characters)
{
    return trimmed.size() == 1 && characters.find(trimmed.front().unicode()) != std::u16string_view::npos;
}

qsizetype countOf(const QStringList &lines, QChar c)
{
    qsizetype count = 0;
    for (const QString &line : lines)
        count += line.count(c);
    return count;
}

QStringView trimmed(QStringView line)
{
    return Text::trimmedSpacesAndTabs(line);
}

// A member whose whole value is a character read for the "{" of a nested object gets it
// back, when the closing lines show that one opening is missing before the first lone "}".
void restoreNestedBrace(QStringList &lines, bool braceToBeAdded)
{
    // Matches a line such as "user": ( where the value ends after the one misread character.
    static const Regex misreadValue(u"^\\s*\"[^\"]+\"\\s*:\\s*[1lI(\\[|]\\s*$");
    static const Regex misreadCharacter(u"[1lI(\\[|](\\s*)$");

    // Counts the brace that repairJSONDocument will put in front later, so that both sides compare
    // as in the finished text.
    const qsizetype expected = countOf(lines, u'{') + (braceToBeAdded ? 1 : 0);
    const qsizetype closingLines =
        std::count_if(lines.cbegin(), lines.cend(), [](const QString &line) { return trimmed(line).startsWith(u'}'); });
    const auto lone = std::find_if(lines.cbegin(), lines.cend(), [](const QString &line) { return trimmed(line) == u"}"; });

    // Number of leading lines in which a member may be repaired; 0 means no opening is missing.
    qsizetype lookBefore = 0;
    if (lone == lines.cend()) {
        lookBefore = expected < closingLines ? lines.size() : 0;
    } else {
        const qsizetype at = lone - lines.cbegin();
        const bool memberFollows = std::any_of(lone + 1, lines.cend(), [](const QString &line) {
            return trimmed(line).startsWith(u'"');
        });
        // A member after the first lone "}" shows that this brace closed a nested object, and the
        // outer one may still lack its own. Equal counts then already mean a lost opening: an
        // outer "{", one "}" and a member after it give 1 and 1. Without such a member, closers
        // have to outnumber openers.
        if (memberFollows)
            lookBefore = closingLines >= expected ? at : 0;
        else
            lookBefore = expected < closingLines ? at : 0;
    }
    const auto member = std::find_if(lines.begin(), lines.end(),
                                     [](const QString &line) { return misreadValue.containsMatch(line); });
    // Only the first matching member is considered, and only one brace is restored.
    if (member != lines.end() && member - lines.begin() < lookBefore)
        *member = misreadCharacter.replaceAll(*member, u"{$1");
}

} // namespace

bool isValidJSON(QStringView text)
{
    return HostPlatform::JsonSerialization::isValid(QByteArrayView(text.toUtf8()));
}

// Keeps the closers still owed, innermost last. A closing bracket that does not fit the innermost
// one is ignored, and brackets inside strings do not count. For {"a":[1 the answer is a newline
// and ]}.
QString missingClosers(QStringView text)
{
    QString stack;
    InspectionText::JSONStringScan strings;
    for (QChar c : text) {
        if (!strings.takeOutside(c))
            continue;
        if (c == u'{') {
            stack += u'}';
        } else if (c == u'[') {
            stack += u']';
        } else if ((c == u'}' || c == u']') && !stack.isEmpty() && stack.back() == c) {
            stack.chop(1);
        }
    }
    if (stack.isEmpty())
        return {};
    std::reverse(stack.begin(), stack.end());
    return u'\n' + stack;
}

// Requires the colon, so "Sub": becomes "sub": while a value "Sub" before a comma stays. Answers
// none when nothing changed.
std::optional<QString> normalizeClaimKeyCase(const QString &text)
{
    static const QList<std::pair<Regex, QString>> claims = [] {
        const std::array<QString, 16> names{u"typ"_s, u"alg"_s, u"kid"_s, u"cty"_s,   u"sub"_s,  u"iss"_s,
                                            u"aud"_s, u"exp"_s, u"iat"_s, u"nbf"_s,   u"jti"_s,  u"azp"_s,
                                            u"sid"_s, u"scope"_s, u"email"_s, u"name"_s};
        QList<std::pair<Regex, QString>> result;
        for (const QString &name : names)
            result.append({Regex(u"\"(?i:"_s + name + u")\"(\\s*:)"_s), u'"' + name + u"\"$1"_s});
        return result;
    }();
    QString out = text;
    for (const auto &[pattern, replacement] : claims)
        out = pattern.replaceAll(out, replacement);
    if (out == text)
        return std::nullopt;
    return out;
}

std::optional<QString> repairJSONDocument(const QString &input)
{
    static const Regex singleQuoteCloses(u"'(\\s*[:,}\\]])");
    static const Regex singleQuoteOpens(u"(^|[:,{\\[]\\s*)'");
    static const Regex misreadList(
        u"^\\s*\"[^\"]+\"\\s*:\\s*[Il|(]\"[^\"]*\"(\\s*,\\s*\"[^\"]*[\"'])*[1lI|)]\\s*,?\\s*$");
    static const Regex listOpener(u"(:\\s*)[Il|(]\"");
    static const Regex listCloser(u"[\"'][1lI|)](\\s*,?\\s*)$");
    static const Regex misreadComma(u"([}\\]])[.;:](?=[ \\t]*\\n[ \\t]*\")");
    static const Regex memberAfterCloser(u"([}\\]])[.,;:]?[ \\t]+(\")");
    static const Regex structural(u"^(\"[^\"]*\"\\s*:|[{}\\[\\]],?$)");
    static const Regex lostComma(u"(\"|\\d|true|false|null|\\}|\\])[ \\t]*\\n(\\s*\")");
    static const Regex trailingComma(u",(\\s*[}\\]])");

    const QString text = Text::trimmedWhitespaceAndNewlines(input).toString();
    // A document that already parses gets no structural repair, only its claim names are looked
    // at.
    if (isValidJSON(text))
        return normalizeClaimKeyCase(text);

    // Closing quotes are replaced first, then opening ones: {'a':'b'} becomes {'a":'b"} and then
    // {"a":"b"}. The apostrophe in don't has neither neighbour and stays.
    const QString quoted = singleQuoteOpens.replaceAll(singleQuoteCloses.replaceAll(text, u"\"$1"), u"$1\"");

    QStringList lines;
    for (QStringView piece : Text::splitAtEachNewline(quoted)) {
        QString line = piece.toString();
        const QStringView form = trimmed(line);
        if (isOneOf(form, closerLookalikes))
            line.replace(form.front(), u'}');
        else if (isOneOf(form, openerLookalikes))
            line.replace(form.front(), u'{');
        lines.append(line);
    }

    // A misread first brace is restored only if closers outnumber openers and the next line with
    // content begins with a quote. Otherwise a lone "1" or "t" could be real content.
    if (countOf(lines, u'{') < countOf(lines, u'}')) {
        const auto isBlank = [](const QString &line) { return trimmed(line).isEmpty(); };
        const auto first = std::find_if_not(lines.begin(), lines.end(), isBlank);
        if (first != lines.end() && isOneOf(trimmed(*first), openBraceMisreads)) {
            const auto next = std::find_if_not(first + 1, lines.end(), isBlank);
            if (next != lines.end() && trimmed(*next).startsWith(u'"'))
                *first = u"{"_s;
        }
    }

    restoreNestedBrace(lines, !quoted.startsWith(u'{'));

    for (QString &line : lines) {
        // The whole line has to look like a list before its ends are touched: "aud": ("a", "b")
        // becomes "aud": ["a", "b"].
        if (misreadList.containsMatch(line))
            line = listCloser.replaceAll(listOpener.replaceAll(line, u"$1[\""), u"\"]$1");
    }

    QString joined = misreadComma.replaceAll(lines.join(u'\n'), u"$1,");
    // Moves a member that follows a closer on the same line to a line of its own, where the
    // structural count below can see it.
    joined = memberAfterCloser.replaceAll(joined, u"$1,\n$2");

    QStringList kept;
    qsizetype structuralLines = 0;
    bool keyLine = false;
    for (QStringView line : Text::splitAtEachNewline(joined)) {
        const QStringView content = trimmed(line);
        if (content.isEmpty())
            continue;
        kept.append(line.toString());
        if (structural.containsMatch(content)) {
            ++structuralLines;
            keyLine = keyLine || content.startsWith(u'"');
        }
    }
    // At least 60 percent of the lines with content must be structural, 3 of 5 for example, and
    // one of them must be a key. This keeps prose with a few brackets from being rebuilt as JSON.
    if (kept.isEmpty() || !keyLine || structuralLines * 5 < kept.size() * 3)
        return std::nullopt;

    QString candidate = kept.join(u'\n');
    if (!candidate.startsWith(u'{') && !candidate.startsWith(u'['))
        candidate.prepend(u"{\n"_s);
    // Comes before the comma rules: {"a":1, gets its closer after the comma, and trailingComma can
    // then remove that comma.
    candidate += missingClosers(candidate);
    // A comma is added only where the next line begins with a quote, that is, with a key or a
    // string element.
    candidate = lostComma.replaceAll(candidate, u"$1,\n$2");
    candidate = trailingComma.replaceAll(candidate, u"$1");

    if (!isValidJSON(candidate))
        return std::nullopt;
    // normalizeClaimKeyCase answers none when no name needed a change, so the candidate itself is
    // the fallback.
    return normalizeClaimKeyCase(candidate).value_or(candidate);
}

} // namespace WorkspaceFeature::OCRRepair
