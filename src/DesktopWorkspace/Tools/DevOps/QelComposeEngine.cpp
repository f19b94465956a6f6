/*
 * Checks the text of a Compose file and returns either a problem that ends the check or a report
 * on its services. check first looks for input the YAML parser would explain poorly, then parses,
 * then walks the services once, gathering images, dependencies, ports, volumes and warnings. A
 * structural error returns at once, while a reference to an unknown service is kept as the
 * report's one fault and the walk goes on. Line numbers come from a separate scan of the text,
 * looked up by key path. The helpers first flatten Compose's short and long forms into strings, so
 * that later steps read one notation.
 */
#include "DesktopWorkspace/Tools/DevOps/QelComposeEngine.h"

#include "Engines/Conversion/QelDataFormat.h"
#include "Engines/JSON/QelJSONPlainText.h"
#include "Engines/YAML/QelYAML.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsText.h"
#include "DesktopWorkspace/Tools/DevOps/QelEnvEngine.h"
#include "HostPlatform/Text.h"

#include <QSet>

namespace DesktopWorkspace {

namespace {

using namespace QelComposeEngine;
using Path = QList<QelYAMLLines::Step>;

const QString faultTitle = QStringLiteral("Compose file has an error");

QString quoted(const QString &name)
{
    return u'\u201C' + name + u'\u201D';
}

// The line must hold a value; serviceProblem calls this only after testing it.
QString lineText(std::optional<int> line)
{
    return QString::number(*line);
}

// A list entry in its long form reads as "published:target" (or "source:target").
QString longSyntaxText(const QelJSON &element)
{
    // The result is the short notation that publishedPort and namedVolume take apart again. A
    // published 8080 with target 80 gives "8080:80", and a source "data" with target "/var/lib"
    // gives "data:/var/lib". Without a target the colon stays, and publishedPort still reads 8080
    // from "8080:".
    if (!element.isObject())
        return jsonPlainText(element);
    if (element.size() == 0)
        return {};
    const QelJSON *target = element.find(u"target");
    const QString targetText = target ? jsonPlainText(*target) : QString();
    if (const QelJSON *published = element.find(u"published")) {
        const QelJSON *hostIP = element.find(u"host_ip");
        return (hostIP ? jsonPlainText(*hostIP) + u':' : QString()) + jsonPlainText(*published) + u':' + targetText;
    }
    if (const QelJSON *source = element.find(u"source"))
        return jsonPlainText(*source) + u':' + targetText;
    return targetText;
}

// depends_on, ports, volumes and env_file may each be a list, a map or one value.
QStringList stringList(const QelJSON *value)
{
    // A null pointer means the key is absent, so callers can pass the result of find directly.
    if (!value)
        return {};
    QStringList entries;
    if (value->isObject()) {
        // Only the keys of a map matter here: a depends_on entry "db" with a condition below it
        // yields just "db".
        for (const QelJSON::Member &m : value->members())
            entries.append(m.key.toString());
    } else if (value->isArray()) {
        for (const QelJSON &element : value->items())
            entries.append(longSyntaxText(element));
    } else {
        // A lone value gives a list of one, even when that value is null.
        entries.append(jsonPlainText(*value));
    }
    return entries;
}

// The published side of a port entry, with the host address it binds to when the entry
// names one ("127.0.0.1:8000", "[::1]:8000"): a port open on loopback only is not one open
// to the network.
QString publishedPort(const QString &entry)
{
    // The protocol after the slash is dropped, so "8080:80/udp" is read as "8080:80". rest is a
    // view into entry or pieces, so both must stay alive and unchanged until the end.
    const QStringList pieces = entry.split(u'/', Qt::SkipEmptyParts);
    QStringView rest = pieces.isEmpty() ? QStringView(entry) : QStringView(pieces.first());
    QString host;
    // A bracketed IPv6 host has colons of its own and must come off before the split below.
    // "[::1]:8000:80" leaves the host "[::1]" and "8000:80", which ends as "[::1]:8000".
    if (rest.startsWith(u'[') && rest.contains(u']')) {
        const qsizetype close = rest.indexOf(u']');
        host = rest.first(close + 1).toString();
        rest = rest.sliced(close + 1);
        if (rest.startsWith(u':'))
            rest = rest.sliced(1);
    }
    // Sides are counted from the end: the container port is last, the published port before it and
    // a host before that. "8000:80" therefore gives "8000".
    const QList<QStringView> sides = rest.split(u':');
    QString published;
    if (host.isEmpty() && sides.size() >= 3) {
        host = sides[sides.size() - 3].toString();
        published = sides[sides.size() - 2].toString();
    } else if (sides.size() >= 2) {
        published = sides[sides.size() - 2].toString();
    } else {
        // A single side is a container port with no published one, and is shown as written.
        return host.isEmpty() ? rest.toString() : host + u':' + rest.toString();
    }
    // An empty published side, as in ":80", leaves the choice of host port to Docker.
    if (published.isEmpty())
        published = QStringLiteral("random");
    return host.isEmpty() ? published : host + u':' + published;
}

// The base a service's extends names in this file, none for one from another file or none.
struct Extension
{
    QString service;
    QString file; // empty for this file
};

// The short form "extends: base" and the map form give the same result, with the file left empty
// when none is named. An extends of another type counts as none.
std::optional<Extension> extensionOf(const QelJSON &settings)
{
    const QelJSON *extends = settings.find(u"extends");
    if (!extends)
        return std::nullopt;
    if (extends->isString())
        return Extension{extends->toString(), {}};
    if (!extends->isObject())
        return std::nullopt;
    const QelJSON *service = extends->find(u"service");
    const QelJSON *file = extends->find(u"file");
    return Extension{service ? jsonPlainText(*service) : QString(), file ? jsonPlainText(*file) : QString()};
}

// The variables of a service's environment (a map, or a list of KEY=value) with a literal
// value: one written with a $ reference comes from the user's environment.
QList<std::pair<QString, QString>> literalEnvironment(const QelJSON *environment)
{
    QList<std::pair<QString, QString>> variables;
    if (!environment)
        return variables;
    const auto add = [&](const QString &key, const QString &value) {
        // A value that resolves to something else, such as "${MODE:-dev}", or to nothing, such as
        // "${MODE}", fails the comparison. "a$1" resolves to itself, so the last test is what
        // keeps it out.
        if (!key.isEmpty() && !value.isEmpty() && QelComposeEngine::interpolated(value) == value && !value.contains(u'$'))
            variables.append({key, value});
    };
    if (environment->isObject()) {
        for (const QelJSON::Member &m : environment->members()) {
            // A key with a null value has no literal to look at.
            if (!m.value.isNull())
                add(m.key.toString(), jsonPlainText(m.value));
        }
    } else if (environment->isArray()) {
        for (const QelJSON &item : environment->items()) {
            const QString text = jsonPlainText(item);
            // The split is at the first equals sign, so "OPTS=a=b" gives the key "OPTS" and the
            // value "a=b". An entry with no equals sign, or with nothing before it, is skipped.
            const qsizetype equals = text.indexOf(u'=');
            if (equals > 0)
                add(text.first(equals), text.sliced(equals + 1));
        }
    }
    return variables;
}

// The part before the first colon is the source: "data:/var/lib" names the volume "data". A source
// starting with a dot, slash or tilde is a path, and one starting with $ can't be told apart
// without its variable, so these give none.
std::optional<QString> namedVolume(const QString &entry)
{
    const QStringList pieces = entry.split(u':', Qt::SkipEmptyParts);
    const QString source = pieces.isEmpty() ? entry : pieces.first();
    if (source.isEmpty() || QStringView(u"./~$").contains(source.front()))
        return std::nullopt;
    return source;
}

// The root with each service's env_file key renamed, or none when no service has one.
std::optional<QelJSON> withEnvFileKeysRenamed(const QelJSON &root)
{
    const QelJSON *services = root.find(u"services");
    if (!services || !services->isObject())
        return std::nullopt;
    bool found = false;
    QelJSON::Object renamedServices;
    for (const QelJSON::Member &service : services->members()) {
        if (!service.value.isObject()) {
            // Carried over unchanged so that the lines after it still match up.
            renamedServices.append(service);
            continue;
        }
        QelJSON::Object settings;
        for (const QelJSON::Member &setting : service.value.members()) {
            const bool envFile = setting.key.view() == u"env_file";
            found = found || envFile;
            settings.append({envFile ? QelJSON::Key(u"env_file_"_qs) : setting.key, setting.value});
        }
        renamedServices.append({service.key, QelJSON(std::move(settings))});
    }
    // Returning none saves mergedText from writing the document a second time.
    if (!found)
        return std::nullopt;
    QelJSON::Object members;
    for (const QelJSON::Member &member : root.members())
        members.append({member.key, member.key.view() == u"services" ? QelJSON(std::move(renamedServices)) : member.value});
    return QelJSON(std::move(members));
}

// The merged document with "# not loaded" after each env_file of a service that names its
// files on the key's line. A key takes one line, so the document written with those keys
// renamed differs from it exactly on their lines; a block scalar's text is left as it is.
QString mergedText(const QelJSON &root)
{
    QStringList lines = QelYAML::lines(root, 0);
    if (const std::optional<QelJSON> renamed = withEnvFileKeysRenamed(root)) {
        const QStringList marked = QelYAML::lines(*renamed, 0);
        for (qsizetype i = 0; i < lines.size() && i < marked.size(); ++i) {
            // "env_file: .env" differs from its renamed twin and gets the note. A line ending in a
            // colon has its files on the lines below and is left alone.
            if (marked[i] != lines[i] && !lines[i].endsWith(u':'))
                lines[i] += QStringLiteral("  # not loaded");
        }
    }
    return lines.join(u'\n');
}

QelDevOpsProblem serviceProblem(const QString &status, const QString &detail, std::optional<int> line,
                                const QString &inlineText)
{
    return {faultTitle, detail, status, line,
            line ? std::optional(QStringLiteral("Line ") + lineText(line) + QStringLiteral(": ") + inlineText)
                 : std::nullopt};
}

// A line indented with a tab, which YAML forbids, or a Kubernetes manifest (a document with
// apiVersion and kind at its top level) pasted where a Compose file belongs.
std::optional<QelDevOpsProblem> misreadFile(const QString &text)
{
    bool apiVersion = false;
    bool kind = false;
    QString kindName;
    int number = 0;
    // Empty lines are kept by the split, so number, raised before any test, matches the line in
    // the editor.
    for (QStringView line : QStringView(text).tokenize(u'\n')) {
        ++number;
        qsizetype indent = 0;
        while (indent < line.size() && (line[indent] == u' ' || line[indent] == u'\t'))
            ++indent;
        const QStringView rest = line.sliced(indent);
        // Only the leading whitespace is searched, so a tab after the first character of content
        // passes. Blank lines and comment lines pass too.
        if (line.first(indent).contains(u'\t') && !rest.trimmed().isEmpty() && !rest.startsWith(u'#'))
            return QelDevOpsProblem{faultTitle,
                                    QStringLiteral("Line ") + QString::number(number)
                                        + QStringLiteral(" is indented with a tab. YAML indents with spaces only."),
                                    QStringLiteral("Tab indentation"), number,
                                    QStringLiteral("Line ") + QString::number(number)
                                        + QStringLiteral(": indent with spaces, not tabs.")};
        // Keys count only in the first column; a nested "kind:" in a Compose file says nothing
        // about the document.
        if (indent == 0) {
            apiVersion = apiVersion || line.startsWith(u"apiVersion:");
            // The first kind wins, so a file with several manifests is named after its first. The
            // slice drops the five characters of "kind:", leaving "Deployment" from "kind:
            // Deployment".
            if (line.startsWith(u"kind:") && !kind) {
                kind = true;
                kindName = line.sliced(5).trimmed().toString();
            }
        }
    }
    // A top-level services key outweighs both markers, and the text then goes on to the normal
    // check.
    if (apiVersion && kind && !text.contains(QStringLiteral("\nservices:")) && !text.startsWith(u"services:"))
        return QelDevOpsProblem{QStringLiteral("This is a Kubernetes manifest"),
                                QStringLiteral("It declares apiVersion and kind") + (kindName.isEmpty() ? QString() : QStringLiteral(" (") + kindName + u')')
                                    + QStringLiteral(", not Compose services. Open it in the Kubernetes YAML Inspector."),
                                QStringLiteral("Kubernetes manifest"), std::nullopt, std::nullopt};
    return std::nullopt;
}

} // namespace

// "registry:5000/team/app:1.2" gives "app:1.2". Empty pieces are skipped, so a trailing slash
// doesn't hide the name, and an image with no other piece is returned whole.
QStringView imageLastPiece(QStringView image)
{
    QStringView last = image;
    for (QStringView piece : image.tokenize(u'/', Qt::SkipEmptyParts))
        last = piece;
    return last;
}

std::optional<QString> imageTag(QStringView image)
{
    // Tested first because a digest contains a colon as well. The word returned is not "latest",
    // so check treats the image as pinned.
    if (image.contains(u"@sha256:"))
        return QStringLiteral("digest");
    // Only the last piece is searched, because a registry's port also follows a colon:
    // "registry:5000/app" has no tag, although it contains one.
    const QStringView last = imageLastPiece(image);
    const qsizetype colon = last.indexOf(u':');
    if (colon < 0)
        return std::nullopt;
    return last.sliced(colon + 1).toString();
}

// Resolves a value as if no variable were set: defaults are filled in, and a reference without one
// makes the whole result none. "app:${TAG:-1.2}" gives "app:1.2", while "app:${TAG}" gives none.
std::optional<QString> QelComposeEngine::interpolated(QStringView value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A dollar sign at the very end has nothing to refer to and is copied as it is. This test
        // also makes the reads of the next character below stay in range.
        if (value[i] != u'$' || i + 1 == value.size()) {
            out.append(value[i]);
            continue;
        }
        // A doubled dollar sign is Compose's escape for one; the extra step keeps the second from
        // starting a reference.
        if (value[i + 1] == u'$') {
            out.append(u'$');
            ++i;
            continue;
        }
        if (value[i + 1] != u'{') {
            // An unbraced $NAME can't carry a default, so it can't be resolved. A dollar sign
            // before anything else, as in "$1", is plain text.
            if (value[i + 1] == u'_' || value[i + 1].isLetter())
                return std::nullopt;
            out.append(value[i]);
            continue;
        }
        const qsizetype close = value.indexOf(u'}', i + 2);
        if (close < 0)
            return std::nullopt;
        const QStringView inside = value.sliced(i + 2, close - i - 2);
        qsizetype name = 0;
        while (name < inside.size() && (inside[name] == u'_' || inside[name].isLetterOrNumber()))
            ++name;
        const QStringView rest = inside.sliced(name);
        // With every variable taken as unset, ":-" and "-" have the same effect and differ only in
        // how many characters to drop. Other forms, such as "${TAG:?message}", give none.
        if (rest.startsWith(u":-"))
            out.append(rest.sliced(2));
        else if (rest.startsWith(u'-'))
            out.append(rest.sliced(1));
        else
            return std::nullopt;
        // The loop's own increment then steps past the closing brace.
        i = close;
    }
    return out;
}

QelComposeEngine::Result QelComposeEngine::check(const QString &text)
{
    const QelYAMLLines scanned = QelYAMLLines::build(text);
    QelYAMLLines::Index lines(scanned);
    // what the YAML reader would only call a parse error, said in the user's terms
    if (std::optional<QelDevOpsProblem> misread = misreadFile(text))
        return *misread;
    const auto parsed = QelDataFormat::parse(text, QelDataFormat::yaml);
    if (!parsed) {
        const QString description = parsed.error().message;
        // A line number too large for an int is dropped rather than narrowed, and the problem then
        // has no line.
        const auto line = errorLineNumber(description);
        return QelDevOpsProblem{faultTitle, description, QStringLiteral("Invalid YAML"),
                                line && *line <= std::numeric_limits<int>::max() ? std::optional(int(*line)) : std::nullopt,
                                description};
    }
    const QelJSON &root = *parsed;
    const QelJSON *services = root.find(u"services");
    // An empty services map is treated like a missing one.
    if (!services || !services->isObject() || services->size() == 0)
        return QelDevOpsProblem{QStringLiteral("No services found"),
                                QStringLiteral("A Compose file lists its containers under a top-level services: key."),
                                QStringLiteral("No services"), std::nullopt, std::nullopt};

    QSet<QString> names;
    // Gathered before the walk, so a service may depend on one that appears further down.
    for (const QelJSON::Member &m : services->members())
        names.insert(m.key.toString());

    Report report;
    int imaged = 0;
    for (const QelJSON::Member &m : services->members()) {
        Service service;
        service.name = m.key.toString();
        service.line = lines.line(Path{QStringLiteral("services"), service.name});
        const QelJSON &settings = m.value;
        if (!settings.isObject())
            return serviceProblem(QStringLiteral("Invalid service"), quoted(service.name) + QStringLiteral(" must be a map of settings."),
                                  service.line, QStringLiteral("service ") + quoted(service.name) + QStringLiteral(" must be a map."));
        const QelJSON *image = settings.find(u"image");
        if (image && image->isString())
            service.image = image->toString();
        // The key's presence is enough, whatever its value.
        service.build = settings.find(u"build") != nullptr;
        // A service that extends another takes its image or build from it, as Compose merges
        // them; one from another file can't be followed here.
        bool fromOtherFile = false;
        // Holds the names already visited, starting with the service itself, so a chain such as a
        // to b and back to a ends instead of looping for ever.
        QSet<QString> followed{service.name};
        // Runs only while neither an image nor a build is known. If web extends base and base
        // extends common, which has the image, two rounds bring it to web; a service with its own
        // image never looks at its base.
        for (std::optional<Extension> base = extensionOf(settings); base && !service.build && !service.image;) {
            if (!base->file.isEmpty()) {
                fromOtherFile = true;
                service.extendsElsewhere = base->service + QStringLiteral(" from ") + base->file;
                report.checks.append({false, service.name + QStringLiteral(" extends ") + base->service + QStringLiteral(" from ")
                                                 + base->file + QStringLiteral(", which isn\u2019t read here.")});
                break;
            }
            const QelJSON *baseSettings = services->find(base->service);
            if (!baseSettings || !baseSettings->isObject() || followed.contains(base->service)) {
                // The first fault is kept and later ones don't replace it.
                if (!report.fault)
                    report.fault = serviceProblem(QStringLiteral("Unknown service"),
                                                  service.name + QStringLiteral(" extends ") + quoted(base->service)
                                                      + QStringLiteral(", which isn\u2019t a service."),
                                                  lines.line(Path{QStringLiteral("services"), service.name, QStringLiteral("extends")}),
                                                  QStringLiteral("service ") + quoted(base->service) + QStringLiteral(" is not defined."));
                fromOtherFile = true; // its image is unknown: say so once, not "neither image nor build"
                break;
            }
            followed.insert(base->service);
            if (const QelJSON *baseImage = baseSettings->find(u"image"); baseImage && baseImage->isString())
                service.image = baseImage->toString();
            service.build = baseSettings->find(u"build") != nullptr;
            base = extensionOf(*baseSettings);
        }
        if (!service.build && !service.image && !fromOtherFile)
            return serviceProblem(QStringLiteral("Missing image"), service.name + QStringLiteral(" has neither image nor build."),
                                  service.line, QStringLiteral("service ") + quoted(service.name) + QStringLiteral(" needs image or build."));
        const QelJSON *dependsOn = settings.find(u"depends_on");
        service.dependsOn = stringList(dependsOn);
        for (qsizetype index = 0; index < service.dependsOn.size(); ++index) {
            const QString &dependency = service.dependsOn[index];
            // Once a fault is set, later unknown names are passed over, though the rest of the
            // service is still read.
            if (names.contains(dependency) || report.fault)
                continue;
            // The entry that names it, else the depends_on key (a null value has no entry).
            const Path key{QStringLiteral("services"), service.name, QStringLiteral("depends_on")};
            // A list entry is looked up by its index and a map entry by its name. A lone value has
            // no entry of its own and falls back to the key's line.
            const std::optional<int> entry =
                dependsOn && dependsOn->isArray()    ? lines.line(key + Path{int(index)})
                : dependsOn && dependsOn->isObject() ? lines.line(key + Path{dependency})
                                                     : std::nullopt;
            report.fault = serviceProblem(QStringLiteral("Unknown service"),
                                          service.name + QStringLiteral(" depends on ") + quoted(dependency)
                                              + QStringLiteral(", which isn\u2019t a service."),
                                          entry ? entry : lines.line(key),
                                          QStringLiteral("service ") + quoted(dependency) + QStringLiteral(" is not defined."));
        }
        service.profiles = stringList(settings.find(u"profiles"));
        const std::optional<QString> resolved = service.image ? interpolated(*service.image) : std::nullopt;
        service.resolvedImage = resolved;
        // Counted as an image but given a warning, which is enough to hold back the closing line
        // about pinned tags.
        if (service.image && !resolved) {
            ++imaged;
            report.checks.append({false, service.name + QStringLiteral("\u2019s image ") + *service.image
                                             + QStringLiteral(" needs a variable that isn\u2019t set here, so its tag isn\u2019t checked.")});
            service.tagWarning = QStringLiteral("UNSET TAG");
        } else if (service.image) {
            ++imaged;
            // The tag is read from the resolved text, so a default such as "${TAG:-latest}" is
            // caught too. resolved has a value here because the branch above took the other case.
            const std::optional<QString> tag = imageTag(*resolved);
            if (!tag) {
                report.checks.append({false, service.name + QStringLiteral(" has no image tag, so it runs :latest. Pin a version.")});
                service.tagWarning = QStringLiteral("NO TAG");
            } else if (*tag == u"latest") {
                report.checks.append({false, service.name + QStringLiteral(" uses :latest. Pin a version.")});
                service.tagWarning = QStringLiteral("LATEST TAG");
            }
        }
        // Only a YAML boolean counts; a quoted "true" is a string and adds nothing.
        if (const QelJSON *privileged = settings.find(u"privileged"); privileged && privileged->isBool() && privileged->toBool())
            report.checks.append({false, service.name + QStringLiteral(" runs privileged.")});
        if (const QelJSON *network = settings.find(u"network_mode"); network && network->isString() && network->toString() == u"host")
            report.checks.append({false, service.name + QStringLiteral(" shares the host network.")});
        // The Kubernetes check's rule: a literal value under a secret-looking name. A *_FILE
        // variable holding a path is the images' way to read a secret from a mounted file.
        for (const auto &[key, value] : literalEnvironment(settings.find(u"environment"))) {
            const bool pathToSecret = key.endsWith(u"_FILE", Qt::CaseInsensitive) && value.startsWith(u'/');
            if (!pathToSecret && QelEnvEngine::looksSecret(key, value))
                report.checks.append({false, service.name + QStringLiteral(" has ") + key
                                                 + QStringLiteral(" in plain text. Read it from secrets: or an env_file.")});
        }
        for (const QString &entry : stringList(settings.find(u"ports")))
            service.ports.append(publishedPort(entry));
        report.ports += int(service.ports.size());
        for (const QString &entry : stringList(settings.find(u"volumes")))
            if (auto volume = namedVolume(entry))
                service.namedVolumes.append(*volume);
        // The files of all services are joined in order, and one used by two services appears
        // twice.
        report.envFiles += stringList(settings.find(u"env_file"));
        report.services.append(std::move(service));
    }
    // A fault is repeated as a failed check, and the success line is left out. Without a fault,
    // the success line appears only if some service has dependencies, so a file without any makes
    // no claim about them.
    if (report.fault)
        report.checks.append({false, report.fault->detail});
    else if (std::any_of(report.services.cbegin(), report.services.cend(), [](const Service &s) { return !s.dependsOn.isEmpty(); }))
        report.checks.append({true, QStringLiteral("All depends_on services exist")});
    // A file whose services are all built has no images and gets no line about tags. One warning
    // on any service is enough to withhold it.
    if (imaged > 0 && std::none_of(report.services.cbegin(), report.services.cend(), [](const Service &s) { return bool(s.tagWarning); }))
        report.checks.append({true, imaged == 1 ? QStringLiteral("Image tag is pinned") : QStringLiteral("All image tags are pinned")});
    // Counts the volumes declared at the top level, not the named ones the services mount.
    if (const QelJSON *volumes = root.find(u"volumes"); volumes && volumes->isObject())
        report.volumes = int(volumes->size());
    // The parsed root is never altered above, so references and extends appear in this text
    // unresolved.
    report.merged = mergedText(root);
    return report;
}

} // namespace DesktopWorkspace
