/*
 * Stacks an icon, a title and a message and centres the stack in the widget. sizeHint() and
 * paintEvent() each add up the same parts and gaps, so a change to the stack must be made in both.
 * The constructor and the setters go through changed(), which brings the accessibility texts, the
 * layout and the picture up to date.
 */
#include "DesignSystem/EmptyState.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryIcon.h"
#include "DesignSystem/ToolText.h"

#include <QPainter>

#include <cmath>

namespace DesignSystem {
namespace {

ToolTextStyle centred(const QFont& font)
{
    ToolTextStyle style;
    style.font = font;
    style.alignment = Qt::AlignHCenter;
    return style;
}

} // namespace

EmptyState::EmptyState(const QString& title, const QString& message, const QString& symbol, QWidget* parent)
    : QWidget(parent), m_title(title), m_message(message), m_symbol(symbol)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    changed();
}

void EmptyState::setTitle(const QString& title) { m_title = title; changed(); }
void EmptyState::setMessage(const QString& message) { m_message = message; changed(); }
void EmptyState::setSymbol(const QString& symbol) { m_symbol = symbol; changed(); }

// Runs on every set, even with an equal text, as the setters don't compare.
void EmptyState::changed()
{
    setAccessibleName(m_title);
    setAccessibleDescription(m_message);
    updateGeometry();
    update();
}

QSize EmptyState::sizeHint() const
{
    const ToolTextStyle title = centred(CraftelFont::headline());
    const ToolTextStyle message = centred(CraftelFont::body());
    const qreal width = std::max({qreal(iconSize), title.idealWidth(m_title), message.idealWidth(m_message)});
    // The texts are measured one pixel wider than the widest part, so that rounding can't wrap a
    // line that just fits and add to the height.
    const qreal height = iconSize + spacing + title.height(m_title, width + 1) + spacing
                         + message.height(m_message, width + 1);
    return {int(std::ceil(width)) + 2 * margin, int(std::ceil(height)) + 2 * margin};
}

QSize EmptyState::minimumSizeHint() const
{
    // Room for the icon alone inside the margins, 2 * 32 + 28 = 92 each way; the texts aren't
    // counted.
    return {2 * margin + iconSize, 2 * margin + iconSize};
}

void EmptyState::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(margin, margin, -margin, -margin);
    // A widget of 64 pixels or less in either direction has nothing left inside its margins.
    if (area.width() <= 0 || area.height() <= 0)
        return;
    const ToolTextStyle title = centred(CraftelFont::headline());
    const ToolTextStyle message = centred(CraftelFont::body());
    // Heights are measured at the real width, since a narrower widget can wrap the texts onto more
    // lines than sizeHint() counted.
    const qreal titleHeight = title.height(m_title, area.width());
    const qreal messageHeight = message.height(m_message, area.width());
    const qreal total = iconSize + spacing + titleHeight + spacing + messageHeight;
    // An area 300 high with a stack of 100 starts it 100 below the area's top. A stack taller than
    // the area starts at the top and runs over the bottom, so the icon and title stay in view
    // first.
    qreal y = area.top() + std::max<qreal>(0, (area.height() - total) / 2);

    const LibraryIcon icon(m_symbol, iconSize, CraftelColor::accent, 1);
    icon.paint(painter, QRectF(area.center().x() - iconSize / 2.0, y, iconSize, iconSize), CraftelColor::captionText);
    y += iconSize + spacing;
    title.draw(painter, m_title, QRectF(area.left(), y, area.width(), titleHeight), CraftelColor::primaryText);
    y += titleHeight + spacing;
    message.draw(painter, m_message, QRectF(area.left(), y, area.width(), messageHeight), CraftelColor::tertiaryText);
}

} // namespace DesignSystem
