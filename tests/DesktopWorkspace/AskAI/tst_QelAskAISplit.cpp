#include "DesktopWorkspace/AskAI/QelAskAISplit.h"
#include "HostPlatform/UserDefaults.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QTemporaryDir>
#include <QTest>

using namespace DesktopWorkspace;

class TestQelAskAISplit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_defaults = std::make_unique<HostPlatform::UserDefaults>(m_folder.filePath(u"split.conf"_qs));
        m_defaults->remove(QString::fromLatin1(QelAskAISplit::widthKey));
        m_split = std::make_unique<QelAskAISplit>(*m_defaults);
        m_page = new QWidget;
        m_panel = new QWidget;
        m_split->setContent(m_page);
        m_split->setPanel(m_panel);
        m_split->setOpen(true);
        m_split->show();
    }

    void shownWidth_data()
    {
        QTest::addColumn<int>("splitWidth");
        QTest::addColumn<double>("stored"); // below 0: none stored
        QTest::addColumn<int>("shown");
        QTest::newRow("none stored") << 1400 << -1.0 << 400;
        QTest::newRow("stored below the minimum") << 1400 << 120.0 << 300;
        QTest::newRow("stored 2000 clamped") << 1400 << 2000.0 << 800;
        QTest::newRow("1000 wide gives 512") << 1000 << 600.0 << 512;
        QTest::newRow("under 788 gives 300") << 700 << 500.0 << 300;
    }

    void shownWidth()
    {
        QFETCH(int, splitWidth);
        QFETCH(double, stored);
        QFETCH(int, shown);
        if (stored >= 0)
            m_defaults->setValue(QString::fromLatin1(QelAskAISplit::widthKey), stored);
        m_split->resize(splitWidth, 600);
        QCOMPARE(m_split->panelWidth(), shown);
        QCOMPARE(m_panel->width(), shown);
        QCOMPARE(m_split->handle()->width(), QelAskAISplit::handleWidth);
        QCOMPARE(m_page->width(), std::max(0, splitWidth - shown - QelAskAISplit::handleWidth));
        QCOMPARE(m_split->handle()->accessibleValue(), QString::number(shown) + u" points"_qs);
        // Showing a clamped width never rewrites what is stored.
        QCOMPARE(m_defaults->contains(QString::fromLatin1(QelAskAISplit::widthKey)), stored >= 0);
    }

    void closedShowsOnlyThePage()
    {
        m_split->resize(1400, 600);
        m_split->setOpen(false);
        QVERIFY(m_split->handle()->isHidden());
        QVERIFY(m_panel->isHidden());
        QCOMPARE(m_page->width(), 1400);
    }

    void drags_data()
    {
        QTest::addColumn<int>("splitWidth");
        QTest::addColumn<int>("offset"); // the pointer's travel; left is negative
        QTest::addColumn<double>("stored");
        QTest::newRow("100 left widens") << 1400 << -100 << 500.0;
        QTest::newRow("200 right stops at 300") << 1400 << 200 << 300.0;
        QTest::newRow("far left stops at the limit") << 1000 << -400 << 512.0;
        QTest::newRow("narrow split stores 300") << 700 << -150 << 300.0;
    }

    void drags()
    {
        QFETCH(int, splitWidth);
        QFETCH(int, offset);
        QFETCH(double, stored);
        m_split->resize(splitWidth, 600);
        m_split->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_split.get()));
        QWidget *handle = m_split->handle();
        const QPoint start(4, 300);
        QTest::mousePress(handle, Qt::LeftButton, {}, start);
        QVERIFY(m_split->handle()->isDragging());
        QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(offset, 0)),
                         QPointF(handle->mapToGlobal(start + QPoint(offset, 0))), Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(handle, &move);
        QCOMPARE(m_defaults->doubleValue(QString::fromLatin1(QelAskAISplit::widthKey)), std::optional<double>(stored));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, start + QPoint(offset, 0));
        QVERIFY(!m_split->handle()->isDragging());
    }

    void stepsStopAtTheBounds()
    {
        m_split->resize(1000, 600);
        const QString key = QString::fromLatin1(QelAskAISplit::widthKey);
        m_split->increment();
        QCOMPARE(m_defaults->doubleValue(key), std::optional<double>(440));
        m_split->increment();
        m_split->increment();
        QCOMPARE(m_defaults->doubleValue(key), std::optional<double>(512));
        m_defaults->setValue(key, 300.0);
        m_split->decrement();
        QCOMPARE(m_defaults->doubleValue(key), std::optional<double>(300));
        // The adjustable element does the same.
        QAccessibleInterface *element = QAccessible::queryAccessibleInterface(m_split->handle());
        QVERIFY(element && element->actionInterface());
        QCOMPARE(element->text(QAccessible::Name), u"Ask AI panel width"_qs);
        element->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
        QCOMPARE(m_defaults->doubleValue(key), std::optional<double>(340));
        QCOMPARE(element->text(QAccessible::Value), u"340 points"_qs);
    }

    void hoverSetsTheCursorAndClosingRestoresIt()
    {
        m_split->resize(1400, 600);
        m_split->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_split.get()));
        QelAskAISplitHandle *handle = m_split->handle();
        QCOMPARE(handle->toolTip(), u"Drag to resize Ask AI"_qs);
        QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), handle->mapToGlobal(QPointF(4, 4)));
        QApplication::sendEvent(handle, &enter);
        QVERIFY(handle->isHovering());
        QCOMPARE(handle->cursor().shape(), Qt::SplitHCursor);
        m_split->setOpen(false);
        QVERIFY(!handle->isHovering());
        QCOMPARE(handle->cursor().shape(), Qt::ArrowCursor);
        QVERIFY(!handle->testAttribute(Qt::WA_SetCursor));
    }

private:
    QTemporaryDir m_folder;
    std::unique_ptr<HostPlatform::UserDefaults> m_defaults;
    std::unique_ptr<QelAskAISplit> m_split;
    QWidget *m_page = nullptr;
    QWidget *m_panel = nullptr;
};

QTEST_MAIN(TestQelAskAISplit)
#include "tst_QelAskAISplit.moc"
