#pragma once

#include "HostPlatform/Desktop/GlobalHotKey.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QHash>
#include <QList>
#include <QVariantMap>

class QDBusArgument;

namespace HostPlatform {

// One shortcut as the shortcuts portal describes it: its id and its properties
// ("description", "preferred_trigger", and in answers "trigger_description").
struct PortalShortcut
{
    QString id;
    QVariantMap properties;
};

QDBusArgument &operator<<(QDBusArgument &argument, const PortalShortcut &shortcut);
const QDBusArgument &operator>>(const QDBusArgument &argument, PortalShortcut &shortcut);

// Global shortcuts through the desktop's GlobalShortcuts portal, where no application may
// grab keys itself (Wayland). The portal binds every shortcut of the session at once and
// lets the user confirm or change them, so a grab is only a request: the trigger the
// desktop reports is what the settings show, and nothing can be tried in advance.
class PortalGlobalShortcuts final : public GlobalHotKeyBackEnd
{
    Q_OBJECT

public:
    static constexpr auto service = "org.freedesktop.portal.Desktop";
    static constexpr auto path = "/org/freedesktop/portal/desktop";
    static constexpr auto interface = "org.freedesktop.portal.GlobalShortcuts";

    // The portal's version on `bus`, 0 when the bus has none.
    static uint version(const QDBusConnection &bus);
    // Over the session bus when its portal offers global shortcuts; none otherwise.
    static PortalGlobalShortcuts *make();

    explicit PortalGlobalShortcuts(QDBusConnection bus, QObject *parent = nullptr);

    GlobalHotKeyStatus grab(quint32 slot, const GlobalKeyChord &chord) override;
    void release(quint32 slot) override;
    bool canProbe() const override { return false; }
    QString boundTrigger(quint32 slot) const override { return m_bound.value(slot); }

    bool hasSession() const { return !m_session.isEmpty(); }

    static QString shortcutId(quint32 slot);

private Q_SLOTS:
    void sessionCreated(uint response, const QVariantMap &results);
    void shortcutsBound(uint response, const QVariantMap &results);
    void shortcutActivated(const QDBusObjectPath &session, const QString &id, qulonglong timestamp,
                           const QVariantMap &options);

private:
    // Starts a portal request and routes its Response to `slot` of this object.
    void request(const QString &method, const QVariantList &arguments, const char *slot);
    void scheduleBind();
    void bind();

    QDBusConnection m_bus;
    QString m_session;
    QString m_pendingRequest;
    bool m_bindScheduled = false;
    bool m_bindWaiting = false; // asked while a request was still open
    QHash<quint32, GlobalKeyChord> m_wanted;
    QHash<quint32, QString> m_bound;
};

} // namespace HostPlatform

Q_DECLARE_METATYPE(HostPlatform::PortalShortcut)
