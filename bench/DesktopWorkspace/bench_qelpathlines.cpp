// The path line map of a 20 MB pretty-printed JSON document (the shared customer records,
// indented by two spaces), beside jq listing every path of the same file
// (`jq -c paths`) in the same run; and the YAML line colouring of a 200,000-unit text, the
// most the tokenizer colours, to see whether it may run on the typing path.

#include "Engines/JSON/QelJSON.h"
#include "Engines/JSON/QelPathLines.h"
#include "ScreenKit/QelLineTokenizer.h"
#include "QelSampleRecords.h"
#include "SampleFile.h"

#include <benchmark/benchmark.h>

#include <QProcess>
#include <QStandardPaths>

using namespace DesktopWorkspace;

namespace {

using QuillboxBench::SampleFile;

const SampleFile &sample()
{
    static const SampleFile made = [] {
        const auto records = QelJSON::parseUtf8(QelSampleRecords::make(60'000));
        QByteArray pretty;
        QelJSON::writeUtf8(*records, pretty, QByteArrayView("  "));
        return QuillboxBench::saveSample(pretty, QStringLiteral("sample.json"));
    }();
    return made;
}

void BM_ScanJSONPathLines(benchmark::State &state)
{
    const SampleFile &s = sample();
    qsizetype paths = 0;
    for (auto _ : state) {
        const QelPathLines lines = scanJSONPathLines(s.text);
        paths = lines.size();
        benchmark::DoNotOptimize(lines);
    }
    state.counters["paths"] = double(paths);
    state.counters["MB"] = double(s.bytes) / 1e6;
    state.SetBytesProcessed(state.iterations() * s.bytes);
}

void BM_JqPaths(benchmark::State &state)
{
    const SampleFile &s = sample();
    const QString program = QStandardPaths::findExecutable(QStringLiteral("jq"));
    if (program.isEmpty()) {
        state.SkipWithError("jq is not installed");
        return;
    }
    for (auto _ : state) {
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        process.start(program, {QStringLiteral("-c"), QStringLiteral("paths"), s.path});
        process.waitForFinished(-1);
        benchmark::DoNotOptimize(process.exitCode());
    }
    state.SetBytesProcessed(state.iterations() * s.bytes);
}

// The most text the tokenizer colours, from one repeated record.
QString colouredText(const QString &record)
{
    QString text;
    for (int i = 0; text.size() < QelLineTokenizer::maximumColouredLength; ++i)
        text += record.arg(i);
    text.truncate(QelLineTokenizer::maximumColouredLength);
    return text;
}

void BM_YAMLHighlights(benchmark::State &state)
{
    const QString text = colouredText(QStringLiteral(
        "service-%1:\n  image: \"registry.example.test/app:%1\" # pinned\n  replicas: %1\n  enabled: true\n"));
    for (auto _ : state)
        benchmark::DoNotOptimize(QelLineTokenizer::yaml().highlights(text));
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}

// The XPath tester colours its XML input with the XML tokenizer.
void BM_XMLHighlights(benchmark::State &state)
{
    const QString text = colouredText(QStringLiteral(
        "<item id=\"%1\" kind='book'>\n  <!-- stock -->\n  <price currency=\"EUR\">12.50</price>\n</item>\n"));
    for (auto _ : state)
        benchmark::DoNotOptimize(QelLineTokenizer::xml().highlights(text));
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}

} // namespace

BENCHMARK(BM_ScanJSONPathLines)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_JqPaths)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_YAMLHighlights)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_XMLHighlights)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
