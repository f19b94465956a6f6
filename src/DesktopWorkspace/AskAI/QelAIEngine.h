#pragma once

#include "Engines/AI/QelAIAnalysis.h"
#include "DesktopWorkspace/AskAI/QelLocalChat.h"

#include <QFuture>

#include <functional>

namespace DesktopWorkspace {

// An answering operation that takes the configuration and a conversation and answers with
// the text of an analysis.
using QelAICompletion = std::function<QFuture<QelAIChatResult<QString>>(const QelAskAIConfiguration &,
                                                                        const QList<QelAskAIMessage> &)>;

namespace QelAIEngine {

inline constexpr qsizetype questionLimit = 12000;   // characters of a typed question
inline constexpr qsizetype historyLimit = 4;        // messages before the request
inline constexpr qsizetype historyTextLimit = 2000; // characters of each
inline constexpr qsizetype answerLimit = 32000;     // characters of an answer, before trimming

// What the model is told to answer with.
const QString &outputFormat();

// The chat's answer from the local chat engine, once the request's action is one its input
// offers (or one the model wrote).
QFuture<QelAIChatResult<QelAIChatCompletion>> respondLocally(const QelAIChatRequest &request,
                                                             std::function<void(const QString &)> onUpdate,
                                                             HostPlatform::CancellationToken cancellation,
                                                             QelLocalChat &engine = QelLocalChat::shared());

// The one JSON request for the question (or the action's task) about `context`, after the last
// four history messages, all masked and cut; `complete`'s answer comes back parsed. An action
// the context does not offer is refused before anything is sent. Cancelling `cancellation`
// ends it with the layer's cancelled error, before `complete` is asked or once it answers.
QFuture<QelAIChatResult<QelAIAnalysis>> analyze(const std::optional<QelAIContext> &context, const QString &question,
                                                const std::optional<QelAIAction> &action,
                                                const QelAskAIConfiguration &configuration,
                                                const QList<QelAskAIMessage> &history, const QelAICompletion &complete,
                                                HostPlatform::CancellationToken cancellation = {});

// The messages `analyze` sends for the same arguments, the request last; an action that is not
// offered gives the configuration error.
QelAIChatResult<QList<QelAskAIMessage>> analysisMessages(const std::optional<QelAIContext> &context,
                                                         const QString &question,
                                                         const std::optional<QelAIAction> &action,
                                                         const QList<QelAskAIMessage> &history);

// An answer read as an analysis: over 32,000 characters is too large; a "```json" fence is
// taken off; an object must decode with a summary that is not blank; anything else is prose
// kept as the summary. Every text comes back masked.
QelAIChatResult<QelAIAnalysis> parseAnalysis(const QString &answer);

} // namespace QelAIEngine

} // namespace DesktopWorkspace
