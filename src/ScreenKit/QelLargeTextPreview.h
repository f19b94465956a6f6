#pragma once

#include "ScreenKit/QelLatestWork.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QEvent;
class QLabel;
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
    // The same cut within any length: the whole text when it is no longer.
    static QString beginning(const QString &text, qsizetype length);
    // "Showing the first 98 KB of 20 MB. …"
    static QString note(const QString &text);
    // The same for a preview of `shownBytes` UTF-8 bytes; without the whole size while it is
    // being counted.
    static QString note(qsizetype shownBytes, std::optional<qsizetype> wholeBytes);

    // An editor's paste hook: a paste too long to lay out goes whole to `receive`.
    static std::function<bool(const QString &)> largePasteHook(std::function<void(const QString &)> receive);
    // The preview is read-only, yet a text view keeps the paste key for itself: when `event`
    // is that key, the clipboard's text replaces the whole input through `replace` (or the
    // paste limit's refusal goes to the input notice) and the answer is true.
    static bool replaceOnPaste(const QWidget *context, const QEvent *event,
                               const std::function<void(const QString &)> &replace);
};

class QelTextArea;

// An input editor that shows a large text as its read-only preview with the note under it. A
// paste into the preview, or a paste too long to lay out, hands the whole text to `replace`
// (within the paste limit); the owner keeps the text and shows it again through show(). The
// whole text's size is counted on the pool: counting megabytes would hold the paste's first
// frame.
class QelLargeTextInput : public QObject
{
    Q_OBJECT

public:
    QelLargeTextInput(QelTextArea *editor, std::function<void(const QString &)> replace);

    // The caption under the editor; the owner places it.
    QLabel *note() const { return m_note; }
    void show(const QString &text);
    bool isPreviewing() const { return m_previewing; }
    // True while show() writes the editor, so the owner can ignore its own change.
    bool isShowing() const { return m_showing; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QelTextArea *m_editor;
    const QObject *m_view = nullptr; // the editor's text view
    QLabel *m_note;
    std::function<void(const QString &)> m_replace;
    QelLatestWork<qsizetype> m_wholeBytes;
    qsizetype m_shownBytes = 0; // of the preview on show
    bool m_previewing = false;
    bool m_showing = false;
};

} // namespace DesktopWorkspace
