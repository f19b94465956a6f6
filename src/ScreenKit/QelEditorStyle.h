#pragma once

#include <QtGlobal>

namespace HostPlatform {
class UserDefaults;
}

namespace DesktopWorkspace {

// The editor preferences every reader in the kit shares, with their keys and defaults.
struct QelEditorStyle
{
    static constexpr const char *fontSizeKey = "kitbench.editor.fontSize";
    static constexpr const char *lineNumbersKey = "kitbench.editor.lineNumbers";
    static constexpr const char *wrapKey = "kitbench.editor.wrap";
    static constexpr const char *indentKey = "kitbench.editor.indent";
    static constexpr double defaultFontSize = 12.5;

    // The stored font size (12.5 when absent or not a number).
    static double fontSizePreference(const HostPlatform::UserDefaults &defaults);
    // The stored line-number switch (true when absent or not a Bool).
    static bool lineNumbersPreference(const HostPlatform::UserDefaults &defaults);
    // The stored wrap switch (false when absent or not a Bool).
    static bool wrapPreference(const HostPlatform::UserDefaults &defaults);
    // How many spaces wide a tab shows: the stored Indent choice's width, 2 or 4 spaces, and
    // 4 for "Tab" (stored as 0, 1 and 2; 2 spaces when absent).
    static int tabWidthPreference(const HostPlatform::UserDefaults &defaults);

    // 0.88 for a preference of 11 or less, else min(preference, 15) / 12.5: 1 at the default.
    static double scale(double fontSizePreference);
    // A base line height scaled and rounded to whole pixels, halves away from zero.
    static qreal scaledLineHeight(qreal lineHeight, double fontSizePreference);

    // The natural line height of the system font (or its monospaced face) at `size`; cached per
    // (size, mono), any thread.
    static qreal naturalLineHeight(bool mono, qreal size);
    // max(0, (lineHeight - natural) / 2): what centres the glyphs in a taller line.
    static qreal baselineOffset(qreal lineHeight, qreal fontSize);
};

} // namespace DesktopWorkspace
