/*
 * Checks where the light or dark answer comes from when the process has no session bus address:
 * first the mapping from a colour scheme number to an optional bool, then the live path from the
 * application palette through Appearance to its change signal. main clears the address before it
 * creates the application object, so it is already gone when the tests run.
 */
#include "HostPlatform/Desktop/Appearance.h"

#include <QGuiApplication>
#include <QPalette>
#include <QSignalSpy>
#include <QTest>

using namespace HostPlatform;

// Without a session bus the palette decides.
class TestAppearance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void colorSchemeValues();
    void followsThePalette();
};

void TestAppearance::colorSchemeValues()
{
    QCOMPARE(Appearance::darkFromColorScheme(1), std::optional<bool>(true));
    QCOMPARE(Appearance::darkFromColorScheme(2), std::optional<bool>(false));
    QCOMPARE(Appearance::darkFromColorScheme(0), std::nullopt); // no preference
    QCOMPARE(Appearance::darkFromColorScheme(7), std::nullopt);
}

void TestAppearance::followsThePalette()
{
    QPalette light;
    light.setColor(QPalette::Window, QColor(236, 236, 236));
    QGuiApplication::setPalette(light);
    Appearance appearance;
    QVERIFY(!appearance.isDark());
    QSignalSpy changes(&appearance, &Appearance::isDarkChanged);

    QPalette dark;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    QGuiApplication::setPalette(dark);
    QTRY_COMPARE(changes.size(), 1);
    QVERIFY(appearance.isDark());
    QCOMPARE(changes.first().first().toBool(), true);
    QCOMPARE(appearance.property("isDark").toBool(), true);

    // The spy counts from its creation: 1 after the switch to dark, 2 after the return to light,
    // with nothing added for the repeated dark palette.
    QGuiApplication::setPalette(dark); // no change, no signal
    QGuiApplication::setPalette(light);
    QTRY_COMPARE(changes.size(), 2);
    QVERIFY(!appearance.isDark());
}

int main(int argc, char **argv)
{
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    QGuiApplication app(argc, argv);
    TestAppearance test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_appearance.moc"
