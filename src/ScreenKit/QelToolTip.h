#pragma once

class QString;
class QWidget;

namespace DesktopWorkspace {

// Gives `widget` a tool tip that keeps a readable width: a line wider than that (a long
// sentence on how to set the model up) wraps, as rich text, while a short tip stays the plain
// text it was. Screen readers get the same words without markup, as its description.
void qelSetToolTip(QWidget *widget, const QString &text);

// The width, in pixels, at which a tool tip's long lines wrap.
inline constexpr int qelToolTipWidth = 360;

} // namespace DesktopWorkspace
