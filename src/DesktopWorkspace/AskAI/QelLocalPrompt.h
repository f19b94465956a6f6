#pragma once

#include "Engines/AI/QelAskAI.h"
#include "HostPlatform/JsonSerialization.h"

#include <QString>

#include <expected>
#include <optional>

namespace DesktopWorkspace {

// The prompt of one Ask AI request: the user request, the response style, how much of the
// input is included, and the tool context as one line of JSON. Pure; any thread.
namespace QelLocalPrompt {

// The opening every prompt shares, which a prepared session has already read.
QString prewarmPrefix();

// The prompt under an excerpt budget in characters, shared by the sources (at least 64 each);
// fails only when the tool context cannot be written as JSON.
std::expected<QString, HostPlatform::JsonError> build(const QelAIChatRequest &request, int excerptBudget);

// What the prompt tells the model masking did to its input: the placeholders put in, a JSON
// input written again with sorted keys, a .env input reduced to its names.
QString maskingAccount(const QelAIPrivacyReport &privacy);

// The last line with more than white space, untrimmed, at most its last 512 characters.
QString lastCompleteLine(QStringView text);
// The tag of the code fence the text ends inside ("" when untagged or the tag is 41
// characters or longer), none when its fences pair up.
std::optional<QString> openCodeBlock(QStringView text);

// The summary of a log source that an action is asked about: entry and level counts, the five
// most repeated errors and the first eight entries.
QString parsedLogExcerpt(const QString &logText);

} // namespace QelLocalPrompt

} // namespace DesktopWorkspace
