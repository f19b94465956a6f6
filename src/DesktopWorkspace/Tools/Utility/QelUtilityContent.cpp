/*
 * Builds the text that copying a page's output yields, preferring a row's raw form to its
 * displayed one, and supplies the default dim status colour.
 */
#include "DesktopWorkspace/Tools/Utility/QelUtilityContent.h"

#include "ScreenKit/QelColors.h"

#include <QStringList>

namespace DesktopWorkspace {

namespace {

const QString &copiedValue(const QelOutputRow &row)
{
    return row.raw ? *row.raw : row.value;
}

} // namespace

QString QelUtilityContent::copyText() const
{
    // A single value is copied without its label; no rows give an empty string.
    if (single)
        return rows.isEmpty() ? QString() : copiedValue(rows.first());
    QStringList lines;
    lines.reserve(rows.size());
    for (const QelOutputRow &row : rows)
        lines.append(row.label + QStringLiteral(": ") + copiedValue(row));
    return lines.join(u'\n');
}

DesignSystem::CraftelDynamicColor QelUtilityContent::dimColor()
{
    return toneColor(QelTone::Dim);
}

} // namespace DesktopWorkspace
