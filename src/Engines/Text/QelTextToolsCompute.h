#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <utility>

// The text tools page's computation: a pipeline of line steps, six counts, or five naming
// cases of one text. Pure; the memoised work runs it off the main thread for a large text.
namespace DesktopWorkspace::QelTextToolsCompute {

// The steps in the order they apply; the raw values are the chip titles.
enum class Step { trim, removeEmpty, lowercase, slugify, unique, sort, reverse };
QString rawValue(Step step);
std::optional<Step> stepFromRawValue(QStringView raw);
const QList<Step> &allSteps();

enum class View { pipeline, count, cases };

struct Result
{
    QString output;
    QList<std::pair<QString, QString>> counts; // label, value
    QList<std::pair<QString, QString>> cases;  // case name, converted text
    QString status;
    QStringList facts;

    friend bool operator==(const Result &, const Result &) = default;
};

Result compute(const QString &text, const QSet<Step> &steps, View view);
// Counts as "value label" lines, else cases as "name: text" lines, else the output.
QString outputText(const Result &result);
// One step over all the lines.
QStringList apply(Step step, QStringList lines);
// "Héllo, Wörld!" gives "hello-world".
QString slug(QStringView line);

} // namespace DesktopWorkspace::QelTextToolsCompute
