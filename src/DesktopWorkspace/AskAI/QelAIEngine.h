#pragma once

#include "DesktopWorkspace/AI/QelAIAnalysis.h"
#include "DesktopWorkspace/AskAI/QelLocalChat.h"

#include <QFuture>

#include <functional>

namespace DesktopWorkspace {

// An answering operation that takes the configuration and a conversation and answers with
// the JSON text of an analysis.
using QelAICompletion = std::function<QFuture<QelAIChatResult<QString>>(const QelAskAIConfiguration &,
                                                                        const QList<QelAskAIMessage> &)>;

namespace QelAIEngine {

// The chat's answer from the local chat engine, once the request's action is one its input
// offers (or one the model wrote).
QFuture<QelAIChatResult<QelAIChatCompletion>> respondLocally(const QelAIChatRequest &request,
                                                             std::function<void(const QString &)> onUpdate,
                                                             HostPlatform::CancellationToken cancellation,
                                                             QelLocalChat &engine = QelLocalChat::shared());

// A structured analysis through `complete`: the masked question after the last four history
// entries, the answer read as an analysis.
QFuture<QelAIChatResult<QelAIAnalysis>> analyze(const std::optional<QelAIContext> &context, const QString &question,
                                                const std::optional<QelAIAction> &action,
                                                const QelAskAIConfiguration &configuration,
                                                const QList<QelAskAIMessage> &history, const QelAICompletion &complete);

} // namespace QelAIEngine

} // namespace DesktopWorkspace
