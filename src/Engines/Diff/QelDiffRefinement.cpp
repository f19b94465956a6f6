/*
 * Pairs removed lines with added ones by the words they share, then cuts each pair into parts
 * highlighted where the two differ. pairChangedLines chooses the pairs; refinePair splits both
 * lines into tokens, markTokens marks those outside a common subsequence, and partsFromTokens
 * joins runs with equal marks. Tokens are views into the line, and the string passed as owner goes
 * along to make the parts' text. The token and mark lists are kept per thread and refilled for
 * each pair.
 */
#include "Engines/Diff/QelDiffRefinement.h"

#include "HostPlatform/Text.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace DesktopWorkspace::QelDiffRefinement {

namespace {

using Part = QelDiffResult::Part;

// Calls `visit` with each extended grapheme cluster of `line`; ASCII text has one per unit
// (lines hold no CR, so no CR LF cluster).
template<typename Visit>
void forEachCharacter(QStringView line, Visit visit)
{
    if (HostPlatform::Text::isAscii(line)) {
        for (qsizetype i = 0; i < line.size(); ++i)
            visit(line.sliced(i, 1));
        return;
    }
    HostPlatform::Text::GraphemeIterator clusters(line);
    qsizetype start = 0;
    for (qsizetype end = clusters.next(); end >= 0; end = clusters.next()) {
        if (end > start)
            visit(line.sliced(start, end - start));
        start = end;
    }
}

bool isWhitespaceCharacter(QStringView character)
{
    return !character.isEmpty() && character.front().isSpace();
}

bool isSeparator(QStringView character)
{
    // A separator followed by a combining mark is a longer cluster and therefore counts as
    // ordinary text.
    if (character.size() != 1)
        return false;
    switch (character.front().unicode()) {
    case u',': case u';': case u':': case u'(': case u')': case u'[':
    case u']': case u'{': case u'}': case u'<': case u'>': case u'=':
        return true;
    default:
        return false;
    }
}

// Most tokens differ in length or in their first unit, which settles them without a call.
bool sameToken(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    // This branch also takes empty tokens, so front() below always has a unit to read. Equality is
    // by UTF-16 units, without normalisation.
    if (a.size() <= 8)
        return std::equal(a.begin(), a.end(), b.begin());
    return a.front() == b.front() && a == b;
}

// Word tokens of an ASCII line, where every unit is a character: classified by unit, with
// no cluster views to build.
void asciiWordTokens(QStringView line, QList<QStringView> &tokens)
{
    enum Kind : char { other, space, separator };
    // Has to agree with isSeparator and isWhitespaceCharacter, or a line would be split
    // differently once it held a non-ASCII character. "f(x+1)" gives "f", "(", "x+1", ")", since
    // "+" is no separator.
    const auto kindOf = [](char16_t u) {
        switch (u) {
        case u',': case u';': case u':': case u'(': case u')': case u'[':
        case u']': case u'{': case u'}': case u'<': case u'>': case u'=':
            return separator;
        case u' ': case u'\t': case u'\n': case u'\v': case u'\f': case u'\r':
            return space;
        default:
            return other;
        }
    };
    const char16_t *units = line.utf16();
    const qsizetype size = line.size();
    qsizetype start = 0;
    while (start < size) {
        const Kind kind = kindOf(units[start]);
        qsizetype end = start + 1;
        if (kind != separator) {
            while (end < size && kindOf(units[end]) == kind)
                ++end;
        }
        tokens.append(line.sliced(start, end - start));
        start = end;
    }
}

TokenBag bagOf(QStringView line)
{
    TokenBag bag;
    for (QStringView token : wordTokens(line)) {
        // Whitespace is left out so that indentation and spacing do not affect which lines are
        // paired.
        if (std::all_of(token.begin(), token.end(), [](QChar c) { return c.isSpace(); }))
            continue;
        ++bag[token];
    }
    return bag;
}

// Two removed and three added lines give (0, 0), (1, 1) and (none, 2).
QList<PairingEntry> pairByPosition(qsizetype h, qsizetype l)
{
    QList<PairingEntry> pairing;
    pairing.reserve(std::max(h, l));
    for (qsizetype t = 0; t < std::max(h, l); ++t)
        pairing.append({t < h ? std::optional(t) : std::nullopt, t < l ? std::optional(t) : std::nullopt});
    return pairing;
}

Part wholeLine(QStringView line, const QString &owner, std::optional<quint32> highlight = std::nullopt)
{
    // An empty line becomes one space and drops the requested highlight.
    if (line.isEmpty())
        return Part{QStringLiteral(" "), std::nullopt};
    return Part{HostPlatform::Text::sharedSlice(owner, line), highlight};
}

// Scratch lists of one thread, reused for every pair it refines.
struct Scratch
{
    QList<QStringView> x;
    QList<QStringView> y;
    QList<bool> marksX;
    QList<bool> marksY;
};

// Each call on a thread returns the same lists, so their contents last only until the next pair is
// tokenised there.
Scratch &scratch()
{
    thread_local Scratch lists;
    return lists;
}

std::pair<QList<Part>, QList<Part>> refinedTokens(Scratch &lists, bool widen, const QString &ownerX,
                                                  const QString &ownerY)
{
    markTokens(lists.x, lists.y, lists.marksX, lists.marksY);
    if (widen) {
        widenWhitespaceMarks(lists.marksX, lists.x);
        widenWhitespaceMarks(lists.marksY, lists.y);
    }
    return {partsFromTokens(lists.x, lists.marksX, QelDiffResult::removedHighlight, ownerX),
            partsFromTokens(lists.y, lists.marksY, QelDiffResult::addedHighlight, ownerY)};
}

} // namespace

// Each line appears once and pairs never cross: both sides' indices only increase through the
// result.
QList<PairingEntry> pairChangedLines(const QList<QStringView> &removed, const QList<QStringView> &added)
{
    const qsizetype h = removed.size();
    const qsizetype l = added.size();
    QList<PairingEntry> pairing;
    if (h == 0 || l == 0) {
        for (qsizetype i = 0; i < h; ++i)
            pairing.append({i, std::nullopt});
        for (qsizetype j = 0; j < l; ++j)
            pairing.append({std::nullopt, j});
        return pairing;
    }
    // Too many cells for a full table, so lines are matched by position without looking at their
    // text.
    if (h * l > similarityCellLimit)
        return pairByPosition(h, l);

    QList<TokenBag> removedBags;
    QList<TokenBag> addedBags;
    for (QStringView line : removed)
        removedBags.append(bagOf(line));
    for (QStringView line : added)
        addedBags.append(bagOf(line));

    const qsizetype width = l + 1;
    std::vector<double> score((h + 1) * width, 0.0);
    std::vector<double> similarity(h * l, 0.0);
    // S(i, j) is the best total similarity of the removed lines from i and the added lines from j.
    // The last row and column stay 0 for a side that has run out, so the table is filled from the
    // end.
    auto S = [&](qsizetype i, qsizetype j) -> double & { return score[i * width + j]; };
    for (qsizetype i = h - 1; i >= 0; --i) {
        for (qsizetype j = l - 1; j >= 0; --j) {
            const double sim = lineSimilarity(removedBags[i], addedBags[j]);
            similarity[i * l + j] = sim;
            S(i, j) = std::max(std::max(S(i + 1, j), S(i, j + 1)), sim + S(i + 1, j + 1));
        }
    }
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < h) {
        // Retraces the choices made in the table. The sums are floating point, hence the
        // tolerance. Pairing wins a tie against leaving a line alone, and between two lone lines
        // the added one goes first.
        if (j < l && std::abs(S(i, j) - (similarity[i * l + j] + S(i + 1, j + 1))) < 1e-9) {
            pairing.append({i, j});
            ++i;
            ++j;
        } else if (j < l && S(i, j + 1) >= S(i + 1, j)) {
            pairing.append({std::nullopt, j});
            ++j;
        } else {
            pairing.append({i, std::nullopt});
            ++i;
        }
    }
    // The loop above ends with the removed lines, so added lines may still be left over.
    for (; j < l; ++j)
        pairing.append({std::nullopt, j});
    return pairing;
}

// The share of common tokens, counting repeats, plus 0.05. "a b c" against "a b d" shares 2 of 3
// and scores about 0.717. The 0.05 makes pairing two unlike lines score more than leaving both
// alone, so one removed and one added line are paired even with nothing in common.
double lineSimilarity(const TokenBag &removed, const TokenBag &added)
{
    int removedTotal = 0;
    int addedTotal = 0;
    for (int count : removed)
        removedTotal += count;
    for (int count : added)
        addedTotal += count;
    const int most = std::max(removedTotal, addedTotal);
    if (most == 0)
        return 0.05;
    int shared = 0;
    for (auto it = removed.cbegin(); it != removed.cend(); ++it)
        shared += std::min(it.value(), added.value(it.key(), 0));
    return double(shared) / double(most) + 0.05;
}

QList<QStringView> wordTokens(QStringView line)
{
    QList<QStringView> tokens;
    wordTokensInto(line, tokens);
    return tokens;
}

void wordTokensInto(QStringView line, QList<QStringView> &tokens)
{
    tokens.clear();
    if (HostPlatform::Text::isAscii(line)) {
        asciiWordTokens(line, tokens);
        return;
    }
    qsizetype start = 0;
    qsizetype length = 0;
    bool previousWasWhitespace = false;
    // Closes the run collected so far; with no run open it adds nothing, so separators in a row
    // produce no empty tokens.
    const auto emitCurrent = [&] {
        if (length > 0)
            tokens.append(line.sliced(start, length));
        length = 0;
    };
    forEachCharacter(line, [&](QStringView character) {
        const qsizetype at = character.data() - line.data();
        if (isSeparator(character)) {
            emitCurrent();
            tokens.append(character);
            return;
        }
        const bool whitespace = isWhitespaceCharacter(character);
        // previousWasWhitespace may be stale after a separator, but then the length is 0 and it is
        // not consulted.
        if (length > 0 && whitespace != previousWasWhitespace)
            emitCurrent();
        if (length == 0)
            start = at;
        length += character.size();
        previousWasWhitespace = whitespace;
    });
    emitCurrent();
}

QList<QStringView> characterTokens(QStringView line)
{
    QList<QStringView> tokens;
    characterTokensInto(line, tokens);
    return tokens;
}

void characterTokensInto(QStringView line, QList<QStringView> &tokens)
{
    tokens.clear();
    forEachCharacter(line, [&](QStringView character) { tokens.append(character); });
}

// True marks a token outside the common subsequence, that is, a changed one.
std::pair<QList<bool>, QList<bool>> tokenLCS(const QList<QStringView> &x, const QList<QStringView> &y)
{
    QList<bool> marksX;
    QList<bool> marksY;
    markTokens(x, y, marksX, marksY);
    return {marksX, marksY};
}

// Everything starts as changed and matches are cleared. The shared start and end are matched
// first, so the table covers only the middle. For "f(a, b)" against "f(a, c)" that leaves "b"
// against "c", which stay marked.
void markTokens(const QList<QStringView> &x, const QList<QStringView> &y, QList<bool> &marksX, QList<bool> &marksY)
{
    const qsizetype xs = x.size();
    const qsizetype ys = y.size();
    marksX.fill(true, xs);
    marksY.fill(true, ys);
    qsizetype p = 0;
    while (p < xs && p < ys && sameToken(x[p], y[p])) {
        marksX[p] = marksY[p] = false;
        ++p;
    }
    qsizetype q = 0;
    // The bound stops the suffix from reusing tokens of the prefix: for a a against a a a the
    // prefix takes two, nothing is left on the first side, and the third "a" stays marked.
    while (q < std::min(xs - p, ys - p) && sameToken(x[xs - 1 - q], y[ys - 1 - q])) {
        marksX[xs - 1 - q] = marksY[ys - 1 - q] = false;
        ++q;
    }
    const qsizetype n = xs - p - q;
    const qsizetype m = ys - p - q;
    // A middle over the limit, or one with an empty side, stays marked as changed throughout.
    if (n > 0 && m > 0 && n * m <= tokenCellLimit) {
        const qsizetype width = m + 1;
        // One buffer per thread: a comparison refines thousands of pairs.
        thread_local std::vector<quint32> table;
        // Refilling with zeros matters because the last row and column are read but never written.
        table.assign((n + 1) * width, 0);
        auto T = [&](qsizetype i, qsizetype j) -> quint32 & { return table[i * width + j]; };
        for (qsizetype i = n - 1; i >= 0; --i) {
            for (qsizetype j = m - 1; j >= 0; --j)
                T(i, j) = sameToken(x[p + i], y[p + j]) ? T(i + 1, j + 1) + 1 : std::max(T(i + 1, j), T(i, j + 1));
        }
        qsizetype i = 0;
        qsizetype j = 0;
        while (i < n && j < m) {
            if (sameToken(x[p + i], y[p + j])) {
                marksX[p + i] = marksY[p + j] = false;
                ++i;
                ++j;
            } else if (T(i + 1, j) >= T(i, j + 1)) {
                ++i;
            } else {
                ++j;
            }
        }
    }
}

// Joins changed words across an unchanged space: "old name" against "new title" is marked true,
// false, true and becomes one highlight. The first and last tokens lack a neighbour and are never
// altered.
void widenWhitespaceMarks(QList<bool> &marks, const QList<QStringView> &tokens)
{
    for (qsizetype t = 1; t + 1 < marks.size(); ++t) {
        if (!marks[t] && marks[t - 1] && marks[t + 1]
            && std::all_of(tokens[t].begin(), tokens[t].end(), [](QChar c) { return c.isSpace(); }))
            marks[t] = true;
    }
}

QList<Part> partsFromTokens(const QList<QStringView> &tokens, const QList<bool> &marks, quint32 highlight,
                            const QString &owner)
{
    QList<Part> parts;
    parts.reserve(4);
    qsizetype t = 0;
    while (t < tokens.size()) {
        const bool marked = marks[t];
        const qsizetype first = t;
        qsizetype length = 0;
        bool contiguous = true;
        for (; t < tokens.size() && marks[t] == marked; ++t) {
            // A run is contiguous while each token starts exactly where the previous ones end;
            // otherwise its text is copied together piece by piece.
            contiguous = contiguous && tokens[t].data() == tokens[first].data() + length;
            length += tokens[t].size();
        }
        // Tokens of one line are consecutive slices of it, so a run is one piece of the line.
        QString text;
        if (contiguous) {
            text = HostPlatform::Text::sharedSlice(owner, QStringView(tokens[first].data(), length));
        } else {
            text.reserve(length);
            for (qsizetype at = first; at < t; ++at)
                text += tokens[at];
        }
        parts.append(Part{std::move(text), marked ? std::optional(highlight) : std::nullopt});
    }
    // An empty line has no tokens but still yields one part, the same plain space that wholeLine
    // gives.
    if (parts.isEmpty())
        parts.append(Part{QStringLiteral(" "), std::nullopt});
    return parts;
}

std::pair<QList<Part>, QList<Part>> refinePair(QStringView removed, QStringView added, QelDiffGranularity granularity,
                                               const QString &removedOwner, const QString &addedOwner)
{
    switch (granularity) {
    case QelDiffGranularity::line:
        return {{wholeLine(removed, removedOwner)}, {wholeLine(added, addedOwner)}};
    case QelDiffGranularity::word: {
        Scratch &lists = scratch();
        wordTokensInto(removed, lists.x);
        wordTokensInto(added, lists.y);
        // Widening applies to words only; in character mode an unchanged space between two changed
        // characters stays plain.
        return refinedTokens(lists, true, removedOwner, addedOwner);
    }
    case QelDiffGranularity::character: {
        Scratch &lists = scratch();
        characterTokensInto(removed, lists.x);
        characterTokensInto(added, lists.y);
        return refinedTokens(lists, false, removedOwner, addedOwner);
    }
    }
    return {};
}

QList<Part> singleLineParts(QStringView line, QelDiffGranularity granularity, quint32 highlight,
                            const QString &owner)
{
    // For a line without a counterpart the whole text is the change. At line granularity it stays
    // plain, as paired lines do in refinePair.
    if (granularity != QelDiffGranularity::line && !line.isEmpty())
        return {wholeLine(line, owner, highlight)};
    return {wholeLine(line, owner)};
}

} // namespace DesktopWorkspace::QelDiffRefinement
