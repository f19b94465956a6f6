/*
 * Shows the quick paste content and its drag handle as live widgets, around a real PasteSession
 * and a fake clipboard, and checks sizes, positions and reactions. The content gets two callbacks,
 * and the tests follow the second one, the position reset, from the constructor to the value the
 * card finds in its environment. Geometry is read only after the window is exposed, because the
 * layout has not settled before that. The handle is also tested alone, with synthetic mouse and
 * hover events.
 */
#include "../Paste/Session/PasteSessionFakes.h"

#include "WorkspaceFeature/QuickPaste/QuickPasteContent.h"
#include "WorkspaceFeature/QuickPaste/QuickPasteDragHandle.h"
#include "ScreenKit/QelPasteEnvironment.h"
#include "WorkspaceFeature/Paste/PasteCard.h"
#include "WorkspaceFeature/Paste/Session/PasteSession.h"

#include "ScreenKit/QelEnvironment.h"

#include <QTest>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;
namespace Env = DesktopWorkspace::QelEnvironment;

class TestQuickPasteContent : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs this with the slot of the same name without _data and runs that slot once for
    // each row.
    void resultHeight_data();
    void resultHeight();
    void cardKnowsItIsInQuickPaste();
    void handleSitsAboveTheCard();
    void doubleClickResets();
    void hoverBrightens();

private:
    // Sessions take its address, so it lives in the fixture and outlasts the sessions the tests
    // make on their stacks.
    FakeClipboard m_clipboard;
};

void TestQuickPasteContent::resultHeight_data()
{
    QTest::addColumn<int>("area");
    QTest::addColumn<int>("result");
    // The two rows below expect the area less 200. Here that would be 100, but 200 is expected, so
    // the height stops shrinking before it gets that small.
    QTest::addRow("300") << 300 << 200;
    QTest::addRow("700") << 700 << 500;
    QTest::addRow("760") << 760 << 560;
}

void TestQuickPasteContent::resultHeight()
{
    QFETCH(int, area);
    QFETCH(int, result);
    PasteSession session(QString(), {&m_clipboard});
    QuickPasteContent content(session, m_clipboard, [] {}, [] {});
    content.resize(880, area);
    content.show(); // a hidden widget hears of its size when shown
    QVERIFY(QTest::qWaitForWindowExposed(&content));
    QCOMPARE(content.card()->options().maxResultHeight, result);
    QCOMPARE(content.card()->width(), QuickPasteContent::cardWidth);
    QVERIFY(content.card()->options().showsScene);
    QVERIFY(content.card()->options().placeholder.endsWith(u"…  Ctrl+V"_s));
}

void TestQuickPasteContent::cardKnowsItIsInQuickPaste()
{
    PasteSession session(QString(), {&m_clipboard});
    int resets = 0;
    QuickPasteContent content(session, m_clipboard, [] {}, [&resets] { ++resets; });
    // The lookup starts at the card, not at the content, so it passes only if what the content
    // provides reaches its child.
    QVERIFY(Env::find<DesktopWorkspace::IsQuickSightKey>(content.card()));
    // The value found is itself a function, called here at once; the count then shows that it is
    // the content's second callback.
    Env::find<DesktopWorkspace::QuickPasteMoveResetKey>(content.card())();
    QCOMPARE(resets, 1);
    // A card anywhere else sees the defaults.
    PasteCard elsewhere(session, m_clipboard, {});
    QVERIFY(!Env::find<DesktopWorkspace::IsQuickSightKey>(&elsewhere));
    // The default is an empty function, which tests as false, so code that uses the value can
    // check it before calling.
    QVERIFY(!Env::find<DesktopWorkspace::QuickPasteMoveResetKey>(&elsewhere));
}

void TestQuickPasteContent::handleSitsAboveTheCard()
{
    PasteSession session(QString(), {&m_clipboard});
    QuickPasteContent content(session, m_clipboard, [] {}, [] {});
    content.resize(880, 760);
    content.show();
    QVERIFY(QTest::qWaitForWindowExposed(&content));
    const QRect handle = content.handle()->geometry();
    const QRect card = content.card()->geometry();
    QCOMPARE(handle.size(), QSize(120, 24));
    QCOMPARE(card.top(), QuickPasteContent::padding);
    // y + height is used because QRect::bottom() is one less than that. With a height of 24 and a
    // gap of 6, the handle starts 30 above the card.
    QCOMPARE(card.top() - (handle.y() + handle.height()), 6); // floats 6 above the card
    QCOMPARE(handle.center().x(), card.center().x());
}

void TestQuickPasteContent::doubleClickResets()
{
    QuickPasteDragHandle handle;
    int first = 0;
    int second = 0;
    handle.setOnReset([&first] { ++first; });
    handle.show();
    QVERIFY(QTest::qWaitForWindowExposed(&handle));
    const QPoint at = handle.rect().center();
    QTest::mouseDClick(&handle, Qt::LeftButton, {}, at);
    QCOMPARE(first, 1);
    // A new action replaces what a double click does.
    handle.setOnReset([&second] { ++second; });
    QTest::mouseDClick(&handle, Qt::LeftButton, {}, at);
    QCOMPARE(first, 1);
    QCOMPARE(second, 1);
    // A handle made without an action does nothing on a double click.
    QuickPasteDragHandle bare;
    bare.show();
    // No comparison follows: the test passes by getting through the event with no action set.
    QTest::mouseDClick(&bare, Qt::LeftButton, {}, at);
}

void TestQuickPasteContent::hoverBrightens()
{
    // QCOMPARE compares doubles with a small tolerance, so these fractions need not match bit for
    // bit.
    QCOMPARE(QuickPasteDragHandle::capsuleAlpha(false), 0.04);
    QCOMPARE(QuickPasteDragHandle::capsuleAlpha(true), 0.14);
    QCOMPARE(QuickPasteDragHandle::barAlpha(false), 0.55);
    QCOMPARE(QuickPasteDragHandle::barAlpha(true), 0.85);
    QuickPasteDragHandle handle;
    handle.show();
    QVERIFY(QTest::qWaitForWindowExposed(&handle));
    // The events are sent straight to the handle, so the result does not rest on where the real
    // pointer is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(&handle, &enter);
    QVERIFY(handle.isHovering());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&handle, &leave);
    QVERIFY(!handle.isHovering());
}

// The .moc include after this is needed because the Q_OBJECT class is declared in a source file,
// not in a header.
QTEST_MAIN(TestQuickPasteContent)
#include "tst_QuickPasteContent.moc"
