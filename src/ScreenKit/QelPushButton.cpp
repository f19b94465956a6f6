/*
 * Draws a fixed-size text button itself, without the platform style, and passes its clicks to a
 * callback. The title lives in the base class's text, which sizeHint() measures and paintEvent()
 * draws in the same 13-point font, so the two must change together.
 */
#include "ScreenKit/QelPushButton.h"

#include "DesignSystem/CraftelFont.h"
#include "ScreenKit/QelControlPalette_p.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace DesktopWorkspace {

// The callback moves into the connection and lives as long as it does; an empty one makes clicks
// do nothing.
QelPushButton::QelPushButton(const QString &title, bool isPrimary, bool isDestructive, std::function<void()> action,
                             QWidget *parent)
    : QAbstractButton(parent)
    , m_primary(isPrimary)
    , m_destructive(isDestructive)
{
    setText(title);
    setAccessibleName(title);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

QColor QelPushButton::titleColor() const
{
    if (m_primary)
        return Qt::white;
    return (m_destructive ? QelControlColor::danger : QelControlColor::primaryText).resolve();
}

// The 24 added to the title's width leave 12 points on either side.
QSize QelPushButton::sizeHint() const
{
    const qreal width = QFontMetricsF(DesignSystem::CraftelFont::system(13)).horizontalAdvance(text());
    return QSize(int(std::ceil(width + 24)), 24);
}

void QelPushButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A disabled button is drawn faded, so a sheet's main action reads as unavailable.
    if (!isEnabled())
        painter.setOpacity(0.4);
    // The face stops half a point above the bottom to make room for the shadow, which is the same
    // shape moved down: at a height of 24 the face spans 0 to 23.5 and the shadow 0.5 to 24.
    const QRectF area = QRectF(rect()).adjusted(0, 0, 0, -0.5);
    painter.setPen(Qt::NoPen);
    if (!m_primary) {
        painter.setBrush(QColor(0, 0, 0, int(0.10 * 255)));
        painter.drawRoundedRect(area.translated(0, 0.5), 6, 6);
    }
    painter.setBrush((m_primary ? QelControlColor::accentValue : QelControlColor::paneFill).resolve());
    painter.drawRoundedRect(area, 6, 6);
    if (!m_primary) {
        // Half a point, but never under one device pixel: thinner, the outline is only blurred
        // into the fill on a screen of ordinary density.
        const qreal width = std::max(0.5, 1 / devicePixelRatioF());
        // A pen straddles its path, so insetting by half its width keeps the outline within the
        // face: 1 wide and inset 0.5 at a pixel ratio of 1, 0.5 and 0.25 at 2.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QelControlColor::buttonStroke.resolve(), width));
        painter.drawRoundedRect(area.adjusted(width / 2, width / 2, -width / 2, -width / 2), 6, 6);
    }
    painter.setFont(DesignSystem::CraftelFont::system(13));
    painter.setPen(titleColor());
    painter.drawText(area, Qt::AlignCenter, text());
}

} // namespace DesktopWorkspace
