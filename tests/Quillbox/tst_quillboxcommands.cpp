/*
 * Runs the main window with its menus and checks the commands: their texts and shortcuts, and what
 * they do to the workspace and the focused text field. init() builds a router on a temporary
 * defaults file, a scripted file panel and an in-memory clipboard, then shows the window, and the
 * tests reach the rest through that router. Actions are looked up anew at each use, because menus
 * can be rebuilt. The text commands are checked against the clipboard of QApplication, not the
 * in-memory one. The last test catches shortcut events before their commands run.
 */
#include "DesktopWorkspace/Shell/DesktopModel.h"
#include "DesktopWorkspace/Shell/QelToolInfo.h"
#include "FilePlatform/PanelFileAccessService.h"
#include "HostPlatform/NotificationCenter.h"
#include "HostPlatform/UserDefaults.h"
#include "ScreenKit/QelQueryField.h"
#include "Quillbox/QuillboxCommands.h"
#include "Quillbox/QuillboxMainWindow.h"
#include "Quillbox/QuillboxRouter.h"
#include "Quillbox/QuillboxWindowController.h"
#include "QuillboxTestSupport.h"

#include <QApplication>
#include <QAction>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace Quillbox;
using DesktopWorkspace::DesktopModel;
using DesktopWorkspace::ToolKind;

class TestQuillboxCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void commandsHaveTheirTextsAndShortcuts_data();
    void commandsHaveTheirTextsAndShortcuts();
    void checkForUpdatesNeedsAnUpdater();
    void favouritesAreNumberedFirst();
    void noFavouritesNoNumbers();
    void toolItemsOpenTheirTool();
    void commandsReachTheWorkspace();
    void textCommandsActOnTheFocusedField_data();
    void textCommandsActOnTheFocusedField();
    void textKeysStayWithTheFocusedField();
    void windowShortcutsReachTheirCommandFromEveryField_data();
    void windowShortcutsReachTheirCommandFromEveryField();

private:
    QAction *find(const QString &menu, const QString &text) const;
    QList<QAction *> toolItems() const;
    // The XPath screen's editor or query field, focused, holding `text`.
    QWidget *focusedField(const QString &name, const QString &text);

    // Declared from used to user: the router holds on to the defaults, and the defaults file lies
    // in the directory, so destruction in reverse order takes them down properly.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<HostPlatform::UserDefaults> m_defaults;
    std::unique_ptr<QuillboxRouter> m_router;
};

void TestQuillboxCommands::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_defaults = std::make_unique<HostPlatform::UserDefaults>(m_dir->filePath(u"defaults.ini"_qs));
    m_router = std::make_unique<QuillboxRouter>(
        std::make_shared<FilePlatform::PanelFileAccessService>(std::make_shared<ScriptedFilePanel>()),
        std::make_shared<MemoryClipboard>(), m_defaults.get());
    m_router->install();
    m_router->showMainWindow();
}

void TestQuillboxCommands::cleanup()
{
    // The router was given a raw pointer to m_defaults, which the next init() replaces, so it has
    // to be gone before that.
    m_router.reset();
}

// Looks only at the entries directly in the named menu, not in its submenus, and returns null when
// nothing matches. The action's text is compared as it stands, so the "…" of "Open…" is part of
// the name.
QAction *TestQuillboxCommands::find(const QString &menu, const QString &text) const
{
    for (QAction *top : m_router->mainWindow().window()->menuBar()->actions()) {
        // text() returns a copy, so taking out the mnemonic ampersand does not change the menu.
        if (top->text().remove(u'&') != menu || !top->menu())
            continue;
        for (QAction *action : top->menu()->actions()) {
            if (action->text() == text)
                return action;
        }
    }
    return nullptr;
}

QList<QAction *> TestQuillboxCommands::toolItems() const
{
    QList<QAction *> items;
    for (QAction *action : m_router->mainWindow().window()->commands().toolsMenu()->actions()) {
        // Tool entries are known by their data, which holds the tool's id, such as "regex";
        // entries without data are passed over.
        if (action->data().isValid())
            items.append(action);
    }
    return items;
}

void TestQuillboxCommands::commandsHaveTheirTextsAndShortcuts_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shortcut");
    QTest::addRow("home") << u"File"_qs << u"Home"_qs << u"Ctrl+N"_qs;
    QTest::addRow("open") << u"File"_qs << u"Open…"_qs << u"Ctrl+O"_qs;
    QTest::addRow("save") << u"File"_qs << u"Save Output…"_qs << u"Ctrl+S"_qs;
    QTest::addRow("clear") << u"File"_qs << u"Clear Input"_qs << u"Ctrl+Shift+Backspace"_qs;
    QTest::addRow("settings") << u"File"_qs << u"Settings…"_qs << u"Ctrl+,"_qs;
    QTest::addRow("quit") << u"File"_qs << u"Quit"_qs << u"Ctrl+Q"_qs;
    QTest::addRow("undo") << u"Edit"_qs << u"Undo"_qs << u"Ctrl+Z"_qs;
    // The platform orders its two Redo keys: offscreen Ctrl+Y first, under X Ctrl+Shift+Z.
    QTest::addRow("redo") << u"Edit"_qs << u"Redo"_qs << u"Ctrl+Y|Ctrl+Shift+Z"_qs;
    QTest::addRow("cut") << u"Edit"_qs << u"Cut"_qs << u"Ctrl+X"_qs;
    QTest::addRow("copy") << u"Edit"_qs << u"Copy"_qs << u"Ctrl+C"_qs;
    QTest::addRow("paste") << u"Edit"_qs << u"Paste"_qs << u"Ctrl+V"_qs;
    QTest::addRow("select all") << u"Edit"_qs << u"Select All"_qs << u"Ctrl+A"_qs;
    QTest::addRow("copy output") << u"Edit"_qs << u"Copy Output"_qs << u"Ctrl+Shift+C"_qs;
    QTest::addRow("word wrap") << u"Edit"_qs << u"Toggle Word Wrap"_qs << u"Alt+Z"_qs;
    QTest::addRow("all tools") << u"Tools"_qs << u"All Tools…"_qs << u"Ctrl+K"_qs;
    QTest::addRow("help") << u"Help"_qs << u"Quillbox Help"_qs << u"F1"_qs;
    // The empty text stands for "no shortcut", and the test then demands that none is shown.
    QTest::addRow("updates") << u"Help"_qs << u"Check for Updates…"_qs << QString();
}

void TestQuillboxCommands::commandsHaveTheirTextsAndShortcuts()
{
    QFETCH(QString, menu);
    QFETCH(QString, text);
    QFETCH(QString, shortcut);
    QAction *action = find(menu, text);
    QVERIFY2(action, qPrintable(text));
    const QString shown = action->shortcut().toString(QKeySequence::NativeText);
    // The expected text may list alternatives with a bar between them, and one match is enough:
    // "Ctrl+Y|Ctrl+Shift+Z" accepts either Redo key.
    QVERIFY2(shortcut.isEmpty() ? shown.isEmpty() : shortcut.split(u'|').contains(shown), qPrintable(shown));
}

void TestQuillboxCommands::checkForUpdatesNeedsAnUpdater()
{
    QAction *updates = find(u"Help"_qs, u"Check for Updates…"_qs);
    // init() gives the router no updater, so the entry is there but cannot be chosen.
    QVERIFY(updates && !updates->isEnabled());
}

void TestQuillboxCommands::favouritesAreNumberedFirst()
{
    DesktopModel::setFavoriteTools({u"regex"_qs, u"crypto"_qs, u"jwt"_qs}, *m_defaults);
    // Rebuilds at once, so the checks need not wait for the menu to notice the new favourites.
    m_router->mainWindow().window()->commands().rebuildTools();
    const QList<QAction *> items = toolItems();
    // noFavouritesNoNumbers() expects the same 52, so a favourite moves to the front and is not
    // listed a second time.
    QCOMPARE(items.size(), 52);
    const QStringList ids{u"regex"_qs, u"crypto"_qs, u"jwt"_qs};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(items.at(i)->data().toString(), ids.at(i));
        // The numbers start at 1: the entry at index 0 gets Ctrl+Alt+1 and the one at index 2 gets
        // Ctrl+Alt+3.
        QCOMPARE(items.at(i)->shortcut().toString(QKeySequence::NativeText), u"Ctrl+Alt+%1"_qs.arg(i + 1));
    }
    // Menu texts keep the catalogue's ampersands.
    QCOMPARE(items.at(1)->text().replace(u"&&"_qs, u"&"_qs), DesktopWorkspace::QelToolInfo::forTool(ToolKind::crypto).name);
    for (int i = 3; i < items.size(); ++i)
        QVERIFY2(items.at(i)->shortcut().isEmpty(), qPrintable(items.at(i)->text()));
}

void TestQuillboxCommands::noFavouritesNoNumbers()
{
    DesktopModel::setFavoriteTools({}, *m_defaults);
    // The menu follows a change of the stored favourites by itself.
    QVERIFY(QTest::qWaitFor([&] {
        // Fetched anew on each poll, since a rebuild may replace the actions and leave an older
        // list pointing at nothing.
        const QList<QAction *> items = toolItems();
        return items.size() == 52 && std::none_of(items.begin(), items.end(), [](QAction *a) {
                   return !a->shortcut().isEmpty();
               });
    }, 2000));
}

void TestQuillboxCommands::toolItemsOpenTheirTool()
{
    // Closes and reopens the window first, so the entries tested belong to a second window and
    // must still reach the same desktop.
    m_router->mainWindow().window()->close();
    // The window goes away only once events have run, and window() is null from then on. Showing
    // it earlier could find the old one still there.
    QVERIFY(QTest::qWaitFor([&] { return !m_router->mainWindow().window(); }, 2000));
    m_router->showMainWindow();
    const QList<QAction *> items = toolItems();
    QAction *certificate = *std::find_if(items.begin(), items.end(), [](QAction *a) {
        return a->data().toString() == u"certificate";
    });
    certificate->trigger();
    QVERIFY(m_router->desktop().model().workspace().page().isTool(ToolKind::certificate));
}

void TestQuillboxCommands::commandsReachTheWorkspace()
{
    auto &workspace = m_router->desktop().model().workspace();
    int wraps = 0;
    // The command is seen through the notification it posts, so no open editor pane is needed to
    // count it.
    HostPlatform::NotificationCenter::shared().addObserver(u"kitbench.pane.toggleWrap"_qs, this,
                                                            [&](const QVariant &) { ++wraps; });
    find(u"Edit"_qs, u"Toggle Word Wrap"_qs)->trigger();
    QCOMPARE(wraps, 1);

    find(u"Tools"_qs, u"All Tools…"_qs)->trigger();
    QVERIFY(workspace.paletteOpen());

    workspace.paste().setText(u"something"_qs);
    find(u"File"_qs, u"Clear Input"_qs)->trigger();
    QVERIFY(workspace.paste().text().isEmpty());

    // Puts a tool and then the help page in front, so Home has two things to do: return to the
    // paste page and take the help page away.
    m_router->desktop().openTool(u"json"_qs);
    m_router->desktop().showHelp();
    find(u"File"_qs, u"Home"_qs)->trigger();
    QVERIFY(workspace.page().isPaste());
    QVERIFY(!m_router->desktop().isShowingPage());

    find(u"Help"_qs, u"Quillbox Help"_qs)->trigger();
    QVERIFY(m_router->desktop().isShowingPage());
}

QWidget *TestQuillboxCommands::focusedField(const QString &name, const QString &text)
{
    m_router->desktop().openTool(u"xpath"_qs);
    QWidget *window = m_router->mainWindow().window();
    // An inactive window only gives a warning here; whether the test can go on is left to its own
    // checks.
    if (!QTest::qWaitForWindowActive(window))
        qWarning("the main window did not become active");
    QWidget *field = window->findChild<QWidget *>(name);
    // The name belongs to the composite query field. Its inner line edit takes the focus and the
    // keys, and has the "text" property the tests read.
    if (auto *query = qobject_cast<DesktopWorkspace::QelQueryField *>(field))
        field = query->lineEdit();
    // Null for a name that is not found, so callers check the result before use.
    if (!field)
        return nullptr;
    field->setFocus();
    // Typed and not set, so the field gets an undo history for the tests to work with.
    QTest::keyClicks(field, text);
    return field;
}

// Both kinds of text field of the screens: the editors (the design system's text view) and the
// single-line fields (line edits).
void TestQuillboxCommands::textCommandsActOnTheFocusedField_data()
{
    QTest::addColumn<QString>("name");
    QTest::addRow("editor") << u"xpath.input"_qs;
    QTest::addRow("query field") << u"xpath.query"_qs;
}

void TestQuillboxCommands::textCommandsActOnTheFocusedField()
{
    QFETCH(QString, name);
    QWidget *field = focusedField(name, u"<a/>"_qs);
    QVERIFY(field);
    // Read as a property because the editor and the line edit have no common base class with a
    // text() method.
    QCOMPARE(field->property("text").toString(), u"<a/>"_qs);
    const auto enabled = [this](const QString &text) {
        // Brings the enabled states up to date first; otherwise the answer could date from before
        // the last edit or selection.
        m_router->mainWindow().window()->commands().updateTextCommands();
        return find(u"Edit"_qs, text)->isEnabled();
    };
    // Typed text can be undone; nothing is selected, so nothing can be cut or copied.
    QVERIFY(enabled(u"Undo"_qs));
    QVERIFY(!enabled(u"Cut"_qs));
    QVERIFY(!enabled(u"Copy"_qs));
    QVERIFY(enabled(u"Select All"_qs));

    find(u"Edit"_qs, u"Select All"_qs)->trigger();
    QVERIFY(enabled(u"Copy"_qs));
    find(u"Edit"_qs, u"Copy"_qs)->trigger();
    QCOMPARE(QApplication::clipboard()->text(), u"<a/>"_qs);
    // Copy leaves the selection in place, so Cut still has the whole text to remove, Undo brings
    // it back and Redo removes it again.
    find(u"Edit"_qs, u"Cut"_qs)->trigger();
    QCOMPARE(field->property("text").toString(), QString());
    find(u"Edit"_qs, u"Undo"_qs)->trigger();
    QCOMPARE(field->property("text").toString(), u"<a/>"_qs);
    QVERIFY(enabled(u"Redo"_qs));
    find(u"Edit"_qs, u"Redo"_qs)->trigger();
    QCOMPARE(field->property("text").toString(), QString());
    // A text other than the copied one, so a paste of stale content would be noticed.
    QApplication::clipboard()->setText(u"<b/>"_qs);
    QVERIFY(enabled(u"Paste"_qs));
    find(u"Edit"_qs, u"Paste"_qs)->trigger();
    QCOMPARE(field->property("text").toString(), u"<b/>"_qs);

    // With the focus on no text, the commands have nothing to act on.
    field->clearFocus();
    // Moves the focus to the window itself, so that it does not rest in another text field.
    m_router->mainWindow().window()->setFocus();
    QVERIFY(!enabled(u"Select All"_qs));
    QVERIFY(!enabled(u"Paste"_qs));
}

// The menu shows the standard keys but leaves them to the field: no shortcut of the window takes
// them (an ambiguous one would make the key do nothing at all).
void TestQuillboxCommands::textKeysStayWithTheFocusedField()
{
    QWidget *field = focusedField(u"xpath.input"_qs, u"<a/>"_qs);
    QVERIFY(field);
    // With this context a shortcut fires only while a widget holding the action has the focus. The
    // key therefore passes the menu by and arrives at the field.
    for (const QString &text : {u"Undo"_qs, u"Redo"_qs, u"Cut"_qs, u"Copy"_qs, u"Paste"_qs, u"Select All"_qs})
        QCOMPARE(find(u"Edit"_qs, text)->shortcutContext(), Qt::WidgetShortcut);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), u"<a/>"_qs);
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    // Checks that something was undone but not how much, since one undo step may cover one
    // character or the whole typing.
    QVERIFY(field->property("text").toString() != u"<a/>"_qs);
}

namespace {

// Takes the shortcut events of the actions it watches, so that a command is seen reached
// without being carried out (Quit, Open…).
class ShortcutCatcher : public QObject
{
public:
    // The actions whose shortcut event arrived, in order; the test clears the list before each
    // key.
    QList<QAction *> reached;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Other events pass through untouched, so the actions go on working normally apart from
        // their shortcuts.
        if (event->type() != QEvent::Shortcut)
            return false;
        // The cast holds because the filter is installed on QAction objects only.
        reached.append(static_cast<QAction *>(watched));
        // Returning true ends the event here, so the action is never triggered: Quit does not end
        // the test run and Open… shows no panel.
        return true;
    }
};

} // namespace

void TestQuillboxCommands::windowShortcutsReachTheirCommandFromEveryField_data()
{
    // Uses the same two fields as the text commands, the editor and the query field.
    textCommandsActOnTheFocusedField_data();
}

// Every command of the menus that the window holds, Alt+Z and the favourites' Ctrl+Alt+digit
// among them, reaches its command from either kind of field, and types nothing into it.
void TestQuillboxCommands::windowShortcutsReachTheirCommandFromEveryField()
{
    QFETCH(QString, name);
    // The favourites are set and the menu rebuilt before the commands are collected; a rebuild
    // later on could replace actions already in the list.
    DesktopModel::setFavoriteTools({u"json"_qs, u"yaml"_qs, u"xml"_qs}, *m_defaults);
    m_router->mainWindow().window()->commands().rebuildTools();
    QWidget *field = focusedField(name, u"<a/>"_qs);
    QVERIFY(field);
    QList<QAction *> commands;
    // A std::function because the lambda calls itself for submenus. It keeps entries with a
    // shortcut and leaves out the text commands, whose context is WidgetShortcut.
    const std::function<void(QMenu *)> collect = [&](QMenu *menu) {
        for (QAction *action : menu->actions()) {
            if (action->menu())
                collect(action->menu());
            else if (!action->shortcut().isEmpty() && action->shortcutContext() != Qt::WidgetShortcut)
                commands.append(action);
        }
    };
    for (QAction *top : m_router->mainWindow().window()->menuBar()->actions())
        if (top->menu())
            collect(top->menu());
    // Keeps the loop below from passing on a nearly empty list. The table of texts has ten
    // shortcuts besides the text commands, and the three favourites make it 13.
    QVERIFY(commands.size() >= 12);
    ShortcutCatcher catcher;
    for (QAction *command : std::as_const(commands))
        command->installEventFilter(&catcher);
    for (QAction *command : std::as_const(commands)) {
        // Takes the first key of the shortcut, which exists because collect() passes over empty
        // ones.
        const QKeyCombination key = command->shortcut()[0];
        catcher.reached.clear();
        // Focused again for each key, so that one command's round does not depend on where the
        // round before left the focus.
        field->setFocus();
        QTest::keyClick(field, key.key(), key.keyboardModifiers());
        const QString shown = command->text() + u" ("_qs + command->shortcut().toString() + u")"_qs;
        // The list must hold this command alone, so a key that reaches none, or a different one,
        // fails and is named in the message.
        QVERIFY2(catcher.reached == QList<QAction *>{command}, qPrintable(shown));
        // The text must be unchanged too, for a key could reach its command and still leave a
        // character in the field.
        QVERIFY2(field->property("text").toString() == u"<a/>"_qs, qPrintable(shown + u": "_qs + field->property("text").toString()));
    }
}

QTEST_MAIN(TestQuillboxCommands)
#include "tst_quillboxcommands.moc"
