#pragma once

#include "DesignSystem/CraftelDynamicColor.h"
#include "DesktopWorkspace/Tools/TOML/QelTOMLTool.h"

#include <QStringList>

namespace DesktopWorkspace {

// What the TOML screen shows for a draft and its result, apart from the widgets. Pure.
namespace QelTOMLScreen {

struct Status
{
    QString text;
    DesignSystem::CraftelDynamicColor color;
    QStringList facts;
    friend bool operator==(const Status &, const Status &) = default;
};

// `result` is none before a large text's first background run.
Status statusLine(const QelWorkbenchDraft &draft, const QelTOMLTool::Result *result);
// The output card's failure heading.
QString failureTitle(const QelWorkbenchDraft &draft, const QelTOMLTool::Result &result);
// The rows whose key, a space and value contain `query`, ignoring case.
QList<QelTOMLTool::TreeRow> findRows(const QList<QelTOMLTool::TreeRow> &rows, const QString &query);
// The tree's copy text: every row's key, a space and its value, one per line.
QString rowsText(const QList<QelTOMLTool::TreeRow> &rows);

} // namespace QelTOMLScreen

} // namespace DesktopWorkspace
