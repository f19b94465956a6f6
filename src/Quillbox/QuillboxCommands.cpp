/*
 * Builds the menus once in the constructor and connects their actions to the router, its desktop
 * model, the application and the edit shortcuts. Two parts follow later changes: the Tools menu is
 * refilled when it opens and when the favourites change, and the Edit menu's text actions are
 * enabled or disabled when that menu opens. The object is a child of the menu bar but holds the
 * router by reference, so the router must outlive it.
 */
#include "Quillbox/QuillboxCommands.h"

#include "HostPlatform/PlatformWords.h"
#include "HostPlatform/UserDefaults.h"
#include "Quillbox/QuillboxRouter.h"
#include "Coordinator/EditShortcuts.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>

namespace Quillbox {

namespace {

// Menu texts take "&" as a mnemonic mark: "Hash & Encryption" must keep its ampersand.
QString menuText(QString text)
{
    return text.replace(u'&', u"&&"_qs);
}

} // namespace

QuillboxCommands::QuillboxCommands(QuillboxRouter &router, QMenuBar *menuBar)
    : QObject(menuBar)
    , m_router(router)
{
    auto &desktop = router.desktop();
    QuillboxRouter *r = &router;

    QMenu *file = menuBar->addMenu(QStringLiteral("&File"));
    connect(add(file, QStringLiteral("Home"), QKeySequence(Qt::CTRL | Qt::Key_N)), &QAction::triggered, this, [r] {
        r->desktop().goHome();
        r->showMainWindow();
    });
    connect(add(file, QStringLiteral("Open…"), QKeySequence(Qt::CTRL | Qt::Key_O)), &QAction::triggered, this, [r] {
        r->showMainWindow();
        // Queued so that the panel starts from the event loop, after this handler has returned,
        // and not inside the menu's own handling of the click. Save Output and Quit are queued in
        // the same way.
        QMetaObject::invokeMethod(r, [r] { r->openWithPanel(); }, Qt::QueuedConnection);
    });
    connect(add(file, QStringLiteral("Save Output…"), QKeySequence(Qt::CTRL | Qt::Key_S)), &QAction::triggered, this,
            [r] { QMetaObject::invokeMethod(r, [r] { r->saveOutput(); }, Qt::QueuedConnection); });
    connect(add(file, QStringLiteral("Clear Input"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backspace)),
            &QAction::triggered, this, [&desktop] { desktop.clearInput(); });
    file->addSeparator();
    connect(add(file, QStringLiteral("Settings…"), QKeySequence(Qt::CTRL | Qt::Key_Comma)), &QAction::triggered, this,
            [&desktop] { desktop.openSettings(); });
    file->addSeparator();
    QAction *quit = add(file, QStringLiteral("Quit"), QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->setMenuRole(QAction::QuitRole);
    connect(quit, &QAction::triggered, qApp, &QCoreApplication::quit, Qt::QueuedConnection);

    QMenu *edit = menuBar->addMenu(QStringLiteral("&Edit"));
    addTextCommands(edit);
    connect(add(edit, QStringLiteral("Copy Output"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)),
            &QAction::triggered, this, [&desktop] { desktop.copyOutput(); });
    connect(add(edit, QStringLiteral("Toggle Word Wrap"), QKeySequence(Qt::ALT | Qt::Key_Z)), &QAction::triggered,
            this, [&desktop] { desktop.toggleWordWrap(); });

    m_tools = menuBar->addMenu(QStringLiteral("&Tools"));
    connect(m_tools, &QMenu::aboutToShow, this, &QuillboxCommands::rebuildTools);
    // Refilling on opening is not enough for the favourites: their numbered shortcuts must be
    // right while the menu stays closed.
    connect(&desktop.defaults(), &HostPlatform::UserDefaults::changed, this, [this](const QString &key) {
        // Queued because rebuildTools deletes the menu's actions, which must not happen while one
        // of them is still emitting its signal.
        if (key == u"favoriteTools")
            QMetaObject::invokeMethod(this, &QuillboxCommands::rebuildTools, Qt::QueuedConnection);
    });
    // Gives the tool shortcuts an action to trigger before the menu is first opened.
    rebuildTools();

    QMenu *help = menuBar->addMenu(QStringLiteral("&Help"));
    // Help is F1 on this desktop; Ctrl+? stays for hands used to it.
    QAction *helpContents = add(help, QStringLiteral("Quillbox Help"), {});
    helpContents->setShortcuts({QKeySequence(Qt::Key_F1), QKeySequence(Qt::CTRL | Qt::Key_Question)});
    connect(helpContents, &QAction::triggered,
            this, [r] {
                r->desktop().showHelp();
                r->showMainWindow();
            });
    m_checkForUpdates = add(help, QStringLiteral("Check for Updates…"), {});
    connect(m_checkForUpdates, &QAction::triggered, this, [r] {
        if (AppContracts::AppUpdateInstaller *updater = r->desktop().updater())
            updater->checkForUpdates();
    });
    if (AppContracts::AppUpdateInstaller *updater = desktop.updater())
        connect(updater, &AppContracts::AppUpdateInstaller::canCheckChanged, this,
                &QuillboxCommands::updateCheckForUpdates);
    updateCheckForUpdates();
}

// Undo, Redo, Cut, Copy, Paste and Select All act on the text field or view that had the focus
// when the menu opened. Their keys are the platform's standard ones, shown in the menu but
// answered by the focused field itself (and the edit key monitor): as window shortcuts they
// would take the keys from fields that handle them, and clash with the screens' own paste key.
void QuillboxCommands::addTextCommands(QMenu *edit)
{
    using Command = WorkspaceFeature::EditShortcuts::Command;
    // Focus moving into a menu or the menu bar is ignored, so m_lastFocus keeps the widget used
    // before it. A null `now`, when no widget has the focus, does pass the test and clears the
    // remembered widget.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (!qobject_cast<QMenu *>(now) && !qobject_cast<QMenuBar *>(now))
            m_lastFocus = now;
    });
    const struct
    {
        QString title;
        QKeySequence::StandardKey key;
        Command command;
        bool separatorAfter;
    } commands[] = {
        {QStringLiteral("Undo"), QKeySequence::Undo, Command::undo, false},
        {QStringLiteral("Redo"), QKeySequence::Redo, Command::redo, true},
        {QStringLiteral("Cut"), QKeySequence::Cut, Command::cut, false},
        {QStringLiteral("Copy"), QKeySequence::Copy, Command::copy, false},
        {QStringLiteral("Paste"), QKeySequence::Paste, Command::paste, false},
        {QStringLiteral("Select All"), QKeySequence::SelectAll, Command::selectAll, true},
    };
    for (const auto &entry : commands) {
        QAction *action = add(edit, entry.title, {});
        action->setShortcuts(entry.key);
        // With this context the key triggers the action only while the menu that holds it has the
        // focus, so the menu can show the key without taking it from the text field.
        action->setShortcutContext(Qt::WidgetShortcut);
        // "Select All" becomes "edit.selectall", so changing a title changes the object name too.
        action->setObjectName(u"edit."_qs + entry.title.toLower().remove(u' '));
        // The target is looked up when the action is triggered, not when the menu is built.
        connect(action, &QAction::triggered, this,
                [this, command = entry.command] { WorkspaceFeature::EditShortcuts::perform(command, textTarget()); });
        m_textActions.append({action, int(entry.command)});
        if (entry.separatorAfter)
            edit->addSeparator();
    }
    connect(edit, &QMenu::aboutToShow, this, &QuillboxCommands::updateTextCommands);
}

QWidget *QuillboxCommands::textTarget() const
{
    // m_lastFocus stands in when nothing or a menu has the focus. It is a QPointer, so a widget
    // destroyed in the meantime reads as null instead of dangling.
    QWidget *focus = QApplication::focusWidget();
    if (!focus || qobject_cast<QMenu *>(focus) || qobject_cast<QMenuBar *>(focus))
        focus = m_lastFocus;
    return WorkspaceFeature::EditShortcuts::textTarget(focus);
}

void QuillboxCommands::updateTextCommands()
{
    QWidget *target = textTarget();
    // The command was stored as an int beside its action and is cast back to the enum here.
    for (const auto &[action, command] : std::as_const(m_textActions))
        action->setEnabled(WorkspaceFeature::EditShortcuts::canPerform(
            WorkspaceFeature::EditShortcuts::Command(command), target));
}

QAction *QuillboxCommands::add(QMenu *menu, const QString &text, const QKeySequence &shortcut)
{
    // The menu owns the action made here, which is why clearing the Tools menu also deletes its
    // entries. An empty sequence sets no shortcut, leaving the caller free to set its own.
    QAction *action = menu->addAction(text);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    return action;
}

void QuillboxCommands::updateCheckForUpdates()
{
    const AppContracts::AppUpdateInstaller *updater = m_router.desktop().updater();
    // The updater may be null; the menu item then stays visible but disabled.
    m_checkForUpdates->setEnabled(updater && updater->canCheck());
}

void QuillboxCommands::rebuildTools()
{
    using DesktopWorkspace::DesktopModel;
    const HostPlatform::UserDefaults &defaults = m_router.desktop().defaults();
    const QList<DesktopModel::Tool> tools = DesktopModel::tools(defaults);
    // The numbering below relies on the tool list starting with the favourites, so that the first
    // `numbered` positions are theirs.
    const qsizetype numbered = DesktopModel::favoriteTools(defaults).size();

    // clear() deletes the actions, so the pointers kept in m_toolActions must be dropped along
    // with them.
    m_tools->clear();
    m_toolActions.clear();
    QuillboxRouter *r = &m_router;
    connect(add(m_tools, QStringLiteral("All Tools…"), QKeySequence(Qt::CTRL | Qt::Key_K)), &QAction::triggered, this,
            [r] { r->desktop().showAllTools(); });
    m_tools->addSeparator();
    for (qsizetype position = 0; position < tools.size(); ++position) {
        const auto &tool = tools.at(position);
        QKeySequence shortcut;
        // With three favourites, positions 0 to 2 get the digits 1 to 3 and later tools get no
        // shortcut. The limit of nine keeps the number to one digit, as position 9 would give
        // "10".
        if (position < numbered && position < 9)
            shortcut = QKeySequence(HostPlatform::PlatformWords::keyCaps(u"⌃⌥"_qs + QString::number(position + 1)),
                                    QKeySequence::PortableText);
        QAction *action = add(m_tools, menuText(tool.name), shortcut);
        action->setData(tool.id);
        // The id is captured by value because `tool` refers into a list that ends with this
        // function.
        connect(action, &QAction::triggered, this, [r, id = tool.id] {
            r->desktop().openTool(id);
            r->showMainWindow();
        });
        m_toolActions.append(action);
    }
}

} // namespace Quillbox
