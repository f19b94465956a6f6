/*
 * Feeds Compose YAML to the engine's check and compares what comes back, which is either a report
 * on the services or a single problem. Most tests are tables: a _data slot fills the rows and the
 * slot of the same name runs once per row. Tests that need a report go through a helper that
 * aborts on a problem, while those that expect problems call the check themselves. The image tag
 * and variable interpolation functions are also tested directly. Results attributed to other tools
 * are written into the rows as literals, so none of those tools has to be installed.
 */
#include "DesktopWorkspace/Tools/DevOps/QelComposeEngine.h"

#include "QelDevOpsProblemText.h"

#include "Engines/YAML/QelYAML.h"

#include <QTest>

using namespace DesktopWorkspace;
using namespace DesktopWorkspace::QelComposeEngine;

using OptionalText = std::optional<QString>;
using OptionalLine = std::optional<int>;

// QTest keeps column values by metatype, so these optionals must be declared before addColumn and
// QFETCH can use them.
Q_DECLARE_METATYPE(OptionalText)
Q_DECLARE_METATYPE(OptionalLine)

namespace {

// For texts that must yield a report. It returns a value, so QVERIFY, which leaves with a bare
// return, can't be used here; qFatal ends the whole run instead and prints the problem's detail.
Report report(const QString &text)
{
    const Result result = check(text);
    if (const auto *problem = std::get_if<QelDevOpsProblem>(&result))
        qFatal("unexpected problem: %s", qPrintable(problem->detail));
    return std::get<Report>(result);
}

QString services(const QString &body)
{
    return QStringLiteral("services:\n") + body;
}

} // namespace

// Each slot below is a test, apart from the _data ones, which QTest calls first to fill the table
// for the slot they are named after.
class TestQelComposeEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void imageTags_data();
    void imageTags();
    void problems_data();
    void problems();
    void findings_data();
    void findings();
    void portsAndVolumes();
    void envFilesAndMerged();
    void mergedKeepsText_data();
    void mergedKeepsText();
    void interpolation_data();
    void interpolation();
    void serviceFields();
    void manyServicesStayLinear();
    void agreesWithYq_data();
    void agreesWithYq();
};

void TestQelComposeEngine::imageTags_data()
{
    QTest::addColumn<QString>("image");
    QTest::addColumn<OptionalText>("tag");
    QTest::newRow("untagged") << "nginx" << OptionalText();
    QTest::newRow("latest") << "nginx:latest" << OptionalText("latest");
    // The colon comes before the last slash, so 5000 is a registry port and the image has no tag.
    // The next row has colons in both places, and only the later one starts a tag.
    QTest::newRow("registry port") << "localhost:5000/app" << OptionalText();
    QTest::newRow("registry port and tag") << "localhost:5000/app:1.2" << OptionalText("1.2");
    // A digest fixes the image as firmly as a tag does, so it is reported as the word "digest",
    // not as missing.
    QTest::newRow("digest") << "nginx@sha256:0123abcd" << OptionalText("digest");
    // The closing slash must not hide the tag: taken as the last separator, it would leave nothing
    // after it to search.
    QTest::newRow("trailing slash") << "repo/app:2/" << OptionalText("2");
}

void TestQelComposeEngine::imageTags()
{
    QFETCH(QString, image);
    QFETCH(OptionalText, tag);
    QCOMPARE(imageTag(image), tag);
}

void TestQelComposeEngine::problems_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QelDevOpsProblem>("problem");

    const QString error = QStringLiteral("Compose file has an error");
    // Shared by the rows where there are no services to list, whether the text is empty, the root
    // is a list or services has the wrong shape. No line is to blame, so both the line and the
    // inline text are unset.
    const QelDevOpsProblem none{QStringLiteral("No services found"),
                                QStringLiteral("A Compose file lists its containers under a top-level services: key."),
                                QStringLiteral("No services"), std::nullopt, std::nullopt};
    QTest::newRow("empty") << QString() << none;
    QTest::newRow("comments only") << QStringLiteral("# nothing\n# here\n") << none;
    QTest::newRow("services list") << QStringLiteral("services:\n  - web\n") << none;
    QTest::newRow("services empty map") << QStringLiteral("services: {}\n") << none;
    QTest::newRow("root list") << QStringLiteral("- a\n- b\n") << none;
    // The line is that of the faulty service, not of the first one: services is 1, api 2, its
    // image 3 and web 4.
    QTest::newRow("plain string service")
        << services("  api:\n    image: api:1\n  web: nginx\n")
        << QelDevOpsProblem{error, QStringLiteral("“web” must be a map of settings."), QStringLiteral("Invalid service"), 4,
                            QStringLiteral("Line 4: service “web” must be a map.")};
    QTest::newRow("no image nor build")
        << services("  web:\n    ports: [\"80\"]\n")
        << QelDevOpsProblem{error, QStringLiteral("web has neither image nor build."), QStringLiteral("Missing image"), 2,
                            QStringLiteral("Line 2: service “web” needs image or build.")};
    QTest::newRow("unknown dependency")
        << services("  web:\n    image: web:1\n    depends_on:\n      - db\n")
        << QelDevOpsProblem{error, QStringLiteral("web depends on “db”, which isn’t a service."),
                            QStringLiteral("Unknown service"), 5, QStringLiteral("Line 5: service “db” is not defined.")};
    // In the long form the dependency is a map key, so the line is the key's own, 5, and the
    // condition below it plays no part.
    QTest::newRow("unknown dependency in the long form")
        << services("  web:\n    image: web:1\n    depends_on:\n      db:\n        condition: service_healthy\n")
        << QelDevOpsProblem{error, QStringLiteral("web depends on “db”, which isn’t a service."),
                            QStringLiteral("Unknown service"), 5, QStringLiteral("Line 5: service “db” is not defined.")};
    // A key without a value is YAML null, which is read as a dependency called "null". There is no
    // entry to point at, so the line is that of depends_on itself, 4.
    QTest::newRow("empty depends_on is null")
        << services("  web:\n    image: web:1\n    depends_on:\n")
        << QelDevOpsProblem{error, QStringLiteral("web depends on “null”, which isn’t a service."),
                            QStringLiteral("Unknown service"), 4, QStringLiteral("Line 4: service “null” is not defined.")};
}

void TestQelComposeEngine::problems()
{
    QFETCH(QString, text);
    QFETCH(QelDevOpsProblem, problem);
    const Result result = check(text);
    // an unknown dependency is the file's fault, but the services are still listed with it
    if (problem.status == u"Unknown service") {
        QVERIFY(std::holds_alternative<Report>(result));
        // The same problem has to appear twice: as the report's fault, and as the first entry of
        // its checks, marked as failed.
        QCOMPARE(std::get<Report>(result).fault, problem);
        QCOMPARE(std::get<Report>(result).services.size(), 1);
        QCOMPARE(std::get<Report>(result).checks.first(), (Check{false, problem.detail}));
        return;
    }
    // The other problems leave nothing to list, so the result holds the problem in place of a
    // report.
    QVERIFY(std::holds_alternative<QelDevOpsProblem>(result));
    QCOMPARE(std::get<QelDevOpsProblem>(result), problem);
    if (problem.status == u"Invalid YAML")
        QVERIFY(problem.detail.startsWith(u"YAML: "));
}

// Rows list the checks in the order they are shown, so a change of order fails as well as a change
// of wording. The passing line about tags appears only if no image is in doubt, and it has a
// singular and a plural form.
void TestQelComposeEngine::findings_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("checks"); // "✓ " or "⚠ " and the text

    QTest::newRow("untagged") << services("  web:\n    image: nginx\n")
                              << QStringList{"⚠ web has no image tag, so it runs :latest. Pin a version."};
    QTest::newRow("latest") << services("  web:\n    image: nginx:latest\n")
                            << QStringList{"⚠ web uses :latest. Pin a version."};
    QTest::newRow("digest pins") << services("  web:\n    image: nginx@sha256:abc\n") << QStringList{"✓ Image tag is pinned"};
    QTest::newRow("registry port untagged") << services("  web:\n    image: localhost:5000/web\n")
                                            << QStringList{"⚠ web has no image tag, so it runs :latest. Pin a version."};
    // Without an image there is no tag to judge, so neither a warning nor a pass is expected.
    QTest::newRow("build only") << services("  web:\n    build: .\n") << QStringList{};
    // The quoted "true" is a string, not a YAML boolean, and bridge is not the host network, so
    // neither setting is reported.
    QTest::newRow("privileged string is no warning")
        << services("  web:\n    image: a:1\n    privileged: \"true\"\n    network_mode: bridge\n")
        << QStringList{"✓ Image tag is pinned"};
    QTest::newRow("privileged and host")
        << services("  web:\n    image: a:1\n    privileged: true\n    network_mode: host\n")
        << QStringList{"⚠ web runs privileged.", "⚠ web shares the host network.", "✓ Image tag is pinned"};
    // The line about dependencies appears because web has one; the earlier rows have none and
    // don't show it.
    QTest::newRow("two pinned, depends")
        << services("  web:\n    image: web:2\n    depends_on:\n      db:\n        condition: service_healthy\n  db:\n    image: postgres:16\n")
        << QStringList{"✓ All depends_on services exist", "✓ All image tags are pinned"};
    // web is pinned, but db isn't, so the general pass would be untrue and only the warning
    // remains.
    QTest::newRow("one unpinned hides the pass")
        << services("  web:\n    image: web:2\n  db:\n    image: postgres\n")
        << QStringList{"⚠ db has no image tag, so it runs :latest. Pin a version."};
    // `docker compose config` with API_TAG unset resolves the first two to api:latest and api:1.2
    // and refuses the third ("required variable API_TAG is missing a value").
    QTest::newRow("default tag is latest") << services("  api:\n    image: api:${API_TAG:-latest}\n")
                                           << QStringList{"⚠ api uses :latest. Pin a version."};
    QTest::newRow("default tag is pinned") << services("  api:\n    image: api:${API_TAG-1.2}\n")
                                           << QStringList{"✓ Image tag is pinned"};
    QTest::newRow("required variable")
        << services("  api:\n    image: api:${API_TAG:?set API_TAG}\n")
        << QStringList{"⚠ api’s image api:${API_TAG:?set API_TAG} needs a variable that isn’t set here, so its tag isn’t checked."};
    // The Compose file reference: a service with extends takes the base's image or build, so
    // worker runs api:1.4 (`docker compose config` writes it so); a base in another file isn't
    // read here, and a base that isn't a service is the file's fault.
    QTest::newRow("extends a service")
        << services("  api:\n    image: api:1.4\n  worker:\n    extends:\n      service: api\n    command: work\n")
        << QStringList{"✓ All image tags are pinned"};
    // worker reaches a build through api and then base. Inheritance therefore has to be followed
    // for more than one step, and in both spellings of extends; otherwise api and worker would be
    // reported as lacking an image.
    QTest::newRow("extends, the short form, through two")
        << services("  base:\n    build: .\n  api:\n    extends: base\n  worker:\n    extends: { service: api }\n")
        << QStringList{};
    // The inherited image is judged again for worker, so one untagged image gives a warning for
    // each service that runs it.
    QTest::newRow("extends an unpinned image") << services("  api:\n    image: api\n  worker:\n    extends: { service: api }\n")
                                               << QStringList{"⚠ api has no image tag, so it runs :latest. Pin a version.",
                                                              "⚠ worker has no image tag, so it runs :latest. Pin a version."};
    QTest::newRow("extends from another file")
        << services("  worker:\n    extends:\n      file: common.yml\n      service: api\n")
        << QStringList{"⚠ worker extends api from common.yml, which isn’t read here."};
    QTest::newRow("extends nothing there") << services("  worker:\n    extends: { service: api }\n")
                                           << QStringList{"⚠ worker extends “api”, which isn’t a service."};
    // The Kubernetes check's rule for a literal credential, in either form of environment.
    QTest::newRow("plaintext password")
        << services("  db:\n    image: postgres:16\n    environment:\n      POSTGRES_USER: app\n      POSTGRES_PASSWORD: hunter2hunter2\n")
        << QStringList{"⚠ db has POSTGRES_PASSWORD in plain text. Read it from secrets: or an env_file.", "✓ Image tag is pinned"};
    QTest::newRow("plaintext password in a list")
        << services("  db:\n    image: postgres:16\n    environment:\n      - POSTGRES_PASSWORD=hunter2hunter2\n")
        << QStringList{"⚠ db has POSTGRES_PASSWORD in plain text. Read it from secrets: or an env_file.", "✓ Image tag is pinned"};
    // A value taken from a variable is not a literal credential, and the key ending in _FILE holds
    // only a path, so neither is reported.
    QTest::newRow("password from the environment")
        << services("  db:\n    image: postgres:16\n    environment:\n      POSTGRES_PASSWORD: ${DB_PASSWORD}\n"
                    "      POSTGRES_PASSWORD_FILE: /run/secrets/db\n")
        << QStringList{"✓ Image tag is pinned"};
}

void TestQelComposeEngine::findings()
{
    QFETCH(QString, text);
    QFETCH(QStringList, checks);
    QStringList shown;
    // The loop binds to a data member of the returned report, which keeps the whole temporary
    // alive until the loop ends. A function returning a reference to that member would not extend
    // its life in the same way.
    for (const Check &c : report(text).checks)
        shown.append((c.ok ? QStringLiteral("✓ ") : QStringLiteral("⚠ ")) + c.text);
    QCOMPARE(shown, checks);
}

void TestQelComposeEngine::portsAndVolumes()
{
    // The web service mixes short and long entries. A short port keeps what stands before the
    // container port, so "8080:80" gives 8080 and the /udp suffix goes; a long one gives its
    // published port, or its target if none is published, as with 81. Volume sources that start
    // with a dot, a slash, a tilde or a variable are paths, so only data and logs count as named.
    const Report r = report(services(R"(  web:
    image: web:1
    ports:
      - "8080:80"
      - 443
      - "127.0.0.1:9000:90/udp"
      - "8000-8010:8000-8010"
      - target: 80
        published: 8081
      - target: 81
    volumes:
      - ./src:/app
      - data:/data
      - /var/run/docker.sock:/var/run/docker.sock
      - ${HOME}/x:/x
      - ~/cache:/cache
      - source: logs
        target: /logs
      - data:/again
volumes:
  data: {}
  logs:
)"));
    QCOMPARE(r.services.size(), 1);
    // The host address stays with its port: "127.0.0.1:9000" is open on loopback only.
    QCOMPARE(r.services[0].ports, (QStringList{"8080", "443", "127.0.0.1:9000", "8000-8010", "8081", "81"}));
    QCOMPARE(r.ports, 6);
    // The service's list follows its mounts, so data appears twice because it is mounted at two
    // places; the report's own count is 2.
    QCOMPARE(r.services[0].namedVolumes, (QStringList{"data", "logs", "data"}));
    QCOMPARE(r.volumes, 2);
    // A bare number in place of a list is read as a list with one entry.
    const Report number = report(services("  web:\n    image: a:1\n    ports: 80\n"));
    QCOMPARE(number.services[0].ports, QStringList{"80"});
    // The Compose file reference's forms with a host address: IPv4, IPv6 in brackets, an
    // ephemeral host port ("127.0.0.1::80"), and host_ip in the long form.
    const Report bound = report(services(R"(  web:
    image: web:1
    ports:
      - "127.0.0.1:8000:8000"
      - "[::1]:8443:443"
      - "127.0.0.1::80"
      - target: 5432
        published: 5432
        host_ip: 127.0.0.1
)"));
    // An address with an empty host port is shown with the word "random", so it can't be taken for
    // a fixed port. IPv6 brackets stay, since without them the address would run into the port.
    QCOMPARE(bound.services[0].ports,
             (QStringList{"127.0.0.1:8000", "[::1]:8443", "127.0.0.1:random", "127.0.0.1:5432"}));
}

void TestQelComposeEngine::envFilesAndMerged()
{
    const Report r = report(services(R"(  web:
    image: web:1
    env_file: .env
  api:
    image: api:1
    env_file:
      - a.env
      - path: b.env
)"));
    QCOMPARE(r.envFiles, (QStringList{".env", "a.env", ""}));
    const QStringList merged = r.merged.split(u'\n');
    QVERIFY(merged.contains(QStringLiteral("    env_file: .env  # not loaded")));
    QVERIFY(merged.contains(QStringLiteral("    env_file:")));
    // Only the file written directly after the key gets the mark; the api service, which uses a
    // list, keeps a plain env_file line.
    QCOMPARE(r.merged.count(QStringLiteral("# not loaded")), 1);
    // The merged text keeps the order of the source, with web and its image first.
    QVERIFY(r.merged.startsWith(QStringLiteral("services:\n  web:\n    image: web:1\n")));

    // PyYAML (as Compose's YAML 1.1 reader) takes - 2222:22 for 133342 and "yes" for True:
    // the merged view quotes them.
    const Report ports = report(services(R"(  ssh:
    image: git:1
    ports:
      - "2222:22"
    environment:
      DEBUG: "yes"
)"));
    // Without quotes a YAML 1.1 reader takes the pair as a base-60 number: 2222 × 60 + 22 =
    // 133342. The quotes keep it a port mapping, and a failure prints the whole merged text.
    QVERIFY2(ports.merged.contains(QStringLiteral("      - \"2222:22\"")), qPrintable(ports.merged));
    QVERIFY2(ports.merged.contains(QStringLiteral("      DEBUG: \"yes\"")), qPrintable(ports.merged));
}

void TestQelComposeEngine::mergedKeepsText_data()
{
    // Only a service's own env_file key is marked; a line that reads "env_file:" inside a
    // block scalar or a nested mapping is the user's text.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("marked");
    QTest::addColumn<QString>("peer"); // PyYAML 6 safe_load of the merged text, as compact JSON

    // The same words occur twice: six spaces deep inside the block scalar, where they are part of
    // the command, and four spaces deep as the service's own key. A search for the text alone
    // would mark both.
    QTest::addRow("block scalar")
        << services("  web:\n    image: web:1\n    command: |\n      env_file: x\n      run\n    env_file: .env\n")
        << QStringList{"    env_file: .env  # not loaded"}
        << R"({"services":{"web":{"image":"web:1","command":"env_file: x\nrun\n","env_file":".env"}}})";
    QTest::addRow("nested mapping") << services("  web:\n    image: web:1\n    labels:\n      env_file: note\n")
                                    << QStringList{} << R"({"services":{"web":{"image":"web:1","labels":{"env_file":"note"}}}})";
    // This key sits at the top level, outside services, so it is kept without a mark.
    QTest::addRow("top-level key") << u"x-env:\n  env_file: shared.env\n"_qs + services("  web:\n    image: web:1\n")
                                   << QStringList{}
                                   << R"({"x-env":{"env_file":"shared.env"},"services":{"web":{"image":"web:1"}}})";
}

// Checks two things about one merged text: which lines carry the mark, and that the text still
// reads back as the same data. The mark is a YAML comment, so it must not change any value.
void TestQelComposeEngine::mergedKeepsText()
{
    QFETCH(QString, text);
    QFETCH(QStringList, marked);
    QFETCH(QString, peer);
    const Report r = report(text);
    QStringList found;
    for (const QString &line : r.merged.split(u'\n'))
        if (line.endsWith(u"# not loaded"))
            found.append(line);
    QCOMPARE(found, marked);
    const auto read = QelYAML::parse(r.merged);
    // Both the outer result and the value inside it must be set before the double dereference
    // below, so they are tested together.
    QVERIFY2(read && *read, qPrintable(r.merged));
    // The expected JSON is parsed and written out again, so both sides get the same formatting and
    // only a difference in content can fail.
    QCOMPARE((*read)->toJSONText(), QelJSON::parse(peer)->toJSONText());
}

void TestQelComposeEngine::interpolation_data()
{
    // What `docker compose config` writes for the value with none of the variables set.
    QTest::addColumn<QString>("value");
    QTest::addColumn<OptionalText>("resolved");
    // No variable is set in any row, so both default forms, with and without the colon, fall back
    // to their default. A doubled dollar is an escape and leaves one. Where a variable has no
    // default, whether required, braced or bare, no resolved text is expected.
    QTest::newRow("plain") << "nginx:1.27" << OptionalText("nginx:1.27");
    QTest::newRow("default when unset or empty") << "app:${TAG:-latest}" << OptionalText("app:latest");
    QTest::newRow("default when unset") << "app:${TAG-2}" << OptionalText("app:2");
    QTest::newRow("two variables") << "${REG:-ghcr.io}/app:${TAG:-1}" << OptionalText("ghcr.io/app:1");
    QTest::newRow("escaped dollar") << "cost$$5" << OptionalText("cost$5");
    QTest::newRow("required") << "app:${TAG:?missing}" << OptionalText();
    QTest::newRow("braced without default") << "app:${TAG}" << OptionalText();
    QTest::newRow("bare variable") << "app:$TAG" << OptionalText();
}

void TestQelComposeEngine::interpolation()
{
    QFETCH(QString, value);
    QFETCH(OptionalText, resolved);
    QCOMPARE(interpolated(value), resolved);
}

void TestQelComposeEngine::serviceFields()
{
    // The image of api is a list, not a string, so it counts as absent. The service still passes
    // because it has a build, and with no image there is no tag warning either.
    const Report r = report(services(R"(  web:
    image: nginx:latest
    depends_on: [api]
  api:
    build: ./api
    image: [not, a, string]
)"));
    QCOMPARE(r.services.size(), 2);
    QCOMPARE(r.services[0].name, QStringLiteral("web"));
    QCOMPARE(r.services[0].line, OptionalLine(2));
    QCOMPARE(r.services[0].tagWarning, OptionalText("LATEST TAG"));
    QCOMPARE(r.services[0].dependsOn, QStringList{"api"});
    // Counted in the whole text: services is 1, web 2, its image 3, depends_on 4 and api 5.
    QCOMPARE(r.services[1].line, OptionalLine(5));
    QCOMPARE(r.services[1].image, OptionalText());
    QVERIFY(r.services[1].build);
    QCOMPARE(r.services[1].tagWarning, OptionalText());

    // `docker compose config --profiles` lists debug for adminer; web has none and starts by default.
    const Report profiled = report(services("  web:\n    image: web:1\n  adminer:\n    image: adminer:4\n    profiles: [debug]\n"));
    QCOMPARE(profiled.services[0].profiles, QStringList());
    QCOMPARE(profiled.services[1].profiles, QStringList{"debug"});
}

// Lines of a large file still point at the right service.
void TestQelComposeEngine::manyServicesStayLinear()
{
    // Builds 20,000 services of four lines each, enough for a line lookup that rescans the text
    // for each service to show as a very slow run.
    QString text = QStringLiteral("services:\n");
    for (int i = 0; i < 20'000; ++i)
        text += QStringLiteral("  s%1:\n    image: app:%1\n    ports: [\"%1:80\"]\n    depends_on: [s0]\n").arg(i);
    // The loop makes s0 depend on itself and publish port 0. Cutting it down to two lines removes
    // both and leaves it as the service that the others depend on.
    text.replace(QStringLiteral("  s0:\n    image: app:0\n    ports: [\"0:80\"]\n    depends_on: [s0]\n"),
                 QStringLiteral("  s0:\n    image: app:0\n"));
    const Report r = report(text);
    QCOMPARE(r.services.size(), 20'000);
    QCOMPARE(r.services.last().line, OptionalLine(4 + 4 * 19'998));
}

void TestQelComposeEngine::agreesWithYq_data()
{
    // yq 3 (PyYAML) on the same files: `.services | to_entries | map({name: .key, image:
    // .value.image, ports: .value.ports, deps: .value.depends_on})`; it reads a tab indent as
    // "found character that cannot start any token" at line 3, and the manifest as two
    // documents of kind Deployment and Service, with no services.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("services"); // name, image or build, published ports, dependencies
    QTest::addColumn<QString>("status");
    QTest::addColumn<OptionalLine>("line");

    const QString compose = QStringLiteral("services:\n  web:\n    image: nginx:1.27\n    ports:\n      - \"8080:80\"\n"
                                           "    depends_on:\n      - api\n  api:\n    build: ./api\n    ports:\n"
                                           "      - \"3000:3000\"\n    depends_on:\n      - queue\n  db:\n"
                                           "    image: postgres:16\n    volumes:\n      - pgdata:/var/lib/postgresql/data\n"
                                           "volumes:\n  pgdata: {}\n");
    QTest::addRow("one unknown dependency") << compose
                                            << QStringList{"web nginx:1.27 8080 api", "api build 3000 queue", "db postgres:16  "}
                                            << "Unknown service" << OptionalLine(13);
    // The tab is in the indent of the third line, and that line is the one reported.
    QTest::addRow("tab indent") << QStringLiteral("services:\n  web:\n\timage: nginx:1.27\n") << QStringList{}
                                << "Tab indentation" << OptionalLine(3);
    // The text is recognised as another kind of file as a whole, so the problem has no line.
    QTest::addRow("kubernetes manifest")
        << QStringLiteral("apiVersion: apps/v1\nkind: Deployment\nmetadata:\n  name: web\n---\napiVersion: v1\n"
                          "kind: Service\nmetadata:\n  name: web\n")
        << QStringList{} << "Kubernetes manifest" << OptionalLine();
}

void TestQelComposeEngine::agreesWithYq()
{
    QFETCH(QString, text);
    QFETCH(QStringList, services);
    QFETCH(QString, status);
    QFETCH(OptionalLine, line);

    const Result result = check(text);
    const Report *read = std::get_if<Report>(&result);
    // Every row must describe a file with a problem: it is either the whole result or the fault of
    // a report, and a report is expected to have its fault set.
    const QelDevOpsProblem problem = read ? *read->fault : std::get<QelDevOpsProblem>(result);
    QCOMPARE(problem.status, status);
    QCOMPARE(problem.line, line);
    QStringList listed;
    // Without a report the list stays empty, which is what the last two rows expect. A service
    // without an image is shown as "build".
    if (read) {
        for (const Service &service : read->services)
            listed.append(QStringList{service.name, service.image.value_or(u"build"_qs), service.ports.join(u','),
                                      service.dependsOn.join(u',')}
                              .join(u' '));
    }
    QCOMPARE(listed, services);
}

// The engine works on text and needs no windows, so a core application is enough and the tests can
// run without a display.
QTEST_GUILESS_MAIN(TestQelComposeEngine)
#include "tst_QelComposeEngine.moc"
