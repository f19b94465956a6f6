/*
 * Draws a flat push button and derives all that depends on its title and icon name in one place,
 * refresh(). Both constructors and the title and icon setters end there, so the icon, the labels
 * and the size hint cannot drift apart. The flag it computes picks between icon and text, and
 * sizeHint() and paintEvent() both branch on it. Hover is tracked by the enter and leave events,
 * while the pressed state comes from QAbstractButton.
 */
#include "DesignSystem/LibraryButton.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace DesignSystem {
namespace {

constexpr qreal glyphSize = 18;
constexpr int frameWidth = 30;
constexpr int frameHeight = 28;
constexpr qreal cornerRadius = 6;
constexpr qreal titlePadding = 8;

} // namespace

LibraryButton::LibraryButton(const QString& title, const QString& icon, QWidget* parent)
    : QAbstractButton(parent), m_title(title), m_iconName(icon)
{
    // Tab reaches the button, but a click does not take the keyboard focus from the widget that
    // has it.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover, true);
    refresh();
}

LibraryButton::LibraryButton(const QString& title, const QString& icon, std::function<void()> action, QWidget* parent)
    : LibraryButton(title, icon, parent)
{
    // Calling an empty std::function throws, so an empty action is not connected at all.
    if (action)
        connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

void LibraryButton::setTitle(const QString& title)
{
    m_title = title;
    refresh();
}

void LibraryButton::setIconName(const QString& icon)
{
    m_iconName = icon;
    refresh();
}

void LibraryButton::setForeground(std::optional<CraftelDynamicColor> color)
{
    m_foreground = color;
    update();
}

void LibraryButton::refresh()
{
    const QString name = m_iconName.isEmpty() ? m_title : m_iconName;
    m_icon = LibraryIcon(name, glyphSize, CraftelColor::accent, 1);
    // Asked with the name and weight the icon itself holds; an empty answer means no glyph, and
    // the title is drawn instead.
    m_hasIcon = !LibraryIcon::parts(m_icon.name, m_icon.weight).isEmpty();
    const QString label = LibraryIcon::libraryName(m_title);
    setToolTip(label);
    setAccessibleName(label);
    setText(m_hasIcon ? QString() : m_title);
    // Both the switch between icon and text and a longer title change the hint, so the layout has
    // to ask again.
    updateGeometry();
    update();
}

QSize LibraryButton::sizeHint() const
{
    if (m_hasIcon)
        return {frameWidth, frameHeight};
    const QFontMetricsF metrics(CraftelFont::label());
    // Rounded up so the text is not squeezed: an advance of 41.3 gives 41.3 + 16 = 57.3, hence 58.
    return {int(std::ceil(metrics.horizontalAdvance(m_title) + 2 * titlePadding)), frameHeight};
}

void LibraryButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (!isEnabled())
        painter.setOpacity(0.35);

    // Pressed is tested first, so it wins over hovering.
    const qreal backgroundOpacity = isDown() ? 0.12 : (m_hovering ? 0.06 : 0);
    const QRectF frame(rect());
    if (backgroundOpacity > 0) {
        QPainterPath background;
        background.addRoundedRect(frame, cornerRadius, cornerRadius);
        painter.fillPath(background, CraftelColor::primaryText.withOpacity(backgroundOpacity));
    }

    const QColor foreground = m_foreground ? m_foreground->resolve() : palette().color(QPalette::ButtonText);
    if (m_hasIcon) {
        m_icon.paint(painter, frame, foreground);
    } else {
        painter.setFont(CraftelFont::label());
        painter.setPen(foreground);
        painter.drawText(frame.adjusted(titlePadding, 0, -titlePadding, 0), Qt::AlignCenter, m_title);
    }
}

// The hit area is the rounded frame, not its square corners.
bool LibraryButton::hitButton(const QPoint& position) const
{
    QPainterPath frame;
    frame.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    // The half pixel tests the pixel's centre: pixel (0, 0) becomes (0.5, 0.5), about 7.8 from the
    // corner's centre at (6, 6), beyond the radius of 6, and misses.
    return frame.contains(QPointF(position) + QPointF(0.5, 0.5));
}

void LibraryButton::enterEvent(QEnterEvent* event)
{
    m_hovering = true;
    update();
    QAbstractButton::enterEvent(event);
}

void LibraryButton::leaveEvent(QEvent* event)
{
    m_hovering = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void LibraryButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        update();
    QAbstractButton::changeEvent(event);
}

} // namespace DesignSystem
