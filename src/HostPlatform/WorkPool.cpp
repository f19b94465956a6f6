/*
 * Creates the shared pool on first use, owned by the application object, and returns that same
 * pool afterwards.
 */
#include "HostPlatform/WorkPool.h"

#include <QCoreApplication>

namespace HostPlatform {

QThreadPool *workPool()
{
    static QThreadPool *const pool = [] {
        auto *created = new QThreadPool(QCoreApplication::instance());
        created->setObjectName(QStringLiteral("WorkPool"));
        return created;
    }();
    return pool;
}

} // namespace HostPlatform
