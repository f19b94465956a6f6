/*
 * Drives a real QuickPasteController with fake hot keys, a fake clipboard and a settings file in a
 * temporary folder, then checks the panel, the session and the stored settings. init() puts the
 * fakes in place before it builds the controller, and cleanup() removes the controller before
 * them. A test either presses a slot on the fake, as the desktop would, or calls the controller
 * directly. Slot 1 belongs to the main shortcut setting and slot 2 to the one for the empty panel.
 * Window activation and settings changes arrive through the event loop, so many checks wait or
 * call settle() first.
 */
#include "../Paste/Session/PasteSessionFakes.h"

#include "WorkspaceFeature/QuickPaste/WorkspaceHandoffs.h"
#include "WorkspaceFeature/QuickPaste/QuickPasteContent.h"
#include "WorkspaceFeature/QuickPaste/QuickPasteController.h"
#include "WorkspaceFeature/QuickPaste/QuickPastePanel.h"
#include "WorkspaceFeature/QuickPaste/QuickPastePlacement.h"
#include "WorkspaceFeature/Paste/Session/PasteSession.h"
#include "WorkspaceFeature/Paste/PasteRowSelection.h"
#include "DesignSystem/NumberedTextView.h"

#include "HostPlatform/Desktop/FocusReturn.h"
#include "HostPlatform/NotificationCenter.h"
#include "HostPlatform/UserDefaults.h"
#include "ScreenKit/QelPasteEnvironment.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;
using HostPlatform::GlobalHotKeyStatus;

namespace {

// Slots as the desktop would hold them: which chord each slot holds, how often anything
// was grabbed, and chords another application already has.
class FakeHotKeys final : public HostPlatform::GlobalHotKeyBackEnd
{
public:
    // Keyed by slot, so a new grab for the same slot replaces its chord.
    QHash<quint32, HostPlatform::GlobalKeyChord> held;
    // Matched by key code alone: a code listed here is refused with whatever modifiers it comes.
    QList<quint32> takenKeycodes;
    int grabs = 0;

    // Counts the attempt before deciding, so refused grabs count too. A refused chord leaves held
    // as it was.
    GlobalHotKeyStatus grab(quint32 slot, const HostPlatform::GlobalKeyChord &chord) override
    {
        ++grabs;
        if (takenKeycodes.contains(chord.xkbKeycode))
            return GlobalHotKeyStatus::taken;
        held.insert(slot, chord);
        return GlobalHotKeyStatus::registered;
    }
    void release(quint32 slot) override { held.remove(slot); }
    bool canProbe() const override { return true; }
    // Stands in for the user's key press. A slot that is not held, or a silenced back end, emits
    // nothing, as if the key had gone elsewhere.
    void press(quint32 slot)
    {
        if (held.contains(slot) && !isSilenced())
            Q_EMIT activated(slot);
    }
};

// XKB key codes are the input codes plus 8: 57 + 8 = 65 for Space and 45 + 8 = 53 for X.
constexpr quint32 spaceKey = 65;
constexpr quint32 xKey = 53;

} // namespace

class TestQuickPasteController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init() before and cleanup() after each test function and each data row, so no
    // test sees another's controller or settings.
    void init();
    void cleanup();

    void installRegistersBothShortcuts();
    void equalShortcutsRegisterOnce_data();
    void equalShortcutsRegisterOnce();
    void unrelatedSettingsRegisterNothing();
    void takenShortcutsAreReported();
    void pressesReachTheirSlot();
    void clipboardShortcutToggles();
    void emptyShortcutEmptiesThenHides();
    void closeKeyHidesThePanelFromItsCard();
    void pinnedPanelKeepsItsContent();
    void selectionDoesNotOutliveThePanel();
    void leavingThePanel();
    void closingThePanelGivesTheKeyboardBack();
    void sampleAndHandOff();
    void localModelSettingsHideThePanelAndGoToTheMainWindow();
    void movesAreStoredAndReset();

private:
    QuickPasteController &controller() { return *m_controller; }
    void setStored(const char *key, const QString &value) { m_defaults->setValue(QString::fromLatin1(key), value); }
    // Runs the events already pending. Tests call it after changing a setting, before they look at
    // the registrations.
    void settle() { QCoreApplication::processEvents(); }
    bool showKey();

    // Declared before the settings object whose file lies inside it, so at destruction the folder
    // goes after that object.
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<HostPlatform::UserDefaults> m_defaults;
    FakeClipboard m_clipboard;
    // Owned by the test: init() creates it and cleanup() deletes it, since the back end is only
    // lent to setCurrent().
    FakeHotKeys *m_hotKeys = nullptr;
    std::unique_ptr<QuickPasteController> m_controller;
};

void TestQuickPasteController::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    m_defaults = std::make_unique<HostPlatform::UserDefaults>(m_folder->filePath(u"defaults.ini"_s));
    m_hotKeys = new FakeHotKeys;
    // Must come before the controller is built, so that the controller never meets a real back
    // end.
    HostPlatform::GlobalHotKeyBackEnd::setCurrent(m_hotKeys);
    m_clipboard.data = {{u"text/plain"_s, R"({"name":"quillbox","items":[1,2,3]})"}};
    m_controller = std::make_unique<QuickPasteController>(
        QuickPasteController::Services{m_defaults.get(), &m_clipboard, nullptr});
}

void TestQuickPasteController::cleanup()
{
    // The controller goes first, while the back end it registered with is still current and alive;
    // then the back end is withdrawn, and only then deleted.
    m_controller.reset();
    HostPlatform::GlobalHotKeyBackEnd::setCurrent(nullptr);
    delete m_hotKeys;
}

bool TestQuickPasteController::showKey()
{
    // Activation is up to the window system and comes later, so this polls for up to two seconds
    // and returns false if the panel never gets the keyboard.
    return QTest::qWaitFor([this] { return controller().isPanelKey(); }, 2000);
}

void TestQuickPasteController::installRegistersBothShortcuts()
{
    QVERIFY(!controller().isInstalled());
    QVERIFY(m_hotKeys->held.isEmpty()); // nothing before install
    controller().install();
    controller().install(); // once
    // Two grabs for two slots: a second install() that registered again would make it four.
    QCOMPARE(m_hotKeys->grabs, 2);
    QCOMPARE(m_hotKeys->held.value(1).xkbKeycode, spaceKey);
    QCOMPARE(m_hotKeys->held.value(1).modifiers, Qt::AltModifier);
    QCOMPARE(m_hotKeys->held.value(2).xkbKeycode, xKey);
    QCOMPARE(controller().registration(1), std::optional(GlobalHotKeyStatus::registered));

    // 768 is 0x300, that is 0x100 for Ctrl and 0x200 for Shift, and stored key 40 is K, XKB code
    // 45. The change takes effect without another install().
    setStored(QuickPasteShortcut::shortcutKey, u"custom:40:768"_s);
    settle();
    QCOMPARE(m_hotKeys->held.value(1).xkbKeycode, 45u);
    QCOMPARE(m_hotKeys->held.value(1).modifiers, Qt::ControlModifier | Qt::ShiftModifier);
}

void TestQuickPasteController::equalShortcutsRegisterOnce_data()
{
    QTest::addColumn<QString>("both");
    QTest::addColumn<QList<quint32>>("held");
    // When both settings name the same chord, slot 1 keeps it and slot 2 is left out. Both being
    // off is also a case of equality, but there no slot has a chord to hold.
    QTest::addRow("equal") << u"controlSpace"_s << QList<quint32>{1};
    QTest::addRow("both off") << u"off"_s << QList<quint32>{};
}

void TestQuickPasteController::equalShortcutsRegisterOnce()
{
    QFETCH(QString, both);
    QFETCH(QList<quint32>, held);
    setStored(QuickPasteShortcut::shortcutKey, both);
    setStored(QuickPasteShortcut::emptyShortcutKey, both);
    controller().install();
    QList<quint32> slots = m_hotKeys->held.keys();
    // QHash returns its keys in no fixed order, so they are sorted before the comparison.
    std::sort(slots.begin(), slots.end());
    QCOMPARE(slots, held);
    // No status at all, rather than a failed one: the second slot was never tried.
    QVERIFY(!controller().registration(2));
}

void TestQuickPasteController::unrelatedSettingsRegisterNothing()
{
    controller().install();
    // The count is compared because held would look the same after a needless second registration.
    const int grabs = m_hotKeys->grabs;
    m_defaults->setValue(u"quillbox.display.appearance"_s, u"dark"_s);
    settle();
    QCOMPARE(m_hotKeys->grabs, grabs);
}

void TestQuickPasteController::takenShortcutsAreReported()
{
    // A window manager commonly holds Alt+Space for its window menu.
    m_hotKeys->takenKeycodes = {spaceKey};
    // The refusal of slot 1 must not stop slot 2, which is registered as usual.
    controller().install();
    QCOMPARE(controller().registration(1), std::optional(GlobalHotKeyStatus::taken));
    QCOMPARE(controller().registration(2), std::optional(GlobalHotKeyStatus::registered));
    // A code this keyboard has no key for never registers.
    setStored(QuickPasteShortcut::emptyShortcutKey, u"custom:200:2048"_s);
    settle();
    QCOMPARE(controller().registration(2), std::optional(GlobalHotKeyStatus::unavailable));
    // Slot 2 held X until now, so this also shows that the old chord is released when the new one
    // cannot be registered.
    QVERIFY(!m_hotKeys->held.contains(2));
}

void TestQuickPasteController::pressesReachTheirSlot()
{
    controller().install();
    m_hotKeys->setSilenced(true); // the recorder is open
    m_hotKeys->press(1);
    // The panel is created on first use, so a null pointer means that the press did not get
    // through at all.
    QVERIFY(!controller().panel());
    m_hotKeys->setSilenced(false);
    m_hotKeys->press(2);
    QVERIFY(showKey());
    QVERIFY(!controller().session().hasContent()); // the empty panel reads nothing
}

void TestQuickPasteController::clipboardShortcutToggles()
{
    controller().show(true);
    QVERIFY(showKey());
    // show(true) takes the clipboard's text into the session unchanged.
    QCOMPARE(controller().session().input(), QString::fromUtf8(m_clipboard.data.value(u"text/plain"_s)));
    controller().session().setPinned(true);
    controller().toggle(); // hides even when pinned
    QVERIFY(!controller().panel()->isVisible());
    // Hiding drops the pin along with the content, so the next opening starts unpinned and empty.
    QVERIFY(!controller().session().isPinned());
    QVERIFY(!controller().session().hasContent());
}

void TestQuickPasteController::emptyShortcutEmptiesThenHides()
{
    controller().show(true);
    QVERIFY(showKey());
    QVERIFY(controller().session().hasContent());
    // The same call does two things in turn: on a panel with content it clears the content and
    // keeps the panel open; on one already empty it hides the panel.
    controller().showEmpty();
    QVERIFY(controller().panel()->isVisible());
    QVERIFY(!controller().session().hasContent());
    // The panel must have the keyboard again before the second call, so that the call meets a
    // settled panel.
    QVERIFY(showKey());
    controller().showEmpty();
    QVERIFY(!controller().panel()->isVisible());
}

// Ctrl+W closes the panel at once, with the focus in its card, where Escape first steps back.
void TestQuickPasteController::closeKeyHidesThePanelFromItsCard()
{
    // The sample gives the session content, without which the last check would pass for nothing.
    controller().showSample();
    QuickPastePanel *panel = controller().panel();
    QVERIFY(panel->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(panel));
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus && panel->isAncestorOf(focus));
    // The key goes to the focused widget inside the card, not to the panel, so the shortcut has to
    // work from there.
    QTest::keyClick(focus, Qt::Key_W, Qt::ControlModifier);
    QVERIFY(!panel->isVisible());
    QVERIFY(!controller().session().hasContent());
}

// A selection made in the card (its text, its rows) is gone when the panel opens again,
// even on the same clipboard.
void TestQuickPasteController::selectionDoesNotOutliveThePanel()
{
    // Selects all in each visible text view with text and in each row group with rows, and returns
    // how many it touched. The caller needs more than zero, or finding no selection later would
    // prove nothing.
    const auto selectEverything = [this] {
        int made = 0;
        for (auto *view : controller().panel()->findChildren<DesignSystem::NumberedTextView *>()) {
            if (view->isVisible() && !view->text().isEmpty()) {
                view->setSelectedRange(0, view->text().size());
                ++made;
            }
        }
        for (auto *rows : controller().panel()->findChildren<PasteRowSelection *>()) {
            if (rows->count() > 0) {
                rows->selectAll();
                ++made;
            }
        }
        return made;
    };
    // Counts what is still selected. Unlike the lambda above it does not skip hidden views, so a
    // selection left in one of those is found as well.
    const auto selections = [this] {
        int left = 0;
        for (auto *view : controller().panel()->findChildren<DesignSystem::NumberedTextView *>())
            left += view->selectedRange().length > 0 ? 1 : 0;
        for (auto *rows : controller().panel()->findChildren<PasteRowSelection *>())
            left += rows->hasSelection() ? 1 : 0;
        return left;
    };
    controller().show(true);
    QVERIFY(showKey());
    QTRY_VERIFY(controller().session().report().has_value());
    // The report can be there before the card has caught up with it; the pause lets the event loop
    // bring its views up to date.
    QTest::qWait(50);
    QVERIFY(selectEverything() > 0);
    controller().hide();
    // Lets anything that hiding has queued run before the panel opens again.
    settle();
    controller().show(true);
    QVERIFY(controller().panel()->isVisible());
    QTRY_VERIFY(controller().session().report().has_value());
    QTest::qWait(50);
    QCOMPARE(selections(), 0);
    controller().hide();
}

void TestQuickPasteController::pinnedPanelKeepsItsContent()
{
    controller().show(true);
    QVERIFY(showKey());
    controller().session().setPinned(true);
    const QRect frame = controller().panel()->geometry();
    // Showing the pinned panel again must not read this new text, nor put the panel back in its
    // default place.
    m_clipboard.data = {{u"text/plain"_s, "something else"}};
    controller().show(true);
    QCOMPARE(controller().session().input(), u"{\"name\":\"quillbox\",\"items\":[1,2,3]}"_s);
    QCOMPARE(controller().panel()->geometry(), frame);
}

void TestQuickPasteController::leavingThePanel()
{
    QWidget other;
    other.show();
    controller().show(true);
    QVERIFY(showKey());
    controller().session().setPinned(true);
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    // Gives a wrong hide time to happen; checked at once, the panel could still be visible by
    // chance.
    settle();
    QVERIFY(controller().panel()->isVisible()); // pinned: stays, behind
    QVERIFY(controller().session().hasContent());

    // The pin is cleared before the panel is activated again, so the next loss of activation is
    // what hides it.
    controller().session().setPinned(false);
    controller().panel()->activateWindow();
    QVERIFY(showKey());
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    // The hide follows the change of active window with a delay, so it is waited for.
    QVERIFY(QTest::qWaitFor([this] { return !controller().panel()->isVisible(); }, 2000));
    QVERIFY(!controller().session().hasContent());
}

void TestQuickPasteController::closingThePanelGivesTheKeyboardBack()
{
    HostPlatform::FocusReturn::install();
    // The window the shortcut is pressed in: a menu bar, and the field being typed in.
    QMainWindow window;
    // A lone Alt press and release can move the keyboard focus to a window's menu bar, so the case
    // arises only in a window that has one.
    window.menuBar()->addMenu(u"File"_s);
    auto *field = new QLineEdit(&window);
    window.setCentralWidget(field);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    controller().install();

    // Alt goes down in the window and Space to the desktop's grab; a quick hand lets go of Alt
    // before the panel has the keyboard, so the window sees Alt alone.
    QTest::keyPress(window.windowHandle(), Qt::Key_Alt, Qt::AltModifier);
    m_hotKeys->press(1);
    QTest::keyRelease(window.windowHandle(), Qt::Key_Alt, Qt::AltModifier);
    QVERIFY(showKey());

    controller().hide();
    QTRY_COMPARE(QApplication::activeWindow(), &window);
    QCOMPARE(QApplication::focusWidget(), field);
    // Typing also goes through the window rather than the field, so the letters arrive only if the
    // focus really is back in the field.
    QTest::keyClick(window.windowHandle(), 'o');
    QTest::keyClick(window.windowHandle(), 'k');
    QCOMPARE(field->text(), u"ok"_s);
}

void TestQuickPasteController::sampleAndHandOff()
{
    controller().showSample();
    QVERIFY(controller().panel()->isVisible());
    QVERIFY(controller().session().input().contains(u'{'));
    QVERIFY(!controller().session().kind());

    QVariant received;
    bool panelWasHidden = false;
    HostPlatform::NotificationCenter::shared().addObserver(
        u"Quillbox.openAppFromQuickSight"_s, this, [&](const QVariant &payload) {
            received = payload;
            // Visibility is read inside the observer, which proves the order: the panel is already
            // hidden when the main window is told.
            panelWasHidden = !controller().panel()->isVisible();
        });
    controller().openInApp({u"{}"_s, u"JSON"_s, u"json"_s, {}});
    // Checked straight after the call with no event loop between, so the notification has to be
    // delivered before openInApp() returns.
    QVERIFY(panelWasHidden);
    QCOMPARE(received.value<QuillboxAppHandoff>().source, u"{}"_s);
}

void TestQuickPasteController::localModelSettingsHideThePanelAndGoToTheMainWindow()
{
    controller().showSample();
    const auto openSettings =
        DesktopWorkspace::QelEnvironment::find<DesktopWorkspace::QuickPasteLocalModelSettingsKey>(controller().content());
    // An empty function would fail here instead of being called below.
    QVERIFY(openSettings);
    int asked = 0;
    bool panelWasHidden = false;
    HostPlatform::NotificationCenter::shared().addObserver(
        u"Quillbox.openLocalModelSettingsFromQuickSight"_s, this, [&](const QVariant &) {
            ++asked;
            panelWasHidden = !controller().panel()->isVisible();
        });
    openSettings();
    QCOMPARE(asked, 1);
    QVERIFY(panelWasHidden);
}

void TestQuickPasteController::movesAreStoredAndReset()
{
    const QString key = QString::fromLatin1(QuickPastePlacement::positionKey);
    controller().show(false);
    QVERIFY(showKey());
    settle();
    QVERIFY(!m_defaults->contains(key)); // placing is not a move by the user
    const QRect placed = controller().panel()->geometry();

    // The offscreen screen is narrower than the panel, which keeps it at its left limit:
    // only a move down comes back unchanged.
    const QPoint moved = placed.topLeft() + QPoint(0, 50);
    // A move after the panel is placed counts as the user's and is saved, though not at once,
    // hence the wait.
    controller().panel()->move(moved);
    QVERIFY(QTest::qWaitFor([&] { return m_defaults->contains(key); }, 2000));
    const QPointF saved = QuickPastePlacement::pointFrom(*m_defaults->stringValue(key));
    // The stored point is the middle of the panel's top edge: half the width of 880 is added to x,
    // and y is kept.
    QCOMPARE(saved, QPointF(moved.x() + 440, moved.y()));

    controller().hide();
    controller().show(false);
    // Reopening must undo that shift, or the panel would drift by 440 each time.
    QCOMPARE(controller().panel()->geometry().topLeft(), moved);

    controller().resetPosition();
    QVERIFY(!m_defaults->contains(key));
    // The reset moves the open panel straight back as well as forgetting the stored point.
    QCOMPARE(controller().panel()->geometry().topLeft(), placed.topLeft());
}

QTEST_MAIN(TestQuickPasteController)
#include "tst_QuickPasteController.moc"
