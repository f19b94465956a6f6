/*
 * Builds a tool card whose content is a single EditableCodeView and passes text through in both
 * directions. The card stores only the tool and the language; the text lives in the input, and
 * edits there are re-emitted as the card's own signal.
 */
#include "NativeEditor/EditorCard.h"

#include "NativeEditor/EditableCodeView.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/NumberedTextView.h"

namespace NativeEditor {

EditorCard::EditorCard(const QString& title, CoreTypes::ToolKind tool, EditorLanguage language, const QString& text,
                       QWidget* parent)
    : DesignSystem::ToolCard(title, nullptr, parent), m_tool(tool), m_language(language)
{
    setAccent(DesignSystem::CraftelColor::accent);
    m_editor = new EditableCodeView(text, EditorConfiguration{.isReadOnly = false,
                                                              .wrapsLines = true,
                                                              .showsLineNumbers = true,
                                                              .fontSize = 13,
                                                              .language = language});
    // Replaces the general name the input's constructor gave the view, so it has to come after it.
    m_editor->textView()->setAccessibleName(title);
    setContent(m_editor);
    connect(m_editor, &EditableCodeView::textChanged, this, &EditorCard::textChanged);
}

QString EditorCard::text() const
{
    return m_editor->text();
}

void EditorCard::setText(const QString& text)
{
    m_editor->setText(text);
}

} // namespace NativeEditor
