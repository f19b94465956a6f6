/*
 * Gives text views their edit commands by two routes. Commands come through textTarget, canPerform
 * and perform, which read a view's state and act only if the command makes sense in it. Keys come
 * through an application-wide event filter that maps a Ctrl combination to an edit and applies it
 * to the focused view; this route serves only the two multi-line Qt editors. install must run once
 * the application object exists, and a shared guarded pointer records the filter.
 */
#include "Coordinator/EditShortcuts.h"

#include "DesignSystem/NumberedTextView.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

#include <optional>

namespace WorkspaceFeature {

namespace {

// The pointer turns null when the filter is destroyed, so isInstalled then answers false and
// install can add a new one.
QPointer<EditShortcuts> &monitor()
{
    static QPointer<EditShortcuts> token;
    return token;
}

enum class Edit { none, copy, selectAll, cut, paste, undo, redo };

Edit editFor(const QKeyEvent &event)
{
    // Other flags, such as the keypad's, are dropped so that they cannot affect the match.
    const Qt::KeyboardModifiers flags =
        event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Ctrl is required, and Alt or Meta rules the key out: Ctrl+C is copy, Ctrl+Alt+C is left
    // alone.
    if (!(flags & Qt::ControlModifier) || (flags & (Qt::AltModifier | Qt::MetaModifier)))
        return Edit::none;
    const bool shift = flags & Qt::ShiftModifier;
    switch (event.key()) {
    case Qt::Key_C: return shift ? Edit::none : Edit::copy;
    case Qt::Key_A: return shift ? Edit::none : Edit::selectAll;
    case Qt::Key_X: return shift ? Edit::none : Edit::cut;
    case Qt::Key_V: return shift ? Edit::none : Edit::paste;
    // Z is the one key where Shift selects another edit instead of cancelling the match.
    case Qt::Key_Z: return shift ? Edit::redo : Edit::undo;
    default: return Edit::none;
    }
}

// Returns whether the view takes the edit; with perform false it answers without acting. Copy
// counts as taken even with no selection, while edits that change text are declined on a read-only
// view.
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

using Command = EditShortcuts::Command;

bool clipboardHasText()
{
    const QClipboard *clipboard = QApplication::clipboard();
    return clipboard && !clipboard->text().isEmpty();
}

// The answers of one kind of view, read through its own interface.
struct ViewState
{
    bool readOnly = true;
    bool hasText = false;
    bool hasSelection = false;
    bool canUndo = false;
    bool canRedo = false;
};

// Stricter than the key route: copy needs a selection, undo needs a step to undo, and select all
// needs some text.
bool allows(Command command, const ViewState &state)
{
    switch (command) {
    case Command::undo: return !state.readOnly && state.canUndo;
    case Command::redo: return !state.readOnly && state.canRedo;
    case Command::cut: return !state.readOnly && state.hasSelection;
    case Command::copy: return state.hasSelection;
    case Command::paste: return !state.readOnly && clipboardHasText();
    case Command::selectAll: return state.hasText;
    }
    return false;
}

// Makes no checks of its own; perform has already asked canPerform.
template <typename View>
void run(View *view, Command command)
{
    switch (command) {
    case Command::undo: view->undo(); break;
    case Command::redo: view->redo(); break;
    case Command::cut: view->cut(); break;
    case Command::copy: view->copy(); break;
    case Command::paste: view->paste(); break;
    case Command::selectAll: view->selectAll(); break;
    }
}

// Both multi-line editors keep text and undo history in a QTextDocument, so one template reads
// either.
template <typename Edit>
ViewState documentState(const Edit *edit)
{
    return {edit->isReadOnly(), !edit->document()->isEmpty(), edit->textCursor().hasSelection(),
            edit->document()->isUndoAvailable(), edit->document()->isRedoAvailable()};
}

// An empty result means the widget is not a supported text view. Null gives the same, since
// qobject_cast passes null through, so canPerform answers false for it.
std::optional<ViewState> stateOf(const QWidget *target)
{
    if (auto *edit = qobject_cast<const QLineEdit *>(target))
        return ViewState{edit->isReadOnly(), !edit->text().isEmpty(), edit->hasSelectedText(),
                         edit->isUndoAvailable(), edit->isRedoAvailable()};
    if (auto *edit = qobject_cast<const QPlainTextEdit *>(target))
        return documentState(edit);
    if (auto *edit = qobject_cast<const QTextEdit *>(target))
        return documentState(edit);
    if (auto *view = qobject_cast<const DesignSystem::NumberedTextView *>(target))
        return ViewState{view->isReadOnly(), !view->text().isEmpty(), view->selectedRange().length > 0,
                         view->canUndo(), view->canRedo()};
    return std::nullopt;
}

} // namespace

QWidget *EditShortcuts::textTarget(QWidget *focus)
{
    // Tries the focused widget and then its parent, so a text view is found when focus sits in its
    // direct child, but not any deeper.
    for (int level = 0; focus && level < 2; ++level, focus = focus->parentWidget()) {
        if (stateOf(focus))
            return focus;
    }
    return nullptr;
}

bool EditShortcuts::canPerform(Command command, QWidget *target)
{
    const std::optional<ViewState> state = stateOf(target);
    return state && allows(command, *state);
}

bool EditShortcuts::perform(Command command, QWidget *target)
{
    // Asked again here because the selection, clipboard or undo history may have changed since the
    // caller last checked.
    if (!canPerform(command, target))
        return false;
    if (auto *edit = qobject_cast<QLineEdit *>(target))
        run(edit, command);
    else if (auto *edit = qobject_cast<QPlainTextEdit *>(target))
        run(edit, command);
    else if (auto *edit = qobject_cast<QTextEdit *>(target))
        run(edit, command);
    else if (auto *view = qobject_cast<DesignSystem::NumberedTextView *>(target))
        run(view, command); // its paste goes through the view's own insertFromMimeData
    return true;
}

void EditShortcuts::install()
{
    // Repeated calls add no second filter, which would otherwise see each key as well.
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
    // Line edits and NumberedTextView match neither cast, so their keys return false and go on to
    // the widget itself.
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
    // The filter sees events for every object in the application, and an ignored key travels on to
    // parent widgets. Comparing with the focused widget prevents handling the same press at
    // several stops.
    if (!target || watched != target)
        return false;
    // Qt sends this event before trying shortcuts; accepting it makes the key arrive as an
    // ordinary KeyPress. The edit itself waits for that press, so perform is false here and the
    // edit runs once.
    if (type == QEvent::ShortcutOverride) {
        // Keeps menu shortcuts from taking a key that the text view handles.
        if (handle(*key, target, false))
            key->accept();
        return false;
    }
    // True stops the event, so the view does not carry out the same edit a second time.
    return handle(*key, target, true);
}

} // namespace WorkspaceFeature
