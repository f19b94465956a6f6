#pragma once

#include "Engines/AI/QelAIAnalysis.h"
#include "DesktopWorkspace/AskAI/InspectionAIDirect.h"
#include "DesktopWorkspace/AskAI/QelAIEngine.h"

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QUuid>

#include <functional>
#include <optional>

namespace DesktopWorkspace {

// One entry of the conversation.
struct QelAskAIChatMessage
{
    enum class Role { user, assistant, error };

    QUuid id = QUuid::createUuid();
    Role role = Role::user;
    QString text; // an assistant's text is replaced again and again while it streams
    bool reachedLimit = false; // stopped at the response limit; can be continued
    // Why a streamed answer stopped before its end (the server died, the worker crashed);
    // the text is what had arrived, and the answer can be asked for again.
    std::optional<QString> incomplete;
    std::optional<QelAIAnalysis> analysis;
    std::optional<InspectionAIDirect::Reply> directReply; // answered without the model

    friend bool operator==(const QelAskAIChatMessage &, const QelAskAIChatMessage &) = default;
};

// The streaming answer operation: the request, a callback that gets the whole text so far on
// the main thread, and the token that stops it.
using QelAIChatStream = std::function<QFuture<QelAIChatResult<QelAIChatCompletion>>(
    const QelAIChatRequest &, std::function<void(const QString &)>, HostPlatform::CancellationToken)>;

// What a chat answers with; the application gives none of them.
struct QelAskAIChatOperations
{
    QelAIChatStream stream;         // none: the local chat engine
    QelAICompletion complete;       // none: no analysis path
    QelLocalChat *engine = nullptr; // the engine the default stream and warm-up use; none: the shared one
};

// One Ask AI conversation about a tool's input. Main thread only. Every piece of background
// work records the revision it started under, and what it brings back is applied only while
// the revision is unchanged and its task was not cancelled.
class QelAskAIChat : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype questionLimit = 2000;
    static constexpr qsizetype historyCount = 4;
    static constexpr qsizetype historyEntryLimit = 2000;
    // A finished answer (with what it continues) this long or longer is masked beside the main thread.
    static constexpr qsizetype finishBesideFrom = 8192;

    using Operations = QelAskAIChatOperations;

    QelAskAIChat() : QelAskAIChat(QelAskAIChatOperations()) {}
    explicit QelAskAIChat(Operations operations, QObject *parent = nullptr);
    ~QelAskAIChat() override;

    const QString &question() const { return m_question; }
    void setQuestion(const QString &question);
    const QList<QelAskAIChatMessage> &messages() const { return m_messages; }
    const std::optional<QelAIContext> &context() const { return m_context; }
    const std::optional<QelAIInput> &input() const { return m_input; }
    const QelAskAIConfiguration &configuration() const { return m_configuration; }
    bool isBusy() const { return m_busy; }
    const std::optional<QelAIChatCompletion> &lastCompletion() const { return m_lastCompletion; }
    bool lastRequestWasDirect() const { return m_lastRequestWasDirect; }
    quint64 revision() const { return m_revision; }
    bool prewarmEnabled() const { return m_prewarmEnabled; }
    bool canContinue(const QUuid &id) const { return m_continuationRequests.contains(id); }
    bool canTryAgain(const QUuid &id) const { return m_retryRequests.contains(id); }
    // Whether the last load cleared a conversation because the input changed; until the next
    // question, reset or load.
    bool wasClearedForNewInput() const { return m_clearedForNewInput; }

    // Starts a conversation about `input`; the future ends when its context is in place (or
    // dropped as stale) and warm-up has started.
    QFuture<void> load(const std::optional<QelAIInput> &input, const QelAskAIConfiguration &configuration);
    void reset();
    void cancel();
    // Stop: ends the answer in flight like cancel, and what had come stays, marked as stopped,
    // with Try again.
    void stop();
    // Sends the question field's text, or the action when one is given.
    void send(const std::optional<QelAIAction> &action = std::nullopt);
    // Goes on with an answer that stopped at its limit, in the same message.
    void continueAnswer(const QUuid &id);
    // Asks again for an answer that stopped before its end, in the same message.
    void tryAgain(const QUuid &id);

    // The text of a direct answer: the note and the artifact as a fenced block.
    static QString directAnswerText(const InspectionAIDirect::Reply &reply);
    // The error line a failure becomes; a direct conversion has one text for every failure.
    static QString errorText(const QelAIChatError &error, bool direct);
    // The line under an answer that stopped before its end.
    static QString incompleteText(const QelAIChatError &error);
    // The line under an answer the user stopped, and under one stopped before any of it came.
    static QString stoppedText();
    static QString stoppedBeforeAnswerText();
    // What the empty conversation says after a new input cleared the one before.
    static QString clearedForNewInputText();

Q_SIGNALS:
    void questionChanged();
    void messagesChanged();
    void contextChanged();
    void inputChanged();
    void configurationChanged();
    void busyChanged();
    void lastCompletionChanged();
    void lastRequestWasDirectChanged();
    void clearedForNewInputChanged();

private:
    struct Task;
    struct Partial
    {
        QString text;
        QUuid id;
        std::optional<QString> continuation;
        quint64 sequence = 0;

        // The text the message shows: masked, and after what came before a continuation.
        QString shownText() const;
    };

    bool isCurrent(const Task &task) const;
    void setBusy(bool busy);
    void setLastCompletion(std::optional<QelAIChatCompletion> completion);
    void setLastRequestWasDirect(bool direct);
    void setClearedForNewInput(bool cleared);
    void appendMessage(QelAskAIChatMessage message);
    QelAskAIChatMessage *message(const QUuid &id);
    QList<QelAskAIMessage> history() const;

    void askModel(const Task &task);
    void streamAnswer(const Task &task, const QelAIChatRequest &request, const QUuid &id,
                      const std::optional<QString> &continuation, std::function<void(QelAIChatError)> onFailure);
    void applyPartialText(const QString &text, const QUuid &id, const std::optional<QString> &continuation,
                          quint64 revision);
    void maskUnshownPartial();
    void showPartial(const QUuid &id, const QString &shown);
    static QString finishedText(const QelAIChatCompletion &completion, const std::optional<QString> &continuation);
    void showFinishedAnswer(const QUuid &id, const QString &text, const QelAIChatCompletion &completion,
                            const QelAIChatRequest &request, const std::optional<QString> &continuation);
    void showUnshownPartialNow();
    struct Retry
    {
        QelAIChatRequest request;
        std::optional<QString> continuation;
    };
    // The error line; with `retry` it offers Try again, which asks that again in its place.
    void appendError(const QelAIChatError &error, bool direct, std::optional<Retry> retry = std::nullopt);
    // A failure of a streamed answer: the text that had come stays, marked incomplete, else
    // the error line.
    void failAnswer(const QUuid &id, const QelAIChatError &error, const QelAIChatRequest &request,
                    const std::optional<QString> &continuation, bool direct);
    void streamInto(const QUuid &id, const QelAIChatRequest &request, const std::optional<QString> &continuation);

    QString m_question;
    QList<QelAskAIChatMessage> m_messages;
    std::optional<QelAIContext> m_context;
    std::optional<QelAIInput> m_input;
    QelAskAIConfiguration m_configuration;
    bool m_busy = false;
    std::optional<QelAIChatCompletion> m_lastCompletion;
    bool m_lastRequestWasDirect = false;
    bool m_clearedForNewInput = false;
    HostPlatform::CancellationToken m_work;
    quint64 m_revision = 0;
    QHash<QUuid, QelAIChatRequest> m_continuationRequests;
    QHash<QUuid, Retry> m_retryRequests;
    // The streamed answer in flight, which Stop marks and can ask again.
    std::optional<std::pair<QUuid, Retry>> m_streaming;
    std::optional<Partial> m_unshownPartial;
    bool m_maskingPartial = false;
    quint64 m_partialsReceived = 0;
    quint64 m_answersEnded = 0;
    QelAIChatStream m_stream;
    QelAICompletion m_complete;
    QelLocalChat *m_engine;
    bool m_prewarmEnabled;
};

} // namespace DesktopWorkspace
