#pragma once

#include <QString>

namespace DesktopWorkspace {

// Text this long is not laid out in an editor: laying out megabytes of text would hold the main
// thread for seconds. The shell's editors show the beginning of it, read-only, while the model
// keeps the whole text.
struct QelLargeTextPreview
{
    static constexpr qsizetype threshold = 500'000; // UTF-16 units
    static constexpr qsizetype length = 100'000;

    static bool isLarge(const QString &text) { return text.size() > threshold; }
    // The beginning of the text, cut after the last line break within `length` when there is one.
    static QString preview(const QString &text);
    // "Showing the first 98 KB of 20 MB. …"
    static QString note(const QString &text);
};

} // namespace DesktopWorkspace
