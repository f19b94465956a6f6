/*
 * Sizes and paints a tool-bar button that shows an icon beside its title, or a ribbon face with a
 * caption. The compact width is the sum of paddings, glyph, gap and measured title, and
 * paintEvent() lays the parts out with the same constants and font. Changing one side without the
 * other would clip or misplace the title.
 */
#include "ScreenKit/QelBarTextButton.h"

#include "DesignSystem/ApplicationOwned.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryIcon.h"
#include "ScreenKit/QelColors.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelRibbon.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace DesktopWorkspace {

namespace {
constexpr qreal compactHeight = 24;
constexpr qreal padding = 8;
constexpr qreal glyphSize = 15;
constexpr qreal spacing = 4;
constexpr qreal radius = 6;

// One font for measuring and drawing, so the width in sizeHint() holds for the painted title.
const QFont &titleFont()
{
    static const DesignSystem::ApplicationOwned<QFont> font(
        [] { return DesignSystem::CraftelFont::system(12, QFont::DemiBold); });
    return font.get();
}
} // namespace

QelBarTextButton::QelBarTextButton(const QString &icon, const QString &title, const QString &label, QWidget *parent)
    : QelBarButton(parent)
    , m_icon(icon)
    , m_title(title)
    , m_label(label)
{
    // Checked stands for on; a click does not flip it, since nextCheckState() is empty.
    setCheckable(true);
    setAttribute(Qt::WA_Hover, true);
    setToolTip(title);
    setAccessibleName(title);
}

void QelBarTextButton::setOn(bool on)
{
    setChecked(on);
    update();
}

QSize QelBarTextButton::sizeHint() const
{
    if (isRibbon()) {
        const QSizeF face = QelRibbonFace{m_icon, ribbonCaption(), isOn(), false, false}.sizeHint();
        return {int(std::ceil(face.width())), int(std::ceil(face.height()))};
    }
    // A title 40.3 wide gives 8 + 15 + 4 + 40.3 + 8 = 75.3, rounded up to 76.
    const qreal width = padding + glyphSize + spacing + QFontMetricsF(titleFont()).horizontalAdvance(m_title) + padding;
    return {int(std::ceil(width)), int(compactHeight)};
}

void QelBarTextButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const bool hovering = underMouse() || isDown();
    if (isRibbon()) {
        QelRibbonFace{m_icon, ribbonCaption(), isOn(), false, false}.paint(painter, QRectF(rect()), hovering);
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(QPointF(0, 0), QSizeF(width(), height()));
    if (isOn() || hovering) {
        QPainterPath shape;
        shape.addRoundedRect(frame, radius, radius);
        // On wins over hover, so an active button keeps its wash under the pointer.
        painter.fillPath(shape, (isOn() ? Qel::accentWash : Qel::hoverFill).resolve());
    }
    const DesignSystem::CraftelDynamicColor accent = isOn() ? Qel::accentValue : QelChromeColors::currentAccent();
    const QColor foreground = (isOn() ? Qel::accentValue : Qel::mediumText).resolve();
    const qreal top = (frame.height() - glyphSize) / 2;
    DesignSystem::LibraryIcon(m_icon, glyphSize, accent, 1.0)
        .paint(painter, QRectF(padding, top, glyphSize, glyphSize), foreground);
    painter.setFont(titleFont());
    painter.setPen(foreground);
    // The title starts at 27; in a button 76 wide it has 76 - 27 - 8 = 41, enough for a title
    // measured at 40.3.
    const qreal titleLeft = padding + glyphSize + spacing;
    painter.drawText(QRectF(titleLeft, 0, frame.width() - titleLeft - padding, frame.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_title);
}

} // namespace DesktopWorkspace
