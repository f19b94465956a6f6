#pragma once

#include <cstdint>

struct xcb_connection_t;

namespace HostPlatform {

// The X connection Qt opened, and its first screen's root window; none under Wayland or
// offscreen, where every X-only feature of this layer stays off.
namespace X11Connection {

xcb_connection_t *connection();
std::uint32_t rootWindow();

} // namespace X11Connection

} // namespace HostPlatform
