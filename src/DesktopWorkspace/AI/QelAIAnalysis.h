#pragma once

#include "DesktopWorkspace/AI/QelAIContext.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace DesktopWorkspace {

// A structured analysis: facts seen, unverified hypotheses, what to check next and what is
// missing, with copyable artifacts.
struct QelAIAnalysis
{
    QString summary;
    QStringList observations;
    QStringList hypotheses;
    QStringList nextChecks;
    QStringList missingContext;
    QList<QelAIArtifact> artifacts;

    // The keys "summary", "observations", "hypotheses", "nextChecks", "missingContext" and
    // "artifacts" (objects of "language" and "code").
    QJsonObject toJson() const;
    // None unless "summary" is a string; missing lists read as empty.
    static std::optional<QelAIAnalysis> fromJson(const QJsonObject &object);

    // The analysis as chat text: the summary, each nonempty section with one bullet per entry,
    // then each artifact as a fenced code block.
    QString chatText() const;

    friend bool operator==(const QelAIAnalysis &, const QelAIAnalysis &) = default;
};

} // namespace DesktopWorkspace
