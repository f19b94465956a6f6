// The JMESPath query items[?price > `50`].name | sort(@) on a 20 MB document, end to end
// (read the UTF-8 bytes, evaluate, write the result), beside Debian's `jp` on the same file in
// the same run; jp's time includes its process start, a few milliseconds.

#include "Engines/Query/QelJMESPath.h"
#include "QelPeerTime.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <chrono>

using namespace DesktopWorkspace;

namespace {

// Built on the first call and kept. That first call is the file write ahead of the timed loop, so
// generating the text isn't measured.
const QByteArray &document()
{
    static const QByteArray bytes = [] {
        QString out = QStringLiteral("{\"store\": \"main\", \"items\": [");
        for (int i = 0; i < 50'000; ++i) {
            if (i)
                out += u",\n";
            // 7919 shares no factor with 100,000, so the 50,000 names are distinct but out of
            // order (i = 13 gives item-2947), which leaves the sort real work. Prices run from 0
            // to 99.9 and repeat every 1,000 records; 50 itself fails the strict filter, so 499 in
            // each 1,000 pass, 24,950 names in all.
            out += QStringLiteral("{\"id\": %1, \"name\": \"item-%2\", \"price\": %3, \"stock\": %4, "
                                  "\"tags\": [\"retail\", \"batch-%5\"], \"vendor\": {\"name\": \"Vendor %6\", "
                                  "\"city\": \"Springfield\"}, \"note\": \"%7\"}")
                       .arg(i)
                       .arg((i * 7919) % 100'000)
                       .arg(double(i % 1000) / 10)
                       .arg(i % 70)
                       .arg(i % 9)
                       .arg(i % 300)
                       .arg(QString(u'x').repeated(220 + i % 40));
        }
        return (out + QStringLiteral("]}")).toUtf8();
    }();
    return bytes;
}

const QString query = QStringLiteral("items[?price > `50`].name | sort(@)");

void BM_JMESPathBesideJp(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("items.json"));
    {
        // The inner scope closes the file, flushing its buffer, before jp reads it.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(document()) < 0)
            std::abort();
    }
    constexpr int runs = 3;
    double ours = 0;
    qsizetype names = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < runs; ++i) {
            const auto value = QelJSON::parseUtf8(document());
            const auto result = evaluateJMESPath(query, *value);
            if (!result || !result->isArray())
                std::abort();
            names = result->size();
            // Writing the result is timed too, since jp also prints its answer.
            benchmark::DoNotOptimize(result->toJSONText(QStringView(u"  ")));
        }
        ours = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / runs;
    }
    state.counters["ours_ms"] = ours;
    state.counters["MB"] = double(document().size()) / 1e6;
    state.counters["names"] = double(names);
    double theirs = 0;
    for (int i = 0; i < runs; ++i) {
        // Single quotes keep the shell from acting on the query's backticks and pipe.
        const double ms = QelPeerTime::milliseconds(u"jp -f '"_qs + path + u"' '"_qs + query + u"' > /dev/null"_qs);
        // A negative time ends the benchmark here, with no jp counters set.
        if (ms < 0) {
            state.SkipWithError("jp not found");
            return;
        }
        theirs += ms / runs;
    }
    state.counters["jp_ms"] = theirs;
    // Above 1 means jp took longer.
    state.counters["jp_ratio"] = theirs / ours;
}

} // namespace

// One iteration is enough, as the body averages its own three runs.
BENCHMARK(BM_JMESPathBesideJp)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
