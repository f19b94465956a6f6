/*
 * Runs Appearance against a fake settings portal that lives in the same process but talks over a
 * private bus. initTestCase puts the portal on the bus, and the one test then follows the answer
 * from palette to portal and back to the palette. Both sides are served by the same event loop, so
 * the test has to keep that loop running while it waits for an answer or a signal.
 */
#include "PrivateSessionBus.h"

#include "HostPlatform/Desktop/Appearance.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QPalette>
#include <QSignalSpy>
#include <QTest>

using namespace HostPlatform;

// A stand-in for the desktop portal's settings interface on a private session bus.
class FakePortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    uint colorScheme = 1;

    void change(uint scheme)
    {
        // Stored before the signal goes out, so a Read made in response already gets the new
        // value.
        colorScheme = scheme;
        Q_EMIT SettingChanged(u"org.freedesktop.appearance"_qs, u"color-scheme"_qs,
                              QDBusVariant(QVariant::fromValue(scheme)));
    }

public Q_SLOTS:
    QDBusVariant Read(const QString &settingNamespace, const QString &key)
    {
        // The number is wrapped in two variants here, while SettingChanged carries it in one, so a
        // reader has to unwrap the two paths differently.
        if (settingNamespace == u"org.freedesktop.appearance" && key == u"color-scheme")
            return QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant::fromValue(colorScheme))));
        return QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant::fromValue(0u))));
    }

Q_SIGNALS:
    void SettingChanged(const QString &settingNamespace, const QString &key, const QDBusVariant &value);
};

class TestAppearancePortal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void portalDecidesAndFollowsChanges();

private:
    FakePortal m_portal;
};

void TestAppearancePortal::initTestCase()
{
    if (!QDBusConnection::sessionBus().isConnected())
        QSKIP("no private session bus could be started");
    // The portal on a connection of its own, so its signals travel through the bus.
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"portal"_qs);
    QVERIFY(bus.isConnected());
    // The object is registered before the service name, so whoever sees the name appear finds the
    // object already there.
    QVERIFY(bus.registerObject(u"/org/freedesktop/portal/desktop"_qs, &m_portal,
                               QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
    QVERIFY(bus.registerService(u"org.freedesktop.portal.Desktop"_qs));
}

void TestAppearancePortal::portalDecidesAndFollowsChanges()
{
    QPalette light;
    light.setColor(QPalette::Window, QColor(236, 236, 236));
    QGuiApplication::setPalette(light);

    Appearance appearance;
    QVERIFY(!appearance.isDark()); // the palette, until the portal answers
    QTRY_VERIFY(appearance.isDark());

    QSignalSpy changes(&appearance, &Appearance::isDarkChanged);
    m_portal.change(2);
    QTRY_COMPARE(changes.size(), 1);
    QVERIFY(!appearance.isDark());

    // No preference hands the choice back to the palette.
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(20, 20, 20));
    QGuiApplication::setPalette(dark);
    // A fixed wait, because the expected result is that nothing changes and there is no signal to
    // wait for.
    QTest::qWait(50);
    QVERIFY(!appearance.isDark()); // the portal's "light" still wins
    m_portal.change(0);
    QTRY_VERIFY(appearance.isDark());
}

int main(int argc, char **argv)
{
    // Declared before the application, so it is destroyed after it and the daemon outlives the
    // application object.
    const PrivateSessionBus bus;
    QGuiApplication app(argc, argv);
    TestAppearancePortal test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_appearanceportal.moc"
