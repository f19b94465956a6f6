#pragma once

#include "HostPlatform/Cancellation.h"

#include <QObject>

namespace DesktopWorkspace {

// Base of the workspace's observable models: main thread only, and a write that does
// not change a value notifies nobody.
class QelModel : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    // Some observed property changed.
    void changed();

protected:
    template<typename T, typename U>
    bool update(T &field, U &&value)
    {
        HostPlatform::assertMainThread();
        if (field == value)
            return false;
        field = std::forward<U>(value);
        Q_EMIT changed();
        return true;
    }
};

} // namespace DesktopWorkspace
