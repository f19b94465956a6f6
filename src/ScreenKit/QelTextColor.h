#pragma once

#include "DesignSystem/CraftelDynamicColor.h"

class QFont;
class QLabel;
class QString;
class QWidget;

namespace DesktopWorkspace {

// Gives a label-like widget's text (its window text, and its text role) a palette colour that
// follows the appearance: it is resolved now and again whenever the appearance switches.
void qelSetTextColor(QWidget *widget, const DesignSystem::CraftelDynamicColor &color);

// A style sheet rule that gives a widget's text `color` as it resolves now: "color: #AARRGGBB;".
QString qelColourStyle(const DesignSystem::CraftelDynamicColor &color);

// A label of plain text in `font` whose colour follows the appearance.
QLabel *qelTextLabel(const QString &text, const QFont &font, const DesignSystem::CraftelDynamicColor &color,
                     QWidget *parent = nullptr);

} // namespace DesktopWorkspace
