/*
 * Turns editing keys into calls on the focused text view from a filter on the application object.
 * Each handled key passes twice: as ShortcutOverride it is only claimed, then as KeyPress it is
 * carried out, and both passes go through the same decision so they cannot disagree.
 */
#include "WorkspaceFeature/App/EditShortcuts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace WorkspaceFeature {

namespace {

// Qt clears the QPointer when the filter is destroyed with its parent, the application, so a later
// install() can start afresh.
QPointer<EditShortcuts> &monitor()
{
    static QPointer<EditShortcuts> token;
    return token;
}

enum class Edit { none, copy, selectAll, cut, paste, undo, redo };

Edit editFor(const QKeyEvent &event)
{
    // Other modifiers, such as the keypad flag, are masked out and do not affect the match.
    const Qt::KeyboardModifiers flags =
        event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Ctrl+Alt+V gives none, while Ctrl+Shift+Z goes on to become redo.
    if (!(flags & Qt::ControlModifier) || (flags & (Qt::AltModifier | Qt::MetaModifier)))
        return Edit::none;
    const bool shift = flags & Qt::ShiftModifier;
    switch (event.key()) {
    case Qt::Key_C: return shift ? Edit::none : Edit::copy;
    case Qt::Key_A: return shift ? Edit::none : Edit::selectAll;
    case Qt::Key_X: return shift ? Edit::none : Edit::cut;
    case Qt::Key_V: return shift ? Edit::none : Edit::paste;
    case Qt::Key_Z: return shift ? Edit::redo : Edit::undo;
    default: return Edit::none;
    }
}

// A template because QPlainTextEdit and QTextEdit share these slots by name only, not through a
// common base. True means the key is claimed, even if nothing changes, as when copying without a
// selection.
template <typename View>
bool apply(View *view, Edit edit, bool perform)
{
    const bool editable = !view->isReadOnly();
    switch (edit) {
    case Edit::copy: if (perform) view->copy(); return true;
    case Edit::selectAll: if (perform) view->selectAll(); return true;
    case Edit::cut: if (!editable) return false; if (perform) view->cut(); return true;
    case Edit::paste: if (!editable) return false; if (perform) view->paste(); return true;
    case Edit::undo: if (!editable) return false; if (perform) view->undo(); return true;
    case Edit::redo: if (!editable) return false; if (perform) view->redo(); return true;
    case Edit::none: break;
    }
    return false;
}

} // namespace

void EditShortcuts::install()
{
    if (monitor() || !qApp)
        return;
    auto *filter = new EditShortcuts(qApp);
    qApp->installEventFilter(filter);
    monitor() = filter;
}

bool EditShortcuts::isInstalled()
{
    return !monitor().isNull();
}

bool EditShortcuts::handle(const QKeyEvent &event, QWidget *target, bool perform)
{
    const Edit edit = editFor(event);
    if (edit == Edit::none || !target)
        return false;
    if (auto *view = qobject_cast<QPlainTextEdit *>(target))
        return apply(view, edit, perform);
    if (auto *view = qobject_cast<QTextEdit *>(target))
        return apply(view, edit, perform);
    return false;
}

bool EditShortcuts::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // Only the key as it reaches the focused widget of the key window.
    QWidget *target = QApplication::focusWidget();
    // The application filter also sees the key on its way through other receivers, such as the
    // window; acting there would be too early.
    if (!target || watched != target)
        return false;
    if (type == QEvent::ShortcutOverride) {
        // Keeps menu shortcuts from taking a key that the text view handles.
        if (handle(*key, target, false))
            key->accept();
        // Returning false lets the event finish its delivery; the accepted flag is what makes Qt
        // send the key as a KeyPress instead of triggering a shortcut.
        return false;
    }
    // True stops delivery, so the view's own key handling does not run the edit a second time.
    return handle(*key, target, true);
}

} // namespace WorkspaceFeature
