/*
 * Lays out and paints an icon with a title to its right, either of which the style can hide.
 * Setters store the new value, then ask for a new layout where the size can change and for a
 * repaint. Measuring and painting share titleLeft(), rowHeight() and hasHeightForWidth(), so a
 * change to the arrangement belongs in those and reaches both.
 */
#include "DesignSystem/LibraryLabel.h"

#include "DesignSystem/CraftelSpacing.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace DesignSystem {
namespace {

constexpr qreal iconSize = 16;

} // namespace

LibraryLabel::LibraryLabel(const QString& title, const QString& symbol, QWidget* parent)
    : QWidget(parent), m_title(title), m_symbol(symbol), m_icon(symbol, iconSize, CraftelColor::accent, 1)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(title);
}

// The accessible name follows the title whatever the style, so an icon-only label still has one.
void LibraryLabel::setTitle(const QString& title)
{
    m_title = title;
    setAccessibleName(title);
    updateGeometry();
    update();
}

// The icon's size is constant, so a new symbol needs no new layout.
void LibraryLabel::setSymbol(const QString& symbol)
{
    m_symbol = symbol;
    m_icon = LibraryIcon(symbol, iconSize, CraftelColor::accent, 1);
    update();
}

void LibraryLabel::setLabelStyle(Style style)
{
    m_style = style;
    updateGeometry();
    update();
}

void LibraryLabel::setForeground(std::optional<CraftelDynamicColor> color)
{
    m_foreground = color;
    update();
}

void LibraryLabel::setWordWrap(bool wraps)
{
    m_wordWrap = wraps;
    // sizePolicy() returns a copy, so the changed flag has to be set back.
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(wraps);
    setSizePolicy(policy);
    updateGeometry();
    update();
}

// The gap counts only when both parts show: an icon alone gives 16, a title alone 0.
qreal LibraryLabel::titleLeft() const
{
    return showsIcon() ? iconSize + (showsTitle() ? CraftelSpacing::sm : 0) : 0;
}

qreal LibraryLabel::rowHeight() const
{
    return std::max(iconSize, showsTitle() ? QFontMetricsF(font()).height() : 0);
}

QSize LibraryLabel::sizeHint() const
{
    qreal width = titleLeft();
    if (showsTitle())
        width += QFontMetricsF(font()).horizontalAdvance(m_title);
    return {int(std::ceil(width)), int(std::ceil(rowHeight()))};
}

// A wrapping title gives way to as narrow a space as its longest word needs.
QSize LibraryLabel::minimumSizeHint() const
{
    if (!m_wordWrap || !showsTitle())
        return sizeHint();
    return {int(std::ceil(titleLeft())), heightForWidth(int(std::ceil(titleLeft())))};
}

bool LibraryLabel::hasHeightForWidth() const
{
    return m_wordWrap && showsTitle();
}

int LibraryLabel::heightForWidth(int width) const
{
    if (!hasHeightForWidth())
        return sizeHint().height();
    // Measures the title in the width left beside the icon, at least 1, in a box tall enough not
    // to limit it. The first line is already part of the row: with a row of 16, a line height of
    // 14 and wrapped text 28 high, the result is 16 + (28 - 14) = 30.
    const QFontMetricsF metrics(font());
    const QRectF lines = metrics.boundingRect(QRectF(0, 0, std::max<qreal>(1, width - titleLeft()), 1e6),
                                              Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_title);
    const qreal extraLines = std::max<qreal>(0, lines.height() - metrics.height());
    return int(std::ceil(rowHeight() + extraLines));
}

void LibraryLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor foreground = m_foreground ? m_foreground->resolve() : palette().color(foregroundRole());
    // A wrapped title's first line stands beside the icon, as a single line would.
    const qreal row = hasHeightForWidth() ? rowHeight() : height();
    if (showsIcon())
        m_icon.paint(painter, QRectF(0, (row - iconSize) / 2, iconSize, iconSize), foreground);
    if (!showsTitle())
        return;
    painter.setPen(foreground);
    const qreal x = titleLeft();
    // Uses the same left edge and flags as heightForWidth(), so lines break where they were
    // measured.
    if (hasHeightForWidth()) {
        const qreal top = (row - QFontMetricsF(font()).height()) / 2;
        painter.drawText(QRectF(x, top, width() - x, height() - top), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                         m_title);
        return;
    }
    const QRectF textRect(x, 0, width() - x, height());
    const QString text = QFontMetricsF(font()).elidedText(m_title, Qt::ElideRight, textRect.width());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
}

} // namespace DesignSystem
