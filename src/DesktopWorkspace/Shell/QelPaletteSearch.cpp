#include "DesktopWorkspace/Shell/QelPaletteSearch.h"

#include <QList>

#include <algorithm>
#include <limits>

namespace DesktopWorkspace {

namespace {

// What one query word is worth by where it was found.
constexpr int titleWordEqual = 5;
constexpr int titleWordStart = 4;
constexpr int keywordEqual = 4;
constexpr int keywordStart = 3;
constexpr int insideTitle = 2;
constexpr int inOrder = 1;
constexpr int wholeTitle = 100;
constexpr int titleStart = 20;

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber();
}

bool isJoiningWord(QStringView word)
{
    return word == u"to" || word == u"into" || word == u"→" || word == u"->" || word == u"=>";
}

// The words of a title in lower case: runs of letters and digits.
QStringList titleWords(QStringView title)
{
    QStringList words;
    QString word;
    for (QChar c : title) {
        if (isWordCharacter(c)) {
            word += c.toLower();
        } else if (!word.isEmpty()) {
            words.append(word);
            word.clear();
        }
    }
    if (!word.isEmpty())
        words.append(word);
    return words;
}

// A typed word without the punctuation around it (".env", "json,").
QString queryWord(QStringView word)
{
    qsizetype start = 0;
    qsizetype end = word.size();
    while (start < end && !isWordCharacter(word[start]))
        ++start;
    while (end > start && !isWordCharacter(word[end - 1]))
        --end;
    return word.sliced(start, end - start).toString();
}

} // namespace

bool QelPaletteMatch::ranksAbove(const QelPaletteMatch &other) const
{
    if (byWords != other.byWords)
        return byWords;
    if (score != other.score)
        return score > other.score;
    return wordsLeftOver < other.wordsLeftOver;
}

QelPaletteSearch::QelPaletteSearch(QStringView query)
    : m_query(query.trimmed().toString().toLower())
{
    QStringList all;
    for (QStringView word : QStringView(m_query).split(u' ', Qt::SkipEmptyParts)) {
        if (isJoiningWord(word)) {
            all.append(word.toString());
            continue;
        }
        if (QString bare = queryWord(word); !bare.isEmpty())
            m_words.append(bare);
    }
    // "to" alone is a word to find.
    if (m_words.isEmpty())
        m_words = all;
    for (QChar c : std::as_const(m_query)) {
        if (isWordCharacter(c))
            m_letters += c;
    }
}

std::optional<QelPaletteMatch> QelPaletteSearch::match(QStringView title, const QStringList &keywords) const
{
    if (isEmpty())
        return QelPaletteMatch{};
    const QString lower = title.toString().toLower();
    if (std::optional<QelPaletteMatch> found = byWords(lower, keywords)) {
        if (lower == m_query)
            found->score += wholeTitle;
        else if (lower.startsWith(m_query))
            found->score += titleStart;
        return found;
    }
    return byLetters(title);
}

std::optional<QelPaletteMatch> QelPaletteSearch::byWords(const QString &title, const QStringList &keywords) const
{
    if (m_words.isEmpty())
        return std::nullopt;
    const QStringList words = titleWords(title);
    QList<bool> named(words.size(), false);
    QList<qsizetype> places; // where in the title each word typed was found, in the order typed
    int score = 0;
    for (const QString &typed : m_words) {
        int best = 0;
        qsizetype place = -1;
        for (qsizetype i = 0; i < words.size(); ++i) {
            const int worth = words[i] == typed ? titleWordEqual : words[i].startsWith(typed) ? titleWordStart : 0;
            if (worth > best) {
                best = worth;
                place = i;
            }
        }
        for (const QString &keyword : keywords) {
            const int worth = keyword == typed ? keywordEqual : keyword.startsWith(typed) ? keywordStart : 0;
            if (worth > best) {
                best = worth;
                place = -1;
            }
        }
        if (best == 0 && typed.size() >= 2 && title.contains(typed))
            best = insideTitle;
        if (best == 0)
            return std::nullopt;
        score += best;
        if (place >= 0) {
            named[place] = true;
            places.append(place);
        }
    }
    if (places.size() >= 2 && std::is_sorted(places.begin(), places.end())
        && std::adjacent_find(places.begin(), places.end()) == places.end())
        score += inOrder;
    return QelPaletteMatch{true, score, int(std::count(named.begin(), named.end(), false))};
}

// The letters typed, in order, across the title's words: a run of them in one word begins at
// the word's first letter and may skip letters inside it ("jsnfmt": JSON Formatter); words
// may be skipped. A letter is worth 3 where it begins a word, 2 right after the letter before
// and 1 further on in the word, which ranks the closer spellings first.
std::optional<QelPaletteMatch> QelPaletteSearch::byLetters(QStringView title) const
{
    const qsizetype m = m_letters.size();
    if (m < 2)
        return std::nullopt;
    QString text;
    QList<bool> startsWord;
    QList<int> wordOf;
    for (qsizetype i = 0; i < title.size(); ++i) {
        if (!isWordCharacter(title[i]))
            continue;
        const bool afterGap = i == 0 || !isWordCharacter(title[i - 1]);
        const bool camel = i > 0 && title[i].isUpper() && title[i - 1].isLower();
        startsWord.append(afterGap || camel);
        wordOf.append((wordOf.isEmpty() ? -1 : wordOf.last()) + (startsWord.last() ? 1 : 0));
        text += title[i].toLower();
    }
    const qsizetype n = text.size();
    constexpr int none = std::numeric_limits<int>::min() / 2;
    // best[j]: the best worth of the letters so far with the last found at j.
    QList<int> best(n, none);
    for (qsizetype j = 0; j < n; ++j) {
        if (text[j] == m_letters[0] && startsWord[j])
            best[j] = 3;
    }
    for (qsizetype i = 1; i < m; ++i) {
        QList<int> next(n, none);
        for (qsizetype j = 1; j < n; ++j) {
            if (text[j] != m_letters[i])
                continue;
            for (qsizetype k = 0; k < j; ++k) {
                if (best[k] == none || (!startsWord[j] && wordOf[k] != wordOf[j]))
                    continue;
                const int worth = startsWord[j] ? 3 : k == j - 1 ? 2 : 1;
                next[j] = std::max(next[j], best[k] + worth);
            }
        }
        best = std::move(next);
    }
    const int worth = best.isEmpty() ? none : *std::max_element(best.begin(), best.end());
    if (worth == none)
        return std::nullopt;
    return QelPaletteMatch{false, worth, 0};
}

} // namespace DesktopWorkspace
