#pragma once

#include "DesktopWorkspace/Tools/DevOps/QelDevOpsState.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>
#include <variant>

// The Kubernetes manifest checker: one resource per "---" document with a one-line summary,
// findings on pod templates (limits, probes, tags, privileges, host network) and on Services
// (does a selector match a template), each with the lines it concerns; or the one structural
// fault that stops the check. Lines count from 1 over the whole text. Pure; any thread.
namespace DesktopWorkspace::QelKubernetesEngine {

enum class Level { ok, warn };

QString levelText(Level level); // "OK", "WARN"

struct Resource
{
    QString kind;
    QString name;
    QString summary;

    friend bool operator==(const Resource &, const Resource &) = default;
};

struct Check
{
    Level level = Level::ok;
    QString shortText; // the finding in a few words
    QString advice;    // what to do, or for a passed check the value found
    std::optional<int> line;
    std::optional<std::pair<int, int>> lines; // first and last, both included

    friend bool operator==(const Check &, const Check &) = default;
};

struct Report
{
    QList<Resource> resources;
    QList<Check> checks;
    int documents = 0;

    friend bool operator==(const Report &, const Report &) = default;
};

using Result = std::variant<Report, QelDevOpsProblem>;

Result check(const QString &text);

// "Line N: " and the message without a leading "Line M: " of its own; the reader's messages
// start "YAML: Line M: ", so that prefix is kept and the relative line after it dropped.
QString documentLineMessage(int line, const QString &message);

} // namespace DesktopWorkspace::QelKubernetesEngine
