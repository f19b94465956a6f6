/*
 * Delivers named notifications through a single Qt signal: each observer's connection receives
 * every post and filters by name. The thread the center belongs to decides whether post() emits
 * directly or queues.
 */
#include "HostPlatform/NotificationCenter.h"

#include <QCoreApplication>
#include <QThread>

namespace HostPlatform {

NotificationCenter &NotificationCenter::shared()
{
    // Never destroyed: observers may still disconnect from it during static teardown.
    static NotificationCenter *const center = [] {
        auto *created = new NotificationCenter;
        // The first call may come from a worker thread, and queued posts run in the center's
        // thread, so it moves to the application's. Without an application object it stays with
        // its creator.
        if (const QCoreApplication *app = QCoreApplication::instance())
            created->moveToThread(app->thread());
        return created;
    }();
    return *center;
}

QMetaObject::Connection NotificationCenter::addObserver(const QString &name, const QObject *context,
                                                        std::function<void(const QVariant &)> handler)
{
    // Passing the context as receiver makes Qt drop the connection when it is destroyed.
    return connect(this, &NotificationCenter::posted, context,
                   [name, handler = std::move(handler)](const QString &posted, const QVariant &payload) {
                       if (posted == name)
                           handler(payload);
                   });
}

void NotificationCenter::removeObserver(const QMetaObject::Connection &connection)
{
    QObject::disconnect(connection);
}

void NotificationCenter::post(const QString &name, const QVariant &payload)
{
    if (QThread::currentThread() == thread()) {
        Q_EMIT posted(name, payload);
        return;
    }
    // The name and payload are captured by value because the caller's references may be gone by
    // delivery.
    QMetaObject::invokeMethod(this, [this, name, payload] { Q_EMIT posted(name, payload); },
                              Qt::QueuedConnection);
}

} // namespace HostPlatform
