/*
 * Judges an edit by comparing two things between input and edit: the number of non-blank lines and
 * the distinct words in order of first appearance. The check first counts words of the input that
 * the edit lost, then words of the edit that the input lacked, and turns both counts into one
 * verdict. Spelling changes, completed words and neutral literals are forgiven before counting, so
 * the thresholds see only real loss or gain. The layout helper is separate from the verdict and
 * restores line ends and final breaks before an edit is compared or offered.
 */
#include "Engines/InputRepair/QelAIEditCheck.h"

#include <algorithm>

namespace DesktopWorkspace {

namespace {

constexpr qsizetype listedWords = 5;

// The content words of a text in the order they first appear.
QStringList orderedWords(const QString &text)
{
    // The set answers whether a word was seen, while the list keeps the order that the missing and
    // added lists rely on. A start of -1 means no word is open.
    QStringList words;
    QSet<QString> seen;
    qsizetype start = -1;
    const auto close = [&](qsizetype end) {
        // Length is counted in UTF-16 units, so "id" is dropped and "key" is kept.
        if (start >= 0 && end - start > 2) {
            QString word = text.mid(start, end - start);
            if (!seen.contains(word)) {
                seen.insert(word);
                words.append(std::move(word));
            }
        }
        start = -1;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A surrogate pair is one letter or number; its halves are judged together.
        char32_t code = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            code = QChar::surrogateToUcs4(c, text[i + 1]);
        const bool wordy = code == U'_' || QChar::isLetterOrNumber(code);
        if (wordy && start < 0)
            start = i;
        else if (!wordy)
            close(i);
        // Steps over the low half of a pair. Judged alone it would not be a letter and would split
        // the word.
        if (code > 0xFFFF)
            ++i;
    }
    // Closes a word that runs up to the end of the text, which no separator has ended.
    close(text.size());
    return words;
}

// One word extends the other: a word cut short and completed, or a suffix dropped.
bool extends(const QString &a, const QString &b)
{
    return a.startsWith(b) || b.startsWith(a);
}

// At most `limit` single-character edits apart (insertions, deletions, substitutions).
bool withinEdits(QStringView a, QStringView b, int limit)
{
    // Each edit changes the length by at most one, so a larger difference in length already rules
    // the pair out.
    if (std::abs(a.size() - b.size()) > limit)
        return false;
    // One row of the edit distance table is enough: before row i is filled, row[j] still holds the
    // distance between the first i-1 characters of a and the first j of b.
    QList<int> row(b.size() + 1);
    for (qsizetype j = 0; j <= b.size(); ++j)
        row[j] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = int(i);
        int best = row[0];
        for (qsizetype j = 1; j <= b.size(); ++j) {
            // The old value must be saved before it is overwritten, because it is the diagonal
            // neighbour of the next column.
            const int above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
            best = std::min(best, row[j]);
        }
        // The smallest value of a row never shrinks in later rows, so the final distance cannot
        // come back under the limit.
        if (best > limit)
            return false;
    }
    return row[b.size()] <= limit;
}

// A misread character or two: one edit in a short word, two in a longer one.
bool looksAlike(const QString &a, const QString &b)
{
    // The shorter word sets the limit: "port" and "part" match with one edit, while ord_l2a and
    // ord_12a, seven characters long, could differ by two.
    return withinEdits(a, b, std::min(a.size(), b.size()) <= 5 ? 1 : 2);
}

qsizetype trailingBreaks(QStringView text)
{
    qsizetype end = text.size();
    while (end > 0 && (text[end - 1] == u'\n' || text[end - 1] == u'\r'))
        --end;
    return text.size() - end;
}

} // namespace

QSet<QString> QelAIEditCheck::contentWords(const QString &text)
{
    const QStringList words = orderedWords(text);
    return QSet<QString>(words.cbegin(), words.cend());
}

int QelAIEditCheck::nonBlankLineCount(const QString &text)
{
    int count = 0;
    for (QStringView line : QStringView(text).split(u'\n')) {
        // Splitting at line feeds leaves the carriage return of a CRLF pair on the line, so it has
        // to count as blank too: "a\r\n\r\nb" has two non-blank lines.
        if (std::any_of(line.cbegin(), line.cend(), [](QChar c) { return c != u' ' && c != u'\t' && c != u'\r'; }))
            ++count;
    }
    return count;
}

bool QelAIEditCheck::isNeutralWord(const QString &word)
{
    static const QSet<QString> neutral{QStringLiteral("null"), QStringLiteral("true"), QStringLiteral("false"),
                                       QStringLiteral("none"), QStringLiteral("yes"),  QStringLiteral("no")};
    return neutral.contains(word.toLower());
}

QelAIEditCheck QelAIEditCheck::of(const QString &input, const QString &edit, Options options)
{
    QelAIEditCheck check;
    check.linesBefore = nonBlankLineCount(input);
    check.linesAfter = nonBlankLineCount(edit);

    const QStringList before = orderedWords(input);
    const QStringList after = orderedWords(edit);
    const QSet<QString> beforeSet(before.cbegin(), before.cend());
    const QSet<QString> afterSet(after.cbegin(), after.cend());
    QSet<QString> beforeFolded, afterFolded;
    for (const QString &word : before)
        beforeFolded.insert(word.toCaseFolded());
    for (const QString &word : after)
        afterFolded.insert(word.toCaseFolded());
    check.wordsBefore = int(before.size());

    // A change of letter case, or None written as null, is a repair of spelling, not of content.
    for (const QString &word : before) {
        if (afterSet.contains(word) || afterFolded.contains(word.toCaseFolded()) || isNeutralWord(word))
            continue;
        // Tested last because it scans the whole edit for each word; the set lookups above settle
        // the common cases.
        if (std::any_of(after.cbegin(), after.cend(), [&](const QString &other) { return extends(word, other); }))
            continue;
        // The counter takes in every missing word, while the list stops at five, so the verdict
        // must use the counter.
        ++check.wordsMissing;
        if (check.missing.size() < listedWords)
            check.missing.append(word);
    }

    int addedCount = 0;
    for (const QString &word : after) {
        if (beforeSet.contains(word) || isNeutralWord(word) || beforeFolded.contains(word.toCaseFolded()))
            continue;
        if (std::any_of(before.cbegin(), before.cend(), [&](const QString &other) {
                // The look-alike allowance covers added words only; the old spelling of a
                // corrected word still counts as missing above.
                return extends(word, other) || (options.acceptsLookAlikes && looksAlike(word, other));
            }))
            continue;
        ++addedCount;
        if (check.added.size() < listedWords)
            check.added.append(word);
    }

    const bool linesDropped = options.countsLines && check.linesBefore >= 2 && check.linesAfter < check.linesBefore;
    // At least one word may go, and a fifth rounded down from five words on: 4 words allow 1, 9
    // allow 1 and 12 allow 2.
    const int allowed = check.wordsBefore < 5 ? 1 : check.wordsBefore / 5;
    const bool wordsDropped = check.wordsMissing > allowed;
    // With four words, three missing is most (6 > 4) but two is not (4 > 4 fails). An input
    // without content words, such as bare numbers, is measured by its lines instead.
    const bool mostGone = check.wordsBefore > 0 ? check.wordsMissing * 2 > check.wordsBefore
                                                : check.linesAfter * 2 < check.linesBefore;
    // The order matters: a replacement also drops words, and an edit that both drops too much and
    // adds something is reported as removing unless most of the input is gone.
    if (addedCount > 0 && mostGone)
        check.verdict = Verdict::replaces;
    else if (linesDropped || wordsDropped)
        check.verdict = Verdict::removes;
    else if (addedCount > 0)
        check.verdict = Verdict::adds;
    return check;
}

QString QelAIEditCheck::summary() const
{
    switch (verdict) {
    case Verdict::keeps: return {};
    case Verdict::removes: return QStringLiteral("removes content");
    case Verdict::adds:
        // Names at most three of the up to five listed words; the minimum keeps first() within the
        // list's size.
        return QStringLiteral("adds words the input never held (") + added.first(std::min<qsizetype>(3, added.size())).join(u", ")
               + u')';
    case Verdict::replaces: return QStringLiteral("replaces most of the input");
    }
    return {};
}

QString QelAIEditCheck::withInputLayout(const QString &input, const QString &edit)
{
    QString shaped = edit;
    // Line ends as the input has them: a model answers with line feeds alone.
    const bool crlf = input.contains(u"\r\n");
    // Skipped when the edit has any carriage return, since replacing the line feed of an existing
    // CRLF would double the return.
    if (crlf && !shaped.contains(u'\r'))
        shaped.replace(u'\n', QStringLiteral("\r\n"));
    // The edit's own final breaks go first so that the input's are not added to them: for an input
    // ending in "\r\n", the edit "a\nb" becomes "a\r\nb\r\n".
    shaped.chop(trailingBreaks(shaped));
    return shaped + input.right(trailingBreaks(input));
}

} // namespace DesktopWorkspace
