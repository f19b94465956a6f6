/*
 * Turns one log line into what the table draws in each of its columns. The table's column index
 * selects the case in text(), so the order of the titles in columns() and the case numbers must
 * change together. Selection changes more than colour: the level loses its badge and the message
 * its find marks. Nothing is kept between calls except the column list, which is built once.
 */
#include "DesktopWorkspace/Tools/Logs/QelLogCell.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"

namespace DesktopWorkspace {

namespace {
using DesignSystem::CraftelColor;
constexpr DesignSystem::CraftelDynamicColor white = DesignSystem::craftelDynamic(0xFFFFFF, 0xFFFFFF);
} // namespace

const QList<QelTableColumn> &QelLogCell::columns()
{
    static const QList<QelTableColumn> all = QelTableColumn::columns(
        QStringLiteral("52px 132px 64px 90px 1fr"),
        {QStringLiteral("#"), QStringLiteral("Time"), QStringLiteral("Level"), QStringLiteral("Source"),
         QStringLiteral("Message")},
        {1, 3, 4});
    return all;
}

QelBadge::Kind QelLogCell::badgeKind(const QString &level)
{
    if (level == u"ERROR")
        return QelBadge::Kind::err;
    if (level == u"WARN")
        return QelBadge::Kind::warn;
    if (level == u"INFO")
        return QelBadge::Kind::info;
    return QelBadge::Kind::gray;
}

QList<QelTableMark> QelLogCell::findMarks(const QString &message, const QString &query)
{
    QList<QelTableMark> marks;
    // An empty query is found at every position without moving `from` on, which would fill the
    // list with zero-length marks at the start.
    if (query.isEmpty())
        return marks;
    qsizetype from = 0;
    while (marks.size() < maxMarks && from < message.size()) {
        const qsizetype found = message.indexOf(query, from, Qt::CaseInsensitive);
        if (found < 0)
            break;
        marks.append({found, query.size()});
        // Continues after the whole match, so "aa" in "aaaa" is marked at 0 and 2, not at 1. The
        // loop stops at maxMarks, which bounds the work on a long message.
        from = found + query.size();
    }
    return marks;
}

QelTableText QelLogCell::text(const QelLogLine &line, int column, const QString &query, bool isSelected)
{
    QelTableText cell;
    cell.mono = true;
    switch (column) {
    case 0:
        // Ids count from zero and the column from one: id 0 shows as 1.
        cell.text = QString::number(line.id + 1);
        cell.color = isSelected ? white : CraftelColor::faintText;
        break;
    case 1:
        cell.text = line.time;
        cell.color = isSelected ? white : CraftelColor::secondaryText;
        break;
    case 2:
        cell.text = line.level;
        // On the accent the level is bold white text in place of a coloured badge.
        if (isSelected) {
            cell.font = DesignSystem::CraftelFont::monospaced(10.5, QFont::Bold);
            cell.color = white;
        } else {
            cell.badge = badgeKind(line.level);
        }
        break;
    case 3:
        cell.text = line.displaySource();
        break;
    default:
        cell.text = line.message;
        if (!isSelected)
            cell.marks = findMarks(line.message, query);
        break;
    }
    return cell;
}

} // namespace DesktopWorkspace
