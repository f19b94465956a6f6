#pragma once

#include <QString>

#include <optional>

namespace WorkspaceFeature {

// The stored shortcuts keep the key codes of the keyboard they were first made for (a
// key's position on a US keyboard); this desktop names keys by their xkb key code (the
// kernel's input code plus 8, as X11 and Wayland deliver them). One fixed table maps
// between the two.
namespace QuickPasteKeyTable {

// The xkb key code at the stored code's position; none for a code without a key here.
std::optional<quint32> xkbKeycode(int storedKeyCode);
// The stored code of an xkb key code; none for a key the stored form has no code for.
std::optional<int> storedKeyCode(quint32 xkbKeycode);
// What the key shows on a US layout; empty for keys named by the shortcut's own table.
QString usName(int storedKeyCode);

// The key's symbol name as desktop shortcut settings write it ("space", "x", "Return", "F5").
QString symbolName(int storedKeyCode);

} // namespace QuickPasteKeyTable

} // namespace WorkspaceFeature
