#pragma once

#include "DesignSystem/CraftelDynamicColor.h"

class QWidget;

namespace DesktopWorkspace {

// Gives a label-like widget's text (its window text, and its text role) a palette colour that
// follows the appearance: it is resolved now and again whenever the appearance switches.
void qelSetTextColor(QWidget *widget, const DesignSystem::CraftelDynamicColor &color);

} // namespace DesktopWorkspace
