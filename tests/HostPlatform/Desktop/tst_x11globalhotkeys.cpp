#include "HostPlatform/Desktop/X11GlobalHotKeys.h"

#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>

using namespace HostPlatform;
using namespace Qt::StringLiterals;

namespace {

constexpr quint8 spaceKey = 57 + 8;
constexpr quint8 kKey = 37 + 8;

// An X server of the test's own, so the grabs meet no desktop and no other test.
struct PrivateDisplay
{
    QProcess server;
    QByteArray name;

    bool start()
    {
        // The server picks a free display and names it on its standard output.
        // Without -noreset the server starts over when the probe below disconnects, closing
        // whoever connected in between.
        server.start(u"Xvfb"_s, {u"-displayfd"_s, u"1"_s, u"-nolisten"_s, u"tcp"_s, u"-noreset"_s});
        if (!server.waitForStarted(2000))
            return false;
        QByteArray number;
        while (!number.contains('\n') && server.waitForReadyRead(5000))
            number += server.readAllStandardOutput();
        if (!number.contains('\n'))
            return false;
        name = ':' + number.trimmed();
        xcb_connection_t *probe = xcb_connect(name.constData(), nullptr);
        const bool up = !xcb_connection_has_error(probe);
        xcb_disconnect(probe);
        return up;
    }
    ~PrivateDisplay()
    {
        server.terminate();
        server.waitForFinished(3000);
    }
};

// Another application on the same display.
struct OtherClient
{
    xcb_connection_t *connection;
    xcb_window_t root;

    explicit OtherClient(const QByteArray &display)
        : connection(xcb_connect(display.constData(), nullptr))
        , root(xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root)
    {
    }
    ~OtherClient() { xcb_disconnect(connection); }

    bool grab(quint8 keycode, quint16 mask)
    {
        xcb_generic_error_t *error = xcb_request_check(
            connection, xcb_grab_key_checked(connection, 1, root, mask, keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        std::free(error);
        return !error;
    }
    void ungrab(quint8 keycode, quint16 mask)
    {
        xcb_ungrab_key(connection, keycode, root, mask);
        // A round trip, so the server has let go before anyone else asks.
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
};

} // namespace

class TestX11GlobalHotKeys : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void grabsAndReportsTakenChords();
    void pressesReachTheirSlot();
    void silencedSlotsLetGo();

private:
    bool press(quint8 keycode, quint16 state);
    // Waits until the server has done what this client asked, before another client asks.
    void sync() { std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr)); }

    PrivateDisplay m_display;
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
    std::unique_ptr<X11GlobalHotKeys> m_hotKeys;
};

void TestX11GlobalHotKeys::initTestCase()
{
    if (!m_display.start())
        QSKIP("no X server could be started");
    m_connection = xcb_connect(m_display.name.constData(), nullptr);
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    m_hotKeys = std::make_unique<X11GlobalHotKeys>(m_connection, m_root);
}

void TestX11GlobalHotKeys::cleanupTestCase()
{
    m_hotKeys.reset();
    if (m_connection)
        xcb_disconnect(m_connection);
}

bool TestX11GlobalHotKeys::press(quint8 keycode, quint16 state)
{
    xcb_key_press_event_t event{};
    event.response_type = XCB_KEY_PRESS;
    event.detail = keycode;
    event.root = m_root;
    event.event = m_root;
    event.state = state;
    return m_hotKeys->nativeEventFilter("xcb_generic_event_t", &event, nullptr);
}

void TestX11GlobalHotKeys::grabsAndReportsTakenChords()
{
    OtherClient other(m_display.name);
    QCOMPARE(m_hotKeys->grab(1, {spaceKey, Qt::AltModifier, {}}), GlobalHotKeyStatus::registered);
    // Held with and without the lock keys, so nobody else gets any of them.
    QVERIFY(!other.grab(spaceKey, XCB_MOD_MASK_1));
    QVERIFY(!other.grab(spaceKey, XCB_MOD_MASK_1 | XCB_MOD_MASK_2));
    m_hotKeys->release(1);
    sync();
    QVERIFY(other.grab(spaceKey, XCB_MOD_MASK_1));
    other.ungrab(spaceKey, XCB_MOD_MASK_1);

    // Another application holds Ctrl+Alt+K with Caps Lock only: taken, and the variants
    // that could be had are let go again.
    QVERIFY(other.grab(kKey, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_LOCK));
    QCOMPARE(m_hotKeys->grab(2, {kKey, Qt::ControlModifier | Qt::AltModifier, {}}), GlobalHotKeyStatus::taken);
    sync();
    QVERIFY(other.grab(kKey, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1));
    QVERIFY(!press(kKey, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1)); // nothing of ours
    QCOMPARE(m_hotKeys->grab(2, {3, Qt::AltModifier, {}}), GlobalHotKeyStatus::unavailable); // no such key
}

void TestX11GlobalHotKeys::pressesReachTheirSlot()
{
    QCOMPARE(m_hotKeys->grab(1, {spaceKey, Qt::AltModifier, {}}), GlobalHotKeyStatus::registered);
    QCOMPARE(m_hotKeys->grab(3, {spaceKey, Qt::MetaModifier, {}}), GlobalHotKeyStatus::registered);
    QSignalSpy activated(m_hotKeys.get(), &GlobalHotKeyBackEnd::activated);
    QVERIFY(press(spaceKey, XCB_MOD_MASK_1 | XCB_MOD_MASK_2)); // Num Lock on
    QVERIFY(press(spaceKey, XCB_MOD_MASK_4));
    QVERIFY(!press(spaceKey, XCB_MOD_MASK_1 | XCB_MOD_MASK_SHIFT)); // another chord
    QCOMPARE(activated.size(), 2);
    QCOMPARE(activated[0][0].toUInt(), 1u);
    QCOMPARE(activated[1][0].toUInt(), 3u);
    m_hotKeys->release(3);
}

void TestX11GlobalHotKeys::silencedSlotsLetGo()
{
    OtherClient other(m_display.name);
    QCOMPARE(m_hotKeys->grab(1, {spaceKey, Qt::AltModifier, {}}), GlobalHotKeyStatus::registered);
    QSignalSpy activated(m_hotKeys.get(), &GlobalHotKeyBackEnd::activated);
    m_hotKeys->setSilenced(true);
    sync();
    // The recorder must be able to take the chord: nobody holds it now.
    QVERIFY(other.grab(spaceKey, XCB_MOD_MASK_1));
    other.ungrab(spaceKey, XCB_MOD_MASK_1);
    press(spaceKey, XCB_MOD_MASK_1);
    QCOMPARE(activated.size(), 0);
    m_hotKeys->setSilenced(false);
    sync();
    QVERIFY(!other.grab(spaceKey, XCB_MOD_MASK_1));
    press(spaceKey, XCB_MOD_MASK_1);
    QCOMPARE(activated.size(), 1);
}

QTEST_MAIN(TestX11GlobalHotKeys)
#include "tst_x11globalhotkeys.moc"
