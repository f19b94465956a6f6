#pragma once

#include "HostPlatform/LocalModel/LocalModel.h"

#include <QFuture>
#include <QString>

#include <chrono>
#include <optional>

namespace WorkspaceFeature {

// The system instructions of every session the inspection's answer generation uses.
const QString &inspectionInstructions();

// Keeps at most one session prepared ahead of the next model call, so the model's warm-up
// happens while the user looks at a log entry. Main thread only.
class InspectionAISessionPool
{
public:
    // A waiting session is handed out however long it waited; the instant is only kept.
    using Clock = std::chrono::steady_clock;

    static InspectionAISessionPool &shared();

    explicit InspectionAISessionPool(HostPlatform::LocalModel &model);
    ~InspectionAISessionPool();
    InspectionAISessionPool(const InspectionAISessionPool &) = delete;
    InspectionAISessionPool &operator=(const InspectionAISessionPool &) = delete;

    // Prepares a session when none waits and the model can answer.
    void prewarm();
    // The waiting session, taken out of the pool, or a new one with the same instructions.
    HostPlatform::LocalModelSession take();

    bool hasWarmSession() const { return m_warm.has_value(); }
    std::optional<Clock::time_point> warmedAt() const { return m_warmedAt; }

private:
    HostPlatform::LocalModel &m_model;
    std::optional<HostPlatform::LocalModelSession> m_warm;
    std::optional<Clock::time_point> m_warmedAt;
    QMetaObject::Connection m_modelChanged;
};

// The response-token limit of a streamed free-text answer: the context left after the prompt
// and a reserve of 414 tokens, held between 400 and 4096.
int inspectionResponseBudget(int promptTokens, int contextSize);
// The prompt counted by the model (or estimated: UTF-8 bytes × 2 / 3) against its context.
QFuture<int> inspectionResponseBudget(const QString &prompt,
                                      HostPlatform::LocalModel &model = HostPlatform::LocalModel::shared());

// Whether an answer of `tokens` used up its limit: within 12 tokens of it.
bool reachedResponseLimit(int tokens, int limit);
QFuture<bool> reachedResponseLimit(const QString &text, int limit,
                                   HostPlatform::LocalModel &model = HostPlatform::LocalModel::shared());

// The token count the two routines use: the model's, or the byte estimate when it has none.
QFuture<int> inspectionTokenCount(const QString &text, HostPlatform::LocalModel &model);

// The answer so far extended by its continuation, without the lines the continuation repeats
// and without a code fence it reopened.
QString mergeContinuation(const QString &answerSoFar, const QString &continuation);

} // namespace WorkspaceFeature
