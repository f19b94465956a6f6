/*
 * Stands in for the chat's streaming backend in tests: operation() returns a function that files
 * each request in a list and hands back an unfinished future. finish() or fail() later completes
 * the newest call, and settle() runs the event loop until a chat's own future is done.
 */
#pragma once

#include "DesktopWorkspace/AskAI/QelAskAIChat.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFuture>
#include <QPromise>

#include <memory>

namespace DesktopWorkspace {

// A stream the test answers by hand: each call waits until the test completes it.
struct ManualStream
{
    struct Call
    {
        QelAIChatRequest request;
        std::function<void(const QString &)> onPartial;
        HostPlatform::CancellationToken token;
        // Shared because QPromise can only be moved, while list entries need to be copyable.
        std::shared_ptr<QPromise<QelAIChatResult<QelAIChatCompletion>>> promise;
    };
    QList<Call> calls;

    QelAIChatStream operation()
    {
        // Captures this, so the ManualStream must outlive the operation and stay where it is.
        // Cancelling the token does not complete a call.
        return [this](const QelAIChatRequest &request, std::function<void(const QString &)> onPartial,
                      HostPlatform::CancellationToken token) {
            auto promise = std::make_shared<QPromise<QelAIChatResult<QelAIChatCompletion>>>();
            promise->start();
            calls.append({request, std::move(onPartial), token, promise});
            return promise->future();
        };
    }
    void finish(const QString &text, bool reachedLimit = false)
    {
        QelAIChatCompletion completion;
        completion.text = text;
        completion.reachedLimit = reachedLimit;
        // Needs at least one recorded call. The events served afterwards deliver what the
        // completion queued.
        calls.last().promise->addResult(completion);
        calls.last().promise->finish();
        QCoreApplication::processEvents();
    }
    void fail(QelAIChatError error)
    {
        calls.last().promise->addResult(std::unexpected(std::move(error)));
        calls.last().promise->finish();
        QCoreApplication::processEvents();
    }
};

// Waits for a chat future, serving the events its work needs.
inline void settle(QFuture<void> future)
{
    // Gives up silently after 30 seconds, so the caller checks the outcome itself.
    QDeadlineTimer deadline(30'000);
    while (!future.isFinished() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
}

} // namespace DesktopWorkspace
