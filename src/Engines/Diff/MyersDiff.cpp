/*
 * Finds a shortest set of removals and insertions between two id sequences. myersDiff first marks
 * the elements found on one side only, then lets Bisector work on the rest and maps its marks back
 * to the original positions. Bisector takes boxes from a work list, trims their equal ends and
 * splits them where a forward and a reverse search meet, until a side is empty. Whatever is left
 * unmarked is kept, in the same order on both sides.
 */
#include "Engines/Diff/MyersDiff.h"

#include <algorithm>
#include <unordered_map>

namespace DiffFeature {

namespace {

// A pair of half-open ranges, [aLow, aHigh) in one sequence and [bLow, bHigh) in the other, still
// to be compared.
struct Box
{
    std::ptrdiff_t aLow, aHigh, bLow, bHigh;
};

// Only ever sets marks to true, so the caller passes vectors already sized to the sequences and
// filled with false. It holds pointers and references to the caller's data, which must outlive it.
class Bisector
{
public:
    Bisector(const int32_t *a, const int32_t *b, std::vector<bool> &removed, std::vector<bool> &inserted)
        : m_a(a), m_b(b), m_removed(removed), m_inserted(inserted)
    {
    }

    void run(std::ptrdiff_t n, std::ptrdiff_t m)
    {
        // An explicit work list instead of recursion: the split depth is small in
        // practice, but nothing here should depend on the thread's stack size.
        std::vector<Box> work{{0, n, 0, m}};
        while (!work.empty()) {
            Box box = work.back();
            work.pop_back();
            // Equal elements at either end are kept simply by leaving them unmarked.
            while (box.aLow < box.aHigh && box.bLow < box.bHigh && m_a[box.aLow] == m_b[box.bLow]) {
                ++box.aLow;
                ++box.bLow;
            }
            while (box.aLow < box.aHigh && box.bLow < box.bHigh
                   && m_a[box.aHigh - 1] == m_b[box.bHigh - 1]) {
                --box.aHigh;
                --box.bHigh;
            }
            if (box.aLow == box.aHigh || box.bLow == box.bHigh) {
                markAll(box);
                continue;
            }
            std::ptrdiff_t x = 0;
            std::ptrdiff_t y = 0;
            // A split at a corner would put an identical box back on the list and the loop would
            // never end, so such a box is marked whole, as is one where the searches do not meet.
            if (!middleSnake(box, x, y) || (x == 0 && y == 0)
                || (x == box.aHigh - box.aLow && y == box.bHigh - box.bLow)) {
                markAll(box);
                continue;
            }
            // For a = 1 2 and b = 2 1 the split is (2, 1): the first half removes the 1 and keeps
            // the 2, the second inserts the 1. The halves share no elements, so their order does
            // not affect the marks.
            work.push_back({box.aLow + x, box.aHigh, box.bLow + y, box.bHigh});
            work.push_back({box.aLow, box.aLow + x, box.bLow, box.bLow + y});
        }
    }

private:
    void markAll(const Box &box)
    {
        for (auto i = box.aLow; i < box.aHigh; ++i)
            m_removed[i] = true;
        for (auto j = box.bLow; j < box.bHigh; ++j)
            m_inserted[j] = true;
    }

    // Finds a point (x, y), relative to the box, on a shortest path through it, where
    // the forward and the reverse searches meet.
    bool middleSnake(const Box &box, std::ptrdiff_t &splitX, std::ptrdiff_t &splitY)
    {
        const int32_t *a = m_a + box.aLow;
        const int32_t *b = m_b + box.bLow;
        const std::ptrdiff_t n = box.aHigh - box.aLow;
        const std::ptrdiff_t m = box.bHigh - box.bLow;
        const std::ptrdiff_t maxD = (n + m + 1) / 2;
        // Diagonal k = x - y is stored at index offset + k, which keeps negative diagonals in
        // range. Each entry is the furthest x reached there, and -1 means not reached yet. The 0
        // on diagonal 1 lets round 0 start at x = 0.
        const std::ptrdiff_t offset = maxD;
        const std::ptrdiff_t length = 2 * maxD + 2;
        m_forward.assign(length, -1);
        m_reverse.assign(length, -1);
        m_forward[offset + 1] = 0;
        m_reverse[offset + 1] = 0;
        const std::ptrdiff_t delta = n - m;
        // The length of a shortest script has the parity of n - m. When that is odd the paths
        // first overlap during a forward step, otherwise during a reverse step, so only one of the
        // loops tests for it.
        const bool front = (delta % 2) != 0;
        // Diagonals that have run past an edge of the box are left out of later rounds; the bounds
        // move by 2 because k does.
        std::ptrdiff_t k1Start = 0, k1End = 0, k2Start = 0, k2End = 0;
        for (std::ptrdiff_t d = 0; d < maxD; ++d) {
            for (std::ptrdiff_t k1 = -d + k1Start; k1 <= d - k1End; k1 += 2) {
                const std::ptrdiff_t k1Offset = offset + k1;
                std::ptrdiff_t x1;
                // Either an insertion from diagonal k1 + 1, which keeps x, or a removal from k1 -
                // 1, which adds 1 to x, whichever reaches further.
                if (k1 == -d || (k1 != d && m_forward[k1Offset - 1] < m_forward[k1Offset + 1]))
                    x1 = m_forward[k1Offset + 1];
                else
                    x1 = m_forward[k1Offset - 1] + 1;
                std::ptrdiff_t y1 = x1 - k1;
                while (x1 < n && y1 < m && a[x1] == b[y1]) {
                    ++x1;
                    ++y1;
                }
                m_forward[k1Offset] = x1;
                if (x1 > n) {
                    k1End += 2;
                } else if (y1 > m) {
                    k1Start += 2;
                } else if (front) {
                    // The reverse search counts from the far corner, so the same diagonal is delta
                    // - k1 there and its x converts as n minus the stored value. With n = 4 and m
                    // = 3, forward diagonal 1 is reverse diagonal 0.
                    const std::ptrdiff_t k2Offset = offset + delta - k1;
                    if (k2Offset >= 0 && k2Offset < length && m_reverse[k2Offset] != -1) {
                        const std::ptrdiff_t x2 = n - m_reverse[k2Offset];
                        if (x1 >= x2) {
                            splitX = x1;
                            splitY = y1;
                            return true;
                        }
                    }
                }
            }
            for (std::ptrdiff_t k2 = -d + k2Start; k2 <= d - k2End; k2 += 2) {
                const std::ptrdiff_t k2Offset = offset + k2;
                std::ptrdiff_t x2;
                if (k2 == -d || (k2 != d && m_reverse[k2Offset - 1] < m_reverse[k2Offset + 1]))
                    x2 = m_reverse[k2Offset + 1];
                else
                    x2 = m_reverse[k2Offset - 1] + 1;
                std::ptrdiff_t y2 = x2 - k2;
                while (x2 < n && y2 < m && a[n - x2 - 1] == b[m - y2 - 1]) {
                    ++x2;
                    ++y2;
                }
                m_reverse[k2Offset] = x2;
                if (x2 > n) {
                    k2End += 2;
                } else if (y2 > m) {
                    k2Start += 2;
                } else if (!front) {
                    const std::ptrdiff_t k1Offset = offset + delta - k2;
                    if (k1Offset >= 0 && k1Offset < length && m_forward[k1Offset] != -1) {
                        const std::ptrdiff_t x1 = m_forward[k1Offset];
                        // The split is reported from the forward path here too, so y is recovered
                        // as x1 minus its diagonal.
                        const std::ptrdiff_t y1 = offset + x1 - k1Offset;
                        if (x1 >= n - x2) {
                            splitX = x1;
                            splitY = y1;
                            return true;
                        }
                    }
                }
            }
        }
        return false;
    }

    const int32_t *m_a;
    const int32_t *m_b;
    std::vector<bool> &m_removed;
    std::vector<bool> &m_inserted;
    std::vector<std::ptrdiff_t> m_forward;
    std::vector<std::ptrdiff_t> m_reverse;
};

} // namespace

EditScript myersDiff(std::span<const int32_t> a, std::span<const int32_t> b)
{
    EditScript script;
    script.removed.assign(a.size(), false);
    script.inserted.assign(b.size(), false);

    // Set aside the elements that the other side does not hold at all.
    std::unordered_map<int32_t, uint8_t> presence;
    // Bit 1 means present in a, bit 2 present in b, so 3 means both. For 1 2 3 against 2 3 4, the
    // 1 is removed and the 4 inserted at once, and only 2 3 is searched.
    presence.reserve(a.size() + b.size());
    for (const int32_t value : a)
        presence[value] |= 1;
    for (const int32_t value : b)
        presence[value] |= 2;
    std::vector<int32_t> keptA, keptB;
    std::vector<std::size_t> indexA, indexB;
    keptA.reserve(a.size());
    keptB.reserve(b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (presence[a[i]] == 3) {
            keptA.push_back(a[i]);
            indexA.push_back(i);
        } else {
            script.removed[i] = true;
        }
    }
    for (std::size_t j = 0; j < b.size(); ++j) {
        if (presence[b[j]] == 3) {
            keptB.push_back(b[j]);
            indexB.push_back(j);
        } else {
            script.inserted[j] = true;
        }
    }

    // These marks are positions in the filtered lists; indexA and indexB lead back to the full
    // sequences.
    std::vector<bool> removed(keptA.size(), false);
    std::vector<bool> inserted(keptB.size(), false);
    Bisector(keptA.data(), keptB.data(), removed, inserted)
        .run(static_cast<std::ptrdiff_t>(keptA.size()), static_cast<std::ptrdiff_t>(keptB.size()));
    for (std::size_t i = 0; i < keptA.size(); ++i) {
        if (removed[i])
            script.removed[indexA[i]] = true;
    }
    for (std::size_t j = 0; j < keptB.size(); ++j) {
        if (inserted[j])
            script.inserted[indexB[j]] = true;
    }
    return script;
}

} // namespace DiffFeature
