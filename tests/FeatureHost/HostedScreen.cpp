/*
 * Maps screen names to factories; the map is built on first use, so initialisers in other files
 * may register in any order.
 */
#include "HostedScreen.h"

#include <QMap>

namespace FeatureHost {

namespace {
QMap<QString, ScreenFactory> &registry()
{
    static QMap<QString, ScreenFactory> screens;
    return screens;
}
} // namespace

bool registerScreen(const QString &name, ScreenFactory factory)
{
    // A name registered twice keeps the later factory.
    registry().insert(name, std::move(factory));
    return true;
}

ScreenFactory screenFactory(const QString &name)
{
    return registry().value(name);
}

QStringList screenNames()
{
    return registry().keys();
}

} // namespace FeatureHost
