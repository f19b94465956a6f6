#pragma once

#include "HostPlatform/Cancellation.h"
#include "HostPlatform/JsonSerialization.h"
#include "HostPlatform/LocalModel/LocalModel.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace WorkspaceFeature {

class InspectionAISessionPool;

// What the answer generation needs of the model, as blocking calls made from the answer's
// task (never the main thread). Each answering call takes its own session from the pool.
// Tests put a scripted model in its place.
class InspectionAIModel
{
public:
    virtual ~InspectionAIModel() = default;

    // Why a request sent now would not reach the model, or none: a server that failed its last
    // look is asked again by the request.
    virtual std::optional<QString> unavailableMessage() = 0;
    virtual int contextSize() = 0;
    // The response limit of a streamed answer to `prompt`.
    virtual int responseBudget(const QString &prompt) = 0;
    virtual bool reachedResponseLimit(const QString &text, int limit) = 0;

    virtual HostPlatform::LocalModelResult<QString> respond(const QString &prompt, int limit,
                                                            HostPlatform::CancellationToken cancellation) = 0;
    // With the schema shown to the model at the end of the prompt.
    virtual HostPlatform::LocalModelResult<HostPlatform::JsonValue>
    respond(const QString &prompt, const HostPlatform::LocalModelSchema &schema, int limit,
            HostPlatform::CancellationToken cancellation) = 0;
    // Snapshots (the whole text so far) may arrive on any thread.
    virtual HostPlatform::LocalModelResult<QString> stream(const QString &prompt, int limit,
                                                           std::function<void(const QString &)> onSnapshot,
                                                           HostPlatform::CancellationToken cancellation) = 0;

    // The local model through the inspection's session pool.
    static std::shared_ptr<InspectionAIModel> layer(HostPlatform::LocalModel &model, InspectionAISessionPool &pool);
    static std::shared_ptr<InspectionAIModel> shared();
};

} // namespace WorkspaceFeature
