/*
 * Checks the state object behind a pane card and the lookup that hands such objects down a widget
 * tree. The state tests count signals with spies, because views redraw from these signals and a
 * setter must stay silent when nothing changes. The lookup tests build small parent chains and ask
 * from different depths: a search starts at the widget itself, climbs through its parents and
 * stops at the nearest one that has the key.
 */
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelPaneContext.h"
#include "ScreenKit/QelPaneState.h"
#include "ScreenKit/QelRibbon.h"
#include "HostPlatform/UserDefaults.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace DesktopWorkspace;

class TestQelPaneState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsFromTheDocumentedValues();
    void wrapSettingIsABoolOrFalse_data();
    void wrapSettingIsABoolOrFalse();
    void settersPublishOnlyChanges();
    void findCountDistinguishesNothingFromZero();
    void recordingAValueDropsTheClearedMark();
    void environmentFindsTheNearestAncestor();
    void environmentOutsideAnyContainerGivesDefaults();
};

void TestQelPaneState::startsFromTheDocumentedValues()
{
    QelPaneState pane(true, nullptr);
    QVERIFY(pane.wraps());
    QVERIFY(!pane.cleared());
    QVERIFY(!pane.searching());
    QCOMPARE(pane.findQuery(), QString());
    QCOMPARE(pane.findIndex(), 0);
    // No count and a count of zero are different: the first means that no search has reported yet,
    // so the field is optional.
    QCOMPARE(pane.findCount(), std::nullopt);
    QCOMPARE(pane.headerHeight(), 40.0);
    QVERIFY(!pane.hasEditor());
    QCOMPARE(pane.value(), std::nullopt);
    QVERIFY(!pane.clearEditor);
}

void TestQelPaneState::wrapSettingIsABoolOrFalse_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("wraps");
    QTest::addRow("absent") << QVariant() << false;
    QTest::addRow("true") << QVariant(true) << true;
    QTest::addRow("false") << QVariant(false) << false;
    // QVariant would convert both 1 and "yes" to true, so these two rows make sure that the stored
    // type is checked and not merely converted.
    QTest::addRow("a number") << QVariant(1) << false;
    QTest::addRow("a word") << QVariant(QStringLiteral("yes")) << false;
}

void TestQelPaneState::wrapSettingIsABoolOrFalse()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, wraps);
    QTemporaryDir dir;
    {
        // The writer lives in its own block and is destroyed before the reader opens the same
        // file, so the value has to come from disk.
        HostPlatform::UserDefaults writer(dir.filePath(QStringLiteral("defaults.ini")));
        // For the "absent" row nothing is written, so the key is really missing and not stored as
        // an invalid value.
        if (stored.isValid())
            writer.setValue(QStringLiteral("kitbench.editor.wrap"), stored);
    }
    // Read back from the file, as a later launch would.
    const HostPlatform::UserDefaults defaults(dir.filePath(QStringLiteral("defaults.ini")));
    QCOMPARE(QelPaneState::storedWrapSetting(defaults), wraps);
}

void TestQelPaneState::settersPublishOnlyChanges()
{
    QelPaneState pane(false, nullptr);
    QSignalSpy wraps(&pane, &QelPaneState::wrapsChanged);
    QSignalSpy query(&pane, &QelPaneState::findQueryChanged);
    QSignalSpy height(&pane, &QelPaneState::headerHeightChanged);
    // This repeats the initial false and must be silent, as must the second true; one signal
    // remains. Likewise a height of 40 equals the starting value, so only 52 is published.
    pane.setWraps(false);
    pane.setWraps(true);
    pane.setWraps(true);
    pane.setFindQuery(QStringLiteral("ab"));
    pane.setFindQuery(QString::fromUtf16(u"ab")); // equal content, another string
    pane.setHeaderHeight(40);
    pane.setHeaderHeight(52);
    QCOMPARE(wraps.size(), 1);
    QCOMPARE(query.size(), 1);
    QCOMPARE(height.size(), 1);
    QCOMPARE(pane.property("findQuery").toString(), u"ab");
}

void TestQelPaneState::findCountDistinguishesNothingFromZero()
{
    QelPaneState pane(false, nullptr);
    QSignalSpy count(&pane, &QelPaneState::findCountChanged);
    // Runs through none, none, 0, 3, 3, none. The steps to 0, to 3 and back to none are changes,
    // which makes three signals; a comparison that took none for 0 would miss one.
    pane.setFindCount(std::nullopt);
    QCOMPARE(count.size(), 0);
    pane.setFindCount(0);
    QCOMPARE(count.size(), 1);
    pane.setFindCount(3);
    pane.setFindCount(3);
    QCOMPARE(count.size(), 2);
    pane.setFindCount(std::nullopt);
    QCOMPARE(count.size(), 3);
}

void TestQelPaneState::recordingAValueDropsTheClearedMark()
{
    QelPaneState pane(false, nullptr);
    QSignalSpy cleared(&pane, &QelPaneState::clearedChanged);
    QSignalSpy recorded(&pane, &QelPaneState::valueRecorded);
    pane.setValue(QStringLiteral("one"));
    QCOMPARE(cleared.size(), 0); // it was not cleared
    pane.setCleared(true);
    pane.setValue(QStringLiteral("one")); // the text already recorded
    QVERIFY(pane.cleared());
    // Going from "one" to an empty text is a change, so it is recorded and drops the mark. In
    // total the mark changed twice, on and off, and two values were recorded, since the repeated
    // "one" did not count.
    pane.setValue(QString());
    QVERIFY(!pane.cleared());
    QCOMPARE(pane.value(), std::optional<QString>(QString()));
    QCOMPARE(cleared.size(), 2);
    QCOMPARE(recorded.size(), 2);
}

void TestQelPaneState::environmentFindsTheNearestAncestor()
{
    // Parents are declared before their children, so the children are destroyed first and no
    // parent deletes a widget that lives on the stack.
    QWidget page;
    QWidget card(&page);
    QWidget inner(&card);
    QWidget leaf(&inner);
    QelPaneState outer(false, nullptr), own(false, nullptr);
    QelEnvironment::set<QelPaneStateKey>(&page, &outer);
    QelEnvironment::set<QelPaneStateKey>(&card, &own);
    QelEnvironment::set<QelRibbonKey>(&inner, true);
    int cleared = 0;
    QelEnvironment::set<QelPaneContextKey>(&page, QelPaneContext{{}, {}, [&] { ++cleared; }, {}});

    QCOMPARE(QelEnvironment::find<QelPaneStateKey>(&leaf).data(), &own);
    // The widget asked is itself part of the search, so the page finds its own entry.
    QCOMPARE(QelEnvironment::find<QelPaneStateKey>(&page).data(), &outer);
    QVERIFY(QelEnvironment::find<QelRibbonKey>(&leaf));
    // The search only climbs: a flag set on inner is invisible from card, its parent. isSetOn()
    // does not climb at all and therefore says no for leaf.
    QVERIFY(!QelEnvironment::find<QelRibbonKey>(&card));
    QVERIFY(QelEnvironment::isSetOn<QelRibbonKey>(&inner));
    QVERIFY(!QelEnvironment::isSetOn<QelRibbonKey>(&leaf));
    const auto context = QelEnvironment::find<QelPaneContextKey>(&leaf);
    QVERIFY(context);
    context->clearInput();
    QCOMPARE(cleared, 1);
    QCOMPARE(context->outputValue(), QString()); // unset actions give nothing
    QCOMPARE(context->sourceValue(), std::nullopt);

    // Removing the nearer entry uncovers the one on the page, so nothing found earlier may be
    // cached in leaf.
    QelEnvironment::unset<QelPaneStateKey>(&card);
    QCOMPARE(QelEnvironment::find<QelPaneStateKey>(&leaf).data(), &outer);
    // Moving a widget under another container changes what it finds.
    leaf.setParent(nullptr);
    QCOMPARE(QelEnvironment::find<QelPaneStateKey>(&leaf).data(), nullptr);
}

void TestQelPaneState::environmentOutsideAnyContainerGivesDefaults()
{
    QWidget alone;
    QCOMPARE(QelEnvironment::find<QelPaneStateKey>(&alone).data(), nullptr);
    QCOMPARE(QelEnvironment::find<QelPaneContextKey>(&alone).has_value(), false);
    QCOMPARE(QelEnvironment::find<QelRibbonKey>(&alone), false);
    // A null widget is accepted as a starting point and gives the key's default.
    QCOMPARE(QelEnvironment::find<QelRibbonKey>(nullptr), false);
    // A pane state that went away is not found as a dangling pointer.
    auto *pane = new QelPaneState(false, nullptr);
    QelEnvironment::set<QelPaneStateKey>(&alone, pane);
    // The entry is still set on the widget, but it must read as null once the object is deleted,
    // so owners need not unset it first.
    delete pane;
    QCOMPARE(QelEnvironment::find<QelPaneStateKey>(&alone).data(), nullptr);
}

QTEST_MAIN(TestQelPaneState)
#include "tst_qelpanestate.moc"
