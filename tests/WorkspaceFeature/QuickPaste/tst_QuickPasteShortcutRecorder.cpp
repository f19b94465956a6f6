/*
 * Checks how the picker lists and reports shortcuts, and how the recorder turns key presses into a
 * candidate, a problem or a final result. A fake hot key back end, made current before every test
 * and taken away after it, decides which chords are taken and counts the grabs that check() makes.
 * Preferences live in a temporary folder, so tests share neither settings nor grabs. Raw values
 * have the form custom:key:modifiers, and their key number is not the xkb code: K is 40 there but
 * 45 in the fake.
 */
#include "WorkspaceFeature/QuickPaste/QuickPasteShortcutPicker.h"
#include "WorkspaceFeature/QuickPaste/QuickPasteShortcutRecorder.h"

#include "HostPlatform/UserDefaults.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;
using HostPlatform::GlobalHotKeyStatus;

namespace {

// A desktop where some chords are held by others; it counts the probes.
class FakeHotKeys final : public HostPlatform::GlobalHotKeyBackEnd
{
public:
    // Matched on the key code alone, whatever the modifiers: with keyK listed, Ctrl+K and
    // Ctrl+Shift+K are both refused.
    QList<quint32> takenKeycodes;
    bool probes = true;
    int grabs = 0;
    QSet<quint32> held;

    GlobalHotKeyStatus grab(quint32 slot, const HostPlatform::GlobalKeyChord &chord) override
    {
        // Counted before the refusal, so a refused probe shows up too; checks() relies on this to
        // tell a probe from no probe.
        ++grabs;
        if (takenKeycodes.contains(chord.xkbKeycode))
            return GlobalHotKeyStatus::taken;
        // Only a successful grab is held, and it stays until release(), which lets checks() see
        // whether a probe cleaned up.
        held.insert(slot);
        return GlobalHotKeyStatus::registered;
    }
    void release(quint32 slot) override { held.remove(slot); }
    bool canProbe() const override { return probes; }
};

// xkb key codes: the input code plus 8.
constexpr quint32 keyX = 45 + 8;
constexpr quint32 keyK = 37 + 8;
constexpr quint32 keyEscape = 1 + 8;
constexpr quint32 keyReturn = 28 + 8;
constexpr quint32 keySpace = 57 + 8;

// The scan code carries the xkb key code, while the native virtual key and native modifiers stay
// 0; modifiers reach the recorder only as Qt flags.
QKeyEvent press(Qt::Key key, Qt::KeyboardModifiers modifiers, quint32 scanCode)
{
    return QKeyEvent(QEvent::KeyPress, key, modifiers, scanCode, 0, 0);
}

} // namespace

class TestQuickPasteShortcutRecorder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void pickerItems_data();
    void pickerItems();
    void customItemOpensTheRecorder();
    void checks();
    void keys();
    void theRecorderSilencesTheSlots();

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<HostPlatform::UserDefaults> m_defaults;
    // Owned by the fixture: made in init(), deleted in cleanup().
    FakeHotKeys *m_hotKeys = nullptr;
};

void TestQuickPasteShortcutRecorder::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    // The folder must exist first, since the settings path is taken from it.
    m_defaults = std::make_unique<HostPlatform::UserDefaults>(m_folder->filePath(u"defaults.ini"_s));
    m_hotKeys = new FakeHotKeys;
    HostPlatform::GlobalHotKeyBackEnd::setCurrent(m_hotKeys);
}

void TestQuickPasteShortcutRecorder::cleanup()
{
    // Detached before the delete, so the current back end never points to a freed object.
    HostPlatform::GlobalHotKeyBackEnd::setCurrent(nullptr);
    delete m_hotKeys;
}

void TestQuickPasteShortcutRecorder::pickerItems_data()
{
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QString>("excluded");
    QTest::addColumn<QStringList>("items");
    QTest::addRow("other is option space")
        << u"optionX"_s << u"optionSpace"_s
        << QStringList{u"Off"_s, u"Alt+X"_s, u"Super+Space"_s, u"Ctrl+Alt+V"_s, QString(), u"Custom…"_s};
    // A custom selection gets its own entry after the built-in ones. 768 is 256 for Ctrl plus 512
    // for Shift, hence Ctrl+Shift+K.
    QTest::addRow("custom selected")
        << u"custom:40:768"_s << QString()
        << QStringList{u"Off"_s,        u"Alt+Space"_s,    u"Alt+X"_s, u"Super+Space"_s,
                       u"Ctrl+Alt+V"_s, u"Ctrl+Shift+K"_s, QString(), u"Custom…"_s};
    QTest::addRow("off is never left out")
        << u"off"_s << u"off"_s
        << QStringList{u"Off"_s, u"Alt+Space"_s, u"Alt+X"_s, u"Super+Space"_s, u"Ctrl+Alt+V"_s, QString(), u"Custom…"_s};
}

void TestQuickPasteShortcutRecorder::pickerItems()
{
    QFETCH(QString, selection);
    QFETCH(QString, excluded);
    QFETCH(QStringList, items);
    QuickPasteShortcutPicker picker(*m_defaults);
    // An empty column means no exclusion, so it must become nullopt, not an optional that holds an
    // empty string.
    picker.setSelection(selection, excluded.isEmpty() ? std::nullopt : std::optional(excluded));
    QStringList shown;
    for (int i = 0; i < picker.count(); ++i)
        shown.append(picker.itemText(i));
    QCOMPARE(shown, items);
    QCOMPARE(picker.currentData().toString(), selection);
}

void TestQuickPasteShortcutRecorder::customItemOpensTheRecorder()
{
    QWidget window;
    auto *picker = new QuickPasteShortcutPicker(*m_defaults, &window);
    picker->setSelection(u"optionSpace"_s, std::nullopt);
    window.show();
    QSignalSpy chosen(picker, &QuickPasteShortcutPicker::chosen);
    // Changing a combo box from code does not emit activated, so the user's pick is imitated by
    // emitting it with the index of the Custom… entry.
    Q_EMIT picker->activated(picker->findData(QString::fromLatin1(QuickPasteShortcutPicker::recordTag)));
    QVERIFY(picker->recorder());
    // "Custom…" itself changes nothing.
    QCOMPARE(picker->currentData().toString(), u"optionSpace"_s);
    QCOMPARE(chosen.size(), 0);

    // 0x300 is 768, which gives the raw value expected below. No key is marked as taken, so the
    // Use button is enabled; click() on a disabled button would do nothing.
    picker->recorder()->record(40, 0x300);
    picker->recorder()->findChild<QPushButton *>(u"shortcut.recorder.use"_s)->click();
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen[0][0].toString(), u"custom:40:768"_s);
}

void TestQuickPasteShortcutRecorder::checks()
{
    const QuickPasteShortcut optionSpace = *QuickPasteShortcut::fromRawValue(u"optionSpace");
    const QuickPasteShortcut optionX = *QuickPasteShortcut::fromRawValue(u"optionX");
    const QuickPasteShortcut commandK = *QuickPasteShortcut::fromRawValue(u"custom:40:256");
    // The second argument is the raw value of the other shortcut; a clash with it is reported by
    // name.
    QCOMPARE(QuickPasteShortcutRecorder::check(optionSpace, u"optionSpace"_s, *m_defaults),
             std::optional(u"Quillbox already uses Alt+Space for its other shortcut."_s));
    // The stored shortcuts are ours: no probe, no problem.
    m_hotKeys->takenKeycodes = {keySpace, keyX, keyK};
    QCOMPARE(QuickPasteShortcutRecorder::check(optionSpace, std::nullopt, *m_defaults), std::nullopt);
    QCOMPARE(QuickPasteShortcutRecorder::check(optionX, std::nullopt, *m_defaults), std::nullopt);
    QCOMPARE(m_hotKeys->grabs, 0);
    // Held elsewhere: the desktop's words, and the probe leaves nothing held.
    QCOMPARE(QuickPasteShortcutRecorder::check(commandK, std::nullopt, *m_defaults),
             std::optional(u"Ctrl+K is already used by the desktop or another app. Try another."_s));
    QCOMPARE(m_hotKeys->grabs, 1);
    m_hotKeys->takenKeycodes.clear();
    // With the key free the probe's grab succeeds, so this is the call that could leave a slot
    // held.
    QCOMPARE(QuickPasteShortcutRecorder::check(commandK, std::nullopt, *m_defaults), std::nullopt);
    QVERIFY(m_hotKeys->held.isEmpty());
    // The portal tells no conflict in advance.
    m_hotKeys->probes = false;
    m_hotKeys->takenKeycodes = {keyK};
    QCOMPARE(QuickPasteShortcutRecorder::check(commandK, std::nullopt, *m_defaults), std::nullopt);
    // A key number without a key on the keyboard is reported even while probing is off, so this
    // answer does not depend on a grab.
    QCOMPARE(QuickPasteShortcutRecorder::check(*QuickPasteShortcut::fromRawValue(u"custom:200:256"), std::nullopt,
                                               *m_defaults),
             std::optional(u"Ctrl+Key 200 has no key on this keyboard. Try another."_s));
}

void TestQuickPasteShortcutRecorder::keys()
{
    // The outer optional says whether the recorder has finished, the inner one how: a shortcut
    // when accepted, nullopt when cancelled.
    std::optional<std::optional<QuickPasteShortcut>> result;
    // Clears the last outcome with each new sheet. The callback writes to result by reference, so
    // result is declared before the sheets and outlives them.
    const auto recorder = [&] {
        result.reset();
        return std::make_unique<QuickPasteShortcutRecorder>(
            *m_defaults, u"optionSpace"_s, [&](std::optional<QuickPasteShortcut> shortcut) { result = shortcut; });
    };
    const QString noModifier = u"Add Ctrl, Alt or Super: a key on its own would stop working in every app."_s;

    auto sheet = recorder();
    QCOMPARE(sheet->findChild<QLabel *>(u"shortcut.recorder.value"_s)->text(), u"…"_s);
    QCOMPARE(sheet->findChild<QLabel *>(u"shortcut.recorder.hint"_s)->text(),
             u"Use Ctrl, Alt or Super with a key. Press Esc to cancel."_s);
    sheet->handleKeyDown(press(Qt::Key_X, Qt::NoModifier, keyX));
    QVERIFY(!sheet->candidate());
    QCOMPARE(sheet->problem(), std::optional(noModifier));
    // Shift alone does not count as a modifier here, so Shift+X gets the same refusal as a bare X.
    sheet->handleKeyDown(press(Qt::Key_X, Qt::ShiftModifier, keyX));
    QCOMPARE(sheet->problem(), std::optional(noModifier));
    // Return without a usable candidate is recorded, not accepted.
    sheet->handleKeyDown(press(Qt::Key_Return, Qt::NoModifier, keyReturn));
    QVERIFY(!result);
    QCOMPARE(sheet->problem(), std::optional(noModifier));

    sheet->handleKeyDown(press(Qt::Key_Space, Qt::AltModifier, keySpace));
    QCOMPARE(sheet->problem(), std::optional(u"Quillbox already uses Alt+Space for its other shortcut."_s));
    QVERIFY(!sheet->findChild<QPushButton *>(u"shortcut.recorder.use"_s)->isEnabled());
    sheet->handleKeyDown(press(Qt::Key_Return, Qt::NoModifier, keyReturn));
    QVERIFY(!result); // a candidate with a problem is not taken

    // Esc cancels only without a modifier; with Ctrl it is recorded like other keys.
    sheet->handleKeyDown(press(Qt::Key_Escape, Qt::ControlModifier, keyEscape));
    QCOMPARE(sheet->candidate()->rawValue, u"custom:53:256"_s);
    // The candidate Ctrl+Esc is usable by now, yet Return with Alt replaces it instead of
    // accepting it.
    sheet->handleKeyDown(press(Qt::Key_Return, Qt::AltModifier, keyReturn));
    QCOMPARE(sheet->candidate()->rawValue, u"custom:36:2048"_s);
    QCOMPARE(sheet->findChild<QLabel *>(u"shortcut.recorder.value"_s)->text(), u"Alt+Return"_s);
    sheet->handleKeyDown(press(Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier, keyK));
    QVERIFY(sheet->findChild<QPushButton *>(u"shortcut.recorder.use"_s)->isEnabled());
    sheet->handleKeyDown(press(Qt::Key_Return, Qt::ShiftModifier, keyReturn)); // Shift does not count
    QVERIFY(result && *result);
    QCOMPARE((*result)->rawValue, u"custom:40:768"_s);

    // Escape cancels even with a candidate shown.
    sheet = recorder();
    sheet->handleKeyDown(press(Qt::Key_K, Qt::ControlModifier, keyK));
    sheet->handleKeyDown(press(Qt::Key_Escape, Qt::NoModifier, keyEscape));
    // Finished, but without a shortcut: that is how a cancel reaches the caller.
    QVERIFY(result && !*result);
}

void TestQuickPasteShortcutRecorder::theRecorderSilencesTheSlots()
{
    // Silencing follows the sheet's visibility: it starts with show() and ends with hide(), before
    // the sheet is destroyed.
    QuickPasteShortcutRecorder sheet(*m_defaults, std::nullopt, [](auto) {});
    sheet.show();
    QVERIFY(m_hotKeys->isSilenced());
    sheet.hide();
    QVERIFY(!m_hotKeys->isSilenced());
}

// Widgets need a full QApplication, which this macro makes. The moc include after it is needed
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestQuickPasteShortcutRecorder)
#include "tst_QuickPasteShortcutRecorder.moc"
