/*
 * Gathers the texts the Linux build shows, from word tables, key names, catalogues and built
 * settings and help pages, and fails when one still speaks of the Mac. Each test fills a string
 * list and hands it to verifyClean, which runs macWords over every entry; shownTexts does the
 * gathering for widgets. A fresh defaults file is made before each test, so pages are built from
 * default settings. The tray and Ask AI overrides are process-wide and are put back in cleanup.
 */
#include "DesignSystem/LibraryIcon.h"
#include "DesignSystem/LibraryIconTables.h"
#include "DesignSystem/ToolText.h"
#include "Engines/AI/QelAIActionCatalog.h"
#include "Engines/AI/QelAskAI.h"
#include "DesktopWorkspace/AskAI/QelAskAIComposer.h"
#include "DesktopWorkspace/Settings/HelpView.h"
#include "DesktopWorkspace/Settings/PrivacyView.h"
#include "DesktopWorkspace/Settings/SettingsControls.h"
#include "DesktopWorkspace/Settings/SettingsKit.h"
#include "DesktopWorkspace/Settings/WorkspaceSettingsView.h"
#include "DesktopWorkspace/Shell/AboutView.h"
#include "DesktopWorkspace/Shell/QelCommandPalette.h"
#include "DesktopWorkspace/Shell/QelToolInfo.h"
#include "DesktopWorkspace/Shell/QelvarWorkspace.h"
#include "HostPlatform/PlatformWords.h"
#include "HostPlatform/UserDefaults.h"
#include "Coordinator/QuillboxAppSettings.h"
#include "WorkspaceFeature/Paste/QuickPasteMenuSection.h"
#include "WorkspaceFeature/QuickPaste/QuickPasteShortcut.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace DesktopWorkspace;
using HostPlatform::PlatformWords;
using WorkspaceFeature::QuickPasteShortcut;

namespace {

// What names the system the product was first made for: its places, its features and the
// symbols its keyboards print. "Docker" is no Dock.
QStringList macWords(const QString &text)
{
    // The word boundaries guard only the first group, so "Docker" and "Docked" pass while "Dock"
    // is caught. The key symbols stand outside it because they are not word characters. Matching
    // is case-sensitive: "Menu Bar" in capitals would not be found.
    static const QRegularExpression words(
        uR"(\b(Mac|macOS|Dock|Finder|Apple|Spotlight|Launchpad)\b|System Settings|System Preferences|Applications folder|menu bar|[⌘⌥⌃⌫⌦⎋])"_qs);
    QStringList found;
    for (auto match = words.globalMatch(text); match.hasNext();)
        found.append(match.next().captured());
    return found;
}

// Every text the widget and its children show or read out.
QStringList shownTexts(const QWidget &root)
{
    // findChildren walks the whole tree below the root but leaves out the root itself, so the list
    // starts with it.
    QList<const QWidget *> widgets{&root};
    for (const QWidget *child : root.findChildren<QWidget *>())
        widgets.append(child);
    QStringList texts;
    for (const QWidget *widget : widgets) {
        // Accessible names and tooltips count as shown text too, since a screen reader or a hover
        // brings them up.
        texts << widget->accessibleName() << widget->toolTip() << widget->windowTitle();
        if (const auto *label = qobject_cast<const QLabel *>(widget))
            texts << label->text();
        if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
            texts << button->text();
        if (const auto *field = qobject_cast<const QLineEdit *>(widget))
            texts << field->placeholderText();
        // Items of a closed box are model data, not child widgets, so they have to be read one by
        // one; the current text alone would miss the rest.
        if (const auto *box = qobject_cast<const QComboBox *>(widget)) {
            for (int i = 0; i < box->count(); ++i)
                texts << box->itemText(i);
        }
        // ToolText and the settings rows keep their wording in their own properties, so they are
        // asked directly.
        if (const auto *text = qobject_cast<const DesignSystem::ToolText *>(widget))
            texts << text->text();
        if (const auto *row = qobject_cast<const QuillboxSettingsRow *>(widget))
            texts << row->title() << row->hint().value_or(QString());
    }
    // Most widgets leave several of these properties empty. Without dropping those, the list would
    // never be empty and verifyClean could not notice a page that shows nothing.
    texts.removeAll(QString());
    return texts;
}

} // namespace

class TestLinuxWords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void tableSaysNoMacWords();
    void keyCapsNameEveryKey();
    void catalogTexts();
    void settingsTabs_data();
    void settingsTabs();
    void pages();

private:
    void verifyClean(const QStringList &texts, const char *where);

    // Declared before m_defaults and so destroyed after it: the folder outlives the settings
    // object whose file lies in it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<HostPlatform::UserDefaults> m_defaults;
};

void TestLinuxWords::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_defaults = std::make_unique<HostPlatform::UserDefaults>(m_dir->filePath(u"defaults.ini"_qs));
}

// Both overrides would otherwise leak into the next test, and the tray one holds a lambda made by
// settingsTabs.
void TestLinuxWords::cleanup()
{
    setAskAIEnabledOverride(std::nullopt);
    WorkspaceFeature::QuillboxAppSettings::setTrayAvailability({});
}

// An empty list fails as well, because a check over no texts would prove nothing. A failed
// QVERIFY2 returns from this helper only, so the calling test is marked failed but runs on to its
// next line.
void TestLinuxWords::verifyClean(const QStringList &texts, const char *where)
{
    QVERIFY2(!texts.isEmpty(), where);
    for (const QString &text : texts)
        QVERIFY2(macWords(text).isEmpty(), qPrintable(QString::fromLatin1(where) + u": "_qs + text));
}

void TestLinuxWords::tableSaysNoMacWords()
{
    QStringList here;
    for (const PlatformWords::Entry &entry : PlatformWords::table()) {
        // An original without a Mac word makes the entry pointless, so the table may hold only
        // texts that need adapting.
        QVERIFY2(!macWords(entry.original).isEmpty(), qPrintable(u"an entry with nothing to adapt: "_qs + entry.original));
        // The stored replacement and the result of adapt are both checked, which also catches an
        // original that adapt fails to replace.
        here << entry.here << PlatformWords::adapt(entry.original);
    }
    // A sample path for the messages that name the model folder; it holds none of the searched
    // words, so a hit comes from the message itself.
    const QString folder = u"/home/someone/.local/share/Quillbox"_qs;
    here << PlatformWords::welcomeTagline() << PlatformWords::privacyDetail() << PlatformWords::hiddenIconMessage()
         << PlatformWords::hiddenIconInformative() << PlatformWords::noTrayMessage()
         << PlatformWords::noTrayInformative() << PlatformWords::loginItemsApproval()
         << PlatformWords::localModelNotInstalled(folder) << PlatformWords::localModelInvalid(folder)
         << PlatformWords::localModelServerUnreachable(folder);
    verifyClean(here, "platform words");
    // Whole words only: the product names its Docker tools as they are.
    QCOMPARE(PlatformWords::adapt(u"Docker Compose Inspector"_qs), u"Docker Compose Inspector"_qs);
    // The counterpart to the Docker check: the bare word is replaced.
    QCOMPARE(PlatformWords::adapt(u"Dock"_qs), u"Taskbar"_qs);
}

void TestLinuxWords::keyCapsNameEveryKey()
{
    // Seven modifier groups times sixteen keys give 112 combinations, among them the bare keys and
    // the ones named by a word, a letter or a comma.
    QStringList shown;
    for (const QString &modifiers : {u""_qs, u"⌘"_qs, u"⇧⌘"_qs, u"⌥"_qs, u"⌃"_qs, u"⌃⌥"_qs, u"⌃⌘"_qs}) {
        for (const QString &key : {u"↩"_qs, u"⌫"_qs, u"⌦"_qs, u"⇥"_qs, u"⎋"_qs, u"←"_qs, u"→"_qs, u"↑"_qs, u"↓"_qs,
                                   u"↖"_qs, u"↘"_qs, u"⇞"_qs, u"⇟"_qs, u"esc"_qs, u"K"_qs, u","_qs}) {
            const QString text = PlatformWords::keyCaps(modifiers + key);
            shown << text;
            // Qt reads the text back as the same keys and writes it the same way.
            QCOMPARE(QKeySequence(text).toString(QKeySequence::NativeText), text);
        }
    }
    for (const QuickPasteShortcut &preset : QuickPasteShortcut::all())
        shown << preset.displayText();
    // Each code from 0 to 127 is dereferenced without a check, so fromKey has to return a shortcut
    // for every one of them when Option is held, even where no ordinary key has that code.
    for (int code = 0; code < 128; ++code)
        shown << QuickPasteShortcut::fromKey(code, QuickPasteShortcut::option)->displayText();
    // The second half of a help shortcut is still in Mac symbols and is checked in the form
    // keyCaps gives it.
    for (const HelpView::Shortcut &shortcut : HelpView::shortcuts())
        shown << shortcut.first << PlatformWords::keyCaps(shortcut.second);
    shown << WorkspaceFeature::QuickPasteMenuFooter::hints();
    QCOMPARE(QelAskAIComposer::hint(), u"Return send · Shift+Return new line"_qs);
    verifyClean(shown, "keys");
}

void TestLinuxWords::catalogTexts()
{
    QStringList texts;
    // The palette takes its tools as pairs of id and name, so they are collected while the names
    // are checked.
    QList<std::pair<ToolKind, QString>> tools;
    for (const QelToolInfo &info : QelToolInfo::ordered()) {
        texts << info.name;
        tools.append({info.id, info.name});
    }
    for (const QelToolInfo::Section &section : QelToolInfo::sections())
        texts << section.title;
    // Actions are looked up by the title of a kind. These fixed titles are tried along with the
    // title of each ToolKind; a duplicate only repeats a check.
    QStringList kinds{u"JSON"_qs, u"YAML"_qs, u"Logs"_qs, u"Text"_qs, u"OCR Error"_qs, u"OCR Code"_qs,
                      u"Terminal Output"_qs, u"UI Screenshot"_qs, u"HTTP"_qs, u"JWT"_qs, u"SQL"_qs};
    for (const ToolKind kind : ToolKind::allCases())
        kinds << kind.title();
    for (const QString &kind : kinds) {
        texts << kind;
        // The actions offered may depend on the signals found in the content, so each kind is
        // tried with none, with one and with four at once.
        for (const QStringList &signals : {QStringList(), QStringList{u"OAuth error: invalid_grant"_qs},
                                           QStringList{u"HTTP error status: 403"_qs, u"Many null fields"_qs,
                                                       u"Timeout text present"_qs, u"JWT expiry claim present"_qs}}) {
            for (const QelAIAction &action : QelAIActionCatalog::actions(kind, signals))
                texts << action.title << action.reason << action.task;
        }
    }
    for (const QelPaletteEntry &entry : QelCommandPalette::filtered(tools, QString()))
        texts << entry.title;
    for (const DesignSystem::LibraryIconTables::KeyEntry &entry : DesignSystem::LibraryIconTables::keys())
        texts << DesignSystem::LibraryIcon::libraryName(entry.key.toString());
    verifyClean(texts, "catalogues");
}

// Two rows for each tab, since a missing tray changes what the rows say. The tab travels as an int
// and is cast back in settingsTabs, which spares the enum a metatype.
void TestLinuxWords::settingsTabs_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("tray");
    for (const WorkspaceSettingsTab tab : allWorkspaceSettingsTabs()) {
        QTest::addRow("%s with a tray", qPrintable(rawValue(tab))) << int(tab) << true;
        QTest::addRow("%s without a tray", qPrintable(rawValue(tab))) << int(tab) << false;
    }
}

void TestLinuxWords::settingsTabs()
{
    QFETCH(int, tab);
    QFETCH(bool, tray);
    // Set before the view is built, so that its rows start out with the tray state of this row.
    WorkspaceFeature::QuillboxAppSettings::setTrayAvailability([tray] { return tray; });
    setAskAIEnabledOverride(true);
    // The view takes the workspace and the selection as arguments, so both are declared first and
    // are destroyed after it.
    QelvarWorkspace workspace(m_defaults.get());
    QelSettingsSelection selection;
    selection.setTab(WorkspaceSettingsTab(tab));
    WorkspaceSettingsView view(workspace, selection, {}, {},
                               WorkspaceFeature::QuillboxSettingsEnvironment::make(*m_defaults, nullptr));
    verifyClean(shownTexts(view), qPrintable(rawValue(WorkspaceSettingsTab(tab))));
}

void TestLinuxWords::pages()
{
    setAskAIEnabledOverride(true);
    // A callable that gives the current Quick Paste shortcut, the same one the settings
    // environment hands out.
    const auto shortcut = WorkspaceFeature::QuillboxSettingsEnvironment::make(*m_defaults, nullptr).quickPasteShortcut;
    const HelpView help([] {}, shortcut);
    const QStringList helpTexts = shownTexts(help);
    verifyClean(helpTexts, "Help");
    // The guide's Quick Paste step names the shortcut as the settings row shows it.
    QVERIFY(helpTexts.contains(u"Quick Paste"_qs));
    // Nothing is stored in the fresh defaults file, so this is the default shortcut.
    QVERIFY(std::ranges::any_of(helpTexts, [](const QString &text) { return text.startsWith(u"Press Alt+Space"); }));
    QVERIFY(helpTexts.contains(u"Ctrl+Shift+Backspace"_qs));
    // The temporary view lives until the end of the full expression, and the texts are copied out
    // of it before then.
    verifyClean(shownTexts(PrivacyView()), "Privacy");
    verifyClean(shownTexts(AboutView([] {}, [] {})), "About");
}

QTEST_MAIN(TestLinuxWords)
#include "tst_linuxwords.moc"
