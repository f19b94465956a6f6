#pragma once

#include "HostPlatform/Cancellation.h"
#include "HostPlatform/LocalModel/LocalModelError.h"
#include "Engines/Log/LogSummaryRow.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <expected>
#include <functional>
#include <optional>
#include <variant>

namespace WorkspaceFeature {

// What a request asks the model to do with the inspected text.
enum class InspectionAIAction {
    explain,
    rootCause,
    suggestFix,
    writeTest,
    nextChecks,
    timeline,
    summarizeErrors,
    question,
    draftCode,
};

namespace InspectionAIActions {

inline constexpr std::array<InspectionAIAction, 9> all{
    InspectionAIAction::explain,    InspectionAIAction::rootCause,       InspectionAIAction::suggestFix,
    InspectionAIAction::writeTest,  InspectionAIAction::nextChecks,      InspectionAIAction::timeline,
    InspectionAIAction::summarizeErrors, InspectionAIAction::question,   InspectionAIAction::draftCode,
};

QString rawValue(InspectionAIAction action);
// Exactly one of the nine raw values, case-sensitive; none for anything else.
std::optional<InspectionAIAction> fromRawValue(QStringView raw);

// The most response tokens a fixed action's answer may take; for the free-form actions it
// only sizes the input. 450 for a value outside the nine.
int outputTokenBudget(InspectionAIAction action);
bool producesCode(InspectionAIAction action);
// A free-form action carries the user's question, streams its answer and may be continued.
bool isFreeForm(InspectionAIAction action);

// The action for a question the user typed: draftCode when it asks for code or another
// format, else question.
InspectionAIAction forQuestion(const QString &question);

} // namespace InspectionAIActions

// One question to the model about inspected content. Views restart their work when their
// request changes, so it compares and hashes as a whole.
struct InspectionAIRequest
{
    QString source;
    QString format; // the inspection's label of the source, such as "Logs" or "Text"
    InspectionAIAction action = InspectionAIAction::explain;
    QString question;
    QString language; // of the stack trace or code the source shows; empty when not known
    std::optional<QString> displayTitle;
    QString continuing; // the answer so far, when one cut at its limit is continued

    // None when the request may go to the model; else the first reason it may not.
    std::optional<QString> validationMessage() const;

    friend bool operator==(const InspectionAIRequest &, const InspectionAIRequest &) = default;
};

size_t qHash(const InspectionAIRequest &request, size_t seed = 0);

// The error every AI path of the inspection fails with; views show its description.
struct InspectionAIError
{
    enum class Kind { unavailable, contextExceeded };

    Kind kind = Kind::unavailable;
    QString message; // for unavailable: the sentence shown

    static InspectionAIError unavailable(QString message) { return {Kind::unavailable, std::move(message)}; }
    static InspectionAIError contextExceeded() { return {Kind::contextExceeded, {}}; }

    QString description() const;

    friend bool operator==(const InspectionAIError &, const InspectionAIError &) = default;
};

// How an answer run ends without text: one of the inspection's own sentences, or the model
// layer's error as it came (its `cancelled` included, which the user is never shown).
using InspectionAIFailure = std::variant<InspectionAIError, HostPlatform::LocalModelError>;
using InspectionAIOutcome = std::expected<QString, InspectionAIFailure>;

// The sentence a view shows for a failed run; none for a cancelled one.
std::optional<QString> failureSentence(const InspectionAIFailure &failure);
// The line under the text that had streamed in when a run failed; none for a cancelled one.
std::optional<QString> incompleteSentence(const InspectionAIFailure &failure);
bool isCancellation(const InspectionAIFailure &failure);

// Progress of one answer run, always called on the main thread.
struct InspectionAICallbacks
{
    std::function<void(const QString &status)> onStatus;   // short texts while the input is fitted
    std::function<void(const QString &partial)> onPartial; // the whole streamed answer so far
};

// Gives answers to requests. The future finishes with the final text or the failure; a
// cancelled token ends the run at its next cancellation point with the layer's `cancelled`.
class InspectionAIProvider
{
public:
    virtual ~InspectionAIProvider() = default;
    virtual QFuture<InspectionAIOutcome> answer(const InspectionAIRequest &request, InspectionAICallbacks callbacks,
                                                HostPlatform::CancellationToken cancellation) = 0;
};

// The raw text of the error entries of a log (error level, a stack trace, or a status from
// 400 to 599), one per line in log order: the source of requests about every error.
QString logErrorEntriesText(const QList<LogFeature::LogSummaryRow> &rows);

} // namespace WorkspaceFeature
