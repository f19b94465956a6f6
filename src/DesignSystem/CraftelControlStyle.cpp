#include "DesignSystem/CraftelControlStyle.h"

#include "DesignSystem/CraftelColor.h"

#include <QStyleOption>

namespace DesignSystem {

QColor CraftelControlStyle::indicatorOutline(const QColor &base)
{
    const QColor top = CraftelColor::markFill.resolve();
    const float a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + base.redF() * (1 - a), top.greenF() * a + base.greenF() * (1 - a),
                            top.blueF() * a + base.blueF() * (1 - a));
}

void CraftelControlStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                        const QWidget *widget) const
{
    if (!option || (element != PE_IndicatorCheckBox && element != PE_IndicatorRadioButton)) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // Fusion strokes the box in the window colour darkened by 140 and lightened by 110; on the
    // dark canvas that is next to black. It gets a window colour that lands on the outline.
    // The copy keeps its own type on the stack: QStyleOption has no virtual destructor.
    const auto draw = [&](QStyleOption &copy) {
        copy.palette.setColor(QPalette::Window, indicatorOutline(option->palette.base().color()).lighter(127));
        QProxyStyle::drawPrimitive(element, &copy, painter, widget);
    };
    if (const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option)) {
        QStyleOptionButton copy(*button);
        draw(copy);
    } else {
        QStyleOption copy(*option);
        draw(copy);
    }
}

} // namespace DesignSystem
