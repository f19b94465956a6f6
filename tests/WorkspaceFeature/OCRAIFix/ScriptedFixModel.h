#pragma once

#include "WorkspaceFeature/OCRAIFix/OCRFixModel.h"

#include <QPromise>
#include <QTimer>

// A model that answers from a script, one entry per request, and keeps what it was sent.
// Answers arrive from the event loop, as the real model's do.
class ScriptedFixModel final : public WorkspaceFeature::OCRFixModel
{
public:
    using Reply = HostPlatform::LocalModelResult<Answer>;

    std::optional<QString> unavailable;
    int context = 8192;
    bool vision = false;
    QList<Reply> replies;
    QList<Request> sent;

    std::optional<QString> unavailableMessage() override { return unavailable; }
    int contextSize() override { return context; }
    bool supportsImages() override { return vision; }
    QFuture<Reply> respond(const Request &request, HostPlatform::CancellationToken) override
    {
        sent.append(request);
        auto promise = std::make_shared<QPromise<Reply>>();
        promise->start();
        const Reply reply = replies.isEmpty() ? Reply(std::unexpected(HostPlatform::LocalModelError::generation(u"no script"_qs)))
                                              : replies.takeFirst();
        QTimer::singleShot(0, [promise, reply] {
            promise->addResult(reply);
            promise->finish();
        });
        return promise->future();
    }
};
