/*
 * Attaches a store of values to a widget through a dynamic property, and finds it there again.
 */
#include "ScreenKit/QelEnvironment.h"

#include <QVariant>

namespace DesktopWorkspace::QelEnvironment::Detail {

namespace {
constexpr const char *storeProperty = "_qel_environment";
}

Store *store(const QWidget *widget, bool create)
{
    if (!widget)
        return nullptr;
    const QVariant held = widget->property(storeProperty);
    if (held.isValid())
        return static_cast<Store *>(held.value<QObject *>());
    if (!create)
        return nullptr;
    // Lookups on a const widget pass create as false, so only set() gets this far and changes the
    // widget.
    auto *made = new Store(const_cast<QWidget *>(widget));
    const_cast<QWidget *>(widget)->setProperty(storeProperty, QVariant::fromValue<QObject *>(made));
    return made;
}

} // namespace DesktopWorkspace::QelEnvironment::Detail
