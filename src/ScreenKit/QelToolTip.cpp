#include "ScreenKit/QelToolTip.h"

#include <QFontMetrics>
#include <QStringList>
#include <QToolTip>
#include <QWidget>

#include <algorithm>

namespace DesktopWorkspace {

namespace {

// Qt wraps a rich-text tip to a shape of its own choosing; a table of a fixed width holds it
// to one that reads well. Each line of the text stays a line of the tip.
QString wrapped(const QString &text)
{
    const QStringList lines = text.split(u'\n');
    const QFontMetrics metrics(QToolTip::font());
    if (std::ranges::all_of(lines, [&](const QString &line) { return metrics.horizontalAdvance(line) <= qelToolTipWidth; }))
        return text;
    QStringList escaped;
    for (const QString &line : lines)
        escaped.append(line.toHtmlEscaped());
    return QStringLiteral("<table width=\"%1\" cellspacing=\"0\" cellpadding=\"0\"><tr><td>%2</td></tr></table>")
        .arg(QString::number(qelToolTipWidth), escaped.join(QStringLiteral("<br>")));
}

} // namespace

void qelSetToolTip(QWidget *widget, const QString &text)
{
    const QString tip = wrapped(text);
    widget->setToolTip(tip);
    // Left empty, the description would be the tip itself, markup and all.
    widget->setAccessibleDescription(tip == text ? QString() : text);
}

} // namespace DesktopWorkspace
