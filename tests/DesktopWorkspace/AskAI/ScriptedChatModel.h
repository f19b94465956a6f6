/*
 * Plays back a chat model from fields the test fills in beforehand: stream() sends the scripted
 * steps as snapshots and respond() gives one fixed answer, and both can end in a scripted failure.
 * Along the way the calls record sessions, prompts and options for the test to inspect. The script
 * fields are read without a lock, so set them before a call starts.
 */
#pragma once

// A model for the chat engines' token, timing and session rules: counts, snapshots and
// answers come from the test's script, never from a real model.

#include "DesktopWorkspace/AskAI/QelLocalChatModel.h"

#include <QThread>

#include <atomic>
#include <mutex>

class ScriptedChatModel final : public DesktopWorkspace::QelLocalChatModel
{
public:
    struct Step
    {
        QString snapshot;
        int pauseAfterMs = 0;
    };

    std::optional<HostPlatform::LocalModelReason> reason;
    int context = 4096;
    // One token per four characters, rounded down: 3 characters count 0 and 8 count 2, so the
    // default context of 4096 matches 16384 characters.
    std::function<int(const QString &)> count = [](const QString &text) { return int(text.size() / 4); };
    QList<Step> steps;
    int outputTokens = 10;
    std::optional<HostPlatform::LocalModelError> failure;
    QString answer; // what respond() gives
    std::optional<HostPlatform::CancellationToken> lastCancellation; // the one respond() was given

    std::mutex mutex; // guards the records below
    QList<quint64> streamedSessions;
    QList<quint64> prewarmedSessions;
    QStringList prompts;
    std::optional<HostPlatform::LocalModelOptions> lastOptions;
    std::atomic<bool> cancelSeen = false;

    std::optional<HostPlatform::LocalModelReason> unavailableReason() override { return reason; }
    QString dataFolder() override { return QStringLiteral("/data"); }
    int contextSize() override { return context; }
    HostPlatform::LocalModelResult<int> tokenCount(const QString &text) override { return count(text); }
    // Ids start at 1 and are never reused within one model, so the recorded ids tell sessions
    // apart.
    Session makeSession(const QString &) override { return Session{++m_sessions, nullptr}; }
    void prewarm(const Session &session, const QString &) override
    {
        std::lock_guard lock(mutex);
        prewarmedSessions.append(session.id);
    }
    HostPlatform::LocalModelResult<HostPlatform::LocalModelResponse>
    stream(const Session &session, const QString &prompt, const HostPlatform::LocalModelOptions &options,
           std::function<void(const QString &)> onSnapshot, HostPlatform::CancellationToken cancellation) override
    {
        {
            // The lock ends before the first snapshot goes out, so a callback may read the records
            // without deadlocking on this non-recursive mutex.
            std::lock_guard lock(mutex);
            streamedSessions.append(session.id);
            prompts.append(prompt);
            lastOptions = options;
        }
        QString text;
        for (const Step &step : steps) {
            if (cancellation.isCancelled()) {
                cancelSeen = true;
                return std::unexpected(HostPlatform::LocalModelError::cancelled());
            }
            // Each snapshot replaces the one before it; the last one becomes the response text,
            // and no steps give an empty text.
            text = step.snapshot;
            onSnapshot(text);
            // Sleeps in slices of 5 ms to notice a cancellation early: a pause of 12 takes three
            // slices.
            for (int waited = 0; waited < step.pauseAfterMs && !cancellation.isCancelled(); waited += 5)
                QThread::msleep(5);
        }
        // Catches a cancellation during the last step's pause, and comes before the failure, so
        // cancelling wins over it.
        if (cancellation.isCancelled()) {
            cancelSeen = true;
            return std::unexpected(HostPlatform::LocalModelError::cancelled());
        }
        // Checked after the steps, so a failing stream has already delivered its snapshots.
        if (failure)
            return std::unexpected(*failure);
        return HostPlatform::LocalModelResponse{text, 0, outputTokens, false};
    }
    HostPlatform::LocalModelResult<HostPlatform::LocalModelResponse>
    respond(const Session &session, const QString &prompt, const HostPlatform::LocalModelOptions &options,
            const std::optional<HostPlatform::LocalModelSchema> &, HostPlatform::CancellationToken cancellation) override
    {
        std::lock_guard lock(mutex);
        streamedSessions.append(session.id);
        prompts.append(prompt);
        lastOptions = options;
        // The token is only recorded; respond() does not act on it.
        lastCancellation = cancellation;
        if (failure)
            return std::unexpected(*failure);
        return HostPlatform::LocalModelResponse{answer, 0, outputTokens, false};
    }

private:
    std::atomic<quint64> m_sessions = 0;
};
