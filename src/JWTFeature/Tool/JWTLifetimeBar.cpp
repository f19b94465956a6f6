/*
 * Paints a capsule-shaped track with a filled part whose length is the given progress and whose
 * colour tells whether the token has expired. setProgress() stores both values and asks for a
 * repaint; nothing is computed from the clock here.
 */
#include "JWTFeature/Tool/JWTLifetimeBar.h"

#include "DesignSystem/CraftelColor.h"

#include <QPainter>
#include <QPainterPath>

namespace JWTFeature {

using DesignSystem::CraftelColor;

JWTLifetimeBar::JWTLifetimeBar(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(8);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void JWTLifetimeBar::setProgress(double progress, bool expired)
{
    m_progress = progress;
    m_expired = expired;
    update();
}

void JWTLifetimeBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track(rect());
    const qreal radius = track.height() / 2;
    QPainterPath capsule;
    capsule.addRoundedRect(track, radius, radius);
    painter.fillPath(capsule, CraftelColor::surfaceSubtle.resolve());
    // Progress is a fraction of the track: 0.25 of a width of 200 fills 50. At 0 or below no fill
    // is drawn.
    const qreal filled = track.width() * m_progress;
    if (filled > 0) {
        QPainterPath bar;
        bar.addRoundedRect(QRectF(track.left(), track.top(), filled, track.height()), radius, radius);
        painter.fillPath(bar, (m_expired ? CraftelColor::danger : CraftelColor::success).resolve());
    }
    painter.setPen(QPen(CraftelColor::hairline.resolve(), 1));
    // The outline comes last, over the fill, and is inset by half its width so that it stays
    // inside the widget.
    painter.drawRoundedRect(track.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
}

} // namespace JWTFeature
