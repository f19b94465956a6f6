/*
 * Builds the conversation that asks a model about an input and turns the answer text into an
 * analysis. In analyze, analysisMessages prepares the messages, the caller's completion sends
 * them, and parseAnalysis reads the text in a continuation once it arrives. respondLocally is a
 * separate route that checks the request's action and hands the request to the chat engine.
 * Failures travel as unexpected values inside QelAIChatResult, so a caller has to test each result
 * before using it.
 */
#include "DesktopWorkspace/AskAI/QelAIEngine.h"

#include "Engines/AI/QelAIRedaction.h"
#include "Engines/AI/QelAIText.h"
#include "HostPlatform/JsonSerialization.h"
#include "HostPlatform/Text.h"

#include <QJsonDocument>
#include <QPromise>

namespace DesktopWorkspace::QelAIEngine {

using HostPlatform::JsonValue;

namespace {

// Without a context nothing is offered, so a catalogue action that arrives with no input is
// refused.
bool offers(const std::optional<QelAIContext> &context, const QelAIAction &action)
{
    return context && context->candidates.contains(action);
}

QString masked(QStringView text)
{
    return redactForAI(text.toString(), u"Text");
}

JsonValue strings(const QStringList &list)
{
    JsonValue::Array array;
    for (const QString &text : list)
        array.append(text);
    return JsonValue(std::move(array));
}

// The validation state, diagnostic and truncated flag travel beside the content, so that the model
// can tell a cut or malformed source from a complete one.
JsonValue sourceJson(const QelAIParsedSource &source)
{
    return JsonValue(JsonValue::Object{
        {QStringLiteral("role"), QelAISource::rawValue(source.role)},
        {QStringLiteral("kind"), source.kind},
        {QStringLiteral("content"), source.content},
        {QStringLiteral("validation"), QelAIParsedSource::rawValue(source.validation)},
        {QStringLiteral("diagnostic"), source.diagnostic},
        {QStringLiteral("truncated"), source.truncated},
    });
}

JsonValue contextPayload(const QelAIContext &context)
{
    JsonValue::Array inputs;
    for (const QelAIParsedSource &source : context.sources)
        inputs.append(sourceJson(source));
    JsonValue::Object settings;
    // Explicit iterators are needed because a range-for over a Qt map yields the values without
    // their keys.
    for (auto it = context.metadata.begin(); it != context.metadata.end(); ++it)
        settings.append({it.key(), it.value()});
    return JsonValue(JsonValue::Object{
        {QStringLiteral("content_type"), context.kind},
        {QStringLiteral("inputs"), JsonValue(std::move(inputs))},
        {QStringLiteral("settings"), JsonValue(std::move(settings))},
        {QStringLiteral("privacy_notes"), strings(context.privacy.notes)},
    });
}

// Wraps the cancelled error in a future, so that analyze can stop early and still return the type
// its callers wait on.
template <typename T>
QFuture<QelAIChatResult<T>> cancelledChat()
{
    return failedChat<T>(HostPlatform::LocalModelError::cancelled());
}

} // namespace

const QString &outputFormat()
{
    // Built on the first call and kept for the life of the program, which is what makes returning
    // a reference valid. The field names have to agree with what QelAIAnalysis::fromJson reads,
    // since parseAnalysis decodes the model's object with it.
    static const QString text = QStringLiteral(
        "JSON: summary (string), observations (string array), hypotheses (string array), nextChecks (string array), "
        "missingContext (string array), artifacts (array of {language, code}). No surrounding prose.");
    return text;
}

QFuture<QelAIChatResult<QelAIChatCompletion>> respondLocally(const QelAIChatRequest &request,
                                                             std::function<void(const QString &)> onUpdate,
                                                             HostPlatform::CancellationToken cancellation,
                                                             QelLocalChat &engine)
{
    // A question the model wrote for this input is offered by no catalogue, yet belongs to it.
    if (request.action && !request.action->id.startsWith(u"written_") && !offers(request.context, *request.action))
        return failedChat<QelAIChatCompletion>(
            QelAskAIError::configuration(QStringLiteral("This action is not available for the current input.")));
    // A request without an action needs no check and comes straight here.
    return engine.respond(request, std::move(onUpdate), std::move(cancellation));
}

QelAIChatResult<QList<QelAskAIMessage>> analysisMessages(const std::optional<QelAIContext> &context,
                                                         const QString &question,
                                                         const std::optional<QelAIAction> &action,
                                                         const QList<QelAskAIMessage> &history)
{
    // The "written_" exemption of respondLocally does not apply here: an action has to be among
    // the context's candidates whatever its id.
    if (action && !offers(context, *action))
        return std::unexpected(
            QelAskAIError::configuration(QStringLiteral("This action is not available for the current tool input.")));
    // An action's task replaces the typed question and is not cut. A question is cut first and
    // masked second, so the limit counts the characters as typed: of 12,500 characters the last
    // 500 are dropped before masking.
    const QString userRequest = masked(action ? QStringView(action->task) : AIText::firstCharacters(question, questionLimit));

    // With no context the type falls back to "Text" and inspected_content is left out altogether
    // instead of being sent empty.
    JsonValue::Object request{{QStringLiteral("content_type"), context ? context->kind : QStringLiteral("Text")}};
    if (context)
        request.append({QStringLiteral("inspected_content"), contextPayload(*context)});
    request.append({QStringLiteral("user_request"), userRequest});
    request.append({QStringLiteral("output_format"), outputFormat()});
    const auto encoded = HostPlatform::JsonSerialization::write(JsonValue(std::move(request)));
    if (!encoded)
        return std::unexpected(HostPlatform::LocalModelError::generation(encoded.error().reason));

    QList<QelAskAIMessage> messages;
    // Keeps the newest messages in their order. With 6 messages the start is 6 - 4 = 2, so indexes
    // 2 to 5 are sent; with 3 the difference is negative and the clamp to 0 keeps them all.
    for (const QelAskAIMessage &message : history.mid(std::max<qsizetype>(0, history.size() - historyLimit))) {
        // A role other than "assistant", whatever it holds, is sent as "user", so no third role
        // gets through from the history.
        messages.append({message.role == u"assistant" ? QStringLiteral("assistant") : QStringLiteral("user"),
                         masked(AIText::firstCharacters(message.content, historyTextLimit))});
    }
    messages.append({QStringLiteral("user"), QString::fromUtf8(*encoded)});
    return messages;
}

QFuture<QelAIChatResult<QelAIAnalysis>> analyze(const std::optional<QelAIContext> &context, const QString &question,
                                                const std::optional<QelAIAction> &action,
                                                const QelAskAIConfiguration &configuration,
                                                const QList<QelAskAIMessage> &history, const QelAICompletion &complete,
                                                HostPlatform::CancellationToken cancellation)
{
    // The messages are built before the token is looked at, so a refused action is reported as
    // such even when the call is already cancelled.
    const auto messages = analysisMessages(context, question, action, history);
    if (!messages)
        return failedChat<QelAIAnalysis>(messages.error());
    if (cancellation.isCancelled())
        return cancelledChat<QelAIAnalysis>();
    // The continuation may run after analyze has returned, so it holds its own copy of the token.
    // The messages are a local passed by reference, so a completion that works later must keep a
    // copy of them. The continuation runs on the thread that finishes the future, or at once on
    // the calling thread if it is already finished.
    return complete(configuration, *messages).then([cancellation](QelAIChatResult<QString> answer) -> QelAIChatResult<QelAIAnalysis> {
        // A failure from the completion takes precedence over cancellation; the cancelled error
        // replaces only a successful answer.
        if (!answer)
            return std::unexpected(answer.error());
        if (cancellation.isCancelled())
            return std::unexpected(HostPlatform::LocalModelError::cancelled());
        return parseAnalysis(*answer);
    });
}

QelAIChatResult<QelAIAnalysis> parseAnalysis(const QString &answer)
{
    // Measured on the raw answer, surrounding blanks included; exactly 32,000 characters still
    // pass.
    if (AIText::isLongerThan(answer, answerLimit))
        return std::unexpected(QelAskAIError::responseTooLarge());
    QStringView text = HostPlatform::Text::trimmedWhitespaceAndNewlines(answer);
    // The 10 is the 7 characters of the opening marker plus the 3 closing backticks, so a
    // 30-character text keeps 20 characters from index 7. A fence with another tag, or none, stays
    // in place, and the answer is then taken as prose because it starts with a backtick.
    if (text.size() >= 10 && text.startsWith(u"```json") && text.endsWith(u"```"))
        text = HostPlatform::Text::trimmedWhitespaceAndNewlines(text.sliced(7, text.size() - 10));
    if (text.isEmpty())
        return std::unexpected(QelAskAIError::invalidResponse());
    // An answer that starts with "[" also counts as prose, since only an object can hold the
    // fields of an analysis.
    if (!text.startsWith(u'{'))
        return QelAIAnalysis{masked(text), {}, {}, {}, {}, {}};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    // Once the text starts with "{" there is no way back to prose: broken JSON, or an object
    // followed by more text, is an invalid response.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::unexpected(QelAskAIError::invalidResponse());
    const std::optional<QelAIAnalysis> analysis = QelAIAnalysis::fromJson(document.object());
    if (!analysis || HostPlatform::Text::trimmedWhitespaceAndNewlines(analysis->summary).isEmpty())
        return std::unexpected(QelAskAIError::invalidResponse());
    return analysis->sanitized();
}

} // namespace DesktopWorkspace::QelAIEngine
