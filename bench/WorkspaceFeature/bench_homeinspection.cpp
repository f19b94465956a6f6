// Home detection and inspection of large texts: a 20 MB JSON document detected and
// inspected (the inspection writes sorted, pretty JSON), beside `jq -S .` on the same file
// in the same run; and detection of 20 MB of prose that no format accepts and of two words
// with 1,000,000 blank lines between them, which must stay linear.

#include "Engines/Paste/HomeInspection.h"

#include "../PeerCommand.h"
#include "../SampleFile.h"

#include <benchmark/benchmark.h>


namespace {

using namespace WorkspaceFeature;

constexpr qsizetype kTwentyMB = 20'000'000;

QByteArray ordersJSON()
{
    QByteArray text = "[\n";
    for (int i = 0; text.size() < kTwentyMB - 300; ++i) {
        if (i)
            text += ",\n";
        text += "  {\"order\": " + QByteArray::number(i) + ", \"customer\": \"c-" + QByteArray::number(i % 7919)
                + "\", \"paid\": " + (i % 4 ? "true" : "false") + ", \"total\": " + QByteArray::number(i % 500)
                + ".5, \"lines\": [{\"sku\": \"S" + QByteArray::number(i % 311) + "\", \"qty\": 2}], \"note\": null}";
    }
    text += "\n]\n";
    return text;
}

QString prose()
{
    const QString sentence = u"The quick brown fox, tired of jumping, sat down by the river and thought about lunch. "_qs;
    QString text;
    text.reserve(kTwentyMB);
    while (text.size() < kTwentyMB)
        text += sentence;
    return text;
}

void BM_JSON20MB_DetectAndInspect(benchmark::State &state)
{
    static const QuillboxBench::SampleFile sample = QuillboxBench::saveSample(ordersJSON(), u"orders.json"_qs);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (auto _ : state) {
        const std::optional<DetectedInput> detected = DetectedInput::detect(sample.text);
        if (!detected || detected->format != DetectedFormat::json) {
            state.SkipWithError("not detected as JSON");
            return;
        }
        HomeInspection inspection = HomeInspection::make(*detected, sample.text, now);
        benchmark::DoNotOptimize(inspection.code.size());
    }
    state.counters["MB/s"] = benchmark::Counter(double(sample.bytes) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    static const double jq = QuillboxBench::peerCommandSeconds(u"jq"_qs, {u"-S"_qs, u"."_qs, sample.path});
    if (jq > 0)
        state.counters["jq -S s"] = jq;
}

void BM_Prose20MB_Detect(benchmark::State &state)
{
    static const QString text = prose();
    for (auto _ : state)
        benchmark::DoNotOptimize(DetectedInput::detect(text).has_value());
}

void BM_BlankLines1M_Detect(benchmark::State &state)
{
    static const QString text = u"alpha"_qs + QString(1'000'000, u'\n') + u"beta"_qs;
    for (auto _ : state)
        benchmark::DoNotOptimize(DetectedInput::detect(text).has_value());
}

} // namespace

BENCHMARK(BM_JSON20MB_DetectAndInspect)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Prose20MB_Detect)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BlankLines1M_Detect)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
