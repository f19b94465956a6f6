#pragma once

#include "Engines/AI/QelAIContext.h"
#include "HostPlatform/Cancellation.h"
#include "HostPlatform/LocalModel/LocalModelError.h"
#include "HostPlatform/LocalModel/LocalModelSchema.h"

#include <QFuture>
#include <QList>
#include <QStringList>

#include <expected>
#include <variant>

namespace HostPlatform {
class LocalModel;
}

namespace DesktopWorkspace {

// The local model's runtime is missing, so no request is even tried.
struct QelAIUnavailable
{
    friend bool operator==(const QelAIUnavailable &, const QelAIUnavailable &) = default;
};

// A request fails with the model's own error, passed on unchanged, or as unavailable.
using QelAIRequestError = std::variant<QelAIUnavailable, HostPlatform::LocalModelError>;
template <typename T>
using QelAIRequestResult = std::expected<T, QelAIRequestError>;

// The analysis the model fills when the Ask AI chat asks it for one.
struct QelAIGeneratedArtifact
{
    QString language;
    QString code;
};

struct QelAIGeneratedAnalysis
{
    QString summary;
    QStringList observations;
    QStringList hypotheses;
    QStringList nextChecks;
    QStringList missingContext;
    QList<QelAIGeneratedArtifact> artifacts;

    static const HostPlatform::LocalModelSchema &schema();
    // None when `content` lacks a field or holds one with another type.
    static std::optional<QelAIGeneratedAnalysis> fromJson(const HostPlatform::JsonValue &content);
};

namespace QelAIModelRequests {

inline constexpr int writtenTitleLimit = 60; // user-perceived characters

// The answer types' schemas, built once; their fields are all required, in order.
const HostPlatform::LocalModelSchema &rankingSchema();
const HostPlatform::LocalModelSchema &writtenSuggestionsSchema();

const QString &writingInstructions();
const QString &rankingInstructions();

// The written suggestions a response holds, by the chip rules: trimmed, titles of at most 60
// characters, the first of titles equal apart from case, ids keeping the item's position.
QList<QelAIAction> writtenActions(const HostPlatform::JsonValue &content);

} // namespace QelAIModelRequests

// Follow-up questions the model writes about this input, in its order; each request runs in a
// new session with no history and stops when `cancellation` is cancelled. Main thread (the
// model's); the generation itself runs on the model's thread.
QFuture<QelAIRequestResult<QList<QelAIAction>>>
writeAISuggestions(const QelAIContext &context, HostPlatform::CancellationToken cancellation = {},
                   HostPlatform::LocalModel *model = nullptr);

// The ids of up to three candidate actions the model ranks most useful, exactly as it wrote
// them: unfiltered, unchecked, possibly repeated.
QFuture<QelAIRequestResult<QStringList>> rankAIActions(const QelAIContext &context,
                                                       HostPlatform::CancellationToken cancellation = {},
                                                       HostPlatform::LocalModel *model = nullptr);

} // namespace DesktopWorkspace
