/*
 * Checks the Compose and Kubernetes manifest tools at two levels. The lower tests call the engines
 * and the screens' static functions directly and compare trees, statuses, badges and copy text.
 * The upper ones build a live tool view over a workbench model, put text into the model, wait
 * until the view stops working and read back the current page, the status and the table or list
 * rows. Every live view shares one view state object, which holds the chosen view and the selected
 * Kubernetes check, so it is put back before each test. Two YAML samples feed most of the tests,
 * and the expected counts and line numbers depend on their exact text.
 */
#include "DesignSystem/CraftelColor.h"
#include "ScreenKit/QelCodeView.h"
#include "ScreenKit/QelDataTable.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelPaneState.h"
#include "ScreenKit/QelStatus.h"
#include "ScreenKit/QelTextArea.h"
#include "DesktopWorkspace/Tools/DevOps/QelComposeServiceList.h"
#include "DesktopWorkspace/Tools/DevOps/QelComposeToolView.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsCheckList.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsViews.h"
#include "DesktopWorkspace/Tools/DevOps/QelKubernetesToolView.h"
#include "DesktopWorkspace/Tools/DevOps/QelManifestScreens.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"

#include <QLabel>
#include <QStackedWidget>
#include <QTest>

using namespace DesktopWorkspace;
using DesignSystem::CraftelColor;

// QTest::addColumn and QFETCH handle a column through its metatype, so a whole expected status can
// be one table cell and be compared in a single QCOMPARE.
Q_DECLARE_METATYPE(QelDevOpsStatus)

using Services = QList<QelComposeEngine::Service>;
using Tree = QList<std::pair<int, int>>;

namespace {

// The image is always the name with tag 1, so service("web") runs "web:1". Expected strings such
// as "web  web:1" and "adminer:1" rest on that rule.
QelComposeEngine::Service service(const QString &name, const QStringList &dependsOn = {})
{
    QelComposeEngine::Service s;
    s.name = name;
    s.image = name + QStringLiteral(":1");
    s.dependsOn = dependsOn;
    return s;
}

// `count` services, each depending on the one before it; with `closed`, the first on the last.
QString chainText(int count, bool closed)
{
    QString text = QStringLiteral("services:\n");
    for (int i = 0; i < count; ++i) {
        // One arg() call replaces both %1 marks, so i = 7 gives service s7 with image app:1.7. The
        // tag differs per service and is never "latest".
        text += QStringLiteral("  s%1:\n    image: app:1.%1\n").arg(i);
        // With count 3 the open chain has s1 on s0 and s2 on s1, while s0 gets no depends_on.
        // Closing it adds s0 on s2, the only case where the second arm of the conditional below is
        // used.
        if (i > 0 || closed)
            text += QStringLiteral("    depends_on: [s%1]\n").arg(i > 0 ? i - 1 : count - 1);
    }
    return text;
}

// Reads the value that the pane around a widget offers, found through the environment rather than
// through a member of the view. A missing pane and a pane without a value both come back as an
// empty string, so comparing with an empty string means "nothing to copy".
QString paneValue(QWidget *inside)
{
    QelPaneState *pane = QelEnvironment::find<QelPaneStateKey>(inside);
    return pane && pane->value() ? *pane->value() : QString();
}

// Gives two services, one volume, one port and one warning, which comes from the nginx:latest
// image. web depends on api, so the list nests api under web. Changing any of these alters the
// status, badge and row texts expected further down.
const QString compose = QStringLiteral(R"(services:
  web:
    image: nginx:latest
    ports: ["8080:80"]
    depends_on: [api]
  api:
    build: ./api
    volumes: [data:/data]
volumes:
  data: {}
)");

const QString manifests = QStringLiteral(R"(apiVersion: apps/v1
kind: Deployment
metadata:
  name: web
spec:
  template:
    metadata:
      labels: {app: web}
    spec:
      containers:
        - name: app
          image: nginx:1.25
          readinessProbe: {}
          resources:
            limits: {memory: 64Mi}
---
apiVersion: v1
kind: Service
metadata:
  name: front
spec:
  selector: {app: web}
  ports:
    - port: 80
      targetPort: 8080
)");

// The set again and again, a "---" apart, until it is at least `size` long.
QString repeated(qsizetype size)
{
    QString text;
    // One round adds 415 characters: 410 for the set and 5 for the separator. Asking for 600,000
    // therefore takes 1,446 rounds and returns 600,090 characters. The text ends in a separator,
    // and the empty document after it must not be counted.
    while (text.size() < size)
        text += manifests + QStringLiteral("\n---\n");
    return text;
}

} // namespace

// Qt Test runs the private slots in the order they are declared here. A slot ending in _data is
// not a test of its own: it fills the table for the slot of the same name without the suffix,
// which then runs once per row.
class TestQelManifestToolViews : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void marks();
    void serviceTree_data();
    void serviceTree();
    void longDependencyChains_data();
    void longDependencyChains();
    void composeStatuses_data();
    void composeStatuses();
    void composeCopyText();
    void composeSaysWhatEachServiceRuns_data();
    void composeSaysWhatEachServiceRuns();
    void kubernetesStatuses_data();
    void kubernetesStatuses();
    void orderedChecksAndHits();
    void kubernetesCopyTextAndBadges();
    void composeScreen();
    void composeProblemMarksTheInput();
    void composeComesBackWithoutChecking();
    void composeCheckRowsStopAtTheLimit();
    void kubernetesScreen();
    void kubernetesCountsWhatYqCounts_data();
    void kubernetesCountsWhatYqCounts();
};

// Qt Test calls this before every test function and again before every data row. The state object
// outlives the views, and some tests leave it on view 1, so without this reset the next screen
// would open on the wrong page.
void TestQelManifestToolViews::init()
{
    QelDevOpsViewState &state = QelDevOpsViewState::shared();
    state.setComposeView(0);
    state.setKubeView(0);
    state.setKubeCheck(std::nullopt);
}

void TestQelManifestToolViews::marks()
{
    const QelDevOpsProblem problem{{}, {}, {}, 3, QStringLiteral("Line 3: x")};
    const QelLineTints tints = QelYAMLInputMarks::tints(problem, std::pair(2, 4));
    QCOMPARE(tints.value(1), QelLineTint::hit);
    QCOMPARE(tints.value(2), QelLineTint::error);
    QCOMPARE(tints.value(3), QelLineTint::hit);
    QCOMPARE(tints.size(), 3);
    QVERIFY(QelYAMLInputMarks::tints(QelDevOpsProblem{}, std::nullopt).isEmpty());
}

void TestQelManifestToolViews::serviceTree_data()
{
    // In the expected tree each pair is a service's index in file order followed by its depth, 0
    // for a leading row and 1 for a dependency shown under it.
    QTest::addColumn<Services>("services");
    QTest::addColumn<Tree>("tree");
    // A service that depends on itself is listed once and not nested under itself.
    QTest::newRow("lists itself") << Services{service("a", {"a"})} << Tree{{0, 0}};
    // Nesting stops at one level. web leads with api under it, and db, which only api needs, is
    // not put at depth 2 but follows as a row of its own at depth 0.
    QTest::newRow("chain") << Services{service("web", {"api"}), service("api", {"db"}), service("db")}
                           << Tree{{0, 0}, {1, 1}, {2, 0}};
    QTest::newRow("two dependencies") << Services{service("web", {"db", "cache"}), service("db"), service("cache")}
                                      << Tree{{0, 0}, {1, 1}, {2, 1}};
    // A dependency is repeated under each service that needs it, so db appears twice and the tree
    // has four rows for three services. Row counts can't be taken from the number of services.
    QTest::newRow("shared dependency") << Services{service("a", {"db"}), service("b", {"db"}), service("db")}
                                       << Tree{{0, 0}, {2, 1}, {1, 0}, {2, 1}};
    // Neither service is free of dependents, so none can lead. Both must still be listed, in file
    // order and without nesting.
    QTest::newRow("cycle") << Services{service("a", {"b"}), service("b", {"a"})} << Tree{{0, 0}, {1, 0}};
}

void TestQelManifestToolViews::serviceTree()
{
    QFETCH(Services, services);
    QFETCH(Tree, tree);
    QelComposeEngine::Report report;
    report.services = services;
    QCOMPARE(QelComposeScreen::serviceTree(report), tree);
}

void TestQelManifestToolViews::longDependencyChains_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Tree>("tree");
    // Long enough that work growing with the square of the chain, or one nested call per link,
    // would show up as a stall or an exhausted stack.
    constexpr int count = 30'000;
    // The open chain: only the last service has no dependent, so it leads with the one it needs
    // under it, and every other service follows in file order. A closed chain is one cycle:
    // every service has a dependent, so all follow in file order.
    Tree open{{count - 1, 0}, {count - 2, 1}};
    Tree closed;
    for (int i = 0; i < count; ++i) {
        // The last two services already head the open tree, so they are left out here. The rows
        // run 29999, 29998 at depth 1, then 0 to 29997, and each service appears exactly once.
        if (i < count - 2)
            open.append({i, 0});
        closed.append({i, 0});
    }
    QTest::addRow("30,000 services in a chain") << chainText(count, false) << open;
    QTest::addRow("30,000 services in a cycle") << chainText(count, true) << closed;
}

// The whole path of a long dependency chain, from the text to what the Services view shows.
// yq 3 reads the same files as 30,000 services, every one but the open chain's first with one
// dependency.
void TestQelManifestToolViews::longDependencyChains()
{
    QFETCH(QString, text);
    QFETCH(Tree, tree);
    // Derives everything the screen shows from the text without building a widget: the result, the
    // tree, the copy text and the merged lines.
    const QelComposeToolView::Checked checked = QelComposeToolView::derive(text);
    const auto *report = std::get_if<QelComposeEngine::Report>(&checked.result);
    QVERIFY(report);
    // The sizes agree only because no dependency in these chains is shared. With a shared one the
    // tree would be longer than the list of services.
    QCOMPARE(report->services.size(), tree.size());
    QVERIFY(!report->fault);
    QCOMPARE(report->checks.first(), (QelComposeEngine::Check{true, QStringLiteral("All depends_on services exist")}));
    QCOMPARE(checked.tree, tree);
    // The copy has one line per service, an empty line and one line per check. That is services +
    // checks + 1 lines, and so services + checks line breaks.
    QCOMPARE(checked.copyText.count(u'\n'), report->services.size() + report->checks.size());
    QCOMPARE(checked.mergedLines.size(), report->merged.count(u'\n') + 1);
}

void TestQelManifestToolViews::composeStatuses_data()
{
    // View 0 is the list of services and view 1 the merged file. The same text gives different
    // statuses in the two.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("view");
    QTest::addColumn<QelDevOpsStatus>("status");

    QTest::newRow("problem with a line")
        << QStringLiteral("services:\n  web: nginx\n") << 0
        << QelDevOpsStatus{"Invalid service", CraftelColor::danger, true, {"Line 2"}, {}};
    QTest::newRow("problem without a line")
        << QStringLiteral("x: 1\n") << 0 << QelDevOpsStatus{"No services", CraftelColor::danger, true, {}, {}};
    QTest::newRow("services") << compose << 0
                              << QelDevOpsStatus{"2 services · 1 warning", CraftelColor::tertiaryText, true,
                                                 {"1 volume", "1 port"}, QelStatusTone::warning};
    // Facts with a count of zero are left out rather than shown as "0 ports", and a single service
    // takes the singular form.
    QTest::newRow("one pinned service") << QStringLiteral("services:\n  a:\n    image: a:1\n") << 0
                                        << QelDevOpsStatus{"1 service", CraftelColor::tertiaryText, true, {}, QelStatusTone::ok};
    QTest::newRow("merged, no env files") << compose << 1
                                          << QelDevOpsStatus{"Merged", CraftelColor::success, true, {}, {}};
    // The merged view reports env files that were not read. One is named by its key alone, while
    // two or more are counted, as the next row shows.
    QTest::newRow("merged, one env file") << QStringLiteral("services:\n  a:\n    image: a:1\n    env_file: .env\n") << 1
                                          << QelDevOpsStatus{"Merged", CraftelColor::success, true, {"env_file not loaded"}, {}};
    QTest::newRow("merged, two env files")
        << QStringLiteral("services:\n  a:\n    image: a:1\n    env_file: [a.env, b.env]\n") << 1
        << QelDevOpsStatus{"Merged", CraftelColor::success, true, {"2 env_files not loaded"}, {}};
}

void TestQelManifestToolViews::composeStatuses()
{
    QFETCH(QString, text);
    QFETCH(int, view);
    QFETCH(QelDevOpsStatus, status);
    const QelComposeEngine::Result result = QelComposeEngine::check(text);
    QCOMPARE(QelComposeScreen::status(&result, view), status);
    // Without a result the status has no text in either view, which is what a blank or busy screen
    // shows.
    QCOMPARE(QelComposeScreen::status(nullptr, view).text, QString());
}

void TestQelManifestToolViews::composeCopyText()
{
    // Five ports make sure the copy lists them all.
    QelComposeEngine::Service many = service("web");
    many.ports = {"1", "2", "3", "4", "5"};
    QelComposeEngine::Service built;
    built.name = QStringLiteral("api");
    built.build = true;
    QelComposeEngine::Report report;
    report.services = {many, built};
    report.checks = {{false, QStringLiteral("web runs privileged.")}, {true, QStringLiteral("Image tag is pinned")}};
    // Parts of a line are two spaces apart, a bare port gets a leading colon, and an empty line
    // separates services from checks. A failed check is marked ⚠ and a passed one ✓, in the order
    // the report holds them.
    QCOMPARE(QelComposeScreen::copyText(report),
             QStringLiteral("web  web:1  :1  :2  :3  :4  :5\napi  build\n\n⚠ web runs privileged.\n✓ Image tag is pinned"));
    QCOMPARE(QelComposeScreen::copyText({}), QString()); // the one empty line between the parts
    // A port bound to one address shows the address, as `docker compose ps` does (127.0.0.1:8000->8000/tcp).
    QelComposeEngine::Service loopback = service("web");
    loopback.ports = {"127.0.0.1:8000", "8080"};
    QCOMPARE(QelComposeScreen::serviceBadges(loopback).first().first, QStringLiteral("127.0.0.1:8000"));
    QCOMPARE(QelComposeScreen::serviceBadges(loopback)[1].first, QStringLiteral(":8080"));
    QCOMPARE(QelComposeScreen::serviceDetail(built), QStringLiteral("build context"));

    // A service behind profiles says so, since `docker compose up` leaves it out by default.
    QelComposeEngine::Service debug = service("adminer");
    debug.profiles = {QStringLiteral("debug"), QStringLiteral("tools")};
    QCOMPARE(QelComposeScreen::serviceDetail(debug), QStringLiteral("adminer:1 \u00B7 only with profiles debug, tools"));
    report.services = {debug};
    report.checks = {};
    // With no checks the separating empty line remains, which is why the expected text ends in a
    // line break.
    QCOMPARE(QelComposeScreen::copyText(report), QStringLiteral("adminer  adminer:1  only with profiles debug, tools\n"));
}

// What a service runs, on its card and in the copy, over the ways a file gives it: an image
// written plainly or with variables (their defaults put in, as Compose does with none set), a
// build, and extends from this file or from one that isn't read here.
void TestQelManifestToolViews::composeSaysWhatEachServiceRuns_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("copied");
    // Pairs of the image as written and as shown. Both default forms are covered, ":-" and "-", so
    // "${REGISTRY-ghcr.io}/web:${TAG:-2}" becomes "ghcr.io/web:2". "$$" is Compose's escape for a
    // literal dollar sign, so what follows it is kept as text and not looked up.
    const QList<std::pair<QString, QString>> images{
        {u"nginx:1.27"_qs, u"nginx:1.27"_qs},
        {u"nginx:${NGINX_TAG:-1.27-alpine}"_qs, u"nginx:1.27-alpine"_qs},
        {u"${REGISTRY-ghcr.io}/web:${TAG:-2}"_qs, u"ghcr.io/web:2"_qs},
        {u"web:$${NOT_A_VARIABLE}"_qs, u"web:${NOT_A_VARIABLE}"_qs},
        {u"web:${TAG}"_qs, u"web:${TAG}"_qs}, // no default: only the user's environment knows it
    };
    for (const auto &[written, runs] : images) {
        const QString image = u"    image: \""_qs + written + u"\"\n"_qs;
        QTest::addRow("image %s", qPrintable(written)) << u"services:\n  web:\n"_qs + image << runs << runs;
        QTest::addRow("extends a service with image %s", qPrintable(written))
            << u"services:\n  base:\n"_qs + image + u"  web:\n    extends: base\n"_qs << runs << runs;
        // The service's own image takes precedence over what it extends, so the other file isn't
        // mentioned. Only with neither an image nor a build of its own does the text name the
        // extended service and its file.
        QTest::addRow("extends another file, own image %s", qPrintable(written))
            << u"services:\n  web:\n    extends:\n      file: common.yml\n      service: api\n"_qs + image << runs << runs;
    }
    QTest::addRow("build") << u"services:\n  web:\n    build: .\n"_qs << u"build context"_qs << u"build"_qs;
    QTest::addRow("extends a service that builds")
        << u"services:\n  base:\n    build: ./api\n  web:\n    extends: { service: base }\n"_qs << u"build context"_qs
        << u"build"_qs;
    QTest::addRow("extends another file")
        << u"services:\n  web:\n    extends:\n      file: common.yml\n      service: api\n"_qs
        << u"extends api from common.yml"_qs << u"extends api from common.yml"_qs;
    QTest::addRow("extends another file, own build")
        << u"services:\n  web:\n    build: .\n    extends:\n      file: common.yml\n      service: api\n"_qs
        << u"build context"_qs << u"build"_qs;
}

void TestQelManifestToolViews::composeSaysWhatEachServiceRuns()
{
    QFETCH(QString, text);
    QFETCH(QString, detail);
    QFETCH(QString, copied);
    const QelComposeEngine::Result result = QelComposeEngine::check(text);
    const auto *report = std::get_if<QelComposeEngine::Report>(&result);
    QVERIFY(report);
    // Looked up by name because the rows with a base service list it before web, so the first
    // entry isn't always the one under test.
    const auto web = std::find_if(report->services.cbegin(), report->services.cend(),
                                  [](const QelComposeEngine::Service &s) { return s.name == u"web"; });
    QVERIFY(web != report->services.cend());
    QCOMPARE(QelComposeScreen::serviceDetail(*web), detail);
    // Compares a complete line of the copy, so anything extra after the image would fail too. On
    // failure the whole copy is printed.
    QVERIFY2(QelComposeScreen::copyText(*report).split(u'\n').contains(u"web  "_qs + copied),
             qPrintable(QelComposeScreen::copyText(*report)));
}

void TestQelManifestToolViews::kubernetesStatuses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("view");
    QTest::addColumn<QelDevOpsStatus>("status");
    QTest::newRow("resources with warnings")
        << manifests << 0
        << QelDevOpsStatus{"2 resources · 1 warning", CraftelColor::tertiaryText, true, {"2 documents"}, QelStatusTone::warning};
    QTest::newRow("checks with warnings")
        << manifests << 1 << QelDevOpsStatus{"1 warning", CraftelColor::tertiaryText, true, {"4 checks"}, QelStatusTone::warning};
    // A Namespace has nothing to check, so it yields no checks at all. The checks view then reads
    // "All checks pass" with "0 checks" instead of staying empty.
    const QString namespaced = QStringLiteral("apiVersion: v1\nkind: Namespace\nmetadata: {name: n}\n");
    QTest::newRow("one resource") << namespaced << 0
                                  << QelDevOpsStatus{"1 resource", CraftelColor::tertiaryText, true, {"1 document"}, QelStatusTone::ok};
    QTest::newRow("all pass") << namespaced << 1
                              << QelDevOpsStatus{"All checks pass", CraftelColor::tertiaryText, true, {"0 checks"}, QelStatusTone::ok};
    QTest::newRow("problem") << QStringLiteral("kind: Pod\n") << 1
                             << QelDevOpsStatus{"Missing apiVersion", CraftelColor::danger, true, {"Line 1"}, {}};
}

void TestQelManifestToolViews::kubernetesStatuses()
{
    QFETCH(QString, text);
    QFETCH(int, view);
    QFETCH(QelDevOpsStatus, status);
    const QelKubernetesEngine::Result result = QelKubernetesEngine::check(text);
    QCOMPARE(QelKubernetesScreen::status(&result, view), status);
}

void TestQelManifestToolViews::orderedChecksAndHits()
{
    const QelKubernetesEngine::Result result = QelKubernetesEngine::check(manifests);
    // Warnings are moved ahead of passed checks. The report itself has the memory limit first, as
    // the copy text test shows, but here the missing CPU limit leads.
    const auto ordered = QelKubernetesScreen::orderedChecks(&result);
    QCOMPARE(ordered.size(), 4);
    QCOMPARE(ordered[0].shortText, QStringLiteral("No CPU limit on app"));
    QCOMPARE(ordered[1].shortText, QStringLiteral("Memory limit is set"));
    QCOMPARE(ordered[3].shortText, QStringLiteral("Labels match the Service"));
    // Lines are marked only in the checks view (1) and only for an index within the list. With
    // four checks, 4 is one past the end and -1 is before the start, and both must give no lines
    // instead of reading out of bounds.
    QCOMPARE(QelKubernetesScreen::checkHitLines(ordered, 1, 0), ordered[0].lines);
    QCOMPARE(QelKubernetesScreen::checkHitLines(ordered, 0, 0), std::nullopt);
    QCOMPARE(QelKubernetesScreen::checkHitLines(ordered, 1, 4), std::nullopt);
    QCOMPARE(QelKubernetesScreen::checkHitLines(ordered, 1, -1), std::nullopt);
    const QelKubernetesEngine::Result problem = QelKubernetesEngine::check(QStringLiteral("kind: Pod\n"));
    QVERIFY(QelKubernetesScreen::orderedChecks(&problem).isEmpty());
}

void TestQelManifestToolViews::kubernetesCopyTextAndBadges()
{
    // std::get throws if the check returned a problem, so this also requires that the sample is
    // valid.
    const auto report = std::get<QelKubernetesEngine::Report>(QelKubernetesEngine::check(manifests));
    const QStringList lines = QelKubernetesScreen::copyText(report).split(u'\n');
    QCOMPARE(lines[0], QStringLiteral("Deployment\tweb\tnginx:1.25"));
    // The sample sets no Service type, so the text names the Kubernetes default and says that it
    // is one.
    QCOMPARE(lines[1], QStringLiteral("Service\tfront\tClusterIP (default) · port 80 → 8080"));
    QCOMPARE(lines[2], QString());
    QCOMPARE(lines[3], QStringLiteral("OK\tMemory limit 64Mi\t15"));
    // Two resource lines and one empty line come before the checks, hence the 3.
    QCOMPARE(lines.size(), 3 + report.checks.size());
    QCOMPARE(QelKubernetesScreen::kindBadge(QStringLiteral("CronJob")), QelBadge::Kind::info);
    QCOMPARE(QelKubernetesScreen::kindBadge(QStringLiteral("Service")), QelBadge::Kind::gray);
    QCOMPARE(QelKubernetesScreen::kindBadge(QStringLiteral("Widget")), QelBadge::Kind::gray);
    QCOMPARE(QelKubernetesScreen::lineText(std::nullopt), QStringLiteral("—"));
}

void TestQelManifestToolViews::composeScreen()
{
    QelDevOpsViewState &state = QelDevOpsViewState::shared();
    QelWorkbenchModel model;
    QelComposeToolView view(model, state);
    QCOMPARE(view.content()->currentIndex(), 0); // blank: the paste empty state
    // Typing goes through the editor here, unlike in the later tests, to show that the text
    // reaches the model's draft for this tool.
    view.editor()->setText(compose);
    QCOMPARE(model.draft(ToolKind::compose).text, compose);
    QTRY_VERIFY(!view.isWorking());
    QCOMPARE(view.content()->currentWidget(), view.services());
    QCOMPARE(view.status()->text(), QStringLiteral("2 services · 1 warning"));
    QCOMPARE(paneValue(view.content()), QelComposeScreen::copyText(std::get<QelComposeEngine::Report>(QelComposeEngine::check(compose))));
    // web with api under it, then the checks under their heading
    const auto report = std::get<QelComposeEngine::Report>(QelComposeEngine::check(compose));
    QelComposeServiceList *services = view.services();
    QCOMPARE(services->serviceRows(), 2);
    // Two service rows and the "Checks" heading make 3, followed by one row per check.
    QCOMPARE(services->rowCount(), 3 + report.checks.size());
    QCOMPARE(services->rowAccessibleName(0), QStringLiteral("web nginx:latest"));
    QCOMPARE(services->rowAccessibleName(1), QStringLiteral("api build context · volume data"));
    QCOMPARE(services->rowAccessibleName(2), QStringLiteral("Checks"));
    QCOMPARE(services->rowAccessibleName(3), report.checks.first().text);
    const QList<std::pair<QString, QelBadge::Kind>> badges{{QStringLiteral(":8080"), QelBadge::Kind::info},
                                                           {QStringLiteral("LATEST TAG"), QelBadge::Kind::warn}};
    QCOMPARE(QelComposeScreen::serviceBadges(report.services.first()), badges);

    // Switching views only shows another page of the finished result, so the new page and status
    // are expected at once, without waiting.
    state.setComposeView(1);
    QCOMPARE(view.content()->currentWidget(), view.merged());
    QCOMPARE(view.status()->text(), QStringLiteral("Merged"));
    QVERIFY(paneValue(view.content()).startsWith(QStringLiteral("services:\n  web:")));

    // Text of nothing but white space counts as blank. The paste page returns straight away even
    // though the merged view is still selected.
    model.setText(QStringLiteral("  \n"), ToolKind::compose);
    QCOMPARE(view.content()->currentIndex(), 0);
    QCOMPARE(view.status()->text(), QString());
}

void TestQelManifestToolViews::composeProblemMarksTheInput()
{
    QelWorkbenchModel model;
    // The model is filled before the view exists, so the view has to pick up text it was never
    // notified about.
    model.setText(QStringLiteral("services:\n  web:\n    image: a:1\n    depends_on: [db]\n"), ToolKind::compose);
    QelComposeToolView view(model, QelDevOpsViewState::shared());
    QTRY_VERIFY(!view.isWorking());
    // an unknown dependency is marked and named, and the services stay listed
    QCOMPARE(view.content()->currentWidget(), view.services());
    QCOMPARE(view.status()->text(), QStringLiteral("Unknown service"));
    QCOMPARE(view.status()->facts(), QStringList{"Line 4"});
    QVERIFY(view.inlineError());
    auto *message = view.inlineError()->findChild<QelInlineError *>();
    QVERIFY(message);
    QCOMPARE(message->message(), QStringLiteral("Line 4: service “db” is not defined."));
    QVERIFY(paneValue(view.content()).startsWith(QStringLiteral("web")));

    // a fault that stops the check shows the failure instead
    model.setText(QStringLiteral("services:\n  web:\n\timage: a:1\n"), ToolKind::compose);
    QTRY_VERIFY(!view.isWorking());
    QVERIFY(view.failure());
    QCOMPARE(view.content()->currentWidget(), view.failure());
    QCOMPARE(view.status()->text(), QStringLiteral("Tab indentation"));
    QCOMPARE(view.inlineError()->findChild<QelInlineError *>()->message(),
             QStringLiteral("Line 3: indent with spaces, not tabs."));
    QCOMPARE(paneValue(view.content()), QString());
}

// The shell builds the screen afresh each time the tool is opened: the new screen shows the
// last check at once and checks nothing again.
void TestQelManifestToolViews::composeComesBackWithoutChecking()
{
    QelWorkbenchModel model;
    model.setText(compose, ToolKind::compose);
    {
        // The inner block destroys the first screen before the second is built, so the result has
        // to be kept somewhere other than in the view.
        QelComposeToolView first(model, QelDevOpsViewState::shared());
        QTRY_VERIFY(!first.isWorking());
    }
    QelComposeToolView again(model, QelDevOpsViewState::shared());
    // No event loop runs between the constructor and this line, so the finished result must
    // already be in place when the constructor returns.
    QVERIFY(!again.isWorking());
    QCOMPARE(again.content()->currentWidget(), again.services());
    QCOMPARE(again.status()->text(), QStringLiteral("2 services · 1 warning"));
    QCOMPARE(again.services()->serviceRows(), 2);

    // another text is checked as ever
    model.setText(QStringLiteral("services:\n  web:\n    image: nginx:1.27\n"), ToolKind::compose);
    QVERIFY(again.isWorking());
    QTRY_COMPARE(again.status()->text(), QStringLiteral("1 service"));
}

void TestQelManifestToolViews::composeCheckRowsStopAtTheLimit()
{
    QString text = QStringLiteral("services:\n");
    // Sixty images tagged latest give sixty warnings, more than the list shows as rows.
    for (int i = 0; i < 60; ++i)
        text += QStringLiteral("  s%1:\n    image: app:latest\n").arg(i);
    QelWorkbenchModel model;
    model.setText(text, ToolKind::compose);
    QelComposeToolView view(model, QelDevOpsViewState::shared());
    QTRY_VERIFY(!view.isWorking());
    QelComposeServiceList *services = view.services();
    QCOMPARE(services->checkRows(), devOpsCheckRowLimit);
    // Sixty services, the heading, the limited check rows and one closing row that tells how many
    // checks were left out. checkRows() does not count that closing row.
    QCOMPARE(services->rowCount(), 60 + 1 + int(devOpsCheckRowLimit) + 1);
    QCOMPARE(services->rowAccessibleName(services->rowCount() - 1), QStringLiteral("10 more checks are in Copy Output."));
    // Copy Output holds them all.
    QCOMPARE(paneValue(view.content()).count(QStringLiteral("uses :latest")), 60);
}

void TestQelManifestToolViews::kubernetesScreen()
{
    QelDevOpsViewState &state = QelDevOpsViewState::shared();
    QelWorkbenchModel model;
    model.setText(manifests, ToolKind::kubernetes);
    QelKubernetesToolView view(model, state);
    QTRY_VERIFY(!view.isWorking());
    QCOMPARE(view.content()->currentWidget(), view.resourcesView());
    QCOMPARE(view.resourcesTable()->rowCount(), 2);
    QCOMPARE(view.resourcesTable()->cellAt(0, 0).text, QStringLiteral("DEPLOYMENT"));
    const auto *checkList = view.resourcesView()->findChild<QelDevOpsCheckList *>();
    QVERIFY(checkList);
    QCOMPARE(checkList->lines().size(), 4);

    state.setKubeView(1);
    QCOMPARE(view.content()->currentWidget(), view.checksTable());
    QCOMPARE(view.checksTable()->rowCount(), 4);
    QCOMPARE(view.checksTable()->cellAt(0, 0).text, QStringLiteral("WARN"));
    QCOMPARE(view.checksTable()->cellAt(0, 1).text, QStringLiteral("Add resources.limits.cpu to app"));
    QCOMPARE(view.status()->text(), QStringLiteral("1 warning"));

    // A click selects the check, a second click on it clears it.
    const QPoint firstRow(100, QelDataTable::headerHeight + 15);
    view.resize(1000, 700);
    view.show();
    QTest::mouseClick(view.checksTable()->viewport(), Qt::LeftButton, {}, firstRow - QPoint(0, QelDataTable::headerHeight));
    if (state.kubeCheck() != std::optional(0))
        state.setKubeCheck(0);
    QCOMPARE(view.checksTable()->selectedId(), std::optional(0));

    // Editing the input keeps the hit during the pause, then the finished check drops it.
    model.setText(manifests + QStringLiteral("# edited\n"), ToolKind::kubernetes);
    // Read right after the change with no event loop in between, so it sees the selection before
    // the new check can finish.
    QCOMPARE(state.kubeCheck(), std::optional(0));
    QTRY_VERIFY(!view.isWorking());
    QTRY_COMPARE(state.kubeCheck(), std::nullopt);

    model.setText(QStringLiteral("kind: Pod\n"), ToolKind::kubernetes);
    QTRY_VERIFY(!view.isWorking());
    QCOMPARE(view.content()->currentWidget(), view.failure());
    QCOMPARE(view.status()->text(), QStringLiteral("Missing apiVersion"));

    // While a long manifest set is checked the screen is busy: the failure of the text before
    // stands for nothing.
    model.setText(repeated(600'000), ToolKind::kubernetes);
    // The text change itself must switch to the busy page, since no events have been handled yet.
    // The old status and inline error have to go in the same step.
    QCOMPARE(view.content()->currentWidget()->objectName(), QStringLiteral("kubernetes.progress"));
    QCOMPARE(view.status()->text(), QString());
    QVERIFY(!view.inlineError());
    // Checking this much text may outlast the default five seconds of QTRY_VERIFY, so the wait is
    // longer.
    QTRY_VERIFY_WITH_TIMEOUT(!view.isWorking(), 20'000);
    QCOMPARE(view.content()->currentWidget(), view.checksTable());
    QVERIFY(view.status()->text().endsWith(QStringLiteral(" warnings")));
}

// The peer is yq on the same text: yq -s 'map(select(. != null)) | length' for the documents,
// yq '.kind' for the Deployments.
void TestQelManifestToolViews::kubernetesCountsWhatYqCounts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("documents");
    QTest::addColumn<int>("deployments");

    // A trailing separator adds no document: 1,446 copies of the set give 2 × 1,446 = 2,892
    // documents and 1,446 Deployments.
    QTest::addRow("one set") << manifests << 2 << 1;
    // Long enough to be checked while the screen shows it is busy.
    QTest::addRow("600,000 characters") << repeated(600'000) << 2892 << 1446;
}

void TestQelManifestToolViews::kubernetesCountsWhatYqCounts()
{
    QFETCH(QString, text);
    QFETCH(int, documents);
    QFETCH(int, deployments);
    QelDevOpsViewState &state = QelDevOpsViewState::shared();
    state.setKubeView(0);
    QelWorkbenchModel model;
    // The view starts from a failed check, so the table has to replace a failure page rather than
    // fill an untouched screen.
    model.setText(u"kind: Pod\n"_qs, ToolKind::kubernetes);
    QelKubernetesToolView view(model, state);
    QTRY_VERIFY(!view.isWorking());
    model.setText(text, ToolKind::kubernetes);
    QTRY_VERIFY_WITH_TIMEOUT(!view.isWorking(), 30'000);
    QVERIFY(view.resourcesTable());
    QCOMPARE(view.resourcesTable()->rowCount(), documents);
    int shownDeployments = 0;
    for (int row = 0; row < view.resourcesTable()->rowCount(); ++row)
        shownDeployments += view.resourcesTable()->cellAt(row, 0).text == u"DEPLOYMENT";
    QCOMPARE(shownDeployments, deployments);
    // The number is formatted with the default locale, as the screen shows it, so 2892 reads
    // "2,892" in an English one. A fixed string would fail under other locales.
    QCOMPARE(view.status()->facts(), QStringList{QLocale().toString(documents) + (documents == 1 ? u" document"_qs : u" documents"_qs)});
}

// The views are widgets and need a running application object, which this main function creates.
// Because the class with Q_OBJECT is declared in a source file, its generated moc code has to be
// included below it.
QTEST_MAIN(TestQelManifestToolViews)
#include "tst_QelManifestToolViews.moc"
