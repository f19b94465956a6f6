#pragma once

#include "Engines/AI/QelAskAI.h"
#include "HostPlatform/Cancellation.h"
#include "HostPlatform/LocalModel/LocalModel.h"

#include <QFuture>
#include <QPromise>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace DesktopWorkspace {

// What an Ask AI model call fails with: a failure with its own user text, or the layer's.
using QelAIChatError = std::variant<QelAskAIError, HostPlatform::LocalModelError>;
template <typename T>
using QelAIChatResult = std::expected<T, QelAIChatError>;

// A future that has already failed with `error`.
template <typename T>
QFuture<QelAIChatResult<T>> failedChat(QelAIChatError error)
{
    QPromise<QelAIChatResult<T>> promise;
    promise.start();
    promise.addResult(std::unexpected(std::move(error)));
    promise.finish();
    return promise.future();
}

// The user text of a reason the local model cannot answer; `runtimeSentence` stands for a
// missing runtime, which is what the feature itself names; `serverDetail` is what a server
// that failed its look said.
QString localModelReasonMessage(HostPlatform::LocalModelReason reason, const QString &runtimeSentence,
                                const QString &dataFolder, const QString &serverDetail = {});
// A layer failure as the chat reports it: reasons as their sentences, the rest unchanged.
QelAIChatError chatError(const HostPlatform::LocalModelError &error, const QString &runtimeSentence,
                         const QString &dataFolder);
bool isCancellation(const QelAIChatError &error);

// The model the chat engines talk to, called from their own threads only: the local model
// layer, or a scripted model in tests. Calls may block the calling thread, never the main one.
class QelLocalChatModel
{
public:
    struct Session
    {
        quint64 id = 0;
        std::shared_ptr<const void> handle;
    };

    virtual ~QelLocalChatModel() = default;

    // None when a call may go ahead; a model still loading is waited for by the call, and one
    // the last look found unavailable is asked again by it.
    virtual std::optional<HostPlatform::LocalModelReason> unavailableReason() = 0;
    virtual QString dataFolder() = 0;
    virtual int contextSize() = 0;
    virtual HostPlatform::LocalModelResult<int> tokenCount(const QString &text) = 0;
    virtual Session makeSession(const QString &instructions) = 0;
    // Starts warming the session up and returns at once.
    virtual void prewarm(const Session &session, const QString &promptPrefix) = 0;
    // `onSnapshot` gets the whole text so far, on any thread; the call returns the answer.
    virtual HostPlatform::LocalModelResult<HostPlatform::LocalModelResponse>
    stream(const Session &session, const QString &prompt, const HostPlatform::LocalModelOptions &options,
           std::function<void(const QString &)> onSnapshot, HostPlatform::CancellationToken cancellation) = 0;
    // One answer, not streamed, held to `schema` when one is given.
    virtual HostPlatform::LocalModelResult<HostPlatform::LocalModelResponse>
    respond(const Session &session, const QString &prompt, const HostPlatform::LocalModelOptions &options,
            const std::optional<HostPlatform::LocalModelSchema> &schema, HostPlatform::CancellationToken cancellation) = 0;

    // The application's local model layer.
    static std::shared_ptr<QelLocalChatModel> layer(HostPlatform::LocalModel &model = HostPlatform::LocalModel::shared());
};

} // namespace DesktopWorkspace
