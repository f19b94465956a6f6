/*
 * Reads Kubernetes YAML and returns either a report of resources and checks or the first problem
 * that makes the text unusable. The text is split at its --- lines, and each document is parsed
 * and read by its own checker, which adds to shared lists of resources, checks, pod templates and
 * Services. Services are matched with templates after all documents are read, because a Service
 * may stand before the workload it selects. Document bounds are indexes from 0 over the whole
 * text, while reported lines count from 1. A problem returned from a document ends the run, and
 * the report gathered so far is dropped with it.
 */
#include "DesktopWorkspace/Tools/DevOps/QelKubernetesEngine.h"

#include "Engines/Conversion/QelDataFormat.h"
#include "Engines/JSON/QelJSONPlainText.h"
#include "Engines/Secrets/QelSecretFinder.h"
#include "DesktopWorkspace/Tools/DevOps/QelComposeEngine.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsText.h"
#include "DesktopWorkspace/Tools/DevOps/QelEnvEngine.h"
#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"

#include <QHash>
#include <QStringList>

#include <array>
#include <cmath>
#include <limits>

namespace DesktopWorkspace::QelKubernetesEngine {

namespace {

using Path = QList<QelYAMLLines::Step>;

// Serves both as the list of accepted kinds in the known API groups and as the source of spelling
// suggestions. Matching is exact, so "deployment" is not accepted but lies one edit from
// "Deployment". On equal distance the earlier entry is suggested, so the order counts.
constexpr std::array<QStringView, 41> builtInKinds{
    u"Pod", u"Deployment", u"StatefulSet", u"DaemonSet", u"ReplicaSet", u"Job", u"CronJob", u"Service", u"Ingress",
    u"IngressClass", u"ConfigMap", u"Secret", u"PersistentVolume", u"PersistentVolumeClaim", u"StorageClass",
    u"Namespace", u"ServiceAccount", u"Role", u"RoleBinding", u"ClusterRole", u"ClusterRoleBinding", u"NetworkPolicy",
    u"HorizontalPodAutoscaler", u"PodDisruptionBudget", u"LimitRange", u"ResourceQuota", u"Endpoints", u"EndpointSlice",
    u"CustomResourceDefinition", u"ReplicationController", u"PriorityClass", u"Lease", u"List", u"VolumeAttachment",
    u"CSIDriver", u"MutatingWebhookConfiguration", u"ValidatingWebhookConfiguration", u"APIService", u"Event", u"Node",
    u"PodTemplate"};
// Kinds that carry a pod spec. Pod and CronJob keep theirs at paths of their own; the others share
// spec.template.spec, so a kind added here is read from there unless it gets its own branch.
constexpr std::array<QStringView, 8> workloadKinds{u"Deployment", u"StatefulSet", u"DaemonSet", u"ReplicaSet",
                                                   u"Job", u"CronJob", u"Pod", u"ReplicationController"};
// Known groups without a domain; those ending in ".k8s.io" are recognised by that suffix instead.
constexpr std::array<QStringView, 4> knownAPIGroups{u"apps", u"batch", u"policy", u"autoscaling"};

template<size_t N>
bool listed(const std::array<QStringView, N> &table, QStringView word)
{
    return std::find(table.begin(), table.end(), word) != table.end();
}

const QString manifestError = QStringLiteral("Manifest has an error");

// One stretch of text between separators, with its place in the whole text, so that a line found
// inside it can be reported by its number in the full input.
struct Document
{
    QString text;
    int start = 0; // index of its first line
    int end = 0;   // index of the line that ended it, exclusive
};

// Splits at lines that hold just "---" and drops documents made of blanks and comments. The lines
// "a: 1", "---", "# note", "---", "b: 2" give two documents, with bounds 0 to 1 and 4 to 5.
QList<Document> splitDocuments(QStringView text)
{
    QList<Document> documents;
    QStringList current;
    int start = 0;
    int index = 0;
    bool holdsContent = false;
    // The end is the separator's own index, so the next document starts one past it. The start
    // moves on even when nothing was kept; otherwise later documents would report lines that are
    // too low.
    const auto close = [&](int end) {
        if (holdsContent)
            documents.append(Document{current.join(u'\n'), start, end});
        current.clear();
        holdsContent = false;
        start = end + 1;
    };
    for (QStringView line : text.tokenize(u'\n')) {
        const QStringView trimmed = HostPlatform::Text::trimmedWhitespace(line);
        if (trimmed == u"---") {
            close(index);
        } else {
            current.append(line.toString());
            // Blank and comment lines stay in the document's text, so that lines in it keep their
            // distance from its start; they just don't count as content.
            if (!trimmed.isEmpty() && !trimmed.startsWith(u'#'))
                holdsContent = true;
        }
        ++index;
    }
    // The last document has no separator after it; by now the index equals the number of lines,
    // which is its exclusive end.
    close(index);
    return documents;
}

// Says whether a kind in this API version can be held against the built-in list. "v1" has no
// slash, so its group is empty and counts as the core group; "apps/v1" is in the table;
// "networking.k8s.io/v1" passes by its suffix; "example.com/v1" is unknown, which lets custom
// resources through.
bool isKnownAPIGroup(QStringView apiVersion)
{
    QStringView group;
    if (apiVersion.contains(u'/')) {
        for (QStringView piece : apiVersion.tokenize(u'/', Qt::SkipEmptyParts)) {
            group = piece;
            break;
        }
    }
    return group.isEmpty() || listed(knownAPIGroups, group) || group.endsWith(u".k8s.io");
}

// Returns the nearest built-in kind with its edit distance and leaves it to the caller to judge
// whether that is near enough. "Deploymnt" gives "Deployment" and 1.
std::pair<QString, int> closestKind(const QString &kind)
{
    std::pair<QString, int> best{QString(), std::numeric_limits<int>::max()};
    for (QStringView candidate : builtInKinds) {
        const int distance = levenshteinDistance(candidate.toString(), kind);
        if (distance < best.second)
            best = {candidate.toString(), distance};
    }
    return best;
}

// Follows the keys downwards and gives null as soon as one is missing, so callers can test once at
// the end. Starting from null is fine too.
const QelJSON *valueAt(const QelJSON *value, std::initializer_list<QStringView> keys)
{
    for (QStringView key : keys) {
        if (!value)
            return nullptr;
        value = value->find(key);
    }
    return value;
}

// A value of another type counts as absent: an unquoted numeric name such as 123 gives none, and
// is then treated like a missing name.
std::optional<QString> stringAt(const QelJSON *value, std::initializer_list<QStringView> keys)
{
    const QelJSON *found = valueAt(value, keys);
    return found && found->isString() ? std::optional(found->toString()) : std::nullopt;
}

// Port 80 with target port 8080 reads "port 80 → 8080"; without a target just "port 80". Entries
// without a port are left out, and a value that is no list gives no texts.
QStringList servicePortsText(const QelJSON *ports)
{
    QStringList texts;
    if (!ports || !ports->isArray())
        return texts;
    for (const QelJSON &entry : ports->items()) {
        const QelJSON *port = entry.find(u"port");
        if (!port)
            continue;
        QString text = QStringLiteral("port ") + jsonPlainText(*port);
        if (const QelJSON *target = entry.find(u"targetPort"))
            text += QStringLiteral(" \u2192 ") + jsonPlainText(*target);
        texts.append(text);
    }
    return texts;
}

// Elements that lack the key or hold something other than a string under it are passed over, such
// as an Ingress rule without a host.
QStringList stringValues(const QelJSON *list, QStringView key)
{
    QStringList values;
    if (!list || !list->isArray())
        return values;
    for (const QelJSON &element : list->items())
        if (const QelJSON *value = element.find(key); value && value->isString())
            values.append(value->toString());
    return values;
}

// The labels may hold more than the selector asks for, but each selector member must be there with
// an equal value. An empty selector would match any labels; Services with one are not registered,
// so none gets here.
bool selectorMatches(const QelJSON &selector, const QelJSON &labels)
{
    for (const QelJSON::Member &m : selector.members()) {
        const QelJSON *label = labels.find(m.key);
        if (!label || !(*label == m.value))
            return false;
    }
    return true;
}

// "Deployment/web · 2–10 replicas · cpu 70%": what it scales, between which counts, on which
// targets, in autoscaling/v2's metrics or v1's CPU percentage.
QString autoscalerSummary(const QelJSON &root)
{
    QStringList parts;
    const std::optional<QString> kind = stringAt(&root, {u"spec", u"scaleTargetRef", u"kind"});
    const std::optional<QString> name = stringAt(&root, {u"spec", u"scaleTargetRef", u"name"});
    if (kind || name)
        parts.append(kind.value_or(QStringLiteral("?")) + u'/' + name.value_or(QStringLiteral("?")));
    const QelJSON *min = valueAt(&root, {u"spec", u"minReplicas"});
    const QelJSON *max = valueAt(&root, {u"spec", u"maxReplicas"});
    // The range is shown only when a maximum is written. A missing minimum reads as 1, the default
    // in Kubernetes, so a maximum of 10 alone gives "1–10 replicas".
    if (max && max->isNumber())
        parts.append((min && min->isNumber() ? jsonPlainText(*min) : QStringLiteral("1")) + u'\u2013' + jsonPlainText(*max)
                     + QStringLiteral(" replicas"));
    if (const QelJSON *cpu = valueAt(&root, {u"spec", u"targetCPUUtilizationPercentage"}); cpu && cpu->isNumber())
        parts.append(QStringLiteral("cpu ") + jsonPlainText(*cpu) + u'%');
    if (const QelJSON *metrics = valueAt(&root, {u"spec", u"metrics"}); metrics && metrics->isArray()) {
        for (const QelJSON &metric : metrics->items()) {
            const std::optional<QString> type = stringAt(&metric, {u"type"});
            if (!type)
                continue;
            // Resource, ContainerResource, Pods, Object and External each keep their target
            // under their own key, in lower camel case.
            QString key = *type;
            key[0] = key[0].toLower();
            const QelJSON *body = metric.find(key);
            if (!body)
                continue;
            // Resource metrics carry their name directly in the body, the others one level down
            // under "metric"; when neither is found, the type stands in for the name.
            std::optional<QString> metricName = stringAt(body, {u"name"});
            if (!metricName)
                metricName = stringAt(body, {u"metric", u"name"});
            const QelJSON *target = body->find(u"target");
            QString goal;
            // The first goal found wins, in this order: utilization, average value, plain value. A
            // utilization of 70 on cpu reads "cpu 70%".
            if (const QelJSON *utilization = target ? target->find(u"averageUtilization") : nullptr)
                goal = jsonPlainText(*utilization) + u'%';
            else if (const QelJSON *average = target ? target->find(u"averageValue") : nullptr)
                goal = jsonPlainText(*average);
            else if (const QelJSON *value = target ? target->find(u"value") : nullptr)
                goal = jsonPlainText(*value);
            // Trimming removes the space left at the end when no goal was found.
            parts.append((metricName.value_or(*type) + u' ' + goal).trimmed());
        }
    }
    return parts.join(QStringLiteral(" \u00B7 "));
}

// Converting a double outside the range of qint64 is undefined in C++, so the range is tested
// first, with bounds a little inside the limits. 2.5 is cut to "2 replicas"; 1e20 keeps its number
// format. NaN fails both comparisons and takes the second way too.
QString replicasText(double replicas)
{
    if (replicas >= -9.2e18 && replicas <= 9.2e18)
        return pluralCount(qint64(std::trunc(replicas)), QStringLiteral("replica"));
    return QelJSON::formatNumber(replicas) + QStringLiteral(" replicas");
}

// Makes a one-line range for checks that point at a single line, and keeps "no line" as no range.
std::optional<std::pair<int, int>> single(std::optional<int> line)
{
    return line ? std::optional(std::pair(*line, *line)) : std::nullopt;
}

// Messages have to name some line, so the first line of the resource stands in when the exact one
// isn't found.
QString lineOr(std::optional<int> line, int first)
{
    return QString::number(line.value_or(first));
}

// The labels of one workload's pods under the name of the resource that defines them, kept until
// the Services are matched.
struct PodTemplate
{
    QString name;
    QelJSON labels; // an object, possibly empty
};

// The pod templates by label: many Services each matching their own template would make a
// scan of every template per Service quadratic. A label's bucket holds every template whose
// label could equal it (values that compare equal always share a bucket), in document order.
class TemplateIndex
{
public:
    // Keeps a reference to the list and stores indexes into it, so the list must outlive the index
    // and must not change after this. Going through it in order leaves each bucket sorted by
    // document order, on which firstMatch relies.
    explicit TemplateIndex(const QList<PodTemplate> &templates)
        : m_templates(templates)
    {
        for (qsizetype i = 0; i < templates.size(); ++i)
            for (const QelJSON::Member &label : templates[i].labels.members())
                m_byLabel[bucket(label.key, label.value)].append(int(i));
    }

    // The first template, in document order, whose labels hold every member of `selector`. A
    // label every template shares (a tier, a team) would make its bucket a scan of them all, so
    // the candidates come from the selector's smallest bucket.
    const PodTemplate *firstMatch(const QelJSON &selector) const
    {
        // Stands for a label that no template has. It is static so that the pointer to it stays
        // valid, and being empty it is the smallest bucket, which leads straight to no match.
        static const QList<int> none;
        const QList<int> *candidates = nullptr;
        for (const QelJSON::Member &member : selector.members()) {
            const auto found = m_byLabel.constFind(bucket(member.key, member.value));
            const QList<int> *bucketed = found == m_byLabel.constEnd() ? &none : &*found;
            // With app=web on 2 templates and tier=prod on 400, the 2 are taken and the 400 are
            // not visited. On a tie the earlier member's bucket stays.
            if (!candidates || bucketed->size() < candidates->size())
                candidates = bucketed;
        }
        // The selector must have at least one member, or there would be no candidates to point at;
        // resource() registers only Services that meet this. A bucket vouches for one label at
        // most, so each candidate is still compared in full.
        for (int i : *candidates)
            if (selectorMatches(selector, m_templates[i].labels))
                return &m_templates[i];
        return nullptr;
    }

private:
    // Builds the text a label is filed under: key, a null character to end it, a digit for the
    // value's kind, then the value. The kind keeps the string "1" and the number 1 apart. The rule
    // to keep is that equal values give equal text; unequal ones may share a bucket and are sorted
    // out by the full comparison.
    static QString bucket(QStringView key, const QelJSON &value)
    {
        QString text = HostPlatform::Text::normalizedNFC(key) + u'\0' + QChar(u'0' + int(value.kind()));
        switch (value.kind()) {
        case QelJSON::Kind::String: return text + HostPlatform::Text::normalizedNFC(value.toString());
        // Zero and minus zero compare equal but could be formatted differently, so both are filed
        // as 0.
        case QelJSON::Kind::Number: return text + QelJSON::formatNumber(value.toNumber() == 0 ? 0.0 : value.toNumber());
        case QelJSON::Kind::Bool: return text + (value.toBool() ? u'1' : u'0');
        default: return text; // null, and collections, which share one bucket per kind
        }
    }

    const QList<PodTemplate> &m_templates;
    QHash<QString, QList<int>> m_byLabel;
};

// A Service whose selector still has to be matched, with the line of that selector, because the
// document it came from is no longer at hand when the check is written.
struct SelectingService
{
    QString name;
    QelJSON selector;
    std::optional<int> line;
};

// Reads one document into its resource, or a List's items into theirs, adding their pod
// checks; a fault ends the check.
class DocumentCheck
{
public:
    // One object reads one document. It keeps references to the document, the line index and the
    // check list, which must outlive it. The bounds count from 0, so the first line to report is
    // one higher.
    DocumentCheck(const Document &document, QelYAMLLines::Index &lines, QList<Check> &checks)
        : m_document(document)
        , m_lines(lines)
        , m_checks(checks)
        , m_first(document.start + 1)
    {
    }

    std::optional<QelDevOpsProblem> run(QList<Resource> &resources, QList<PodTemplate> &templates,
                                        QList<SelectingService> &services);

private:
    std::optional<QelDevOpsProblem> resource(const QelJSON &root, QList<Resource> &resources, QList<PodTemplate> &templates,
                                             QList<SelectingService> &services);
    // Paths are below the resource being read: the document, or one item of a List.
    std::optional<int> line(const Path &path) { return m_lines.line(m_base + path, m_document.start, m_document.end); }
    // Appends its findings to m_checks and returns a problem only for a container without an
    // image.
    std::optional<QelDevOpsProblem> podChecks(const QelJSON &pod, const Path &prefix);
    void plaintextSecretChecks(const QelJSON &container, const Path &path, const QString &name);
    void plaintextCredentialChecks(const QelJSON &root, const QString &field);
    void kubeconfig(const QelJSON &root, QList<Resource> &resources);
    void clusterChecks(const QelJSON &cluster, const Path &path, const QString &name);
    void userChecks(const QelJSON &user, const Path &path, const QString &name);
    // Looks up the path's line itself, for warnings that mark a single line.
    void warn(const QString &shortText, const QString &advice, const Path &path);

    const Document &m_document;
    QelYAMLLines::Index &m_lines;
    QList<Check> &m_checks;
    // The line to name when a more exact one can't be found: the document's first, or the item's
    // own line within a List.
    int m_first;
    // Put in front of each path that is looked up: empty for a plain document, "items" and 2 for
    // the third item of a List. Set it before asking for any line of that item.
    Path m_base;
    // Kind and name of the resource being read. resource() sets them before the pod checks, which
    // use the name in messages and the kind to decide on the readiness probe.
    QString m_kind;
    QString m_name;
};

std::optional<QelDevOpsProblem> DocumentCheck::run(QList<Resource> &resources, QList<PodTemplate> &templates,
                                                   QList<SelectingService> &services)
{
    const auto parsed = QelDataFormat::parse(m_document.text, QelDataFormat::yaml);
    if (!parsed) {
        const QString description = parsed.error().message;
        const auto relative = errorLineNumber(description);
        // The sum is tested before it is narrowed to int; a number that doesn't fit gives the
        // problem without a line.
        if (relative && *relative + m_document.start <= std::numeric_limits<int>::max()) {
            const int absolute = int(*relative + m_document.start);
            return QelDevOpsProblem{manifestError, description, QStringLiteral("Invalid YAML"), absolute,
                                    documentLineMessage(absolute, description)};
        }
        return QelDevOpsProblem{manifestError, description, QStringLiteral("Invalid YAML"), std::nullopt, description};
    }
    const QelJSON &root = *parsed;
    if (!root.isObject())
        return QelDevOpsProblem{manifestError, QStringLiteral("Each document must be a map with apiVersion and kind."),
                                QStringLiteral("Not a resource"), m_first, std::nullopt};
    // kubectl takes a List (or a typed one such as PodList) as its items, and a List needs no name.
    const std::optional<QString> kind = stringAt(&root, {u"kind"});
    const QelJSON *items = root.find(u"items");
    // Both signs are needed, a kind ending in "List" and an array of items. Anything else is read
    // as a single resource, with the usual demand for a name.
    if (!kind || !kind->endsWith(u"List") || !items || !items->isArray())
        return resource(root, resources, templates, services);
    // m_first is overwritten for each item, so the document's own first line is saved as the
    // fallback.
    const int documentFirst = m_first;
    int index = 0;
    for (const QelJSON &item : items->items()) {
        m_base = {QStringLiteral("items"), index};
        // The empty path stands for the item itself, because m_base was just pointed at it.
        m_first = line({}).value_or(documentFirst);
        // Keeps the previous item's kind and name from carrying over into this one.
        m_kind.clear();
        m_name.clear();
        if (!item.isObject())
            return QelDevOpsProblem{manifestError, QStringLiteral("Each item of a List must be a map with apiVersion and kind."),
                                    QStringLiteral("Not a resource"), m_first, std::nullopt};
        // One faulty item ends the reading of the whole List; the caller then discards what
        // earlier items added.
        if (auto problem = resource(item, resources, templates, services))
            return problem;
        ++index;
    }
    return std::nullopt;
}

// Demands come in order: a kind first, because later messages name it, then an API version, a
// known kind and a name. After that the pod spec is checked, and the summary text is put together
// from parts that depend on the kind. The resource is listed only when none of this found a
// problem.
std::optional<QelDevOpsProblem> DocumentCheck::resource(const QelJSON &root, QList<Resource> &resources,
                                                        QList<PodTemplate> &templates, QList<SelectingService> &services)
{
    const std::optional<QString> apiVersion = stringAt(&root, {u"apiVersion"});
    const std::optional<QString> kind = stringAt(&root, {u"kind"});
    if (!kind)
        return QelDevOpsProblem{QStringLiteral("Missing kind"), QStringLiteral("Every resource needs apiVersion and kind."),
                                QStringLiteral("Missing kind"), m_first,
                                QStringLiteral("Line ") + QString::number(m_first) + QStringLiteral(": this document has no kind.")};
    m_kind = *kind;
    const std::optional<int> kindLine = line(Path{QStringLiteral("kind")});
    const QString where = QStringLiteral("Line ") + lineOr(kindLine, m_first) + QStringLiteral(": ");
    if (!apiVersion)
        return QelDevOpsProblem{QStringLiteral("Missing apiVersion"),
                                QStringLiteral("Add apiVersion, e.g. apps/v1 for a ") + m_kind + u'.',
                                QStringLiteral("Missing apiVersion"), kindLine, where + m_kind + QStringLiteral(" has no apiVersion.")};
    // kubectl's own file: clusters, users and contexts, and no metadata.
    if (m_kind == u"Config" && *apiVersion == u"v1") {
        // Has to come before the tests below: "Config" is not a built-in kind, "v1" counts as a
        // known group, and the file has no metadata.name, so it would be turned down.
        kubeconfig(root, resources);
        return std::nullopt;
    }
    // A kind missing from the table is a fault only where the table is meant to be complete.
    // "Deploymnt" in apps/v1 is reported with a suggestion, while "Widget" in example.com/v1
    // passes as a custom resource.
    if (!listed(builtInKinds, m_kind) && isKnownAPIGroup(*apiVersion)) {
        const auto [best, distance] = closestKind(m_kind);
        // More than three edits away the nearest kind is no longer offered as a suggestion; the
        // advice names the unknown kind and its API version instead.
        const bool suggests = distance <= 3;
        const QString suggestion = QStringLiteral("Did you mean ") + best + u'?';
        return QelDevOpsProblem{
            QStringLiteral("Unknown resource kind"),
            suggests ? suggestion
                     : u'\u201C' + m_kind + QStringLiteral("\u201D isn\u2019t a built-in kind for ") + *apiVersion + u'.',
            QStringLiteral("Unknown kind"), kindLine,
            where + QStringLiteral("unknown kind \u201C") + m_kind + QStringLiteral("\u201D.") + (suggests ? u' ' + suggestion : QString())};
    }
    // A generated name gets its ending from the cluster, so the prefix "job-" is listed as
    // "job-…". With both fields present, the plain name wins.
    if (const auto name = stringAt(&root, {u"metadata", u"name"}))
        m_name = *name;
    else if (const auto generated = stringAt(&root, {u"metadata", u"generateName"}))
        m_name = *generated + u'\u2026';
    else
        return QelDevOpsProblem{QStringLiteral("Missing metadata.name"), QStringLiteral("Every ") + m_kind + QStringLiteral(" needs a name."),
                                QStringLiteral("Missing name"), kindLine, where + m_kind + QStringLiteral(" has no metadata.name.")};

    // The path in prefix must spell the same steps as the lookup beside it, because the pod checks
    // find their lines through it.
    const QelJSON *pod = nullptr;
    Path prefix;
    if (m_kind == u"Pod") {
        pod = root.find(u"spec");
        prefix = {QStringLiteral("spec")};
    } else if (m_kind == u"CronJob") {
        // A CronJob wraps a whole Job template around the pod template, so its spec lies two steps
        // deeper. It is also listed among the workload kinds and so must be tested before the
        // general branch.
        pod = valueAt(&root, {u"spec", u"jobTemplate", u"spec", u"template", u"spec"});
        prefix = {QStringLiteral("spec"), QStringLiteral("jobTemplate"), QStringLiteral("spec"), QStringLiteral("template"),
                  QStringLiteral("spec")};
    } else if (listed(workloadKinds, m_kind)) {
        pod = valueAt(&root, {u"spec", u"template", u"spec"});
        prefix = {QStringLiteral("spec"), QStringLiteral("template"), QStringLiteral("spec")};
    }

    QStringList parts;
    // Shows a replica count only when the manifest gives one; a default is not filled in.
    if (listed(workloadKinds, m_kind)) {
        if (const QelJSON *replicas = valueAt(&root, {u"spec", u"replicas"});
            replicas && replicas->isNumber())
            parts.append(replicasText(replicas->toNumber()));
    }
    if (m_kind == u"CronJob")
        if (const auto schedule = stringAt(&root, {u"spec", u"schedule"}))
            parts.append(*schedule);
    if (pod) {
        // Runs before the template is stored, so a pod with a container that lacks an image ends
        // the run here.
        if (auto problem = podChecks(*pod, prefix))
            return problem;
        QStringList images;
        if (const QelJSON *containers = pod->find(u"containers"); containers && containers->isArray())
            for (const QelJSON &container : containers->items())
                if (const QelJSON *image = container.find(u"image"); image && image->isString())
                    images.append(image->toString());
        // Without any image this adds an empty text, which is removed further down.
        parts.append(images.join(QStringLiteral(", ")));
        const QelJSON *labels = m_kind == u"Pod"
                                    ? valueAt(&root, {u"metadata", u"labels"})
                                    : valueAt(&root, {u"spec", u"template", u"metadata", u"labels"});
        // Missing labels are stored as an empty object, so the index can go through the members
        // without a test; such a template is in no bucket and matches no Service.
        templates.append({m_name, labels && labels->isObject() ? *labels : QelJSON(QelJSON::Object())});
    }
    if (m_kind == u"Service") {
        const QString type = stringAt(&root, {u"spec", u"type"}).value_or(QStringLiteral("ClusterIP (default)"));
        const QStringList ports = servicePortsText(valueAt(&root, {u"spec", u"ports"}));
        parts.append(ports.isEmpty() ? type : type + QStringLiteral(" \u00B7 ") + ports.join(QStringLiteral(", ")));
        // A Service without a selector picks no pods by label, so there is nothing to match and no
        // warning to give. Leaving out empty ones also keeps to what firstMatch demands.
        if (const QelJSON *selector = valueAt(&root, {u"spec", u"selector"});
            selector && selector->isObject() && selector->size() > 0)
            services.append({m_name, *selector, line(Path{QStringLiteral("spec"), QStringLiteral("selector")})});
    } else if (m_kind == u"ConfigMap" || m_kind == u"Secret") {
        // A missing map, or a value that isn't one, counts as no keys.
        const auto count = [&](QStringView key) {
            const QelJSON *map = root.find(key);
            return map && map->isObject() ? map->size() : 0;
        };
        // Two keys in data and one in stringData read "3 keys". Only the number goes into the
        // summary, for a Secret with the note that the values are withheld.
        QString keys = pluralCount(count(u"data") + count(u"stringData"), QStringLiteral("key"));
        if (m_kind == u"Secret")
            keys += QStringLiteral(" \u00B7 values not shown");
        parts.append(keys);
        // Kubernetes keeps a Secret's data in Base64 and takes stringData as plain text, so the
        // plain field is the one searched; a ConfigMap has its plain text in data.
        plaintextCredentialChecks(root, m_kind == u"Secret" ? QStringLiteral("stringData") : QStringLiteral("data"));
    } else if (m_kind == u"Ingress") {
        const QStringList hosts = stringValues(valueAt(&root, {u"spec", u"rules"}), u"host");
        parts.append(hosts.isEmpty() ? QStringLiteral("\u2014") : hosts.join(QStringLiteral(", ")));
    } else if (m_kind == u"HorizontalPodAutoscaler") {
        parts.append(autoscalerSummary(root));
    }
    // Empty parts go before joining, or they would leave stray separators. If nothing is left, the
    // detail is a dash.
    parts.removeAll(QString());
    resources.append({m_kind, m_name, parts.isEmpty() ? QStringLiteral("\u2014") : parts.join(QStringLiteral(" \u00B7 "))});
    return std::nullopt;
}

// Adds the warning even when the path has no line; it then has neither a line nor a range.
void DocumentCheck::warn(const QString &shortText, const QString &advice, const Path &path)
{
    const std::optional<int> found = line(path);
    m_checks.append({Level::warn, shortText, advice, found, single(found)});
}

// A kubeconfig's row names it by its current context and counts what it holds; its checks are
// those of a manifest: a credential written into the file is readable by whoever reads it, and
// a cluster reached without TLS checks can be impersonated.
void DocumentCheck::kubeconfig(const QelJSON &root, QList<Resource> &resources)
{
    // Walks one named list and hands each entry's body, its path and a display name to the given
    // check. The count it returns is the length of the list, including entries without a body, and
    // the index advances for those too, so paths keep pointing at the right entry.
    const auto entries = [&](QStringView key, QStringView body, auto check) {
        const QelJSON *list = root.find(key);
        if (!list || !list->isArray())
            return qsizetype(0);
        int index = 0;
        for (const QelJSON &entry : list->items()) {
            const std::optional<QString> name = stringAt(&entry, {u"name"});
            // An entry without a name is called by its place: the list's key loses its last
            // letter, so the second of "clusters" becomes "cluster 2".
            if (const QelJSON *inner = entry.find(body); inner && inner->isObject())
                check(*inner, Path{key.toString(), index, body.toString()},
                      name.value_or(key.first(key.size() - 1).toString() + u' ' + QString::number(index + 1)));
            ++index;
        }
        return list->size();
    };
    const qsizetype clusters = entries(u"clusters", u"cluster", [this](const QelJSON &cluster, const Path &path, const QString &name) {
        clusterChecks(cluster, path, name);
    });
    const qsizetype users = entries(u"users", u"user", [this](const QelJSON &user, const Path &path, const QString &name) {
        userChecks(user, path, name);
    });
    // Contexts are only counted, hence the empty check.
    const qsizetype contexts = entries(u"contexts", u"context", [](const QelJSON &, const Path &, const QString &) {});
    m_name = stringAt(&root, {u"current-context"}).value_or(QStringLiteral("\u2014"));
    resources.append({m_kind, m_name,
                      QStringList{QStringLiteral("kubeconfig"), pluralCount(clusters, QStringLiteral("cluster")),
                                  pluralCount(users, QStringLiteral("user")), pluralCount(contexts, QStringLiteral("context"))}
                          .join(QStringLiteral(" \u00B7 "))});
}

// The two warnings are independent, so a cluster can get both; the OK is added only when neither
// applies.
void DocumentCheck::clusterChecks(const QelJSON &cluster, const Path &path, const QString &name)
{
    // Only a real boolean true counts; the flag set to false, or to the text "true", is not taken
    // as skipping.
    const bool skipsVerification = [&] {
        const QelJSON *flag = cluster.find(u"insecure-skip-tls-verify");
        return flag && *flag == QelJSON(true);
    }();
    if (skipsVerification)
        warn(name + QStringLiteral(" skips TLS verification"),
             QStringLiteral("Remove insecure-skip-tls-verify from ") + name
                 + QStringLiteral(" and give it certificate-authority-data"),
             path + Path{QStringLiteral("insecure-skip-tls-verify")});
    const std::optional<QString> server = stringAt(&cluster, {u"server"});
    if (server && server->startsWith(u"http://", Qt::CaseInsensitive))
        warn(name + QStringLiteral(" talks to its API server over plain HTTP"),
             QStringLiteral("Use the https:// address of ") + name, path + Path{QStringLiteral("server")});
    if (!skipsVerification && !(server && server->startsWith(u"http://", Qt::CaseInsensitive))) {
        const std::optional<int> found = line(path);
        m_checks.append({Level::ok, name + QStringLiteral(" verifies TLS"), QStringLiteral("Cluster ") + name, found, single(found)});
    }
}

// Warns once for each kind of credential found. The messages name the field and the user and leave
// the value out, since the report must not spread what it warns about.
void DocumentCheck::userChecks(const QelJSON &user, const Path &path, const QString &name)
{
    // The number of checks so far; if it is the same at the end, no warning was added and the user
    // gets the OK.
    const qsizetype before = m_checks.size();
    // A key that is there but null or an empty string holds no credential and counts as absent.
    const auto present = [&](QStringView key) {
        const QelJSON *value = user.find(key);
        return value && !value->isNull() && !(value->isString() && value->toString().isEmpty());
    };
    if (present(u"client-key-data"))
        warn(name + QStringLiteral(" has its private key in the file"),
             QStringLiteral("Keep the key of ") + name
                 + QStringLiteral(" out of the kubeconfig: client-key with a file path, or an exec credential plugin"),
             path + Path{QStringLiteral("client-key-data")});
    if (present(u"token"))
        warn(name + QStringLiteral(" has a bearer token in the file"),
             QStringLiteral("Give ") + name + QStringLiteral(" an exec credential plugin or a tokenFile instead of a token"),
             path + Path{QStringLiteral("token")});
    if (present(u"password"))
        warn(name + QStringLiteral(" has a password in the file"),
             QStringLiteral("Give ") + name + QStringLiteral(" an exec credential plugin instead of a username and password"),
             path + Path{QStringLiteral("password")});
    if (const QelJSON *config = valueAt(&user, {u"auth-provider", u"config"}); config && config->isObject()) {
        for (const QelJSON::Member &member : config->members()) {
            // Just these four settings count as credentials; other entries of the provider's
            // config pass without a warning.
            const bool credential = QStringList{QStringLiteral("id-token"), QStringLiteral("refresh-token"),
                                                QStringLiteral("access-token"), QStringLiteral("client-secret")}
                                        .contains(member.key.toString());
            if (credential && member.value.isString() && !member.value.toString().isEmpty())
                warn(name + QStringLiteral(" has ") + member.key.toString() + QStringLiteral(" in the file"),
                     QStringLiteral("Give ") + name
                         + QStringLiteral(" an exec credential plugin: auth-provider keeps its tokens in plain text"),
                     path + Path{QStringLiteral("auth-provider"), QStringLiteral("config"), member.key.toString()});
        }
    }
    if (const QelJSON *env = valueAt(&user, {u"exec", u"env"}); env && env->isArray()) {
        int index = 0;
        for (const QelJSON &variable : env->items()) {
            const std::optional<QString> key = stringAt(&variable, {u"name"});
            const QelJSON *value = variable.find(u"value");
            if (key && value && !value->isNull() && QelEnvEngine::looksSecret(*key, jsonPlainText(*value)))
                warn(name + QStringLiteral(" has ") + *key + QStringLiteral(" in plain text"),
                     QStringLiteral("Let the credential plugin of ") + name + QStringLiteral(" read ") + *key
                         + QStringLiteral(" from its own environment"),
                     path + Path{QStringLiteral("exec"), QStringLiteral("env"), index});
            // Advances for variables that pass as well, since the index is part of the path by
            // which the line is found.
            ++index;
        }
    }
    // Exactly one OK per user, and only for a user with no warning of any sort.
    if (m_checks.size() == before) {
        const std::optional<int> found = line(path);
        m_checks.append({Level::ok, name + QStringLiteral(" keeps no credentials in the file"), QStringLiteral("User ") + name,
                         found, single(found)});
    }
}

// A Secret's stringData and a ConfigMap's data are stored as written: a live credential there
// (the Secret Scanner's detector decides) is readable by anyone who reads the manifest.
void DocumentCheck::plaintextCredentialChecks(const QelJSON &root, const QString &field)
{
    // The field is chosen by the caller according to the kind, and each key is judged on its own,
    // so one map can give several warnings. Messages name the key and leave its value out.
    const QelJSON *map = root.find(field);
    if (!map || !map->isObject())
        return;
    for (const QelJSON::Member &member : map->members()) {
        if (!member.value.isString() || !QelSecretFinder::holdsCredential(member.value.toString()))
            continue;
        const auto found = line(Path{field, member.key});
        m_checks.append({Level::warn, m_name + QStringLiteral(" has ") + member.key + QStringLiteral(" in plain text"),
                         QStringLiteral("Keep ") + member.key
                             + QStringLiteral(" out of the manifest: create the Secret from a file or a secret store"),
                         found, single(found)});
    }
}

// A literal value under a secret-looking name (the .env checker's rule) is a credential in the
// manifest itself; one read through valueFrom is not.
void DocumentCheck::plaintextSecretChecks(const QelJSON &container, const Path &path, const QString &name)
{
    // Looks at one container's variables. The path is that of the container, and the name goes
    // into the messages; a variable with valueFrom has no value of its own and so drops out.
    const QelJSON *env = container.find(u"env");
    if (!env || !env->isArray())
        return;
    int index = 0;
    for (const QelJSON &variable : env->items()) {
        const QelJSON *key = variable.find(u"name");
        const QelJSON *value = variable.find(u"value");
        if (key && key->isString() && value && !value->isNull()) {
            // Turned into text first, so that an unquoted number or boolean is judged like a
            // string; an empty value is no secret.
            const QString text = jsonPlainText(*value);
            if (!text.isEmpty() && QelEnvEngine::looksSecret(key->toString(), text)) {
                const auto found = line(path + Path{QStringLiteral("env"), index});
                m_checks.append({Level::warn, name + QStringLiteral(" has ") + key->toString() + QStringLiteral(" in plain text"),
                                 QStringLiteral("Read ") + key->toString() + QStringLiteral(" from a Secret with valueFrom.secretKeyRef"),
                                 found, single(found)});
            }
        }
        // Counts skipped variables too, so the path of a later one still leads to its own line.
        ++index;
    }
}

// Collects warnings and OKs for the pod and its containers. The prefix is the path of the pod spec
// inside the resource. A missing or malformed container list is no fault here: the pod is then
// listed without images.
std::optional<QelDevOpsProblem> DocumentCheck::podChecks(const QelJSON &pod, const Path &prefix)
{
    // The comparison is with the boolean true, so the setting as a quoted string doesn't count.
    if (const QelJSON *host = pod.find(u"hostNetwork"); host && *host == QelJSON(true)) {
        const auto hostLine = line(prefix + Path{QStringLiteral("hostNetwork")});
        m_checks.append({Level::warn, m_name + QStringLiteral(" uses the host network"),
                         QStringLiteral("Remove hostNetwork from ") + m_name, hostLine, single(hostLine)});
    }
    const QelJSON *containers = pod.find(u"containers");
    if (!containers || !containers->isArray())
        return std::nullopt;
    const Path containersPath = prefix + Path{QStringLiteral("containers")};
    int index = 0;
    for (const QelJSON &container : containers->items()) {
        const QelJSON *nameValue = container.find(u"name");
        // A container without a usable name is called by its place counted from 1, so the first is
        // "container 1".
        const QString name = nameValue && nameValue->isString() ? nameValue->toString()
                                                                : QStringLiteral("container ") + QString::number(index + 1);
        const Path path = containersPath + Path{index};
        const std::optional<int> containerLine = line(path);
        // The range of lines for findings that concern the whole container, such as a missing
        // limit; findings about the image mark just its own line.
        const std::optional<std::pair<int, int>> block =
            containerLine ? std::optional(m_lines.block(*containerLine)) : std::nullopt;
        // Finds a line inside the container and falls back to the container's own line, which lets
        // a warning about something missing still point at the place where it belongs.
        const auto below = [&](const Path &rest) {
            const auto found = line(path + rest);
            return found ? found : containerLine;
        };
        const QelJSON *limits = valueAt(&container, {u"resources", u"limits"});
        // Gives one check per limit in either case. A container "web" with just a memory limit
        // gets "Memory limit is set", pointing at its limits, and "No CPU limit on web", pointing
        // at its resources or, without those, at the container.
        const auto limitCheck = [&](QStringView key, const QString &title, const QString &word) {
            if (const QelJSON *limit = limits ? limits->find(key) : nullptr)
                m_checks.append({Level::ok, title + QStringLiteral(" limit is set"), title + QStringLiteral(" limit ") + jsonPlainText(*limit),
                                 below({QStringLiteral("resources"), QStringLiteral("limits")}), block});
            else
                m_checks.append({Level::warn, QStringLiteral("No ") + word + QStringLiteral(" limit on ") + name,
                                 QStringLiteral("Add resources.limits.") + key.toString() + QStringLiteral(" to ") + name,
                                 below({QStringLiteral("resources")}), block});
        };
        limitCheck(u"memory", QStringLiteral("Memory"), QStringLiteral("memory"));
        limitCheck(u"cpu", QStringLiteral("CPU"), QStringLiteral("CPU"));
        // Pods of a Job or CronJob run to an end and usually serve no traffic, so a missing
        // readiness probe is not held against them.
        if (!container.find(u"readinessProbe") && m_kind != u"Job" && m_kind != u"CronJob")
            m_checks.append({Level::warn, QStringLiteral("No readiness probe"), QStringLiteral("Add a readinessProbe to ") + name,
                             containerLine, block});
        const QelJSON *image = container.find(u"image");
        // This is a problem rather than a warning: it stops the whole check, and the findings
        // already added for this container are dropped along with the report.
        if (!image || !image->isString())
            return QelDevOpsProblem{QStringLiteral("Container has no image"), name + QStringLiteral(" in ") + m_name + QStringLiteral(" needs an image."),
                                    QStringLiteral("Missing image"), containerLine,
                                    QStringLiteral("Line ") + lineOr(containerLine, m_first) + QStringLiteral(": container ") + name
                                        + QStringLiteral(" has no image.")};
        const QString imageText = image->toString();
        const auto imageLine = below({QStringLiteral("image")});
        // Three outcomes: "nginx" has no tag, "nginx:latest" has one that moves, and "nginx:1.25"
        // counts as pinned. The first two share the same advice.
        const std::optional<QString> tag = imageTag(imageText);
        const QString pin = QStringLiteral("Pin the image tag of ") + name;
        if (!tag)
            m_checks.append({Level::warn, name + QStringLiteral(" uses no image tag"), pin, imageLine, single(imageLine)});
        else if (*tag == u"latest")
            m_checks.append({Level::warn, name + QStringLiteral(" uses :latest"), pin, imageLine, single(imageLine)});
        else
            m_checks.append({Level::ok, QStringLiteral("Image tag is pinned"),
                             QStringLiteral("Image tag ") + imageLastPiece(imageText).toString(),
                             imageLine, single(imageLine)});
        // Reported only for a boolean true; there is no matching OK when the setting is absent.
        if (const QelJSON *privileged = valueAt(&container, {u"securityContext", u"privileged"});
            privileged && *privileged == QelJSON(true))
            m_checks.append({Level::warn, name + QStringLiteral(" runs privileged"), QStringLiteral("Drop privileged from ") + name,
                             below({QStringLiteral("securityContext")}), block});
        plaintextSecretChecks(container, path, name);
        ++index;
    }
    return std::nullopt;
}

} // namespace

// Any level other than ok reads "WARN".
QString levelText(Level level)
{
    return level == Level::ok ? QStringLiteral("OK") : QStringLiteral("WARN");
}

QString documentLineMessage(int line, const QString &message)
{
    // The reader's place in the document gives way to the line in the text.
    static const HostPlatform::Regex relative(uR"(^(YAML: )?Line \d+: )");
    static const HostPlatform::Regex place(uR"(\s*at position \d+ \(line \d+ column \d+\))");
    QString rest = place.replaceAll(message, u"");
    // Keeps the optional "YAML: " from the front of the match and drops the rest of it. A message
    // without such a beginning stays as it is.
    if (const auto match = relative.firstMatch(rest))
        rest = match->captured(rest, 1).toString() + rest.sliced(match->whole.end);
    return QStringLiteral("Line ") + QString::number(line) + QStringLiteral(": ") + rest;
}

// Runs the whole check. The line index covers the full text, not one document, so the lines it
// finds need no shifting; each document passes its bounds to stay within its own part.
Result check(const QString &text)
{
    const QelYAMLLines scanned = QelYAMLLines::build(text);
    QelYAMLLines::Index lines(scanned);
    const QList<Document> documents = splitDocuments(text);
    // Blank text, or text of just comments and separators, leaves no documents and is reported as
    // a problem rather than as an empty report.
    if (documents.isEmpty())
        return QelDevOpsProblem{QStringLiteral("No resources found"), QStringLiteral("Paste one or more manifests separated by ---."),
                                QStringLiteral("No resources"), std::nullopt, std::nullopt};
    Report report;
    QList<PodTemplate> templates;
    QList<SelectingService> services;
    for (const Document &document : documents) {
        DocumentCheck reading(document, lines, report.checks);
        if (auto problem = reading.run(report.resources, templates, services))
            return *problem;
    }
    // Built after the last document is read, because the index stores positions in the list of
    // templates and wouldn't know of any added later.
    const TemplateIndex index(templates);
    for (const SelectingService &service : services) {
        // With no pod template in the text at all, a Service can't be blamed for selecting none,
        // so Services get no verdict.
        if (templates.isEmpty())
            break;
        if (const PodTemplate *match = index.firstMatch(service.selector))
            report.checks.append({Level::ok, QStringLiteral("Labels match the Service"),
                                  QStringLiteral("Service ") + service.name + QStringLiteral(" selects ") + match->name,
                                  service.line, single(service.line)});
        else
            report.checks.append({Level::warn, service.name + QStringLiteral(" selects no pods here"),
                                  QStringLiteral("Match the selector of ") + service.name + QStringLiteral(" to a pod template\u2019s labels"),
                                  service.line, single(service.line)});
    }
    // Counts stretches of text, so a List with five items is one document but adds five resources.
    report.documents = int(documents.size());
    return report;
}

} // namespace DesktopWorkspace::QelKubernetesEngine
