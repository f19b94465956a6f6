/*
 * Draws a flat button by hand and measures it with the same font, icon and padding figures.
 * sizeHint and paintEvent must stay in step: the size policy is Fixed, so a part added to one and
 * not the other is cut off or leaves a gap. Clicks run the action given at construction.
 */
#include "ScreenKit/QelRepairTextButton_p.h"

#include "DesignSystem/LibraryIcon.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace DesktopWorkspace {

namespace {
constexpr qreal glyphSize = 16;
constexpr qreal iconGap = 4;
constexpr qreal capsuleHeight = 28;
constexpr qreal capsulePadding = 12;
} // namespace

QelRepairTextButton::QelRepairTextButton(const QString &title, const QFont &font,
                                         const DesignSystem::CraftelDynamicColor &color, std::function<void()> action,
                                         QWidget *parent)
    : QAbstractButton(parent)
    , m_font(font)
    , m_color(color)
{
    setText(title);
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

// The hint depends on the icon, so the layout is told as well as the painter; an empty name brings
// back the bare title.
void QelRepairTextButton::setIconName(const QString &icon)
{
    m_icon = icon;
    updateGeometry();
    update();
}

void QelRepairTextButton::setCapsule(const DesignSystem::CraftelDynamicColor &fill)
{
    m_capsule = fill;
    updateGeometry();
    update();
}

QSize QelRepairTextButton::sizeHint() const
{
    const QFontMetricsF metrics(m_font);
    // A title 45.3 wide with an icon makes 45.3 + 16 + 4 = 65.3, so 66; a capsule adds 24 for
    // 89.3, so 90, and sets the height to 28 whatever the font. Rounding up keeps the title's end
    // from being cut.
    qreal width = metrics.horizontalAdvance(text());
    if (!m_icon.isEmpty())
        width += glyphSize + iconGap;
    qreal height = std::max(metrics.height(), m_icon.isEmpty() ? 0.0 : glyphSize);
    if (m_capsule) {
        width += 2 * capsulePadding;
        height = capsuleHeight;
    }
    return QSize(int(std::ceil(width)), int(std::ceil(height)));
}

void QelRepairTextButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF area(rect());
    if (m_capsule) {
        QPainterPath capsule;
        capsule.addRoundedRect(area, area.height() / 2, area.height() / 2);
        painter.fillPath(capsule, isDown() ? m_capsule->withOpacity(0.8) : m_capsule->resolve());
        // Each part takes its share off the left of the area before the next is drawn: padding,
        // then icon, then title.
        area.adjust(capsulePadding, 0, -capsulePadding, 0);
    }
    const QColor ink = isDown() ? m_color.withOpacity(0.6) : m_color.resolve();
    if (!m_icon.isEmpty()) {
        const DesignSystem::LibraryIcon icon(m_icon, glyphSize, m_color);
        icon.paint(painter, QRectF(area.left(), area.center().y() - glyphSize / 2, glyphSize, glyphSize), ink);
        area.setLeft(area.left() + glyphSize + iconGap);
    }
    painter.setFont(m_font);
    painter.setPen(ink);
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, text());
}

} // namespace DesktopWorkspace
