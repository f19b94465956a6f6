// Throughput of the JSON layer on a generated document of log-like records (about
// 10 MB of objects with strings, integers, doubles, booleans and nested arrays).

#include "HostPlatform/JsonSerialization.h"
#include "HostPlatform/Text.h"

#include <benchmark/benchmark.h>

using namespace HostPlatform;

namespace {

const QByteArray &document()
{
    static const QByteArray text = [] {
        QByteArray out = "[";
        for (int i = 0; i < 60'000; ++i) {
            // The separator goes before each record but the first, as JSON allows no comma after
            // the last one.
            if (i)
                out += ",\n";
            // Record 100 says "in 3 ms" (100 % 97) and has the latency 37, so some latencies are
            // written without a fraction.
            out += R"({"id":)" + QByteArray::number(i) + R"(,"level":"info","message":"request handled \"ok\" in )"
                   + QByteArray::number(i % 97) + R"( ms","latency":)" + QByteArray::number(i * 0.37)
                   + R"(,"ok":true,"tags":["http","api","caf\u00e9"],"user":{"name":"user)" + QByteArray::number(i)
                   + R"(","admin":false,"score":null}})";
        }
        out += "]";
        return out;
    }();
    return text;
}

// The parsed value is destroyed within the iteration, so freeing it is part of the time.
void readBytes(benchmark::State &state)
{
    const QByteArray &text = document();
    for (auto _ : state)
        benchmark::DoNotOptimize(JsonSerialization::read(text));
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(readBytes)->Unit(benchmark::kMillisecond);

void validateBytes(benchmark::State &state)
{
    const QByteArray &text = document();
    for (auto _ : state)
        benchmark::DoNotOptimize(JsonSerialization::validate(text));
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(validateBytes)->Unit(benchmark::kMillisecond);

void validateText(benchmark::State &state)
{
    // Converted before the loop, so only the validation of UTF-16 text is timed. The rate still
    // uses the UTF-8 size, which keeps it comparable with validateBytes.
    const QString text = QString::fromUtf8(document());
    for (auto _ : state)
        benchmark::DoNotOptimize(JsonSerialization::validate(QStringView(text)));
    state.SetBytesProcessed(state.iterations() * document().size());
}
BENCHMARK(validateText)->Unit(benchmark::kMillisecond);

void writePrettySorted(benchmark::State &state)
{
    // Dereferenced without a check, so the generated document has to stay valid JSON.
    const JsonValue value = *JsonSerialization::read(document());
    const auto options = JsonWritingOptions::fromInt(15);
    qsizetype bytes = 0;
    for (auto _ : state) {
        const auto written = JsonSerialization::write(value, options);
        // The rate goes by the bytes written, because the output's layout and size differ from the
        // input's.
        bytes = written->size();
        benchmark::DoNotOptimize(written);
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(writePrettySorted)->Unit(benchmark::kMillisecond);

// In this ASCII text each character is a grapheme of its own, so the figure says nothing about
// text with combining marks or emoji.
void graphemeCount(benchmark::State &state)
{
    const QString text = QString::fromUtf8(document());
    for (auto _ : state)
        benchmark::DoNotOptimize(Text::graphemeCount(text));
    state.SetBytesProcessed(state.iterations() * document().size());
}
BENCHMARK(graphemeCount)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
