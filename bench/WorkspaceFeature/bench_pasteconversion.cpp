// Converts a 20 MB JSON paste (a pretty-printed array of user records with nested
// objects and lists) to YAML, CSV and XML and into TypeScript types, each on a worker
// thread as the card runs a conversion, and reports the time from the pasted text to
// the converted text. Parsing alone is measured too. Throughput is MB/s of pasted UTF-8.

#include "Engines/JSON/OrderedJSON.h"
#include "Engines/Paste/PasteConversion.h"

#include <benchmark/benchmark.h>

#include <future>

namespace {

using namespace WorkspaceFeature;

constexpr qsizetype kTwentyMB = 20'000'000;

const QString &jsonPaste()
{
    static const QString text = [] {
        QString out = QStringLiteral("[\n");
        out.reserve(kTwentyMB + 1024);
        for (int i = 0; out.size() < kTwentyMB - 400; ++i) {
            if (i)
                out += QStringLiteral(",\n");
            out += QStringLiteral("  {\"id\": %1, \"name\": \"User %1\", \"email\": \"user%1@example.com\", "
                                  "\"active\": %2, \"score\": %3.25, \"note\": %4, \"tags\": [\"a\", \"b\"], "
                                  "\"address\": {\"city\": \"Springfield\", \"zip\": \"%5\"}}")
                       .arg(i)
                       .arg(i % 3 ? QStringLiteral("true") : QStringLiteral("false"))
                       .arg(i % 1000)
                       .arg(i % 5 ? QStringLiteral("\"said \\\"hi\\\", left\"") : QStringLiteral("null"))
                       .arg(10000 + i % 90000);
        }
        out += QStringLiteral("\n]");
        return out;
    }();
    return text;
}

// Runs one conversion off the calling thread and waits for its text.
template <typename Convert>
void runConversion(benchmark::State &state, Convert convert)
{
    const QString &paste = jsonPaste();
    qsizetype outputSize = 0;
    for (auto _ : state) {
        auto result = std::async(std::launch::async, [&] { return convert(paste); }).get();
        if (!result) {
            state.SkipWithError(result.error().message.toUtf8().constData());
            return;
        }
        outputSize = result->size();
        benchmark::DoNotOptimize(outputSize);
    }
    state.SetBytesProcessed(state.iterations() * paste.toUtf8().size());
    state.counters["output_MB"] = double(outputSize) * 2 / 1e6; // UTF-16 bytes held
}

void BM_ParseOnly(benchmark::State &state)
{
    runConversion(state, [](const QString &text) -> PasteConversion::Result {
        const auto value = OrderedJSON::parse(text);
        if (!value)
            return std::unexpected(value.error());
        return QString::number(value->elements().size());
    });
}

void BM_JSONToYAML(benchmark::State &state)
{
    runConversion(state, [](const QString &text) { return PasteConversion::yamlText(text); });
}

void BM_JSONToCSV(benchmark::State &state)
{
    runConversion(state, [](const QString &text) { return PasteConversion::jsonToCSV(text); });
}

void BM_JSONToXML(benchmark::State &state)
{
    runConversion(state, [](const QString &text) { return PasteConversion::xmlDocument(text); });
}

void BM_JSONToTypeScript(benchmark::State &state)
{
    runConversion(state, [](const QString &text) { return PasteConversion::typeScriptTypes(text); });
}

} // namespace

BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_JSONToYAML)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_JSONToCSV)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_JSONToXML)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_JSONToTypeScript)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

BENCHMARK_MAIN();
