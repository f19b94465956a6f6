/*
 * Turns a text into rows of a label and a finished value: case variants, counts and line
 * operations. The case variants start from words found by two regex passes and a split at
 * characters that are neither letter nor number, and the word count uses the same splitter with
 * whitespace as the separator. Characters are walked through a cursor instead of by UTF-16 unit,
 * so the counts can differ from the length of the string. The functions share no changing state
 * and can be called in any order.
 */
#include "DesktopWorkspace/Engines/QelTextTools.h"

#include "DesktopWorkspace/Engines/QelTextCharacters_p.h"
#include "HostPlatform/Regex.h"
#include "HostPlatform/StandardOrder.h"
#include "HostPlatform/Text.h"

#include <unicode/ustring.h>

#include <QSet>

#include <algorithm>

namespace DesktopWorkspace::QelTextTools {

namespace {

// Every word capitalised by ICU's title-casing over its word boundaries.
QString titleCased(const QString &lower)
{
    if (lower.isEmpty())
        return lower;
    QString out(lower.size() + 16, Qt::Uninitialized);
    // ICU reports the length it needs when the buffer is too small, so the second attempt runs
    // with exactly that size. If the call fails otherwise, the lower-case text comes back
    // unchanged.
    for (int attempt = 0; attempt < 2; ++attempt) {
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length = u_strToTitle(reinterpret_cast<UChar *>(out.data()), int32_t(out.size()),
                                            reinterpret_cast<const UChar *>(lower.utf16()), int32_t(lower.size()),
                                            nullptr, "", &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            out.resize(length);
            continue;
        }
        if (U_FAILURE(status))
            return lower;
        out.resize(length);
        return out;
    }
    return lower;
}

// The first character (grapheme cluster) of a word in upper or lower case, the rest unchanged.
QString withFirstCharacter(const QString &word, bool upper)
{
    if (word.isEmpty())
        return word;
    HostPlatform::Text::GraphemeIterator characters(word);
    // The result is put together from two parts because changing case can change the length: "ß"
    // becomes "SS" in upper case.
    const qsizetype end = characters.next();
    const QString first = word.first(end);
    return (upper ? first.toUpper() : first.toLower()) + word.sliced(end);
}

// Only U+0020, so tabs and line ends at the edges of a line row stay.
QString trimmedBlanks(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text[start] == u' ')
        ++start;
    while (end > start && text[end - 1] == u' ')
        --end;
    return text.sliced(start, end - start);
}

// Splits a text at each character for which `separates` holds, empty pieces left out.
template<typename Predicate>
QStringList splitAtCharacters(QStringView text, Predicate separates)
{
    QStringList pieces;
    CharacterCursor cursor(text);
    qsizetype start = 0;
    while (!cursor.atEnd()) {
        const QStringView c = cursor.peek();
        const qsizetype at = cursor.position();
        cursor.advance();
        if (!separates(c))
            continue;
        // Two separators in a row leave `at` equal to `start`, so no empty piece is added. For
        // "a,,b" split at commas, the first comma yields "a", the second nothing, and "b" is added
        // after the loop.
        if (at > start)
            pieces.append(text.sliced(start, at - start).toString());
        start = cursor.position();
    }
    if (text.size() > start)
        pieces.append(text.sliced(start).toString());
    return pieces;
}

} // namespace

QStringList caseWords(QStringView text)
{
    static const HostPlatform::Regex lowerThenUpper(u"([a-z0-9])([A-Z])");
    static const HostPlatform::Regex acronymThenWord(u"([A-Z]+)([A-Z][a-z])");
    // The inner pass parts a lower-case letter or digit from a following capital, the outer one
    // parts a run of capitals from the word after it. "parseHTTPResponse" becomes "parse
    // HTTPResponse" and then "parse HTTP Response".
    const QString spaced = acronymThenWord.replaceAll(lowerThenUpper.replaceAll(text, u"$1 $2"), u"$1 $2");
    return splitAtCharacters(spaced, [](QStringView c) { return !isLetterOrNumber(c); });
}

QList<Row> convertCase(QStringView text)
{
    QStringList lower = caseWords(text);
    for (QString &word : lower)
        word = word.toLower();
    // Joining the lower-case words with raised first characters gives "ParseHttpResponse" for
    // "parseHTTPResponse"; camelCase then only lowers the first character of that.
    QString pascal;
    for (const QString &word : lower)
        pascal += withFirstCharacter(word, true);
    // The first three rows work on the whole text and so keep its punctuation and spacing, while
    // the others are joined from the words and lose both.
    const QString lowered = text.toString().toLower();
    return {
        {QStringLiteral("UPPER"), text.toString().toUpper()},
        {QStringLiteral("lower"), lowered},
        {QStringLiteral("Title Case"), titleCased(lowered)},
        {QStringLiteral("camelCase"), withFirstCharacter(pascal, false)},
        {QStringLiteral("PascalCase"), pascal},
        {QStringLiteral("snake_case"), lower.join(u'_')},
        {QStringLiteral("kebab-case"), lower.join(u'-')},
        {QStringLiteral("CONSTANT_CASE"), lower.join(u'_').toUpper()},
        {QStringLiteral("dot.case"), lower.join(u'.')},
    };
}

QStringList whitespaceWords(QStringView text)
{
    return splitAtCharacters(text, isWhitespaceCharacter);
}

QList<Row> stats(QStringView text)
{
    qsizetype characters = 0;
    qsizetype visible = 0;
    qsizetype sentences = 0;
    bool sentenceHasText = false;
    CharacterCursor cursor(text);
    while (!cursor.atEnd()) {
        const QStringView c = cursor.peek();
        cursor.advance();
        ++characters;
        const bool blank = isWhitespaceCharacter(c);
        if (!blank)
            ++visible;
        if (isChar(c, u'.') || isChar(c, u'!') || isChar(c, u'?')) {
            // A mark ends a sentence only if something other than blanks and end marks came since
            // the last one, so "Wait... what?" counts two. The same rule counts "3.14" as two, the
            // second being added after the loop for text without a closing mark.
            sentences += sentenceHasText;
            sentenceHasText = false;
        } else if (!blank) {
            sentenceHasText = true;
        }
    }
    sentences += sentenceHasText;
    const qsizetype words = whitespaceWords(text).size();
    // A line break at the end of the text counts as starting one more line, so "a\n" has two
    // lines; only an empty text has none.
    const qsizetype lines = text.isEmpty() ? 0 : text.count(u'\n') + 1;
    // Rounds up at 230 words a minute: 230 words give 1 minute, 231 give (231 + 229) / 230 = 2.
    // Without words a dash is shown in place of a time.
    const QString reading = words > 0 ? QStringLiteral("~%1 min").arg(std::max<qsizetype>(1, (words + 229) / 230))
                                      : QStringLiteral("\u2014");
    return {
        {QStringLiteral("Characters"), QString::number(characters)},
        {QStringLiteral("Without spaces"), QString::number(visible)},
        {QStringLiteral("UTF-8 bytes"), QString::number(HostPlatform::Text::utf8Length(text))},
        {QStringLiteral("UTF-16 units"), QString::number(text.size())},
        {QStringLiteral("Words"), QString::number(words)},
        {QStringLiteral("Lines"), QString::number(lines)},
        {QStringLiteral("Sentences"), QString::number(sentences)},
        {QStringLiteral("Reading time"), reading},
    };
}

void sortLines(QStringList &lines)
{
    const HostPlatform::StandardOrder order;
    // Stable, so lines that the order treats as equal stay in the sequence they had in the text.
    std::stable_sort(lines.begin(), lines.end(), order);
}

QList<Row> lineOperations(QStringView text)
{
    const QStringList lines = text.toString().split(u'\n');
    QStringList sorted = lines;
    sortLines(sorted);
    QStringList unique;
    QSet<QString> seen;
    // The set only answers whether a line was seen; the list keeps the order of first appearance,
    // so the lines b, a, b become b, a. Lines are compared exactly, including case and blanks.
    for (const QString &line : lines) {
        if (!seen.contains(line)) {
            seen.insert(line);
            unique.append(line);
        }
    }
    QStringList reversed(lines.rbegin(), lines.rend());
    QStringList trimmed;
    trimmed.reserve(lines.size());
    for (const QString &line : lines)
        trimmed.append(HostPlatform::Text::trimmedWhitespace(line).toString());
    // The spaces are cut from the joined text, not from each line, so only the outer ends of a row
    // change and inner indentation stays.
    return {
        {QStringLiteral("Sorted lines"), trimmedBlanks(sorted.join(u'\n'))},
        {QStringLiteral("Unique lines"), trimmedBlanks(unique.join(u'\n'))},
        {QStringLiteral("Reversed lines"), trimmedBlanks(reversed.join(u'\n'))},
        {QStringLiteral("Trimmed lines"), trimmedBlanks(trimmed.join(u'\n'))},
    };
}

} // namespace DesktopWorkspace::QelTextTools
