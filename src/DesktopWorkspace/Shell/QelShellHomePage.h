#pragma once

#include <QUrl>
#include <QWidget>

#include <functional>

class QLabel;
class QMenu;
class QToolButton;

namespace DesignSystem {
class LibraryIconView;
}

namespace DesktopWorkspace {

class QelPushButton;
class QelStatus;
class QelTextArea;
class QelvarWorkspace;

// Home: a large paste area whose text is the Home paste text. Whatever is pasted, dropped,
// opened or typed is recognised off the main thread, and the recognised tool is offered as
// "Open <name>"; Return opens it with the text. "Open as" picks another target. While Home is
// on show the paste field has the keyboard focus, Ctrl+V anywhere in the window pastes into
// Home, and the window's status bar tells what the Home text was recognised as.
class QelShellHomePage : public QWidget
{
    Q_OBJECT

public:
    using OpenFile = std::function<void(const QUrl &)>;

    QelShellHomePage(QelvarWorkspace &workspace, OpenFile openFile, QWidget *parent = nullptr);

    QelTextArea *editor() const { return m_editor; }
    QelPushButton *openButton() const { return m_open; }
    QLabel *reasonLabel() const { return m_reason; }
    QToolButton *formatButton() const { return m_format; }
    // "Ask about this input": the Ask AI panel on the Home text, while a local model can answer.
    QToolButton *askAIButton() const { return m_askAI; }
    // The text of the offer on show: "Open JSON Formatter", or empty while there is none.
    QString offer() const;

    // Whether the editor shows only the beginning of a text too long to lay out.
    bool isPreviewing() const;
    QLabel *previewNote() const { return m_previewNote; }

    // Opens the Home text in the picked or recognised tool, as Return does.
    void openDetected();
    // Takes the clipboard's text as the Home text, as the Paste button does.
    void pasteClipboard();

    QelStatus *status() const { return m_status; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void syncFromModel();
    void showText(const QString &text);
    void refreshOffer();
    void fillFormatMenu();

    QelvarWorkspace &m_workspace;
    OpenFile m_openFile;
    QelTextArea *m_editor;
    DesignSystem::LibraryIconView *m_icon;
    QelPushButton *m_open;
    QLabel *m_reason;
    QLabel *m_previewNote;
    QToolButton *m_format;
    QMenu *m_formatMenu;
    QToolButton *m_askAI;
    QelStatus *m_status;
    QString m_lastText;
    bool m_syncing = false;
};

} // namespace DesktopWorkspace
