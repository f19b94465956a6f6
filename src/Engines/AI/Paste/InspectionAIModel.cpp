/*
 * Lets a background task use the main-thread model layer through plain blocking calls. A call hops
 * to the main thread to start its work, comes back with a value or a future, and blocks the
 * calling task until that future finishes. Answering calls take their session from the pool inside
 * that hop, so this adapter touches the pool on the main thread alone. Failures travel back
 * unchanged as the error side of the result.
 */
#include "Engines/AI/Paste/InspectionAIModel.h"

#include "Engines/AI/Paste/InspectionAIAvailability.h"
#include "Engines/AI/Paste/InspectionAISessionPool.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

using namespace HostPlatform;

namespace WorkspaceFeature {

namespace {

// The layer and the pool live on the main thread: calls are made there while the answer's
// task waits; the layer's futures finish on its own thread.
template <typename F>
auto onMain(F &&function)
{
    using Result = decltype(function());
    // A blocking queued call to the current thread would deadlock, so on the main thread the
    // function runs directly.
    if (QThread::currentThread() == qApp->thread())
        return function();
    // The optional lets a Result without a default constructor be filled in later. Capturing it by
    // reference works because the caller stays blocked until the lambda has run.
    std::optional<Result> result;
    QMetaObject::invokeMethod(qApp, [&] { result = function(); }, Qt::BlockingQueuedConnection);
    return std::move(*result);
}

template <typename T>
T waited(QFuture<T> future)
{
    future.waitForFinished();
    return future.result();
}

class LayerModel final : public InspectionAIModel
{
public:
    LayerModel(LocalModel &model, InspectionAISessionPool &pool) : m_model(&model), m_pool(&pool) {}

    std::optional<QString> unavailableMessage() override
    {
        return onMain([this] { return localModelRefusalBeforeAsking(*m_model); });
    }
    int contextSize() override
    {
        return onMain([this] { return m_model->contextSize(); });
    }
    int responseBudget(const QString &prompt) override
    {
        return waited(onMain([this, &prompt] { return inspectionResponseBudget(prompt, *m_model); }));
    }
    bool reachedResponseLimit(const QString &text, int limit) override
    {
        // The qualified name is needed: inside the class, the member of the same name hides the
        // free function.
        return waited(onMain([this, &text, limit] { return WorkspaceFeature::reachedResponseLimit(text, limit, *m_model); }));
    }
    LocalModelResult<QString> respond(const QString &prompt, int limit, CancellationToken cancellation) override
    {
        const auto answer = waited(onMain([&] {
            return m_pool->take().respond(prompt, LocalModelOptions::withLimit(limit), cancellation);
        }));
        // The layer's error is passed on as it came, so isCancellation can still recognise a
        // cancelled run.
        if (!answer)
            return std::unexpected(answer.error());
        return answer->text;
    }
    LocalModelResult<JsonValue> respond(const QString &prompt, const LocalModelSchema &schema, int limit,
                                        CancellationToken cancellation) override
    {
        const auto answer = waited(onMain([&] {
            return m_pool->take().respond(prompt, schema, true, LocalModelOptions::withLimit(limit), cancellation);
        }));
        if (!answer)
            return std::unexpected(answer.error());
        return answer->content;
    }
    LocalModelResult<QString> stream(const QString &prompt, int limit, std::function<void(const QString &)> onSnapshot,
                                     CancellationToken cancellation) override
    {
        const auto answer = waited(onMain([&] {
            return m_pool->take().streamResponse(prompt, LocalModelOptions::withLimit(limit), onSnapshot, cancellation);
        }));
        if (!answer)
            return std::unexpected(answer.error());
        return answer->text;
    }

private:
    // Not owned: the model and the pool must outlive this adapter.
    LocalModel *m_model;
    InspectionAISessionPool *m_pool;
};

} // namespace

std::shared_ptr<InspectionAIModel> InspectionAIModel::layer(LocalModel &model, InspectionAISessionPool &pool)
{
    return std::make_shared<LayerModel>(model, pool);
}

std::shared_ptr<InspectionAIModel> InspectionAIModel::shared()
{
    static const std::shared_ptr<InspectionAIModel> model = layer(LocalModel::shared(), InspectionAISessionPool::shared());
    return model;
}

} // namespace WorkspaceFeature
