/*
 * Decides whether a CSV row passes one condition, and maps operators to and from the symbols shown
 * for them. `allOps` fixes the operators' order, and `opFromSymbol` searches that list through
 * `symbol`, so both directions rest on one table of texts. `matches` settles the equality and
 * contains tests directly on the text and sends the four orderings through one three-way
 * comparison.
 */
#include "DesktopWorkspace/Tools/CSV/QelCSVFilter.h"

#include "DesktopWorkspace/Tools/CSV/QelCSV.h"
#include "HostPlatform/StandardOrder.h"

namespace DesktopWorkspace {

const QList<QelCSVFilter::Op> &QelCSVFilter::allOps()
{
    static const QList<Op> ops{Op::is, Op::isNot, Op::contains, Op::greater, Op::less, Op::atLeast, Op::atMost};
    return ops;
}

QString QelCSVFilter::symbol(Op op)
{
    switch (op) {
    case Op::is:
        return QStringLiteral("is");
    case Op::isNot:
        return QStringLiteral("is not");
    case Op::contains:
        return QStringLiteral("contains");
    case Op::greater:
        return QStringLiteral(">");
    case Op::less:
        return QStringLiteral("<");
    case Op::atLeast:
        return QStringLiteral("\u2265");
    case Op::atMost:
        return QStringLiteral("\u2264");
    }
    return {};
}

std::optional<QelCSVFilter::Op> QelCSVFilter::opFromSymbol(const QString &text)
{
    for (const Op op : allOps()) {
        if (symbol(op) == text)
            return op;
    }
    return std::nullopt;
}

bool QelCSVFilter::matches(const QStringList &row) const
{
    // A short row or an out-of-range column gives an empty cell, so `is` with an empty value
    // passes such a row.
    const QString cell = column >= 0 && column < row.size() ? row[column] : QString();
    switch (op) {
    case Op::is:
        return cell.compare(value, Qt::CaseInsensitive) == 0;
    case Op::isNot:
        return cell.compare(value, Qt::CaseInsensitive) != 0;
    case Op::contains:
        return value.isEmpty() || cell.toCaseFolded().contains(value.toCaseFolded());
    case Op::greater:
    case Op::less:
    case Op::atLeast:
    case Op::atMost:
        break;
    }
    int order = 0;
    const auto a = QelCSV::cNumber(cell);
    const auto b = QelCSV::cNumber(value);
    // Both sides must parse as numbers: 10 is then greater than 9 by value, while 10 against "abc"
    // is compared as text.
    if (a && b)
        order = *a < *b ? -1 : *a > *b ? 1 : 0;
    else {
        // Built once per thread on first use, so rows tested on different threads share no
        // comparer.
        thread_local const HostPlatform::StandardOrder standard;
        order = standard.compare(cell, value);
    }
    switch (op) {
    case Op::greater:
        return order > 0;
    case Op::less:
        return order < 0;
    case Op::atLeast:
        return order >= 0;
    case Op::atMost:
        return order <= 0;
    default:
        return false;
    }
}

} // namespace DesktopWorkspace
