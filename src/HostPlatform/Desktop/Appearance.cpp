/*
 * Tracks whether the desktop looks dark by combining two sources: a preference from the portal and
 * the lightness of the palette. The constructor starts from the palette, subscribes to portal
 * changes and then asks for the current value without waiting. Portal replies, portal signals and
 * palette events all end in update(), which recomputes the answer and emits a signal only when it
 * differs from the last one.
 */
#include "HostPlatform/Desktop/Appearance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

namespace HostPlatform {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceNamespace = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");

// Read() wraps the value in one variant more than the setting itself has.
QVariant unwrap(QVariant value)
{
    // Loops because the nesting depth differs: a Read reply may carry an extra variant, while a
    // change signal has fewer.
    while (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    return value;
}

std::optional<uint> colorSchemeOf(const QVariant &wrapped)
{
    const QVariant value = unwrap(wrapped);
    bool ok = false;
    const uint scheme = value.toUInt(&ok);
    if (!ok)
        return std::nullopt;
    return scheme;
}

} // namespace

Appearance &Appearance::shared()
{
    // The application object must exist before the first call, as it is taken as the parent then
    // and deletes this instance with itself.
    static Appearance *const appearance = new Appearance(QCoreApplication::instance());
    return *appearance;
}

Appearance::Appearance(QObject *parent)
    : QObject(parent)
    , m_isDark(paletteIsDark())
{
    // Palette changes reach the application object as events, so they are caught there; this works
    // without a session bus too.
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // The message form of the slot: QtDBus matches it whatever the argument types.
    bus.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
                SLOT(portalSettingChanged(QDBusMessage)));
    // Comes after the subscription, so a change made while the question is under way is still
    // heard.
    readPortal();
}

std::optional<bool> Appearance::darkFromColorScheme(uint colorScheme)
{
    switch (colorScheme) {
    case 1:
        return true;
    case 2:
        return false;
    default:
        return std::nullopt;
    }
}

void Appearance::readPortal()
{
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface,
                                                       QStringLiteral("Read"));
    call << appearanceNamespace << colorSchemeKey;
    // Asynchronous, so a missing or slow portal never holds up start-up; until it
    // answers the palette decides.
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, 2000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &Appearance::portalReplied);
}

void Appearance::portalReplied(QDBusPendingCallWatcher *watcher)
{
    // Deletion is deferred because the watcher is still emitting the signal that led here.
    watcher->deleteLater();
    const QDBusPendingReply<QDBusVariant> reply = *watcher;
    // An error leaves the preference as it was; if none was ever set, the palette goes on
    // deciding.
    if (reply.isError())
        return;
    if (const auto scheme = colorSchemeOf(reply.argumentAt(0))) {
        // A scheme of 0 stores an empty preference, which clears an earlier one and gives the
        // choice back to the palette.
        m_portalPreference = darkFromColorScheme(*scheme);
        update();
    }
}

void Appearance::portalSettingChanged(const QDBusMessage &message)
{
    const QList<QVariant> arguments = message.arguments();
    // The signal reports every setting of the portal, so namespace and key are checked before the
    // value is used.
    if (arguments.size() < 3 || arguments[0].toString() != appearanceNamespace
        || arguments[1].toString() != colorSchemeKey)
        return;
    if (const auto scheme = colorSchemeOf(arguments[2])) {
        m_portalPreference = darkFromColorScheme(*scheme);
        update();
    }
}

bool Appearance::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ApplicationPaletteChange && watched == QCoreApplication::instance())
        update();
    // Passes the event on, so watching does not swallow it for other receivers.
    return QObject::eventFilter(watched, event);
}

bool Appearance::paletteIsDark()
{
    // Without a GUI application there is no palette to ask, and the answer is light.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    // Lightness runs from 0 to 255: a window colour of #202020 has 32 and counts as dark, #efefef
    // has 239 and counts as light.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

void Appearance::update()
{
    // A portal preference wins over the palette, so a palette change alone has no effect while one
    // is set.
    const bool dark = m_portalPreference.value_or(paletteIsDark());
    if (dark == m_isDark)
        return;
    m_isDark = dark;
    Q_EMIT isDarkChanged(m_isDark);
}

} // namespace HostPlatform
