#pragma once

#include "Engines/Contracts/ToolKind.h"

#include <QWidget>

class QLabel;

namespace DesktopWorkspace {

class QelEmptyState;
class QelPaneCard;
class QelLargeTextInput;
class QelStatus;
class QelTextArea;
class QelvarWorkspace;

// The page of a tool whose own screen is not built yet: the tool's title over an input card,
// whose editor is bound to the tool model's input, and a result card that says the tool is not
// available yet. It computes and shows no result; the status bar tells the input is kept.
class QelShellToolPage : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool inputShown READ inputShown WRITE setInputShown)

public:
    QelShellToolPage(QelvarWorkspace &workspace, ToolKind kind, QWidget *parent = nullptr);

    ToolKind tool() const { return m_kind; }
    QelTextArea *editor() const { return m_editor; }
    QelPaneCard *inputCard() const { return m_inputCard; }
    QelEmptyState *resultState() const { return m_result; }
    QLabel *titleLabel() const { return m_title; }
    // Shown while the editor holds only the beginning of a text too long to lay out.
    QLabel *previewNote() const;
    QelStatus *status() const { return m_status; }

    // Shows or hides the input card as the input-pane flag says.
    bool inputShown() const;
    void setInputShown(bool shown);

private:
    void syncFromModel();
    void showText(const QString &text);
    void refreshStatus();

    QelvarWorkspace &m_workspace;
    ToolKind m_kind;
    QLabel *m_title;
    QelPaneCard *m_inputCard;
    QelTextArea *m_editor;
    QelEmptyState *m_result;
    QelLargeTextInput *m_large;
    QelStatus *m_status;
    QString m_lastText;
};

} // namespace DesktopWorkspace
