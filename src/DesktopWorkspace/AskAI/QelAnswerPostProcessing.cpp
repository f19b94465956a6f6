/*
 * Prepares model answers for display by noting repeated JSON keys and by joining a cut-off answer
 * with its continuation. For the note, addDuplicateKeyNote passes each body found by
 * jsonCodeBlocks to duplicateJSONKeys, which walks the characters without validating them, so
 * unfinished JSON still gives a result. mergeContinuation works apart from these and tries its
 * rules from the most certain to the least, ending with a plain join. The functions keep no state
 * between calls.
 */
#include "DesktopWorkspace/AskAI/QelAnswerPostProcessing.h"

#include "Engines/AI/QelAIText.h"
#include "DesktopWorkspace/AskAI/QelLocalPrompt.h"
#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"

#include <QSet>

#include <vector>

namespace DesktopWorkspace {

namespace {

// Both written into the note and searched for to detect it, so after a change of wording, answers
// that carry the old note would get a second one.
const QString noteMarker = QStringLiteral("Note: the JSON above repeats");
// Bounds the overlap search in characters on each side, so the sequence compared has at most 8192
// + 1 + 8192 = 16,385 entries.
constexpr qsizetype overlapWindow = 8192;
constexpr qsizetype shortestOverlap = 8;
constexpr qsizetype shortestAnchor = 12;
constexpr qsizetype anchorSearch = 2000;

// Goes by code points, because a letter outside the basic plane is two UTF-16 units and neither
// half is a letter by itself. mergeContinuation uses it to ignore matches made only of digits,
// punctuation or blanks.
bool hasLetter(QStringView text)
{
    for (const char32_t scalar : text.toUcs4()) {
        if (QChar::isLetter(scalar))
            return true;
    }
    return false;
}

} // namespace

QStringList jsonCodeBlocks(QStringView answer)
{
    // Digits belong to a tag too, or a block tagged json5 would not count as JSON.
    static const HostPlatform::Regex fence(u"```([A-Za-z0-9]*)[ \\t]*\\n(.*?)```", HostPlatform::Regex::DotMatchesAll);
    QStringList blocks;
    for (const HostPlatform::RegexMatch &match : fence.allMatches(answer)) {
        const QString language = match.captured(answer, 1).toString().toLower();
        const QStringView body = match.captured(answer, 2);
        const QStringView trimmed = HostPlatform::Text::trimmedWhitespaceAndNewlines(body);
        // The prefix test also accepts tags such as jsonc and json5. An untagged block has only
        // its first visible character to go by.
        if (language.startsWith(u"json")
            || (language.isEmpty() && (trimmed.startsWith(u'{') || trimmed.startsWith(u'['))))
            blocks.append(body.toString());
    }
    return blocks;
}

QStringList duplicateJSONKeys(QStringView json)
{
    // One entry for each open bracket. Keys belong to their own object, so {"a":1,"b":{"a":2}}
    // repeats nothing.
    struct Container
    {
        bool isObject = false;
        // Tells key strings from value strings: set after "{" and after a comma in an object,
        // cleared by the colon.
        bool expectsKey = false;
        QSet<QString> keys;
    };
    std::vector<Container> stack;
    QStringList repeated;
    // Covers the whole text, not one object, so a key repeated in two objects is still listed
    // once.
    QSet<QString> reported;
    for (qsizetype i = 0; i < json.size(); ++i) {
        const QChar c = json[i];
        if (c == u'{') {
            stack.push_back({true, true, {}});
        } else if (c == u'[') {
            stack.push_back({false, false, {}});
        } else if (c == u'}' || c == u']') {
            // Bracket kinds are not matched against each other, and a surplus closing bracket is
            // ignored.
            if (!stack.empty())
                stack.pop_back();
        } else if (c == u',') {
            // A comma in an array leaves the flag false, so strings in an array are not taken for
            // keys.
            if (!stack.empty() && stack.back().isObject)
                stack.back().expectsKey = true;
        } else if (c == u':') {
            if (!stack.empty())
                stack.back().expectsKey = false;
        } else if (c == u'"') {
            QString text;
            // Consumes the whole string, so brackets, commas and colons inside it never reach the
            // stack. The character after a backslash is taken as text, which keeps an escaped
            // quote from ending the string. An unclosed string runs to the end of the input.
            for (++i; i < json.size() && json[i] != u'"'; ++i) {
                if (json[i] == u'\\' && i + 1 < json.size())
                    ++i;
                text += json[i];
            }
            if (!stack.empty() && stack.back().isObject && stack.back().expectsKey) {
                Container &top = stack.back();
                if (top.keys.contains(text) && !reported.contains(text)) {
                    reported.insert(text);
                    repeated.append(text);
                }
                top.keys.insert(text);
            }
        }
    }
    return repeated;
}

QString addDuplicateKeyNote(const QString &answer)
{
    if (answer.contains(noteMarker))
        return answer;
    QStringList keys;
    for (const QString &block : jsonCodeBlocks(answer)) {
        for (const QString &key : duplicateJSONKeys(block)) {
            // duplicateJSONKeys lists a key once per block, so the same key from two blocks has to
            // be filtered here.
            if (!keys.contains(key))
                keys.append(key);
        }
    }
    if (keys.isEmpty())
        return answer;
    QStringList quoted;
    for (const QString &key : keys)
        quoted.append(u'"' + key + u'"');
    return answer + QStringLiteral("\n\n> ") + noteMarker + u' ' + quoted.join(QStringLiteral(", "))
           + QStringLiteral(" in the same object. Most parsers keep only the last value and some reject the file, so "
                            "keep one before using it.");
}

QString mergeContinuation(const QString &previous, const QString &continuationText)
{
    QStringView continuation = continuationText;
    // When the previous text stops inside a tagged block, a repeated opening line would end up in
    // the middle of the code. With an empty tag nothing is dropped, because a bare fence line
    // could equally be the one that closes the block.
    if (const std::optional<QString> tag = QelLocalPrompt::openCodeBlock(previous); tag && !tag->isEmpty()) {
        const QString reopening = QStringLiteral("```") + *tag + u'\n';
        if (continuation.startsWith(reopening))
            continuation = continuation.sliced(reopening.size());
    }
    if (previous.isEmpty())
        return continuation.toString();
    // Tested after the fence is dropped, since that can leave nothing. Past this point both texts
    // are non-empty, which back() and front() at the end rely on.
    if (continuation.isEmpty())
        return previous;
    if (continuation.startsWith(previous))
        return continuation.toString();
    if (QStringView(previous).startsWith(continuation))
        return previous;

    // The longest head of the continuation that the previous text ends with, by the prefix
    // function over continuation window, a separator and previous window, in characters.
    const QStringView head = AIText::firstCharacters(continuation, overlapWindow);
    const QStringView tail = AIText::lastCharacters(previous, overlapWindow);
    // These lists must outlive the sequence, which holds pointers to their strings.
    const QStringList headCharacters = HostPlatform::Text::graphemes(head);
    const QStringList tailCharacters = HostPlatform::Text::graphemes(tail);
    std::vector<const QString *> sequence;
    sequence.reserve(headCharacters.size() + 1 + tailCharacters.size());
    for (const QString &character : headCharacters)
        sequence.push_back(&character);
    sequence.push_back(nullptr); // equals no character
    for (const QString &character : tailCharacters)
        sequence.push_back(&character);
    // A null entry equals nothing, not even itself, so no match can run across the separator and
    // the result cannot exceed the head's length.
    const auto same = [](const QString *a, const QString *b) { return a && b && *a == *b; };
    std::vector<qsizetype> prefix(sequence.size(), 0);
    // prefix[i] is the length of the longest proper beginning of the sequence that also ends at i.
    // For head "abcd" and tail "xxab" the last value is 2, the overlap "ab".
    for (size_t i = 1; i < sequence.size(); ++i) {
        qsizetype k = prefix[i - 1];
        // On a mismatch, falls back to the next shorter beginning that still ends here, which
        // avoids comparing from the start again.
        while (k > 0 && !same(sequence[i], sequence[size_t(k)]))
            k = prefix[size_t(k - 1)];
        if (same(sequence[i], sequence[size_t(k)]))
            ++k;
        prefix[i] = k;
    }
    const qsizetype overlap = std::min<qsizetype>(prefix.back(), headCharacters.size());
    if (overlap >= shortestOverlap) {
        // The overlap counts characters but slicing counts UTF-16 units, and one character can
        // take several. For "return the value" and "the value of x" the overlap is the 9
        // characters of "the value", so only " of x" is appended.
        qsizetype units = 0;
        for (qsizetype i = 0; i < overlap; ++i)
            units += headCharacters[i].size();
        if (hasLetter(continuation.first(units)))
            return previous + continuation.sliced(units).toString();
    }

    // Catches a repeat with other text in front of it, which the overlap misses because that must
    // begin at the continuation's first character. Everything up to and including the repeated
    // line is dropped.
    const QString anchor = QelLocalPrompt::lastCompleteLine(previous);
    if (AIText::isLongerThan(anchor, shortestAnchor - 1) && hasLetter(anchor)) {
        const QStringView searched = AIText::firstCharacters(continuation, anchorSearch);
        // The added newline requires the line to end there, so an anchor that merely occurs before
        // more text on its line does not match.
        const qsizetype found = searched.indexOf(anchor + u'\n');
        if (found >= 0)
            return previous + continuation.sliced(found + anchor.size() + 1).toString();
    }

    // Nothing repeated was found, so the texts are joined as they are, with a newline added only
    // when neither side has a break at the seam.
    const bool broken = HostPlatform::Text::isLineBreak(previous.back().unicode())
                        || HostPlatform::Text::isLineBreak(continuation.front().unicode());
    return previous + (broken ? QString() : QStringLiteral("\n")) + continuation.toString();
}

} // namespace DesktopWorkspace
