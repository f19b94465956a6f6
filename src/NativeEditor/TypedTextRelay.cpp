#include "NativeEditor/TypedTextRelay.h"

#include <QPointer>
#include <QTimer>

#include <memory>

namespace NativeEditor {

void relayTypedText(CodeEditor* editor, QObject* receiver, std::function<void(const QString&)> apply)
{
    auto pending = std::make_shared<bool>(false);
    QObject::connect(editor, &CodeEditor::textChanged, receiver,
                     [editor = QPointer<CodeEditor>(editor), receiver, apply, pending](const QString& text) {
                         if (text.size() < relayedLaterLength) {
                             apply(text);
                             return;
                         }
                         if (std::exchange(*pending, true))
                             return;
                         // A timer, not a queued call: the repaint the edit asked for and
                         // waiting input go first, instead of in the same run of posted events.
                         QTimer::singleShot(1, Qt::PreciseTimer, receiver, [editor, apply, pending] {
                             *pending = false;
                             if (editor)
                                 apply(editor->text());
                         });
                     });
}

} // namespace NativeEditor
