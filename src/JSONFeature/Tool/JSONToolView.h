#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;

namespace AppContracts {
class ClipboardService;
}
namespace DesignSystem {
class ToolBadge;
class ToolPrimaryAction;
class ToolSecondaryAction;
class ToolStatus;
class ToolText;
}
namespace NativeEditor {
class CodeEditor;
}

namespace JSONFeature {

class JSONOutputPane;
class JSONToolState;

// The JSON screen a host can show: an input editor that the state parses while the user
// types, the validity and size of the text, the parse error under the editor, and the
// document as a tree or as code. The host owns the state and both texts (bound through the
// input and output properties) and does the text work of Format and Minify.
class JSONToolView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString input READ input WRITE setInput NOTIFY inputChanged)
    Q_PROPERTY(QString output READ output WRITE setOutput NOTIFY outputChanged)

public:
    struct Actions
    {
        std::function<void()> onFormat;
        std::function<void()> onMinify;
    };

    JSONToolView(JSONToolState &state, AppContracts::ClipboardService &clipboard, Actions actions,
                 const QString &input = {}, const QString &output = {}, QWidget *parent = nullptr);

    QString input() const { return m_input; }
    void setInput(const QString &input);
    QString output() const { return m_output; }
    void setOutput(const QString &output);

    // Whether the state's snapshot is of the current input, and the input is valid JSON.
    bool isCurrent() const;
    bool isValid() const;
    // The status texts as shown: "Valid JSON"/"Invalid JSON" or empty, and the size text.
    QString badgeText() const;
    QString sizeText() const;
    // The error line under the editor, empty when hidden.
    QString errorStatusText() const;
    bool canFormat() const;
    bool canMinify() const;
    // The width of the input pane for a two-pane area `width` wide.
    static int inputPaneWidth(int width);

    NativeEditor::CodeEditor *editor() const { return m_editor; }
    JSONOutputPane *outputPane() const { return m_outputPane; }

    void paste();
    void clear();

Q_SIGNALS:
    void inputChanged(const QString &input);
    void outputChanged(const QString &output);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildActions();
    QWidget *buildInputPane();
    void refresh();

    JSONToolState &m_state;
    AppContracts::ClipboardService &m_clipboard;
    Actions m_actions;
    QString m_input;
    QString m_output;
    bool m_shown = false;

    QWidget *m_status = nullptr;
    DesignSystem::ToolBadge *m_badge = nullptr;
    DesignSystem::ToolText *m_size = nullptr;
    QWidget *m_progress = nullptr;
    QCheckBox *m_wrap = nullptr;
    DesignSystem::ToolSecondaryAction *m_minify = nullptr;
    DesignSystem::ToolPrimaryAction *m_format = nullptr;
    DesignSystem::ToolText *m_lineCount = nullptr;
    NativeEditor::CodeEditor *m_editor = nullptr;
    QLabel *m_placeholder = nullptr;
    DesignSystem::ToolStatus *m_error = nullptr;
    JSONOutputPane *m_outputPane = nullptr;
};

} // namespace JSONFeature
