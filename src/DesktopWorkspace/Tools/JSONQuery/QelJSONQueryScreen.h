#pragma once

#include "DesignSystem/CraftelDynamicColor.h"
#include "ScreenKit/QelCodeLine.h"
#include "ScreenKit/QelLineTint.h"
#include "ScreenKit/QelStatus.h"
#include "DesktopWorkspace/Tools/JSONQuery/QelJSONQueryTool.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace DesktopWorkspace {

// What the JSON query screen shows for one draft and result, worked out apart from the
// widgets that show it. `jmes` is the draft's mode 1.
namespace QelJSONQueryScreen {

struct Status
{
    QString text;
    DesignSystem::CraftelDynamicColor color;
    bool canFixInput = true;
    QStringList facts;
    std::optional<QelStatusTone> tone;
};

struct Badge
{
    QString text;
    DesignSystem::CraftelDynamicColor color;
    bool isCount = false; // identified "jsonQuery.count"
};

enum class ResultsState { pasteJSON, jsonFailure, examples, queryFailure, code, noMatches };

QString modeName(bool jmes);
Status status(const QString &text, const QString &query, bool jmes, const QelJSONQueryTool::Result &result);
std::optional<Badge> countBadge(const QString &text, const QString &query, bool jmes,
                                const QelJSONQueryTool::Result &result);
// By 0-based line, as the editor takes them.
QelLineTints inputLineTints(const QelJSONQueryTool::Result &result);
ResultsState resultsState(const QString &text, const QString &query, const QelJSONQueryTool::Result &result);
// "Line 3: message" under the editor for a document that does not parse.
std::optional<QString> inlineError(const QelJSONQueryTool::Result &result);
// The document failure's detail: first character upper-cased and a full stop appended.
QString jsonFailureDetail(const QString &message);
// The query failure's detail: a full stop appended unless there is one.
QString queryFailureDetail(const QString &message);
// The key suggestions, JSONPath only.
std::optional<QelJSONQueryTool::Suggestions> suggestions(const QString &query, bool jmes,
                                                         const QelJSONQueryTool::Result &result);
// The query Return makes of the suggestions' first match, if any.
std::optional<QString> acceptedQuery(const std::optional<QelJSONQueryTool::Suggestions> &suggestions);

// One evaluation with what the screen makes of it: the result's code lines, the editor's
// tints and the suggestions. A large document's is worked out off the main thread whole, so
// that showing a list of a hundred thousand matches costs the window nothing.
struct Evaluation
{
    QelJSONQueryTool::Result result;
    QList<QelCodeLine> codeLines;
    QelLineTints tints;
    std::optional<QelJSONQueryTool::Suggestions> suggestions;
};
Evaluation evaluate(const QelJSONQueryTool::Input &input);
// Whether the results area shows something else (the document itself is not compared).
bool showsOtherResults(const QelJSONQueryTool::Result &a, const QelJSONQueryTool::Result &b);

} // namespace QelJSONQueryScreen

} // namespace DesktopWorkspace
