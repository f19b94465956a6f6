/*
 * A tool button whose menu opens at once on a press, painted from a style option with the menu
 * flag removed so that the style draws no arrow.
 */
#include "WorkspaceFeature/Paste/PasteMenuButton.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace WorkspaceFeature {

PasteMenuButton::PasteMenuButton(QWidget *parent)
    : QToolButton(parent)
{
    setPopupMode(QToolButton::InstantPopup);
}

void PasteMenuButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    option.features &= ~QStyleOptionToolButton::HasMenu;
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
}

} // namespace WorkspaceFeature
