#pragma once

#include "HostPlatform/Cancellation.h"
#include "HostPlatform/LocalModel/LocalModelError.h"
#include "HostPlatform/LocalModel/LocalModelOptions.h"
#include "HostPlatform/LocalModel/LocalModelSchema.h"

#include <QElapsedTimer>
#include <QFuture>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <expected>
#include <functional>
#include <memory>
#include <optional>

class QFileSystemWatcher;
class QThread;
class QTimer;

namespace HostPlatform {

class UserDefaults;
class LocalModelBackend;
class WorkerBackend;
class ServerBackend;
class LocalModelSession;
struct LocalModelProbe;

// Where the layer finds its settings, the model folder and the worker.
struct LocalModelConfiguration
{
    UserDefaults *defaults = nullptr;
    QString dataFolder;     // the first *.gguf here serves when no model path is set
    QString nodeProgram;    // Node 20 or later
    QString workerScript;
    QString runtimeModules; // the node_modules that hold the runtime; empty skips the check
    int heartbeatTimeoutMs = 30'000;
    int idleTimeoutMs = 5 * 60'000;
    // While a screen that offers AI is open the model is looked at again this often.
    int recheckIntervalMs = 10'000;

    // The application's: its defaults, its data folder, the runtime installed beside it.
    static LocalModelConfiguration standard();
};

namespace LocalModelSettings {
inline constexpr auto enabled = "ai.local.enabled";     // Bool, default true
inline constexpr auto modelPath = "ai.local.modelPath"; // a GGUF file; empty: the data folder's first
inline constexpr auto serverURL = "ai.local.serverURL"; // an OpenAI-compatible server on loopback
} // namespace LocalModelSettings

struct LocalModelResponse
{
    QString text;
    int promptTokens = 0;
    int outputTokens = 0;
    bool stoppedAtLimit = false; // the response limit ended it early (not an error)
};

struct LocalModelStructuredResponse
{
    JsonValue content; // of the schema's shape; an answer cut at its limit is closed
    LocalModelResponse response;
};

template <typename T>
using LocalModelResult = std::expected<T, LocalModelError>;

// The language model on the user's machine: a GGUF file run by a Node worker, or an
// OpenAI-compatible server on loopback. No model ships; until one is set up every call
// fails as unavailable with its reason. Lives on the main thread; the work runs on a thread
// of its own and every answer comes back as a future, so no call ever blocks.
class LocalModel : public QObject
{
    Q_OBJECT

public:
    static LocalModel &shared();

    explicit LocalModel(LocalModelConfiguration configuration, QObject *parent = nullptr);
    ~LocalModel() override;

    // Why the model cannot answer now, or nothing when it can. Cheap: it checks the settings
    // and the file now and reads the rest from the last background look, starting one when
    // there is none yet (until then: loading) or when the last one found a reason and is a few
    // seconds old (its answer comes through availabilityChanged).
    std::optional<LocalModelReason> unavailableReason();
    bool isAvailable() { return !unavailableReason(); }

    // Why a call made now would fail before the model is asked: the settings' and the files'
    // reason. A reason that only the last look found is none here, as the call asks again (a
    // server that went away may be back); a fresh look starts meanwhile.
    std::optional<LocalModelReason> reasonBeforeAsking();
    // Looks at the model again unless the settings alone decide; returns at once. Asked while
    // a look runs, it looks once more after that one, whose answer may be older than the
    // reason to ask. availabilityChanged tells when the answer differs from the last one.
    void recheck();

    // The context the model runs with, in tokens: the worker's (the training size, at most
    // 8192), the server's, else 8192.
    int contextSize() const;
    // Whether the model takes images beside the text: a server whose last look said so. The
    // worker's runtime reads text only.
    bool supportsImages() const { return m_choice.server && m_readsImages; }
    // What the server said when the last look failed ("answered 500: …"), or empty: the reason
    // alone tells no more.
    QString unavailableDetail() const { return m_probeReason ? m_probeDetail : QString(); }

    QFuture<LocalModelResult<int>> tokenCount(const QString &text);

    // A session answers with these system instructions; it keeps no history between calls.
    LocalModelSession session(const QString &instructions);

    // The last rewrite of every text that leaves for the model (instructions, prompts, texts
    // counted, prewarmed prefixes), whichever screen sent it: the application installs its
    // secret masking here once, before the first request. A text the mask gives nothing for
    // is not sent, and its call fails. Until one is installed texts leave as written.
    using OutgoingMask = std::function<std::optional<QString>(const QString &)>;
    static void setOutgoingMask(OutgoingMask mask);

    // The model file chosen in the settings, absolute, whether or not it is there; empty when
    // none is chosen (the data folder's first serves).
    QString chosenModelFile() const;
    // Where a model file may be dropped; it need not exist yet.
    const QString &dataFolder() const { return m_configuration.dataFolder; }
    // The settings the layer reads, or none.
    UserDefaults *defaults() const { return m_configuration.defaults; }

    // Raised whenever the chosen model (file, server or setting) changes.
    quint64 modelRevision() const { return m_revision; }

Q_SIGNALS:
    // The reason changed (as unavailableReason() would now say).
    void availabilityChanged();
    // Settings or files now point at another model; prepared sessions are stale.
    void modelChanged();

private:
    friend class LocalModelSession;

    struct Choice
    {
        std::optional<LocalModelReason> reason; // from settings and files alone
        bool server = false;
        QUrl url;
        QString file;
        friend bool operator==(const Choice &, const Choice &) = default;
    };

    friend class LocalModelWatch;

    Choice choose() const;
    void watched(int delta);
    QString modelFile() const;
    void refresh();
    void startProbe();
    void onProbed(const LocalModelProbe &probe);
    void announce();
    LocalModelBackend *backend() const;
    void generate(const QString &instructions, const QString &prompt, const LocalModelOptions &options,
                  std::optional<JsonValue> schema, CancellationToken cancellation,
                  std::function<void(const QString &)> onSnapshot,
                  std::function<void(LocalModelResult<LocalModelResponse>)> done);
    void prewarm(const QString &instructions, const QString &prefix);

    LocalModelConfiguration m_configuration;
    QThread *m_thread;
    WorkerBackend *m_worker;
    ServerBackend *m_server;
    QFileSystemWatcher *m_watcher;
    Choice m_choice;
    quint64 m_revision = 0;
    quint64 m_sessions = 0;
    bool m_probed = false;
    bool m_probing = false;
    bool m_probeAgain = false; // a recheck came while a look ran
    std::optional<LocalModelReason> m_probeReason;
    QString m_probeDetail;
    bool m_readsImages = false;
    QElapsedTimer m_probedAt;
    static constexpr qint64 staleProbeMs = 3000;
    std::optional<int> m_contextSize;
    std::optional<std::optional<LocalModelReason>> m_announced;
    QHash<QString, bool> m_magic; // per file signature: whether it starts as GGUF
    QTimer *m_recheck;
    int m_watches = 0;
};

// Held by a screen that offers AI: while the screen is shown (a parent that is no widget
// counts as always shown) the model is looked at again at once and then every
// LocalModelConfiguration::recheckIntervalMs, so the screen learns when a server comes back or
// goes away without the user asking.
class LocalModelWatch : public QObject
{
    Q_OBJECT

public:
    explicit LocalModelWatch(LocalModel &model, QObject *parent = nullptr);
    ~LocalModelWatch() override;

    bool isActive() const { return m_active; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setActive(bool active);

    QPointer<LocalModel> m_model;
    bool m_active = false;
};

// Answers with one set of instructions. Every call stands alone; a call at its response
// limit ends early without error. Futures finish on the model's thread; snapshots of a
// streamed answer (the whole text so far each time) arrive on the main thread.
class LocalModelSession
{
public:
    const QString &instructions() const { return m_instructions; }
    // Tells sessions apart: each one made by LocalModel::session() has its own.
    quint64 id() const { return m_id; }

    // Loads the model and evaluates the instructions (and a prompt prefix) ahead of the first
    // call, so that call starts sooner. Does nothing when the model is unavailable.
    void prewarm(const QString &promptPrefix = {}) const;

    QFuture<LocalModelResult<LocalModelResponse>> respond(const QString &prompt, const LocalModelOptions &options = {},
                                                          CancellationToken cancellation = {}) const;
    // An answer held to `schema`; with `includeSchemaInPrompt` the schema is also shown to
    // the model at the end of the prompt.
    QFuture<LocalModelResult<LocalModelStructuredResponse>> respond(const QString &prompt, const LocalModelSchema &schema,
                                                                    bool includeSchemaInPrompt,
                                                                    const LocalModelOptions &options = {},
                                                                    CancellationToken cancellation = {}) const;
    QFuture<LocalModelResult<LocalModelResponse>> streamResponse(const QString &prompt, const LocalModelOptions &options,
                                                                 std::function<void(const QString &snapshot)> onSnapshot,
                                                                 CancellationToken cancellation = {}) const;

    // The prompt a structured call sends, with the schema appended.
    static QString promptWithSchema(const QString &prompt, const LocalModelSchema &schema);

private:
    friend class LocalModel;
    LocalModelSession(LocalModel *model, QString instructions, quint64 id)
        : m_model(model), m_instructions(std::move(instructions)), m_id(id)
    {
    }

    LocalModel *m_model;
    QString m_instructions;
    quint64 m_id;
};

} // namespace HostPlatform
