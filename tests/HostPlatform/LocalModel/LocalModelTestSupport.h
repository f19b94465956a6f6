#pragma once

// Test helpers for anything that runs on the local model: a random-weight model made at test
// time, a layer configured over a folder of the test's own, and the loopback test server.
// Other tests include this header by its path from the tests folder.

#include "HostPlatform/LocalModel/LocalModel.h"
#include "HostPlatform/NodeRuntime.h"
#include "HostPlatform/UserDefaults.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFuture>
#include <QProcess>
#include <QThread>

#include <functional>
#include <memory>
#include <type_traits>

namespace LocalModelTesting {

inline QString sourceRoot()
{
    return QStringLiteral(QUILLBOX_SOURCE_DIR);
}

// Writes a tiny qwen2-shaped GGUF with random weights (a few hundred KB) and returns its path,
// or an empty string when node or the generator failed.
// `extra` passes more options to the generator, such as a longer "--context".
inline QString makeModel(const QString &folder, const QString &name = QStringLiteral("tiny.gguf"),
                         const QString &shape = QStringLiteral("tiny"), int seed = 7, const QStringList &extra = {})
{
    QDir().mkpath(folder);
    const QString path = QDir(folder).absoluteFilePath(name);
    QProcess generator;
    generator.start(HostPlatform::nodeProgram(), QStringList{sourceRoot() + QStringLiteral("/tools/make-gguf.mjs"), shape, path,
                                                        QStringLiteral("--seed"), QString::number(seed)}
                                                + extra);
    if (!generator.waitForFinished(600'000) || generator.exitCode() != 0)
        return {};
    return path;
}

inline HostPlatform::LocalModelConfiguration configuration(HostPlatform::UserDefaults *defaults, const QString &dataFolder)
{
    HostPlatform::LocalModelConfiguration configuration = HostPlatform::LocalModelConfiguration::standard();
    configuration.defaults = defaults;
    configuration.dataFolder = dataFolder;
    return configuration;
}

// A layer over its own defaults file and data folder.
struct ModelSetup
{
    std::unique_ptr<HostPlatform::UserDefaults> defaults;
    std::unique_ptr<HostPlatform::LocalModel> model;
};

inline ModelSetup makeSetup(const QString &defaultsFile, const QString &dataFolder,
                            const std::function<void(HostPlatform::LocalModelConfiguration &)> &adjust = {},
                            const QVariantMap &settings = {})
{
    ModelSetup setup;
    setup.defaults = std::make_unique<HostPlatform::UserDefaults>(defaultsFile);
    for (auto it = settings.begin(); it != settings.end(); ++it)
        setup.defaults->setValue(it.key(), it.value());
    HostPlatform::LocalModelConfiguration config = configuration(setup.defaults.get(), dataFolder);
    if (adjust)
        adjust(config);
    setup.model = std::make_unique<HostPlatform::LocalModel>(config);
    return setup;
}

// The reason once the background look has had its say (loading only while it runs).
inline std::optional<HostPlatform::LocalModelReason> settledReason(HostPlatform::LocalModel &model)
{
    std::optional<HostPlatform::LocalModelReason> reason = model.unavailableReason();
    QDeadlineTimer deadline(20'000);
    while (reason == HostPlatform::LocalModelReason::loading && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
        reason = model.unavailableReason();
    }
    return reason;
}

// The failure of a result, for test messages; empty for a success.
template <typename T>
const char *why(const HostPlatform::LocalModelResult<T> &result)
{
    static QByteArray text;
    text = result ? QByteArray() : result.error().description().toUtf8();
    return text.constData();
}

// This process's children whose command line holds `marker`, found through /proc.
inline QList<qint64> childProcesses(const QByteArray &marker)
{
    QList<qint64> found;
    QDirIterator tasks(QStringLiteral("/proc/self/task"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (tasks.hasNext()) {
        QFile children(tasks.next() + QStringLiteral("/children"));
        if (!children.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &pid : children.readAll().split(' ')) {
            QFile command(QStringLiteral("/proc/%1/cmdline").arg(QString::fromLatin1(pid.trimmed())));
            if (!pid.trimmed().isEmpty() && command.open(QIODevice::ReadOnly) && command.readAll().contains(marker))
                found.append(pid.trimmed().toLongLong());
        }
    }
    return found;
}

// Runs the event loop until the future finishes (or the time is up) and returns its result.
template <typename T>
T await(QFuture<T> future, int milliseconds = 60'000)
{
    QDeadlineTimer deadline(milliseconds);
    while (!future.isFinished() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    QCoreApplication::processEvents();
    if (!future.isFinished()) {
        if constexpr (std::is_constructible_v<T, std::unexpected<HostPlatform::LocalModelError>>)
            return std::unexpected(HostPlatform::LocalModelError::generation(QStringLiteral("test: no answer in time")));
        else
            return T{};
    }
    return future.result();
}

// tools/local-model-test-server.mjs on 127.0.0.1 and an ephemeral port.
class TestServer
{
public:
    // `mode`: ok, loading, overlong, redirect, scripted, die or hold; `model` is needed for ok.
    // `extra` passes the server's options, such as "--port", "--log" or "--unframed".
    bool start(const QString &mode, const QString &model = {}, const QStringList &extra = {})
    {
        QStringList arguments{sourceRoot() + QStringLiteral("/tools/local-model-test-server.mjs"), QStringLiteral("--mode"), mode};
        if (!model.isEmpty())
            arguments << QStringLiteral("--model") << model;
        arguments << extra;
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start(HostPlatform::nodeProgram(), arguments);
        QDeadlineTimer deadline(60'000);
        while (!m_process.canReadLine() && !deadline.hasExpired() && m_process.state() != QProcess::NotRunning)
            m_process.waitForReadyRead(100);
        const QByteArray line = m_process.readLine().trimmed();
        if (!line.startsWith("listening "))
            return false;
        m_port = line.sliced(10).toInt();
        return m_port > 0;
    }

    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    int port() const { return m_port; }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }

    ~TestServer() { stop(); }

private:
    QProcess m_process;
    int m_port = 0;
};

} // namespace LocalModelTesting
