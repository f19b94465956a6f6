/*
 * Checks Compose files and Kubernetes manifests for common omissions and risky settings, using
 * only what the text itself says. The text is split into YAML documents, each is parsed and handed
 * to one of two checkers, and the checkers add to a single Findings that lasts for the whole run.
 * Problems inside a service or resource become text in its row, and the graver ones also set the
 * error flag. A document that cannot be parsed or is no object, or a Compose document without
 * services, ends the run with no table at all.
 */
#include "DesktopWorkspace/Tools/Workbench/QelDevOpsInspectors.h"

#include "Engines/Conversion/QelDataFormat.h"
#include "Engines/JSON/QelJSON.h"
#include "HostPlatform/Text.h"

#include <QSet>

namespace DesktopWorkspace {

namespace {

using HostPlatform::Text::trimmedWhitespace;
using HostPlatform::Text::trimmedWhitespaceAndNewlines;

// The text's documents, split at lines that are "---" alone.
QStringList yamlDocuments(const QString &text)
{
    // Begins with one empty document, so that `last()` has something to append to before any
    // separator is seen.
    QStringList documents{QString()};
    for (QStringView line : HostPlatform::Text::splitAtEachNewline(text)) {
        if (trimmedWhitespace(line) == u"---")
            documents.append(QString());
        else
            documents.last().append(line).append(QLatin1Char('\n'));
    }
    // A leading or trailing `---` leaves a blank document, which is dropped here. The document
    // numbers in error messages therefore count only those that remain.
    documents.removeIf([](const QString &document) { return trimmedWhitespaceAndNewlines(document).isEmpty(); });
    return documents;
}

// Follows the keys one level at a time on its own copy. A key missing at any step gives none,
// without telling which step it was; an empty path gives the value itself.
std::optional<QelJSON> lookup(const QelJSON &value, std::initializer_list<QStringView> path)
{
    std::optional<QelJSON> current = value;
    for (QStringView key : path) {
        current = QelJSON::valueForKey(*current, key);
        if (!current)
            return std::nullopt;
    }
    return current;
}

// Only a boolean counts; the text "true" or the number 1 does not.
bool isTrue(const std::optional<QelJSON> &value)
{
    return value && value->isBool() && value->toBool();
}

// A value of another type is treated like a missing one, so a numeric apiVersion is reported as
// missing.
std::optional<QString> stringAt(const QelJSON &value, std::initializer_list<QStringView> path)
{
    const auto found = lookup(value, path);
    if (found && found->isString())
        return found->toString();
    return std::nullopt;
}

// Shared by all documents of a run. Rows add up, the set keeps a note once however many documents
// insert it, and `isError` is never set back to false.
struct Findings
{
    QList<QStringList> rows;
    QSet<QString> notes;
    bool isError = false;
};

// Takes both forms Compose allows, a list of names or an object keyed by name, and leaves the
// conditions under the object's keys unread. List items that are not text are passed over.
QStringList dependencyNames(const QelJSON &service)
{
    QStringList names;
    const auto dependsOn = QelJSON::valueForKey(service, u"depends_on");
    if (!dependsOn)
        return names;
    if (dependsOn->isArray()) {
        for (const QelJSON &item : dependsOn->items())
            if (item.isString())
                names.append(item.toString());
    } else if (dependsOn->isObject()) {
        for (const QelJSON::Member &member : dependsOn->members())
            names.append(member.key.toString());
    }
    return names;
}

// Fails only when there is nothing to check. What is wrong with a single service goes into that
// service's row, and the others are still examined.
std::expected<void, QelWorkbenchError> checkCompose(const QelJSON &document, Findings &findings)
{
    const auto services = QelJSON::valueForKey(document, u"services");
    if (!services || !services->isObject() || services->size() == 0)
        return std::unexpected(QelWorkbenchError{QStringLiteral("Compose needs a nonempty services object.")});
    QSet<QString> known;
    // The names are gathered before any service is checked, because a service may depend on one
    // declared further down.
    for (const QelJSON::Member &member : services->members())
        known.insert(member.key.toString());

    for (const QelJSON::Member &member : services->members()) {
        const QelJSON &service = member.value;
        QStringList problems;
        // Adds the text and also marks the whole run as an error. Remarks appended directly to
        // `problems`, such as the one on a missing healthcheck, leave the flag alone.
        const auto error = [&](const QString &text) {
            problems.append(text);
            findings.isError = true;
        };
        if (!service.isObject())
            error(QStringLiteral("Service must be an object"));
        if (!QelJSON::valueForKey(service, u"image") && !QelJSON::valueForKey(service, u"build"))
            error(QStringLiteral("Neither image nor build supplied"));
        if (isTrue(QelJSON::valueForKey(service, u"privileged")))
            problems.append(QStringLiteral("Privileged container"));
        // A missing network mode is an empty optional, which is unequal to any text, so it needs
        // no test of its own.
        if (stringAt(service, {u"network_mode"}) == QStringLiteral("host"))
            problems.append(QStringLiteral("Shares host network"));
        if (!QelJSON::valueForKey(service, u"healthcheck"))
            problems.append(QStringLiteral("No healthcheck declared"));
        for (const QString &name : dependencyNames(service))
            if (!known.contains(name))
                error(QStringLiteral("Unknown dependency: ") + name);
        findings.rows.append({member.key.toString(),
                              stringAt(service, {u"image"}).value_or(QStringLiteral("build context")),
                              problems.join(QStringLiteral("; "))});
    }
    findings.notes.insert(QStringLiteral(
        "Common Compose checks only; environment interpolation, includes and external resources are not resolved."));
    return {};
}

// The pod spec sits at one of three depths: right under a Pod, below a template as in a
// Deployment, or one step deeper below the job template of a CronJob. Kinds with none of these,
// such as a ConfigMap, give none and skip the container checks.
std::optional<QelJSON> podSpec(const QelJSON &document, const QString &kind)
{
    // A Pod has to be told by its kind, because other kinds have a "spec" too that is not a pod
    // spec.
    if (kind == u"Pod")
        return QelJSON::valueForKey(document, u"spec");
    if (auto spec = lookup(document, {u"spec", u"template", u"spec"}))
        return spec;
    return lookup(document, {u"spec", u"jobTemplate", u"spec", u"template", u"spec"});
}

void checkKubernetes(const QelJSON &document, Findings &findings)
{
    // The "?" serves both as the cell shown in the table and as the mark of a missing value in the
    // tests below.
    const QString kind = stringAt(document, {u"kind"}).value_or(QStringLiteral("?"));
    // The generated name is looked up only when there is no plain name.
    const QString name = stringAt(document, {u"metadata", u"name"})
                             .or_else([&] { return stringAt(document, {u"metadata", u"generateName"}); })
                             .value_or(QStringLiteral("?"));
    QStringList problems;
    const auto error = [&](const QString &text) {
        problems.append(text);
        findings.isError = true;
    };
    if (!stringAt(document, {u"apiVersion"}))
        error(QStringLiteral("Missing apiVersion"));
    if (kind == u"?")
        error(QStringLiteral("Missing kind"));
    // A List wraps other resources and needs no name of its own.
    if (name == u"?" && kind != u"List")
        error(QStringLiteral("Missing metadata.name / generateName"));
    if (const auto spec = podSpec(document, kind)) {
        if (isTrue(QelJSON::valueForKey(*spec, u"hostNetwork")))
            problems.append(QStringLiteral("Uses host networking"));
        const auto containers = QelJSON::valueForKey(*spec, u"containers");
        if (containers && containers->isArray()) {
            for (const QelJSON &container : containers->items()) {
                const QString containerName = stringAt(container, {u"name"}).value_or(QStringLiteral("container"));
                // For a container `web` with neither image nor resources the row lists a missing
                // image, no requests and no limits, and only the first of these sets the error
                // flag.
                if (!QelJSON::valueForKey(container, u"image"))
                    error(containerName + QStringLiteral(": missing image"));
                if (!lookup(container, {u"resources", u"requests"}))
                    problems.append(containerName + QStringLiteral(": no resource requests"));
                if (!lookup(container, {u"resources", u"limits"}))
                    problems.append(containerName + QStringLiteral(": no resource limits"));
                if (isTrue(lookup(container, {u"securityContext", u"privileged"})))
                    problems.append(containerName + QStringLiteral(": privileged"));
            }
        }
    }
    findings.rows.append({kind, name,
                          problems.isEmpty() ? QStringLiteral("Required resource fields present")
                                             : problems.join(QStringLiteral("; "))});
    findings.notes.insert(QStringLiteral(
        "Local field checks; API versions, CRDs, admission policies and cluster state are not verified."));
}

} // namespace

QelWorkbenchResult inspectManifests(ToolKind kind, const QString &text)
{
    // Any other tool kind is checked as Kubernetes.
    const bool compose = kind == ToolKind::compose;
    Findings findings;
    const QStringList documents = yamlDocuments(text);
    for (qsizetype i = 0; i < documents.size(); ++i) {
        const auto value = QelDataFormat::parse(documents[i], QelDataFormat::yaml);
        // Returning here drops the rows gathered from earlier documents.
        if (!value)
            return std::unexpected(QelWorkbenchError{value.error().message});
        if (!value->isObject())
            return std::unexpected(
                QelWorkbenchError{QStringLiteral("Expected a YAML object in document %1.").arg(i + 1)});
        if (compose) {
            if (auto checked = checkCompose(*value, findings); !checked)
                return std::unexpected(checked.error());
        } else {
            checkKubernetes(*value, findings);
        }
    }

    QelWorkbenchOutput output;
    output.columns = compose ? QStringList{QStringLiteral("Service"), QStringLiteral("Image"), QStringLiteral("Checks")}
                             : QStringList{QStringLiteral("Kind"), QStringLiteral("Name"), QStringLiteral("Checks")};
    QStringList lines;
    for (const QStringList &row : std::as_const(findings.rows))
        lines.append(row.join(QStringLiteral(" · ")));
    output.text = lines.join(QLatin1Char('\n'));
    output.status = QString::number(findings.rows.size())
                    + (compose ? QStringLiteral(" services inspected") : QStringLiteral(" resources inspected"));
    output.isError = findings.isError;
    // Moved only now, since the text and the count in the status above still read the rows.
    output.rows = std::move(findings.rows);
    output.notes = QStringList(findings.notes.begin(), findings.notes.end());
    // A QSet has no fixed order; sorting keeps the notes the same from run to run.
    output.notes.sort();
    return output;
}

} // namespace DesktopWorkspace
