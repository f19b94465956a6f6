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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};

} // namespace WorkspaceFeature
