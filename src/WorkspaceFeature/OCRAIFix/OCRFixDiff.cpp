#include "WorkspaceFeature/OCRAIFix/OCRFixDiff.h"

#include "HostPlatform/Regex.h"
#include "Engines/JSON/OrderedJSON.h"

#include <QHash>

#include <bit>
#include <vector>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature::OCRFixDiff {

namespace {

bool hasNonSpace(const QString &token)
{
    static const HostPlatform::Regex nonSpace(u"[^\\s]");
    return nonSpace.containsMatch(token);
}

// A token outside the common subsequence: marked unless it is only whitespace.
Token unmatched(const QString &text)
{
    return {text, hasNonSpace(text)};
}

int idOf(QHash<QString, int> &ids, const QString &token)
{
    auto found = ids.constFind(token);
    if (found == ids.cend())
        found = ids.insert(token, int(ids.size()));
    return found.value();
}

// The bit rows of the common lengths, over the tokens after a shared opening of `skip`.
class RowTable
{
public:
    RowTable(qsizetype rows, qsizetype bits)
        : m_words((bits + 63) / 64)
        , m_bits(rows * m_words)
    {
    }

    quint64 *row(qsizetype x) { return m_bits.data() + x * m_words; }
    const quint64 *row(qsizetype x) const { return m_bits.data() + x * m_words; }
    qsizetype words() const { return m_words; }

    // 1 when bit k of row x is 0: the common length grows there.
    qsizetype zeroBit(qsizetype x, qsizetype k) const { return (row(x)[k / 64] >> (k % 64) & 1) ? 0 : 1; }
    // The common length of the last x tokens of a with the last k tokens of b.
    qsizetype grows(qsizetype x, qsizetype k) const
    {
        const quint64 *bits = row(x);
        qsizetype ones = 0;
        for (qsizetype word = 0; word < k / 64; ++word)
            ones += std::popcount(bits[word]);
        if (k % 64)
            ones += std::popcount(bits[k / 64] & ((quint64(1) << (k % 64)) - 1));
        return k - ones;
    }

private:
    qsizetype m_words;
    std::vector<quint64> m_bits;
};

// Hyyrö's bit-parallel rows over a and b from `skip` on, both read from their ends.
RowTable commonLengthRows(const std::vector<int> &x, const std::vector<int> &y, qsizetype skip, int ids)
{
    const qsizetype n = qsizetype(x.size()) - skip;
    const qsizetype m = qsizetype(y.size()) - skip;
    RowTable table(n + 1, std::max<qsizetype>(m, 1));
    const qsizetype words = table.words();
    // Where each token of a stands among the last tokens of b, by token id.
    std::vector<qsizetype> slot(size_t(ids), -1);
    qsizetype slots = 0;
    for (qsizetype i = skip; i < qsizetype(x.size()); ++i)
        if (slot[size_t(x[i])] < 0)
            slot[size_t(x[i])] = slots++;
    std::vector<quint64> matches(size_t(slots * words), 0);
    for (qsizetype k = 0; k < m; ++k) {
        const int id = y[y.size() - 1 - k];
        if (slot[size_t(id)] >= 0)
            matches[size_t(slot[size_t(id)] * words + k / 64)] |= quint64(1) << (k % 64);
    }
    std::fill_n(table.row(0), words, ~quint64(0));
    for (qsizetype row = 1; row <= n; ++row) {
        const quint64 *previous = table.row(row - 1);
        quint64 *next = table.row(row);
        const quint64 *match = matches.data() + slot[size_t(x[x.size() - row])] * words;
        quint64 carry = 0;
        for (qsizetype word = 0; word < words; ++word) {
            const quint64 v = previous[word];
            const quint64 u = v & match[word];
            const quint64 sum = v + u + carry;
            carry = (sum < v || (carry && sum == v)) ? 1 : 0;
            next[word] = sum | (v & ~match[word]);
        }
    }
    return table;
}

} // namespace

qsizetype Sides::changedCount() const
{
    return std::ranges::count_if(fresh, &Token::changed);
}

QStringList tokens(const QString &text)
{
    static const HostPlatform::Regex runs(u"\\s+|[^\\s]+");
    QStringList found;
    for (const HostPlatform::RegexMatch &match : runs.allMatches(text))
        found.append(match.captured(text).toString());
    return found;
}

Sides diff(const QString &oldText, const QString &newText)
{
    const QStringList a = tokens(oldText);
    const QStringList b = tokens(newText);
    const qsizetype n = a.size();
    const qsizetype m = b.size();
    Sides sides;
    if (qint64(n) * qint64(m) > pairLimit) {
        for (const QString &token : a)
            sides.old.append({token, false});
        for (const QString &token : b)
            sides.fresh.append({token, false});
        sides.compared = false;
        return sides;
    }
    sides.old.reserve(n);
    sides.fresh.reserve(m);

    // Tokens compared as numbers; the walk matches a common opening before anything else,
    // so the table only needs the rest.
    QHash<QString, int> ids;
    std::vector<int> x(n), y(m);
    for (qsizetype i = 0; i < n; ++i)
        x[i] = idOf(ids, a[i]);
    for (qsizetype j = 0; j < m; ++j)
        y[j] = idOf(ids, b[j]);
    qsizetype p = 0;
    while (p < n && p < m && x[p] == y[p]) {
        sides.old.append({a[p], false});
        sides.fresh.append({b[p], false});
        ++p;
    }

    // T[i][j], the longest common subsequence of a from i and b from j, is kept as one bit row
    // per i (computed over both lists reversed, so that suffixes become prefixes): bit k of
    // row x is 0 where the common length grows from the last k tokens of b to the last k + 1,
    // against the last x tokens of a. A row costs m / 64 word operations instead of m cells.
    const RowTable rows = commonLengthRows(x, y, p, int(ids.size()));

    qsizetype i = p;
    qsizetype j = p;
    // The two lengths the walk compares, T[i + 1][j] and T[i][j + 1], kept while only j moves.
    qsizetype cachedRow = -1;
    qsizetype below = 0;
    qsizetype right = 0;
    while (i < n || j < m) {
        if (i < n && j < m && x[i] == y[j]) {
            sides.old.append({a[i++], false});
            sides.fresh.append({b[j++], false});
            continue;
        }
        if (i < n && j < m) {
            const qsizetype rowBelow = n - i - 1; // rows count the tokens of a after p, from the end
            const qsizetype k = m - j;            // the last k tokens of b
            if (cachedRow != i) {
                cachedRow = i;
                below = rows.grows(rowBelow, k);
                right = rows.grows(rowBelow + 1, k - 1);
            }
            if (below > right) {
                sides.old.append(unmatched(a[i++]));
                cachedRow = -1;
            } else {
                sides.fresh.append(unmatched(b[j++]));
                // One token of b fewer: each length loses the bit that token added.
                below -= rows.zeroBit(rowBelow, k - 1);
                if (k >= 2)
                    right -= rows.zeroBit(rowBelow + 1, k - 2);
            }
        } else if (i < n) {
            sides.old.append(unmatched(a[i++]));
        } else {
            sides.fresh.append(unmatched(b[j++]));
        }
    }
    return sides;
}

QString reindented(const QString &before, const QString &fixed)
{
    const QStringList pieces = before.split(u'\n', Qt::SkipEmptyParts);
    if (pieces.size() < 2)
        return fixed;
    const std::expected<OrderedJSON, PasteError> value = OrderedJSON::parse(fixed);
    if (!value)
        return fixed;
    int width = 0;
    for (qsizetype index = 1; index < pieces.size(); ++index) {
        const QString &piece = pieces[index];
        int spaces = 0;
        while (spaces < piece.size() && piece[spaces] == u' ')
            ++spaces;
        if (spaces > 0 && (width == 0 || spaces < width))
            width = spaces;
    }
    return OrderedJSON::prettyText(*value, width > 0 ? width : 2, 0);
}

} // namespace WorkspaceFeature::OCRFixDiff
