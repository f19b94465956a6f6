/*
 * Puts the local model layer behind the interface the chat engines call, and turns the layer's
 * failures into errors the chat can show. A call from an engine thread is posted to the main
 * thread, where the layer is asked; counts and answers come back as futures, and the engine thread
 * blocks on those while the main thread stays free. Sessions travel as an id with an untyped
 * shared handle, so callers keep them alive without knowing their type.
 */
#include "DesktopWorkspace/AskAI/QelLocalChatModel.h"

#include "HostPlatform/PlatformWords.h"
#include "Engines/AI/Paste/InspectionAIAvailability.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSemaphore>
#include <QThread>

#include <memory>

namespace DesktopWorkspace {

using namespace HostPlatform;

QString localModelReasonMessage(LocalModelReason reason, const QString &runtimeSentence, const QString &dataFolder,
                                const QString &serverDetail)
{
    // Only this reason uses the caller's sentence; for the others runtimeSentence is ignored, and
    // the folder and the server's detail are passed on to the wording.
    if (reason == LocalModelReason::runtimeMissing)
        return PlatformWords::adapt(runtimeSentence);
    return WorkspaceFeature::localModelUnavailableSentence(reason, dataFolder, {}, serverDetail);
}

QelAIChatError chatError(const LocalModelError &error, const QString &runtimeSentence, const QString &dataFolder)
{
    // Only this kind becomes a sentence. A cancellation has to stay a LocalModelError, because
    // isCancellation() looks for that alternative in the variant.
    if (error.kind == LocalModelError::Kind::unavailable)
        return QelAskAIError::unavailable(
            localModelReasonMessage(error.reason, runtimeSentence, dataFolder, error.serverDetail));
    return error;
}

bool isCancellation(const QelAIChatError &error)
{
    // A QelAskAIError gives a null pointer here, so a failure with its own user text never counts
    // as cancelled.
    const auto *layer = std::get_if<LocalModelError>(&error);
    return layer && layer->kind == LocalModelError::Kind::cancelled;
}

namespace {

// Runs `function` on the main thread and waits for its result. The application waits for the
// pool's threads as it ends, and then runs no more events: a call still waiting then gives up
// with an empty result, where a blocking call would hold both threads for ever.
template <typename F>
auto onMain(F function)
{
    using Result = decltype(function());
    // Queued from the main thread, the call could not be delivered while that same thread sat in
    // the loop below, so it runs directly.
    if (QThread::currentThread() == qApp->thread())
        return function();
    // Shared by the waiting thread and the queued event: a caller that gives up may return while
    // the event is still pending, and locals on its stack would be gone by then.
    struct Call
    {
        Result result{};
        QSemaphore done;
    };
    auto call = std::make_shared<Call>();
    QMetaObject::invokeMethod(qApp, [call, function = std::move(function)] {
        call->result = function();
        call->done.release();
    }, Qt::QueuedConnection);
    // A finished call wakes the wait at once; the 20 ms only set how often the check for the
    // application's end is made.
    while (!call->done.tryAcquire(1, 20)) {
        if (QCoreApplication::closingDown())
            return Result{};
    }
    return std::move(call->result);
}

// The layer lives on the main thread: every call is made there, and the caller's thread
// waits for the answer, which the layer computes on threads of its own.
class LayerModel final : public QelLocalChatModel
{
public:
    explicit LayerModel(LocalModel &model) : m_model(&model) {}

    std::optional<LocalModelReason> unavailableReason() override
    {
        // A reason only the last look found does not stop a call: the call asks again.
        return onMain([model = m_model] { return model ? model->reasonBeforeAsking() : std::nullopt; });
    }
    QString dataFolder() override
    {
        return onMain([model = m_model] { return model ? model->dataFolder() : QString(); });
    }
    int contextSize() override
    {
        return onMain([model = m_model] { return model ? model->contextSize() : 4096; });
    }
    LocalModelResult<int> tokenCount(const QString &text) override
    {
        // The main thread only starts the count and hands back the future; the wait for the number
        // happens on the calling thread.
        QFuture<LocalModelResult<int>> counted = onMain([model = m_model, text] { return model->tokenCount(text); });
        counted.waitForFinished();
        return counted.result();
    }
    Session makeSession(const QString &instructions) override
    {
        auto session = onMain([model = m_model, instructions] {
            return std::make_shared<const LocalModelSession>(model->session(instructions));
        });
        // The handle is a shared_ptr<const void>, yet it still destroys a LocalModelSession
        // correctly, because the deleter was fixed when the pointer was made.
        return Session{session->id(), session};
    }
    void prewarm(const Session &session, const QString &promptPrefix) override
    {
        // From an engine thread this is queued and returns at once. The event holds its own
        // reference, so the session lives until it has been warmed even if the caller drops it.
        QMetaObject::invokeMethod(qApp, [session = handle(session), promptPrefix] { session->prewarm(promptPrefix); });
    }
    LocalModelResult<LocalModelResponse> stream(const Session &session, const QString &prompt,
                                                const LocalModelOptions &options,
                                                std::function<void(const QString &)> onSnapshot,
                                                CancellationToken cancellation) override
    {
        QFuture<LocalModelResult<LocalModelResponse>> answer =
            onMain([session = handle(session), prompt, options, onSnapshot, cancellation] {
                return session->streamResponse(prompt, options, onSnapshot, cancellation);
            });
        answer.waitForFinished();
        return answer.result();
    }
    LocalModelResult<LocalModelResponse> respond(const Session &session, const QString &prompt,
                                                 const LocalModelOptions &options,
                                                 const std::optional<LocalModelSchema> &schema,
                                                 CancellationToken cancellation) override
    {
        // Without a schema the layer's plain text answer is returned as it is.
        if (!schema) {
            QFuture<LocalModelResult<LocalModelResponse>> answer =
                onMain([session = handle(session), prompt, options, cancellation] {
                    return session->respond(prompt, options, cancellation);
                });
            answer.waitForFinished();
            return answer.result();
        }
        QFuture<LocalModelResult<LocalModelStructuredResponse>> answer =
            onMain([session = handle(session), prompt, options, schema, cancellation] {
                return session->respond(prompt, *schema, true, options, cancellation);
            });
        answer.waitForFinished();
        const auto result = answer.result();
        if (!result)
            return std::unexpected(result.error());
        // The other fields of the answer are kept and only its text is replaced by the structured
        // content written as JSON, so callers read text in both cases. Content that cannot be
        // written gives an empty text, not an error.
        LocalModelResponse response = result->response;
        response.text = HostPlatform::JsonSerialization::writeText(result->content).value_or(QString());
        return response;
    }

private:
    static std::shared_ptr<const LocalModelSession> handle(const Session &session)
    {
        // Holds only for sessions that came from makeSession() above; the untyped pointer gives
        // the cast no way to notice another type.
        return std::static_pointer_cast<const LocalModelSession>(session.handle);
    }

    // Does not own the layer, and turns null when the layer is destroyed.
    QPointer<LocalModel> m_model;
};

} // namespace

std::shared_ptr<QelLocalChatModel> QelLocalChatModel::layer(LocalModel &model)
{
    return std::make_shared<LayerModel>(model);
}

} // namespace DesktopWorkspace
