/*
 * Drives the first-run window, the appearance setting and the edit shortcuts through clicks, key
 * presses and stored defaults. Each test works on its own settings file in a temporary folder, so
 * favourites and flags written by one do not reach the next. The view saves into those defaults
 * and reports leaving through a callback that the fixture counts. The appearance instance and the
 * installed EditShortcuts object are shared by the whole process, so they outlast the test that
 * touches them.
 */
#include "DesignSystem/CraftelAppearance.h"
#include "DesktopWorkspace/Shell/DesktopModel.h"
#include "HostPlatform/PlatformWords.h"
#include "HostPlatform/UserDefaults.h"
#include "Coordinator/DisplayAppearance.h"
#include "Coordinator/EditShortcuts.h"
#include "Coordinator/FirstRunView.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

using WorkspaceFeature::DisplayAppearance;
using WorkspaceFeature::EditShortcuts;
using WorkspaceFeature::FirstRun;
using WorkspaceFeature::FirstRunView;

class TestFirstRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void shouldShow_data();
    void shouldShow();
    void welcomeTexts();
    void favouritesPickUpToThree();
    void startStoresTheFavourites();
    void escapeSkipsWithoutSaving();
    void returnAdvancesThenStarts();
    void storedFavouriteOutsideTheTilesIsKept();
    void displayAppearance_data();
    void displayAppearance();
    void appearanceIsFollowed();
    void editShortcuts_data();
    void editShortcuts();
    void editShortcutsBeatMenuShortcuts();

private:
    // Declared before m_defaults, so that on destruction the defaults go first and the folder
    // holding their file goes last.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<HostPlatform::UserDefaults> m_defaults;
    // Counts how often the view reported that it was left. Start raises it as well as Escape, so 1
    // means closed and not necessarily skipped.
    int m_skips = 0;
    std::unique_ptr<FirstRunView> view();
};

// Qt Test calls this before every test function and again for each data row, so rows do not see
// each other's keys.
void TestFirstRun::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_defaults = std::make_unique<HostPlatform::UserDefaults>(m_dir->filePath(u"defaults.ini"_qs));
    m_skips = 0;
}

void TestFirstRun::cleanup()
{
    // Dropped here because the next init replaces m_dir, which deletes the old folder, and no
    // defaults object should still be using it.
    m_defaults.reset();
}

// A view must be gone before cleanup drops the defaults it was given; holding it in a local of the
// test function ensures that.
std::unique_ptr<FirstRunView> TestFirstRun::view()
{
    return std::make_unique<FirstRunView>(*m_defaults, [] {}, [this] { ++m_skips; });
}

void TestFirstRun::shouldShow_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<bool>("shows");
    QTest::addColumn<bool>("storesDone");
    QTest::addRow("empty") << QStringList{} << true << false;
    // shouldShow is more than a query: on finding a key of an existing user it also stores the
    // done flag.
    QTest::addRow("existing user") << QStringList{u"quillbox.showInDock"_qs} << false << true;
    // These keys do not mark an existing user, so the window still shows and nothing is stored.
    QTest::addRow("workspace keys only") << QStringList{u"kitbench.editor.wrap"_qs, u"favoriteTools"_qs} << true << false;
    QTest::addRow("done") << QStringList{u"quillbox.firstRunDone"_qs} << false << true;
    // A first start for Quick Paste only: what the panel stored does not count as seen.
    QTest::addRow("owed after Quick Paste")
        << QStringList{u"quillbox.firstRunPending"_qs, u"quillbox.paste.jsonLayout"_qs} << true << false;
}

void TestFirstRun::shouldShow()
{
    QFETCH(QStringList, keys);
    QFETCH(bool, shows);
    QFETCH(bool, storesDone);
    // favoriteTools holds a list, so it gets one; the other keys are simply set to true.
    for (const QString &key : keys)
        m_defaults->setValue(key, key == u"favoriteTools" ? QVariant(QStringList{u"jwt"_qs}) : QVariant(true));
    // Has to run before the flag is read, because this call may store it: in the existing user row
    // doneKey goes from absent to true. An absent flag reads as false below.
    QCOMPARE(FirstRun::shouldShow(*m_defaults), shows);
    QCOMPARE(m_defaults->boolValue(QString::fromLatin1(FirstRun::doneKey)).value_or(false), storesDone);
    // Whatever the row started from, markDone must hide the window from then on and remove the
    // pending key altogether.
    FirstRun::markDone(*m_defaults);
    QVERIFY(!FirstRun::shouldShow(*m_defaults));
    QVERIFY(!m_defaults->contains(QString::fromLatin1(FirstRun::pendingKey)));
}

void TestFirstRun::welcomeTexts()
{
    auto first = view();
    QCOMPARE(first->size(), FirstRunView::fixedSize);
    QCOMPARE(first->findChild<QLabel *>(u"firstRun.title"_qs)->text(), u"Welcome to Quillbox"_qs);
    QCOMPARE(first->findChild<QLabel *>(u"firstRun.tagline"_qs)->text(), HostPlatform::PlatformWords::welcomeTagline());
    QCOMPARE(first->findChild<QWidget *>(u"firstRun.steps"_qs)->accessibleName(), u"Step 1 of 2"_qs);
    // isHidden gives a button's own state although the window is never shown here; isVisible would
    // be false for every button.
    QVERIFY(first->findChild<QPushButton *>(u"firstRun.back"_qs)->isHidden());
    QVERIFY(!first->findChild<QPushButton *>(u"firstRun.continue"_qs)->isHidden());
    first->advance();
    QCOMPARE(first->findChild<QWidget *>(u"firstRun.steps"_qs)->accessibleName(), u"Step 2 of 2"_qs);
    QVERIFY(!first->findChild<QPushButton *>(u"firstRun.back"_qs)->isHidden());
    QVERIFY(!first->findChild<QPushButton *>(u"firstRun.start"_qs)->isHidden());
    QVERIFY(first->findChild<QPushButton *>(u"firstRun.continue"_qs)->isHidden());
    first->back();
    // step counts from 0 and the accessible name from 1, so 0 is the page called Step 1 of 2.
    QCOMPARE(first->step(), 0);
}

void TestFirstRun::favouritesPickUpToThree()
{
    auto first = view();
    // With nothing stored the view begins with three favourites, so it is already full and the
    // first click on another tile meets the limit.
    QCOMPARE(first->favorites(), (QStringList{u"json"_qs, u"curl"_qs, u"regex"_qs}));
    auto *jwt = first->findChild<WorkspaceFeature::FirstRunTile *>(u"firstRun.favorite.jwt"_qs);
    const QLabel *note = first->limitNoteLabel();
    QVERIFY(note->isHidden());
    jwt->click();
    QVERIFY(!jwt->isSelected());
    QCOMPARE(first->favorites().size(), 3);
    // A fourth is refused with a word why.
    QVERIFY(!note->isHidden());
    QCOMPARE(note->text(), u"Three favorites at most: remove one first."_qs);
    // Clicking a selected tile removes it, which frees a place and takes the note away.
    first->findChild<WorkspaceFeature::FirstRunTile *>(u"firstRun.favorite.curl"_qs)->click();
    QVERIFY(note->isHidden());
    jwt->click();
    QVERIFY(jwt->isSelected());
    // A new pick goes to the end: without curl, json and regex keep their order and jwt follows.
    QCOMPARE(first->favorites(), (QStringList{u"json"_qs, u"regex"_qs, u"jwt"_qs}));
}

void TestFirstRun::startStoresTheFavourites()
{
    auto first = view();
    // select toggles, so these three calls take out the three initial favourites and leave none.
    first->select(u"json"_qs);
    first->select(u"curl"_qs);
    first->select(u"regex"_qs);
    first->advance();
    first->findChild<QPushButton *>(u"firstRun.start"_qs)->click();
    QCOMPARE(m_skips, 1);
    // Nothing picked is an empty list, not the defaults.
    QCOMPARE(m_defaults->stringList(u"favoriteTools"_qs), QStringList{});
}

void TestFirstRun::escapeSkipsWithoutSaving()
{
    auto first = view();
    // One favourite is removed first, so the view holds a change that Escape could wrongly save.
    first->select(u"json"_qs);
    first->advance();
    QTest::keyClick(first.get(), Qt::Key_Escape);
    QCOMPARE(m_skips, 1);
    // Asks for the key itself, because a stored empty list would also read as no favourites.
    QVERIFY(!m_defaults->contains(u"favoriteTools"_qs));
}

void TestFirstRun::returnAdvancesThenStarts()
{
    auto first = view();
    // Return moves on from the first step and starts from the second; the count of 0 after this
    // press shows that the window was not left early.
    QTest::keyClick(first.get(), Qt::Key_Return);
    QCOMPARE(first->step(), 1);
    QCOMPARE(m_skips, 0);
    QTest::keyClick(first.get(), Qt::Key_Return);
    QCOMPARE(m_skips, 1);
    // Favourites the user never touched are written out too, as an explicit list.
    QCOMPARE(m_defaults->stringList(u"favoriteTools"_qs), (QStringList{u"json"_qs, u"curl"_qs, u"regex"_qs}));
}

void TestFirstRun::storedFavouriteOutsideTheTilesIsKept()
{
    // yaml has no tile to pick it with, yet it must survive and takes one of the three places.
    // Once sql joins, the list is full and diff is turned away.
    DesktopWorkspace::DesktopModel::setFavoriteTools({u"yaml"_qs, u"jwt"_qs}, *m_defaults);
    // Stored favourites alone do not count as a finished first run.
    QVERIFY(FirstRun::shouldShow(*m_defaults));
    auto first = view();
    QCOMPARE(first->favorites(), (QStringList{u"yaml"_qs, u"jwt"_qs}));
    first->select(u"sql"_qs);
    first->select(u"diff"_qs); // a fourth: refused
    first->advance();
    // On the last step advance acts as start, so this second call is the one that saves.
    first->advance();
    QCOMPARE(m_defaults->stringList(u"favoriteTools"_qs), (QStringList{u"yaml"_qs, u"jwt"_qs, u"sql"_qs}));
}

void TestFirstRun::displayAppearance_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("appearance");
    QTest::addRow("absent") << QVariant() << int(DisplayAppearance::system);
    QTest::addRow("dark") << QVariant(u"dark"_qs) << int(DisplayAppearance::dark);
    QTest::addRow("light") << QVariant(u"light"_qs) << int(DisplayAppearance::light);
    // Spelling is exact, so a capital letter makes the value unknown and system is used.
    QTest::addRow("capital D") << QVariant(u"Dark"_qs) << int(DisplayAppearance::system);
}

void TestFirstRun::displayAppearance()
{
    QFETCH(QVariant, stored);
    QFETCH(int, appearance);
    // An invalid variant means no stored key at all, so nothing is written and real absence is
    // tested.
    if (stored.isValid())
        m_defaults->setValue(QString::fromLatin1(DisplayAppearance::storageKey), stored);
    QCOMPARE(int(DisplayAppearance::stored(*m_defaults)), appearance);
    // system imposes no colour scheme, which is expressed as nullopt.
    QCOMPARE(DisplayAppearance(DisplayAppearance::system).colorScheme(), std::nullopt);
    // The strict lookup reports the miss that stored covers with system.
    QCOMPARE(DisplayAppearance::fromRawValue(u"Dark"), std::nullopt);
    QCOMPARE(DisplayAppearance(DisplayAppearance::dark).title(), u"Dark"_qs);
}

void TestFirstRun::appearanceIsFollowed()
{
    auto &appearance = DesignSystem::CraftelAppearance::instance();
    // Applies the stored choice, here system because the file is empty, and keeps following later
    // changes to the key.
    DisplayAppearance::follow(*m_defaults);
    QCOMPARE(appearance.choice(), DesignSystem::CraftelAppearanceChoice::system);
    m_defaults->setValue(QString::fromLatin1(DisplayAppearance::storageKey), u"dark"_qs);
    // Polls while events are processed, because the change need not have arrived when setValue
    // returns.
    QTRY_COMPARE(appearance.choice(), DesignSystem::CraftelAppearanceChoice::dark);
    QVERIFY(appearance.isDark());
    m_defaults->setValue(QString::fromLatin1(DisplayAppearance::storageKey), u"light"_qs);
    QTRY_COMPARE(appearance.choice(), DesignSystem::CraftelAppearanceChoice::light);
    QVERIFY(!appearance.isDark());

    WorkspaceFeature::DisplayAppearancePicker picker(*m_defaults);
    QCOMPARE(picker.count(), 3);
    QCOMPARE(picker.currentData().toString(), u"light"_qs);
    m_defaults->setValue(QString::fromLatin1(DisplayAppearance::storageKey), u"system"_qs);
    // Compared without waiting, so the picker has to be up to date by the time setValue returns.
    QCOMPARE(picker.currentData().toString(), u"system"_qs);
}

void TestFirstRun::editShortcuts_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("handled");
    const int ctrl = Qt::ControlModifier;
    // In a read-only view the commands that leave the text alone, copy and select all, are
    // handled, while cut, paste and undo are not.
    QTest::addRow("copy read-only") << true << int(Qt::Key_C) << ctrl << true;
    QTest::addRow("select all read-only") << true << int(Qt::Key_A) << ctrl << true;
    QTest::addRow("cut read-only") << true << int(Qt::Key_X) << ctrl << false;
    QTest::addRow("paste read-only") << true << int(Qt::Key_V) << ctrl << false;
    QTest::addRow("undo read-only") << true << int(Qt::Key_Z) << ctrl << false;
    QTest::addRow("cut") << false << int(Qt::Key_X) << ctrl << true;
    // Shift is accepted with Z, as redo. With C, an added Shift, Alt or Meta makes it a different
    // combination, which is left unhandled.
    QTest::addRow("redo") << false << int(Qt::Key_Z) << int(ctrl | Qt::ShiftModifier) << true;
    QTest::addRow("shift copy") << false << int(Qt::Key_C) << int(ctrl | Qt::ShiftModifier) << false;
    QTest::addRow("alt copy") << false << int(Qt::Key_C) << int(ctrl | Qt::AltModifier) << false;
    QTest::addRow("meta copy") << false << int(Qt::Key_C) << int(ctrl | Qt::MetaModifier) << false;
    QTest::addRow("no ctrl") << false << int(Qt::Key_C) << 0 << false;
}

void TestFirstRun::editShortcuts()
{
    QFETCH(bool, readOnly);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, handled);
    QPlainTextEdit text;
    text.setReadOnly(readOnly);
    // The event is built by hand and passed straight in, so focus and window activation play no
    // part.
    const QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(EditShortcuts::handle(event, &text, false), handled);
    // Every row is refused for a line edit, including those a text edit has just handled.
    QLineEdit notATextView;
    QVERIFY(!EditShortcuts::handle(event, &notATextView, false));
}

void TestFirstRun::editShortcutsBeatMenuShortcuts()
{
    // Installed twice on purpose: the second call must not add another object to the application.
    EditShortcuts::install();
    EditShortcuts::install();
    QCOMPARE(qApp->findChildren<EditShortcuts *>().size(), 1);

    QWidget window;
    auto *text = new QTextEdit(&window);
    text->setPlainText(u"hello world"_qs);
    // A window shortcut that would otherwise take Ctrl+A.
    auto *grab = new QAction(&window);
    grab->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    QSignalSpy grabbed(grab, &QAction::triggered);
    window.addAction(grab);
    window.show();
    // Keys go to the focused widget and window shortcuts need an active window. Without these
    // waits the action might stay silent for the wrong reason.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
    text->setFocus();
    QTRY_VERIFY(text->hasFocus());
    QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
    // A count of 0 could also mean a lost key press, so the selection checked next proves that
    // Ctrl+A reached the editor.
    QCOMPARE(grabbed.count(), 0);
    QCOMPARE(text->textCursor().selectedText(), u"hello world"_qs);
    // The steps build on each other: the cut needs the selection made above, and the undo needs
    // the cut.
    QTest::keyClick(text, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(text->toPlainText(), QString());
    QTest::keyClick(text, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(text->toPlainText(), u"hello world"_qs);
}

// Widgets need a full QApplication, which this macro creates.
QTEST_MAIN(TestFirstRun)
#include "tst_firstrun.moc"
