#pragma once

#include <QString>

#include <functional>

class QEvent;
class QWidget;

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

    // An editor's paste hook: a paste too long to lay out goes whole to `receive`.
    static std::function<bool(const QString &)> largePasteHook(std::function<void(const QString &)> receive);
    // The preview is read-only, yet a text view keeps the paste key for itself: when `event`
    // is that key, the clipboard's text replaces the whole input through `replace` (or the
    // paste limit's refusal goes to the input notice) and the answer is true.
    static bool replaceOnPaste(const QWidget *context, const QEvent *event,
                               const std::function<void(const QString &)> &replace);
};

} // namespace DesktopWorkspace
