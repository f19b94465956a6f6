/*
 * Checks that a shared notification center hands a post to the observers of its name, with or
 * without a payload. A post made on the main thread is delivered inside post(), while one from
 * another thread waits for the main thread's event loop. The tests share one center, so each
 * observer is tied to a local context object or detached by its connection, which keeps it from
 * answering posts made by a later test.
 */
#include "HostPlatform/NotificationCenter.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <thread>

using namespace HostPlatform;

class TestNotificationCenter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void deliversByName();
    void postFromAnotherThreadArrivesOnTheMainThread();
    void observerEndsWithItsContext();
};

void TestNotificationCenter::deliversByName()
{
    NotificationCenter &center = NotificationCenter::shared();
    QObject context;
    QList<QVariant> received;
    const auto connection = center.addObserver(u"QuillboxReopen"_qs, &context,
                                               [&](const QVariant &payload) { received.append(payload); });
    center.post(u"QuillboxReopen"_qs);
    // Another name on the same center must not reach the observer, so only two of the three posts
    // count.
    center.post(u"kitbench.pane.toggleWrap"_qs);
    center.post(u"QuillboxReopen"_qs, u"text"_qs);
    // Posted on the main thread: delivered before post() returned.
    QCOMPARE(received.size(), 2);
    // A post without a payload arrives as an invalid QVariant, not as an empty string.
    QVERIFY(!received[0].isValid());
    QCOMPARE(received[1].toString(), u"text"_qs);
    NotificationCenter::removeObserver(connection);
    center.post(u"QuillboxReopen"_qs);
    QCOMPARE(received.size(), 2);
}

void TestNotificationCenter::postFromAnotherThreadArrivesOnTheMainThread()
{
    NotificationCenter &center = NotificationCenter::shared();
    QObject context;
    QThread *deliveredOn = nullptr;
    QVariant payload;
    center.addObserver(u"Quillbox.openAppFromQuickSight"_qs, &context, [&](const QVariant &value) {
        deliveredOn = QThread::currentThread();
        payload = value;
    });
    std::thread poster([&center] { center.post(u"Quillbox.openAppFromQuickSight"_qs, 42); });
    // After the join post() has returned, so an empty deliveredOn proves the delivery is pending.
    // Only the event loop run by QTRY_VERIFY lets it through.
    poster.join();
    QVERIFY(!deliveredOn); // queued, not delivered on the posting thread
    QTRY_VERIFY(deliveredOn);
    QCOMPARE(deliveredOn, QCoreApplication::instance()->thread());
    QCOMPARE(payload.toInt(), 42);
}

void TestNotificationCenter::observerEndsWithItsContext()
{
    NotificationCenter &center = NotificationCenter::shared();
    int calls = 0;
    {
        QObject context;
        center.addObserver(u"QuillboxReopen"_qs, &context, [&](const QVariant &) { ++calls; });
        center.post(u"QuillboxReopen"_qs);
    }
    // The context is gone here, and with it the observer, so the count stays at 1.
    center.post(u"QuillboxReopen"_qs);
    QCOMPARE(calls, 1);
}

QTEST_GUILESS_MAIN(TestNotificationCenter)
#include "tst_notificationcenter.moc"
