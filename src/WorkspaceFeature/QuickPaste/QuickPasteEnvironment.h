#pragma once

#include <functional>

namespace WorkspaceFeature {

// What the Quick Paste panel tells the card inside it (read with DesktopWorkspace::QelEnvironment).
struct IsQuickSightKey
{
    using Value = bool;
    static Value defaultValue() { return false; }
};

// Forgets the panel's saved place and puts it back at its default one; none outside the panel.
struct QuickPasteMoveResetKey
{
    using Value = std::function<void()>;
    static Value defaultValue() { return {}; }
};

} // namespace WorkspaceFeature
