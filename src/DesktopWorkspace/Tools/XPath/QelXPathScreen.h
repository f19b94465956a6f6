#pragma once

#include "DesignSystem/CraftelDynamicColor.h"
#include "ScreenKit/QelLineTint.h"
#include "DesktopWorkspace/Tools/XPath/QelXPathTool.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace DesktopWorkspace {

// What the XPath screen shows for one XML text, expression and result, worked out apart from
// the widgets that show it.
namespace QelXPathScreen {

struct Status
{
    QString text;
    DesignSystem::CraftelDynamicColor color;
    bool canFixInput = true;
    QStringList facts;
};

struct Trailing
{
    QString text;
    DesignSystem::CraftelDynamicColor color;
    bool isCount = false; // identified "xpath.count"
};

// Which of the results area's seven states applies.
enum class ResultsState { pasteXML, xmlFailure, examples, queryFailure, scalar, matches, noMatches };

Status status(const QString &xml, const QString &query, const QelXPathTool::Result &result);
// What the empty results say: why nothing matched, when that can be told.
QString noMatchesDetail(const QelXPathTool::Result &result);
std::optional<Trailing> queryTrailing(const QString &xml, const QString &query, const QelXPathTool::Result &result);
// By 0-based line, as the editor takes them.
QelLineTints lineTints(const QelXPathTool::Result &result);
ResultsState resultsState(const QString &xml, const QString &query, const QelXPathTool::Result &result);
// "Line 3: message" under the editor, when the XML failed to load.
std::optional<QString> inlineError(const QelXPathTool::Result &result);
// The XML failure's message made a sentence: first character upper-cased, a full stop added.
QString sentence(const QString &message);
// The matches the card's find text keeps: path, a space and snippet contain it, in any case.
QList<QelXPathTool::Match> filtered(const QList<QelXPathTool::Match> &matches, const QString &find);

} // namespace QelXPathScreen

} // namespace DesktopWorkspace
