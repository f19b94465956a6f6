#pragma once

#include "HostPlatform/LocalModel/LocalModelBackend.h"
#include "HostPlatform/LocalModel/WorkerLineReader.h"

#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QTimer>

namespace HostPlatform {

struct WorkerSetup
{
    QString nodeProgram;    // Node 20 or later
    QString script;         // the worker script
    QString runtimeModules; // node_modules holding the runtime; empty skips that check
    int heartbeatTimeoutMs = 30'000;
    int idleTimeoutMs = 5 * 60'000;
};

// The model in a Node worker process: started on first use with the chosen file, kept while
// calls come, ended after its idle time. A worker that stops beating is killed, and the calls
// it held fail as interrupted, as they do when it crashes; the next call starts a new one.
class WorkerBackend final : public LocalModelBackend
{
    Q_OBJECT

public:
    explicit WorkerBackend(WorkerSetup setup, QObject *parent = nullptr);
    ~WorkerBackend() override;

    void setModelFile(const QString &path);

    void probe() override;
    void countTokens(const QString &text, std::function<void(std::expected<int, LocalModelError>)> done) override;
    void prewarm(const QString &instructions, const QString &prefix) override;
    void generate(LocalModelGeneration generation) override;
    void reset() override;

private:
    struct Pending
    {
        std::function<void(const JsonValue &reply)> onReply;
        std::function<void(const LocalModelError &)> onFailure;
        CancellationToken cancellation;
        bool cancellable = false;
    };

    // Runs `next` with the reason the worker cannot serve the current file, or none.
    void whenChecked(std::function<void(std::optional<LocalModelReason>)> next);
    void checkRuntime();
    std::optional<LocalModelReason> fileVerdict() const;
    QString fileSignature() const;
    void publish();

    int send(JsonValue::Object request, Pending pending);
    bool ensureWorker();
    void onOutput();
    void onMessage(const JsonValue &message);
    void failAll(const LocalModelError &error);
    void stopWorker(bool gently = true);
    void pollCancellations();
    void activityEnded();

    WorkerSetup m_setup;
    QString m_modelFile;
    std::optional<std::optional<LocalModelReason>> m_runtime; // unset until checked
    QProcess *m_runtimeCheck = nullptr;
    QList<std::function<void(std::optional<LocalModelReason>)>> m_waiting;
    QHash<QString, LocalModelReason> m_verdicts; // per file signature, from the loader
    std::optional<int> m_contextSize;

    QProcess *m_worker = nullptr;
    WorkerLineReader m_reader;
    QElapsedTimer m_lastLine;
    QTimer *m_watchdog;
    QTimer *m_idle;
    QTimer *m_cancelPoll;
    QHash<int, Pending> m_pending;
    int m_nextId = 1;
};

} // namespace HostPlatform
