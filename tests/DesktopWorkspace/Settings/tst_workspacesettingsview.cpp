/*
 * Exercises the settings pages and the window that holds them, from stored values to what is shown
 * and back. init() gives each test a fresh settings file, workspace and tab selection; view()
 * builds a page on the wanted tab, and control() finds parts in it by object name. The window
 * tests go through the shared QelSettingsWindow instead, whose selection lives on when its window
 * closes. Model state is imitated by an override, followed by availabilityChanged when a page is
 * already open. cleanup() removes the override and any window left behind.
 */
#include "Engines/AI/QelAskAI.h"
#include "DesktopWorkspace/Settings/FavoritesSettingsView.h"
#include "DesktopWorkspace/Settings/LocalModelSettingsGroup.h"
#include "DesktopWorkspace/Settings/SettingsKit.h"
#include "DesktopWorkspace/Settings/SettingsControls.h"
#include "DesktopWorkspace/Settings/WorkspaceSettingsView.h"
#include "DesktopWorkspace/Shell/AboutView.h"
#include "DesktopWorkspace/Shell/QelToolInfo.h"
#include "DesktopWorkspace/Shell/QelvarWorkspace.h"
#include "DesktopWorkspace/Shell/WorkspaceCoordinator.h"
#include "DesktopWorkspace/Tools/Formatter/QelJSONModel.h"
#include "HostPlatform/PlatformWords.h"
#include "HostPlatform/LocalModel/LocalModel.h"
#include "HostPlatform/UserDefaults.h"
#include "Engines/AI/Paste/InspectionAIAvailability.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "DesignSystem/ToolText.h"

#include <memory>

using namespace DesktopWorkspace;
using Tab = WorkspaceSettingsTab;

class TestWorkspaceSettingsView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void generalDefaults();
    void fontSizeTitles_data();
    void fontSizeTitles();
    void autoAppearanceIsSystem();
    void indentAlsoSetsTheJSONTool();
    void applicationRowsOnlyWhenGiven();
    void askAIGroupWhenEnabled();
    void localModelGroupWhateverAskAISays_data();
    void localModelGroupWhateverAskAISays();
    void shortcutsInOrder();
    void shortcutsFollowTheFavorites();
    void shortcutsShowTheQuickPasteKey();
    void aboutHasNoHelpRow();
    void oneWindowThatKeepsTheLastTab();
    void windowClosesOnItsKeys_data();
    void windowClosesOnItsKeys();
    void privacyRowShowsThePageAndTheMainWindow();

private:
    // The caller must keep the returned page alive while it uses control(), which searches through
    // the plain pointer m_view.
    std::unique_ptr<WorkspaceSettingsView> view(Tab tab, QuillboxSettingsEnvironmentValues rows = {});
    template<typename T>
    T *control(const QString &name) const
    {
        return m_view->findChild<T *>(name);
    }

    // Declared in the order they depend on each other: the settings file lies in the folder and
    // the workspace is given a pointer to the settings. Members are destroyed in reverse, so the
    // workspace goes first.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<HostPlatform::UserDefaults> m_defaults;
    std::unique_ptr<QelvarWorkspace> m_workspace;
    std::unique_ptr<QelSettingsSelection> m_selection;
    QStringList m_appearances;
    int m_privacyRuns = 0;
    // Does not own the page; view() sets it to the one made last.
    WorkspaceSettingsView *m_view = nullptr;
};

void TestWorkspaceSettingsView::init()
{
    // Runs before every test function and every data row, so a value one of them stores is not a
    // default for the next.
    m_dir = std::make_unique<QTemporaryDir>();
    m_defaults = std::make_unique<HostPlatform::UserDefaults>(m_dir->filePath(u"defaults.ini"_qs));
    m_workspace = std::make_unique<QelvarWorkspace>(m_defaults.get());
    m_selection = std::make_unique<QelSettingsSelection>();
    m_appearances.clear();
    m_privacyRuns = 0;
}

void TestWorkspaceSettingsView::cleanup()
{
    setAskAIEnabledOverride(std::nullopt);
    // The window belongs to a process-wide owner and may still use this test's workspace, so it is
    // deleted at once, before init() replaces that workspace.
    if (QWidget *window = QelSettingsWindow::shared().window())
        delete window;
}

std::unique_ptr<WorkspaceSettingsView> TestWorkspaceSettingsView::view(Tab tab, QuillboxSettingsEnvironmentValues rows)
{
    // Set before the page is built, so the page opens on this tab rather than switching to it.
    m_selection->setTab(tab);
    auto made = std::make_unique<WorkspaceSettingsView>(
        *m_workspace, *m_selection, [this](const QString &name) { m_appearances.append(name); },
        [this] { ++m_privacyRuns; }, std::move(rows));
    m_view = made.get();
    return made;
}

void TestWorkspaceSettingsView::generalDefaults()
{
    const auto settings = view(Tab::general);
    // Nothing is stored yet, so these are the values a new user sees.
    QCOMPARE(control<QuillboxSegmentedPicker>(u"settings.appearance"_qs)->selection().toString(), u"system"_qs);
    QCOMPARE(control<QuillboxSettingsPopup>(u"settings.fontSize"_qs)->currentTitle(), u"12.5 pt"_qs);
    auto *indent = control<QuillboxSegmentedPicker>(u"settings.indent"_qs);
    QCOMPARE(indent->options().at(indent->selectedOptions().constFirst()).second, u"2 spaces"_qs);
    QVERIFY(!control<QuillboxSwitch>(u"settings.wrap"_qs)->isChecked());
    QVERIFY(control<QuillboxSwitch>(u"settings.lineNumbers"_qs)->isChecked());

    control<QuillboxSwitch>(u"settings.wrap"_qs)->click();
    // Choices are made by position: 4 is the popup's entry for 14 pt. Reading the store directly
    // shows that the control wrote it and did not merely change its looks.
    control<QuillboxSettingsPopup>(u"settings.fontSize"_qs)->choose(4);
    QCOMPARE(m_defaults->boolValue(u"kitbench.editor.wrap"_qs), true);
    QCOMPARE(m_defaults->value(u"kitbench.editor.fontSize"_qs).toDouble(), 14.0);
}

// Whole sizes lose their decimals, so 12.0 reads "12 pt", while 12.5 keeps its half.
void TestWorkspaceSettingsView::fontSizeTitles_data()
{
    QTest::addColumn<double>("size");
    QTest::addColumn<QString>("title");
    QTest::addRow("whole") << 12.0 << u"12 pt"_qs;
    QTest::addRow("half") << 12.5 << u"12.5 pt"_qs;
    QTest::addRow("fifteen") << 15.0 << u"15 pt"_qs;
}

void TestWorkspaceSettingsView::fontSizeTitles()
{
    QFETCH(double, size);
    QFETCH(QString, title);
    QCOMPARE(WorkspaceSettingsView::fontSizeTitle(size), title);
    // Stored before the page is made, so the popup must pick the matching entry from the setting,
    // not from a choice.
    m_defaults->setValue(u"kitbench.editor.fontSize"_qs, size);
    const auto settings = view(Tab::general);
    QCOMPARE(control<QuillboxSettingsPopup>(u"settings.fontSize"_qs)->currentTitle(), title);
}

void TestWorkspaceSettingsView::autoAppearanceIsSystem()
{
    // Starts from a theme other than the default; otherwise choosing system could not be seen to
    // change anything.
    m_workspace->setThemeName(u"dark"_qs);
    const auto settings = view(Tab::general);
    auto *appearance = control<QuillboxSegmentedPicker>(u"settings.appearance"_qs);
    QCOMPARE(appearance->selection().toString(), u"dark"_qs);
    appearance->choose(2);
    QCOMPARE(m_workspace->themeName(), u"system"_qs);
    // The second choice repeats the current value and must still reach the callback, which is why
    // the record holds "system" twice.
    appearance->choose(2);
    QCOMPARE(m_appearances, (QStringList{u"system"_qs, u"system"_qs}));
}

void TestWorkspaceSettingsView::indentAlsoSetsTheJSONTool()
{
    const auto settings = view(Tab::general);
    // A single choice has to arrive in two places, the stored editor setting and the JSON tool's
    // own indent, or the tool would format differently from what the page says.
    control<QuillboxSegmentedPicker>(u"settings.indent"_qs)->choose(2);
    QCOMPARE(m_defaults->value(u"kitbench.editor.indent"_qs).toInt(), 2);
    QCOMPARE(m_workspace->json().indent(), 2);
}

void TestWorkspaceSettingsView::applicationRowsOnlyWhenGiven()
{
    {
        const auto settings = view(Tab::general);
        QVERIFY(!control<QWidget>(u"settings.startup"_qs));
        QVERIFY(!control<QWidget>(u"settings.globalShortcuts"_qs));
    }
    QuillboxSettingsEnvironmentValues rows;
    // The rows come from outside as factories that are handed the parent, so the page's widget
    // tree owns what they make.
    rows.quillBoxStartupSettings = [](QWidget *parent) {
        auto *startup = new QWidget(parent);
        startup->setObjectName(u"app.startupRows"_qs);
        return startup;
    };
    rows.quillBoxGlobalShortcuts = [](QWidget *parent) { return new QWidget(parent); };
    const auto settings = view(Tab::general, rows);
    QWidget *startup = control<QWidget>(u"settings.startup"_qs);
    // Looking inside settings.startup shows that the supplied widget was put into that row, not
    // merely created.
    QVERIFY(startup && startup->findChild<QWidget *>(u"app.startupRows"_qs));
    QVERIFY(control<QWidget>(u"settings.globalShortcuts"_qs));
    // Without a model that can run, the Ask AI group is not shown.
    QVERIFY(control<QWidget>(u"settings.ai"_qs)->isHidden());
}

// The local model group is where a model gets set up, so it has to be there even while Ask AI
// itself is hidden.
void TestWorkspaceSettingsView::localModelGroupWhateverAskAISays_data()
{
    QTest::addColumn<bool>("askAI");
    QTest::addRow("Ask AI hidden") << false;
    QTest::addRow("Ask AI shown") << true;
}

void TestWorkspaceSettingsView::localModelGroupWhateverAskAISays()
{
    QFETCH(bool, askAI);
    setAskAIEnabledOverride(askAI);
    const auto settings = view(Tab::general);
    QVERIFY(control<LocalModelSettingsGroup>(u"settings.localModel"_qs));
    auto *note = control<QuillboxSettingsNote>(u"settings.localModel.status"_qs);
    // The sentence the rest of the application gives, pointing at the controls above it here.
    std::optional<QString> elsewhere = WorkspaceFeature::appleIntelligenceUnavailableMessage();
    // Without a message there would be no sentence to compare, so the test needs a state in which
    // no model is ready.
    QVERIFY(elsewhere);
    elsewhere->replace(HostPlatform::PlatformWords::localModelSettingsPlace(), u" above"_qs);
    QCOMPARE(std::optional(note->text()), elsewhere);
    // The sentence is longer than the card is wide: it wraps inside the settings' scroll area.
    settings->resize(QelSettingsWindow::windowSize);
    settings->show();
    QVERIFY(QTest::qWaitForWindowExposed(settings.get()));
    const QWidget *text = note->findChild<DesignSystem::ToolText *>();
    const int oneLine = QFontMetrics(note->font()).height();
    QTRY_VERIFY2(text->height() >= 2 * oneLine, qPrintable(QString::number(text->height())));
}

void TestWorkspaceSettingsView::askAIGroupWhenEnabled()
{
    setAskAIEnabledOverride(true);
    m_defaults->setValue(QString::fromLatin1(QelAskAISettings::storageKey), QString());
    const auto settings = view(Tab::general);
    auto *length = control<QuillboxSegmentedPicker>(u"settings.ai.length"_qs);
    QVERIFY(length);
    // The picker's parent is its row, which is how the test gets at the hint; the hint carries the
    // same availability message as elsewhere, or none.
    const QuillboxSettingsRow *row = qobject_cast<QuillboxSettingsRow *>(length->parentWidget());
    QCOMPARE(row->hint(), aiAvailabilityMessage());
    // The shared settings may already hold a length from before, so the default "Short" is checked
    // just when none is stored.
    const bool stored = QelAskAISettings::shared().configuration().localMode.has_value();
    if (!stored)
        QCOMPARE(length->options().at(length->selectedOptions().constFirst()).second, u"Short"_qs);
    length->choose(2);
    QCOMPARE(QelAskAISettings::shared().configuration().localMode, QelLocalResponseMode::detailed);
    // A second object reads the standard store anew. Equality shows the choice was saved, not
    // merely kept in the shared object's memory.
    QelAskAISettings reread(HostPlatform::UserDefaults::standard());
    QCOMPARE(reread.configuration(), QelAskAISettings::shared().configuration());

    // The group follows the model while the window is open.
    setAskAIEnabledOverride(false);
    // The override changes silently; the signal is what makes the open page look again.
    Q_EMIT HostPlatform::LocalModel::shared().availabilityChanged();
    QVERIFY(control<QWidget>(u"settings.ai"_qs)->isHidden());
    setAskAIEnabledOverride(true);
    Q_EMIT HostPlatform::LocalModel::shared().availabilityChanged();
    QVERIFY(!control<QWidget>(u"settings.ai"_qs)->isHidden());
    // A widget without a parent becomes a window of its own when shown. This makes sure the group
    // came back inside the page.
    QVERIFY(!control<QWidget>(u"settings.ai"_qs)->isWindow());
}

void TestWorkspaceSettingsView::shortcutsInOrder()
{
    const auto settings = view(Tab::shortcuts);
    QStringList titles;
    QStringList caps;
    for (const QuillboxSettingsRow *row : m_view->content()->findChildren<QuillboxSettingsRow *>()) {
        titles.append(row->title());
        // Every row here must have a key cap as its control, since the cast result is used
        // unchecked. caps() gives the symbols as stored, not the words shown.
        caps.append(qobject_cast<QuillboxKeyCap *>(row->control())->caps());
    }
    QCOMPARE(titles, (QStringList{u"Command palette"_qs, u"JSON Formatter"_qs, u"curl Converter"_qs,
                                  QelToolInfo::forTool(ToolKind::regex).name, u"Copy output"_qs,
                                  u"Toggle word wrap"_qs, u"Home"_qs, u"Open file"_qs, u"Save output"_qs,
                                  u"Clear input"_qs, u"Quick Paste (in any application)"_qs, u"Settings"_qs,
                                  u"Help"_qs, u"Quit"_qs}));
    // Position 0 is the command palette, so 1 to 3 are the three favourites a new user has,
    // numbered in their order.
    QCOMPARE(caps.mid(1, 3), (QStringList{u"⌃⌥1"_qs, u"⌃⌥2"_qs, u"⌃⌥3"_qs}));
    // Without the application's Quick Paste setting the key reads as off; the others are fixed.
    QCOMPARE(caps.mid(10), (QStringList{u"Off"_qs, u"⌘,"_qs, u"F1"_qs, u"⌘Q"_qs}));
}

// The Quick Paste row shows the key the setting holds.
void TestWorkspaceSettingsView::shortcutsShowTheQuickPasteKey()
{
    QuillboxSettingsEnvironmentValues rows;
    // Given as a function, not a text, so the page can ask for the key in force at that moment.
    rows.quickPasteShortcut = [] { return std::optional<QString>(u"Ctrl+Alt+V"_qs); };
    const auto settings = view(Tab::shortcuts, rows);
    auto *row = control<QuillboxSettingsRow>(u"settings.shortcuts.quickPaste"_qs);
    QVERIFY(row);
    QCOMPARE(qobject_cast<QuillboxKeyCap *>(row->control())->shownText(), u"Ctrl+Alt+V"_qs);
}

void TestWorkspaceSettingsView::shortcutsFollowTheFavorites()
{
    // An empty list is saved before the page is built; with no favourites the whole section is
    // left out, not shown empty.
    QelToolInfo::saveFavorites({}, *m_defaults);
    const auto settings = view(Tab::shortcuts);
    QVERIFY(!control<QWidget>(u"settings.shortcuts.favorites"_qs));
    // A change on the Favorites tab shows once Shortcuts is chosen again.
    m_selection->setTab(Tab::favorites);
    control<FavoritesSettingsView>(u"settings.favorites"_qs)->toggle(ToolKind::jwt);
    m_selection->setTab(Tab::shortcuts);
    // Looked up by name only now, because the section did not exist while the list was empty. JWT
    // Decoder is the one favourite, so the first row found is the right one.
    QWidget *favorites = control<QWidget>(u"settings.shortcuts.favorites"_qs);
    QVERIFY(favorites);
    QCOMPARE(favorites->findChild<QuillboxSettingsRow *>()->title(), u"JWT Decoder"_qs);
}

void TestWorkspaceSettingsView::aboutHasNoHelpRow()
{
    const auto settings = view(Tab::about);
    // A null name matches any object name, so this finds the content by its type alone.
    auto *about = control<AboutContent>(QString());
    QVERIFY(about);
    QStringList titles;
    for (const AboutLink *link : about->links())
        titles.append(link->text());
    QVERIFY(titles.contains(u"Privacy"_qs));
    // The list of links is the same class the privacy test clicks through; here it must offer
    // Privacy but not Help.
    QVERIFY(!titles.contains(u"Help"_qs));
}

void TestWorkspaceSettingsView::oneWindowThatKeepsTheLastTab()
{
    WorkspaceCoordinator coordinator;
    QelSettingsWindow &owner = QelSettingsWindow::shared();
    // The selection is shared by the whole process and keeps its tab between tests, so the
    // starting tab is set explicitly.
    owner.selection().setTab(Tab::general);
    owner.show(*m_workspace, coordinator);
    // A QPointer turns null when its object is deleted, which is how the test below sees that
    // closing destroys the window and does not just hide it.
    QPointer<QWidget> first = owner.window();
    QVERIFY(first);
    QCOMPARE(first->objectName(), u"kitbench.settings"_qs);
    QCOMPARE(first->size(), QelSettingsWindow::windowSize);
    QCOMPARE(first->windowTitle(), u"General"_qs);
    owner.show(*m_workspace, coordinator);
    // Showing again must bring back the same window, not open a second one.
    QCOMPARE(owner.window(), first.data());

    first->findChild<QAbstractButton *>(u"settings.tab.shortcuts"_qs)->click();
    QCOMPARE(first->windowTitle(), u"Shortcuts"_qs);
    first->close();
    // Deletion may wait for the event loop, so the pointer is polled before the owner is asked.
    QTRY_VERIFY(!first);
    QVERIFY(!owner.window());
    owner.show(*m_workspace, coordinator);
    QVERIFY(owner.window());
    // A new window opens on Shortcuts although the old one is gone, because the tab is kept in the
    // selection and not in the window.
    QCOMPARE(owner.window()->windowTitle(), u"Shortcuts"_qs);
    QVERIFY(owner.window()->findChild<QWidget *>(u"settings.content.shortcuts"_qs));

    QSignalSpy tab(&owner.selection(), &QelSettingsSelection::tabChanged);
    owner.show(*m_workspace, coordinator, Tab::shortcuts);
    // Asking for the tab already in front emits nothing, so the page is not built again for no
    // reason. Asking for another one switches the open window.
    QCOMPARE(tab.count(), 0);
    owner.show(*m_workspace, coordinator, Tab::about);
    QCOMPARE(owner.window()->windowTitle(), u"About"_qs);
}

void TestWorkspaceSettingsView::windowClosesOnItsKeys_data()
{
    QTest::addColumn<QKeyCombination>("keys");
    QTest::addRow("Escape") << QKeyCombination(Qt::Key_Escape);
    QTest::addRow("Ctrl+W") << QKeyCombination(Qt::ControlModifier, Qt::Key_W);
}

void TestWorkspaceSettingsView::windowClosesOnItsKeys()
{
    QFETCH(QKeyCombination, keys);
    WorkspaceCoordinator coordinator;
    QelSettingsWindow &owner = QelSettingsWindow::shared();
    owner.show(*m_workspace, coordinator, Tab::general);
    QPointer<QWidget> window = owner.window();
    QVERIFY(window);
    // Key events go to the active window, so the test waits for that before it types.
    QVERIFY(QTest::qWaitForWindowActive(window));
    // From a control inside it, as a user presses the key.
    QWidget *control = window->findChild<QAbstractButton *>(u"settings.tab.shortcuts"_qs);
    QVERIFY(control);
    // Focus sits on a tab button, so the key has to take effect from a child control and not just
    // when the window itself has the focus.
    control->setFocus();
    QTest::keyClick(control, keys.key(), keys.keyboardModifiers());
    QTRY_VERIFY(!window);
    QVERIFY(!owner.window());
}

void TestWorkspaceSettingsView::privacyRowShowsThePageAndTheMainWindow()
{
    WorkspaceCoordinator coordinator;
    QelSettingsWindow &owner = QelSettingsWindow::shared();
    int mainWindowShown = 0;
    // Stands in for bringing the main window forward and counts how often that is asked for.
    owner.showMainWindow = [&mainWindowShown] { ++mainWindowShown; };
    owner.show(*m_workspace, coordinator, Tab::about);
    const QList<AboutLink *> links = owner.window()->findChild<AboutContent *>()->links();
    const auto privacy = std::find_if(links.begin(), links.end(),
                                      [](const AboutLink *link) { return link->text() == u"Privacy"; });
    // Guards the dereference below: QVERIFY leaves the function if no link has that text.
    QVERIFY(privacy != links.end());
    (*privacy)->click();
    // The page opens in the main window through the coordinator, not in the settings window, which
    // has to stay open beside it.
    QCOMPARE(coordinator.currentPage(), WorkspaceCoordinator::Page::privacy);
    QCOMPARE(mainWindowShown, 1);
    QVERIFY(owner.window()->isVisible());
    // The owner outlives this function, while the callback refers to a local counter, so it must
    // be taken back before returning.
    owner.showMainWindow = {};
}

QTEST_MAIN(TestWorkspaceSettingsView)
#include "tst_workspacesettingsview.moc"
