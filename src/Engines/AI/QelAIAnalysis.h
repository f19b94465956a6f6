#pragma once

#include "Engines/AI/QelAIContext.h"
#include "Engines/AI/QelAIModelRequests.h"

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

    static constexpr qsizetype languageLimit = 40; // characters of an artifact's language

    // The keys "summary", "observations", "hypotheses", "nextChecks", "missingContext" and
    // "artifacts" (objects of "language" and "code"), all six always.
    QJsonObject toJson() const;
    // None unless "summary" is a string. The four lists and "artifacts" may be missing or null
    // (then empty); present, each must be an array of strings, or of objects with a string
    // "language" and "code". Other members are ignored.
    static std::optional<QelAIAnalysis> fromJson(const QJsonObject &object);
    // The analysis the model filled, field for field.
    static QelAIAnalysis generated(const QelAIGeneratedAnalysis &analysis);

    // A copy with every text masked for showing (languages too) and each language cut to its
    // limit.
    QelAIAnalysis sanitized() const;
    // The analysis as chat text: the summary, each nonempty section with one bullet per entry,
    // then each artifact as a fenced code block, parted by blank lines.
    QString text() const;

    friend bool operator==(const QelAIAnalysis &, const QelAIAnalysis &) = default;
};

} // namespace DesktopWorkspace
