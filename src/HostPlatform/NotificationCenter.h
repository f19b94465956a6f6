#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>

namespace HostPlatform {

// In-process notifications by name ("QuillboxReopen", "kitbench.pane.toggleWrap", ...)
// with an optional payload. Observers run on the main thread: a post from the main
// thread reaches them before post() returns, a post from any other thread is queued
// to the main thread.
class NotificationCenter : public QObject
{
    Q_OBJECT

public:
    static NotificationCenter &shared();

    // Calls `handler` for every notification named `name` until `context` is destroyed
    // or the returned connection is disconnected. `context` must live on the main thread.
    QMetaObject::Connection addObserver(const QString &name, const QObject *context,
                                        std::function<void(const QVariant &payload)> handler);
    static void removeObserver(const QMetaObject::Connection &connection);

    void post(const QString &name, const QVariant &payload = {});

Q_SIGNALS:
    // Every notification, for observers that filter by name themselves.
    void posted(const QString &name, const QVariant &payload);

private:
    NotificationCenter() = default;
};

} // namespace HostPlatform
