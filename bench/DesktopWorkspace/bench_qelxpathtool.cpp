// The XPath tester over a 50 MB catalogue of 500,000 items, beside xmllint (Debian's
// libxml2-utils) answering the same expressions on the same file in the same run. Each of
// ours includes loading the text, as the tester does at every evaluation; xmllint's includes
// starting the process and reading the file.

#include "Engines/XML/QelXMLDocument.h"
#include "DesktopWorkspace/Tools/XPath/QelXPathTool.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

using namespace DesktopWorkspace;

namespace {

// The longest line the builder writes, for i = 499999, is 91 bytes, so the whole catalogue stays
// under 45.6 MB and the 52,000,000 bytes reserved for it are not outgrown.
constexpr int itemCount = 500'000;

struct Catalogue
{
    QTemporaryDir dir;
    QString path;
    QString text;
    // Size of the UTF-8 file; both sides report throughput against it, although text holds UTF-16.
    qsizetype bytes = 0;
};

const Catalogue &catalogue()
{
    // Built on the first call and shared by every benchmark after it. It is never deleted, so the
    // returned reference and the file stay usable until the process ends.
    static Catalogue *made = [] {
        auto *c = new Catalogue;
        QByteArray out("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<catalog>\n");
        out.reserve(52'000'000);
        char buffer[256];
        for (int i = 0; i < itemCount; ++i) {
            // Reducing i to below 1000 first keeps the product within int: 999 * 7919 is
            // 7,911,081, while 499,999 * 7919 would overflow. For i = 3 the price is 23757 % 40 =
            // 37 with cents 03, so 37.03.
            const int n = std::snprintf(buffer, sizeof buffer,
                "  <item id=\"i%d\"><name>Item %d</name><price>%d.%02d</price><stock>%d</stock></item>\n",
                i, i, (i % 1000) * 7919 % 40, i % 100, i % 500);
            out.append(buffer, n);
        }
        out.append("</catalog>\n");
        c->path = c->dir.filePath(QStringLiteral("catalogue.xml"));
        // Closed, and so flushed, when the lambda returns, before xmllint can be started on the
        // path.
        QFile file(c->path);
        if (file.open(QIODevice::WriteOnly))
            file.write(out);
        c->bytes = out.size();
        c->text = QString::fromUtf8(out);
        return c;
    }();
    return *made;
}

void evaluate(benchmark::State &state, const QString &query)
{
    // Fetched before the loop, so building the catalogue is not timed.
    const Catalogue &c = catalogue();
    QelXPathTool::Result result;
    for (auto _ : state) {
        result = QelXPathTool::evaluate(QelXPathTool::Input{c.text, query});
        benchmark::DoNotOptimize(result);
    }
    if (result.queryError || result.xmlError)
        state.SkipWithError("the expression failed");
    state.counters["matches"] = double(result.matches.size());
    state.SetBytesProcessed(state.iterations() * c.bytes);
}

// Where the tester's time goes: the load alone, and the load with the evaluation.
void BM_XMLLoad(benchmark::State &state)
{
    const Catalogue &c = catalogue();
    for (auto _ : state) {
        auto document = QelXMLDocument::load(c.text);
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(state.iterations() * c.bytes);
}

void BM_XMLEvaluate(benchmark::State &state)
{
    const Catalogue &c = catalogue();
    // Loaded once outside the loop, so the iterations time the evaluation alone; the rate still
    // counts the whole file each time.
    const auto document = QelXMLDocument::load(c.text);
    for (auto _ : state) {
        auto value = document->evaluate(QStringLiteral("//item[price > 20]/@id"));
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(state.iterations() * c.bytes);
}

void xmllint(benchmark::State &state, const QString &query)
{
    const Catalogue &c = catalogue();
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (program.isEmpty()) {
        state.SkipWithError("xmllint is not installed (Debian: libxml2-utils)");
        return;
    }
    for (auto _ : state) {
        QProcess process;
        // Discarding the output keeps the cost of reading it through a pipe out of the
        // measurement.
        process.setStandardOutputFile(QProcess::nullDevice());
        process.start(program, {QStringLiteral("--xpath"), query, c.path});
        // -1 lifts the default limit of 30 seconds, which would cut a slow run short.
        process.waitForFinished(-1);
        benchmark::DoNotOptimize(process.exitCode());
    }
    state.SetBytesProcessed(state.iterations() * c.bytes);
}

const QString countQuery = QStringLiteral("count(//item)");
// Matches 99 of every 200 items, 247,500 in all: a price of exactly 20.00, as for i = 100, is left
// out. BM_XMLEvaluate repeats this expression as a literal, so change both together.
const QString nodeSetQuery = QStringLiteral("//item[price > 20]/@id");

void BM_XPathTool_Count(benchmark::State &state) { evaluate(state, countQuery); }
void BM_Xmllint_Count(benchmark::State &state) { xmllint(state, countQuery); }
void BM_XPathTool_NodeSet(benchmark::State &state) { evaluate(state, nodeSetQuery); }
void BM_Xmllint_NodeSet(benchmark::State &state) { xmllint(state, nodeSetQuery); }

} // namespace

BENCHMARK(BM_XMLLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_XMLEvaluate)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_XPathTool_Count)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
// Real time matters here: the work happens in a child process, whose CPU time is not counted as
// this one's.
BENCHMARK(BM_Xmllint_Count)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_XPathTool_NodeSet)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_Xmllint_NodeSet)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

BENCHMARK_MAIN();
