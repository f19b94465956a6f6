#pragma once

#include <QProxyStyle>

namespace DesignSystem {

// The application's widget style: the platform's style, with the box of check boxes and radio
// buttons outlined in `CraftelColor::markFill`, so it stays visible on the dark panes.
class CraftelControlStyle : public QProxyStyle
{
    Q_OBJECT

public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;

    // The indicator's outline over a box filled with `base`.
    static QColor indicatorOutline(const QColor &base);
};

} // namespace DesignSystem
