#pragma once

#include "DesignSystem/CraftelDynamicColor.h"
#include "Engines/Conversion/QelDataFormat.h"
#include "Engines/Text/QelStatusTone.h"
#include "ScreenKit/QelLineTint.h"
#include "DesktopWorkspace/Tools/Formatter/QelFormatterSyntax.h"
#include "DesktopWorkspace/Tools/Formatter/QelJSONModel.h"

#include <QFont>
#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace DesktopWorkspace {

// What the JSON, YAML and XML formatter page shows for a model's state and published output,
// worked out apart from the widgets that show it.
namespace QelFormatterScreen {

struct Status
{
    QString text;
    DesignSystem::CraftelDynamicColor color;
    QStringList facts;
    std::optional<QelStatusTone> tone; // none: the status line infers it
    bool canFixInput = false;
};

// What the status line reads, by the first rule that applies.
struct StatusInput
{
    bool isWorking = false;
    bool inputBlank = true; // the text trimmed of white space and line breaks is empty
    QelDataFormat source = QelDataFormat::json;
    QString xpath;
    int effectiveView = 0;
    std::optional<QString> selectedPath;
};
Status status(const StatusInput &input, const QelJSONModel::Output &output);
StatusInput statusInput(const QelJSONModel &model);

bool isBlank(const QString &text);
QelFormatterSyntax::Language inputLanguage(QelDataFormat source);
QString inputPlaceholder(QelDataFormat source);
// The line tinted as an error, when the output carries an issue with a line.
QelLineTints inputLineTints(const QelJSONModel::Output &output);
// The message under the editor, capitalised, while the input does not parse.
std::optional<QString> inlineError(const QelJSONModel::Output &output);

// --- The output card -------------------------------------------------------------------

// What fills the output card below its header, by the first case that applies.
enum class Body { empty, error, convertFailure, xpath, tree, table, text };
Body body(bool inputBlank, const QelJSONModel::Output &output, QelDataFormat source, bool searching,
          int effectiveView);
bool isDimmed(bool inputBlank, const QelJSONModel::Output &output);

struct EmptyText
{
    QString symbol;
    QString title;
    QString detail;
};
EmptyText emptyText(QelDataFormat source);
QString errorTitle(QelDataFormat source);
QString errorDetail(QelDataFormat source, const QelJSONModel::Output &output);
QString convertFailureTitle(QelFormatterTarget target);

// "Document 1 of 3", …; the chooser shows only for a YAML stream of more than one document.
QStringList documentOptions(int documents);
int selectedDocument(int documents, int document);

const QList<QelFormatterTarget> &dataTargets();
const QList<QelFormatterTarget> &codeTargets();
const QStringList &indentChoices();
// Ctrl+Meta and the digit one above the raw value, for json to csv; none for the others.
std::optional<QKeySequence> targetShortcut(QelFormatterTarget target);
bool indentEnabled(QelFormatterTarget target, int index);

// Which of Text, Tree and Table the picker offers; a missing entry of `enabled` allows.
QList<int> offeredViews(const QList<bool> &enabled);
QList<bool> enabledViews(QelFormatterTarget target);

// --- Tree, table and XPath panel --------------------------------------------------------

// The containment of the find bar: case-insensitive, diacritics kept.
bool containsQuery(QStringView text, QStringView query);
// The ids of the rows whose key, a space and value hold the query, in row order.
QList<int> matchingRowIDs(const QList<QelJSONModel::TreeRow> &rows, QStringView query);
// The position of the current match: findIndex clamped into the matches; none without matches.
std::optional<int> currentMatch(int count, int findIndex);
// Rows of the tree that start at depth × 21 + 14 points.
constexpr qreal treeIndent(int depth) { return depth * 21.0 + 14.0; }

// The rows of which some cell holds the query; every row for an empty query.
QList<QelJSONModel::TableRow> filteredRows(const QList<QelJSONModel::TableRow> &rows, QStringView query);
// "· 3 rows · 2 columns"
QString tableCounts(int rows, int columns);
constexpr qreal gridRowHeight = 28;
constexpr qreal gridHeightCap = 2000;
qreal gridHeight(int rows);
QFont gridCellFont();
QFont gridHeaderFont();
// The row-number gutter: the count's digits in the cell font and 24 points, at least 34.
qreal gutterWidth(int rows);
// One width per column: header label with " ↑", widest of the first 400 cell texts, capped
// at 280, plus 24. The fonts are taken on the main thread where the widths are measured off it.
QList<qreal> columnWidths(const QList<QelJSONModel::TableColumn> &columns, const QList<QelJSONModel::TableRow> &rows,
                          const QFont &cellFont = gridCellFont(), const QFont &headerFont = gridHeaderFont());

const QStringList &xpathSamples();
QString xpathFact(qsizetype matches);

} // namespace QelFormatterScreen

} // namespace DesktopWorkspace
