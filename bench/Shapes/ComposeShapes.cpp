#include "QelShapes.h"
#include "ShapeRecords.h"

// The Compose files a developer pastes at their largest: many services that share a database
// and a cache, services each waiting on the one before (a dependency chain as long as the
// file), and services waiting on several earlier ones in the long form of depends_on, so
// that the graph is both deep and wide.

namespace QuillboxShapes {

using namespace Qt::StringLiterals;

namespace {

QByteArray serviceName(int i)
{
    return "svc-" + number(i);
}

// The image, the restart policy and one environment variable of every service.
void serviceHead(QByteArray &text, int i, QRandomGenerator &random)
{
    text += "  " + serviceName(i) + ":\n"
            "    image: registry.example.com/team/" + serviceName(i) + ":1." + number(random.bounded(10)) + "\n"
            "    restart: unless-stopped\n"
            "    environment:\n"
            "      LOG_LEVEL: info\n";
}

const char *const sharedServices = "services:\n"
                                   "  db:\n"
                                   "    image: postgres:16.2\n"
                                   "    volumes:\n"
                                   "      - db-data:/var/lib/postgresql/data\n"
                                   "  cache:\n"
                                   "    image: redis:7.2\n";

// A service published on a port of its own, with a named volume, that needs the database and
// (one in three) the cache.
void sharedDependencies(QByteArray &text, int i, QRandomGenerator &random)
{
    serviceHead(text, i, random);
    text += "    ports:\n"
            "      - \"" + number(10000 + i % 50000) + ":8080\"\n"
            "    volumes:\n"
            "      - logs-" + number(i % 100) + ":/var/log/app\n"
            "      - ./config:/etc/app:ro\n"
            "    depends_on:\n"
            "      - db\n";
    if (i % 3 == 0)
        text += "      - cache\n";
}

// Each service waits on the one written before it.
void chained(QByteArray &text, int i, QRandomGenerator &random)
{
    serviceHead(text, i, random);
    if (i > 0)
        text += "      UPSTREAM: http://" + serviceName(i - 1) + ":8080\n"
                "    depends_on:\n"
                "      - " + serviceName(i - 1) + "\n";
}

// Each service waits, until they are healthy, on up to three services before it: the one just
// before and two anywhere earlier.
void fanIn(QByteArray &text, int i, QRandomGenerator &random)
{
    serviceHead(text, i, random);
    if (i == 0) {
        text += "    healthcheck:\n"
                "      test: [\"CMD\", \"true\"]\n";
        return;
    }
    text += "    depends_on:\n"
            "      " + serviceName(i - 1) + ":\n"
            "        condition: service_healthy\n";
    for (int extra = 0; extra < 2 && i > 2; ++extra) {
        const int earlier = int(random.bounded(i - 1));
        text += "      " + serviceName(earlier) + ":\n"
                "        condition: service_started\n";
    }
}

QByteArray withVolumes(QByteArray text)
{
    text += "volumes:\n  db-data:\n";
    for (int i = 0; i < 100; ++i)
        text += "  logs-" + number(i) + ":\n";
    return text;
}

} // namespace

QList<Shape> composeShapes()
{
    return {
        {u"compose"_s, u"services-many"_s, u"many services, each with a port and volumes, all needing one database"_s,
         [](qsizetype bytes, quint32 seed) { return withVolumes(records(sharedServices, bytes, seed, sharedDependencies)); }},
        {u"compose"_s, u"depends-chain"_s, u"every service depends on the one before it: one chain through the file"_s,
         [](qsizetype bytes, quint32 seed) { return records("services:\n", bytes, seed, chained); }},
        {u"compose"_s, u"depends-fan-in"_s, u"every service waits on up to three earlier ones, in the long form"_s,
         [](qsizetype bytes, quint32 seed) { return records("services:\n", bytes, seed, fanIn); }},
    };
}

} // namespace QuillboxShapes
