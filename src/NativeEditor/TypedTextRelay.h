#pragma once

#include "NativeEditor/CodeEditor.h"

#include <QString>

#include <functional>

namespace NativeEditor {

// Hands an editor's text to its screen after every edit. A screen's handling of a new text of
// megabytes (its UTF-8 length, comparisons, scheduling a parse) costs milliseconds on top of
// the edit and its repaint, so for such a text it runs a millisecond later, after the repaint
// and any waiting input: the keystroke and the screen's work are two short stalls instead of
// one long one, and the keys typed meanwhile are handed on once, with the text as it is then.
// A shorter text is handed on at once.
void relayTypedText(CodeEditor* editor, QObject* receiver, std::function<void(const QString&)> apply);

// Texts at least this long are handed on a turn later.
inline constexpr qsizetype relayedLaterLength = qsizetype(1) << 20;

} // namespace NativeEditor
