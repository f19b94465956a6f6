#pragma once

#include <QString>

namespace HostPlatform {

// The character a key gives on the user's keyboard layout, read from the X server's key
// map; empty where there is no X connection (Wayland, offscreen) or the key gives none.
// Main thread only.
namespace KeyboardLayout {

QString character(quint32 xkbKeycode);

} // namespace KeyboardLayout

} // namespace HostPlatform
