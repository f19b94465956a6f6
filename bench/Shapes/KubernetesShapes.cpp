#include "QelShapes.h"
#include "ShapeRecords.h"

// The Kubernetes manifests a developer pastes at their largest: a stream of applications
// (a Deployment, its Service and its ConfigMap each), the same as one List, and Services that
// all share a label with every pod template but select their own by a second one.

namespace QuillboxShapes {

using namespace Qt::StringLiterals;

namespace {

// One application's Deployment, Service and ConfigMap, each line after `indent` but the first of
// each resource, which follows `first` (a "---" line for documents, "  - " for List items).
void application(QByteArray &text, int i, QRandomGenerator &random, const QByteArray &first, const QByteArray &indent)
{
    const QByteArray name = "app-" + number(i);
    const QByteArray upstream = "app-" + number(i > 0 ? i - 1 : 0);
    const auto lines = [&](std::initializer_list<QByteArray> written) {
        bool opening = true;
        for (const QByteArray &line : written) {
            text += (opening ? first : indent) + line + '\n';
            opening = false;
        }
    };
    lines({"apiVersion: apps/v1", "kind: Deployment", "metadata:", "  name: " + name, "  labels:", "    app: " + name,
           "    tier: backend", "spec:", "  replicas: " + number(1 + random.bounded(5)), "  selector:", "    matchLabels:",
           "      app: " + name, "  template:", "    metadata:", "      labels:", "        tier: backend",
           "        app: " + name, "    spec:", "      containers:", "        - name: " + name,
           "          image: registry.example.com/" + name + ":1." + number(random.bounded(20)),
           "          env:", "            - name: UPSTREAM", "              value: http://" + upstream + ":80",
           "          ports:", "            - containerPort: 8080", "          resources:", "            limits:",
           "              cpu: 500m", "              memory: 256Mi", "          readinessProbe:", "            httpGet:",
           "              path: /ready", "              port: 8080"});
    lines({"apiVersion: v1", "kind: Service", "metadata:", "  name: " + name, "spec:", "  selector:", "    tier: backend",
           "    app: " + name, "  ports:", "    - protocol: TCP", "      port: 80",
           "      targetPort: 8080"});
    lines({"apiVersion: v1", "kind: ConfigMap", "metadata:", "  name: " + name + "-config", "data:", "  LOG_LEVEL: debug",
           "  UPSTREAM: http://" + upstream + ":80"});
}

// Each resource its own document.
void documents(QByteArray &text, int i, QRandomGenerator &random)
{
    application(text, i, random, "---\n", {});
}

void listItems(QByteArray &text, int i, QRandomGenerator &random)
{
    application(text, i, random, "  - ", "    ");
}

} // namespace

QList<Shape> kubernetesShapes()
{
    return {
        {u"kubernetes"_s, u"resources-many"_s, u"a stream of applications: a Deployment, a Service and a ConfigMap each"_s,
         [](qsizetype bytes, quint32 seed) { return records({}, bytes, seed, documents); }},
        {u"kubernetes"_s, u"list-items"_s, u"the same applications as the items of one List"_s,
         [](qsizetype bytes, quint32 seed) { return records("apiVersion: v1\nkind: List\nitems:\n", bytes, seed, listItems); }},
    };
}

} // namespace QuillboxShapes
