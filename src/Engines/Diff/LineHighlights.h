#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

namespace DiffFeature {

// A half-open range [start, end) of UTF-16 offsets into one line's text.
struct TextRange
{
    qint64 start = 0;
    qint64 end = 0;

    friend bool operator==(const TextRange &, const TextRange &) = default;
};

// The changed stretches of a removed line and the added line paired with it. Each list
// is in increasing order; ranges never overlap or touch.
struct LineHighlights
{
    QList<TextRange> oldRanges;
    QList<TextRange> newRanges;
    bool isSimplified = false; // a size limit made some stretch marked whole

    friend bool operator==(const LineHighlights &, const LineHighlights &) = default;
};

// Token stage first (words, whitespace runs, single other characters), then the
// characters of each changed chunk.
LineHighlights lineHighlights(QStringView oldText, QStringView newText);
// Offsets relative to each chunk's start.
LineHighlights characterHighlights(QStringView oldChunk, QStringView newChunk);

// Maximal runs of word characters (letters, numbers, "_"), maximal runs of whitespace,
// and every other character (a grapheme cluster) on its own. Joined, they give the text.
QStringList diffTokens(QStringView text);

// The ranges covered by the marked elements (`marked[i]` for `elements[i]`).
QList<TextRange> mergedRanges(const QStringList &elements, const std::vector<bool> &marked);

// Pairs above these sizes are marked whole.
inline constexpr qint64 tokenPairLimit = 250'000;
inline constexpr qint64 characterPairLimit = 65'536;

} // namespace DiffFeature
