#pragma once

#include "ScreenKit/QelDataTable.h"
#include "ScreenKit/QelLineTint.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsStatus.h"
#include "DesktopWorkspace/Tools/DevOps/QelEnvEngine.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace DesktopWorkspace {

// What the .env screen shows for its two texts, worked out apart from the widgets: the status
// line, the editors' line tints, the table rows and the result's height.
namespace QelEnvScreen {

enum Mode { diffMode = 0, validateMode = 1 };
enum Layout { splitLayout = 0, tableLayout = 1 };

using Status = QelDevOpsStatus;

Status status(int mode, const QString &a, const QString &b, const QelEnvEngine::Diff &diff);
// By 0-based line, as the editors take them.
QelLineTints validateTints(const QelEnvEngine::Parsed &parsed, std::optional<int> selectedProblem);
struct CompareTints
{
    QelLineTints a;
    QelLineTints b;
};
// The last line of each differing key: deleted in A, added in B.
CompareTints compareTints(const QelEnvEngine::Diff &diff);
QList<QelTableRow> problemRows(const QelEnvEngine::Parsed &parsed);
QList<QelTableRow> compareRows(const QelEnvEngine::Diff &diff, bool revealed);
// The compare result's height under the Split editors, in an area `height` points high.
qreal resultHeight(const QelEnvEngine::Diff &diff, qreal height);

// What the screen shows of its two texts that takes long to work out on large ones: the
// comparison, its tints, rows and text, and the first text's problems with their text.
struct Reading
{
    struct Key
    {
        QString a;
        QString b;
        bool revealed = false;
        friend bool operator==(const Key &, const Key &) = default;
    };
    Key key;
    QelEnvEngine::Diff diff;
    CompareTints tints;
    QList<QelTableRow> compareRows;
    QString diffText;
    QList<QelTableRow> problemRows;
    QString problemsText;
};
Reading read(const Reading::Key &key);

} // namespace QelEnvScreen

} // namespace DesktopWorkspace
