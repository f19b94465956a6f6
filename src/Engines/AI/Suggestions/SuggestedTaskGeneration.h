#pragma once

#include "Engines/AI/Suggestions/AISuggestionStore.h"

#include "HostPlatform/JsonSerialization.h"
#include "HostPlatform/LocalModel/LocalModelSchema.h"

#include <QFuture>
#include <QString>

#include <optional>

namespace HostPlatform {
class LocalModel;
}

namespace WorkspaceFeature {

// Asks the local model for one to three follow-up tasks about the inspected text, in a session
// of its own. Fails at once as unavailable without a model; a failure or an answer that does
// not read as tasks fails the future. Cancelling the future stops the model's call, and a
// cancelled call never gives tasks. The generator the log entry chips pass to their store.
QFuture<AISuggestionStore::Tasks> generateSuggestedTasks(const AISuggestionContext &context);
// The same over another model (tests pass one set up of their own).
AISuggestionStore::Generator suggestedTaskGenerator(HostPlatform::LocalModel &model);

// The pieces of one call, apart so they can be checked without a model.
namespace SuggestedTaskRequest {

QString instructions();
// The start of the masked source that reaches the model: at most 2,000 characters, cut to whole
// lines within 2,000 UTF-8 bytes. Masking comes first, so a key only the whole document shows
// still hides its value.
QString inputText(const QString &source);
QString prompt(const AISuggestionContext &context);

struct AnswerShape
{
    HostPlatform::LocalModelSchema schema;
    int maximumResponseTokens = 0;
    bool single = false; // one task, not a list
};
// Chosen by the unclamped count: one task below 2, exactly two for 2, exactly three above.
AnswerShape answerShape(int count);

// The tasks of a model answer of `shape`; none when it does not read as one. Only the "Logs"
// label keeps the model's word on a task being about every error.
std::optional<AISuggestionStore::Tasks> tasksFromAnswer(const HostPlatform::JsonValue &answer, const AnswerShape &shape,
                                                        const QString &format);

} // namespace SuggestedTaskRequest

} // namespace WorkspaceFeature
