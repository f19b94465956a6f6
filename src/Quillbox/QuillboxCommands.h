#pragma once

#include <QObject>

class QAction;
class QMenu;
class QMenuBar;

namespace Quillbox {

class QuillboxRouter;

// The command menus of the main window's menu bar: File, Edit, Tools and Help. The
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

private:
    QAction *add(QMenu *menu, const QString &text, const QKeySequence &shortcut);
    void updateCheckForUpdates();

    QuillboxRouter &m_router;
    QMenu *m_tools = nullptr;
    QAction *m_checkForUpdates = nullptr;
    QList<QAction *> m_toolActions;
};

} // namespace Quillbox
