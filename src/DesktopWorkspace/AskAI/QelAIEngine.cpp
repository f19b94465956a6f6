#include "DesktopWorkspace/AskAI/QelAIEngine.h"

#include "DesktopWorkspace/AI/QelAIRedaction.h"

#include <QJsonDocument>
#include <QPromise>

namespace DesktopWorkspace::QelAIEngine {

namespace {

bool offers(const std::optional<QelAIContext> &context, const QelAIAction &action)
{
    return action.id.startsWith(u"written_") || (context && context->candidates.contains(action));
}

} // namespace

QFuture<QelAIChatResult<QelAIChatCompletion>> respondLocally(const QelAIChatRequest &request,
                                                             std::function<void(const QString &)> onUpdate,
                                                             HostPlatform::CancellationToken cancellation,
                                                             QelLocalChat &engine)
{
    if (request.action && !offers(request.context, *request.action))
        return failedChat<QelAIChatCompletion>(
            QelAskAIError::configuration(QStringLiteral("This action is not available for the current input.")));
    return engine.respond(request, std::move(onUpdate), std::move(cancellation));
}

QFuture<QelAIChatResult<QelAIAnalysis>> analyze(const std::optional<QelAIContext> &context, const QString &question,
                                                const std::optional<QelAIAction> &action,
                                                const QelAskAIConfiguration &configuration,
                                                const QList<QelAskAIMessage> &history, const QelAICompletion &complete)
{
    if (action && (!context || !context->candidates.contains(*action)))
        return failedChat<QelAIAnalysis>(
            QelAskAIError::configuration(QStringLiteral("This action is not available for the current tool input.")));
    QList<QelAskAIMessage> messages = history.mid(std::max<qsizetype>(0, history.size() - 4));
    messages.append({QStringLiteral("user"), redactForAI(question, u"Text")});
    return complete(configuration, messages).then([](QelAIChatResult<QString> answer) -> QelAIChatResult<QelAIAnalysis> {
        if (!answer)
            return std::unexpected(answer.error());
        const QJsonDocument document = QJsonDocument::fromJson(answer->toUtf8());
        if (auto analysis = QelAIAnalysis::fromJson(document.object()); document.isObject() && analysis)
            return *analysis;
        return std::unexpected(QelAskAIError::invalidResponse());
    });
}

} // namespace DesktopWorkspace::QelAIEngine
