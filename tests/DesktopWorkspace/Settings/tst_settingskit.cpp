/*
 * Pins down the building blocks of the settings pages one at a time: groups with rules between
 * rows, rows with hints and icons, pickers, popups, switches, links, buttons and key caps. Each
 * test builds a control directly, acts on it by mouse, by menu action or through its accessibility
 * interface, and reads the outcome from the control's own accessors. Controls that are clicked at
 * a point are first resized to their size hint, since no layout does it for them. The tests share
 * no state, so their order does not matter.
 */
#include "DesktopWorkspace/Settings/SettingsControls.h"
#include "DesktopWorkspace/Settings/SettingsKit.h"
#include "HostPlatform/PlatformWords.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

using namespace DesktopWorkspace;

class TestSettingsKit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void groupTitleOnlyWhenGiven();
    void rulesStandBetweenVisibleRows_data();
    void rulesStandBetweenVisibleRows();
    void hiddenRowTakesItsRule();
    void rowHeightFollowsTheHint();
    void rowTitleStartsAfterTheIcon();
    void valueIsSelectable();
    void pickerShowsEveryEqualOption();
    void pickerChoiceSetsEvenTheSameValue();
    void popupTitleIsTheFirstMatch();
    void switchAndCheckboxNegate();
    void controlsReadOutTheirState();
    void linkIsNamedByItsTitle();
    void buttonTitleColour_data();
    void buttonTitleColour();
    void disabledButtonDoesNotRun();
    void keyCapsUseThisDesktopsWords();
};

void TestSettingsKit::groupTitleOnlyWhenGiven()
{
    // A null title means no title view at all, so an untitled group has no empty heading for a
    // screen reader to stop at.
    QuillboxSettingsGroup untitled(QString(), {new QWidget});
    QVERIFY(!untitled.titleView());
    QuillboxSettingsGroup titled(u"Ask AI"_qs, {new QWidget});
    QVERIFY(titled.titleView());
    QCOMPARE(titled.titleView()->title(), u"Ask AI"_qs);
    QAccessibleInterface *heading = QAccessible::queryAccessibleInterface(titled.titleView());
    QVERIFY(heading);
    // The role lets a screen reader jump from group to group; a plain label would be read but not
    // be a landmark.
    QCOMPARE(heading->role(), QAccessible::Heading);
    QCOMPARE(heading->text(QAccessible::Name), u"Ask AI"_qs);
}

// Rules stand between rows, not under them, so n visible rows have n − 1 rules.
void TestSettingsKit::rulesStandBetweenVisibleRows_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("rules");
    QTest::addRow("one row") << 1 << 0;
    QTest::addRow("three rows") << 3 << 2;
}

void TestSettingsKit::rulesStandBetweenVisibleRows()
{
    QFETCH(int, rows);
    QFETCH(int, rules);
    QuillboxSettingsGroup group{QString()};
    for (int i = 0; i < rows; ++i)
        group.addRow(new QWidget);
    QCOMPARE(group.visibleRuleCount(), rules);
}

void TestSettingsKit::hiddenRowTakesItsRule()
{
    auto *first = new QWidget;
    auto *conditional = new QWidget;
    auto *last = new QWidget;
    QuillboxSettingsGroup group(QString(), {first, conditional, last});
    // The group is never shown, so isVisible() would be false for every row. The count has to go
    // by which rows were hidden explicitly.
    conditional->hide();
    QCOMPARE(group.visibleRuleCount(), 1);
    first->hide();
    // One visible row is left, the last. A rule tied to a fixed row would still stand here, above
    // it and with nothing on the other side.
    QCOMPARE(group.visibleRuleCount(), 0);
    first->show();
    conditional->show();
    QCOMPARE(group.visibleRuleCount(), 2);
    // Hiding does not take a row out of the group: all three are still listed, in their first
    // order.
    QCOMPARE(group.rows(), (QList<QWidget *>{first, conditional, last}));
}

void TestSettingsKit::rowHeightFollowsTheHint()
{
    auto *control = new QWidget;
    // The control is just 20 tall, so the 40 below is the row's own least height.
    control->setFixedSize(20, 20);
    QuillboxSettingsRow row(u"Open at login"_qs, control);
    // An empty hint counts as no hint and must not bring in the vertical margins that a real one
    // does.
    row.setHint(QString());
    QCOMPARE(row.sizeHint().height(), 40);
    QCOMPARE(row.layout()->contentsMargins(), QMargins(14, 0, 14, 0));
    row.setHint(u"Allow Quillbox"_qs);
    // The title and hint together are taller than a title alone, so 5 above and below keeps them
    // off the rules. Without a hint the least height gives room enough.
    QCOMPARE(row.layout()->contentsMargins(), QMargins(14, 5, 14, 5));
    QVERIFY(row.sizeHint().height() >= 40);
}

void TestSettingsKit::rowTitleStartsAfterTheIcon()
{
    QuillboxSettingsRow plain(u"Plain"_qs, new QWidget);
    plain.resize(400, 40);
    plain.show();
    QCOMPARE(plain.titleLeft(), 14);
    QuillboxSettingsRow withIcon(u"Icon"_qs, std::nullopt, u"gear"_qs, new QWidget);
    withIcon.resize(400, 40);
    withIcon.show();
    // 14 is the left margin, as in the plain row; the icon and the space after it add 28, which
    // puts the title at 42.
    QCOMPARE(withIcon.titleLeft(), 14 + 18 + 10);
}

void TestSettingsKit::valueIsSelectable()
{
    QuillboxSettingsValue value(u"Never"_qs);
    QVERIFY(value.textInteractionFlags() & Qt::TextSelectableByMouse);
}

void TestSettingsKit::pickerShowsEveryEqualOption()
{
    // No option has the value 5, so nothing is selected; the picker does not fall back to its
    // first segment.
    QuillboxSegmentedPicker picker(u"Indent"_qs, 5, {{0, u"A"_qs}, {1, u"B"_qs}, {1, u"C"_qs}});
    QVERIFY(picker.selectedOptions().isEmpty());
    picker.setSelection(1);
    // Selection goes by value, not by position: B and C both hold 1, so positions 1 and 2 light up
    // together.
    QCOMPARE(picker.selectedOptions(), (QList<int>{1, 2}));
    QCOMPARE(picker.accessibleName(), u"Indent"_qs);
}

void TestSettingsKit::pickerChoiceSetsEvenTheSameValue()
{
    QuillboxSegmentedPicker picker(u"Appearance"_qs, u"dark"_qs, {{u"light"_qs, u"Light"_qs}, {u"dark"_qs, u"Dark"_qs}});
    // segmentRect() depends on the size of the picker, so it is sized before the clicks are aimed.
    picker.resize(picker.sizeHint());
    QSignalSpy chosen(&picker, &QuillboxSegmentedPicker::chosen);
    // Segment 1 is "dark", which is selected already. The click must still be reported, so a
    // listener can apply the value again; with the second click that makes two signals.
    QTest::mouseClick(&picker, Qt::LeftButton, {}, picker.segmentRect(1).center());
    QTest::mouseClick(&picker, Qt::LeftButton, {}, picker.segmentRect(0).center());
    QCOMPARE(chosen.count(), 2);
    QCOMPARE(chosen.at(0).at(0).toString(), u"dark"_qs);
    QCOMPARE(picker.selection().toString(), u"light"_qs);
}

void TestSettingsKit::popupTitleIsTheFirstMatch()
{
    QuillboxSettingsPopup popup(u"Editor font size"_qs, 13.0, {{12.0, u"12 pt"_qs}, {13.0, u"13 pt"_qs}});
    QCOMPARE(popup.currentTitle(), u"13 pt"_qs);
    popup.setSelection(99.0);
    // An unknown value shows an empty title instead of keeping "13 pt", which would name a size
    // that is not in force.
    QCOMPARE(popup.currentTitle(), QString());
    QSignalSpy chosen(&popup, &QuillboxSettingsPopup::chosen);
    // Menu actions stand in the order of the options, so action 0 is 12 pt. Triggering it stands
    // for the user's choice, without opening the menu.
    popup.menu()->actions().at(0)->trigger();
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(popup.currentTitle(), u"12 pt"_qs);
    QVERIFY(popup.menu()->actions().at(0)->isChecked());
}

void TestSettingsKit::switchAndCheckboxNegate()
{
    QuillboxSwitch toggle(u"Wrap long lines"_qs, false);
    toggle.click();
    QVERIFY(toggle.isChecked());
    // Read straight after the click with no wait, so the offset must be where the knob ends, not a
    // point on its way. From 2 to 16 it travels 14.
    QCOMPARE(toggle.knobOffset(), 16.0); // 2 inside the 34-wide capsule's trailing end
    toggle.click();
    QVERIFY(!toggle.isChecked());
    QCOMPARE(toggle.knobOffset(), 2.0);
    QuillboxCheckbox box(u"Sort keys"_qs, true);
    box.click();
    QVERIFY(!box.isChecked());
}

void TestSettingsKit::controlsReadOutTheirState()
{
    QuillboxSegmentedPicker picker(u"Indent"_qs, 1, {{0, u"2 spaces"_qs}, {1, u"4 spaces"_qs}, {2, u"Tab"_qs}});
    // Each segment is painted by the picker and is no widget of its own, so the accessibility
    // children are what makes it reachable for a screen reader.
    QAccessibleInterface *group = QAccessible::queryAccessibleInterface(&picker);
    QCOMPARE(group->text(QAccessible::Name), u"Indent"_qs);
    QCOMPARE(group->childCount(), 3);
    QCOMPARE(group->child(2)->text(QAccessible::Name), u"Tab"_qs);
    QVERIFY(group->child(1)->state().selected);
    QVERIFY(!group->child(0)->state().selected);
    // Pressing child 2 through accessibility has to change the selection itself, as a click on
    // "Tab" would.
    group->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(picker.selection().toInt(), 2);

    QuillboxSwitch toggle(u"Wrap long lines"_qs, true);
    QAccessibleInterface *read = QAccessible::queryAccessibleInterface(&toggle);
    QCOMPARE(read->text(QAccessible::Name), u"Wrap long lines"_qs);
    QCOMPARE(read->text(QAccessible::Value), u"On"_qs);
    // The same interface is read before and after, so the value must be worked out when asked, not
    // kept from creation.
    read->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QCOMPARE(read->text(QAccessible::Value), u"Off"_qs);
}

void TestSettingsKit::linkIsNamedByItsTitle()
{
    int runs = 0;
    QuillboxSettingsLink link(u"Privacy Policy"_qs, QString(), std::nullopt, false, [&runs] { ++runs; });
    // The object name is made from the title in lower case with its space kept. Rewording a title
    // therefore also changes the name the link is found by.
    QCOMPARE(link.objectName(), u"settings.privacy policy"_qs);
    link.click();
    QCOMPARE(runs, 1);
}

void TestSettingsKit::buttonTitleColour_data()
{
    QTest::addColumn<bool>("prominent");
    QTest::addColumn<bool>("destructive");
    QTest::addColumn<QColor>("colour");
    using DesignSystem::CraftelColor;
    QTest::addRow("plain") << false << false << QColor(CraftelColor::primaryText);
    QTest::addRow("destructive") << false << true << QColor(CraftelColor::danger);
    // Both flags set is the case to decide: the title then takes the colour meant for the
    // prominent fill, since the danger colour is for a plain button.
    QTest::addRow("prominent wins") << true << true << QColor(CraftelColor::accentOn);
}

void TestSettingsKit::buttonTitleColour()
{
    QFETCH(bool, prominent);
    QFETCH(bool, destructive);
    QFETCH(QColor, colour);
    QCOMPARE(QColor(QuillboxSettingsButton(u"Check Now"_qs, prominent, destructive).titleColor()), colour);
}

void TestSettingsKit::disabledButtonDoesNotRun()
{
    int runs = 0;
    QuillboxSettingsButton button(u"Check Now"_qs, false, false, [&runs] { ++runs; });
    // mouseClick() without a position aims at the centre, which needs a real size.
    button.resize(button.sizeHint());
    button.setEnabled(false);
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(runs, 0);
    button.setEnabled(true);
    // Repeats the same click with the button enabled, which proves that the zero above came from
    // disabling it and not from a click that missed.
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(runs, 1);
}

// Both ⌃ and ⌘ read as Ctrl here, and modifiers are put in this desktop's order: ⇧⌘⌫ gives Ctrl
// before Shift.
void TestSettingsKit::keyCapsUseThisDesktopsWords()
{
    QCOMPARE(QuillboxKeyCap(u"⌃⌥1"_qs).shownText(), u"Ctrl+Alt+1"_qs);
    QCOMPARE(QuillboxKeyCap(u"⌘K"_qs).shownText(), HostPlatform::PlatformWords::keyCaps(u"⌘K"));
    QCOMPARE(QuillboxKeyCap(u"esc"_qs).shownText(), u"Esc"_qs);
    QCOMPARE(QuillboxKeyCap(u"⇧⌘⌫"_qs).shownText(), u"Ctrl+Shift+Backspace"_qs);
}

QTEST_MAIN(TestSettingsKit)
#include "tst_settingskit.moc"
