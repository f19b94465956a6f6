/*
 * Marks what changed between a removed and an added line in two stages. lineHighlights splits both
 * lines into tokens, aligns them with a longest common subsequence table, and hands each stretch
 * between matches to characterHighlights, which runs myersDiff over grapheme clusters and merges
 * the marks into ranges. Elements are views into the caller's text, so offsets are found by adding
 * up view sizes. The two sides of a comparison share one IdTable, because ids from different
 * tables do not compare.
 */
#include "Engines/Diff/LineHighlights.h"

#include "Engines/Diff/MyersDiff.h"
#include "HostPlatform/Text.h"

#include <QHash>
#include <QTextBoundaryFinder>

#include <deque>

namespace DiffFeature {

namespace {

using Pieces = std::vector<QStringView>;

// The grapheme clusters of a text, as the user sees its characters, viewing the text.
Pieces characters(QStringView text)
{
    Pieces result;
    result.reserve(text.size());
    if (HostPlatform::Text::isAscii(text)) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            // CR LF is one grapheme cluster, so the ASCII shortcut keeps it whole as the boundary
            // finder would: "a\r\nb" gives "a", "\r\n", "b".
            const qsizetype length = text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n' ? 2 : 1;
            result.push_back(text.sliced(i, length));
            i += length - 1;
        }
        return result;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        if (end > start)
            result.push_back(text.sliced(start, end - start));
        start = end;
    }
    return result;
}

// Only the first code point decides a cluster's class, so "e" followed by a combining accent still
// counts as a word character. A lone surrogate is returned as its own unit value.
char32_t firstCodePoint(QStringView character)
{
    if (character.isEmpty())
        return 0;
    if (character.size() > 1 && character[0].isHighSurrogate() && character[1].isLowSurrogate())
        return QChar::surrogateToUcs4(character[0], character[1]);
    return character[0].unicode();
}

bool isWordCharacter(QStringView character)
{
    const char32_t c = firstCodePoint(character);
    if (c < 0x80)
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
    return QChar::isLetterOrNumber(c);
}

bool isWhitespaceCharacter(QStringView character)
{
    return QChar::isSpace(firstCodePoint(character));
}

// Tokens as views of the text: adjacent characters of one run are adjacent in memory.
Pieces tokens(QStringView text)
{
    Pieces result;
    enum class Class { none, word, space, other } previous = Class::none;
    for (const QStringView character : characters(text)) {
        const Class current = isWordCharacter(character) ? Class::word
                              : isWhitespaceCharacter(character) ? Class::space
                                                                 : Class::other;
        // Grows the last view over its neighbour instead of copying, which works because the
        // characters are consecutive slices of one text. "ab  +=" gives "ab", "  ", "+", "=".
        if (current != Class::other && current == previous)
            result.back() = QStringView(result.back().data(), result.back().size() + character.size());
        else
            result.push_back(character);
        previous = current;
    }
    return result;
}

// Equal elements get equal ids; equality is canonical equivalence. Keys view the
// compared texts, or normalised copies the table keeps.
class IdTable
{
public:
    int32_t idOf(QStringView element)
    {
        QStringView key = element;
        // Text wholly below U+0300 is already in form C, so only a unit from there upward costs a
        // normalisation. "e" plus U+0301 becomes U+00E9 and so gets the id of the precomposed
        // letter.
        for (const QChar c : element) {
            if (c.unicode() >= 0x300) {
                // The hash key is only a view, so the normalised string has to live as long as the
                // table does.
                m_normalized.push_back(element.toString().normalized(QString::NormalizationForm_C));
                key = m_normalized.back();
                break;
            }
        }
        const auto found = m_ids.constFind(key);
        if (found != m_ids.constEnd())
            return *found;
        const int32_t id = int32_t(m_ids.size());
        m_ids.insert(key, id);
        return id;
    }

    std::vector<int32_t> idsOf(const Pieces &elements)
    {
        std::vector<int32_t> ids;
        ids.reserve(elements.size());
        for (const QStringView element : elements)
            ids.push_back(idOf(element));
        return ids;
    }

private:
    QHash<QStringView, int32_t> m_ids;
    std::deque<QString> m_normalized;
};

qint64 utf16Length(const Pieces &elements, size_t from, size_t to)
{
    qint64 length = 0;
    for (size_t i = from; i < to; ++i)
        length += elements[i].size();
    return length;
}

// Consecutive pieces of one text, as one view.
QStringView joined(const Pieces &elements, size_t from, size_t to)
{
    // When a chunk has no tokens on one side, `from` may equal the element count, so the first
    // element must not be read.
    if (from >= to)
        return {};
    return QStringView(elements[from].data(), utf16Length(elements, from, to));
}

QList<TextRange> wholeRange(QStringView text)
{
    if (text.isEmpty())
        return {};
    return {TextRange{0, text.size()}};
}

// Unmarked elements advance the offset too, and a marked element that starts where the last range
// ends extends it. Sizes 2, 1, 3 with marks true, true, false give the single range [0, 3).
// Elements beyond the end of `marked` count as unmarked.
template <typename List>
QList<TextRange> rangesOf(const List &elements, const std::vector<bool> &marked)
{
    QList<TextRange> ranges;
    qint64 offset = 0;
    for (qsizetype i = 0; i < qsizetype(elements.size()); ++i) {
        const qint64 end = offset + elements[i].size();
        if (size_t(i) < marked.size() && marked[i]) {
            if (!ranges.isEmpty() && ranges.last().end == offset)
                ranges.last().end = end;
            else
                ranges.append(TextRange{offset, end});
        }
        offset = end;
    }
    return ranges;
}

} // namespace

QStringList diffTokens(QStringView text)
{
    QStringList result;
    for (const QStringView token : tokens(text))
        result.append(token.toString());
    return result;
}

QList<TextRange> mergedRanges(const QStringList &elements, const std::vector<bool> &marked)
{
    return rangesOf(elements, marked);
}

LineHighlights characterHighlights(QStringView oldChunk, QStringView newChunk)
{
    const Pieces oldCharacters = characters(oldChunk);
    const Pieces newCharacters = characters(newChunk);
    const qint64 p = oldCharacters.size();
    const qint64 q = newCharacters.size();
    // The limit itself is still compared: 256 by 256 characters run through the diff, 257 by 256
    // do not.
    if (p * q > characterPairLimit)
        return {wholeRange(oldChunk), wholeRange(newChunk), true};

    IdTable table;
    const std::vector<int32_t> oldIds = table.idsOf(oldCharacters);
    const std::vector<int32_t> newIds = table.idsOf(newCharacters);
    const EditScript script = myersDiff(oldIds, newIds);

    if (p > 0 && q > 0) {
        // "cat" against "dog" keeps 0 of 3 characters, so both are marked whole. "color" against
        // "colour" keeps 5, and 2 * 5 is not below 6, so only the "u" is marked. isSimplified
        // stays false here because no size limit was involved.
        bool allWords = true;
        for (const QStringView c : oldCharacters)
            allWords = allWords && isWordCharacter(c);
        for (const QStringView c : newCharacters)
            allWords = allWords && isWordCharacter(c);
        qint64 kept = p;
        for (const bool removed : script.removed)
            kept -= removed;
        // A word replaced by a mostly different word reads as one replacement.
        if (allWords && 2 * kept < std::max(p, q))
            return {wholeRange(oldChunk), wholeRange(newChunk), false};
    }
    return {rangesOf(oldCharacters, script.removed), rangesOf(newCharacters, script.inserted), false};
}

LineHighlights lineHighlights(QStringView oldText, QStringView newText)
{
    const Pieces oldTokens = tokens(oldText);
    const Pieces newTokens = tokens(newText);
    const qsizetype f = qsizetype(oldTokens.size());
    const qsizetype e = qsizetype(newTokens.size());
    if (qint64(f) * qint64(e) > tokenPairLimit)
        return {wholeRange(oldText), wholeRange(newText), true};

    IdTable table;
    const std::vector<int32_t> t = table.idsOf(oldTokens);
    const std::vector<int32_t> u = table.idsOf(newTokens);

    // Longest common subsequence lengths of the suffixes T[i...] and U[j...]. With at
    // most 250,000 cells the shorter side has at most 500 tokens, so 16 bits suffice.
    const qsizetype width = e + 1;
    // The extra row and column stay zero and stand for an exhausted side, so the fill below needs
    // no edge cases.
    std::vector<uint16_t> lcs(size_t(f + 1) * size_t(width), 0);
    auto at = [&](qsizetype i, qsizetype j) -> uint16_t & { return lcs[size_t(i) * width + j]; };
    for (qsizetype i = f - 1; i >= 0; --i) {
        for (qsizetype j = e - 1; j >= 0; --j) {
            at(i, j) = t[i] == u[j] ? uint16_t(at(i + 1, j + 1) + 1)
                                    : std::max(at(i + 1, j), at(i, j + 1));
        }
    }

    LineHighlights result;
    qsizetype i = 0;
    qsizetype j = 0;
    qint64 oldOffset = 0;
    qint64 newOffset = 0;
    for (;;) {
        while (i < f && j < e && t[i] == u[j]) {
            oldOffset += oldTokens[i].size();
            newOffset += newTokens[j].size();
            ++i;
            ++j;
        }
        if (i >= f && j >= e)
            break;
        const qsizetype i0 = i;
        const qsizetype j0 = j;
        // Collects unmatched tokens up to the next match or the end of both lines. On a tie the
        // old side advances first. The `j >= e` test comes before the table lookup so that column
        // e + 1 is never read.
        while (!(i < f && j < e && t[i] == u[j]) && !(i >= f && j >= e)) {
            if (i < f && (j >= e || at(i + 1, j) >= at(i, j + 1)))
                ++i;
            else
                ++j;
        }
        // At least one matching token lies between two chunks, so ranges from different chunks
        // cannot touch and need no merging. For "a = 1" against "a = 20" the only chunk is "1"
        // against "20", giving [4, 5) and [4, 6).
        const LineHighlights chunk = characterHighlights(joined(oldTokens, i0, i), joined(newTokens, j0, j));
        // Chunk ranges start from 0, so they are shifted by the offsets of the chunk's start;
        // those offsets may move past the chunk only after this.
        for (const TextRange &range : chunk.oldRanges)
            result.oldRanges.append({range.start + oldOffset, range.end + oldOffset});
        for (const TextRange &range : chunk.newRanges)
            result.newRanges.append({range.start + newOffset, range.end + newOffset});
        oldOffset += utf16Length(oldTokens, i0, i);
        newOffset += utf16Length(newTokens, j0, j);
        result.isSimplified = result.isSimplified || chunk.isSimplified;
    }
    return result;
}

} // namespace DiffFeature
