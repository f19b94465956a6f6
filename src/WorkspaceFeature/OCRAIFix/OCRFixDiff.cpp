#include "WorkspaceFeature/OCRAIFix/OCRFixDiff.h"

#include "HostPlatform/Regex.h"
#include "WorkspaceFeature/Inspection/OrderedJSON.h"

#include <QHash>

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

    // T[i][j]: the longest common subsequence of a from p + i and b from p + j. It never
    // passes the shorter side's length, at most 2,000 under the pair limit.
    const qsizetype rows = n - p + 1;
    const qsizetype columns = m - p + 1;
    std::vector<quint16> table(size_t(rows) * size_t(columns), 0);
    const auto at = [&](qsizetype i, qsizetype j) -> quint16 & { return table[size_t(i) * size_t(columns) + size_t(j)]; };
    for (qsizetype i = rows - 2; i >= 0; --i) {
        quint16 *row = &at(i, 0);
        const quint16 *below = &at(i + 1, 0);
        const int token = x[p + i];
        for (qsizetype j = columns - 2; j >= 0; --j)
            row[j] = token == y[p + j] ? quint16(below[j + 1] + 1) : std::max(below[j], row[j + 1]);
    }

    qsizetype i = p;
    qsizetype j = p;
    while (i < n || j < m) {
        if (i < n && j < m && x[i] == y[j]) {
            sides.old.append({a[i++], false});
            sides.fresh.append({b[j++], false});
        } else if (i < n && (j == m || at(i + 1 - p, j - p) > at(i - p, j + 1 - p))) {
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
