#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <utility>

namespace DesktopWorkspace {

class QelUtilityModel;

// The unit converter: a value in every unit of a category, or an integer in bases and byte
// orders (category 5). Computed afresh from the models at every call; main thread.
namespace QelUnitCompute {

struct Row
{
    int id = 0;      // the unit's index, or the number-base row's id
    QString unit;    // unit name or row label
    QString display; // as the table shows it
    QString full;    // as the row's own copy button copies it: no grouping, no rounding
    // As Copy Output and Save Output write it: the value shown, without the grouping a program
    // would not read back as a number ("1430.51" for "1,430.51", "0b11110000" for "1111 0000").
    QString copied;

    bool operator==(const Row &) const = default;
};

struct Error
{
    QString title;
    QString message;

    bool operator==(const Error &) const = default;
};

struct Result
{
    QList<Row> rows;
    int from = 0; // the id of the row the value was given in
    std::optional<Error> error;
    QString status;
    QStringList facts;

    bool operator==(const Result &) const = default;
};

struct Unit
{
    QString name;
    double factor; // one unit in the category's base unit; unused for temperatures
};
struct Category
{
    QString name;
    QList<Unit> units;
};
// Data, Length, Time, Speed, Temperature; index 5 is number base.
const QList<Category> &categories();
constexpr int numberBase = 5;

Result compute(const QelUtilityModel &utility);
// "unit: copied" per row, joined by line feeds: the table as it reads, its values ungrouped.
QString outputText(const Result &result);

std::optional<double> parseNumber(QStringView text);
QString numberHint(QStringView text);
QString formatNumber(double value);

} // namespace QelUnitCompute

} // namespace DesktopWorkspace
