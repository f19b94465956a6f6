/*
 * Draws the application's icon centred in a rectangle and wraps that drawing in a fixed-size
 * widget. The window icon is looked up at each paint, with vector artwork as the fallback when it
 * is null.
 */
#include "DesignSystem/CraftelsIcon.h"

#include "DesignSystem/QuillboxIconArtwork.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPainter>

#include <cmath>

namespace DesignSystem {

void CraftelsIcon::paint(QPainter& painter, const QRectF& rect) const
{
    const QRectF square(rect.center().x() - size / 2, rect.center().y() - size / 2, size, size);
    // The window icon is asked for only when the running application is a QGuiApplication;
    // otherwise the null icon selects the artwork.
    const QIcon appIcon = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::windowIcon()
                                                                                      : QIcon();
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (!appIcon.isNull()) {
        // Passing on the device's pixel ratio keeps the icon sharp: size 64 at a ratio of 2 asks
        // for 128 device pixels.
        const qreal scale = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        const QPixmap image = appIcon.pixmap(QSize(int(std::ceil(size)), int(std::ceil(size))), scale);
        // The source rectangle is in the pixmap's own pixels, so the whole image fills the square
        // even if QIcon returned a smaller one.
        painter.drawPixmap(square, image, QRectF(image.rect()));
    } else {
        painter.translate(square.topLeft());
        // Maps 1024 artwork units onto the square; at size 64 one unit is 0.0625 pixels.
        painter.scale(size / 1024.0, size / 1024.0);
        QuillboxIconArtwork::draw(painter);
    }
    painter.restore();
}

CraftelsIconView::CraftelsIconView(const CraftelsIcon& icon, QWidget* parent) : QWidget(parent), m_icon(icon)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("Quillbox"));
}

void CraftelsIconView::setIcon(const CraftelsIcon& icon)
{
    if (icon == m_icon)
        return;
    m_icon = icon;
    updateGeometry();
    update();
}

QSize CraftelsIconView::sizeHint() const
{
    const int edge = int(std::ceil(m_icon.size));
    return {edge, edge};
}

void CraftelsIconView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_icon.paint(painter, QRectF(rect()));
}

} // namespace DesignSystem
