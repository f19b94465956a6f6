/*
 * Draws a one-line caption and sizes the widget to fit it. Measuring and painting both take their
 * style from labelStyle() and their text from shownText(), so they must keep sharing these for the
 * hint to match the drawing.
 */
#include "DesignSystem/CraftelSectionLabel.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/ToolText.h"

#include <QPainter>

#include <cmath>

namespace DesignSystem {
namespace {

ToolTextStyle labelStyle()
{
    ToolTextStyle style;
    style.font = CraftelFont::sectionLabel();
    style.letterSpacing = CraftelFont::sectionTracking;
    style.wraps = false;
    return style;
}

} // namespace

CraftelSectionLabel::CraftelSectionLabel(const QString& title, QWidget* parent) : QWidget(parent), m_title(title)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(title);
}

void CraftelSectionLabel::setTitle(const QString& title)
{
    // An equal title stops here, so titleChanged is emitted only on a real change.
    if (title == m_title)
        return;
    m_title = title;
    setAccessibleName(title);
    updateGeometry();
    update();
    Q_EMIT titleChanged(title);
}

QSize CraftelSectionLabel::sizeHint() const
{
    const ToolTextStyle style = labelStyle();
    // The height is measured on an empty string, so it doesn't depend on the title.
    return {int(std::ceil(style.idealWidth(shownText()))), int(std::ceil(style.height(QString(), 1)))};
}

QSize CraftelSectionLabel::minimumSizeHint() const
{
    // Zero width lets a layout squeeze the label below its text's width.
    return {0, sizeHint().height()};
}

void CraftelSectionLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    labelStyle().draw(painter, shownText(), QRectF(rect()), CraftelColor::captionText);
}

} // namespace DesignSystem
