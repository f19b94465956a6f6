/*
 * Cuts text into toned runs with two regular expressions, one for JSON and one for request
 * snippets. Both entry points go through tokenize, which walks the matches in order, fills the
 * gaps with ink runs and leaves the tone of each match to a callback. The patterns' group numbers
 * and the callbacks' hasGroup tests depend on each other and must change together.
 */
#include "Engines/Text/QelHighlighting.h"

#include "HostPlatform/Regex.h"

namespace DesktopWorkspace {

namespace {

using HostPlatform::Regex;

const Regex *compiled(QStringView pattern)
{
    auto regex = Regex::compile(pattern);
    // The callers keep the pointer in a function-local static, so the object lives as long as the
    // process and is not deleted.
    return regex ? new Regex(std::move(*regex)) : nullptr;
}

template <typename EmitMatch>
QList<QelToken> tokenize(const Regex *pattern, QStringView text, EmitMatch emitMatch)
{
    QList<QelToken> tokens;
    if (text.isEmpty())
        return tokens;
    // Without a pattern the text still comes back whole, as one run.
    if (!pattern) {
        tokens.append(QelToken{text.toString(), QelTone::Ink});
        return tokens;
    }
    qsizetype end = 0;
    for (const HostPlatform::RegexMatch &match : pattern->allMatches(text)) {
        if (match.whole.start > end)
            tokens.append(QelToken{text.sliced(end, match.whole.start - end).toString(), QelTone::Ink});
        // The callback must append the full text of the match, because end then jumps past it and
        // anything left out would be lost from the output.
        emitMatch(match, tokens);
        end = match.whole.end;
    }
    if (end < text.size())
        tokens.append(QelToken{text.sliced(end).toString(), QelTone::Ink});
    return tokens;
}

} // namespace

// A string that does not close on its line runs to the line's end: read from each quote again
// instead, a long line (a shown part of a body of megabytes) would take a time that grows
// with the square of its length.
const Regex *QelHighlightPatterns::json()
{
    // Group 1 is a string, 2 the colon after it with any space before, 3 a word literal, 4 a
    // number, 5 punctuation. Strings take in their contents, so digits or true between quotes are
    // not matched separately. The optional backslash before $ takes in a lone one ending an
    // unclosed string.
    static const Regex *const pattern = compiled(
        uR"(("(?:\\.|[^"\\])*(?:"|\\?$))(\s*:)?|\b(true|false|null)\b|(-?\d+(?:\.\d+)?(?:[eE][+-]?\d+)?)|([{}\[\],:]))");
    return pattern;
}

const Regex *QelHighlightPatterns::snippet()
{
    // Group 1 is a string in either quote, 2 a keyword, 3 a comment to the end. A // inside a
    // quoted address stays in the string, because that match starts earlier.
    static const Regex *const pattern = compiled(
        uR"(('(?:\\.|[^'\\])*(?:'|\\?$)|"(?:\\.|[^"\\])*(?:"|\\?$))|\b(await|const|import|from|method|headers|body|json|requests|http|None|True|False|null)\b|(#.*$|//.*$))");
    return pattern;
}

QList<QelToken> jsonHighlightTokens(QStringView text)
{
    return tokenize(QelHighlightPatterns::json(), text,
                    [text](const HostPlatform::RegexMatch &match, QList<QelToken> &tokens) {
                        if (match.hasGroup(1)) {
                            // A string followed by a colon is a key. In `"a" : 1` the match yields
                            // `"a"` as key and ` :` as punctuation; the space after it becomes ink
                            // and 1 a number.
                            const bool key = match.hasGroup(2);
                            tokens.append(QelToken{match.captured(text, 1).toString(),
                                                   key ? QelTone::Key : QelTone::String});
                            if (key)
                                tokens.append(QelToken{match.captured(text, 2).toString(),
                                                       QelTone::Punctuation});
                        } else if (match.hasGroup(3)) {
                            tokens.append(QelToken{match.captured(text).toString(), QelTone::Keyword});
                        } else if (match.hasGroup(4)) {
                            tokens.append(QelToken{match.captured(text).toString(), QelTone::Number});
                        } else {
                            tokens.append(QelToken{match.captured(text).toString(), QelTone::Punctuation});
                        }
                    });
}

QList<QelToken> codeHighlightTokens(QStringView text)
{
    return tokenize(QelHighlightPatterns::snippet(), text,
                    [text](const HostPlatform::RegexMatch &match, QList<QelToken> &tokens) {
                        // Stays for group 3, the comments, the one alternative not tested below.
                        QelTone tone = QelTone::Dim3;
                        if (match.hasGroup(1))
                            tone = QelTone::String;
                        else if (match.hasGroup(2))
                            tone = QelTone::Keyword;
                        tokens.append(QelToken{match.captured(text).toString(), tone});
                    });
}

} // namespace DesktopWorkspace
