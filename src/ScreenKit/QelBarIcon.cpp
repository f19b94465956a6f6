/*
 * Sizes and paints a tool bar's icon button and its overflow button, each in a compact or a ribbon
 * face. sizeHint() and paintEvent() both ask isRibbon() anew and build the same QelRibbonFace from
 * the current state, so size and picture agree. Setters store a value and then ask for a repaint,
 * a new layout or neither, depending on what the value changes. The overflow button also places
 * and opens its own menu when clicked.
 */
#include "ScreenKit/QelBarIcon.h"

#include "DesignSystem/LibraryIcon.h"
#include "ScreenKit/QelColors.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelRibbon.h"

#include <QEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace DesktopWorkspace {

namespace {
constexpr int compactWidth = 28;
constexpr int compactHeight = 26;
constexpr qreal glyphSize = 17;
constexpr qreal compactRadius = 6;
} // namespace

QelBarIcon::QelBarIcon(const QString &icon, const QString &title, const QString &label, QWidget *parent)
    : QelBarButton(parent)
    , m_icon(icon)
    , m_label(label)
{
    // Checked holds the on state. nextCheckState() does nothing, so a click leaves it alone until
    // the owner calls setOn().
    setCheckable(true);
    // Qt then repaints on enter and leave, which paintEvent() needs to show or clear the hover
    // fill.
    setAttribute(Qt::WA_Hover, true);
    setTitle(title);
}

void QelBarIcon::setIconName(const QString &icon)
{
    m_icon = icon;
    update();
}

void QelBarIcon::setTitle(const QString &title)
{
    // Neither face draws the title, so nothing is repainted.
    m_title = title;
    setToolTip(title);
    setAccessibleName(title);
}

void QelBarIcon::setLabel(const QString &label)
{
    m_label = label;
    // The ribbon face is measured with its label; the compact size stays 28 × 26 whatever the
    // label.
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
        return {int(std::ceil(face.width())), int(std::ceil(face.height()))};
    }
    return {compactWidth, compactHeight};
}

void QelBarIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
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
        painter.fillPath(shape, (isOn() ? Qel::accentWash : Qel::hoverFill).resolve());
    }
    DesignSystem::CraftelDynamicColor accent = QelChromeColors::currentAccent();
    DesignSystem::CraftelDynamicColor foreground = Qel::mediumText;
    // On is tested first: a button both on and dimmed shows the accent, not the faint colour.
    if (isOn())
        accent = foreground = Qel::accentValue;
    else if (m_dimmed)
        accent = foreground = Qel::dimmedIcon;
    const DesignSystem::LibraryIcon glyph(m_icon, glyphSize, accent, 1);
    glyph.paint(painter, frame, foreground.resolve());
}

void QelMoreGlyph::paint(QPainter &painter, const QRectF &rect, const QColor &color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    constexpr qreal dot = 3;
    constexpr qreal gap = 2.5;
    // Centres lie 3 + 2.5 = 5.5 apart, at -5.5, 0 and 5.5 from the middle, so the dots span 14 of
    // the 17 points.
    const QPointF centre = rect.center();
    for (int i = -1; i <= 1; ++i)
        painter.drawEllipse(QPointF(centre.x() + i * (dot + gap), centre.y()), dot / 2, dot / 2);
    painter.restore();
}

QelMoreMenu::QelMoreMenu(const QString &title, QWidget *parent)
    : QelBarButton(parent)
    , m_title(title)
    , m_menu(new QMenu(this))
{
    setAttribute(Qt::WA_Hover, true);
    setToolTip(title);
    setAccessibleName(title);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Opened from the button's leading edge, but kept inside the window: the toolbar's
        // More sits at its trailing end, where a menu hung from the left ran past the edge.
        QPoint at = mapToGlobal(QPoint(0, height()));
        const QWidget *top = window();
        const int windowRight = top->mapToGlobal(QPoint(top->width(), 0)).x();
        const int menuWidth = m_menu->sizeHint().width();
        // With a window from 0 to 1000, a button from 972 to 1000 and a menu 160 wide, 972 + 160
        // passes 1000, so the menu's right edge meets the button's and it opens at 840. The max()
        // stops a very wide menu at the window's left edge.
        if (at.x() + menuWidth > windowRight)
            at.setX(std::max(top->mapToGlobal(QPoint(0, 0)).x(), mapToGlobal(QPoint(width(), 0)).x() - menuWidth));
        m_menu->popup(at);
    });
}

QSize QelMoreMenu::sizeHint() const
{
    if (isRibbon()) {
        // paintEvent() must build this same face, or it would not fit the size asked for here.
        const QSizeF face = QelRibbonFace{QStringLiteral("more_horiz"), QStringLiteral("More"), false, false, false}.sizeHint();
        return {int(std::ceil(face.width())), int(std::ceil(face.height()))};
    }
    return {compactWidth, compactHeight};
}

void QelMoreMenu::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const bool hovering = underMouse() || isDown();
    if (isRibbon()) {
        QelRibbonFace{QStringLiteral("more_horiz"), QStringLiteral("More"), false, false, false}.paint(painter, QRectF(rect()), hovering);
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(QPointF(0, 0), QSizeF(width(), height()));
    if (hovering) {
        QPainterPath shape;
        shape.addRoundedRect(frame, compactRadius, compactRadius);
        painter.fillPath(shape, Qel::hoverFill.resolve());
    }
    QelMoreGlyph::paint(painter, QRectF(frame.center() - QPointF(8.5, 8.5), QSizeF(17, 17)), Qel::mediumText.resolve());
}

} // namespace DesktopWorkspace
