#pragma once

#include "NativeEditor/EditorLanguage.h"

#include <QtGlobal>

namespace NativeEditor {

// What a code view shows and allows. Callers give every field. Equal when all five are equal;
// a font size that is not a number never equals anything, so it always counts as a change.
struct EditorConfiguration {
    bool isReadOnly = false;       // selectable and copyable, never edited
    bool wrapsLines = false;       // long lines wrap at the visible width instead of scrolling sideways
    bool showsLineNumbers = false; // the gutter is shown
    qreal fontSize = 13;           // of the monospaced font, in logical pixels
    EditorLanguage language = EditorLanguage::plainText;

    friend bool operator==(const EditorConfiguration&, const EditorConfiguration&) = default;
};

} // namespace NativeEditor
