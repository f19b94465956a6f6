#pragma once

#include "NativeEditor/EditorLanguage.h"

#include "CoreTypes/ToolKind.h"
#include "DesignSystem/ToolCard.h"

namespace NativeEditor {

class EditableCodeView;

// A tool card titled `title` around a code input bound to the caller's string. The input
// always wraps, asks for line numbers, uses 13 pixels and the card's language; it carries the
// card's title as its accessibility label. The accent is the palette's accent whatever the tool.
class EditorCard : public DesignSystem::ToolCard {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)

public:
    EditorCard(const QString& title, CoreTypes::ToolKind tool, EditorLanguage language, const QString& text,
               QWidget* parent = nullptr);

    CoreTypes::ToolKind tool() const { return m_tool; }
    EditorLanguage language() const { return m_language; }
    EditableCodeView* editor() const { return m_editor; }
    QString text() const;
    void setText(const QString& text);

Q_SIGNALS:
    // An edit made in the card's input: the whole new text.
    void textChanged(const QString& text);

private:
    CoreTypes::ToolKind m_tool;
    EditorLanguage m_language;
    EditableCodeView* m_editor = nullptr;
};

} // namespace NativeEditor
