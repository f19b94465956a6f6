#pragma once

#include "ScreenKit/QelLineTint.h"
#include "ScreenKit/QelPopupChip.h"
#include "DesktopWorkspace/Tools/DevOps/QelComposeEngine.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsStatus.h"
#include "DesktopWorkspace/Tools/DevOps/QelKubernetesEngine.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

// What the Compose and Kubernetes screens show for a check, worked out apart from the widgets:
// the status lines, the input's line marks, the service tree, the ordered checks and the copy
// texts. A missing result (blank input, or the first check still running) is none.
namespace DesktopWorkspace {

namespace QelYAMLInputMarks {
// By 0-based line, as the editor takes them: the hit lines, then the problem's line as an
// error over any hit on it.
QelLineTints tints(const std::optional<QelDevOpsProblem> &problem, const std::optional<std::pair<int, int>> &hitLines);
} // namespace QelYAMLInputMarks

namespace QelComposeScreen {

enum View { servicesView = 0, mergedView = 1 };

QelDevOpsStatus status(const QelComposeEngine::Result *result, int view);
// Services nobody depends on, each followed by its direct dependencies (depth 1), so a shared
// dependency follows each of its dependents; the services not placed so far after them at
// depth 0.
QList<std::pair<int, int>> serviceTree(const QelComposeEngine::Report &report); // (service position, depth)
QString copyText(const QelComposeEngine::Report &report);
// The second line of a service card: the image (or "build context"), its named volumes and
// its profiles.
QString serviceDetail(const QelComposeEngine::Service &service);
// The badges at the trailing edge of a service card: the first three published ports, then
// "PROFILE" for a service with profiles and its tag warning.
QList<std::pair<QString, QelBadge::Kind>> serviceBadges(const QelComposeEngine::Service &service);
// "only with profile debug": a service with profiles doesn't start by default.
QString profilesText(const QelComposeEngine::Service &service);

} // namespace QelComposeScreen

namespace QelKubernetesScreen {

enum View { resourcesView = 0, checksView = 1 };

QelDevOpsStatus status(const QelKubernetesEngine::Result *result, int view);
// Warnings first, then passed checks, each in report order.
QList<QelKubernetesEngine::Check> orderedChecks(const QelKubernetesEngine::Result *result);
std::optional<std::pair<int, int>> checkHitLines(const QList<QelKubernetesEngine::Check> &ordered, int view,
                                                 std::optional<int> selected);
QString copyText(const QelKubernetesEngine::Report &report);
QelBadge::Kind kindBadge(const QString &kind);
QString lineText(std::optional<int> line); // "—" without one

} // namespace QelKubernetesScreen

} // namespace DesktopWorkspace
