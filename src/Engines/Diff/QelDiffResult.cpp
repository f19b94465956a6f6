/*
 * Compares two texts line by line and turns the outcome into unified rows, side-by-side pairs and
 * a patch text. Both texts are split into line views with comparison keys; align then finds the
 * script of common, removed and inserted lines, by table for a small middle and by a bounded Myers
 * search for a large one. RowBuilder turns that script into rows, and the change runs and pane
 * decorations are derived from the finished rows. The line views point into the two source
 * strings, which must stay alive and unchanged meanwhile. A cancelled comparison ends in a result
 * without rows.
 */
#include "Engines/Diff/QelDiffResult.h"

#include "Engines/Diff/QelDiffRefinement.h"
#include "HostPlatform/Cancellation.h"
#include "HostPlatform/ParallelPieces.h"
#include "HostPlatform/Text.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <deque>
#include <unordered_map>
#include <vector>

namespace DesktopWorkspace {

namespace {

using Edit = QelDiffResult::LineEdit;
using Part = QelDiffResult::Part;
// A sum of two 64-bit words with the carry out of the top: the compiler's own 128-bit type.
__extension__ typedef unsigned __int128 Carry;

// The minus shown in a row is U+2212, not the ASCII hyphen a patch needs, so unifiedText
// translates the signs instead of copying them. The blank also stands in as the text of an empty
// line.
const QString minusSign = QStringLiteral("\u2212");
const QString plusSign = QStringLiteral("+");
const QString spaceSign = QStringLiteral(" ");

// Every code point below U+0300 is its own canonical composition, so such a key compares by
// its units and needs no normalising.
bool needsNormalizing(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x300; });
}

// Leading and trailing whitespace vanishes and each inner run becomes one blank: "  a \t b " gives
// "a b". A line with a gap therefore still differs from one without it, "a b" from "ab".
QString collapsedWhitespace(QStringView line)
{
    QString key;
    key.reserve(line.size());
    bool pendingSpace = false;
    for (const QChar c : line) {
        if (c.isSpace()) {
            // While the key is empty the run is leading whitespace and is dropped. A trailing run
            // only sets the flag, which no later character turns into a blank.
            pendingSpace = !key.isEmpty();
            continue;
        }
        if (pendingSpace)
            key.append(u' ');
        pendingSpace = false;
        key.append(c);
    }
    return key;
}

// A fast 64-bit hash of a key's units, eight bytes at a time.
// `wide` is set when some unit is U+0100 or above, which the same pass sees for free.
quint64 keyHash(QStringView key, bool *wide = nullptr)
{
    const char16_t *data = key.utf16();
    const qsizetype size = key.size();
    quint64 hash = 0x9E3779B97F4A7C15ull ^ quint64(size);
    quint64 high = 0;
    qsizetype i = 0;
    for (; i + 4 <= size; i += 4) {
        quint64 chunk;
        // The copy reads four units without needing the data to be aligned for a 64-bit load.
        std::memcpy(&chunk, data + i, sizeof chunk);
        high |= chunk;
        hash = (hash ^ chunk) * 0xFF51AFD7ED558CCDull;
        hash ^= hash >> 32;
    }
    for (; i < size; ++i) {
        high |= data[i];
        hash = (hash ^ data[i]) * 0xC4CEB9FE1A85EC53ull;
    }
    // OR-ing the units keeps every bit that occurred, and the mask looks at the upper byte of each
    // 16-bit unit. U+00E9 leaves it zero, while U+0101 sets it. The units left over from the last
    // loop land in the lowest lane, which the mask covers too.
    if (wide)
        *wide = (high & 0xFF00FF00FF00FF00ull) != 0;
    hash ^= hash >> 29;
    return hash;
}

bool cancelledAt(qint64 index, qint64 every)
{
    return index % every == 0 && HostPlatform::isCancelled();
}

// The lines of both texts with their comparison keys. Two lines match when their keys are
// equal; a key's hash is compared first, so most comparisons touch no text. Derived keys (under
// the ignore options or normalised) are kept alive here.
struct Lines
{
    // Views into the compared texts, so both texts must outlive this struct.
    QList<QStringView> a;
    QList<QStringView> b;
    // Either empty or as long as the side's line list; keyOfA and keyOfB rely on there being
    // nothing in between.
    std::vector<QStringView> keyA; // empty while every key is its line
    std::vector<QStringView> keyB;
    std::vector<quint64> hashA;
    std::vector<quint64> hashB;
    std::deque<QString> derivedA; // one per side: the sides are keyed on two threads
    std::deque<QString> derivedB;

    QStringView keyOfA(qint64 i) const { return keyA.empty() ? a[i] : keyA[i]; }
    QStringView keyOfB(qint64 j) const { return keyB.empty() ? b[j] : keyB[j]; }
    bool same(qint64 i, qint64 j) const { return hashA[i] == hashB[j] && keyOfA(i) == keyOfB(j); }
};

void addKeys(std::deque<QString> &kept, const QList<QStringView> &source, std::vector<QStringView> &keys,
             std::vector<quint64> &hashes, bool ignoreWhitespace, bool ignoreCase)
{
    // Keys are listed from the first line whose key is not the line itself.
    hashes.reserve(source.size());
    // Most texts need no derived key, so the key list stays empty until a line's key really
    // differs from the line.
    bool listed = false;
    for (QStringView line : source) {
        QStringView key = line;
        bool wide = false;
        quint64 hash = keyHash(line, &wide);
        // The cheap flag from the hash pass comes first, so the scan for U+0300 and above runs
        // only on lines that have some unit from U+0100 up.
        if (ignoreWhitespace || ignoreCase || (wide && needsNormalizing(line))) {
            QString derived = ignoreWhitespace ? collapsedWhitespace(line) : line.toString();
            if (ignoreCase)
                derived = derived.toLower();
            // Normalising comes last, so it sees the characters as they stand after collapsing and
            // lower-casing.
            if (needsNormalizing(derived))
                derived = HostPlatform::Text::normalizedNFC(derived);
            // A derived key equal to its line is thrown away: the line and the hash already
            // computed from it serve as they are.
            if (derived != line) {
                kept.push_back(std::move(derived));
                // The view must be taken from the stored string, since the local one has been
                // moved from. A deque leaves its elements in place as it grows, so earlier views
                // hold.
                key = kept.back();
                hash = keyHash(key);
                if (!listed) {
                    keys.reserve(source.size());
                    // This line's hash is not pushed yet, so the size of hashes is the number of
                    // lines before it. With case ignored, the lines "a", "b", "C" reach this point
                    // at the third one: the size is 2, "a" and "b" are filled in as their own
                    // keys, and "c" follows below.
                    keys.assign(source.begin(), source.begin() + qsizetype(hashes.size()));
                    listed = true;
                }
            }
        }
        if (listed)
            keys.push_back(key);
        hashes.push_back(hash);
    }
}

// Above this many pairs the change runs and the panes' decorations are built on four threads.
constexpr qsizetype decorationsApartAbove = 50'000;

// Below this many UTF-16 units in all, a thread costs more than keying a side takes.
constexpr qsizetype sidesApartAbove = 256 * 1024;

// Both threads write into the one Lines object but to separate members, the a side in the
// background piece and the b side here, so no lock is needed.
Lines splitAndKey(const QString &original, const QString &modified, bool ignoreWhitespace, bool ignoreCase)
{
    Lines lines;
    // Each side is split and keyed apart; a long original is done beside the modified text.
    HostPlatform::BackgroundPiece originalSide(
        [&] {
            lines.a = HostPlatform::Text::splitLines(original);
            addKeys(lines.derivedA, lines.a, lines.keyA, lines.hashA, ignoreWhitespace, ignoreCase);
        },
        original.size() + modified.size() > sidesApartAbove);
    lines.b = HostPlatform::Text::splitLines(modified);
    addKeys(lines.derivedB, lines.b, lines.keyB, lines.hashB, ignoreWhitespace, ignoreCase);
    // The background piece holds references to the local object, so it has to finish before the
    // object is returned.
    originalSide.wait();
    return lines;
}

// The middle by the longest-common-subsequence table; inserts win ties.
// The middle's lines as small numbers, equal exactly when the lines match, so the table's
// inner loop compares integers.
struct MiddleIds
{
    std::vector<int> a;
    std::vector<int> b;
    bool shared = false; // some line occurs on both sides
};

// Numbers the distinct keys in order of first appearance through an open-addressing table, the
// original's lines first. Both sides go through the same table, so equal keys get equal numbers
// across the sides.
MiddleIds middleIds(const Lines &lines, qint64 p, qint64 n, qint64 m)
{
    struct Slot
    {
        quint64 hash = 0;
        int id = -1;
    };
    qsizetype capacity = 16;
    // A power of two lets a mask replace the modulo. Twice the number of lines keeps at least half
    // the slots free, so a probe for a new key always meets an empty slot and ends.
    while (capacity < 2 * (n + m))
        capacity *= 2;
    std::vector<Slot> slots(static_cast<std::size_t>(capacity));
    std::vector<QStringView> keys;
    keys.reserve(std::size_t(n + m));
    int next = 0;
    const auto idOf = [&](quint64 hash, QStringView key) {
        for (qsizetype at = qsizetype(hash) & (capacity - 1);; at = (at + 1) & (capacity - 1)) {
            Slot &slot = slots[std::size_t(at)];
            if (slot.id < 0) {
                slot = {hash, next};
                keys.push_back(key);
                return next++;
            }
            // The hash alone doesn't decide: two different keys with one hash go to separate slots
            // and keep separate numbers.
            if (slot.hash == hash && keys[std::size_t(slot.id)] == key)
                return slot.id;
        }
    };
    MiddleIds ids{std::vector<int>(n), std::vector<int>(m)};
    for (qint64 i = 0; i < n; ++i)
        ids.a[i] = idOf(lines.hashA[p + i], lines.keyOfA(p + i));
    const int originalIds = next;
    for (qint64 j = 0; j < m; ++j) {
        ids.b[j] = idOf(lines.hashB[p + j], lines.keyOfB(p + j));
        // Numbers below originalIds were handed out to original lines, so a modified line that
        // gets one occurs on both sides.
        ids.shared = ids.shared || ids.b[j] < originalIds;
    }
    return ids;
}

// The set bits among the first `columns` of `bits`. The table's walk counts whole rows at each
// step, so the processor's population count is used where it has one (the baseline x86-64 build
// would otherwise call a library routine per word).
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("popcnt", "default")))
#endif
qint64 onesBelow(const quint64 *bits, qint64 columns)
{
    qint64 ones = 0;
    const qint64 full = columns / 64;
    for (qint64 w = 0; w < full; ++w)
        ones += std::popcount(bits[w]);
    // For 70 columns, one whole word is counted and the mask 0x3F picks the 6 remaining bits. When
    // the columns fill whole words the next one is not read, as it may lie beyond the row.
    if (const qint64 rest = columns % 64)
        ones += std::popcount(bits[full] & ((quint64(1) << rest) - 1));
    return ones;
}

// The longest-common-subsequence table of two number sequences, T(i, j) = LCS(a[i..], b[j..]),
// kept as the rows of the bit-parallel computation over the reversed sequences: each word holds
// 64 cells as the steps between neighbours, so the table costs n × m / 64 words and operations.
class SuffixTable
{
public:
    // False when the task was cancelled while building.
    bool build(const std::vector<int> &a, const std::vector<int> &b)
    {
        m_n = qint64(a.size());
        m_m = qint64(b.size());
        m_words = (m_m + 63) / 64;
        // All n + 1 rows are kept because the walk in tableScript asks for cells throughout the
        // table. Row 0 stands for an empty first sequence: all ones means no step anywhere, so
        // each of its cells is 0.
        m_rows.assign(std::size_t((m_n + 1) * m_words), ~quint64(0));
        std::unordered_map<int, std::vector<quint64>> matches;
        for (qint64 c = 0; c < m_m; ++c) {
            // Bit c of a value's mask is set where the reversed second sequence holds that value,
            // hence the index from the end.
            std::vector<quint64> &mask = matches[b[std::size_t(m_m - 1 - c)]];
            mask.resize(std::size_t(m_words), 0);
            mask[std::size_t(c / 64)] |= quint64(1) << (c % 64);
        }
        for (qint64 r = 1; r <= m_n; ++r) {
            if (HostPlatform::isCancelled())
                return false;
            const quint64 *previous = row(r - 1);
            quint64 *current = row(r);
            const auto match = matches.find(a[std::size_t(m_n - r)]);
            if (match == matches.end()) {
                // A line that does not occur in the other sequence cannot lengthen a common
                // subsequence. The general step with an empty mask would give the same row.
                std::copy_n(previous, m_words, current);
                continue;
            }
            const quint64 *mask = match->second.data();
            // The carry links the words so that the addition runs over the row as one long number;
            // what leaves the last word is dropped.
            Carry carry = 0;
            for (qint64 w = 0; w < m_words; ++w) {
                const quint64 v = previous[w];
                const quint64 u = v & mask[w];
                const Carry sum = Carry(v) + u + carry;
                carry = sum >> 64;
                // A one turned into a zero is a column where the length grows by one. For a = {7}
                // and b = {5, 7} with two cells, v is 11 and the mask is 01, so u is 01 and v + u
                // leaves 00. v & ~mask is 10, so the row becomes 10: one zero, a common length of
                // 1.
                current[w] = quint64(sum) | (v & ~mask[w]);
            }
        }
        return true;
    }

    // The cells of a row count the zero steps up to their column.
    qint64 at(qint64 i, qint64 j) const
    {
        // Row m_n - i covers the elements a[i..] and the first m_m - j columns cover b[j..],
        // because both sequences were entered from their ends. The result is the number of zeros
        // among those columns.
        const qint64 columns = m_m - j;
        return columns - onesBelow(row(m_n - i), columns);
    }

private:
    const quint64 *row(qint64 r) const { return m_rows.data() + r * m_words; }
    quint64 *row(qint64 r) { return m_rows.data() + r * m_words; }

    qint64 m_n = 0;
    qint64 m_m = 0;
    qint64 m_words = 0;
    std::vector<quint64> m_rows;
};

// Gives the script for n original and m modified lines that both start at line p, or nothing when
// cancelled. The indexes in the edits are those of the whole texts, hence the p added throughout.
std::optional<QList<Edit>> tableScript(const Lines &lines, qint64 p, qint64 n, qint64 m)
{
    const MiddleIds ids = middleIds(lines, p, n, m);
    QList<Edit> script;
    script.reserve(n + m);
    // With no line in common the table is all zeros, and its walk takes every insertion first.
    if (!ids.shared) {
        for (qint64 j = 0; j < m; ++j)
            script.append(Edit::insert(p + j));
        for (qint64 i = 0; i < n; ++i)
            script.append(Edit::remove(p + i));
        return script;
    }
    const std::vector<int> &idsA = ids.a;
    const std::vector<int> &idsB = ids.b;
    const auto same = [&](qint64 i, qint64 j) { return idsA[i - p] == idsB[j - p]; };
    SuffixTable table;
    if (!table.build(idsA, idsB))
        return std::nullopt;
    const auto T = [&](qint64 i, qint64 j) { return table.at(i, j); };
    qint64 i = 0;
    qint64 j = 0;
    while (i < n || j < m) {
        if (cancelledAt(i + j, 256))
            return std::nullopt;
        // Two matching lines can be taken at once, since no longer common subsequence exists that
        // leaves this pair out. Otherwise the walk goes where more common lines remain. For x, y
        // against y, x both ways leave 1, so y is inserted first, then x is common and y is
        // removed.
        if (i < n && j < m && same(p + i, p + j)) {
            script.append(Edit::same(p + i, p + j));
            ++i;
            ++j;
        } else if (j < m && (i == n || T(i, j + 1) >= T(i + 1, j))) {
            script.append(Edit::insert(p + j));
            ++j;
        } else {
            script.append(Edit::remove(p + i));
            ++i;
        }
    }
    return script;
}

// The bounded Myers search over [aLo, aHi) and [bLo, bHi), with `same` on absolute indexes.
template<typename Same>
std::optional<QList<Edit>> myersScript(qint64 aLo, qint64 aHi, qint64 bLo, qint64 bHi, int limit, const Same &same)
{
    const qint64 n = aHi - aLo;
    const qint64 m = bHi - bLo;
    QList<Edit> script;
    if (n == 0) {
        for (qint64 t = bLo; t < bHi; ++t)
            script.append(Edit::insert(t));
        return script;
    }
    if (m == 0) {
        for (qint64 t = aLo; t < aHi; ++t)
            script.append(Edit::remove(t));
        return script;
    }
    // Removing and inserting everything takes n + m edits, so the search can run out of steps only
    // when limit is the smaller bound.
    const qint64 maxD = std::min<qint64>(n + m, limit);
    // Diagonals run from -maxD - 1 to maxD + 1, one beyond the last step on either side, because a
    // step reads both neighbours. The offset maps the lowest one to index 0.
    const qint64 offset = maxD + 1;
    std::vector<qint32> v(2 * maxD + 3, 0);
    // trace[d] holds V for the diagonals −d − 1 … d + 1 as they stood before step d.
    std::vector<std::vector<qint32>> trace;
    qint64 finalD = -1;
    for (qint64 d = 0; d <= maxD; ++d) {
        if (d % 64 == 0 && HostPlatform::isCancelled())
            return std::nullopt;
        // Step d writes diagonals of one parity and reads those of the other, so this snapshot
        // holds the very values the step decides by, and the way back can repeat each decision.
        // Saving only the diagonals in reach keeps the early snapshots small, 2d + 3 entries each.
        trace.emplace_back(v.begin() + (-d - 1 + offset), v.begin() + (d + 1 + offset) + 1);
        bool reached = false;
        for (qint64 k = -d; k <= d; k += 2) {
            // v holds the furthest x reached on each diagonal k = x - y. The step comes down from
            // k + 1 as an insertion or across from k - 1 as a removal; on a tie the removal wins,
            // as it gets one x further.
            qint64 x = (k == -d || (k != d && v[k - 1 + offset] < v[k + 1 + offset])) ? v[k + 1 + offset]
                                                                                       : v[k - 1 + offset] + 1;
            qint64 y = x - k;
            while (x < n && y < m && same(aLo + x, bLo + y)) {
                ++x;
                ++y;
            }
            v[k + offset] = qint32(x);
            if (x >= n && y >= m) {
                reached = true;
                break;
            }
        }
        if (reached) {
            finalD = d;
            break;
        }
    }
    if (finalD < 0)
        return std::nullopt;

    qint64 x = n;
    qint64 y = m;
    for (qint64 t = finalD; t >= 1; --t) {
        const std::vector<qint32> &saved = trace[t];
        // saved[0] is diagonal −t − 1.
        const auto at = [&](qint64 k) { return qint64(saved[k + t + 1]); };
        const qint64 k = x - y;
        // This must stay the same test as in the forward search, including its tie, or the path
        // would lead through points the search never reached.
        const bool down = k == -t || (k != t && at(k - 1) < at(k + 1));
        const qint64 previousK = down ? k + 1 : k - 1;
        const qint64 previousX = at(previousK);
        const qint64 previousY = previousX - previousK;
        // Undoes the run of common lines that followed the edit, and stops where exactly the edit
        // itself is left.
        while (x > previousX && y > previousY) {
            script.append(Edit::same(aLo + x - 1, bLo + y - 1));
            --x;
            --y;
        }
        if (down)
            script.append(Edit::insert(bLo + y - 1));
        else
            script.append(Edit::remove(aLo + x - 1));
        x = previousX;
        y = previousY;
    }
    // What is left after the first edit is undone is the common run that step 0 walked.
    while (x > 0 && y > 0) {
        script.append(Edit::same(aLo + x - 1, bLo + y - 1));
        --x;
        --y;
    }
    std::reverse(script.begin(), script.end());
    return script;
}


struct Alignment
{
    QList<Edit> script;
    // When set, the script holds just the common lines at the start.
    bool cancelled = false;
};

Alignment align(const Lines &lines)
{
    const auto same = [&](qint64 i, qint64 j) { return lines.same(i, j); };
    const qint64 countA = lines.a.size();
    const qint64 countB = lines.b.size();
    Alignment alignment;
    QList<Edit> &script = alignment.script;
    script.reserve(std::max(countA, countB) + 16);
    qint64 p = 0;
    while (p < countA && p < countB && same(p, p)) {
        script.append(Edit::same(p, p));
        ++p;
    }
    const qint64 n = countA - p;
    const qint64 m = countB - p;
    qint64 s = 0;
    // Common lines at the end are split off only when the table would be too large, since this can
    // change which match is chosen. For x, r, x against q, x the table pairs the first x with the
    // modified one, while splitting off the end would pair the last. Stopping at the shorter
    // remainder keeps the end from overlapping the common start.
    if (n * m > QelDiffResult::tableCellLimit && n >= 1 && m >= 1) {
        while (s < std::min(n, m) && same(countA - 1 - s, countB - 1 - s))
            ++s;
    }
    const qint64 middleA = n - s;
    const qint64 middleB = m - s;
    std::optional<QList<Edit>> middle;
    if (middleA * middleB <= QelDiffResult::tableCellLimit) {
        middle = tableScript(lines, p, middleA, middleB);
        if (!middle) {
            alignment.cancelled = true;
            return alignment;
        }
    } else {
        middle = myersScript(p, countA - s, p, countB - s, QelDiffResult::myersEditLimit, same);
        // The search gives nothing both when cancelled and when it exceeds its limit, so the
        // cancellation state has to be asked for to tell the two apart.
        if (!middle && HostPlatform::isCancelled()) {
            alignment.cancelled = true;
            return alignment;
        }
        if (!middle) {
            // Beyond the edit limit the whole middle counts as replaced: still a valid script,
            // though lines common to both sides within it go unmatched.
            middle.emplace();
            for (qint64 t = p; t < countA - s; ++t)
                middle->append(Edit::remove(t));
            for (qint64 t = p; t < countB - s; ++t)
                middle->append(Edit::insert(t));
        }
    }
    script.append(*middle);
    for (qint64 t = 0; t < s; ++t)
        script.append(Edit::same(countA - s + t, countB - s + t));
    return alignment;
}

// A value from 0 to 9 counts as one digit, and 1234 as four.
qint64 digitsOf(qint64 value)
{
    qint64 digits = 1;
    for (; value >= 10; value /= 10)
        ++digits;
    return digits;
}

// Builds the rows, pairs and counts from the edit script.
class RowBuilder
{
public:
    RowBuilder(QelDiffResult &result, const Lines &lines, QelDiffGranularity granularity)
        : m_result(result)
        , m_lines(lines)
        , m_granularity(granularity)
    {
    }

    // Removals and insertions between two common lines are gathered into one block whatever their
    // order in the script, so both ways of aligning feed the same rows. False means cancelled,
    // with the rows filled only in part; compute then discards them.
    bool build(const QList<Edit> &script)
    {
        // Each edit yields exactly one unified row, while a pair can take up two edits, so the
        // script's length is exact for the first list and an upper bound for the second.
        m_result.unified.reserve(script.size());
        m_result.pairs.reserve(script.size());
        qsizetype at = 0;
        while (at < script.size()) {
            if (cancelledAt(at, 256))
                return false;
            const Edit &edit = script[at];
            if (edit.kind == Edit::Kind::same) {
                addCommon(edit.original, edit.modified);
                ++at;
                continue;
            }
            QList<qint64> removed;
            QList<qint64> added;
            for (; at < script.size() && script[at].kind != Edit::Kind::same; ++at) {
                if (at % 256 == 0 && HostPlatform::isCancelled())
                    return false;
                if (script[at].kind == Edit::Kind::remove)
                    removed.append(script[at].original);
                else
                    added.append(script[at].modified);
            }
            addBlock(removed, added);
        }
        buildDisplay();
        return true;
    }

private:
    // The line must be a view into the source passed with it, as the part is cut from that
    // string's buffer.
    QList<Part> lineParts(const QString &source, QStringView line) const
    {
        if (line.isEmpty())
            return {Part{spaceSign, std::nullopt}};
        return {Part{HostPlatform::Text::sharedSlice(source, line), std::nullopt}};
    }

    void addCommon(qint64 i, qint64 j)
    {
        const QStringView lineA = m_lines.a[i];
        const QStringView lineB = m_lines.b[j];
        const QList<Part> left = lineParts(m_result.sourceOriginal, lineA);
        // Matched lines whose keys are the lines themselves are the same text.
        const bool sameText = (m_lines.keyOfA(i).data() == lineA.data() && m_lines.keyOfB(j).data() == lineB.data())
                              || lineA == lineB;
        const QList<Part> right = sameText ? left : lineParts(m_result.sourceModified, lineB);
        // Row ids are positions from 0, whereas the line numbers beside them count from 1 and
        // leave 0 for a missing line.
        const qint64 id = m_result.unified.size();
        m_result.unified.append(QelDiffResult::UnifiedRow{id, i + 1, j + 1, spaceSign, std::nullopt, left});
        m_result.pairs.append(QelDiffResult::Pair{qint64(m_result.pairs.size()), i + 1, j + 1, std::nullopt,
                                                  std::nullopt, left, right});
        ++m_result.unchanged;
    }

    void addBlock(const QList<qint64> &removed, const QList<qint64> &added)
    {
        QList<QStringView> removedLines;
        QList<QStringView> addedLines;
        for (qint64 i : removed)
            removedLines.append(m_lines.a[i]);
        for (qint64 j : added)
            addedLines.append(m_lines.b[j]);
        const QList<QelDiffRefinement::PairingEntry> pairing =
            QelDiffRefinement::pairChangedLines(removedLines, addedLines);

        // Parts are stored by position in the block, not by pair, because the unified rows and the
        // pairs list the same lines in different orders. Each line is refined once and used in
        // both.
        QList<QList<Part>> leftParts(removed.size());
        QList<QList<Part>> rightParts(added.size());
        for (const auto &[r, a] : pairing) {
            if (r && a) {
                auto [left, right] = QelDiffRefinement::refinePair(removedLines[*r], addedLines[*a], m_granularity,
                                                                   m_result.sourceOriginal, m_result.sourceModified);
                leftParts[*r] = std::move(left);
                rightParts[*a] = std::move(right);
                // Counts pairs, while the removed and added totals at the end of the block count
                // lines. A block of 3 removed and 2 added lines with two of them paired adds 2
                // changed and 1 removed only, but 3 to removed and 2 to added.
                ++m_result.changedLines;
            } else if (r) {
                leftParts[*r] = QelDiffRefinement::singleLineParts(removedLines[*r], m_granularity,
                                                                   QelDiffResult::removedHighlight,
                                                                   m_result.sourceOriginal);
                ++m_result.removedOnly;
            } else {
                rightParts[*a] = QelDiffRefinement::singleLineParts(addedLines[*a], m_granularity,
                                                                    QelDiffResult::addedHighlight,
                                                                    m_result.sourceModified);
                ++m_result.addedOnly;
            }
        }

        const auto removedRow = [&](qsizetype r, qint64 id) {
            return QelDiffResult::UnifiedRow{id, removed[r] + 1, 0, minusSign, QelDiffResult::removedFill, leftParts[r]};
        };
        const auto addedRow = [&](qsizetype a, qint64 id) {
            return QelDiffResult::UnifiedRow{id, 0, added[a] + 1, plusSign, QelDiffResult::addedFill, rightParts[a]};
        };
        const qsizetype unifiedStart = m_result.unified.size();
        for (qsizetype r = 0; r < removed.size(); ++r)
            m_result.unified.append(removedRow(r, m_result.unified.size()));
        for (qsizetype a = 0; a < added.size(); ++a)
            m_result.unified.append(addedRow(a, m_result.unified.size()));

        const QList<Part> emptyHalf{Part{spaceSign, std::nullopt}};
        qsizetype nextRemoved = 0;
        qsizetype nextAdded = 0;
        // Stays true while the pairing, read left before right, lists the removed lines in order
        // and then the added ones. A single pair (0, 0) passes; with (0, 0), (1, 1) the second
        // removed line comes after an added one and fails.
        bool unifiedOrder = true;
        for (const auto &[r, a] : pairing) {
            if (r)
                unifiedOrder = unifiedOrder && nextAdded == 0 && *r == nextRemoved++;
            if (a)
                unifiedOrder = unifiedOrder && *a == nextAdded++;
            m_result.pairs.append(QelDiffResult::Pair{
                qint64(m_result.pairs.size()), r ? removed[*r] + 1 : 0, a ? added[*a] + 1 : 0,
                r ? QelDiffResult::removedFill : QelDiffResult::emptyHalfFill,
                a ? QelDiffResult::addedFill : QelDiffResult::emptyHalfFill, r ? leftParts[*r] : emptyHalf,
                a ? rightParts[*a] : emptyHalf});
        }
        m_displayDiffers = m_displayDiffers || !unifiedOrder;
        // Recorded for every block, even one in unified order, since a later block may still force
        // the display rows to be built.
        m_blocks.push_back({unifiedStart, removed.size(), added.size(), pairing});
        m_result.removed += removed.size();
        m_result.added += added.size();
    }

    // The display rows are the unified rows with each change block in the order of its pairs.
    // Where every block's pairs already run removed then added (single-line edits, lines only
    // removed or only added), both lists are the same and share one array.
    void buildDisplay()
    {
        if (!m_displayDiffers) {
            // QList shares its data on assignment, so this costs no copy of the rows.
            m_result.display = m_result.unified;
            return;
        }
        QList<QelDiffResult::UnifiedRow> &display = m_result.display;
        const QList<QelDiffResult::UnifiedRow> &unified = m_result.unified;
        display.reserve(unified.size());
        const auto take = [&](qsizetype index) {
            display.append(unified[index]);
            // The row was copied with its unified id, so it is renumbered to its place in this
            // list.
            display.back().id = display.size() - 1;
        };
        qsizetype at = 0;
        for (const Block &block : m_blocks) {
            // Copies the common rows between the previous block and this one; the last loop does
            // the same for those after the final block.
            for (; at < block.unifiedStart; ++at)
                take(at);
            for (const auto &[r, a] : block.pairing) {
                if (r)
                    take(block.unifiedStart + *r);
                // Within a block's unified rows the added lines follow all the removed ones, hence
                // the removed count in the index.
                if (a)
                    take(block.unifiedStart + block.removedCount + *a);
            }
            at = block.unifiedStart + block.removedCount + block.addedCount;
        }
        for (; at < unified.size(); ++at)
            take(at);
    }

    struct Block
    {
        qsizetype unifiedStart = 0;
        qsizetype removedCount = 0;
        qsizetype addedCount = 0;
        QList<QelDiffRefinement::PairingEntry> pairing;
    };

    QelDiffResult &m_result;
    const Lines &m_lines;
    QelDiffGranularity m_granularity;
    std::vector<Block> m_blocks;
    bool m_displayDiffers = false;
};

// Keeps the texts and the digit count but no rows, so a partly built comparison is never passed
// on.
QelDiffResult cancelledResult(const QString &original, const QString &modified, qint64 lineDigits)
{
    QelDiffResult result;
    result.sourceOriginal = original;
    result.sourceModified = modified;
    result.lineDigits = lineDigits;
    return result;
}

} // namespace

// The accepted range ends at automatic, so an enumerator placed after it would be refused until
// this bound is moved.
std::optional<QelDiffCompare> qelDiffCompareFromRaw(int raw)
{
    if (raw < 0 || raw > int(QelDiffCompare::automatic))
        return std::nullopt;
    return QelDiffCompare(raw);
}

QList<QelDiffResult::LineEdit> QelDiffResult::editScript(const QString &original, const QString &modified,
                                                         bool ignoreWhitespace, bool ignoreCase)
{
    const Lines lines = splitAndKey(original, modified, ignoreWhitespace, ignoreCase);
    return align(lines).script;
}

QelDiffResult QelDiffResult::compute(const QString &original, const QString &modified, bool ignoreWhitespace,
                                     bool ignoreCase, QelDiffGranularity granularity)
{
    const Lines lines = splitAndKey(original, modified, ignoreWhitespace, ignoreCase);
    const qint64 lineDigits = digitsOf(std::max(lines.a.size(), lines.b.size()));
    const Alignment alignment = align(lines);
    if (alignment.cancelled)
        return cancelledResult(original, modified, lineDigits);

    QelDiffResult result;
    // The sources are set before RowBuilder runs because it cuts its parts from them. The copied
    // QString shares its buffer with the argument, which is the buffer the line views point into.
    result.sourceOriginal = original;
    result.sourceModified = modified;
    result.lineDigits = lineDigits;
    if (!RowBuilder(result, lines, granularity).build(alignment.script))
        return cancelledResult(original, modified, lineDigits);

    // The change runs and the two panes' decorations each read the finished rows only.
    const auto piece = [&result](qsizetype k) {
        QList<bool> flags;
        switch (k) {
        case 0:
            flags.reserve(result.unified.size());
            // Reading through a const reference keeps the shared list from detaching while other
            // pieces read the same rows. Each piece writes only its own member of the result.
            for (const UnifiedRow &row : std::as_const(result.unified))
                flags.append(row.fill.has_value());
            result.unifiedChanges = changeRuns(flags);
            break;
        case 1:
            flags.reserve(result.pairs.size());
            for (const Pair &pair : std::as_const(result.pairs))
                flags.append(pair.left.has_value() || pair.right.has_value());
            result.pairChanges = changeRuns(flags);
            break;
        case 2: result.left = buildSide(result, true); break;
        default: result.right = buildSide(result, false); break;
        }
    };
    const qsizetype pieces = result.pairs.size() > decorationsApartAbove ? 4 : 1;
    HostPlatform::runPieces(pieces, [&](qsizetype k) {
        // With 4 pieces each call handles one part; with 1 piece the single call steps through
        // parts 0 to 3.
        for (qsizetype part = k; part < 4; part += pieces)
            piece(part);
    });
    return result;
}

// Matches numbers instead of lines over the given half-open ranges. The result is empty when more
// than limit edits are needed and also when the task was cancelled.
std::optional<QList<QelDiffResult::LineEdit>> QelDiffResult::myersEditScript(const QList<int> &ka,
                                                                             const QList<int> &kb, qint64 aLo,
                                                                             qint64 aHi, qint64 bLo, qint64 bHi,
                                                                             int limit)
{
    return myersScript(aLo, aHi, bLo, bHi, limit, [&](qint64 i, qint64 j) { return ka[i] == kb[j]; });
}

QString QelDiffResult::unifiedText() const
{
    // Written from the sources, not the rows' display parts (an empty line shows as one
    // blank there), so patch and git apply take the text back.
    const QList<QStringView> linesA = HostPlatform::Text::splitLines(sourceOriginal);
    const QList<QStringView> linesB = HostPlatform::Text::splitLines(sourceModified);
    const auto endsWithCRLF = [](const QString &source, QStringView line) {
        // The line's position is found by pointer distance, so it must be a view into this same
        // source. What follows the line is its break.
        const qsizetype end = line.data() - source.constData() + line.size();
        return end + 1 < source.size() && source[end] == u'\r' && source[end + 1] == u'\n';
    };
    const auto endsWithBreak = [](const QString &text) {
        return !text.isEmpty() && (text.back() == u'\n' || text.back() == u'\r');
    };
    // A final line break leaves an empty last "line" that a file does not have.
    const qint64 countA = linesA.size() - (endsWithBreak(sourceOriginal) || sourceOriginal.isEmpty() ? 1 : 0);
    const qint64 countB = linesB.size() - (endsWithBreak(sourceModified) || sourceModified.isEmpty() ? 1 : 0);
    const bool openA = countA > 0 && !endsWithBreak(sourceOriginal);
    const bool openB = countB > 0 && !endsWithBreak(sourceModified);

    struct Step
    {
        char sign;
        qint64 a; // 1-based, 0 for none
        qint64 b;
    };
    std::vector<Step> steps;
    steps.reserve(size_t(unified.size()) + 1);
    for (const UnifiedRow &row : unified) {
        // A row for the empty last "line" loses its number on that side. For "x\n" against "x\n\n"
        // the second row is common, but the original has just 1 line, so it becomes an added blank
        // line; the third row has no number left and is dropped.
        const qint64 a = row.a <= countA ? row.a : 0;
        const qint64 b = row.b <= countB ? row.b : 0;
        const char sign = row.sign == spaceSign ? ' ' : row.sign == plusSign ? '+' : '-';
        if (sign == ' ' && a > 0 && b > 0)
            steps.push_back({' ', a, b});
        else if (sign == ' ' && (a > 0 || b > 0))
            steps.push_back({a > 0 ? '-' : '+', a, b});
        else if (sign == '-' && a > 0)
            steps.push_back({'-', a, 0});
        else if (sign == '+' && b > 0)
            steps.push_back({'+', 0, b});
    }
    // The same last line, ended by a line break on one side only, is a change.
    if (openA != openB && !steps.empty() && steps.back().sign == ' ' && steps.back().a == countA
        && steps.back().b == countB) {
        const Step last = steps.back();
        steps.back() = {'-', last.a, 0};
        steps.push_back({'+', 0, last.b});
    }

    // Both headers name the one file the patch changes, as git writes a change in place: git
    // apply patches the file of the "+++" line, patch the one of either line it finds, so two
    // different names would send them to different files.
    QString text = QStringLiteral("--- a/original\n+++ b/original\n");
    constexpr qsizetype context = 3;
    const qsizetype n = qsizetype(steps.size());
    qsizetype i = 0;
    qsizetype counted = 0; // steps before the hunk, whose lines are counted in beforeA and beforeB
    qint64 beforeA = 0, beforeB = 0;
    while (i < n) {
        while (i < n && steps[size_t(i)].sign == ' ')
            ++i;
        if (i == n)
            break;
        const qsizetype from = std::max<qsizetype>(0, i - context);
        qsizetype to = i; // one past the last change of the hunk
        for (qsizetype j = i; j < n; ++j) {
            if (steps[size_t(j)].sign == ' ')
                continue;
            // j - to is the number of unchanged steps since the last change. Up to 6 of them fit
            // the trailing and leading context of two changes, which then share a hunk. Changes at
            // steps 10 and 17 are joined; with 18 there are 7 between, and the hunks end before
            // step 14 and start at step 15.
            if (j - to > 2 * context)
                break;
            to = j + 1;
        }
        const qsizetype end = std::min<qsizetype>(n, to + context);
        qint64 lengthA = 0, lengthB = 0;
        // Resumes where the previous hunk's count stopped, so the previous hunk's own lines are
        // included now and each step is counted once over the whole text.
        for (; counted < from; ++counted) {
            beforeA += steps[size_t(counted)].a > 0;
            beforeB += steps[size_t(counted)].b > 0;
        }
        for (qsizetype k = from; k < end; ++k) {
            lengthA += steps[size_t(k)].a > 0;
            lengthB += steps[size_t(k)].b > 0;
        }
        // A side without lines in the hunk names the line before it, as the unified format asks:
        // two lines added to an empty text give "-0,0 +1,2". A length of 1 is left out.
        const qint64 startA = lengthA > 0 ? beforeA + 1 : beforeA;
        const qint64 startB = lengthB > 0 ? beforeB + 1 : beforeB;
        const auto range = [](qint64 start, qint64 length) {
            return length == 1 ? QString::number(start) : QString::number(start) + u',' + QString::number(length);
        };
        text += u"@@ -"_qs + range(startA, lengthA) + u" +"_qs + range(startB, lengthB) + u" @@\n"_qs;
        for (qsizetype k = from; k < end; ++k) {
            const Step &step = steps[size_t(k)];
            const bool fromA = step.a > 0;
            // A common line is written from the original, since under the ignore options the two
            // sides may differ and the context has to match the text being patched.
            const QStringView line = fromA ? linesA[step.a - 1] : linesB[step.b - 1];
            text += QChar::fromLatin1(step.sign);
            text += line;
            // A line ended by CR LF keeps its CR, so the patch matches the file's own bytes.
            text += endsWithCRLF(fromA ? sourceOriginal : sourceModified, line) ? u"\r\n"_qs : u"\n"_qs;
            if ((step.a > 0 && step.a == countA && openA && step.sign != '+')
                || (step.b > 0 && step.b == countB && openB && step.sign != '-'))
                text += u"\\ No newline at end of file\n"_qs;
        }
        i = end;
    }
    return text;
}

bool QelDiffResult::isPublished() const
{
    return !pairs.isEmpty() || !unified.isEmpty() || structured.has_value() || structuredError.has_value();
}

QString QelDiffResult::numberText(qint64 number)
{
    // 0 marks a missing line and gives an empty text.
    return number > 0 ? QString::number(number) : QString();
}

QelDiffSide QelDiffResult::buildSide(const QelDiffResult &result, bool leftPane)
{
    QelDiffSide side;
    side.tinted.reserve(leftPane ? result.removed : result.added);
    side.spans.reserve(leftPane ? result.removed : result.added);
    qint64 pending = 0;
    for (const Pair &pair : result.pairs) {
        const qint64 number = leftPane ? pair.a : pair.b;
        if (number <= 0) {
            ++pending;
            continue;
        }
        if (pending > 0) {
            side.fillersBefore.insert(number, pending);
            pending = 0;
        }
        if (leftPane ? pair.left.has_value() : pair.right.has_value())
            side.tinted.insert(number);
        const QList<Part> &parts = leftPane ? pair.leftParts : pair.rightParts;
        const qsizetype marked =
            std::count_if(parts.begin(), parts.end(), [](const Part &part) { return part.highlight.has_value(); });
        // Only lines with a highlighted part get an entry in spans, so a tinted line may have
        // none.
        if (marked == 0)
            continue;
        QList<QelDiffRange> ranges;
        ranges.reserve(marked);
        // Ranges are half-open and count UTF-16 units from the start of the line's parts, so
        // unhighlighted parts must advance the offset too.
        qsizetype offset = 0;
        for (const Part &part : parts) {
            if (part.highlight)
                ranges.append({offset, offset + part.text.size()});
            offset += part.text.size();
        }
        side.spans.insert(number, std::move(ranges));
    }
    side.trailingFillers = pending;
    return side;
}

// Gives half-open index ranges of consecutive true flags: false, true, true, false, true gives 1
// to 3 and 4 to 5.
QList<QelDiffRange> QelDiffResult::changeRuns(const QList<bool> &flags)
{
    QList<QelDiffRange> runs;
    qsizetype start = -1;
    // The extra round past the end counts as false and closes a run that reaches the last flag.
    for (qsizetype i = 0; i <= flags.size(); ++i) {
        const bool on = i < flags.size() && flags[i];
        if (on && start < 0)
            start = i;
        else if (!on && start >= 0) {
            runs.append({start, i});
            start = -1;
        }
    }
    return runs;
}

} // namespace DesktopWorkspace
