#include "DesktopWorkspace/Tools/DevOps/QelKubernetesEngine.h"

#include "QelDevOpsProblemText.h"

#include <QTest>

using namespace DesktopWorkspace;
using namespace DesktopWorkspace::QelKubernetesEngine;

using OptionalLine = std::optional<int>;
using LineRange = std::optional<std::pair<int, int>>;


namespace {

Report report(const QString &text)
{
    const Result result = check(text);
    if (const auto *problem = std::get_if<QelDevOpsProblem>(&result))
        qFatal("unexpected problem: %s", qPrintable(problem->detail));
    return std::get<Report>(result);
}

// "WARN short | advice @line a-b" for each check.
QStringList described(const Report &r)
{
    QStringList lines;
    for (const Check &c : r.checks) {
        QString text = levelText(c.level) + u' ' + c.shortText + QStringLiteral(" | ") + c.advice;
        if (c.line)
            text += QStringLiteral(" @%1").arg(*c.line);
        if (c.lines)
            text += QStringLiteral(" %1-%2").arg(c.lines->first).arg(c.lines->second);
        lines.append(text);
    }
    return lines;
}

const QString deployment = QStringLiteral(R"(apiVersion: apps/v1
kind: Deployment
metadata:
  name: web
spec:
  replicas: 3
  template:
    metadata:
      labels:
        app: web
    spec:
      containers:
        - name: app
          image: nginx:1.25
          readinessProbe:
            httpGet: {path: /, port: 80}
          resources:
            limits:
              memory: 512Mi
              cpu: 1
)");

// What `kubectl config view --raw` writes, with a cluster that skips TLS checks and three
// users who keep their credentials in it.
const QString kubeconfig = QStringLiteral(R"(apiVersion: v1
kind: Config
clusters:
- name: prod
  cluster:
    insecure-skip-tls-verify: true
    server: https://203.0.113.10:6443
- name: dev
  cluster:
    certificate-authority-data: LS0tLS1CRUdJTiBDRVJUSUZJQ0FURS0tLS0tCg==
    server: https://dev.example.com:6443
contexts:
- name: dev
  context: {cluster: dev, user: admin}
- name: prod
  context: {cluster: prod, user: ci}
current-context: dev
preferences: {}
users:
- name: admin
  user:
    client-certificate-data: LS0tLS1CRUdJTiBDRVJUSUZJQ0FURS0tLS0tCg==
    client-key-data: LS0tLS1CRUdJTiBSU0EgUFJJVkFURSBLRVktLS0tLQo=
- name: ci
  user:
    token: eyJhbGciOiJSUzI1NiIsImtpZCI6IiJ9.eyJzdWIiOiJjaSJ9.c2ln
    username: ci
    password: s3cr3t-pa55word
- name: sso
  user:
    auth-provider:
      name: oidc
      config:
        id-token: eyJhbGciOiJSUzI1NiJ9.eyJzdWIiOiJhbm4ifQ.c2ln
        refresh-token: 1//0gRefreshTokenValue
        client-id: kubernetes
)");

} // namespace

class TestQelKubernetesEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void problems_data();
    void problems();
    void invalidYAMLNamesTheWholeTextsLine();
    void documentLineMessages();
    void podChecks_data();
    void podChecks();
    void serviceChecks_data();
    void serviceChecks();
    void summaries_data();
    void summaries();
    void kubeconfigChecks();
    void kubeconfigCredentialsAtTheirLines();
    void separators();
    void lists_data();
    void lists();
};

void TestQelKubernetesEngine::problems_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QelDevOpsProblem>("problem");

    const QelDevOpsProblem none{QStringLiteral("No resources found"),
                                QStringLiteral("Paste one or more manifests separated by ---."),
                                QStringLiteral("No resources"), std::nullopt, std::nullopt};
    QTest::newRow("empty") << QString() << none;
    QTest::newRow("comments and separators") << QStringLiteral("# a\n---\n  \n--- \n# b\n") << none;
    // The reader takes no scalar for a whole document: its relative line becomes the text's.
    QTest::newRow("plain string")
        << QStringLiteral("# first\n---\njust words\n")
        << QelDevOpsProblem{QStringLiteral("Manifest has an error"),
                            QStringLiteral("YAML: Scalars as the whole document are not supported at position 0 (line 1 column 1)"),
                            QStringLiteral("Invalid YAML"), 3,
                            QStringLiteral("Line 3: YAML: Scalars as the whole document are not supported")};
    QTest::newRow("list document")
        << QStringLiteral("- a\n- b\n")
        << QelDevOpsProblem{QStringLiteral("Manifest has an error"), QStringLiteral("Each document must be a map with apiVersion and kind."),
                            QStringLiteral("Not a resource"), 1, std::nullopt};
    QTest::newRow("missing kind")
        << QStringLiteral("---\napiVersion: v1\nmetadata: {name: a}\n")
        << QelDevOpsProblem{QStringLiteral("Missing kind"), QStringLiteral("Every resource needs apiVersion and kind."),
                            QStringLiteral("Missing kind"), 2, QStringLiteral("Line 2: this document has no kind.")};
    QTest::newRow("missing apiVersion")
        << QStringLiteral("metadata:\n  name: a\nkind: Service\n")
        << QelDevOpsProblem{QStringLiteral("Missing apiVersion"), QStringLiteral("Add apiVersion, e.g. apps/v1 for a Service."),
                            QStringLiteral("Missing apiVersion"), 3, QStringLiteral("Line 3: Service has no apiVersion.")};
    QTest::newRow("misspelt kind")
        << QStringLiteral("apiVersion: apps/v1\nkind: Deploymnet\nmetadata: {name: a}\n")
        << QelDevOpsProblem{QStringLiteral("Unknown resource kind"), QStringLiteral("Did you mean Deployment?"),
                            QStringLiteral("Unknown kind"), 2,
                            QStringLiteral("Line 2: unknown kind “Deploymnet”. Did you mean Deployment?")};
    QTest::newRow("lower-case kind")
        << QStringLiteral("apiVersion: apps/v1\nkind: deployment\nmetadata: {name: a}\n")
        << QelDevOpsProblem{QStringLiteral("Unknown resource kind"), QStringLiteral("Did you mean Deployment?"),
                            QStringLiteral("Unknown kind"), 2,
                            QStringLiteral("Line 2: unknown kind “deployment”. Did you mean Deployment?")};
    QTest::newRow("far kind")
        << QStringLiteral("apiVersion: apps/v1\nkind: Widget\nmetadata: {name: a}\n")
        << QelDevOpsProblem{QStringLiteral("Unknown resource kind"), QStringLiteral("“Widget” isn’t a built-in kind for apps/v1."),
                            QStringLiteral("Unknown kind"), 2, QStringLiteral("Line 2: unknown kind “Widget”.")};
    QTest::newRow("k8s.io group")
        << QStringLiteral("apiVersion: rbac.authorization.k8s.io/v1\nkind: Rolle\nmetadata: {name: a}\n")
        << QelDevOpsProblem{QStringLiteral("Unknown resource kind"), QStringLiteral("Did you mean Role?"),
                            QStringLiteral("Unknown kind"), 2, QStringLiteral("Line 2: unknown kind “Rolle”. Did you mean Role?")};
    QTest::newRow("missing name")
        << QStringLiteral("apiVersion: v1\nkind: ConfigMap\nmetadata: {}\n")
        << QelDevOpsProblem{QStringLiteral("Missing metadata.name"), QStringLiteral("Every ConfigMap needs a name."),
                            QStringLiteral("Missing name"), 2, QStringLiteral("Line 2: ConfigMap has no metadata.name.")};
    QString noImage = deployment;
    noImage.replace(QStringLiteral("          image: nginx:1.25\n"), QString());
    QTest::newRow("List item without a name")
        << QStringLiteral("apiVersion: v1\nkind: List\nitems:\n  - apiVersion: v1\n    kind: ConfigMap\n    data: {}\n")
        << QelDevOpsProblem{QStringLiteral("Missing metadata.name"), QStringLiteral("Every ConfigMap needs a name."),
                            QStringLiteral("Missing name"), 5, QStringLiteral("Line 5: ConfigMap has no metadata.name.")};
    QTest::newRow("container without image")
        << noImage
        << QelDevOpsProblem{QStringLiteral("Container has no image"), QStringLiteral("app in web needs an image."),
                            QStringLiteral("Missing image"), 13, QStringLiteral("Line 13: container app has no image.")};
}

void TestQelKubernetesEngine::problems()
{
    QFETCH(QString, text);
    QFETCH(QelDevOpsProblem, problem);
    const Result result = check(text);
    QVERIFY(std::holds_alternative<QelDevOpsProblem>(result));
    QCOMPARE(std::get<QelDevOpsProblem>(result), problem);
}

void TestQelKubernetesEngine::invalidYAMLNamesTheWholeTextsLine()
{
    const QString broken = QStringLiteral("apiVersion: v1\nkind: Pod\nmetadata:\n  name: [unclosed\n");
    const Result alone = check(broken);
    QVERIFY(std::holds_alternative<QelDevOpsProblem>(alone));
    const QelDevOpsProblem own = std::get<QelDevOpsProblem>(alone);
    QCOMPARE(own.status, QStringLiteral("Invalid YAML"));
    QVERIFY(own.detail.startsWith(u"YAML: "));

    const Result second = check(deployment + QStringLiteral("---\n") + broken);
    const QelDevOpsProblem problem = std::get<QelDevOpsProblem>(second);
    QCOMPARE(problem.title, QStringLiteral("Manifest has an error"));
    QCOMPARE(problem.detail, own.detail);
    if (own.line) {
        const int offset = int(deployment.count(u'\n')) + 1;
        QCOMPARE(problem.line, OptionalLine(*own.line + offset));
        QVERIFY(problem.inlineFact->startsWith(QStringLiteral("Line %1: YAML: ").arg(*problem.line)));
        QVERIFY(!problem.inlineFact->sliced(6).contains(QStringLiteral("Line ")));
    } else {
        QCOMPARE(problem.inlineFact, std::optional(own.detail));
    }
}

void TestQelKubernetesEngine::documentLineMessages()
{
    QCOMPARE(documentLineMessage(12, QStringLiteral("YAML: Line 3: cannot parse \"x\"")),
             QStringLiteral("Line 12: YAML: cannot parse \"x\""));
    QCOMPARE(documentLineMessage(12, QStringLiteral("Line 3: cannot parse")), QStringLiteral("Line 12: cannot parse"));
    QCOMPARE(documentLineMessage(5, QStringLiteral("YAML: Unexpected indentation near \"x\"")),
             QStringLiteral("Line 5: YAML: Unexpected indentation near \"x\""));
    // The place within the document gives way to the line in the text.
    QCOMPARE(documentLineMessage(7, QStringLiteral("YAML: Tags are not supported at position 9 (line 2 column 4)")),
             QStringLiteral("Line 7: YAML: Tags are not supported"));
}

void TestQelKubernetesEngine::podChecks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("checks");

    QTest::newRow("well set") << deployment
                              << QStringList{"OK Memory limit is set | Memory limit 512Mi @18 13-20",
                                             "OK CPU limit is set | CPU limit 1 @18 13-20",
                                             "OK Image tag is pinned | Image tag nginx:1.25 @14 14-14"};
    QString job = deployment;
    job.replace(QStringLiteral("kind: Deployment"), QStringLiteral("kind: Job"));
    job.replace(QStringLiteral("apps/v1"), QStringLiteral("batch/v1"));
    job.replace(QStringLiteral("          readinessProbe:\n            httpGet: {path: /, port: 80}\n"), QString());
    QTest::newRow("job needs no probe") << job
                                        << QStringList{"OK Memory limit is set | Memory limit 512Mi @16 13-18",
                                                       "OK CPU limit is set | CPU limit 1 @16 13-18",
                                                       "OK Image tag is pinned | Image tag nginx:1.25 @14 14-14"};
    QTest::newRow("bare pod") << QStringLiteral(R"(apiVersion: v1
kind: Pod
metadata:
  name: box
spec:
  hostNetwork: true
  containers:
    - image: registry.local:5000/team/tool
      securityContext:
        privileged: true
    - name: side
      image: busybox:latest
      resources: {}
)") << QStringList{"WARN box uses the host network | Remove hostNetwork from box @6 6-6",
                   "WARN No memory limit on container 1 | Add resources.limits.memory to container 1 @8 8-10",
                   "WARN No CPU limit on container 1 | Add resources.limits.cpu to container 1 @8 8-10",
                   "WARN No readiness probe | Add a readinessProbe to container 1 @8 8-10",
                   "WARN container 1 uses no image tag | Pin the image tag of container 1 @8 8-8",
                   "WARN container 1 runs privileged | Drop privileged from container 1 @9 8-10",
                   "WARN No memory limit on side | Add resources.limits.memory to side @13 11-13",
                   "WARN No CPU limit on side | Add resources.limits.cpu to side @13 11-13",
                   "WARN No readiness probe | Add a readinessProbe to side @11 11-13",
                   "WARN side uses :latest | Pin the image tag of side @12 12-12"};
    // Literal values under secret-looking names are flagged by the .env checker's rule; a value
    // read from a Secret and a plain setting are not.
    QTest::newRow("plaintext password") << QStringLiteral(R"(apiVersion: v1
kind: Pod
metadata:
  name: api
spec:
  containers:
    - name: app
      image: app:1.2
      readinessProbe: {httpGet: {path: /, port: 80}}
      resources:
        limits: {memory: 1Gi, cpu: 1}
      env:
        - name: DB_PASSWORD
          value: hunter2
        - name: LOG_LEVEL
          value: debug
        - name: API_TOKEN
          valueFrom:
            secretKeyRef: {name: api, key: token}
        - name: STRIPE
          value: sk_live_4eC39HqLyjWDarjtT1zdp7dc
)") << QStringList{"OK Memory limit is set | Memory limit 1Gi @11 7-21", "OK CPU limit is set | CPU limit 1 @11 7-21",
                   "OK Image tag is pinned | Image tag app:1.2 @8 8-8",
                   "WARN app has DB_PASSWORD in plain text | Read DB_PASSWORD from a Secret with valueFrom.secretKeyRef @13 13-13",
                   "WARN app has STRIPE in plain text | Read STRIPE from a Secret with valueFrom.secretKeyRef @20 20-20"};
    QTest::newRow("cronjob") << QStringLiteral(R"(apiVersion: batch/v1
kind: CronJob
metadata:
  name: nightly
spec:
  schedule: "0 3 * * *"
  jobTemplate:
    spec:
      template:
        spec:
          containers:
            - name: run
              image: tool@sha256:abc
              resources:
                limits: {memory: 1Gi, cpu: "500m"}
)") << QStringList{"OK Memory limit is set | Memory limit 1Gi @15 12-15", "OK CPU limit is set | CPU limit 500m @15 12-15",
                   "OK Image tag is pinned | Image tag tool@sha256:abc @13 13-13"};
}

void TestQelKubernetesEngine::podChecks()
{
    QFETCH(QString, text);
    QFETCH(QStringList, checks);
    QCOMPARE(described(report(text)), checks);
}

void TestQelKubernetesEngine::serviceChecks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("serviceChecks");

    const QString service = QStringLiteral("---\napiVersion: v1\nkind: Service\nmetadata:\n  name: front\nspec:\n  selector:\n    app: %1\n");
    const int selectorLine = int(deployment.count(u'\n')) + 7;
    QTest::newRow("matches") << deployment + service.arg(QStringLiteral("web"))
                             << QStringList{QStringLiteral("OK Labels match the Service | Service front selects web @%1 %1-%1").arg(selectorLine)};
    QTest::newRow("matches nothing")
        << deployment + service.arg(QStringLiteral("api"))
        << QStringList{QStringLiteral("WARN front selects no pods here | Match the selector of front to a pod template’s labels @%1 %1-%1")
                           .arg(selectorLine)};
    QTest::newRow("1 is not \"1\"")
        << QString(deployment).replace(QStringLiteral("app: web"), QStringLiteral("app: \"1\"")) + service.arg(QStringLiteral("1"))
        << QStringList{QStringLiteral("WARN front selects no pods here | Match the selector of front to a pod template’s labels @%1 %1-%1")
                           .arg(selectorLine)};
    QTest::newRow("no templates anywhere") << service.arg(QStringLiteral("web")) << QStringList{};
    // Every template shares the tier; the selector's other label picks one, as kubectl's
    // label selector does.
    const QString tiered = QStringLiteral("apiVersion: apps/v1\nkind: Deployment\nmetadata:\n  name: %1\nspec:\n  template:\n"
                                          "    metadata:\n      labels: {tier: backend, app: %1}\n    spec:\n      containers: []\n---\n");
    const QString both = tiered.arg(QStringLiteral("a")) + tiered.arg(QStringLiteral("b"));
    const QString tieredService = QStringLiteral("apiVersion: v1\nkind: Service\nmetadata:\n  name: front\nspec:\n  selector:\n"
                                                 "    tier: backend\n    app: %1\n");
    const int tieredLine = int(both.count(u'\n')) + 6;
    QTest::newRow("a shared label and its own")
        << both + tieredService.arg(QStringLiteral("b"))
        << QStringList{QStringLiteral("OK Labels match the Service | Service front selects b @%1 %1-%1").arg(tieredLine)};
    QTest::newRow("a shared label, its own matching none")
        << both + tieredService.arg(QStringLiteral("c"))
        << QStringList{QStringLiteral("WARN front selects no pods here | Match the selector of front to a pod template’s labels @%1 %1-%1")
                           .arg(tieredLine)};
}

void TestQelKubernetesEngine::serviceChecks()
{
    QFETCH(QString, text);
    QFETCH(QStringList, serviceChecks);
    const QStringList all = described(report(text));
    QStringList services;
    for (const QString &c : all)
        if (c.contains(u"Service") || c.contains(u"selects"))
            services.append(c);
    QCOMPARE(services, serviceChecks);
}

void TestQelKubernetesEngine::summaries_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("summary");

    QTest::newRow("deployment") << deployment << "Deployment" << "web" << "3 replicas · nginx:1.25";
    QTest::newRow("service") << QStringLiteral("apiVersion: v1\nkind: Service\nmetadata: {name: s}\nspec:\n  replicas: 2\n  ports:\n    - port: 80\n      targetPort: 8080\n    - name: x\n")
                             << "Service" << "s" << "ClusterIP (default) · port 80 → 8080";
    QTest::newRow("typed service") << QStringLiteral("apiVersion: v1\nkind: Service\nmetadata: {name: s}\nspec:\n  type: NodePort\n")
                                   << "Service" << "s" << "NodePort";
    QTest::newRow("secret") << QStringLiteral("apiVersion: v1\nkind: Secret\nmetadata: {name: k}\ndata: {a: eA==, b: eQ==}\nstringData: {c: z}\n")
                            << "Secret" << "k" << "3 keys · values not shown";
    QTest::newRow("empty config map") << QStringLiteral("apiVersion: v1\nkind: ConfigMap\nmetadata: {name: c}\n") << "ConfigMap"
                                      << "c" << "0 keys";
    QTest::newRow("ingress") << QStringLiteral("apiVersion: networking.k8s.io/v1\nkind: Ingress\nmetadata: {name: i}\nspec:\n  rules:\n    - host: a.example\n    - http: {}\n    - host: b.example\n")
                             << "Ingress" << "i" << "a.example, b.example";
    QTest::newRow("ingress without hosts") << QStringLiteral("apiVersion: networking.k8s.io/v1\nkind: Ingress\nmetadata: {name: i}\n")
                                           << "Ingress" << "i" << "—";
    QTest::newRow("namespace") << QStringLiteral("apiVersion: v1\nkind: Namespace\nmetadata: {name: n}\n") << "Namespace" << "n" << "—";
    QTest::newRow("generateName") << QStringLiteral("apiVersion: v1\nkind: Namespace\nmetadata: {generateName: web-}\n")
                                  << "Namespace" << "web-…" << "—";
    QTest::newRow("custom resource") << QStringLiteral("apiVersion: example.com/v1\nkind: Widget\nmetadata: {name: w}\n")
                                     << "Widget" << "w" << "—";
    QTest::newRow("autoscaler, v2 metrics")
        << QStringLiteral("apiVersion: autoscaling/v2\nkind: HorizontalPodAutoscaler\nmetadata: {name: web}\nspec:\n"
                          "  scaleTargetRef: {apiVersion: apps/v1, kind: Deployment, name: web}\n  minReplicas: 2\n"
                          "  maxReplicas: 10\n  metrics:\n"
                          "    - type: Resource\n      resource: {name: cpu, target: {type: Utilization, averageUtilization: 70}}\n"
                          "    - type: Pods\n      pods:\n        metric: {name: requests_per_second}\n"
                          "        target: {type: AverageValue, averageValue: 1k}\n")
        << "HorizontalPodAutoscaler" << "web" << "Deployment/web · 2–10 replicas · cpu 70% · requests_per_second 1k";
    QTest::newRow("autoscaler, v1")
        << QStringLiteral("apiVersion: autoscaling/v1\nkind: HorizontalPodAutoscaler\nmetadata: {name: api}\nspec:\n"
                          "  scaleTargetRef: {kind: StatefulSet, name: db}\n  maxReplicas: 4\n"
                          "  targetCPUUtilizationPercentage: 80\n")
        << "HorizontalPodAutoscaler" << "api" << "StatefulSet/db · 1–4 replicas · cpu 80%";
    QTest::newRow("kubeconfig") << kubeconfig << "Config" << "dev" << "kubeconfig · 2 clusters · 3 users · 2 contexts";
    QTest::newRow("one replica") << QString(deployment).replace(QStringLiteral("replicas: 3"), QStringLiteral("replicas: 1.9"))
                                 << "Deployment" << "web" << "1 replica · nginx:1.25";
}

// A kubeconfig's credentials and TLS settings are checked as a manifest's plain-text secrets
// are: each at its line.
void TestQelKubernetesEngine::kubeconfigChecks()
{
    QCOMPARE(described(report(kubeconfig)),
             (QStringList{"WARN prod skips TLS verification | Remove insecure-skip-tls-verify from prod and give it "
                          "certificate-authority-data @6 6-6",
                          "OK dev verifies TLS | Cluster dev @9 9-9",
                          "WARN admin has its private key in the file | Keep the key of admin out of the kubeconfig: "
                          "client-key with a file path, or an exec credential plugin @23 23-23",
                          "WARN ci has a bearer token in the file | Give ci an exec credential plugin or a tokenFile instead "
                          "of a token @26 26-26",
                          "WARN ci has a password in the file | Give ci an exec credential plugin instead of a username and "
                          "password @28 28-28",
                          "WARN sso has id-token in the file | Give sso an exec credential plugin: auth-provider keeps its "
                          "tokens in plain text @34 34-34",
                          "WARN sso has refresh-token in the file | Give sso an exec credential plugin: auth-provider keeps "
                          "its tokens in plain text @35 35-35"}));
}

// A generated kubeconfig per case: clusters with and without TLS checks and users with one
// credential each; every credential gets one warning at its own line.
void TestQelKubernetesEngine::kubeconfigCredentialsAtTheirLines()
{
    struct Credential
    {
        const char *key;
        const char *value;
        const char *warning;
    };
    const QList<Credential> credentials{
        {"client-key-data", "LS0tLS1CRUdJTiBSU0EgUFJJVkFURSBLRVktLS0tLQo=", " has its private key in the file"},
        {"token", "eyJhbGciOiJSUzI1NiJ9.e30.c2ln", " has a bearer token in the file"},
        {"password", "hunter2-but-longer", " has a password in the file"},
        {"client-certificate-data", "LS0tLS1CRUdJTiBDRVJUSUZJQ0FURS0tLS0tCg==", nullptr},
        {"client-key", "/home/ann/.kube/ann.key", nullptr},
    };
    for (int seed = 0; seed < 40; ++seed) {
        QStringList lines{"apiVersion: v1", "kind: Config", "clusters:"};
        QStringList expected;
        const int clusterCount = 1 + seed % 3;
        for (int c = 0; c < clusterCount; ++c) {
            const QString name = QStringLiteral("c%1").arg(c);
            lines << "- name: " + name << "  cluster:" << "    server: https://10.0.0." + QString::number(c) + ":6443";
            if ((seed + c) % 2) {
                lines << "    insecure-skip-tls-verify: true";
                expected << QStringLiteral("%1 skips TLS verification @%2").arg(name).arg(lines.size());
            } else {
                lines << "    certificate-authority-data: LS0tLS1CRUdJTg==";
                expected << name + QStringLiteral(" verifies TLS @%1").arg(lines.size() - 2);
            }
        }
        lines << "users:";
        for (int u = 0; u < 1 + seed % 4; ++u) {
            const QString name = QStringLiteral("u%1").arg(u);
            const Credential &credential = credentials[(seed * 7 + u) % credentials.size()];
            lines << "- name: " + name << "  user:";
            lines << QStringLiteral("    %1: %2").arg(QLatin1String(credential.key), QLatin1String(credential.value));
            expected << (credential.warning ? name + QLatin1String(credential.warning) + QStringLiteral(" @%1").arg(lines.size())
                                            : name + QStringLiteral(" keeps no credentials in the file @%1").arg(lines.size() - 1));
        }
        lines << "current-context: ctx";
        QStringList found;
        for (const Check &c : report(lines.join(u'\n')).checks)
            found << c.shortText + QStringLiteral(" @%1").arg(c.line.value_or(0));
        QCOMPARE(found, expected);
    }
}

void TestQelKubernetesEngine::summaries()
{
    QFETCH(QString, text);
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(QString, summary);
    const Report r = report(text);
    QCOMPARE(r.resources.size(), 1);
    QCOMPARE(r.resources[0].kind, kind);
    QCOMPARE(r.resources[0].name, name);
    QCOMPARE(r.resources[0].summary, summary);
    QCOMPARE(r.documents, 1);
}

void TestQelKubernetesEngine::separators()
{
    // Lines count from the top of the text, the leading separator included.
    const Report r = report(QStringLiteral("---\n") + deployment + QStringLiteral("---  \n"));
    QCOMPARE(r.documents, 1);
    QCOMPARE(r.checks.last().line, OptionalLine(15));
    // A separator with a comment after it is no separator: the line stays in its document.
    const Result joined = check(deployment + QStringLiteral("--- # next\napiVersion: v1\nkind: Namespace\nmetadata: {name: n}\n"));
    QVERIFY(!std::holds_alternative<Report>(joined) || std::get<Report>(joined).documents == 1);
    const Report two = report(deployment + QStringLiteral("---\napiVersion: v1\nkind: Namespace\nmetadata: {name: n}\n---\n"));
    QCOMPARE(two.documents, 2);
    QCOMPARE(two.resources.size(), 2);
}

// What `kubectl apply --dry-run=client -f` lists for the same text: a List stands for its items.
void TestQelKubernetesEngine::lists_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("resources");
    QTest::addColumn<QStringList>("checks");
    const QString list = QStringLiteral(
        "apiVersion: v1\nkind: List\nitems:\n"
        "  - apiVersion: v1\n    kind: Service\n    metadata: {name: web}\n    spec:\n      selector: {app: web}\n"
        "  - apiVersion: v1\n    kind: Pod\n    metadata:\n      name: web-0\n      labels: {app: web}\n"
        "    spec:\n      containers:\n        - name: app\n          image: nginx:latest\n");
    QTest::newRow("List of two") << list << QStringList{"Service/web", "Pod/web-0"}
                                 << QStringList{"WARN No memory limit on app | Add resources.limits.memory to app @16 16-17",
                                                "WARN No CPU limit on app | Add resources.limits.cpu to app @16 16-17",
                                                "WARN No readiness probe | Add a readinessProbe to app @16 16-17",
                                                "WARN app uses :latest | Pin the image tag of app @17 17-17",
                                                "OK Labels match the Service | Service web selects web-0 @8 8-8"};
    QTest::newRow("typed list") << QStringLiteral("apiVersion: v1\nkind: ConfigMapList\nitems:\n"
                                                  "  - {apiVersion: v1, kind: ConfigMap, metadata: {name: a}}\n"
                                                  "  - {apiVersion: v1, kind: ConfigMap, metadata: {name: b}}\n")
                                << QStringList{"ConfigMap/a", "ConfigMap/b"} << QStringList{};
    QTest::newRow("empty List") << QStringLiteral("apiVersion: v1\nkind: List\nitems: []\n") << QStringList{}
                                << QStringList{};
}

void TestQelKubernetesEngine::lists()
{
    QFETCH(QString, text);
    QFETCH(QStringList, resources);
    QFETCH(QStringList, checks);
    const Report r = report(text);
    QStringList names;
    for (const Resource &resource : r.resources)
        names.append(resource.kind + u'/' + resource.name);
    QCOMPARE(names, resources);
    QCOMPARE(described(r), checks);
    QCOMPARE(r.documents, 1);
}

QTEST_GUILESS_MAIN(TestQelKubernetesEngine)
#include "tst_QelKubernetesEngine.moc"
