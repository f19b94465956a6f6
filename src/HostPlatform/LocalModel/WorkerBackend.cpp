/*
 * Drives a Node child process that runs the model, exchanging JSON messages, one a line, over
 * stdin and stdout. A call first passes whenChecked, which settles the state of the runtime and
 * the file. Then send stores it in m_pending under an id and starts the worker if none runs, and
 * onMessage matches replies to it by that id. Three timers watch for a silent worker, an idle one
 * and cancelled calls. Callers' functions run inside these methods, so changes to m_worker and
 * m_pending have to be in place before they are called.
 */
#include "HostPlatform/LocalModel/WorkerBackend.h"

#include "HostPlatform/LocalModel/GgufFile.h"

#include <QFile>
#include <QFileInfo>

namespace HostPlatform {

namespace {

constexpr int minimumNodeMajor = 20;

QByteArray line(const JsonValue &message)
{
    return JsonSerialization::write(message).value_or(QByteArray()) + '\n';
}

LocalModelError replyError(const JsonValue &reply)
{
    const QString kind = reply.value(u"error").toString();
    if (kind == u"contextExceeded")
        return LocalModelError::contextExceeded();
    if (kind == u"cancelled")
        return LocalModelError::cancelled();
    // Any kind without an error of its own becomes a generation error with the worker's message,
    // or a stock text if that is empty.
    const QString message = reply.value(u"message").toString();
    return LocalModelError::generation(message.isEmpty() ? QStringLiteral("the model worker failed") : message);
}

} // namespace

WorkerBackend::WorkerBackend(WorkerSetup setup, QObject *parent)
    : LocalModelBackend(parent),
      m_setup(std::move(setup)),
      m_watchdog(new QTimer(this)),
      m_idle(new QTimer(this)),
      m_cancelPoll(new QTimer(this))
{
    // A quarter of the timeout, held between 50 and 1000 ms: the default 30000 gives 7500, so
    // 1000, while 400 gives 100.
    m_watchdog->setInterval(qBound(50, m_setup.heartbeatTimeoutMs / 4, 1000));
    connect(m_watchdog, &QTimer::timeout, this, [this] {
        if (m_worker && m_lastLine.elapsed() > m_setup.heartbeatTimeoutMs) {
            // The worker goes before the calls fail, so a call repeated from a failure callback
            // gets a new one.
            stopWorker(false);
            failAll(LocalModelError::interrupted(QStringLiteral("the model worker stopped answering")));
        }
    });
    m_idle->setSingleShot(true);
    m_idle->setInterval(m_setup.idleTimeoutMs);
    connect(m_idle, &QTimer::timeout, this, [this] {
        if (m_pending.isEmpty())
            stopWorker();
    });
    m_cancelPoll->setInterval(50);
    connect(m_cancelPoll, &QTimer::timeout, this, &WorkerBackend::pollCancellations);
}

WorkerBackend::~WorkerBackend()
{
    if (m_runtimeCheck) {
        // Disconnected first, or the finished handler would run the waiting calls on an object
        // being destroyed.
        m_runtimeCheck->disconnect(this);
        m_runtimeCheck->kill();
        m_runtimeCheck->waitForFinished(1000);
    }
    stopWorker();
    failAll(LocalModelError::cancelled());
}

void WorkerBackend::setModelFile(const QString &path)
{
    if (path == m_modelFile)
        return;
    reset();
    m_modelFile = path;
}

void WorkerBackend::reset()
{
    stopWorker();
    failAll(LocalModelError::generation(QStringLiteral("the model changed")));
    m_contextSize.reset();
    // Unset means unchecked, so the next call looks at Node and its modules again.
    m_runtime.reset();
    // A memory verdict may not hold any more once settings or files changed; an invalid
    // file stays invalid while it is the same file.
    for (auto it = m_verdicts.begin(); it != m_verdicts.end();) {
        if (*it == LocalModelReason::notEnoughMemory)
            it = m_verdicts.erase(it);
        else
            ++it;
    }
}

// Size and modification time join the path, so a file replaced in place gets a new signature and
// old verdicts no longer apply to it.
QString WorkerBackend::fileSignature() const
{
    const QFileInfo info(m_modelFile);
    return QStringLiteral("%1|%2|%3").arg(info.absoluteFilePath()).arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch());
}

std::optional<LocalModelReason> WorkerBackend::fileVerdict() const
{
    // A missing file is looked for on each call and not stored as a verdict, so one installed
    // later is seen without a reset.
    if (m_modelFile.isEmpty() || !QFileInfo(m_modelFile).isFile())
        return LocalModelReason::modelNotInstalled;
    if (auto it = m_verdicts.constFind(fileSignature()); it != m_verdicts.constEnd())
        return *it;
    return std::nullopt;
}

void WorkerBackend::publish()
{
    LocalModelProbe state;
    // Two optionals are nested here: the outer is unset before the check, the inner empty when the
    // runtime is fine. A runtime reason goes before a file one; while the check is open, loading
    // stands in unless the file already has a reason.
    state.reason = m_runtime && *m_runtime ? *m_runtime : fileVerdict();
    if (!m_runtime)
        state.reason = state.reason.value_or(LocalModelReason::loading);
    state.contextSize = m_contextSize;
    Q_EMIT probed(state);
}

void WorkerBackend::probe()
{
    // The file is read only while no verdict and no size is known. A length of 32768 shows as
    // 8192, one of 4096 stays; a file that cannot be read is not tried again until its signature
    // changes.
    if (!fileVerdict() && !m_contextSize) {
        // The training context, capped as the worker caps it, until the worker tells.
        if (auto file = GgufFile::read(m_modelFile)) {
            if (file->contextLength)
                m_contextSize = qMin(*file->contextLength, 8192);
        } else {
            m_verdicts.insert(fileSignature(), LocalModelReason::modelInvalid);
        }
    }
    whenChecked([this](std::optional<LocalModelReason>) { publish(); });
}

// Runs `next` before returning when the runtime is known, and from the end of the check when it is
// not, so callers must be ready for both.
void WorkerBackend::whenChecked(std::function<void(std::optional<LocalModelReason>)> next)
{
    if (m_runtime) {
        next(*m_runtime ? *m_runtime : fileVerdict());
        return;
    }
    m_waiting.append(std::move(next));
    checkRuntime();
}

void WorkerBackend::checkRuntime()
{
    // The check under way will answer everyone in m_waiting, so no second process is needed.
    if (m_runtimeCheck)
        return;
    const bool modulesPresent = m_setup.runtimeModules.isEmpty()
                                || (QFile::exists(m_setup.runtimeModules + QStringLiteral("/node-llama-cpp/package.json"))
                                    && QFile::exists(m_setup.runtimeModules + QStringLiteral("/@node-llama-cpp/linux-x64/package.json")));
    m_runtimeCheck = new QProcess(this);
    m_runtimeCheck->setStandardErrorFile(QProcess::nullDevice());
    auto done = [this, modulesPresent](bool started) {
        QProcess *check = std::exchange(m_runtimeCheck, nullptr);
        const QByteArray version = started ? check->readAllStandardOutput().trimmed() : QByteArray();
        check->deleteLater();
        // `22.3.0` gives 22 and passes. A check that did not start leaves empty text, which reads
        // as 0 and counts as a missing runtime.
        const int major = version.split('.').value(0).toInt();
        m_runtime = (modulesPresent && major >= minimumNodeMajor) ? std::optional<LocalModelReason>()
                                                                  : std::optional(LocalModelReason::runtimeMissing);
        // m_runtime is set by now, so a waiting call that asks again is answered at once and not
        // added to the list being walked.
        for (auto &next : std::exchange(m_waiting, {}))
            next(*m_runtime ? *m_runtime : fileVerdict());
    };
    connect(m_runtimeCheck, &QProcess::finished, this, [done] { done(true); });
    connect(m_runtimeCheck, &QProcess::errorOccurred, this, [this, done](QProcess::ProcessError error) {
        // A process that failed to start sends no finished signal, so the check ends here; after
        // other errors the kill brings that signal.
        if (error == QProcess::FailedToStart)
            done(false);
        else if (m_runtimeCheck)
            m_runtimeCheck->kill();
    });
    // Bound to the process object, so the timer cannot fire once that is deleted. A killed check
    // ends through the finished signal.
    QTimer::singleShot(10'000, m_runtimeCheck, [check = m_runtimeCheck] { check->kill(); });
    m_runtimeCheck->start(m_setup.nodeProgram, {QStringLiteral("-p"), QStringLiteral("process.versions.node")});
}

bool WorkerBackend::ensureWorker()
{
    if (m_worker)
        return true;
    m_worker = new QProcess(this);
    m_worker->setStandardErrorFile(QProcess::nullDevice());
    // A half line left by an earlier worker must not join the first line of this one.
    m_reader = {};
    connect(m_worker, &QProcess::readyReadStandardOutput, this, &WorkerBackend::onOutput);
    connect(m_worker, &QProcess::finished, this, [this, worker = m_worker] {
        if (worker != m_worker)
            return;
        m_worker = nullptr;
        worker->deleteLater();
        m_watchdog->stop();
        // The calls it held end here; the next call starts a new worker.
        failAll(LocalModelError::interrupted(QStringLiteral("the model worker ended")));
    });
    connect(m_worker, &QProcess::errorOccurred, this, [this, worker = m_worker](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart || worker != m_worker)
            return;
        m_worker = nullptr;
        worker->deleteLater();
        m_watchdog->stop();
        m_runtime = std::optional(LocalModelReason::runtimeMissing);
        publish();
        failAll(LocalModelError::unavailable(LocalModelReason::runtimeMissing));
    });
    // Silence is counted from the start, so a worker that never writes a line is caught too.
    m_lastLine.start();
    m_watchdog->start();
    m_worker->start(m_setup.nodeProgram, {m_setup.script, m_modelFile});
    // A start that fails at once clears m_worker in the error handler, so the pointer is read
    // again.
    return m_worker != nullptr;
}

void WorkerBackend::stopWorker(bool gently)
{
    m_idle->stop();
    m_watchdog->stop();
    // With m_worker cleared and the signals cut, the finished handler does not fail the calls;
    // they stay in m_pending for whoever stops the worker to fail. The waits below block this
    // thread, for up to 2000 plus 1000 ms when gentle.
    QProcess *worker = std::exchange(m_worker, nullptr);
    if (!worker)
        return;
    worker->disconnect(this);
    // Closing stdin asks the worker to free the model and exit; one that does not is killed.
    if (gently)
        worker->closeWriteChannel();
    if (!gently || !worker->waitForFinished(2000)) {
        worker->kill();
        worker->waitForFinished(1000);
    }
    worker->deleteLater();
}

int WorkerBackend::send(JsonValue::Object request, Pending pending)
{
    // The count goes on across workers, so a new call does not get an earlier one's id.
    const int id = m_nextId++;
    request.prepend({QStringLiteral("id"), id});
    m_idle->stop();
    if (pending.cancellable)
        m_cancelPoll->start();
    // Stored before the worker starts: if the start fails at once, failAll must find this call to
    // answer it.
    m_pending.insert(id, std::move(pending));
    if (ensureWorker() && m_worker)
        m_worker->write(line(request));
    return id;
}

void WorkerBackend::onOutput()
{
    if (!m_worker)
        return;
    QProcess *worker = m_worker;
    const QByteArray bytes = worker->readAllStandardOutput();
    const QList<JsonValue> messages = m_reader.feed(bytes);
    for (const JsonValue &message : messages) {
        // Any message counts as a sign of life, not just a heartbeat.
        m_lastLine.start();
        onMessage(message);
        // Handling the message may have stopped or replaced the worker; the rest of the batch came
        // from the old one and is dropped.
        if (worker != m_worker)
            return;
    }
}

void WorkerBackend::onMessage(const JsonValue &message)
{
    const QString event = message.value(u"event").toString();
    if (event == u"heartbeat")
        return;
    if (event == u"loaded") {
        if (const JsonValue *size = message.find(u"contextSize"); size && size->isInteger())
            m_contextSize = int(size->toInteger());
        publish();
        return;
    }
    if (event == u"loadFailed") {
        const QString kind = message.value(u"reason").toString();
        const LocalModelReason reason = kind == u"memory"    ? LocalModelReason::notEnoughMemory
                                        : kind == u"runtime" ? LocalModelReason::runtimeMissing
                                                             : LocalModelReason::modelInvalid;
        // A runtime fault holds for every file and goes to m_runtime; memory and invalid verdicts
        // belong to this file's signature. An unknown kind counts as invalid.
        if (reason == LocalModelReason::runtimeMissing)
            m_runtime = std::optional(reason);
        else
            m_verdicts.insert(fileSignature(), reason);
        stopWorker();
        // Published first: whoever is told of the refusal and then asks why must read the same reason.
        publish();
        failAll(LocalModelError::unavailable(reason));
        return;
    }
    const JsonValue *id = message.find(u"id");
    if (!id || !id->isInteger())
        return;
    auto it = m_pending.find(int(id->toInteger()));
    if (it == m_pending.end())
        return; // cancelled here already
    // A chunk is only a part, so the call stays in the table until a reply without one.
    if (message.contains(u"chunk")) {
        it->onReply(message);
        return;
    }
    // Copied and removed first, as onReply may send another call and change the table.
    const Pending pending = *it;
    m_pending.erase(it);
    pending.onReply(message);
    activityEnded();
}

void WorkerBackend::failAll(const LocalModelError &error)
{
    // Taking the table first lets a callback send new calls without changing the one walked here.
    const QHash<int, Pending> pending = std::exchange(m_pending, {});
    for (const Pending &call : pending)
        call.onFailure(error);
    m_cancelPoll->stop();
}

void WorkerBackend::pollCancellations()
{
    bool anyCancellable = false;
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (!it->cancellable || !it->cancellation.isCancelled()) {
            anyCancellable |= it->cancellable;
            ++it;
            continue;
        }
        // The caller is answered without waiting for the worker. For call 7 the worker gets target
        // 7, and a late reply with id 7 finds no entry and is ignored.
        if (m_worker)
            m_worker->write(line(JsonValue::Object{{QStringLiteral("op"), QStringLiteral("cancel")},
                                                   {QStringLiteral("target"), it.key()}}));
        const Pending pending = *it;
        it = m_pending.erase(it);
        pending.onFailure(LocalModelError::cancelled());
    }
    if (!anyCancellable)
        m_cancelPoll->stop();
    activityEnded();
}

void WorkerBackend::activityEnded()
{
    // Starting again gives the full idle time from the last finished call; send stops the timer.
    if (m_pending.isEmpty() && m_worker)
        m_idle->start();
}

void WorkerBackend::countTokens(const QString &text, std::function<void(std::expected<int, LocalModelError>)> done)
{
    whenChecked([this, text, done](std::optional<LocalModelReason> reason) {
        if (reason)
            return done(std::unexpected(LocalModelError::unavailable(*reason)));
        Pending pending;
        // What the worker answers, errors included, comes through onReply; onFailure is for calls
        // ended on this side.
        pending.onReply = [done](const JsonValue &reply) {
            if (reply.contains(u"error"))
                return done(std::unexpected(replyError(reply)));
            done(int(reply.value(u"count").toInteger()));
        };
        pending.onFailure = [done](const LocalModelError &error) { done(std::unexpected(error)); };
        send({{QStringLiteral("op"), QStringLiteral("tokenize")}, {QStringLiteral("text"), text}}, std::move(pending));
    });
}

void WorkerBackend::prewarm(const QString &instructions, const QString &prefix)
{
    whenChecked([this, instructions, prefix](std::optional<LocalModelReason> reason) {
        if (reason)
            return;
        Pending pending;
        // Nobody waits for the result, yet both functions must be set: they are called unchecked,
        // and an empty std::function throws.
        pending.onReply = [](const JsonValue &) {};
        pending.onFailure = [](const LocalModelError &) {};
        send({{QStringLiteral("op"), QStringLiteral("prewarm")},
              {QStringLiteral("instructions"), instructions},
              {QStringLiteral("prefix"), prefix}},
             std::move(pending));
    });
}

void WorkerBackend::generate(LocalModelGeneration generation)
{
    auto call = std::make_shared<LocalModelGeneration>(std::move(generation));
    whenChecked([this, call](std::optional<LocalModelReason> reason) {
        if (reason)
            return call->onFinished(std::unexpected(LocalModelError::unavailable(*reason)));
        // A cancel may have come during the runtime check; no request is sent then.
        if (call->cancellation.isCancelled())
            return call->onFinished(std::unexpected(LocalModelError::cancelled()));
        JsonValue::Object request{{QStringLiteral("op"), QStringLiteral("generate")},
                                  {QStringLiteral("instructions"), call->instructions},
                                  {QStringLiteral("prompt"), call->prompt},
                                  {QStringLiteral("stream"), bool(call->onChunk)}};
        const LocalModelOptions &options = call->options;
        // A limit of 0 or below goes out as 1. Options that are not set are left out of the
        // request.
        if (options.maximumResponseTokens)
            request.append({QStringLiteral("maxTokens"), qMax(1, *options.maximumResponseTokens)});
        if (options.temperature)
            request.append({QStringLiteral("temperature"), *options.temperature});
        if (options.sampling == LocalModelOptions::Sampling::greedy)
            request.append({QStringLiteral("greedy"), true});
        if (options.sampling == LocalModelOptions::Sampling::seeded)
            request.append({QStringLiteral("seed"), qint64(options.seed)});
        if (options.interactive)
            request.append({QStringLiteral("interactive"), true});
        if (call->schema)
            request.append({QStringLiteral("schema"), *call->schema});
        Pending pending;
        // Makes send start the cancel poll and pollCancellations look at the token.
        pending.cancellable = true;
        pending.cancellation = call->cancellation;
        pending.onReply = [call](const JsonValue &reply) {
            if (const JsonValue *chunk = reply.find(u"chunk")) {
                if (call->onChunk)
                    call->onChunk(chunk->toString());
                return;
            }
            if (reply.contains(u"error"))
                return call->onFinished(std::unexpected(replyError(reply)));
            LocalModelRawAnswer answer;
            answer.text = reply.value(u"text").toString();
            answer.promptTokens = int(reply.value(u"promptTokens").toInteger());
            answer.outputTokens = int(reply.value(u"outputTokens").toInteger());
            answer.stoppedAtLimit = reply.value(u"stoppedAtLimit").toBool();
            call->onFinished(answer);
        };
        pending.onFailure = [call](const LocalModelError &error) { call->onFinished(std::unexpected(error)); };
        send(std::move(request), std::move(pending));
    });
}

} // namespace HostPlatform
