/*
 * Holds a text together with its accessible name, and asks for a new layout and repaint only when
 * the text really differs.
 */
#include "DesignSystem/PaintedText.h"

namespace DesignSystem {

PaintedText::PaintedText(const QString& text, QWidget* parent) : QWidget(parent), m_text(text)
{
    setAccessibleName(text);
}

void PaintedText::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

} // namespace DesignSystem
