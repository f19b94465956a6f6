#pragma once

#include <QList>
#include <QString>

namespace WorkspaceFeature {

// One titled part of an answer; the title is empty for text before the first heading.
struct InspectionAISection
{
    QString title;
    QString content;

    friend bool operator==(const InspectionAISection &, const InspectionAISection &) = default;
};

// The answer cut at its heading lines ("What happened", "Likely cause", "How to fix",
// "Answer", "Suggested code", "Missing context"), matched whole and exactly. A heading with
// no text under it gives no section.
QList<InspectionAISection> inspectionAISections(const QString &answer);

} // namespace WorkspaceFeature
