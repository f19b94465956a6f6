#pragma once

#include "DesktopWorkspace/Tools/DevOps/QelDevOpsState.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <variant>

// The Docker Compose checker: services with their image, published ports, named volumes and
// dependencies, findings on unpinned tags, privileged containers and host networking, and the
// file written again as YAML; or the one structural fault that stops the check, with its
// line. Pure; any thread.
namespace DesktopWorkspace::QelComposeEngine {

struct Service
{
    QString name;
    std::optional<QString> image; // only a string image
    // The image with Compose's variables resolved as they are when none is set; none while one
    // has no default.
    std::optional<QString> resolvedImage;
    bool build = false;           // a build member, whatever its value
    // "base from common.yml": the service it extends in a file that isn't read here, which
    // gives its image or build.
    std::optional<QString> extendsElsewhere;
    QStringList ports;            // the published (host) side of each entry
    QStringList namedVolumes;     // repeats kept
    QStringList dependsOn;
    QStringList profiles;              // none: it starts by default; else only with one of them
    std::optional<QString> tagWarning; // "LATEST TAG", "NO TAG", or "UNSET TAG" (a variable without default)
    std::optional<int> line;           // of the service's key, from 1

    friend bool operator==(const Service &, const Service &) = default;
};

struct Check
{
    bool ok = false; // passed, else a warning
    QString text;

    friend bool operator==(const Check &, const Check &) = default;
};

struct Report
{
    QList<Service> services;
    QList<Check> checks;
    int volumes = 0; // members of the top-level volumes map
    int ports = 0;   // port entries over all services
    QString merged;  // the file as block YAML, inline env_file values marked "  # not loaded"
    QStringList envFiles;
    // The first dependency on a service that doesn't exist: the file's fault, shown with its
    // services rather than in place of them.
    std::optional<QelDevOpsProblem> fault;

    friend bool operator==(const Report &, const Report &) = default;
};

using Result = std::variant<Report, QelDevOpsProblem>;

Result check(const QString &text);

// A value with Compose's variables resolved as they are with none of them set: "${VAR:-x}"
// and "${VAR-x}" give x, "$$" gives "$"; none when a variable has no default ("$VAR",
// "${VAR}", "${VAR:?message}"), whose value only the user's environment holds.
std::optional<QString> interpolated(QStringView value);

} // namespace DesktopWorkspace::QelComposeEngine

namespace DesktopWorkspace {

// The tag of an image reference: "digest" when pinned by "@sha256:", none when untagged (a
// registry's port is no tag).
std::optional<QString> imageTag(QStringView image);
// The image's last "/" piece: its name and tag without the registry and path.
QStringView imageLastPiece(QStringView image);

} // namespace DesktopWorkspace
