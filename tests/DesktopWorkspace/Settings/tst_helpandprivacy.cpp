/*
 * Checks what the Help and Privacy pages tell their reader: which guide cards stand and how they
 * are numbered, which shortcuts they name, and how wide the text column grows. Cards are found by
 * object name and read through their accessible name, which joins number, title and text in one
 * string. The guide has two outside inputs, the Ask AI overrides and a shortcut callback. A
 * changed override shows after availabilityChanged, a changed shortcut when the page is shown or
 * refreshGuide() is called. The overrides outlive a test function, so cleanup() drops both.
 */
#include "Engines/AI/QelAskAI.h"
#include "HostPlatform/LocalModel/LocalModel.h"
#include "ScreenKit/QelThinkingDots.h"
#include "DesktopWorkspace/Settings/HelpView.h"
#include "DesktopWorkspace/Settings/PrivacyView.h"
#include "HostPlatform/PlatformWords.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

using namespace DesktopWorkspace;

class TestHelpAndPrivacy : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this after each test function and each data row, also when a check failed and
    // returned early.
    void cleanup()
    {
        setAskAIEnabledOverride(std::nullopt);
        setAskAISetUpOverride(std::nullopt);
    }
    void guideCards_data();
    void guideCards();
    void askAICardWithoutAModelSaysWhereToSetOneUp();
    void quickPasteCardReadsTheShortcut();
    void firstCardNamesShortcutsThatExist();
    void thinkingDotsPulseInTurn();
    void settingsButtonOnlyWithItsAction();
    void shortcutTable();
    void helpColumnWidth_data();
    void helpColumnWidth();
    void privacyRows();
    void privacyBodiesAreSelectable();
};

// The optional cards have fixed places: quickPaste stands between paste and result, askAI just
// before settings. The rows therefore give 5, 6 and 7 cards, and settings is last in each.
void TestHelpAndPrivacy::guideCards_data()
{
    QTest::addColumn<bool>("askAI");
    QTest::addColumn<bool>("quickPaste");
    QTest::addColumn<QStringList>("ids");
    QTest::addRow("neither") << false << false << QStringList{u"tools"_qs, u"paste"_qs, u"result"_qs, u"focus"_qs,
                                                              u"settings"_qs};
    QTest::addRow("with Quick Paste") << false << true
                                      << QStringList{u"tools"_qs, u"paste"_qs, u"quickPaste"_qs, u"result"_qs,
                                                     u"focus"_qs, u"settings"_qs};
    QTest::addRow("with both") << true << true
                               << QStringList{u"tools"_qs,  u"paste"_qs, u"quickPaste"_qs, u"result"_qs,
                                              u"focus"_qs,  u"askAI"_qs, u"settings"_qs};
}

// The cards are numbered 1, 2, 3… in the order they stand, whichever of them are shown.
void TestHelpAndPrivacy::guideCards()
{
    QFETCH(bool, askAI);
    QFETCH(bool, quickPaste);
    QFETCH(QStringList, ids);
    setAskAIEnabledOverride(askAI);
    // An empty ShortcutText leaves the Quick Paste card out. That differs from a callback
    // returning nullopt, where the card stays and says the shortcut is off.
    HelpView help({}, quickPaste ? HelpView::ShortcutText([] { return std::optional(u"Alt+Space"_qs); })
                                 : HelpView::ShortcutText());
    QCOMPARE(help.cardIds(), ids);
    // Reads the ids afresh on each call, so the same check serves before and after the guide
    // changes. The space after the number matters: without it a card numbered 10 would pass for
    // number 1.
    const auto numbersInOrder = [&help] {
        const QStringList shown = help.cardIds();
        for (qsizetype i = 0; i < shown.size(); ++i) {
            const QString name = help.findChild<QWidget *>(u"help.card."_qs + shown.at(i))->accessibleName();
            if (!name.startsWith(QString::number(i + 1) + u' '))
                return false;
        }
        return true;
    };
    QVERIFY(numbersInOrder());
    // The last card's number equals the card count, so "neither" expects "5 Settings and going
    // back" and "with both" expects 7.
    QVERIFY(help.findChild<QWidget *>(u"help.card.settings"_qs)
                ->accessibleName()
                .startsWith(QString::number(ids.size()) + u" Settings and going back"_qs));

    // A model set up or removed while Help is open changes the guide, still numbered in order.
    setAskAIEnabledOverride(!askAI);
    // Setting the override tells the page nothing; this signal makes it build the guide again. In
    // the "neither" row askAI then joins and settings moves from 5 to 6.
    Q_EMIT HostPlatform::LocalModel::shared().availabilityChanged();
    QCOMPARE(help.cardIds().contains(u"askAI"_qs), !askAI);
    QVERIFY(numbersInOrder());
}

// Where Ask AI is offered but no model is set up, the card says so instead of describing a
// panel the user cannot open yet; once a model is ready it describes the panel.
void TestHelpAndPrivacy::askAICardWithoutAModelSaysWhereToSetOneUp()
{
    setAskAIEnabledOverride(false);
    // The two overrides together make the third state: Ask AI cannot run, but there is a reason to
    // tell, so the card stays. In guideCards() it is off with no such reason, and the card is
    // absent.
    setAskAISetUpOverride(u"No local model is set up."_qs);
    HelpView help({}, {});
    QVERIFY(help.cardIds().contains(u"askAI"_qs));
    // Searches by name each time instead of keeping a pointer, because the card may be another
    // widget after the guide changes.
    const auto card = [&help] { return help.findChild<QWidget *>(u"help.card.askAI"_qs)->accessibleName(); };
    QVERIFY2(card().contains(u"Ask AI needs a local model: set one up in Settings → General → Local model."_qs),
             qPrintable(card()));
    QVERIFY(!card().contains(u"The AI button opens a side panel"_qs));

    setAskAISetUpOverride(std::nullopt);
    setAskAIEnabledOverride(true);
    Q_EMIT HostPlatform::LocalModel::shared().availabilityChanged();
    QVERIFY(card().contains(u"The AI button opens a side panel that sees the open tool's input."_qs));
}

// The Quick Paste card names the shortcut the setting holds, and follows it when it changes.
void TestHelpAndPrivacy::quickPasteCardReadsTheShortcut()
{
    // The callback captures this variable by reference, so assigning to it later plays the part of
    // a changed setting.
    std::optional<QString> shortcut = u"Ctrl+Alt+V"_qs;
    HelpView help({}, [&shortcut] { return shortcut; });
    const auto card = [&help] { return help.findChild<QWidget *>(u"help.card.quickPaste"_qs)->accessibleName(); };
    QVERIFY2(card().contains(u"Press Ctrl+Alt+V in any application"), qPrintable(card()));
    QStringList shown;
    // The accessible name runs everything together; going through the labels shows that the title
    // also stands as a text of its own.
    for (const QLabel *label : help.findChild<QWidget *>(u"help.card.quickPaste"_qs)->findChildren<QLabel *>())
        shown.append(label->text());
    QVERIFY(shown.contains(u"Quick Paste"_qs));

    shortcut = std::nullopt;
    // No refresh is asked for here: showing the page is enough to make the card read the shortcut
    // again.
    help.show();
    QVERIFY2(card().contains(u"Its shortcut is off; choose one in Settings → General → Inspect what you copied."), qPrintable(card()));
    // A setting changed while the page is shown: the shell asks for a refresh.
    shortcut = u"Alt+Space"_qs;
    help.refreshGuide();
    QVERIFY(card().contains(u"Press Alt+Space"));
}

// There are at most three favourites, so the guide offers no fourth shortcut.
void TestHelpAndPrivacy::firstCardNamesShortcutsThatExist()
{
    HelpView help;
    const QString card = help.findChild<QWidget *>(u"help.card.tools"_qs)->accessibleName();
    // The range is the first shortcut in this desktop's words plus its last digit, as in
    // "Ctrl+Alt+1–3".
    QVERIFY(card.contains(HostPlatform::PlatformWords::keyCaps(u"⌃⌥1") + u"–3"_qs));
    QVERIFY(!card.contains(u"–9"_qs));
    QStringList shown;
    for (const QLabel *label : help.findChild<QWidget *>(u"help.card.tools"_qs)->findChildren<QLabel *>())
        shown.append(label->text());
    // QStringList::contains compares whole entries, so these two checks look for a label holding
    // exactly that key cap, not for a part of the running text.
    QVERIFY(shown.contains(HostPlatform::PlatformWords::keyCaps(u"⌃⌥2")));
    QVERIFY(!shown.contains(HostPlatform::PlatformWords::keyCaps(u"⌃⌥4")));
}

void TestHelpAndPrivacy::thinkingDotsPulseInTurn()
{
    // Each dot peaks 0.48 s into its cycle, 0.15 s after the one before, and rests at 0.25.
    QCOMPARE(QelThinkingDots::opacity(0, 0.48), 1.0);
    QCOMPARE(QelThinkingDots::opacity(1, 0.63), 1.0);
    QCOMPARE(QelThinkingDots::opacity(2, 0.78), 1.0);
    QCOMPARE(QelThinkingDots::opacity(0, 1.0), 0.25);
    QCOMPARE(QelThinkingDots().accessibleName(), u"Thinking"_qs);
}

void TestHelpAndPrivacy::settingsButtonOnlyWithItsAction()
{
    // Without an action there is nothing for the button to run, so it is not created at all,
    // rather than shown disabled.
    HelpView bare;
    QVERIFY(!bare.findChild<QAbstractButton *>(u"help.openSettings"_qs));
    QCOMPARE(bare.objectName(), u"workspace.help"_qs);
    int runs = 0;
    HelpView help([&runs] { ++runs; });
    auto *button = help.findChild<QAbstractButton *>(u"help.openSettings"_qs);
    QVERIFY(button);
    // The page is never shown, so no layout has sized the button; the click below needs a real
    // size to land inside.
    button->resize(button->sizeHint());
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(20, 13)); // between the gear and the title
    QCOMPARE(runs, 1);
}

void TestHelpAndPrivacy::shortcutTable()
{
    // Positions are part of the contract here: entry 11 is the last of 12, and 8 to 10 are
    // Settings, Help and Quit. The table keeps the symbols, not the words shown for them.
    const QList<HelpView::Shortcut> &table = HelpView::shortcuts();
    QCOMPARE(table.size(), 12);
    QCOMPARE(table.constLast(), (HelpView::Shortcut{u"Close drawer / back"_qs, u"esc"_qs}));
    QCOMPARE(table.at(8), (HelpView::Shortcut{u"Settings"_qs, u"⌘,"_qs}));
    QCOMPARE(table.at(9), (HelpView::Shortcut{u"Help"_qs, u"F1"_qs}));
    QCOMPARE(table.at(10), (HelpView::Shortcut{u"Quit"_qs, u"⌘Q"_qs}));
}

void TestHelpAndPrivacy::helpColumnWidth_data()
{
    QTest::addColumn<int>("pageWidth");
    QTest::addColumn<bool>("capped");
    QTest::addRow("wide") << 1200 << true;
    QTest::addRow("narrow") << 700 << false;
}

void TestHelpAndPrivacy::helpColumnWidth()
{
    QFETCH(int, pageWidth);
    QFETCH(bool, capped);
    HelpView help;
    help.resize(pageWidth, 800);
    help.show();
    // The page is the scroll view's viewport, beside its scroll bar.
    const int columnWidth = capped ? HelpView::maximumColumnWidth : help.viewport()->width() - 64;
    // Sizes settle once the event loop has run the layout, hence the retrying compare.
    QTRY_COMPARE(help.column()->width(), columnWidth);
    QTRY_COMPARE(help.column()->geometry().center().x(), help.widget()->rect().center().x());
}

void TestHelpAndPrivacy::privacyRows()
{
    const QList<PrivacyView::Row> rows = PrivacyView::rows();
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.at(0).title, u"Local processing"_qs);
    QCOMPARE(rows.at(2).icon, u"privacy"_qs);
    // What the AI sends, and where: never off this computer.
    QVERIFY(rows.at(1).body.contains(u"nothing leaves this computer"));
    QVERIFY(rows.at(1).body.contains(u"only to the worker running your model file or to the loopback server you chose"));
    // A loopback server is still a server, so this broader promise would contradict the sentence
    // checked just above.
    QVERIFY(!rows.at(1).body.contains(u"never sent to a server"));
    QVERIFY(rows.at(2).body.startsWith(u"No analytics, no tracking. Quillbox goes online only to check for updates"));
    QVERIFY(rows.at(2).body.endsWith(u" curl Converter converts commands without running them."));
    // The wording has to fit this desktop, so no row may name another platform. The body is
    // printed on failure to show which row it was.
    for (const PrivacyView::Row &row : rows) {
        QVERIFY2(!row.title.contains(u"Mac") && !row.body.contains(u"Mac"), qPrintable(row.body));
        QVERIFY(!row.body.contains(u"Apple"));
    }
}

void TestHelpAndPrivacy::privacyBodiesAreSelectable()
{
    PrivacyView privacy;
    QCOMPARE(privacy.objectName(), u"workspace.privacy"_qs);
    const QList<QLabel *> bodies = privacy.findChildren<QLabel *>(u"privacy.body"_qs);
    // One body label for each entry of PrivacyView::rows(); a row added there changes both counts.
    QCOMPARE(bodies.size(), 3);
    for (const QLabel *body : bodies)
        QVERIFY(body->textInteractionFlags() & Qt::TextSelectableByMouse);
    // The page must be wider than the cap for this to test it; 2000 leaves ample room.
    privacy.resize(2000, 800);
    privacy.show();
    QTRY_COMPARE(privacy.column()->width(), PrivacyView::maximumColumnWidth);
}

// The moc include below is needed because the Q_OBJECT class is defined in a .cpp file; without it
// the class has no meta-object code to link.
QTEST_MAIN(TestHelpAndPrivacy)
#include "tst_helpandprivacy.moc"
