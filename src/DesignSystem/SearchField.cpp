/*
 * Paints a rounded background and an icon behind a child line edit, which the layout keeps clear
 * of the icon.
 */
#include "DesignSystem/SearchField.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryIcon.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>

namespace DesignSystem {

SearchField::SearchField(const QString& placeholder, qreal radius, int spacing, QWidget* parent)
    : QWidget(parent), m_radius(radius), m_edit(new QLineEdit(this)), m_layout(new QHBoxLayout(this))
{
    setFixedHeight(height);
    // The left margin reserves the 8 units before the icon, the icon and the gap after it: a
    // spacing of 6 gives 8 + 13 + 6 = 27. It must agree with the icon's place in paintEvent().
    m_layout->setContentsMargins(8 + iconSize + spacing, 0, 8, 0);
    m_layout->setSpacing(spacing);
    m_edit->setPlaceholderText(placeholder);
    m_edit->setFrame(false);
    m_edit->setFont(CraftelFont::system(11));
    // The edit draws no background of its own, so the surface painted by the parent shows through.
    m_edit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    m_layout->addWidget(m_edit, 1);
}

void SearchField::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(CraftelColor::surfaceSubtle));
    painter.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
    LibraryIcon(QStringLiteral("magnifyingglass"), iconSize)
        .paint(painter, QRectF(8, (height - iconSize) / 2.0, iconSize, iconSize), CraftelColor::captionText);
}

} // namespace DesignSystem
