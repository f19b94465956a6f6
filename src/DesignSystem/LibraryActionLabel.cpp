/*
 * Keeps a title that only labels the widget and an icon built from the symbol, which painting fits
 * to the whole widget. Changing symbol or colour schedules a repaint; changing the title does not,
 * because it is never painted.
 */
#include "DesignSystem/LibraryActionLabel.h"

#include <QPainter>

namespace DesignSystem {

LibraryActionLabel::LibraryActionLabel(const QString& title, const QString& symbol, QWidget* parent)
    : QWidget(parent), m_symbol(symbol), m_icon(symbol, 16, CraftelColor::accent, 1)
{
    setMinimumSize(26, 26);
    setTitle(title);
}

void LibraryActionLabel::setTitle(const QString& title)
{
    m_title = title;
    const QString label = LibraryIcon::libraryName(title);
    setToolTip(label);
    setAccessibleName(label);
}

void LibraryActionLabel::setSymbol(const QString& symbol)
{
    m_symbol = symbol;
    m_icon = LibraryIcon(symbol, 16, CraftelColor::accent, 1);
    update();
}

void LibraryActionLabel::setForeground(std::optional<CraftelDynamicColor> color)
{
    m_foreground = color;
    update();
}

void LibraryActionLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Resolved on each paint rather than stored; with no override set, the widget's palette
    // supplies the colour.
    const QColor foreground = m_foreground ? m_foreground->resolve() : palette().color(foregroundRole());
    m_icon.paint(painter, QRectF(rect()), foreground);
}

} // namespace DesignSystem
