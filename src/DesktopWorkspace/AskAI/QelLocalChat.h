#pragma once

#include "DesktopWorkspace/AskAI/QelLocalChatModel.h"

#include <QFuture>
#include <QObject>
#include <QThreadPool>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace DesktopWorkspace {

// The prompt that fits the model's context, with the room left for the answer.
struct QelFittedPrompt
{
    QString prompt;
    int excerptBudget = 0;
    int inputTokens = 0;    // instructions followed by the prompt
    int responseBudget = 0; // the room, at most 4096
};

// Answers Ask AI requests with the local model: fits the prompt into the context, takes the
// session prepared less than 45 s ago (or makes one), streams, and hands the masked text so
// far to the caller at most every 80 ms. Requests and warm-ups run one at a time on the
// engine's own queue; the main thread never waits for it.
class QelLocalChat : public QObject
{
    Q_OBJECT

public:
    using Clock = std::chrono::steady_clock;

    static constexpr int unreportedContextSize = 4096;
    static constexpr int reservedTokens = 256;
    static constexpr int roomWhileShrinking = 384;
    static constexpr int shrinkFloor = 514;
    static constexpr int smallestRoom = 128;
    static constexpr int largestResponseBudget = 4096;
    static constexpr double temperature = 0.2;
    static constexpr auto updateInterval = std::chrono::milliseconds(80);
    static constexpr qsizetype largestAnswerBytes = 1'000'000;
    static constexpr int limitMargin = 8;
    static constexpr auto preparedLifetime = std::chrono::seconds(45);

    static const QString &instructions();
    static int excerptBudget(std::optional<QelLocalResponseMode> mode);
    static bool reachedLimit(int outputTokens, int responseBudget) { return outputTokens >= responseBudget - limitMargin; }
    // Shrinks the excerpt until instructions, prompt and reserve leave room for an answer.
    static QelAIChatResult<QelFittedPrompt>
    fit(const QelAIChatRequest &request, int contextSize,
        const std::function<HostPlatform::LocalModelResult<int>(const QString &)> &count,
        const std::function<std::expected<QString, HostPlatform::JsonError>(const QelAIChatRequest &, int)> &build);

    static QelLocalChat &shared();

    explicit QelLocalChat(std::shared_ptr<QelLocalChatModel> model, QObject *parent = nullptr);
    ~QelLocalChat() override;

    // `onUpdate` runs on the main thread with the whole masked answer so far; the engine waits
    // for it before it reads on. Cancelling `cancellation` stops the generation at once.
    QFuture<QelAIChatResult<QelAIChatCompletion>> respond(const QelAIChatRequest &request,
                                                          std::function<void(const QString &)> onUpdate,
                                                          HostPlatform::CancellationToken cancellation = {});
    // Prepares a session for the next request unless a fresh one waits; returns at once.
    void prewarm();
    void discardPrepared();

    // For tests: the clock the 45 s rule reads, and whether a session waits.
    void setClock(std::function<Clock::time_point()> clock);
    bool hasPreparedSession() const;
    std::optional<quint64> preparedSessionID() const;

private:
    QelAIChatResult<QelAIChatCompletion> run(const QelAIChatRequest &request,
                                             const std::function<void(const QString &)> &onUpdate,
                                             HostPlatform::CancellationToken cancellation);
    void prepare();
    QelLocalChatModel::Session takeSession();
    Clock::time_point now() const;

    std::shared_ptr<QelLocalChatModel> m_model;
    QThreadPool m_queue;
    mutable std::mutex m_mutex; // guards the fields below
    std::optional<QelLocalChatModel::Session> m_prepared;
    std::optional<Clock::time_point> m_preparedAt;
    std::function<Clock::time_point()> m_clock;
};

} // namespace DesktopWorkspace
