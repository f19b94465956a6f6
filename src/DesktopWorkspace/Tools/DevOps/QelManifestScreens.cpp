/*
 * Turns the results of the two manifest engines into plain values for the screens: status lines,
 * line tints, badges, orderings and copy texts. The functions touch no widgets and change no
 * shared state, which matters because the Kubernetes view calls orderedChecks, lineText and
 * copyText off the main thread. Both status functions take the same path: no result gives an empty
 * status, a problem a red one, a report its counts. Positions tie the rest together: serviceTree
 * returns indexes into the report's services, and checkHitLines reads the selection as an index
 * into the list made by orderedChecks.
 */
#include "DesktopWorkspace/Tools/DevOps/QelManifestScreens.h"

#include "DesignSystem/CraftelColor.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsText.h"

#include <QHash>
#include <QSet>

namespace DesktopWorkspace {

namespace {

using DesignSystem::CraftelColor;


// "Line 12" for a problem that points at a line.
QelDevOpsStatus problemStatus(const QelDevOpsProblem &problem)
{
    QStringList facts;
    if (problem.line)
        facts.append(QStringLiteral("Line ") + QString::number(*problem.line));
    return {problem.status, CraftelColor::danger, true, facts, std::nullopt};
}

QelDevOpsStatus noStatus()
{
    return {QString(), CraftelColor::tertiaryText, true, {}, std::nullopt};
}

// What a service runs: its image with the variables' defaults put in, its build context, or the
// service it extends from a file that isn't read here.
QString runs(const QelComposeEngine::Service &service, const QString &build)
{
    // An image wins over the other two, and a build wins over an extended service. The caller
    // words the build case: copyText passes "build", serviceDetail "build context".
    if (service.image)
        return service.resolvedImage.value_or(*service.image);
    if (service.extendsElsewhere && !service.build)
        return QStringLiteral("extends ") + *service.extendsElsewhere;
    return build;
}

} // namespace

QelLineTints QelYAMLInputMarks::tints(const std::optional<QelDevOpsProblem> &problem,
                                      const std::optional<std::pair<int, int>> &hitLines)
{
    QelLineTints tints;
    // Both ends are included and lines become 0-based: hits 3 to 5 tint keys 2, 3 and 4. The cap
    // keeps a huge range from filling the map with more than a million entries.
    if (hitLines)
        for (int line = hitLines->first; line <= hitLines->second && line - hitLines->first < 1'000'000; ++line)
            tints.insert(line - 1, QelLineTint::hit);
    // Comes after the loop so that the error is what remains on a line that is also a hit.
    if (problem && problem->line)
        tints.insert(*problem->line - 1, QelLineTint::error);
    return tints;
}

QelDevOpsStatus QelComposeScreen::status(const QelComposeEngine::Result *result, int view)
{
    if (!result)
        return noStatus();
    if (const auto *problem = std::get_if<QelDevOpsProblem>(result))
        return problemStatus(*problem);
    const auto &report = std::get<QelComposeEngine::Report>(*result);
    // A report can carry a fault of its own; it takes over the status in both views, before any
    // counts are made.
    if (report.fault)
        return problemStatus(*report.fault);
    if (view == mergedView) {
        QStringList facts;
        if (report.envFiles.size() == 1)
            facts.append(QStringLiteral("env_file not loaded"));
        else if (report.envFiles.size() > 1)
            facts.append(QString::number(report.envFiles.size()) + QStringLiteral(" env_files not loaded"));
        return {QStringLiteral("Merged"), CraftelColor::success, true, facts, std::nullopt};
    }
    // Compose checks carry a plain ok flag, where the Kubernetes ones have a level.
    const qsizetype warnings = std::count_if(report.checks.cbegin(), report.checks.cend(), [](const auto &c) { return !c.ok; });
    QString text = pluralCount(report.services.size(), QStringLiteral("service"));
    if (warnings > 0)
        text += QStringLiteral(" \u00B7 ") + pluralCount(warnings, QStringLiteral("warning"));
    QStringList facts;
    // Zero volumes or ports are left out instead of being shown as a 0.
    if (report.volumes > 0)
        facts.append(pluralCount(report.volumes, QStringLiteral("volume")));
    if (report.ports > 0)
        facts.append(pluralCount(report.ports, QStringLiteral("port")));
    return {text, CraftelColor::tertiaryText, true, facts, warnings > 0 ? QelStatusTone::warning : QelStatusTone::ok};
}

QList<std::pair<int, int>> QelComposeScreen::serviceTree(const QelComposeEngine::Report &report)
{
    // Filled from the back, so that for a repeated name the first service wins: with a, b, a the
    // entry for a is set to 2 and then overwritten with 0.
    QHash<QString, int> positions;
    for (int i = int(report.services.size()) - 1; i >= 0; --i)
        positions.insert(report.services[i].name, i);
    // Names that match no service are ignored here and below, since there would be no position to
    // show for them.
    QSet<QString> dependedOn;
    for (const auto &service : report.services)
        for (const QString &name : service.dependsOn)
            if (positions.contains(name))
                dependedOn.insert(name);
    QList<std::pair<int, int>> tree;
    QSet<QString> placed;
    // Only direct dependencies are added. With web needing api and db, and api needing db, at
    // positions 0, 1 and 2, the tree is (0,0), (1,1), (2,1); the link from api to db adds no row
    // of its own.
    for (int i = 0; i < report.services.size(); ++i) {
        const auto &service = report.services[i];
        if (dependedOn.contains(service.name))
            continue;
        tree.append({i, 0});
        placed.insert(service.name);
        // A dependency shared by several services is shown under each of them.
        QSet<QString> underThis;
        // underThis drops a name listed twice by the same service; placed can't do that job, as it
        // would also hide a dependency shared with an earlier service.
        for (const QString &name : service.dependsOn) {
            if (!positions.contains(name) || name == service.name || underThis.contains(name))
                continue;
            tree.append({positions.value(name), 1});
            underThis.insert(name);
            placed.insert(name);
        }
    }
    // Picks up what the first pass left out. In a chain web, api, db the last is two steps down
    // and lands here at depth 0; two services that depend on each other are both skipped above and
    // both added here.
    for (int i = 0; i < report.services.size(); ++i) {
        if (placed.contains(report.services[i].name))
            continue;
        tree.append({i, 0});
        placed.insert(report.services[i].name);
    }
    return tree;
}

QString QelComposeScreen::copyText(const QelComposeEngine::Report &report)
{
    QStringList lines;
    for (const auto &service : report.services) {
        QStringList parts{service.name, runs(service, QStringLiteral("build"))};
        // A port without a colon gets one in front: "80" becomes ":80", while "8080:80" stays as
        // it is.
        for (const QString &port : service.ports)
            parts.append(port.contains(u':') ? port : u':' + port);
        if (!service.profiles.isEmpty())
            parts.append(profilesText(service));
        lines.append(parts.join(QStringLiteral("  ")));
    }
    // The empty line parts services from checks and is added even when one of them is empty.
    lines.append(QString());
    for (const auto &check : report.checks)
        lines.append((check.ok ? QStringLiteral("\u2713 ") : QStringLiteral("\u26A0 ")) + check.text);
    return lines.join(u'\n');
}

QString QelComposeScreen::serviceDetail(const QelComposeEngine::Service &service)
{
    QStringList parts{runs(service, QStringLiteral("build context"))};
    for (const QString &volume : service.namedVolumes)
        parts.append(QStringLiteral("volume ") + volume);
    if (!service.profiles.isEmpty())
        parts.append(profilesText(service));
    return parts.join(QStringLiteral(" \u00B7 "));
}

QList<std::pair<QString, QelBadge::Kind>> QelComposeScreen::serviceBadges(const QelComposeEngine::Service &service)
{
    QList<std::pair<QString, QelBadge::Kind>> badges;
    // first() must not be asked for more than the list holds, hence the minimum: five ports give
    // three badges, one port gives one.
    for (const QString &port : service.ports.first(std::min<qsizetype>(3, service.ports.size())))
        badges.append({port.contains(u':') ? port : u':' + port, QelBadge::Kind::info});
    if (!service.profiles.isEmpty())
        badges.append({QStringLiteral("PROFILE"), QelBadge::Kind::gray});
    if (service.tagWarning)
        badges.append({*service.tagWarning, QelBadge::Kind::warn});
    return badges;
}

// Callers test for an empty profile list first; without that the text would end after "profiles ".
QString QelComposeScreen::profilesText(const QelComposeEngine::Service &service)
{
    return (service.profiles.size() == 1 ? QStringLiteral("only with profile ") : QStringLiteral("only with profiles "))
           + service.profiles.join(QStringLiteral(", "));
}

QelDevOpsStatus QelKubernetesScreen::status(const QelKubernetesEngine::Result *result, int view)
{
    using namespace QelKubernetesEngine;
    if (!result)
        return noStatus();
    if (const auto *problem = std::get_if<QelDevOpsProblem>(result))
        return problemStatus(*problem);
    const auto &report = std::get<Report>(*result);
    // Counted before the views part, because the tone depends on the warnings in both of them.
    const qsizetype warnings =
        std::count_if(report.checks.cbegin(), report.checks.cend(), [](const Check &c) { return c.level == Level::warn; });
    const QString warningText = pluralCount(warnings, QStringLiteral("warning"));
    const auto tone = warnings > 0 ? QelStatusTone::warning : QelStatusTone::ok;
    // The checks view puts the warnings in the text and the total of checks beside it; the
    // resources view puts resources first and the number of documents beside them.
    if (view == checksView)
        return {warnings > 0 ? warningText : QStringLiteral("All checks pass"), CraftelColor::tertiaryText, true,
                {pluralCount(report.checks.size(), QStringLiteral("check"))}, tone};
    QString text = pluralCount(report.resources.size(), QStringLiteral("resource"));
    if (warnings > 0)
        text += QStringLiteral(" \u00B7 ") + warningText;
    return {text, CraftelColor::tertiaryText, true, {pluralCount(report.documents, QStringLiteral("document"))}, tone};
}

QList<QelKubernetesEngine::Check> QelKubernetesScreen::orderedChecks(const QelKubernetesEngine::Result *result)
{
    using namespace QelKubernetesEngine;
    const Report *report = result ? std::get_if<Report>(result) : nullptr;
    if (!report)
        return {};
    QList<Check> ordered;
    // Two passes keep report order within each level without a sort: warn A, ok B, warn C gives A,
    // C, B. The row ids and the selection in the checks table are positions in this list, so a
    // change of order here moves them together.
    for (const Check &check : report->checks)
        if (check.level == Level::warn)
            ordered.append(check);
    for (const Check &check : report->checks)
        if (check.level == Level::ok)
            ordered.append(check);
    return ordered;
}

std::optional<std::pair<int, int>> QelKubernetesScreen::checkHitLines(const QList<QelKubernetesEngine::Check> &ordered,
                                                                      int view, std::optional<int> selected)
{
    // Hits show only in the checks view, and a selection outside the list is treated as none. The
    // check found may itself have no line range, which gives the same empty answer.
    if (view != checksView || !selected || *selected < 0 || *selected >= ordered.size())
        return std::nullopt;
    return ordered[*selected].lines;
}

QString QelKubernetesScreen::lineText(std::optional<int> line)
{
    return line ? QString::number(*line) : QStringLiteral("\u2014");
}

QString QelKubernetesScreen::copyText(const QelKubernetesEngine::Report &report)
{
    QStringList lines;
    // Tabs between the fields let the text paste into a spreadsheet as columns. Both parts follow
    // report order, so the checks may stand differently here than in the table.
    for (const auto &resource : report.resources)
        lines.append(resource.kind + u'\t' + resource.name + u'\t' + resource.summary);
    lines.append(QString());
    for (const auto &check : report.checks)
        lines.append(QelKubernetesEngine::levelText(check.level) + u'\t' + check.advice + u'\t' + lineText(check.line));
    return lines.join(u'\n');
}

QelBadge::Kind QelKubernetesScreen::kindBadge(const QString &kind)
{
    // Built once and then only read. The match is exact, capitals included: "Deployment" gets the
    // info badge, "Service" and "deployment" the gray one.
    static const QSet<QString> workloads{QStringLiteral("Deployment"), QStringLiteral("StatefulSet"), QStringLiteral("DaemonSet"),
                                         QStringLiteral("Job"),        QStringLiteral("CronJob"),     QStringLiteral("Pod"),
                                         QStringLiteral("ReplicaSet")};
    return workloads.contains(kind) ? QelBadge::Kind::info : QelBadge::Kind::gray;
}

} // namespace DesktopWorkspace
