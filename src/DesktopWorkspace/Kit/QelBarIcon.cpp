/*
 * A checkable button that paints itself in one of two looks: a compact glyph in a rounded frame,
 * or a ribbon face. The look is asked from the surroundings for each size hint and each painting,
 * not stored, so both must use the same test. Setters store their value and ask for a repaint.
 */
#include "DesktopWorkspace/Kit/QelBarIcon.h"

#include "DesignSystem/LibraryIcon.h"
#include "DesktopWorkspace/Kit/QelColors.h"
#include "DesktopWorkspace/Kit/QelEnvironment.h"
#include "DesktopWorkspace/Kit/QelRibbon.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace DesktopWorkspace {

namespace {
constexpr int compactWidth = 28;
constexpr int compactHeight = 26;
constexpr qreal glyphSize = 17;
constexpr qreal compactRadius = 6;
} // namespace

QelBarIcon::QelBarIcon(const QString &icon, const QString &title, const QString &label, QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(icon)
    , m_label(label)
{
    setCheckable(true);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Makes Qt repaint when the pointer enters or leaves, which paintEvent relies on for its hover
    // look.
    setAttribute(Qt::WA_Hover, true);
    // Goes through the setter so that the tool tip and the accessible name are set too.
    setTitle(title);
}

bool QelBarIcon::isRibbon() const
{
    return QelEnvironment::find<QelRibbonKey>(this);
}

void QelBarIcon::setIconName(const QString &icon)
{
    m_icon = icon;
    update();
}

void QelBarIcon::setTitle(const QString &title)
{
    m_title = title;
    setToolTip(title);
    setAccessibleName(title);
}

void QelBarIcon::setLabel(const QString &label)
{
    m_label = label;
    // The label is part of the ribbon face's size, so the layout has to ask again; the compact
    // look has a fixed size and no label.
    updateGeometry();
    update();
}

void QelBarIcon::setOn(bool on)
{
    setChecked(on);
    update();
}

void QelBarIcon::setDimmed(bool dimmed)
{
    if (m_dimmed == dimmed)
        return;
    m_dimmed = dimmed;
    update();
}

QSize QelBarIcon::sizeHint() const
{
    if (isRibbon()) {
        const QSizeF face = QelRibbonFace{m_icon, m_label, isOn(), m_dimmed, false}.sizeHint();
        // Rounded up, as a face 40.2 wide in a widget of 40 would be cut off.
        return {int(std::ceil(face.width())), int(std::ceil(face.height()))};
    }
    return {compactWidth, compactHeight};
}

bool QelBarIcon::event(QEvent *event)
{
    // The ribbon flag comes from the containers: follow a move into another one.
    if (event->type() == QEvent::ParentChange)
        updateGeometry();
    return QAbstractButton::event(event);
}

void QelBarIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A pressed button looks hovered, even once the pointer has left it.
    const bool hovering = underMouse() || isDown();
    if (isRibbon()) {
        QelRibbonFace{m_icon, m_label, isOn(), m_dimmed, false}.paint(painter, QRectF(rect()), hovering);
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(QPointF(0, 0), QSizeF(width(), height()));
    if (isOn() || hovering) {
        QPainterPath shape;
        shape.addRoundedRect(frame, compactRadius, compactRadius);
        // On wins over hover, so the wash stays under the pointer.
        painter.fillPath(shape, (isOn() ? Qel::accentWash : Qel::hoverFill).resolve());
    }
    DesignSystem::CraftelDynamicColor accent = QelChromeColors::currentAccent();
    DesignSystem::CraftelDynamicColor foreground = Qel::mediumText;
    // On also wins over dimmed. Both give the glyph one colour throughout, while the normal state
    // keeps a separate accent.
    if (isOn())
        accent = foreground = Qel::accentValue;
    else if (m_dimmed)
        accent = foreground = Qel::dimmedIcon;
    const DesignSystem::LibraryIcon glyph(m_icon, glyphSize, accent, 1);
    glyph.paint(painter, frame, foreground.resolve());
}

} // namespace DesktopWorkspace
