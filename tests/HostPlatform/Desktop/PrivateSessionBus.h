#pragma once

// A private session bus for one test process, so portal tests never meet a real desktop.
// Made before the application object; the bus daemon ends with it.

#include <QByteArray>
#include <QtGlobal>

#include <csignal>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <utility>

// Starts a private bus daemon as a child of this process (so it is reaped), returning
// its pid and address, or pid 0 when none could start.
inline std::pair<pid_t, QByteArray> startBus()
{
    int fds[2];
    if (pipe(fds) != 0)
        return {0, {}};
    const pid_t pid = fork();
    if (pid == 0) {
        ::close(fds[0]);
        const QByteArray printAddress = "--print-address=" + QByteArray::number(fds[1]);
        execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", printAddress.constData(),
               static_cast<char *>(nullptr));
        _exit(127);
    }
    ::close(fds[1]);
    QByteArray address;
    char buffer[256];
    ssize_t got = 0;
    while (!address.contains('\n') && (got = ::read(fds[0], buffer, sizeof buffer)) > 0)
        address.append(buffer, got);
    ::close(fds[0]);
    if (pid < 0)
        return {0, {}};
    if (!address.contains('\n')) {
        ::waitpid(pid, nullptr, 0);
        return {0, {}};
    }
    return {pid, address.trimmed()};
}

class PrivateSessionBus
{
public:
    PrivateSessionBus()
    {
        const auto [daemon, address] = startBus();
        m_daemon = daemon;
        if (daemon > 0)
            qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        else
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    ~PrivateSessionBus()
    {
        if (m_daemon > 0) {
            ::kill(m_daemon, SIGTERM);
            ::waitpid(m_daemon, nullptr, 0);
        }
    }
    PrivateSessionBus(const PrivateSessionBus &) = delete;
    PrivateSessionBus &operator=(const PrivateSessionBus &) = delete;

private:
    pid_t m_daemon = 0;
};
