/*
 * Checks how a quick paste shortcut is stored, shown and turned into a key chord. The stored text
 * is either a preset's name or "custom:key:modifiers" in decimal, and fromRawValue() is the gate
 * that the other forms start from: it rejects bad text and gives a custom form that equals a
 * preset that preset's name. The modifier bits are 0x100 for Ctrl, 0x200 for Shift, 0x800 for Alt
 * and 0x1000 for Super. QuickPasteKeyTable translates the stored key code to the XKB code of this
 * keyboard and back.
 */
#include "WorkspaceFeature/QuickPaste/QuickPasteKeyTable.h"
#include "WorkspaceFeature/QuickPaste/QuickPasteShortcut.h"

#include "HostPlatform/UserDefaults.h"

#include <QTemporaryDir>
#include <QTest>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;

class TestQuickPasteShortcut : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void presets();
    void storedForms_data();
    void storedForms();
    void displayTexts_data();
    void displayTexts();
    void currentFallsBackToTheDefault_data();
    void currentFallsBackToTheDefault();
    void modifiersRoundTrip();
    void keyTableRoundTrips();
    void chords();
    void pickerOptions();
};

void TestQuickPasteShortcut::presets()
{
    QStringList raw;
    for (const QuickPasteShortcut &preset : QuickPasteShortcut::all())
        raw.append(preset.rawValue);
    // The order counts as well as the content: the next check picks a preset by its index.
    QCOMPARE(raw, (QStringList{u"off"_s, u"optionSpace"_s, u"optionX"_s, u"controlSpace"_s, u"optionCommandV"_s}));
    // 0x900 is 0x800 for Alt plus 0x100 for Ctrl.
    QCOMPARE(QuickPasteShortcut::all()[4].modifiers, 0x900);
    QVERIFY(!QuickPasteShortcut::off().keyCode);
    // Equality is the raw value alone.
    QCOMPARE(QuickPasteShortcut::fromKey(49, 0x800), QuickPasteShortcut::fromRawValue(u"optionSpace"));
}

void TestQuickPasteShortcut::storedForms_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("rawValue"); // empty: no shortcut
    QTest::addColumn<int>("keyCode");
    QTest::addColumn<int>("modifiers");
    QTest::addRow("preset") << u"optionX"_s << u"optionX"_s << 7 << 0x800;
    // Off has no key code; −1 stands for that here and matches value_or(-1) in the test.
    QTest::addRow("off") << u"off"_s << u"off"_s << -1 << 0;
    // 2048 is 0x800, so key and modifiers are those of optionSpace and the result takes the
    // preset's name. The two spellings therefore compare equal.
    QTest::addRow("custom equal to a preset") << u"custom:49:2048"_s << u"optionSpace"_s << 49 << 0x800;
    QTest::addRow("custom option-command V") << u"custom:9:2304"_s << u"optionCommandV"_s << 9 << 0x900;
    QTest::addRow("custom") << u"custom:40:768"_s << u"custom:40:768"_s << 40 << 0x300;
    QTest::addRow("empty pieces dropped") << u"custom::49::2048"_s << u"optionSpace"_s << 49 << 0x800;
    // The raw value is written anew from the parsed numbers, so the plus sign does not survive.
    QTest::addRow("signed number") << u"custom:+40:768"_s << u"custom:40:768"_s << 40 << 0x300;
    QTest::addRow("no modifier") << u"custom:36:0"_s << QString() << 0 << 0;
    // 512 is 0x200, Shift alone. That is refused like no modifier at all: a shortcut needs at
    // least one of the others.
    QTest::addRow("shift only") << u"custom:36:512"_s << QString() << 0 << 0;
    QTest::addRow("not a number") << u"custom:x:2048"_s << QString() << 0 << 0;
    // The number of pieces is counted after empty ones are dropped, so a fourth with content makes
    // the text invalid, while doubled colons do not.
    QTest::addRow("four pieces") << u"custom:49:2048:1"_s << QString() << 0 << 0;
    QTest::addRow("wrong case") << u"Custom:49:2048"_s << QString() << 0 << 0;
    QTest::addRow("preset in another case") << u"OptionSpace"_s << QString() << 0 << 0;
    QTest::addRow("empty") << QString() << QString() << 0 << 0;
}

void TestQuickPasteShortcut::storedForms()
{
    QFETCH(QString, stored);
    QFETCH(QString, rawValue);
    QFETCH(int, keyCode);
    QFETCH(int, modifiers);
    const std::optional<QuickPasteShortcut> shortcut = QuickPasteShortcut::fromRawValue(stored);
    if (rawValue.isEmpty()) {
        QVERIFY(!shortcut);
        return;
    }
    QVERIFY(shortcut);
    QCOMPARE(shortcut->rawValue, rawValue);
    QCOMPARE(shortcut->keyCode.value_or(-1), keyCode);
    QCOMPARE(shortcut->modifiers, modifiers);
    // Judged by the normalised value: a custom text that became a preset no longer counts as
    // custom.
    QCOMPARE(shortcut->isCustom(), rawValue.startsWith(u"custom:"));
}

void TestQuickPasteShortcut::displayTexts_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("glyphs");
    QTest::addColumn<QString>("shown");
    QTest::addRow("off") << u"off"_s << u"Off"_s << u"Off"_s;
    QTest::addRow("option space") << u"optionSpace"_s << u"⌥ Space"_s << u"Alt+Space"_s;
    QTest::addRow("option X") << u"optionX"_s << u"⌥ X"_s << u"Alt+X"_s;
    // The preset's name and glyph say Control, but its bit 0x1000 is Super on this keyboard; Ctrl
    // is the bit shown as ⌘.
    QTest::addRow("control space") << u"controlSpace"_s << u"⌃ Space"_s << u"Super+Space"_s;
    QTest::addRow("option command V") << u"optionCommandV"_s << u"⌥⌘ V"_s << u"Ctrl+Alt+V"_s;
    QTest::addRow("shift command K") << u"custom:40:768"_s << u"⇧⌘ K"_s << u"Ctrl+Shift+K"_s;
    // 7936 is 0x1F00. The four known bits make 0x1B00, and the remaining 0x400 adds nothing to
    // either text.
    QTest::addRow("all four") << u"custom:40:7936"_s << u"⌃⌥⇧⌘ K"_s << u"Super+Ctrl+Alt+Shift+K"_s;
    QTest::addRow("escape") << u"custom:53:2048"_s << u"⌥ ⎋"_s << u"Alt+Esc"_s;
    QTest::addRow("function key") << u"custom:96:4096"_s << u"⌃ F5"_s << u"Super+F5"_s;
    QTest::addRow("punctuation") << u"custom:41:256"_s << u"⌘ ;"_s << u"Ctrl+;"_s;
    // A key missing from the table still gets a readable text with its number, although it cannot
    // form a chord.
    QTest::addRow("no key here") << u"custom:200:2048"_s << u"⌥ Key 200"_s << u"Alt+Key 200"_s;
}

void TestQuickPasteShortcut::displayTexts()
{
    QFETCH(QString, stored);
    QFETCH(QString, glyphs);
    QFETCH(QString, shown);
    const std::optional<QuickPasteShortcut> shortcut = QuickPasteShortcut::fromRawValue(stored);
    QVERIFY(shortcut);
    QCOMPARE(shortcut->glyphText(), glyphs);
    QCOMPARE(shortcut->displayText(), shown);
}

void TestQuickPasteShortcut::currentFallsBackToTheDefault_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("current");
    // An invalid QVariant means that the setting is left unwritten.
    QTest::addRow("absent") << QVariant() << u"optionSpace"_s;
    QTest::addRow("no modifier") << QVariant(u"custom:36:0"_s) << u"optionSpace"_s;
    QTest::addRow("shift only") << QVariant(u"custom:36:512"_s) << u"optionSpace"_s;
    QTest::addRow("garbage") << QVariant(u"custom:x:2048"_s) << u"optionSpace"_s;
    QTest::addRow("not a string") << QVariant(QStringList{u"a"_s, u"b"_s}) << u"optionSpace"_s;
    QTest::addRow("custom") << QVariant(u"custom:40:768"_s) << u"custom:40:768"_s;
    // Off is a valid choice, so it is kept and not replaced by the default.
    QTest::addRow("off") << QVariant(u"off"_s) << u"off"_s;
}

void TestQuickPasteShortcut::currentFallsBackToTheDefault()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, current);
    QTemporaryDir folder;
    HostPlatform::UserDefaults defaults(folder.filePath(u"defaults.ini"_s));
    if (stored.isValid())
        defaults.setValue(QString::fromLatin1(QuickPasteShortcut::shortcutKey), stored);
    QCOMPARE(QuickPasteShortcut::current(defaults).rawValue, current);
    // The empty panel's shortcut has its own key and default, which the other setting must not
    // disturb.
    QCOMPARE(QuickPasteShortcut::currentEmpty(defaults).rawValue, u"optionX"_s);
    // Nothing is written back.
    QCOMPARE(defaults.value(QString::fromLatin1(QuickPasteShortcut::shortcutKey)), stored);
}

void TestQuickPasteShortcut::modifiersRoundTrip()
{
    QCOMPARE(QuickPasteShortcut::modifiersFrom(Qt::ControlModifier | Qt::AltModifier), 0x900);
    QCOMPARE(QuickPasteShortcut::modifiersFrom(Qt::MetaModifier | Qt::ShiftModifier), 0x1200);
    // Keypad and other flags do not count.
    QCOMPARE(QuickPasteShortcut::modifiersFrom(Qt::KeypadModifier | Qt::AltModifier), 0x800);
    // Going to Qt's flags and back must lose nothing, from no modifier through single bits to
    // 0x1B00, which is all four together.
    for (const int bits : {0, 0x100, 0x200, 0x800, 0x1000, 0x1B00})
        QCOMPARE(QuickPasteShortcut::modifiersFrom(QuickPasteShortcut::qtModifiers(bits)), bits);
}

void TestQuickPasteShortcut::keyTableRoundTrips()
{
    // Space, X and V are where the presets expect them: input codes 57, 45, 47 plus 8.
    QCOMPARE(QuickPasteKeyTable::xkbKeycode(49), std::optional<quint32>(65));
    QCOMPARE(QuickPasteKeyTable::xkbKeycode(7), std::optional<quint32>(53));
    QCOMPARE(QuickPasteKeyTable::xkbKeycode(9), std::optional<quint32>(55));
    QCOMPARE(QuickPasteKeyTable::xkbKeycode(40), std::optional<quint32>(45)); // K
    QVERIFY(!QuickPasteKeyTable::xkbKeycode(200));
    // XKB code 8 would be input code 0, which belongs to no key.
    QVERIFY(!QuickPasteKeyTable::storedKeyCode(8)); // below every key
    // Each stored code that has a key must come back as itself, which also proves that no two
    // codes in this range share a key.
    for (int code = 0; code < 130; ++code) {
        if (const std::optional<quint32> key = QuickPasteKeyTable::xkbKeycode(code))
            QCOMPARE(QuickPasteKeyTable::storedKeyCode(*key), std::optional<int>(code));
    }
}

void TestQuickPasteShortcut::chords()
{
    const auto chord = QuickPasteShortcut::fromRawValue(u"optionCommandV")->chord();
    QVERIFY(chord);
    QCOMPARE(chord->xkbKeycode, 55u);
    QCOMPARE(chord->modifiers, Qt::ControlModifier | Qt::AltModifier);
    // The trigger lists the modifiers first, in capitals, then the key's name in lower case.
    QCOMPARE(chord->trigger, u"CTRL+ALT+v"_s);
    // The 0x1000 modifier, shown to the user as Super, is spelled LOGO in a trigger.
    QCOMPARE(QuickPasteShortcut::fromRawValue(u"controlSpace")->chord()->trigger, u"LOGO+space"_s);
    QVERIFY(!QuickPasteShortcut::off().chord());
    // A code with no key on this keyboard never registers.
    QVERIFY(!QuickPasteShortcut::fromRawValue(u"custom:200:2048")->chord());
}

void TestQuickPasteShortcut::pickerOptions()
{
    // The current value is one of the five presets, so the list does not grow.
    QCOMPARE(QuickPasteShortcut::options(u"optionX").size(), 5);
    const QList<QuickPasteShortcut> withCustom = QuickPasteShortcut::options(u"custom:40:768");
    QCOMPARE(withCustom.size(), 6);
    // A real custom shortcut is added after the presets, so the picker can show the current choice
    // as an item.
    QCOMPARE(withCustom.back().displayText(), u"Ctrl+Shift+K"_s);
    // A custom form that is a preset lists no extra item.
    QCOMPARE(QuickPasteShortcut::options(u"custom:49:2048").size(), 5);
    // Text that cannot be read adds no item and leaves just the presets.
    QCOMPARE(QuickPasteShortcut::options(u"garbage").size(), 5);
}

QTEST_MAIN(TestQuickPasteShortcut)
#include "tst_QuickPasteShortcut.moc"
