/*
 * Talks to the shortcuts portal over D-Bus: it first asks for a session, then binds the whole set
 * of wanted chords, and each answer arrives later as a Response signal. Grabbing and releasing
 * only edit the wanted map and schedule a bind, so calls made in one turn of the event loop become
 * one request. One request is open at a time, known by its path, and a bind asked for meanwhile
 * runs when the open one is answered. Presses come in as Activated signals and leave as activated
 * with the slot's number.
 */
#include "HostPlatform/Desktop/PortalGlobalShortcuts.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace HostPlatform {

namespace {

const QString requestInterface = u"org.freedesktop.portal.Request"_s;
const QString slotPrefix = u"quickpaste-"_s;

// The static initialiser runs once per process, however many objects are built. QtDBus needs both
// registrations to marshal a list of shortcuts held in a QVariant.
void registerTypes()
{
    static const bool registered = [] {
        qDBusRegisterMetaType<PortalShortcut>();
        qDBusRegisterMetaType<QList<PortalShortcut>>();
        return true;
    }();
    Q_UNUSED(registered);
}

// A nested value QtDBus has not unpacked yet arrives as a QDBusArgument and is read through the
// operator below. A variant that already holds the list is taken as it is, and a missing value
// gives an empty list.
QList<PortalShortcut> shortcutsOf(const QVariant &value)
{
    QList<PortalShortcut> shortcuts;
    if (value.canConvert<QDBusArgument>())
        value.value<QDBusArgument>() >> shortcuts;
    else
        shortcuts = value.value<QList<PortalShortcut>>();
    return shortcuts;
}

} // namespace

// The order of the fields is the wire format, a string followed by a map, so the reading operator
// must take them in the same order.
QDBusArgument &operator<<(QDBusArgument &argument, const PortalShortcut &shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, PortalShortcut &shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

uint PortalGlobalShortcuts::version(const QDBusConnection &bus)
{
    if (!bus.isConnected())
        return 0;
    QDBusMessage get = QDBusMessage::createMethodCall(QString::fromLatin1(service), QString::fromLatin1(path),
                                                      u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
    get << QString::fromLatin1(interface) << u"version"_s;
    // Asked once, at start; the event loop keeps running while the portal answers.
    const QDBusMessage reply = bus.call(get, QDBus::BlockWithGui, 1000);
    // An error reply, which is also what a call gives after its one second runs out, counts as no
    // portal.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return 0;
    // Properties.Get wraps its result in a D-Bus variant, so that layer comes off before the
    // number is read.
    return reply.arguments().front().value<QDBusVariant>().variant().toUInt();
}

PortalGlobalShortcuts *PortalGlobalShortcuts::make()
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    return version(bus) > 0 ? new PortalGlobalShortcuts(bus) : nullptr;
}

PortalGlobalShortcuts::PortalGlobalShortcuts(QDBusConnection bus, QObject *parent)
    : m_bus(std::move(bus))
{
    setParent(parent);
    registerTypes();
    // Slots are named by text here and looked up at run time, so renaming one or changing its
    // parameters breaks the connection without a compile error.
    m_bus.connect(QString::fromLatin1(service), QString::fromLatin1(path), QString::fromLatin1(interface),
                  u"Activated"_s, this, SLOT(shortcutActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    // Grabs made before the answer only collect in m_wanted; sessionCreated() sends them.
    request(u"CreateSession"_s, {}, SLOT(sessionCreated(uint, QVariantMap)));
}

// Slot 2 becomes "quickpaste-2"; the handlers strip the prefix to get the number back.
QString PortalGlobalShortcuts::shortcutId(quint32 slot)
{
    return slotPrefix + QString::number(slot);
}

// A second grab for a slot replaces its chord. The portal has no say yet at this point, so the
// result is the same with or without a session.
GlobalHotKeyStatus PortalGlobalShortcuts::grab(quint32 slot, const GlobalKeyChord &chord)
{
    m_wanted.insert(slot, chord);
    scheduleBind();
    return GlobalHotKeyStatus::requested;
}

// Releasing a slot that was not wanted asks the portal nothing. Otherwise the slot leaves the set,
// and the next bind sends what remains.
void PortalGlobalShortcuts::release(quint32 slot)
{
    if (m_wanted.remove(slot)) {
        m_bound.remove(slot);
        scheduleBind();
    }
}

void PortalGlobalShortcuts::request(const QString &method, const QVariantList &arguments, const char *slot)
{
    // Request paths are per connection, so tokens must not repeat within the process.
    static int tokens = 0;
    const QString token = u"quillbox%1"_s.arg(++tokens);
    // The portal builds the request path from the caller's unique bus name: ":1.42" loses its
    // colon and becomes "1_42".
    QString sender = m_bus.baseService().mid(1);
    sender.replace(u'.', u'_');
    // The answer comes as a signal on this path; listening before asking cannot miss it.
    const QString requestPath = QString::fromLatin1(path) + u"/request/"_s + sender + u'/' + token;
    m_bus.connect(QString::fromLatin1(service), requestPath, requestInterface, u"Response"_s, this, slot);
    // The answer's handler disconnects this very path, and bind() holds back while it is set.
    m_pendingRequest = requestPath;

    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(service), QString::fromLatin1(path),
                                                       QString::fromLatin1(interface), method);
    QVariantMap options{{u"handle_token"_s, token}};
    if (method == u"CreateSession")
        options.insert(u"session_handle_token"_s, token);
    call.setArguments(QVariantList(arguments) << options);
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, requestPath, slot](QDBusPendingCallWatcher *done) {
        // A call that was accepted needs nothing more here, since its result comes through the
        // Response signal.
        done->deleteLater();
        if (!done->isError())
            return;
        // The portal refused the call itself: no answer will come on the path.
        m_bus.disconnect(QString::fromLatin1(service), requestPath, requestInterface, u"Response"_s, this, slot);
        // Another request may have been opened by now, and its path must stay.
        if (m_pendingRequest == requestPath)
            m_pendingRequest.clear();
    });
}

void PortalGlobalShortcuts::sessionCreated(uint response, const QVariantMap &results)
{
    m_bus.disconnect(QString::fromLatin1(service), m_pendingRequest, requestInterface, u"Response"_s, this,
                     SLOT(sessionCreated(uint, QVariantMap)));
    m_pendingRequest.clear();
    if (response != 0)
        return; // no session: shortcuts stay requested and never fire
    // The handle is read as plain text first, and as an object path when that gives nothing.
    m_session = results.value(u"session_handle"_s).toString();
    if (m_session.isEmpty())
        m_session = results.value(u"session_handle"_s).value<QDBusObjectPath>().path();
    m_bindWaiting = false;
    // The bind scheduled by an early grab returned without a session, so those chords are sent
    // now.
    if (!m_wanted.isEmpty())
        bind();
}

void PortalGlobalShortcuts::scheduleBind()
{
    if (m_bindScheduled)
        return;
    m_bindScheduled = true;
    // Both slots are applied one after the other; the portal is asked once for both.
    QTimer::singleShot(0, this, [this] {
        // Cleared before binding, so that a later grab or release can schedule the next one. The
        // timer is tied to this object and is dropped if the object is destroyed first.
        m_bindScheduled = false;
        bind();
    });
}

void PortalGlobalShortcuts::bind()
{
    if (m_session.isEmpty())
        return; // bound once the session exists
    // Only one request path is remembered. A second request would overwrite it, and the first
    // answer's handler would then disconnect the wrong path.
    if (!m_pendingRequest.isEmpty()) {
        m_bindWaiting = true;
        return;
    }
    QList<PortalShortcut> shortcuts;
    for (auto wanted = m_wanted.cbegin(); wanted != m_wanted.cend(); ++wanted) {
        QVariantMap properties{{u"description"_s, wanted.key() == 1 ? u"Inspect what you copied"_s
                                                                    : u"Open an empty Quick Paste panel"_s}};
        // A chord without a trigger goes out with no preference, only its description.
        if (!wanted->trigger.isEmpty())
            properties.insert(u"preferred_trigger"_s, wanted->trigger);
        shortcuts.append({shortcutId(wanted.key()), properties});
    }
    // The session is kept as text but must be sent as an object path, or the call's signature
    // would not match.
    request(u"BindShortcuts"_s,
            {QVariant::fromValue(QDBusObjectPath(m_session)), QVariant::fromValue(shortcuts), QString()},
            SLOT(shortcutsBound(uint, QVariantMap)));
}

void PortalGlobalShortcuts::shortcutsBound(uint response, const QVariantMap &results)
{
    m_bus.disconnect(QString::fromLatin1(service), m_pendingRequest, requestInterface, u"Response"_s, this,
                     SLOT(shortcutsBound(uint, QVariantMap)));
    m_pendingRequest.clear();
    // A refused or cancelled bind leaves the earlier trigger texts in place.
    if (response == 0) {
        // Each answer describes the whole set, so texts of slots it no longer names must not
        // linger.
        m_bound.clear();
        for (const PortalShortcut &shortcut : shortcutsOf(results.value(u"shortcuts"_s))) {
            if (!shortcut.id.startsWith(slotPrefix))
                continue;
            const quint32 slot = shortcut.id.mid(slotPrefix.size()).toUInt();
            m_bound.insert(slot, shortcut.properties.value(u"trigger_description"_s).toString());
            Q_EMIT boundTriggerChanged(slot);
        }
    }
    // The flag and the pending path are both cleared before bind() runs; with the path still set,
    // bind() would only put itself back to waiting. The set is read afresh, so several changes
    // made meanwhile need one bind.
    if (std::exchange(m_bindWaiting, false))
        bind();
}

void PortalGlobalShortcuts::shortcutActivated(const QDBusObjectPath &session, const QString &id, qulonglong,
                                              const QVariantMap &)
{
    if (session.path() != m_session || !id.startsWith(slotPrefix) || isSilenced())
        return;
    const quint32 slot = id.mid(slotPrefix.size()).toUInt();
    // The portal may still hold a chord for a slot released a moment ago, until the next bind is
    // answered; its presses are dropped here.
    if (m_wanted.contains(slot))
        Q_EMIT activated(slot);
}

} // namespace HostPlatform
