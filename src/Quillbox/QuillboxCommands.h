#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

class QAction;
class QMenu;
class QMenuBar;

namespace Quillbox {

class QuillboxRouter;

// The command menus of the main window's menu bar: File, Edit, Tools and Help. The Edit
// menu's text commands act on the focused text field or view. The
// Tools menu lists every tool, favourites first with Ctrl+Alt+1 to 3, and follows
// changes of the favourites.
class QuillboxCommands : public QObject
{
    Q_OBJECT

public:
    QuillboxCommands(QuillboxRouter &router, QMenuBar *menuBar);

    QMenu *toolsMenu() const { return m_tools; }
    QAction *checkForUpdates() const { return m_checkForUpdates; }

    // Lists the tools again from the stored favourites and catalogue.
    void rebuildTools();
    // Enables the Edit menu's text commands by what the focused text field or view allows.
    void updateTextCommands();
    // The text field or view the text commands act on: the focused one, or the one focused
    // before a menu took the focus; null when that is no text.
    QWidget *textTarget() const;

private:
    QAction *add(QMenu *menu, const QString &text, const QKeySequence &shortcut);
    void addTextCommands(QMenu *edit);
    void updateCheckForUpdates();

    QuillboxRouter &m_router;
    QMenu *m_tools = nullptr;
    QAction *m_checkForUpdates = nullptr;
    QList<QAction *> m_toolActions;
    QList<std::pair<QAction *, int>> m_textActions;
    QPointer<QWidget> m_lastFocus;
};

} // namespace Quillbox
