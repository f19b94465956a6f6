/*
 * Turns one text into labelled rows: letter cases, counts, and sorted, unique, reversed or trimmed
 * lines. The case rows have two sources: upper, lower and title case come from the whole text and
 * keep its punctuation, while the joined forms are built from the words that caseWords finds. Word
 * splitting and counting walk a CharacterCursor, reading a character and its position before
 * advancing past it. Nothing is kept between calls except one ICU word-break iterator per thread.
 */
#include "Engines/Text/QelTextTools.h"

#include "Engines/Text/QelTextCharacters_p.h"
#include "HostPlatform/StandardOrder.h"
#include "HostPlatform/Text.h"

#include <unicode/ubrk.h>
#include <unicode/ustring.h>

#include <QSet>

#include <algorithm>

namespace DesktopWorkspace::QelTextTools {

namespace {

// Opening word-break rules costs more than casing a page of text, so each thread keeps one.
UBreakIterator *wordBreaks()
{
    // Owns the iterator: its destructor runs when the thread ends, so callers borrow the pointer
    // and must not close it or hand it to another thread.
    struct Held
    {
        UBreakIterator *iterator = nullptr;
        ~Held()
        {
            if (iterator)
                ubrk_close(iterator);
        }
    };
    thread_local Held held;
    // A failed open leaves the pointer null, so the next call on this thread tries again.
    if (!held.iterator) {
        UErrorCode status = U_ZERO_ERROR;
        held.iterator = ubrk_open(UBRK_WORD, "", nullptr, 0, &status);
        if (U_FAILURE(status))
            held.iterator = nullptr;
    }
    return held.iterator;
}

// Every word capitalised by ICU's title-casing over its word boundaries.
QString titleCased(const QString &lower)
{
    if (lower.isEmpty())
        return lower;
    // Null is acceptable here, since u_strToTitle then opens a title-casing iterator of its own
    // for the call.
    UBreakIterator *breaks = wordBreaks();
    // Casing can lengthen a text, as "ß" at the start of a word becomes "Ss"; the 16 spare units
    // let small growth fit at the first attempt.
    QString out(lower.size() + 16, Qt::Uninitialized);
    for (int attempt = 0; attempt < 2; ++attempt) {
        // The status must start clean on each attempt, because ICU functions do nothing when
        // handed a failed one.
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length = u_strToTitle(reinterpret_cast<UChar *>(out.data()), int32_t(out.size()),
                                            reinterpret_cast<const UChar *>(lower.utf16()), int32_t(lower.size()),
                                            breaks, "", &status);
        // On overflow ICU still reports the length it needs, so the second attempt has exactly
        // enough room. An exact fit gives only a warning about the missing terminator, which
        // U_FAILURE does not count.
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
    // One unit is enough for plain ASCII. For "e" followed by a combining accent the second unit
    // is beyond ASCII, so the iterator is asked and the cut falls after the accent.
    qsizetype end = 1;
    // Between two ASCII units there is always a character boundary.
    if (word.front().unicode() >= 0x80 || (word.size() > 1 && word[1].unicode() >= 0x80)) {
        HostPlatform::Text::GraphemeIterator characters(word);
        end = characters.next();
    }
    // The word is rebuilt rather than changed in place because the first character can grow: "ß"
    // in upper case is "SS".
    const QString first = word.first(end);
    return (upper ? first.toUpper() : first.toLower()) + word.sliced(end);
}

// Only U+0020, so tabs and line ends at the edges of a line row stay.
QString trimmedBlanks(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    // The test against `end` comes first, so a text of blanks alone stops at its end and gives an
    // empty result.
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
        // Taken before the cursor advances, so a piece ends just before its separator.
        const qsizetype at = cursor.position();
        cursor.advance();
        if (!separates(c))
            continue;
        if (at > start)
            pieces.append(text.sliced(start, at - start).toString());
        // The next piece starts after the whole separator, which may be longer than one unit. With
        // two separators in a row `at` equals `start`, and no empty piece is added.
        start = cursor.position();
    }
    if (text.size() > start)
        pieces.append(text.sliced(start).toString());
    return pieces;
}

} // namespace

// A space goes between a lower-case ASCII letter or digit and an upper-case ASCII letter
// ("([a-z0-9])([A-Z])"), and before the last capital of a run that starts a capitalised word
// ("([A-Z]+)([A-Z][a-z])"); then the text splits at every character that is neither a
// letter nor a number. Both rules look at single UTF-16 units, so one pass does it all.
QStringList caseWords(QStringView text)
{
    const auto lower = [](QChar c) { return c.unicode() >= u'a' && c.unicode() <= u'z'; };
    const auto upper = [](QChar c) { return c.unicode() >= u'A' && c.unicode() <= u'Z'; };
    const auto digit = [](QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; };
    QStringList words;
    CharacterCursor cursor(text);
    qsizetype start = -1; // where the current word starts
    while (!cursor.atEnd()) {
        const QStringView c = cursor.peek();
        const qsizetype at = cursor.position();
        cursor.advance();
        if (!isLetterOrNumber(c)) {
            if (start >= 0)
                words.append(text.sliced(start, at - start).toString());
            start = -1;
            continue;
        }
        // "parseHTTPResponse2Go" gives "parse", "HTTP", "Response2" and "Go": H follows a
        // lower-case letter, R follows a capital and precedes "e", and G follows a digit. The
        // capitals inside "HTTP" fail all three tests.
        if (start >= 0 && upper(text[at]) && at > 0) {
            const QChar previous = text[at - 1];
            // A capital at the very end has no next unit, so a closing run such as "ABC" stays
            // whole.
            const bool next = at + 1 < text.size() && lower(text[at + 1]);
            if (lower(previous) || digit(previous) || (upper(previous) && next)) {
                words.append(text.sliced(start, at - start).toString());
                start = at;
            }
        }
        if (start < 0)
            start = at;
    }
    if (start >= 0)
        words.append(text.sliced(start).toString());
    return words;
}

QList<Row> convertCase(QStringView text)
{
    // Lower-casing has to wait until the split is done, since caseWords finds boundaries by the
    // capitals.
    QStringList lower = caseWords(text);
    for (QString &word : lower)
        word = word.toLower();
    QString pascal;
    pascal.reserve(text.size());
    for (const QString &word : lower) {
        const QChar first = word.front();
        // The same ASCII test as in withFirstCharacter, done here to spare the temporary strings.
        // Reading front() relies on caseWords giving no empty words.
        if (first.unicode() < 0x80 && (word.size() == 1 || word[1].unicode() < 0x80)) {
            pascal += first.toUpper();
            pascal += QStringView(word).sliced(1);
        } else {
            pascal += withFirstCharacter(word, true);
        }
    }
    const QString lowered = text.toString().toLower();
    // Words hold only letters and numbers, so the other separators replace "_" safely.
    const QString snake = lower.join(u'_');
    // "Hello World-2" keeps its space and hyphen in the first three rows, while its words give
    // "helloWorld2", "HelloWorld2" and "hello_world_2". QelTextToolsCompute::compute looks rows up
    // by these labels, so a renamed label must change there too.
    return {
        {QStringLiteral("UPPER"), text.toString().toUpper()},
        {QStringLiteral("lower"), lowered},
        {QStringLiteral("Title Case"), titleCased(lowered)},
        {QStringLiteral("camelCase"), withFirstCharacter(pascal, false)},
        {QStringLiteral("PascalCase"), pascal},
        {QStringLiteral("snake_case"), snake},
        {QStringLiteral("kebab-case"), QString(snake).replace(u'_', u'-')},
        {QStringLiteral("CONSTANT_CASE"), snake.toUpper()},
        {QStringLiteral("dot.case"), QString(snake).replace(u'_', u'.')},
    };
}

// Punctuation and capitals stay inside a word: "Hello, myWorld" gives two pieces here and three
// words in caseWords.
QStringList whitespaceWords(QStringView text)
{
    return splitAtCharacters(text, isWhitespaceCharacter);
}

QList<Row> stats(QStringView text)
{
    qsizetype characters = 0;
    qsizetype visible = 0;
    qsizetype sentences = 0;
    qsizetype words = 0;
    bool sentenceHasText = false;
    bool inWord = false;
    CharacterCursor cursor(text);
    while (!cursor.atEnd()) {
        const QStringView c = cursor.peek();
        cursor.advance();
        ++characters;
        const bool blank = isWhitespaceCharacter(c);
        if (!blank)
            ++visible;
        // Adds one at the first character of each word, so it must run before `inWord` is updated.
        words += !blank && !inWord;
        inWord = !blank;
        // A mark closes a sentence only if something other than blanks and marks came since the
        // last one: "Wait... what?" counts 2, as the second and third points add nothing.
        if (isChar(c, u'.') || isChar(c, u'!') || isChar(c, u'?')) {
            sentences += sentenceHasText;
            sentenceHasText = false;
        } else if (!blank) {
            sentenceHasText = true;
        }
    }
    // Text after the last mark counts as a sentence of its own.
    sentences += sentenceHasText;
    // A final line feed opens another line here: "a\n" has 2 lines, and an empty text has none.
    const qsizetype lines = text.isEmpty() ? 0 : text.count(u'\n') + 1;
    // Rounds up at 230 words a minute, so 230 words take 1 minute and 231 take 2.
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

// Sorts in place; lines the order treats as equal keep their places relative to each other.
void sortLines(QStringList &lines)
{
    const HostPlatform::StandardOrder order;
    std::stable_sort(lines.begin(), lines.end(), order);
}

QList<Row> lineOperations(QStringView text)
{
    const QStringList lines = text.toString().split(u'\n');
    QStringList sorted = lines;
    sortLines(sorted);
    QStringList unique;
    // The set answers whether a line was seen, while the list keeps first appearances in order: b,
    // a, b gives b, a.
    QSet<QString> seen;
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
    // The blanks are cut from the joined text, not from each line: " a\n b" becomes "a\n b", with
    // the second line's indent kept.
    return {
        {QStringLiteral("Sorted lines"), trimmedBlanks(sorted.join(u'\n'))},
        {QStringLiteral("Unique lines"), trimmedBlanks(unique.join(u'\n'))},
        {QStringLiteral("Reversed lines"), trimmedBlanks(reversed.join(u'\n'))},
        {QStringLiteral("Trimmed lines"), trimmedBlanks(trimmed.join(u'\n'))},
    };
}

} // namespace DesktopWorkspace::QelTextTools
