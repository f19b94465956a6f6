#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace DesktopWorkspace {

// One condition on one column of the CSV table. Pure; any thread.
struct QelCSVFilter
{
    enum class Op { is, isNot, contains, greater, less, atLeast, atMost };

    QUuid id = QUuid::createUuid();
    int column = 0;
    Op op = Op::is;
    QString value;

    static const QList<Op> &allOps();
    // "is", "is not", "contains", ">", "<", "≥", "≤": the chips and the editor show these.
    static QString symbol(Op op);
    static std::optional<Op> opFromSymbol(const QString &symbol);

    // Whether a row passes. A missing cell is the empty string; `is` and `isNot` ignore case;
    // `contains` ignores case and takes an empty value as matching; the orderings compare by
    // value when both sides read as C-locale numbers, else in the standard order of names.
    bool matches(const QStringList &row) const;

    friend bool operator==(const QelCSVFilter &, const QelCSVFilter &) = default;
};

} // namespace DesktopWorkspace
