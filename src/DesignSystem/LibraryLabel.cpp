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

void LibraryLabel::setTitle(const QString& title)
{
    m_title = title;
    setAccessibleName(title);
    updateGeometry();
    update();
}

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

QSize LibraryLabel::sizeHint() const
{
    const QFontMetricsF metrics(font());
    qreal width = 0;
    if (showsIcon())
        width += iconSize;
    if (showsIcon() && showsTitle())
        width += CraftelSpacing::sm;
    if (showsTitle())
        width += metrics.horizontalAdvance(m_title);
    const qreal height = std::max(iconSize, showsTitle() ? metrics.height() : 0);
    return {int(std::ceil(width)), int(std::ceil(height))};
}

void LibraryLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor foreground = m_foreground ? m_foreground->resolve() : palette().color(foregroundRole());
    qreal x = 0;
    if (showsIcon()) {
        m_icon.paint(painter, QRectF(0, (height() - iconSize) / 2, iconSize, iconSize), foreground);
        x = iconSize + (showsTitle() ? CraftelSpacing::sm : 0);
    }
    if (showsTitle()) {
        painter.setPen(foreground);
        const QRectF textRect(x, 0, width() - x, height());
        const QString text = QFontMetricsF(font()).elidedText(m_title, Qt::ElideRight, textRect.width());
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
    }
}

} // namespace DesignSystem
