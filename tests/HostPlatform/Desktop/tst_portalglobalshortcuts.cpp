/*
 * Drives PortalGlobalShortcuts through a whole exchange with a fake portal on a private bus: a
 * session is created, shortcuts are bound, and activations come back as signals. The fake records
 * each bind request and answers a moment later with a Response signal, so the tests wait with the
 * event loop running. One portal object serves all the tests, which means its recorded session and
 * binds carry over from one test to the next.
 */
#include "PrivateSessionBus.h"

#include "HostPlatform/Desktop/PortalGlobalShortcuts.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace HostPlatform;
using namespace Qt::StringLiterals;

// A stand-in for the desktop's GlobalShortcuts portal on a private session bus. It binds
// what it is asked, but reports its own trigger for Alt+Space, as a desktop does that
// keeps that chord for its window menu.
class FakeShortcutsPortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.GlobalShortcuts")
    Q_PROPERTY(uint version READ version)

public:
    explicit FakeShortcutsPortal(QDBusConnection bus) : m_bus(std::move(bus)) {}
    uint version() const { return 1; }

    // The path of the latest session only: each CreateSession overwrites it.
    QString session;
    // One entry per BindShortcuts call, holding the list as it was asked for, before any trigger
    // is replaced.
    QList<QList<PortalShortcut>> binds;

    void activate(const QString &sessionPath, const QString &id)
    {
        // Built by hand rather than emitted, so a test can name any session path and shortcut id,
        // including ones that were never handed out.
        QDBusMessage signal = QDBusMessage::createSignal(u"/org/freedesktop/portal/desktop"_s,
                                                         u"org.freedesktop.portal.GlobalShortcuts"_s, u"Activated"_s);
        signal << QVariant::fromValue(QDBusObjectPath(sessionPath)) << id << QVariant::fromValue(qulonglong(7))
               << QVariantMap();
        m_bus.send(signal);
    }

public Q_SLOTS:
    QDBusObjectPath CreateSession(const QVariantMap &options, const QDBusMessage &message)
    {
        session = u"/org/freedesktop/portal/desktop/session/test/"_s + options.value(u"session_handle_token"_s).toString();
        return answer(message, options, {{u"session_handle"_s, session}});
    }

    // Spelled out: the bus matches the parameter by its type's full name.
    QDBusObjectPath BindShortcuts(const QDBusObjectPath &, const QList<HostPlatform::PortalShortcut> &shortcuts,
                                  const QString &,
                                  const QVariantMap &options, const QDBusMessage &message)
    {
        binds.append(shortcuts);
        QList<PortalShortcut> bound;
        for (const PortalShortcut &shortcut : shortcuts) {
            const QString preferred = shortcut.properties.value(u"preferred_trigger"_s).toString();
            // A request for "ALT+space" is reported back as "Ctrl+Alt+Space", while "ALT+x" comes
            // back unchanged.
            const QString shown = preferred == u"ALT+space" ? u"Ctrl+Alt+Space"_s : preferred;
            bound.append({shortcut.id, {{u"trigger_description"_s, shown}}});
        }
        return answer(message, options, {{u"shortcuts"_s, QVariant::fromValue(bound)}});
    }

private:
    // The answer of a portal request: a Response signal on the request's own path.
    QDBusObjectPath answer(const QDBusMessage &message, const QVariantMap &options, const QVariantMap &results)
    {
        // The path is derived from the caller's unique bus name and its token, so the caller can
        // work it out before the call returns. A sender ":1.5" with the token "abc" loses its
        // colon, has its dot replaced, and gives a path ending in "/request/1_5/abc".
        QString sender = message.service().mid(1);
        sender.replace(u'.', u'_');
        const QString path = u"/org/freedesktop/portal/desktop/request/"_s + sender + u'/'
                           + options.value(u"handle_token"_s).toString();
        // Put off to the next turn of the event loop, so the method's own reply with the request
        // path leaves before the Response signal. The path and results are captured by value
        // because this call has returned by then.
        QTimer::singleShot(0, this, [this, path, results] {
            QDBusMessage response =
                QDBusMessage::createSignal(path, u"org.freedesktop.portal.Request"_s, u"Response"_s);
            response << 0u << results;
            m_bus.send(response);
        });
        return QDBusObjectPath(path);
    }

    QDBusConnection m_bus;
};

class TestPortalGlobalShortcuts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void versionIsReadAtRunTime();
    void bindsAndReportsTheDesktopsTrigger();
    void activationsReachTheirSlot();

private:
    // Created in initTestCase, since it needs an open bus connection; it stays null when the tests
    // are skipped.
    std::unique_ptr<FakeShortcutsPortal> m_portal;
};

void TestPortalGlobalShortcuts::initTestCase()
{
    if (!QDBusConnection::sessionBus().isConnected())
        QSKIP("no private session bus could be started");
    QVERIFY(!PortalGlobalShortcuts::version(QDBusConnection::sessionBus())); // nothing there yet
    // The portal on a connection of its own, so its signals travel through the bus.
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"portal"_s);
    QVERIFY(bus.isConnected());
    // QtDBus can only carry a custom type once it is registered. BindShortcuts takes the list and
    // its answer sends one back, so both the element and the list are registered before the object
    // is exported.
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
    m_portal = std::make_unique<FakeShortcutsPortal>(bus);
    // Signals are not exported, because the fake sends them as messages of its own.
    QVERIFY(bus.registerObject(u"/org/freedesktop/portal/desktop"_s, m_portal.get(),
                               QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties));
    QVERIFY(bus.registerService(u"org.freedesktop.portal.Desktop"_s));
}

void TestPortalGlobalShortcuts::versionIsReadAtRunTime()
{
    QCOMPARE(PortalGlobalShortcuts::version(QDBusConnection::sessionBus()), 1u);
    std::unique_ptr<PortalGlobalShortcuts> made(PortalGlobalShortcuts::make());
    QVERIFY(made);
    QVERIFY(!made->canProbe());
}

void TestPortalGlobalShortcuts::bindsAndReportsTheDesktopsTrigger()
{
    // Clears what earlier tests left behind, so that the indexes 0 and 1 below refer to this
    // test's requests.
    m_portal->binds.clear();
    PortalGlobalShortcuts shortcuts(QDBusConnection::sessionBus());
    QSignalSpy bound(&shortcuts, &PortalGlobalShortcuts::boundTriggerChanged);
    // Asked before the session exists: bound once it does, both in one request.
    QCOMPARE(shortcuts.grab(1, {65, Qt::AltModifier, u"ALT+space"_s}), GlobalHotKeyStatus::requested);
    QCOMPARE(shortcuts.grab(2, {53, Qt::AltModifier, u"ALT+x"_s}), GlobalHotKeyStatus::requested);
    QTRY_VERIFY(shortcuts.hasSession());
    // Both triggers arrive in the same response, so once slot 2 has its trigger, slot 1 can be
    // compared without another wait.
    QTRY_COMPARE(shortcuts.boundTrigger(2), u"ALT+x"_s);
    QCOMPARE(m_portal->binds.size(), 1);
    QCOMPARE(m_portal->binds[0].size(), 2);
    QCOMPARE(shortcuts.boundTrigger(1), u"Ctrl+Alt+Space"_s); // what the desktop chose instead

    // Releasing one slot leads to a new bind request with the shortcuts that remain: the first
    // list held slots 1 and 2, the second holds slot 2 alone.
    shortcuts.release(1);
    QTRY_COMPARE(m_portal->binds.size(), 2);
    QCOMPARE(m_portal->binds[1].size(), 1);
    QCOMPARE(m_portal->binds[1][0].id, PortalGlobalShortcuts::shortcutId(2));
    QTRY_VERIFY(shortcuts.boundTrigger(1).isEmpty());
}

void TestPortalGlobalShortcuts::activationsReachTheirSlot()
{
    PortalGlobalShortcuts shortcuts(QDBusConnection::sessionBus());
    shortcuts.grab(2, {53, Qt::AltModifier, u"ALT+x"_s});
    QTRY_VERIFY(!shortcuts.boundTrigger(2).isEmpty());
    // Read only after the trigger has arrived, when the portal must already have created this
    // object's session; any earlier it could still be a previous test's path.
    const QString session = m_portal->session;
    QSignalSpy activated(&shortcuts, &PortalGlobalShortcuts::activated);
    m_portal->activate(session, PortalGlobalShortcuts::shortcutId(2));
    QTRY_COMPARE(activated.size(), 1);
    QCOMPARE(activated[0][0].toUInt(), 2u);

    // Another session's shortcut, one never asked for, or any while silenced: nothing.
    m_portal->activate(u"/org/freedesktop/portal/desktop/session/other/x"_s, PortalGlobalShortcuts::shortcutId(2));
    m_portal->activate(session, PortalGlobalShortcuts::shortcutId(1));
    shortcuts.setSilenced(true);
    m_portal->activate(session, PortalGlobalShortcuts::shortcutId(2));
    // Silence has no event to wait for, so a fixed time is allowed for stray signals to arrive;
    // the count must stay at the 1 from the genuine activation.
    QTest::qWait(100);
    QCOMPARE(activated.size(), 1);
}

int main(int argc, char **argv)
{
    // The bus has to exist before the application and, being declared first, is also the last to
    // be destroyed.
    const PrivateSessionBus bus;
    QGuiApplication app(argc, argv);
    TestPortalGlobalShortcuts test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_portalglobalshortcuts.moc"
