/*
 * Draws a button as a single line of accent-coloured text and asks for just enough room to hold
 * it.
 */
#include "DesktopWorkspace/Tools/Curl/QelCurlLink.h"

#include "DesignSystem/CraftelFont.h"
#include "ScreenKit/QelColors.h"

#include <QPainter>

namespace DesktopWorkspace {

QelCurlLink::QelCurlLink(const QString &title, qreal pointSize, QWidget *parent)
    : QAbstractButton(parent)
{
    setText(title);
    setFont(DesignSystem::CraftelFont::system(pointSize));
    setCursor(Qt::PointingHandCursor);
}

QSize QelCurlLink::sizeHint() const
{
    // toSize() rounds to the nearest whole number, so the 2 added keeps the width from ending
    // below the text: 40.4 gives 42.4, then 42.
    const QFontMetricsF metrics(font());
    return QSizeF(metrics.horizontalAdvance(text()) + 2, metrics.height() + 4).toSize();
}

void QelCurlLink::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor color(Qel::accentValue);
    if (isDown())
        color.setAlphaF(0.6);
    painter.setPen(color);
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
}

} // namespace DesktopWorkspace
