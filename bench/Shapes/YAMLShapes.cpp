#include "QelShapes.h"
#include "ShapeRecords.h"

// The YAML a developer pastes: Compose and CI files (one long block mapping, anchors
// merged into every entry), inventories (a long root sequence), Kubernetes manifests (a
// stream of many small documents), data dumps (a few long documents, or records written
// as one-line flow collections) and ConfigMaps holding scripts (block scalars).

namespace QuillboxShapes {

using namespace Qt::StringLiterals;

namespace {

// A service of a Compose file, six levels deep.
void service(QByteArray &text, int i, QRandomGenerator &random)
{
    text += "  service-" + number(i) + ":\n"
            "    image: registry.example.com/team/app-" + number(i) + ":1." + number(random.bounded(10)) + "\n"
            "    restart: unless-stopped\n"
            "    environment:\n"
            "      LOG_LEVEL: info\n"
            "      CACHE_URL: redis://cache-" + number(i) + ":6379/0\n"
            "      WORKERS: " + number(1 + random.bounded(16)) + "\n"
            "    ports:\n"
            "      - \"" + number(10000 + random.bounded(50000)) + ":8080\"\n"
            "    deploy:\n"
            "      resources:\n"
            "        limits:\n"
            "          cpus: \"0.5\"\n"
            "          memory: 256M\n";
}

// An inventory item at the root of a sequence.
void inventoryItem(QByteArray &text, int i, QRandomGenerator &random)
{
    text += "- id: " + number(i) + "\n"
            "  name: host-" + number(i) + ".example.com\n"
            "  enabled: " + (random.bounded(3) ? "true" : "false") + "\n"
            "  weight: " + number(random.bounded(100)) + "." + number(random.bounded(100)) + "\n"
            "  groups:\n"
            "    - web\n"
            "    - zone-" + number(random.bounded(8)) + "\n"
            "  vars:\n"
            "    ansible_user: deploy\n"
            "    ansible_port: " + number(22 + random.bounded(2) * 2200) + "\n";
}

// A Deployment, a Service or a ConfigMap, each its own document.
void manifest(QByteArray &text, int i, QRandomGenerator &random)
{
    const QByteArray name = "app-" + number(i);
    text += "---\n";
    switch (i % 3) {
    case 0:
        text += "apiVersion: apps/v1\n"
                "kind: Deployment\n"
                "metadata:\n"
                "  name: " + name + "\n"
                "  labels:\n"
                "    app: " + name + "\n"
                "spec:\n"
                "  replicas: " + number(1 + random.bounded(5)) + "\n"
                "  selector:\n"
                "    matchLabels:\n"
                "      app: " + name + "\n"
                "  template:\n"
                "    metadata:\n"
                "      labels:\n"
                "        app: " + name + "\n"
                "    spec:\n"
                "      containers:\n"
                "        - name: " + name + "\n"
                "          image: registry.example.com/" + name + ":1." + number(random.bounded(20)) + "\n"
                "          ports:\n"
                "            - containerPort: 8080\n"
                "          resources:\n"
                "            limits:\n"
                "              cpu: 500m\n"
                "              memory: 256Mi\n";
        break;
    case 1:
        text += "apiVersion: v1\n"
                "kind: Service\n"
                "metadata:\n"
                "  name: " + name + "\n"
                "spec:\n"
                "  selector:\n"
                "    app: " + name + "\n"
                "  ports:\n"
                "    - protocol: TCP\n"
                "      port: 80\n"
                "      targetPort: " + number(8000 + random.bounded(100)) + "\n";
        break;
    default:
        text += "apiVersion: v1\n"
                "kind: ConfigMap\n"
                "metadata:\n"
                "  name: " + name + "-config\n"
                "data:\n"
                "  LOG_LEVEL: debug\n"
                "  FEATURE_FLAGS: \"search,export\"\n";
        break;
    }
}

// Records of a table dump: a key, a mapping and a sequence of scalars.
void tableRow(QByteArray &text, int i, QRandomGenerator &random)
{
    text += "  row-" + number(i) + ":\n"
            "    id: " + number(i) + "\n"
            "    email: user" + number(i) + "@example.com\n"
            "    score: " + number(random.bounded(1000)) + ".25\n"
            "    active: " + (random.bounded(2) ? "true" : "false") + "\n"
            "    address:\n"
            "      city: Springfield\n"
            "      zip: \"" + number(10000 + random.bounded(89999)) + "\"\n"
            "    tags:\n"
            "      - a\n"
            "      - b\n";
}

// A record as one line of flow collections, quoted and plain scalars alike.
void flowItem(QByteArray &text, int i, QRandomGenerator &random)
{
    text += "- {id: " + number(i) + ", name: \"User " + number(i) + "\", email: user" + number(i)
            + "@example.com, active: " + (random.bounded(3) ? "true" : "false") + ", score: "
            + number(random.bounded(1000)) + ".25, tags: [a, b, \"c d\"], address: {city: Springfield, zip: '"
            + number(10000 + random.bounded(89999)) + "'}}\n";
}

// Records as one flow mapping over many lines, as a JSON-minded writer lays out YAML. The
// paste takes a text that opens with "{" for JSON, and the YAML reader takes flow
// collections on one line only: yq reads this shape, the paste reports it invalid.
QByteArray flowDocument(qsizetype bytes, quint32 seed)
{
    QByteArray text = records("{users: [\n", bytes, seed, [](QByteArray &out, int i, QRandomGenerator &random) {
        if (i)
            out += ",\n";
        out += "  {id: " + number(i) + ", name: \"User " + number(i) + "\", active: "
               + (random.bounded(3) ? "true" : "false") + ", tags: [a, b]}";
    });
    return text + "\n]}\n";
}

// A service that merges the shared defaults and names its own environment, which the
// next service's sidecar refers to. The aliases copy about 14 nodes a service, so that
// 20 MB stays under the reader's guard against alias bombs (a million copied nodes).
void anchoredService(QByteArray &text, int i, QRandomGenerator &random)
{
    text += "  service-" + number(i) + ":\n"
            "    <<: *defaults\n"
            "    image: registry.example.com/team/app-" + number(i) + ":1." + number(random.bounded(10)) + "\n"
            "    environment: &env-" + number(i) + "\n"
            "      LOG_LEVEL: info\n"
            "      CACHE_URL: redis://cache-" + number(i) + ":6379/0\n"
            "    logging: *logging\n"
            "    healthcheck:\n"
            "      test: [\"CMD\", \"curl\", \"-f\", \"http://localhost:8080/health\"]\n"
            "      interval: 30s\n"
            "      retries: " + number(1 + random.bounded(5)) + "\n"
            "    ports:\n"
            "      - \"" + number(10000 + random.bounded(50000)) + ":8080\"\n";
    if (i > 0)
        text += "    sidecar:\n"
                "      image: registry.example.com/team/proxy:2\n"
                "      environment: *env-" + number(i - 1) + "\n";
}

const char *const anchorDefaults = "x-defaults: &defaults\n"
                                   "  restart: unless-stopped\n"
                                   "  deploy:\n"
                                   "    resources:\n"
                                   "      limits:\n"
                                   "        cpus: \"0.5\"\n"
                                   "        memory: 256M\n"
                                   "x-logging: &logging\n"
                                   "  driver: json-file\n"
                                   "  options:\n"
                                   "    max-size: 10m\n"
                                   "services:\n";

// A ConfigMap entry holding a script as a literal scalar and its note as a folded one.
void scriptEntry(QByteArray &text, int i, QRandomGenerator &random)
{
    text += "  job-" + number(i) + ":\n"
            "    description: >\n"
            "      Rotates the logs of shard " + number(i) + " and uploads\n"
            "      them to the archive bucket.\n"
            "\n"
            "      Runs every " + number(1 + random.bounded(24)) + " hours.\n"
            "    script: |\n"
            "      #!/bin/sh\n"
            "      set -eu\n"
            "      for file in /var/log/app-" + number(i) + "/*.log; do\n"
            "        gzip \"$file\"\n"
            "      done\n"
            "\n"
            "      upload --bucket archive --prefix shard-" + number(i) + "\n"
            "    cleanup: |-\n"
            "      rm -rf /tmp/shard-" + number(i) + "\n";
}

// The same text in four documents of about a quarter each.
QByteArray fewDocuments(qsizetype bytes, quint32 seed)
{
    QByteArray text;
    for (int document = 0; document < 4; ++document) {
        text += "---\ntable: part-" + number(document) + "\nrows:\n";
        text += records(QByteArray(), bytes / 4, seed + quint32(document), tableRow);
    }
    return text;
}

} // namespace

QList<Shape> yamlShapes()
{
    return {
        {u"yaml"_s, u"block-mapping"_s, u"one document: a long block mapping of services, six levels deep"_s,
         [](qsizetype bytes, quint32 seed) { return records("version: \"3.9\"\nservices:\n", bytes, seed, service); }},
        {u"yaml"_s, u"block-sequence"_s, u"one document whose root is a long sequence of records"_s,
         [](qsizetype bytes, quint32 seed) { return records({}, bytes, seed, inventoryItem); }},
        {u"yaml"_s, u"documents-many"_s, u"a stream of small Kubernetes documents (about 500 bytes each)"_s,
         [](qsizetype bytes, quint32 seed) { return records({}, bytes, seed, manifest); }},
        {u"yaml"_s, u"documents-few"_s, u"a stream of four long documents, each a block mapping"_s, fewDocuments},
        {u"yaml"_s, u"flow-items"_s, u"a sequence of records, each one line of flow collections"_s,
         [](qsizetype bytes, quint32 seed) { return records({}, bytes, seed, flowItem); }},
        {u"yaml"_s, u"flow-document"_s, u"one flow mapping of records laid out over many lines"_s, flowDocument},
        {u"yaml"_s, u"anchors"_s, u"a Compose file whose services merge anchored defaults and alias each other"_s,
         [](qsizetype bytes, quint32 seed) { return records(anchorDefaults, bytes, seed, anchoredService); }},
        {u"yaml"_s, u"block-scalars"_s, u"a mapping of jobs, each with literal and folded block scalars"_s,
         [](qsizetype bytes, quint32 seed) { return records("jobs:\n", bytes, seed, scriptEntry); }},
    };
}

} // namespace QuillboxShapes
