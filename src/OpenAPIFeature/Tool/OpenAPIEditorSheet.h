#pragma once

#include <QDialog>

#include <functional>

namespace AppContracts {
class ClipboardService;
}
namespace DesignSystem {
class ToolPrimaryAction;
class ToolStatus;
}
namespace NativeEditor {
class EditorCard;
}

namespace OpenAPIFeature {

class OpenAPIToolState;

// The sheet where a specification is typed or pasted and then loaded. The text is the
// screen's own: every edit goes straight back through `edited`, so it survives the sheet.
class OpenAPIEditorSheet : public QDialog
{
    Q_OBJECT

public:
    using Load = std::function<void()>;

    OpenAPIEditorSheet(OpenAPIToolState &state, const AppContracts::ClipboardService &clipboard, const QString &text,
                       Load load, QWidget *parent = nullptr);

    // The screen's text changed from elsewhere.
    void setText(const QString &text);
    QString text() const;

    NativeEditor::EditorCard *editor() const { return m_editor; }
    DesignSystem::ToolPrimaryAction *loadButton() const { return m_load; }
    DesignSystem::ToolStatus *status() const { return m_status; }
    QWidget *pasteButton() const { return m_paste; }

Q_SIGNALS:
    void edited(const QString &text);

protected:
    void reject() override;

private:
    void updateLoadButton();
    void updateStatus();

    OpenAPIToolState &m_state;
    const AppContracts::ClipboardService &m_clipboard;
    NativeEditor::EditorCard *m_editor = nullptr;
    DesignSystem::ToolStatus *m_status = nullptr;
    QWidget *m_paste = nullptr;
    DesignSystem::ToolPrimaryAction *m_load = nullptr;
};

} // namespace OpenAPIFeature
