#pragma once

#include "Engines/AI/Paste/InspectionAIModel.h"
#include "Engines/AI/Paste/InspectionAIRequest.h"

#include <QString>

#include <memory>

namespace WorkspaceFeature {

// Ends a streamed free-form answer that stopped at its response limit; the view removes it.
inline const QString cutOffMarker = QStringLiteral("\u001F" "cut-off");

// Answers inspection requests with the local model: refusals first, then the local answer
// of a pure conversion question, then the masked, shortened and fitted input, a structured
// answer for the fixed actions and streamed text for the free-form ones. Keeps no state
// between calls; the work runs in a task of its own, callbacks come on the main thread.
class AppleInspectionAIProvider final : public InspectionAIProvider
{
public:
    explicit AppleInspectionAIProvider(std::shared_ptr<InspectionAIModel> model = InspectionAIModel::shared());

    // Call on the main thread. onPartial gets at most one snapshot per frame, the last always
    // before the future finishes.
    QFuture<InspectionAIOutcome> answer(const InspectionAIRequest &request, InspectionAICallbacks callbacks,
                                        HostPlatform::CancellationToken cancellation = {}) override;

    // The same, blocking, in the calling task (not the main thread); callbacks as they come.
    InspectionAIOutcome answerNow(const InspectionAIRequest &request, const InspectionAICallbacks &callbacks,
                                  const HostPlatform::CancellationToken &cancellation);
    // One model call about `input` for the prepared request: an excerpt summary, or the answer.
    InspectionAIOutcome generate(const QString &input, const InspectionAIRequest &prepared, bool summarizesExcerpt,
                                 const std::function<void(const QString &)> &onPartial,
                                 const HostPlatform::CancellationToken &cancellation);

    // The input caps of step by step fitting for an action at a context size, in UTF-8 bytes.
    struct Budget
    {
        qsizetype inputCap = 0;
        qsizetype excerptSize = 0;
    };
    static Budget budget(InspectionAIAction action, int contextSize);
    // The request with its source prepared and masked and its question masked.
    static InspectionAIRequest prepared(const InspectionAIRequest &request);
    static QString instruction(InspectionAIAction action, bool summarizesExcerpt);
    static QString prompt(const QString &input, const InspectionAIRequest &prepared, bool summarizesExcerpt);
    // Whether a free-form answer mostly reprints lines of the input instead of answering.
    static bool repeatsInput(const QString &answer, const QString &input);

private:
    std::shared_ptr<InspectionAIModel> m_model;
};

} // namespace WorkspaceFeature
