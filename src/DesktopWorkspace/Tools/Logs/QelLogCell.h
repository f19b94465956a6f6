#pragma once

#include "ScreenKit/QelDataTable.h"
#include "ScreenKit/QelPopupChip.h"
#include "Engines/Log/QelLogLine.h"

#include <QList>
#include <QString>

namespace DesktopWorkspace {

// The cells of the log table: number, time, level badge, source and message with its find
// marks. The table asks for the cells of the rows it paints only.
struct QelLogCell
{
    static constexpr int maxMarks = 20;

    // "#", "Time", "Level", "Source", "Message" on "52px 132px 64px 90px 1fr".
    static const QList<QelTableColumn> &columns();
    // "ERROR" err, "WARN" warn, "INFO" info, anything else gray; exact comparison.
    static QelBadge::Kind badgeKind(const QString &level);
    // The first matches of `query` in `message`, literal and ignoring case, not overlapping.
    static QList<QelTableMark> findMarks(const QString &message, const QString &query);
    // What the cell of `column` shows for `line`; the selected row is drawn on the accent.
    static QelTableText text(const QelLogLine &line, int column, const QString &query, bool isSelected);
};

} // namespace DesktopWorkspace
