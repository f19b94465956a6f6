#pragma once

#include "Engines/AI/Paste/InspectionAIModel.h"

#include <QList>
#include <QMutex>
#include <QStringList>
#include <QThread>

// A model that answers from a script and keeps every prompt it was given, for tests of the
// answer generation without a model file. Safe to call from the answer's task.
class ScriptedInspectionModel final : public WorkspaceFeature::InspectionAIModel
{
public:
    struct Call
    {
        enum class Kind { plain, structured, stream } kind;
        QString prompt;
        int limit = 0;
    };
    using Reply = HostPlatform::LocalModelResult<HostPlatform::JsonValue>; // a string for text calls

    std::optional<QString> unavailable;
    int context = 8192;
    int budget = 1000;
    bool atLimit = false;
    QStringList snapshots;   // streamed before a stream's reply
    int snapshotPauseMs = 0; // between snapshots

    void script(Reply reply)
    {
        QMutexLocker lock(&m_mutex);
        m_replies.append(std::move(reply));
    }
    QList<Call> calls() const
    {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }

    std::optional<QString> unavailableMessage() override { return unavailable; }
    int contextSize() override { return context; }
    int responseBudget(const QString &) override { return budget; }
    bool reachedResponseLimit(const QString &, int) override { return atLimit; }

    HostPlatform::LocalModelResult<QString> respond(const QString &prompt, int limit,
                                                    HostPlatform::CancellationToken) override
    {
        return text(next({Call::Kind::plain, prompt, limit}));
    }
    HostPlatform::LocalModelResult<HostPlatform::JsonValue> respond(const QString &prompt,
                                                                    const HostPlatform::LocalModelSchema &, int limit,
                                                                    HostPlatform::CancellationToken) override
    {
        return next({Call::Kind::structured, prompt, limit});
    }
    HostPlatform::LocalModelResult<QString> stream(const QString &prompt, int limit,
                                                   std::function<void(const QString &)> onSnapshot,
                                                   HostPlatform::CancellationToken cancellation) override
    {
        for (const QString &snapshot : snapshots) {
            if (cancellation.isCancelled())
                return std::unexpected(HostPlatform::LocalModelError::cancelled());
            onSnapshot(snapshot);
            if (snapshotPauseMs)
                QThread::msleep(snapshotPauseMs);
        }
        if (cancellation.isCancelled())
            return std::unexpected(HostPlatform::LocalModelError::cancelled());
        return text(next({Call::Kind::stream, prompt, limit}));
    }

private:
    Reply next(Call call)
    {
        QMutexLocker lock(&m_mutex);
        m_calls.append(call);
        if (m_replies.empty())
            return std::unexpected(HostPlatform::LocalModelError::generation(QStringLiteral("no reply scripted")));
        return m_replies.takeFirst();
    }
    static HostPlatform::LocalModelResult<QString> text(const Reply &reply)
    {
        if (!reply)
            return std::unexpected(reply.error());
        return reply->toString();
    }

    mutable QMutex m_mutex;
    QList<Reply> m_replies;
    QList<Call> m_calls;
};
