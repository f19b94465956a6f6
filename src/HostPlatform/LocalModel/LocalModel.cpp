/*
 * Decides which local model is in use, tracks whether it answers and sends it the app's requests.
 * refresh() turns settings and files into a choice, and a new choice clears the old verdict and
 * starts a probe; onProbed() takes the result, and announce() merges choice and verdict into one
 * reason. That state stays on the LocalModel's own thread, while both backends live on m_thread
 * and are reached through queued calls, where instructions, prompts and texts to count first pass
 * the outgoing mask. LocalModelSession turns the callbacks of generate() into futures, and
 * LocalModelWatch keeps the periodic recheck running while a screen shows.
 */
#include "HostPlatform/LocalModel/LocalModel.h"

#include "HostPlatform/LocalModel/GgufFile.h"
#include "HostPlatform/LocalModel/LoopbackHttp.h"
#include "HostPlatform/LocalModel/ServerBackend.h"
#include "HostPlatform/LocalModel/StructuredAnswer.h"
#include "HostPlatform/LocalModel/WorkerBackend.h"
#include "HostPlatform/NodeRuntime.h"
#include "HostPlatform/UserDefaults.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QPromise>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

namespace HostPlatform {

namespace {

// Returns a future that is already finished, so a caller handles a refusal made before any backend
// was asked the same way as a late error.
template <typename T>
QFuture<LocalModelResult<T>> failed(const LocalModelError &error)
{
    QPromise<LocalModelResult<T>> promise;
    promise.start();
    promise.addResult(std::unexpected(error));
    promise.finish();
    return promise.future();
}

// Key for the cached GGUF check: path, size and modification time, such as
// "/m/a.gguf|1024|1700000000000". A file rewritten under the same path gets a new key and is
// looked at again.
QString signature(const QString &path)
{
    const QFileInfo info(path);
    return QStringLiteral("%1|%2|%3").arg(path).arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch());
}

} // namespace

LocalModelConfiguration LocalModelConfiguration::standard()
{
    LocalModelConfiguration configuration;
    // Held as a pointer to the shared settings, so later changes reach the model through
    // UserDefaults::changed. A configuration without defaults also works: the model then counts as
    // enabled, with no server and no chosen file.
    configuration.defaults = &UserDefaults::standard();
    configuration.dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    configuration.nodeProgram = HostPlatform::nodeProgram();
    configuration.workerScript = HostPlatform::hostPlatformFile(u"LocalModel/llama-worker.mjs");
    configuration.runtimeModules = HostPlatform::nodePackagesFolder();
    return configuration;
}

namespace {

// One mask for the whole process, shared by every LocalModel. Being local to the function, it is
// built on first use, whatever order other static objects are set up in.
LocalModel::OutgoingMask &outgoingMask()
{
    static LocalModel::OutgoingMask mask;
    return mask;
}

// The text as it may leave, or none when the mask withholds it.
std::optional<QString> outgoing(const QString &text)
{
    const LocalModel::OutgoingMask &mask = outgoingMask();
    // With no mask set, or for an empty text, the text passes unchanged. An empty optional can
    // therefore only come from the mask itself, and callers take it as a refusal to send.
    return mask && !text.isEmpty() ? mask(text) : std::optional<QString>(text);
}

LocalModelError withheld()
{
    return LocalModelError::generation(QStringLiteral("The text could not be checked for secrets in time, so it was not sent."));
}

} // namespace

void LocalModel::setOutgoingMask(OutgoingMask mask)
{
    outgoingMask() = std::move(mask);
}

LocalModel &LocalModel::shared()
{
    // The application object is the parent, so the model is destroyed with it, which also ends the
    // model's thread; the static pointer deletes nothing itself.
    static LocalModel *model = new LocalModel(LocalModelConfiguration::standard(), QCoreApplication::instance());
    return *model;
}

// The thread and both backends get no parent: Qt refuses to move an object with a parent to
// another thread, and the destructor has to delete them in its own order. The watcher and timer
// stay on this thread as children.
LocalModel::LocalModel(LocalModelConfiguration configuration, QObject *parent)
    : QObject(parent),
      m_configuration(std::move(configuration)),
      m_thread(new QThread),
      m_worker(new WorkerBackend({m_configuration.nodeProgram, m_configuration.workerScript,
                                  m_configuration.runtimeModules, m_configuration.heartbeatTimeoutMs,
                                  m_configuration.idleTimeoutMs})),
      m_server(new ServerBackend),
      m_watcher(new QFileSystemWatcher(this)),
      m_recheck(new QTimer(this))
{
    // Only the interval is set here; watched() starts the timer when the first watch becomes
    // active.
    m_recheck->setInterval(m_configuration.recheckIntervalMs);
    connect(m_recheck, &QTimer::timeout, this, &LocalModel::recheck);
    m_thread->setObjectName(QStringLiteral("Local model"));
    m_worker->moveToThread(m_thread);
    m_server->moveToThread(m_thread);
    m_thread->start();
    // The backend emits on its own thread, and naming this object as the context queues the call
    // to this one, so onProbed() needs no lock. While a server is chosen, the worker's verdicts
    // are dropped.
    connect(m_worker, &LocalModelBackend::probed, this, [this](const LocalModelProbe &probe) {
        if (!m_choice.server)
            onProbed(probe);
    });
    // A verdict on the server set before (its signal still on its way when the setting changed)
    // says nothing of the one set now.
    connect(m_server, &LocalModelBackend::probed, this, [this](const LocalModelProbe &probe) {
        if (m_choice.server && probe.server == m_choice.url)
            onProbed(probe);
    });
    if (m_configuration.defaults) {
        connect(m_configuration.defaults, &UserDefaults::changed, this, [this](const QString &key) {
            if (key.startsWith(u"ai.local."))
                refresh();
        });
    }
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { refresh(); });
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, [this] {
        // The same path with other content is another model.
        m_choice = {};
        // With the choice emptied just before, refresh() finds a difference even though the path
        // is the same, and so drops the old verdict and probes again.
        refresh();
    });
    // Runs last, as it uses the watcher, the backends and the probe connections. It also makes the
    // first announcement, on which unavailableReason() relies.
    refresh();
}

LocalModel::~LocalModel()
{
    // The backends are deleted on the thread they live on, and the blocking call waits until that
    // is done. The event loop must still be running for it, so quit() comes afterwards. Destroying
    // the model from m_thread itself would deadlock.
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, server = m_server] {
            delete worker;
            delete server;
        },
        Qt::BlockingQueuedConnection);
    m_thread->quit();
    // A QThread may not be deleted while it is still running.
    m_thread->wait();
    delete m_thread;
}

QString LocalModel::chosenModelFile() const
{
    const QString chosen = m_configuration.defaults
                               ? m_configuration.defaults->stringValue(QLatin1StringView(LocalModelSettings::modelPath)).value_or(QString())
                               : QString();
    // A setting of only spaces counts as none. A relative path is made absolute, so that comparing
    // choices and watching the file work on one spelling.
    return chosen.trimmed().isEmpty() ? QString() : QFileInfo(chosen.trimmed()).absoluteFilePath();
}

QString LocalModel::modelFile() const
{
    // A chosen file wins even when it does not exist: choose() then reports modelNotInstalled
    // instead of quietly using another model from the data folder.
    if (const QString chosen = chosenModelFile(); !chosen.isEmpty())
        return chosen;
    if (m_configuration.dataFolder.isEmpty())
        return {};
    const QDir folder(m_configuration.dataFolder);
    // Sorted by name so the pick is stable: of b.gguf and a.gguf, a.gguf is taken each time.
    const QStringList models = folder.entryList({QStringLiteral("*.gguf")}, QDir::Files | QDir::Readable, QDir::Name);
    return models.isEmpty() ? QString() : folder.absoluteFilePath(models.first());
}

// Settles the choice in order: switched off, then a server address, then a file. Nothing is asked
// of a backend here; a reason set here comes from settings and the file system alone.
LocalModel::Choice LocalModel::choose() const
{
    Choice choice;
    UserDefaults *defaults = m_configuration.defaults;
    if (defaults && !defaults->boolValue(QLatin1StringView(LocalModelSettings::enabled)).value_or(true)) {
        choice.reason = LocalModelReason::disabled;
        return choice;
    }
    const QString url = defaults ? defaults->stringValue(QLatin1StringView(LocalModelSettings::serverURL)).value_or(QString()).trimmed()
                                 : QString();
    if (!url.isEmpty()) {
        choice.server = true;
        choice.url = QUrl(url);
        // A refused address stays the choice, with server still true, so the user's server setting
        // is not silently replaced by a local file.
        if (LoopbackEndpoint::refusal(choice.url))
            choice.reason = LocalModelReason::serverUnreachable;
        return choice;
    }
    choice.file = modelFile();
    if (choice.file.isEmpty() || !QFileInfo(choice.file).isFile())
        choice.reason = LocalModelReason::modelNotInstalled;
    return choice;
}

void LocalModel::refresh()
{
    Choice choice = choose();
    if (!choice.server && !choice.reason && choice.reason != LocalModelReason::disabled) {
        const QString key = signature(choice.file);
        // refresh() runs before each request, so the header is read once per signature and the
        // result, good or bad, is kept.
        auto it = m_magic.constFind(key);
        if (it == m_magic.constEnd())
            it = m_magic.insert(key, GgufFile::looksLikeGguf(choice.file));
        if (!*it)
            choice.reason = LocalModelReason::modelInvalid;
    }
    // Of the reasons, only disabled counts as a change. A file that merely went missing or turned
    // out invalid keeps its earlier verdict, and announce() still picks up the new reason.
    const bool changed = choice.server != m_choice.server || choice.url != m_choice.url || choice.file != m_choice.file
                         || (choice.reason == LocalModelReason::disabled) != (m_choice.reason == LocalModelReason::disabled);
    m_choice = choice;

    QStringList paths;
    if (!m_configuration.dataFolder.isEmpty()) {
        // A new user's data folder does not exist yet: its nearest existing parent is watched
        // until it is made, so a model file put in it is still seen.
        QFileInfo folder(m_configuration.dataFolder);
        // Climbs one parent at a time: for /a/b/c with only /a present, /a is watched. The last
        // test stops the climb when a path has no parent left to go to.
        while (!folder.isDir() && !folder.isRoot() && folder.absolutePath() != folder.absoluteFilePath())
            folder = QFileInfo(folder.absolutePath());
        if (folder.isDir())
            paths.append(folder.absoluteFilePath());
    }
    if (!choice.file.isEmpty() && QFileInfo(choice.file).isFile())
        paths.append(choice.file);
    const QStringList watched = m_watcher->directories() + m_watcher->files();
    // The folder comes before the file in both lists, so they compare equal when nothing changed.
    // Qt drops a removed or replaced file from the watcher, which makes the lists differ and adds
    // it again.
    if (watched != paths) {
        if (!watched.isEmpty())
            m_watcher->removePaths(watched);
        if (!paths.isEmpty())
            m_watcher->addPaths(paths);
    }

    if (changed) {
        // Lets recheck() see that a refresh it called has already started a new probe.
        ++m_revision;
        m_probed = false;
        // Clearing this lets startProbe() below go ahead even if a probe of the previous choice
        // has not answered yet.
        m_probing = false;
        m_probeAgain = false;
        m_probeReason.reset();
        m_probeDetail.clear();
        m_readsImages = false;
        m_contextSize.reset();
        const QString file = choice.server ? QString() : choice.file;
        const QUrl url = choice.server ? choice.url : QUrl();
        // Posted before startProbe() posts the probe. Both backends live on the same thread, which
        // runs the calls in order, so the probe meets the new file or address. The backend not
        // chosen gets an empty one.
        QMetaObject::invokeMethod(m_worker, [worker = m_worker, server = m_server, file, url] {
            worker->setModelFile(file);
            server->setUrl(url);
        });
        Q_EMIT modelChanged();
        startProbe();
    }
    // Needed without a change too, since the reason may be new, such as a file found missing.
    announce();
}

void LocalModel::startProbe()
{
    if (m_probing || m_choice.reason == LocalModelReason::disabled)
        return;
    // A refused server address is never contacted. A file choice with a reason is still probed,
    // because the probe can find the runtime missing, which announce() ranks above a missing
    // model.
    if (m_choice.server && m_choice.reason)
        return;
    m_probing = true;
    LocalModelBackend *target = backend();
    QMetaObject::invokeMethod(target, [target] { target->probe(); });
}

void LocalModel::onProbed(const LocalModelProbe &probe)
{
    m_probed = true;
    m_probing = false;
    m_probeReason = probe.reason;
    m_probeDetail = probe.detail;
    m_readsImages = probe.readsImages;
    m_probedAt.start();
    // A verdict without a size keeps the one learnt earlier from the same choice; refresh() clears
    // it when the choice changes.
    if (probe.contextSize)
        m_contextSize = probe.contextSize;
    announce();
    // The flag is cleared before the new probe starts, so one request for another look leads to
    // one more probe and not to a loop.
    if (std::exchange(m_probeAgain, false))
        startProbe();
}

// The order is the ranking: disabled, runtime missing, the choice's own reason, still loading,
// then the probe's verdict. With no runtime and no model file, the user is told of the runtime
// first. An empty reason means the model is available.
void LocalModel::announce()
{
    std::optional<LocalModelReason> reason;
    if (m_choice.reason == LocalModelReason::disabled)
        reason = LocalModelReason::disabled;
    else if (!m_choice.server && m_probeReason == LocalModelReason::runtimeMissing)
        reason = LocalModelReason::runtimeMissing;
    else if (m_choice.reason)
        reason = m_choice.reason;
    else if (!m_probed)
        reason = LocalModelReason::loading;
    else
        reason = m_probeReason;
    if (m_announced && *m_announced == reason)
        return;
    // m_announced is an optional around an optional: the outer one is empty until the first call,
    // the inner one when there is no reason. The first call is recorded without a signal, as
    // nothing was known before it.
    const bool first = !m_announced;
    m_announced = reason;
    if (!first)
        Q_EMIT availabilityChanged();
}

void LocalModel::recheck()
{
    const auto revision = m_revision;
    refresh();
    if (m_revision != revision)
        return; // the settings changed, and the look they started is fresh
    // A probe under way may have looked before whatever prompted this recheck, so another follows
    // it instead of running beside it.
    if (m_probing)
        m_probeAgain = true;
    else
        startProbe();
}

// Returns only the reasons that make asking pointless. A failed verdict of another kind starts a
// new probe but lets the question through, since the model may have come back meanwhile.
std::optional<LocalModelReason> LocalModel::reasonBeforeAsking()
{
    refresh();
    if (m_choice.reason == LocalModelReason::disabled)
        return m_choice.reason;
    if (!m_choice.server && m_probeReason == LocalModelReason::runtimeMissing)
        return LocalModelReason::runtimeMissing;
    if (m_choice.reason)
        return m_choice.reason;
    if (!m_probed || m_probeReason)
        startProbe();
    return std::nullopt;
}

// Counts the active watches and runs the timer while there is at least one. Each watch that
// becomes active also triggers a look at once, so a screen just shown does not wait out an
// interval.
void LocalModel::watched(int delta)
{
    m_watches += delta;
    if (m_watches <= 0)
        return m_recheck->stop();
    if (!m_recheck->isActive())
        m_recheck->start();
    if (delta > 0)
        recheck();
}

LocalModelWatch::LocalModelWatch(LocalModel &model, QObject *parent) : QObject(parent), m_model(&model)
{
    // A screen kept hidden for its next showing asks nothing meanwhile.
    if (parent && parent->isWidgetType()) {
        parent->installEventFilter(this);
        // Read as a property, so the code needs QObject alone and not the widget classes. A parent
        // already on screen sends no further show event, hence the look at its present state.
        setActive(parent->property("visible").toBool());
    } else {
        setActive(true);
    }
}

LocalModelWatch::~LocalModelWatch()
{
    // Hands back this watch's share of the count; without it the timer would go on for a screen
    // that is gone.
    setActive(false);
}

bool LocalModelWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::Show)
        setActive(true);
    else if (watched == parent() && event->type() == QEvent::Hide)
        setActive(false);
    // The event is only observed; returning true would keep it from the parent.
    return false;
}

void LocalModelWatch::setActive(bool active)
{
    // Repeated show or hide events change nothing, so one watch adds at most 1 to the model's
    // count and takes the same 1 back.
    if (active == m_active)
        return;
    m_active = active;
    if (m_model)
        m_model->watched(active ? +1 : -1);
}

std::optional<LocalModelReason> LocalModel::unavailableReason()
{
    refresh();
    // A reason only a look found is looked at again, at most every few seconds: whoever reads
    // it is told through availabilityChanged once the model answers again.
    if (!m_probed || (m_probeReason && m_probedAt.hasExpired(staleProbeMs)))
        startProbe();
    // Set since the constructor's refresh(). A probe started just above answers later, so this is
    // the reason known so far.
    return *m_announced;
}

int LocalModel::contextSize() const
{
    // Stands in until a probe of the current choice has reported a size.
    return m_contextSize.value_or(8192);
}

LocalModelBackend *LocalModel::backend() const
{
    return m_choice.server ? static_cast<LocalModelBackend *>(m_server) : m_worker;
}

QFuture<LocalModelResult<int>> LocalModel::tokenCount(const QString &text)
{
    refresh();
    // A reason in the choice ends the call here, except when the last probe found the runtime
    // missing: the request then goes on to the backend, whose answer the caller gets.
    if (m_choice.reason == LocalModelReason::disabled || (m_choice.reason && m_probeReason != LocalModelReason::runtimeMissing))
        return failed<int>(LocalModelError::unavailable(*m_choice.reason));
    auto promise = std::make_shared<QPromise<LocalModelResult<int>>>();
    promise->start();
    LocalModelBackend *target = backend();
    QMetaObject::invokeMethod(target, [target, text, promise] {
        const std::optional<QString> sent = outgoing(text);
        if (!sent) {
            promise->addResult(std::unexpected(withheld()));
            promise->finish();
            return;
        }
        target->countTokens(*sent, [promise](LocalModelResult<int> result) {
            promise->addResult(std::move(result));
            promise->finish();
        });
    });
    return promise->future();
}

LocalModelSession LocalModel::session(const QString &instructions)
{
    return LocalModelSession(this, instructions, ++m_sessions);
}

// Calls done exactly where the outcome arises: a refusal reaches it at once on the caller's
// thread, a withheld text on the model's thread. Callers must not count on one particular thread.
void LocalModel::generate(const QString &instructions, const QString &prompt, const LocalModelOptions &options,
                          std::optional<JsonValue> schema, CancellationToken cancellation,
                          std::function<void(const QString &)> onSnapshot,
                          std::function<void(LocalModelResult<LocalModelResponse>)> done)
{
    refresh();
    if (m_choice.reason == LocalModelReason::disabled || (m_choice.reason && m_probeReason != LocalModelReason::runtimeMissing))
        return done(std::unexpected(LocalModelError::unavailable(*m_choice.reason)));
    LocalModelGeneration generation;
    generation.instructions = instructions;
    generation.prompt = prompt;
    generation.options = options;
    generation.schema = std::move(schema);
    generation.cancellation = cancellation;
    if (onSnapshot) {
        // Chunks are joined into the whole text so far: "Hel" and then "lo" give the snapshots
        // "Hel" and "Hello". The text is shared because onChunk may be copied along with the
        // generation.
        auto text = std::make_shared<QString>();
        generation.onChunk = [this, text, onSnapshot](const QString &chunk) {
            *text += chunk;
            // Brings the snapshot to the LocalModel's thread. It is captured by value, so chunks
            // added before the call runs do not alter it.
            QMetaObject::invokeMethod(this, [onSnapshot, snapshot = *text] { onSnapshot(snapshot); });
        };
    }
    generation.onFinished = [done](LocalModelResult<LocalModelRawAnswer> answer) {
        if (!answer)
            return done(std::unexpected(answer.error()));
        done(LocalModelResponse{answer->text, answer->promptTokens, answer->outputTokens, answer->stoppedAtLimit});
    };
    LocalModelBackend *target = backend();
    // Masked on the model's thread, as a long prompt takes a while.
    QMetaObject::invokeMethod(target, [target, generation = std::move(generation)]() mutable {
        const std::optional<QString> instructions = outgoing(generation.instructions);
        const std::optional<QString> prompt = outgoing(generation.prompt);
        // One withheld text stops the whole request; the prompt is never sent without its
        // instructions or the other way round.
        if (!instructions || !prompt)
            return generation.onFinished(std::unexpected(withheld()));
        generation.instructions = *instructions;
        generation.prompt = *prompt;
        target->generate(std::move(generation));
    });
}

void LocalModel::prewarm(const QString &instructions, const QString &prefix)
{
    refresh();
    if (m_choice.reason)
        return;
    LocalModelBackend *target = backend();
    QMetaObject::invokeMethod(target, [target, instructions, prefix] {
        const std::optional<QString> sentInstructions = outgoing(instructions);
        const std::optional<QString> sentPrefix = outgoing(prefix);
        // Prewarming has no one to report to, so a withheld text simply ends it.
        if (sentInstructions && sentPrefix)
            target->prewarm(*sentInstructions, *sentPrefix);
    });
}

void LocalModelSession::prewarm(const QString &promptPrefix) const
{
    m_model->prewarm(m_instructions, promptPrefix);
}

QFuture<LocalModelResult<LocalModelResponse>> LocalModelSession::respond(const QString &prompt, const LocalModelOptions &options,
                                                                         CancellationToken cancellation) const
{
    // Shared because QPromise can only be moved, while the callback is stored in a std::function,
    // which must be copyable.
    auto promise = std::make_shared<QPromise<LocalModelResult<LocalModelResponse>>>();
    promise->start();
    m_model->generate(m_instructions, prompt, options, std::nullopt, cancellation, {},
                      [promise](LocalModelResult<LocalModelResponse> result) {
                          promise->addResult(std::move(result));
                          promise->finish();
                      });
    return promise->future();
}

QString LocalModelSession::promptWithSchema(const QString &prompt, const LocalModelSchema &schema)
{
    return prompt + QStringLiteral("\n\nRespond with one JSON value that follows this JSON Schema:\n") + schema.promptText();
}

QFuture<LocalModelResult<LocalModelStructuredResponse>> LocalModelSession::respond(const QString &prompt,
                                                                                   const LocalModelSchema &schema,
                                                                                   bool includeSchemaInPrompt,
                                                                                   const LocalModelOptions &options,
                                                                                   CancellationToken cancellation) const
{
    auto promise = std::make_shared<QPromise<LocalModelResult<LocalModelStructuredResponse>>>();
    promise->start();
    // The schema goes to the backend in either case; includeSchemaInPrompt only decides whether
    // the model also reads it as part of the prompt.
    m_model->generate(m_instructions, includeSchemaInPrompt ? promptWithSchema(prompt, schema) : prompt, options,
                      schema.toJson(), cancellation, {},
                      [promise, schema](LocalModelResult<LocalModelResponse> result) {
                          if (!result) {
                              promise->addResult(std::unexpected(result.error()));
                          } else if (auto content = readStructuredAnswer(result->text, schema, result->stoppedAtLimit)) {
                              promise->addResult(LocalModelStructuredResponse{std::move(*content), std::move(*result)});
                          } else {
                              promise->addResult(std::unexpected(content.error()));
                          }
                          promise->finish();
                      });
    return promise->future();
}

QFuture<LocalModelResult<LocalModelResponse>> LocalModelSession::streamResponse(
    const QString &prompt, const LocalModelOptions &options, std::function<void(const QString &snapshot)> onSnapshot,
    CancellationToken cancellation) const
{
    auto promise = std::make_shared<QPromise<LocalModelResult<LocalModelResponse>>>();
    promise->start();
    m_model->generate(m_instructions, prompt, options, std::nullopt, cancellation,
                      onSnapshot ? std::move(onSnapshot) : [](const QString &) {},
                      [promise](LocalModelResult<LocalModelResponse> result) {
                          promise->addResult(std::move(result));
                          promise->finish();
                      });
    return promise->future();
}

} // namespace HostPlatform
