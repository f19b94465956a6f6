#pragma once

#include "DesktopWorkspace/AI/QelAIInput.h"

#include <QList>
#include <QMap>
#include <QString>

namespace DesktopWorkspace {

// An AI action offered for a tool's input.
struct QelAIAction
{
    QString id; // unique within a list; "written_…" for actions the model wrote
    QString title;
    QString reason;
    QString task; // what the model is asked

    friend bool operator==(const QelAIAction &, const QelAIAction &) = default;
};

// A copyable piece of an answer.
struct QelAIArtifact
{
    QString language;
    QString code;

    friend bool operator==(const QelAIArtifact &, const QelAIArtifact &) = default;
};

// One input source as it goes to the model: an excerpt within its share of the budget,
// masked, with a sentence on what the local check of it covered.
struct QelAIParsedSource
{
    QString role;
    QString kind;
    QString content;
    QString diagnostic;
    bool truncated = false; // the source was longer than its share

    friend bool operator==(const QelAIParsedSource &, const QelAIParsedSource &) = default;
};

// What the model may see of a tool's input. Building it parses each excerpt, so callers run it
// off the main thread.
struct QelAIContext
{
    static constexpr qsizetype sourceBudget = 6000;  // characters shared by all sources
    static constexpr qsizetype settingBudget = 1000; // characters of each setting value

    QString kind;
    QList<QelAIParsedSource> sources;
    QMap<QString, QString> metadata; // the tool's settings, cut and masked
    QList<QelAIAction> candidates;
    bool truncated = false;

    static QelAIContext build(const QelAIInput &input);

    friend bool operator==(const QelAIContext &, const QelAIContext &) = default;
};

} // namespace DesktopWorkspace
