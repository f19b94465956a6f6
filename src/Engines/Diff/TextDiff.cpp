/*
 * Compares two texts line by line and can write the result as a unified diff. The constructor
 * splits both texts into views, strips the matching lines at the start and end, and aligns only
 * the middle: through integer ids and myersDiff when it is small enough, otherwise position by
 * position. It then walks both sides once and appends the lines in reading order, which the counts
 * and unifiedText later read. linesMatch and comparisonKey must keep the same rule of equality,
 * since the trimming uses the first and the ids the second.
 */
#include "Engines/Diff/TextDiff.h"

#include "Engines/Diff/MyersDiff.h"
#include "HostPlatform/Text.h"

#include <QHash>

#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace DiffFeature {

namespace {

// The position of the next CR or LF at or after `from`, or `size`.
qsizetype nextLineBreak(const char16_t *data, qsizetype from, qsizetype size)
{
    qsizetype i = from;
#if defined(__SSE2__)
    const __m128i lineFeed = _mm_set1_epi16(u'\n');
    const __m128i carriageReturn = _mm_set1_epi16(u'\r');
    // Tests eight UTF-16 units per step. The mask has two bits for each unit, so the lowest set
    // bit is halved: a break at unit 3 sets bits 6 and 7, and 6 >> 1 is 3. Fewer than eight
    // remaining units are left to the loop below, so nothing past `size` is read.
    for (; i + 8 <= size; i += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
        const __m128i hits = _mm_or_si128(_mm_cmpeq_epi16(units, lineFeed), _mm_cmpeq_epi16(units, carriageReturn));
        if (const int mask = _mm_movemask_epi8(hits))
            return i + (__builtin_ctz(unsigned(mask)) >> 1);
    }
#endif
    for (; i < size; ++i) {
        if (data[i] == u'\n' || data[i] == u'\r')
            return i;
    }
    return size;
}

// CR LF, a lone CR and LF each end one line; an empty text has no lines.
std::vector<QStringView> splitLines(QStringView text)
{
    std::vector<QStringView> lines;
    if (text.isEmpty())
        return lines;
    const char16_t *data = text.utf16();
    const qsizetype size = text.size();
    lines.reserve(size / 32 + 1);
    qsizetype start = 0;
    // What follows the last break is a line too, even when empty: "a\n" gives "a" and "".
    for (;;) {
        const qsizetype end = nextLineBreak(data, start, size);
        lines.emplace_back(data + start, end - start);
        if (end == size)
            break;
        start = end + 1;
        if (data[end] == u'\r' && start < size && data[start] == u'\n')
            ++start;
    }
    return lines;
}

// A line's text as a QString. Lines of a text that owns its buffer share that buffer
// instead of each holding a copy: one reference count per line, no allocation. A
// shared line is copied on its first change, as any shared QString is.
class LineTexts
{
public:
    explicit LineTexts(const QString &text) : m_text(text) {}

    QString operator()(QStringView line) const { return HostPlatform::Text::sharedSlice(m_text, line); }

private:
    // Held by reference, so the text must outlive this object.
    const QString &m_text;
};

// Every code point below U+0300 is its own canonical composition, so a line made only
// of them compares by its code units.
bool needsNormalization(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x300)
            return true;
    }
    return false;
}

QString canonicalForm(QStringView text)
{
    if (!needsNormalization(text))
        return text.toString();
    return text.toString().normalized(QString::NormalizationForm_C);
}

QString collapsedWhitespace(QStringView text)
{
    QString result;
    result.reserve(text.size());
    bool pendingSpace = false;
    for (const QChar c : text) {
        if (c.isSpace()) {
            // Whitespace is only noted here and written before the next word, which drops it at
            // both ends: "  a \t b " becomes "a b".
            pendingSpace = !result.isEmpty();
            continue;
        }
        if (pendingSpace)
            result.append(u' ');
        pendingSpace = false;
        result.append(c);
    }
    return result;
}

bool canonicallyEqual(QStringView left, QStringView right)
{
    if (left == right)
        return true;
    // Only when both sides are below U+0300 do different code units settle it. One side is not
    // enough: U+212B composes to U+00C5, which is below the bound.
    if (!needsNormalization(left) && !needsNormalization(right))
        return false;
    return canonicalForm(left) == canonicalForm(right);
}

// Two lines get the same key exactly when linesMatch accepts them, so hashing keys can stand in
// for comparing pairs.
QString comparisonKey(QStringView line, bool ignoreWhitespace)
{
    if (ignoreWhitespace)
        return canonicalForm(collapsedWhitespace(line));
    return canonicalForm(line);
}

} // namespace

bool TextDiff::linesMatch(QStringView left, QStringView right, bool ignoreWhitespace)
{
    if (!ignoreWhitespace)
        return canonicallyEqual(left, right);
    if (left == right)
        return true;
    return canonicallyEqual(collapsedWhitespace(left), collapsedWhitespace(right));
}

TextDiff::TextDiff(const QString &oldText, const QString &newText, bool ignoreWhitespace)
{
    const LineTexts oldTextOf(oldText);
    const LineTexts newTextOf(newText);
    const std::vector<QStringView> oldLines = splitLines(oldText);
    const std::vector<QStringView> newLines = splitLines(newText);
    const qsizetype n = qsizetype(oldLines.size());
    const qsizetype m = qsizetype(newLines.size());

    qsizetype prefix = 0;
    const qsizetype shorter = std::min(n, m);
    while (prefix < shorter && linesMatch(oldLines[prefix], newLines[prefix], ignoreWhitespace))
        ++prefix;
    qsizetype suffix = 0;
    // The bound keeps a line from being counted in both prefix and suffix. For old "a" and new
    // "a", "a" the prefix is 1, the suffix stays 0, and the middle is one added line.
    while (suffix < shorter - prefix
           && linesMatch(oldLines[n - 1 - suffix], newLines[m - 1 - suffix], ignoreWhitespace))
        ++suffix;

    const qsizetype oldEnd = n - suffix;
    const qsizetype newEnd = m - suffix;
    const qsizetype a = oldEnd - prefix;
    const qsizetype b = newEnd - prefix;
    // Both limits are inclusive: a middle of 2,000 by 2,000 lines is still exact, 2,001 by 2,000
    // is not. A simplified run leaves `removed` and `inserted` empty, so they must not be indexed
    // then.
    isSimplified = a + b > exactLineSumLimit || double(a) * double(b) > exactLineProductLimit;

    // Removals of old middle lines and insertions of new middle lines, by middle index.
    std::vector<bool> removed;
    std::vector<bool> inserted;
    if (!isSimplified && a > 0 && b > 0) {
        // Each distinct key gets the next number from 0, shared by both sides, so myersDiff
        // compares integers instead of strings.
        QHash<QString, int32_t> ids;
        ids.reserve(a + b);
        std::vector<int32_t> oldIds(a), newIds(b);
        auto idOf = [&](QStringView line) {
            const QString key = comparisonKey(line, ignoreWhitespace);
            const auto found = ids.constFind(key);
            if (found != ids.constEnd())
                return *found;
            const int32_t id = int32_t(ids.size());
            ids.insert(key, id);
            return id;
        };
        for (qsizetype i = 0; i < a; ++i)
            oldIds[i] = idOf(oldLines[prefix + i]);
        for (qsizetype j = 0; j < b; ++j)
            newIds[j] = idOf(newLines[prefix + j]);
        EditScript script = myersDiff(oldIds, newIds);
        removed = std::move(script.removed);
        inserted = std::move(script.inserted);
    } else if (!isSimplified) {
        // At least one side of the middle is empty here, so all lines of the other side are
        // changes and no alignment is needed.
        removed.assign(a, true);
        inserted.assign(b, true);
    }

    // Position by position, each differing pair yields two lines, hence the extra min(a, b). An
    // exact result may exceed the reservation, and the list then grows.
    lines.reserve(std::max(n, m) + (isSimplified ? std::min(a, b) : 0) + 1);
    // The id is the list size before the append, which keeps it equal to the index. `text` must be
    // a view into the new text for added lines and into the old text otherwise.
    auto push = [&](Kind kind, QStringView text, std::optional<qint64> oldNumber, std::optional<qint64> newNumber) {
        lines.append(Line{qint64(lines.size()), kind, kind == Kind::added ? newTextOf(text) : oldTextOf(text),
                          oldNumber, newNumber});
    };

    for (qsizetype i = 0; i < prefix; ++i)
        push(Kind::equal, oldLines[i], i + 1, i + 1);

    qsizetype i = prefix;
    qsizetype j = prefix;
    while (i < oldEnd || j < newEnd) {
        if (i >= oldEnd) {
            push(Kind::added, newLines[j], std::nullopt, j + 1);
            ++j;
        } else if (!isSimplified) {
            // Removals go before insertions at the same place, so a replaced line reads as
            // removed, then added. The test of `j` also keeps `inserted` from being read past its
            // end.
            if (removed[i - prefix] || j >= newEnd) {
                push(Kind::removed, oldLines[i], i + 1, std::nullopt);
                ++i;
            } else if (inserted[j - prefix]) {
                push(Kind::added, newLines[j], std::nullopt, j + 1);
                ++j;
            } else {
                push(Kind::equal, oldLines[i], i + 1, j + 1);
                ++i;
                ++j;
            }
        } else if (j < newEnd) {
            // `i` and `j` advance together here, so one line inserted early in the middle can make
            // the following pairs differ. What is left of the longer side comes out as removed or
            // added.
            if (linesMatch(oldLines[i], newLines[j], ignoreWhitespace)) {
                push(Kind::equal, oldLines[i], i + 1, j + 1);
            } else {
                push(Kind::removed, oldLines[i], i + 1, std::nullopt);
                push(Kind::added, newLines[j], std::nullopt, j + 1);
            }
            ++i;
            ++j;
        } else {
            push(Kind::removed, oldLines[i], i + 1, std::nullopt);
            ++i;
        }
    }

    // The two numbers differ by m - n: with n = 5, m = 7 and a suffix of 2, the first of these
    // lines is 4 in the old text and 6 in the new.
    for (qsizetype k = 0; k < suffix; ++k)
        push(Kind::equal, oldLines[n - suffix + k], n - suffix + k + 1, m - suffix + k + 1);
}

// A replaced line is stored as two entries, so it counts once here and once in removedCount.
qint64 TextDiff::addedCount() const
{
    qint64 count = 0;
    for (const Line &line : lines)
        count += line.kind == Kind::added;
    return count;
}

qint64 TextDiff::removedCount() const
{
    qint64 count = 0;
    for (const Line &line : lines)
        count += line.kind == Kind::removed;
    return count;
}

QString TextDiff::unifiedText() const
{
    qint64 added = 0;
    qint64 removed = 0;
    qint64 oldCount = 0;
    qint64 newCount = 0;
    qsizetype size = 0;
    for (const Line &line : lines) {
        added += line.kind == Kind::added;
        removed += line.kind == Kind::removed;
        // Equal lines carry both numbers and count on both sides: one equal, one removed and two
        // added lines give 2 and 3.
        oldCount += line.oldNumber.has_value();
        newCount += line.newNumber.has_value();
        size += line.text.size() + 2;
    }
    if (added + removed == 0)
        return {};
    QString text;
    text.reserve(size + 64);
    text += u"--- A\n+++ B\n@@ -1,";
    text += QString::number(oldCount);
    text += u" +1,";
    text += QString::number(newCount);
    text += u" @@\n";
    for (const Line &line : lines) {
        switch (line.kind) {
        case Kind::equal: text += u' '; break;
        case Kind::removed: text += u'-'; break;
        case Kind::added: text += u'+'; break;
        }
        text += line.text;
        text += u'\n';
    }
    return text;
}

} // namespace DiffFeature
