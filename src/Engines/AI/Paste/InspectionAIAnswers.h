#pragma once

#include "HostPlatform/JsonSerialization.h"
#include "HostPlatform/LocalModel/LocalModelSchema.h"
#include "Engines/AI/Paste/InspectionAIRequest.h"

#include <QString>
#include <QStringList>

#include <expected>

namespace WorkspaceFeature {

// The structured answers of the seven fixed actions: the shape the model is held to, with
// every field described to it, and the plain text the explanation view shows of each.
namespace InspectionAIAnswers {

// The answer type of a fixed action (explain, writeTest, suggestFix, or the shared action
// answer); a free-form action falls back to the action answer.
const HostPlatform::LocalModelSchema &schema(InspectionAIAction action);

// "Answer\n…", then "Suggested code\n…" when there is code and "Missing context\n• …" when
// anything is missing.
QString actionAnswerText(const QString &answer, const QString &code, const QStringList &missingContext);

// The shown text of `content`, an answer of schema(action). A test answer is wrapped into a
// test file for the prepared request's language and source; a code answer without any code
// fails with the sentence the user sees, and a value of another shape as a decoding error.
std::expected<QString, InspectionAIFailure> displayText(InspectionAIAction action, const HostPlatform::JsonValue &content,
                                                        const InspectionAIRequest &prepared);

} // namespace InspectionAIAnswers

} // namespace WorkspaceFeature
