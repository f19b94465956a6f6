#pragma once

#include <QObject>

class QKeyEvent;
class QWidget;

namespace WorkspaceFeature {

// One application-wide key monitor that performs copy, cut, paste, select all, undo
// and redo on the focused text view for Ctrl+C, X, V, A, Z and Ctrl+Shift+Z, ahead of
// any menu shortcut that would take those keys. Read-only text views copy and select
// only; any other key or focus passes through untouched.
class EditShortcuts : public QObject
{
    Q_OBJECT

public:
    // Installs the monitor on the application, once.
    static void install();
    static bool isInstalled();

    // Performs the key on `target` when it is handled; false lets the key go on.
    static bool handle(const QKeyEvent &event, QWidget *target, bool perform);

    // The Edit menu's commands, on any text field or text view of the application: a line
    // edit, a rich or plain text edit, or the design system's numbered text view (the
    // workspace's editors and result views). A read-only one only copies and selects.
    enum class Command { undo, redo, cut, copy, paste, selectAll };
    // The text field or view that `focus` is, or sits in (a viewport); null for any other widget.
    static QWidget *textTarget(QWidget *focus);
    // Whether `command` would do something on `target` now.
    static bool canPerform(Command command, QWidget *target);
    // Performs `command` on `target`; false when it is not a text target or cannot.
    static bool perform(Command command, QWidget *target);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};

} // namespace WorkspaceFeature
