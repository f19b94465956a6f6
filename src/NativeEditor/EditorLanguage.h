#pragma once

namespace NativeEditor {

// How an editor's text is coloured.
enum class EditorLanguage { plainText, json, yaml, jwt, shell, logs };

// Line-incremental languages are coloured line by line (edits recolour only their lines, long
// texts finish in the background); the others are always coloured as a whole.
constexpr bool isLineIncremental(EditorLanguage language)
{
    return language != EditorLanguage::jwt && language != EditorLanguage::shell;
}

} // namespace NativeEditor
