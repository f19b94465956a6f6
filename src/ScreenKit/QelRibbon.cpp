/*
 * Measures and paints a face of icon above caption, centred as one block in the given rectangle.
 * Both go through captionFont and captionWidth, so the width asked for matches what is drawn.
 * Nothing is kept between calls; the caller passes in the hover state and the rectangle.
 */
#include "ScreenKit/QelRibbon.h"

#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryIcon.h"
#include "ScreenKit/QelColors.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace DesktopWorkspace {

namespace {
constexpr qreal iconSize = 19;
constexpr qreal stackSpacing = 3;
constexpr qreal captionSpacing = 1;
constexpr qreal chevronSize = 11;
constexpr qreal sidePadding = 4;
constexpr qreal radius = 8;

// The weight changes the caption's width, so measuring has to use the same isOn as painting.
QFont captionFont(bool isOn)
{
    return DesignSystem::CraftelFont::system(11, isOn ? QFont::DemiBold : QFont::Normal);
}

qreal captionWidth(const QelRibbonFace &face)
{
    const qreal text = QFontMetricsF(captionFont(face.isOn)).horizontalAdvance(face.title);
    return face.hasMenu ? text + captionSpacing + chevronSize : text;
}
} // namespace

QSizeF QelRibbonFace::sizeHint() const
{
    // A 30-point caption needs 30 + 8 = 38 and is raised to 40; with a menu it needs 30 + 1 + 11 +
    // 8 = 50.
    const qreal content = std::max(iconSize, captionWidth(*this));
    return {std::max(minimumWidth, std::ceil(content + 2 * sidePadding)), height};
}

void QelRibbonFace::paint(QPainter &painter, const QRectF &rect, bool hovering) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    // Stays null for a face neither on nor hovered, which then gets no background; being on
    // overrides the hover fill.
    const DesignSystem::CraftelDynamicColor *fill = nullptr;
    if (isOn)
        fill = &Qel::accentWash;
    else if (hovering)
        fill = &Qel::hoverFill;
    if (fill) {
        QPainterPath shape;
        shape.addRoundedRect(rect, radius, radius);
        painter.fillPath(shape, fill->resolve());
    }

    const QFont font = captionFont(isOn);
    const QFontMetricsF metrics(font);
    const qreal contentHeight = iconSize + stackSpacing + metrics.height();
    // With a caption 14 high the block is 19 + 3 + 14 = 36, so in 48 points it starts 6 below the
    // top.
    const qreal top = rect.top() + (rect.height() - contentHeight) / 2;

    const DesignSystem::CraftelDynamicColor accent = isOn ? Qel::accentValue : QelChromeColors::currentAccent();
    const DesignSystem::CraftelDynamicColor iconColor =
        isOn ? Qel::accentValue : (isDimmed ? Qel::dimmedIcon : ribbonIconColor);
    const DesignSystem::LibraryIcon glyph(icon, iconSize, accent, 1);
    glyph.paint(painter, QRectF(rect.center().x() - iconSize / 2, top, iconSize, iconSize), iconColor.resolve());

    const QColor captionColor = (isOn ? Qel::accentValue : (isDimmed ? Qel::mutedText : Qel::primaryText)).resolve();
    const qreal width = captionWidth(*this);
    const qreal captionTop = top + iconSize + stackSpacing;
    qreal x = rect.center().x() - width / 2;
    painter.setFont(font);
    painter.setPen(captionColor);
    const qreal textWidth = metrics.horizontalAdvance(title);
    // The extra point leaves room for rounding, as drawText clips to its rectangle; left alignment
    // keeps it from shifting the text, and the chevron's place ignores it.
    painter.drawText(QRectF(x, captionTop, textWidth + 1, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter, title);
    if (hasMenu) {
        x += textWidth + captionSpacing;
        const DesignSystem::LibraryIcon chevron(QStringLiteral("chevron-down"), chevronSize, Qel::accentValue, 1);
        chevron.paint(painter,
                      QRectF(x, captionTop + (metrics.height() - chevronSize) / 2, chevronSize, chevronSize),
                      captionColor);
    }
    painter.restore();
}

} // namespace DesktopWorkspace
