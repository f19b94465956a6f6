/*
 * Checks the settings rows for startup, presence, shortcuts and updates against what they really
 * change: the autostart file, the stored defaults, the activation policy and an updater. init
 * points XDG_CONFIG_HOME into a temporary folder before a LoginItem is made, so the user's own
 * autostart folder stays untouched. It also installs a tray that is present and a handler that
 * logs policy changes in m_policies; cleanup takes them all back. The last tests compare
 * PlatformWords with the expected wording and with Qt's own shortcut text.
 */
#include "AppContracts/AppUpdateInstaller.h"
#include "HostPlatform/LoginItem.h"
#include "HostPlatform/PlatformWords.h"
#include "HostPlatform/UserDefaults.h"
#include "Coordinator/QuillboxAppSettings.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using HostPlatform::LoginItem;
using HostPlatform::PlatformWords;
using WorkspaceFeature::QuillboxAppSettings;
using WorkspaceFeature::QuillboxGlobalShortcutRows;
using WorkspaceFeature::QuillboxSettingsEnvironment;
using WorkspaceFeature::QuillboxStartupRows;
using WorkspaceFeature::QuillboxUpdateRows;

namespace {

// An updater whose state the tests set through public fields. Writing a field sends no signal, so
// a test that changes one must emit the matching signal itself before the rows can follow.
class FakeUpdater final : public AppContracts::AppUpdateInstaller
{
public:
    bool can = true;
    QDateTime last;
    bool automatic = true;
    int checks = 0;
    bool canCheck() const override { return can; }
    QDateTime lastChecked() const override { return last; }
    bool checksAutomatically() const override { return automatic; }
    void setChecksAutomatically(bool enabled) override
    {
        // Stored before the signal goes out, so a listener that asks back reads the new value.
        automatic = enabled;
        Q_EMIT checksAutomaticallyChanged();
    }
    void checkForUpdates() override { ++checks; }
};

// A file that cannot be opened reads as empty, which then fails the content checks.
QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestQuillboxAppSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void autostartEntryWrittenAndRemoved();
    void switchShowsTheFilesRealState();
    void registrationFailureShowsItsReason();
    void presenceSwitchesNeverBothOff();
    void withoutTrayTheWindowListStays();
    void storedPresenceReads_data();
    void storedPresenceReads();
    void shortcutConflict();
    void updateRowsFollowTheUpdater();
    void updateRowsOnlyWithAnUpdater();
    void platformWords_data();
    void platformWords();
    void keyCapsAreQtsPortableText_data();
    void keyCapsAreQtsPortableText();
    void quickPasteShortcutAsItsRowShowsIt();

private:
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<HostPlatform::UserDefaults> m_defaults;
    QByteArray m_savedConfigHome;
    // The arguments of the policy handler in call order: true for a regular app in the window
    // list, false for one that is not.
    QList<bool> m_policies;
};

void TestQuillboxAppSettings::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    // An unset variable comes back empty and cleanup writes it back empty, which the desktop base
    // directory rules treat like unset.
    m_savedConfigHome = qgetenv("XDG_CONFIG_HOME");
    // Has to come before LoginItem::mainApp() in each test, because the path of the entry lies
    // below this folder.
    qputenv("XDG_CONFIG_HOME", m_home->filePath(u"config"_qs).toLocal8Bit());
    m_defaults = std::make_unique<HostPlatform::UserDefaults>(m_home->filePath(u"defaults.ini"_qs));
    m_policies.clear();
    // Most tests assume a tray; withoutTrayTheWindowListStays replaces this.
    QuillboxAppSettings::setTrayAvailability([] { return true; });
    QuillboxAppSettings::setActivationPolicyHandler([this](bool regular) { m_policies.append(regular); });
}

void TestQuillboxAppSettings::cleanup()
{
    QuillboxAppSettings::setTrayAvailability({});
    // The handler captures this test object, so it must not stay installed.
    QuillboxAppSettings::setActivationPolicyHandler({});
    qputenv("XDG_CONFIG_HOME", m_savedConfigHome);
    // The settings object goes first, while the folder that holds its file still exists.
    m_defaults.reset();
    m_home.reset();
}

void TestQuillboxAppSettings::autostartEntryWrittenAndRemoved()
{
    const LoginItem item = LoginItem::mainApp();
    const QString expected = m_home->filePath(u"config/autostart/com.craftel.quillbox.desktop"_qs);
    QCOMPARE(item.entryPath(), expected);
    // Asking for the path and the status writes nothing; the entry appears only with the click
    // below.
    QCOMPARE(item.status(), LoginItem::Status::notRegistered);

    QuillboxStartupRows rows(*m_defaults, item);
    QVERIFY(!rows.openAtLoginSwitch()->isChecked());
    // A click goes the way a user's does: it toggles the switch, which registers the item and then
    // shows the resulting state.
    rows.openAtLoginSwitch()->click();
    QVERIFY(QFile::exists(expected));
    const QByteArray text = read(expected);
    QVERIFY(text.startsWith("[Desktop Entry]\nType=Application\n"));
    // The program path stands in quotes so that a folder with a space stays one argument; %F is
    // where the desktop puts the files to open.
    QVERIFY(text.contains("Exec=\"" + QCoreApplication::applicationFilePath().toUtf8() + "\" %F\n"));
    QCOMPARE(item.status(), LoginItem::Status::enabled);
    QVERIFY(rows.launchAtLogin());
    QVERIFY(rows.openAtLoginSwitch()->isChecked());
    QCOMPARE(rows.loginError(), std::nullopt);

    // Switching off deletes the file instead of marking it hidden.
    rows.openAtLoginSwitch()->click();
    QVERIFY(!QFile::exists(expected));
    QVERIFY(!rows.openAtLoginSwitch()->isChecked());
    // Removing an entry that is not there is no error.
    QVERIFY(item.unregisterItem().has_value());
}

void TestQuillboxAppSettings::switchShowsTheFilesRealState()
{
    const LoginItem item = LoginItem::mainApp();
    // QFile creates the file but not its folders, and the temporary home starts out empty.
    QVERIFY(QDir().mkpath(QFileInfo(item.entryPath()).absolutePath()));
    QFile file(item.entryPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nType=Application\nExec=quillbox\nHidden=true\n");
    // Closing flushes the text, so the status check reads the whole entry.
    file.close();
    // The session skips a hidden entry, so the switch starts off although a file is there.
    QCOMPARE(item.status(), LoginItem::Status::notRegistered);
    // Each check builds new rows, because the state under test is the one read at construction.
    QVERIFY(!QuillboxStartupRows(*m_defaults, item).openAtLoginSwitch()->isChecked());

    // Truncating drops the Hidden line; what is left is an entry the session would start, so the
    // switch begins on.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[Desktop Entry]\nType=Application\nExec=quillbox\n");
    file.close();
    QVERIFY(QuillboxStartupRows(*m_defaults, item).openAtLoginSwitch()->isChecked());
}

void TestQuillboxAppSettings::registrationFailureShowsItsReason()
{
    // The autostart folder's place is taken by a file, so the entry cannot be written.
    QVERIFY(QDir().mkpath(m_home->filePath(u"config"_qs)));
    QFile blocker(m_home->filePath(u"config/autostart"_qs));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QuillboxStartupRows rows(*m_defaults, LoginItem::mainApp());
    // The click first turns the switch on; after the failed write it has to fall back, or it would
    // show a registration that does not exist.
    rows.openAtLoginSwitch()->click();
    QVERIFY(!rows.openAtLoginSwitch()->isChecked());
    QVERIFY(rows.loginError().has_value());
    QVERIFY(rows.loginError()->startsWith(u"Quillbox couldn't create the autostart folder."));

    // Here the folder is fine but the program path leads nowhere. The item has to notice that
    // before writing, since an entry for a missing program would start nothing.
    QuillboxStartupRows missing(*m_defaults, LoginItem(m_home->filePath(u"entry.desktop"_qs),
                                                       m_home->filePath(u"no-such-program"_qs), u"Quillbox"_qs));
    // Goes through the setter instead of the switch; the error is kept in the same way.
    missing.setLaunchAtLogin(true);
    QVERIFY(!missing.launchAtLogin());
    QCOMPARE(missing.loginError(), u"Quillbox couldn't find its own program to start at login."_qs);
    QVERIFY(!QFile::exists(m_home->filePath(u"entry.desktop"_qs)));
}

// With both switches off the app would be out of reach, so turning one off while the other is off
// turns the other on. The test runs this rule in both directions on the same rows.
void TestQuillboxAppSettings::presenceSwitchesNeverBothOff()
{
    QuillboxStartupRows rows(*m_defaults, LoginItem::mainApp());
    // Menu bar off, then Dock off: the menu bar comes back, the window list goes.
    rows.menuBarSwitch()->click();
    QVERIFY(!QuillboxAppSettings::readShowInMenuBar(*m_defaults));
    // The menu bar icon alone has no bearing on the activation policy, so nothing was logged.
    QVERIFY(m_policies.isEmpty());
    rows.dockSwitch()->click();
    QVERIFY(!QuillboxAppSettings::readShowInDock(*m_defaults));
    QVERIFY(QuillboxAppSettings::readShowInMenuBar(*m_defaults));
    QVERIFY(rows.menuBarSwitch()->isChecked());
    // One call for the one change of the Dock setting; bringing the menu bar back adds none.
    QCOMPARE(m_policies, QList<bool>{false});

    // Dock is off: menu bar off brings the Dock back.
    rows.menuBarSwitch()->click();
    QVERIFY(!QuillboxAppSettings::readShowInMenuBar(*m_defaults));
    QVERIFY(QuillboxAppSettings::readShowInDock(*m_defaults));
    QVERIFY(rows.dockSwitch()->isChecked());
    // The log goes on from above: false when the Dock went, true when it came back.
    QCOMPARE(m_policies, (QList<bool>{false, true}));
}

void TestQuillboxAppSettings::withoutTrayTheWindowListStays()
{
    QuillboxAppSettings::setTrayAvailability([] { return false; });
    // Stored before the rows are built, as if the choice had been made on a desktop with a tray.
    // effectiveShowInDock overrules it, because the window list is the only place left.
    m_defaults->setValue(u"quillbox.showInDock"_qs, false);
    QVERIFY(QuillboxAppSettings::effectiveShowInDock(*m_defaults));
    QuillboxStartupRows rows(*m_defaults, LoginItem::mainApp());
    QVERIFY(rows.dockSwitch()->isChecked());
    // Shown on and locked, as switching it off could have no effect here.
    QVERIFY(!rows.dockSwitch()->isEnabled());
    // The reason stands under the tray's row, in the words the rows use.
    for (const DesktopWorkspace::QuillboxSettingsRow *row : rows.findChildren<DesktopWorkspace::QuillboxSettingsRow *>()) {
        if (row->title() == u"Show in the tray")
            QCOMPARE(row->hint(), u"This desktop shows no tray icons, so Quillbox stays in the taskbar."_qs);
        else
            QCOMPARE(row->hint(), std::nullopt);
    }
    // The setter gets past the disabled switch, so the rule has to hold there too.
    rows.setShowInDock(false);
    QVERIFY(rows.dockSwitch()->isChecked());
    // No policy call at all is fine; if there was one, the last must be regular. The empty check
    // comes first because last() needs an element.
    QVERIFY(m_policies.isEmpty() || m_policies.last());
}

// Both settings default to shown: an absent value and a word that is no boolean read as true, and
// only a real false hides.
void TestQuillboxAppSettings::storedPresenceReads_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("reads");
    QTest::addRow("absent") << QVariant() << true;
    QTest::addRow("false") << QVariant(false) << false;
    QTest::addRow("true") << QVariant(true) << true;
    QTest::addRow("a word") << QVariant(u"nope"_qs) << true;
}

void TestQuillboxAppSettings::storedPresenceReads()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, reads);
    // The absent row carries an invalid QVariant and must leave the keys unwritten instead of
    // storing an empty value.
    if (stored.isValid()) {
        m_defaults->setValue(u"quillbox.showInDock"_qs, stored);
        // The menu bar key has another prefix than the Dock key. The false row fails if either
        // reader looks under a different name.
        m_defaults->setValue(u"kitbench.showInMenuBar"_qs, stored);
    }
    QCOMPARE(QuillboxAppSettings::readShowInDock(*m_defaults), reads);
    QCOMPARE(QuillboxAppSettings::readShowInMenuBar(*m_defaults), reads);
}

// The two global shortcuts may not be the same. The one chosen last wins and the other is set to
// off.
void TestQuillboxAppSettings::shortcutConflict()
{
    QuillboxGlobalShortcutRows rows(*m_defaults);
    QCOMPARE(rows.clipboardPicker()->currentData().toString(), u"optionSpace"_qs);
    QCOMPARE(rows.emptyPicker()->currentData().toString(), u"optionX"_qs);
    // The empty-panel picker does not offer the clipboard's shortcut.
    QCOMPARE(rows.emptyPicker()->findData(u"optionSpace"_qs), -1);

    // Alt+X is the default of the empty panel, so giving it to the clipboard takes it away there:
    // its key now holds off.
    rows.setClipboardShortcut(u"optionX"_qs);
    QCOMPARE(m_defaults->stringValue(u"quillbox.quickPaste.emptyShortcut"_qs), u"off"_qs);
    // A free shortcut disturbs nothing, so the clipboard keeps the one it has just taken.
    rows.setEmptyShortcut(u"controlSpace"_qs);
    QCOMPARE(m_defaults->stringValue(u"quillbox.quickPaste.shortcut"_qs), u"optionX"_qs);
    // Turning one shortcut off is no conflict, so the other keeps its value.
    rows.setClipboardShortcut(u"off"_qs);
    QCOMPARE(m_defaults->stringValue(u"quillbox.quickPaste.emptyShortcut"_qs), u"controlSpace"_qs);
    QCOMPARE(QuillboxGlobalShortcutRows::title(u"optionSpace"_qs), u"Alt+Space"_qs);
}

void TestQuillboxAppSettings::updateRowsFollowTheUpdater()
{
    FakeUpdater updater;
    QuillboxUpdateRows rows(updater);
    // An invalid date means no check has happened yet.
    QCOMPARE(rows.lastCheckedLabel()->text(), u"Never"_qs);
    QVERIFY(rows.automaticSwitch()->isChecked());
    rows.automaticSwitch()->click();
    QVERIFY(!updater.automatic);
    updater.can = false;
    // Needed because the field was written directly; it makes the rows ask canCheck again.
    Q_EMIT updater.canCheckChanged();
    QVERIFY(!rows.checkButton()->isEnabled());
    updater.can = true;
    updater.last = QDateTime(QDate(2026, 12, 18), QTime(9, 41));
    // Only this signal is sent, although can changed too. The button must still come back, so the
    // rows have to reread the whole state on it and not just the date.
    Q_EMIT updater.lastCheckedChanged();
    QVERIFY(rows.checkButton()->isEnabled());
    QVERIFY(rows.lastCheckedLabel()->text() != u"Never");
    // The format of date and hour depends on the locale; the minutes 41 appear in any of them and
    // in no other part of this date.
    QVERIFY(rows.lastCheckedLabel()->text().contains(u"41"));
    rows.checkButton()->click();
    QCOMPARE(updater.checks, 1);
}

void TestQuillboxAppSettings::updateRowsOnlyWithAnUpdater()
{
    // Without an updater the factory is empty, and a view can tell from that to leave the section
    // out.
    QVERIFY(!QuillboxSettingsEnvironment::make(*m_defaults, nullptr).quillBoxUpdateSettings);
    FakeUpdater updater;
    const auto environment = QuillboxSettingsEnvironment::make(*m_defaults, &updater);
    QVERIFY(environment.quillBoxUpdateSettings && environment.quillBoxStartupSettings
            && environment.quillBoxGlobalShortcuts);
    // Made without a parent, so the pointer owns the widget and deletes it.
    std::unique_ptr<QWidget> rows(environment.quillBoxUpdateSettings(nullptr));
    QVERIFY(qobject_cast<QuillboxUpdateRows *>(rows.get()));
}

// Phrases are replaced as a whole to keep the grammar: "Show in Dock" gains an article, and the
// path through System Settings becomes a description. A text with nothing to adapt comes back
// unchanged.
void TestQuillboxAppSettings::platformWords_data()
{
    QTest::addColumn<QString>("original");
    QTest::addColumn<QString>("here");
    QTest::addRow("welcome") << u"52 developer tools. All on this Mac."_qs << u"52 developer tools. All on this computer."_qs;
    QTest::addRow("login items") << u"Allow Quillbox in System Settings → Login Items"_qs
                                 << u"Allow Quillbox in your desktop's settings for startup applications"_qs;
    QTest::addRow("hidden icon") << u"Quillbox’s menu bar icon is hidden"_qs << u"Quillbox’s tray icon is hidden"_qs;
    QTest::addRow("dock") << u"Show in Dock"_qs << u"Show in the taskbar"_qs;
    QTest::addRow("menu bar") << u"Show in menu bar"_qs << u"Show in the tray"_qs;
    QTest::addRow("untouched") << u"Open at login"_qs << u"Open at login"_qs;
}

void TestQuillboxAppSettings::platformWords()
{
    QFETCH(QString, original);
    QFETCH(QString, here);
    QCOMPARE(PlatformWords::adapt(original), here);
    // These do not depend on the row and simply run again with each one.
    QCOMPARE(PlatformWords::welcomeTagline(), u"52 developer tools. All on this computer."_qs);
    QVERIFY(!PlatformWords::hiddenIconInformative().contains(u"macOS"));
    QVERIFY(!PlatformWords::hiddenIconInformative().contains(u"System Settings"));
    QVERIFY(!PlatformWords::privacyDetail().contains(u"Mac"));
}

// Command becomes Ctrl, Option Alt and Shift stays. Two different originals can meet in one
// result: ⌃⌘1 gives Ctrl+Shift+1, and so would ⇧⌘1, which matters when a new shortcut is added.
void TestQuillboxAppSettings::keyCapsAreQtsPortableText_data()
{
    QTest::addColumn<QString>("caps");
    QTest::addColumn<QKeySequence>("sequence");
    QTest::addRow("command K") << u"⌘K"_qs << QKeySequence(Qt::CTRL | Qt::Key_K);
    QTest::addRow("command comma") << u"⌘,"_qs << QKeySequence(Qt::CTRL | Qt::Key_Comma);
    // ⌃ with ⌘ or ⌥ would be the Super key, which desktops keep for themselves.
    QTest::addRow("control option 2") << u"⌃⌥2"_qs << QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_2);
    QTest::addRow("control command 1") << u"⌃⌘1"_qs << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_1);
    // Control by itself has no such clash and maps to Meta, which Qt uses for the Super key on
    // Linux.
    QTest::addRow("control alone") << u"⌃F5"_qs << QKeySequence(Qt::META | Qt::Key_F5);
    QTest::addRow("shift command z") << u"⇧⌘Z"_qs << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
    QTest::addRow("option command v") << u"⌥⌘V"_qs << QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_V);
    // Keys drawn as symbols take the names Qt gives them.
    QTest::addRow("clear input") << u"⇧⌘⌫"_qs << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backspace);
    QTest::addRow("return alone") << u"↩"_qs << QKeySequence(Qt::Key_Return);
    QTest::addRow("shift return") << u"⇧↩"_qs << QKeySequence(Qt::SHIFT | Qt::Key_Return);
    QTest::addRow("esc") << u"esc"_qs << QKeySequence(Qt::Key_Escape);
    QTest::addRow("previous change") << u"⌥⌘↑"_qs << QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Up);
    QTest::addRow("forward delete") << u"⌘⌦"_qs << QKeySequence(Qt::CTRL | Qt::Key_Delete);
    QTest::addRow("page down") << u"⌥⇟"_qs << QKeySequence(Qt::ALT | Qt::Key_PageDown);
}

void TestQuillboxAppSettings::keyCapsAreQtsPortableText()
{
    QFETCH(QString, caps);
    QFETCH(QKeySequence, sequence);
    // The text must match both Qt formats, because menus show the native one while stored or
    // parsed text uses the portable one.
    QCOMPARE(PlatformWords::keyCaps(caps), sequence.toString(QKeySequence::PortableText));
    QCOMPARE(PlatformWords::keyCaps(caps), sequence.toString(QKeySequence::NativeText));
    // The way back: the words have to parse to the very same keys, not only look right.
    QCOMPARE(QKeySequence(PlatformWords::keyCaps(caps), QKeySequence::PortableText), sequence);
}

void TestQuillboxAppSettings::quickPasteShortcutAsItsRowShowsIt()
{
    // The callable reads the defaults on each call, so the changes below show without making a new
    // environment.
    const auto shown = QuillboxSettingsEnvironment::make(*m_defaults, nullptr).quickPasteShortcut;
    QCOMPARE(shown(), std::optional(u"Alt+Space"_qs));
    const QString key = QString::fromLatin1(QuillboxAppSettings::clipboardShortcutKey);
    // Key 51 is Backspace, held with Ctrl and Shift.
    m_defaults->setValue(key, u"custom:51:768"_qs);
    QCOMPARE(shown(), std::optional(u"Ctrl+Shift+Backspace"_qs));
    // The settings row and the callable have to name a custom shortcut alike.
    QCOMPARE(QuillboxGlobalShortcutRows::title(u"custom:51:768"_qs), *shown());
    // Off yields no value, so a caller cannot print the word as if it were a key.
    m_defaults->setValue(key, u"off"_qs);
    QCOMPARE(shown(), std::nullopt);
}

QTEST_MAIN(TestQuillboxAppSettings)
#include "tst_quillboxappsettings.moc"
