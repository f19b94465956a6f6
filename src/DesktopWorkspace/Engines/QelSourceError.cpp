/*
 * Builds the short English texts that tell a user which line, or which set of lines, something
 * refers to.
 */
#include "DesktopWorkspace/Engines/QelSourceError.h"

#include <QStringList>

#include <algorithm>

namespace DesktopWorkspace {

QString QelSourceError::positionText() const
{
    QString text = QStringLiteral("Line %1").arg(line);
    if (column)
        text += QStringLiteral(", column %1").arg(*column);
    return text;
}

std::optional<QString> formatLineList(QList<int> lines)
{
    // The list is taken by value, so sorting and removing duplicates leaves the caller's list
    // alone; unique only drops neighbours, hence the sort first.
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    if (lines.isEmpty())
        return std::nullopt;
    constexpr qsizetype shown = 6;
    QStringList numbers;
    for (qsizetype i = 0; i < std::min(shown, lines.size()); ++i)
        numbers.append(QString::number(lines[i]));
    QString text = (lines.size() == 1 ? QStringLiteral("Line ") : QStringLiteral("Lines ")) + numbers.join(QStringLiteral(", "));
    if (lines.size() > shown)
        text += QStringLiteral(", \u2026");
    return text;
}

} // namespace DesktopWorkspace
