// Structured data of large pastes beside the command-line tools on the same file in the same
// run: the tree and table of a 20 MB JSON array of 100,000 records with the table's
// tab-separated text, beside `mlr --ijson --otsv cat`; and the XML report (checks, pretty
// print, value, conversion) of a 15 MB document beside `xmllint --format`. Peak memory of
// the peers is their largest resident size; ours is the process's.

#include "Engines/Paste/PasteStructuredData.h"
#include "Engines/Paste/PasteXML.h"

#include "../SampleFile.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QThreadPool>

#include <sys/resource.h>

namespace {

using namespace WorkspaceFeature;

QByteArray recordsJSON()
{
    QByteArray text = "[\n";
    for (int i = 0; i < 100'000; ++i) {
        if (i)
            text += ",\n";
        text += "  {\"id\": " + QByteArray::number(i) + ", \"status\": \"" + (i % 3 ? "paid" : "refunded")
                + "\", \"total\": " + QByteArray::number(i % 997) + ".25, \"customer\": {\"id\": \"c-"
                + QByteArray::number(i % 7919) + "\", \"email\": \"user" + QByteArray::number(i)
                + "@example.test\"}, \"tags\": [\"a\", \"b\"], \"note\": \"" + QByteArray(60, 'x')
                + "\", \"paid\": " + (i % 4 ? "true" : "false") + ", \"coupon\": null}";
    }
    return text + "\n]\n";
}

QByteArray catalogueXML()
{
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<catalog>\n";
    for (int i = 0; text.size() < 15'000'000; ++i)
        text += "  <book id=\"b" + QByteArray::number(i) + "\" lang=\"en\">\n    <title>Title number "
                + QByteArray::number(i) + "</title>\n    <author>Author " + QByteArray::number(i % 541)
                + "</author>\n    <price currency=\"EUR\">" + QByteArray::number(i % 90) + ".50</price>\n  </book>\n";
    return text + "</catalog>\n";
}

struct PeerRun
{
    double seconds = -1;
    double peakMB = -1;
};

PeerRun runPeer(const QString &program, const QStringList &arguments)
{
    QProcess peer;
    peer.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    peer.start(program, arguments);
    if (!peer.waitForFinished(600'000) || peer.exitStatus() != QProcess::NormalExit || peer.exitCode() != 0)
        return {};
    PeerRun run{timer.nsecsElapsed() / 1e9, -1};
    rusage usage{};
    if (getrusage(RUSAGE_CHILDREN, &usage) == 0)
        run.peakMB = double(usage.ru_maxrss) / 1024.0;
    return run;
}

// Processor time, user and system, of this process's threads (`who` RUSAGE_SELF) or of its
// finished children (RUSAGE_CHILDREN), in seconds.
double processorSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double ownPeakMB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void BM_StructuredData_JSON100kRecords(benchmark::State &state)
{
    static const QuillboxBench::SampleFile sample = QuillboxBench::saveSample(recordsJSON(), u"records.json"_qs);
    PasteReport report;
    report.label = u"JSON"_qs;
    report.formattedJSON = sample.text;
    QElapsedTimer timer;
    qint64 total = 0;
    for (auto _ : state) {
        timer.start();
        const auto data = PasteStructuredData::make(report);
        if (!data || data->table.rows.size() != 100'000) {
            state.SkipWithError("no table of 100,000 rows");
            return;
        }
        benchmark::DoNotOptimize(PasteValueTable::tabSeparatedText(data->table.columns, data->table.rows).size());
        total += timer.nsecsElapsed();
    }
    state.counters["MB"] = double(sample.bytes) / 1e6;
    state.counters["peak MB"] = ownPeakMB();
    static const PeerRun mlr = runPeer(u"mlr"_qs, {u"--ijson"_qs, u"--otsv"_qs, u"cat"_qs, sample.path});
    if (mlr.seconds > 0) {
        state.counters["mlr s"] = mlr.seconds;
        state.counters["mlr peak MB"] = mlr.peakMB;
        state.counters["mlr ratio"] = mlr.seconds / (double(total) / 1e9 / double(state.iterations()));
    }
}

// xmllint runs once after each of our reports, so that on a shared machine both see the
// same load; the ratio compares the totals. The processor time of ours counts every thread
// and the freeing of the tree; once no core is free, it is what wall time tends to.
void BM_XMLReport_15MB(benchmark::State &state)
{
    static const QuillboxBench::SampleFile sample = QuillboxBench::saveSample(catalogueXML(), u"catalog.xml"_qs);
    QElapsedTimer timer;
    qint64 total = 0;
    double xmllintSeconds = 0;
    double ownCPU = 0;
    double xmllintCPU = 0;
    bool xmllintRan = true;
    for (auto _ : state) {
        const double cpuBefore = processorSeconds(RUSAGE_SELF);
        timer.start();
        const auto report = PasteXML::report(sample.text);
        if (!report || report->label != u"XML"_qs || !report->conversion) {
            state.SkipWithError("not a valid XML report");
            return;
        }
        benchmark::DoNotOptimize(report->conversion->size());
        total += timer.nsecsElapsed();
        state.PauseTiming();
        // The tree is freed in the background; each report starts as a single paste's would.
        QThreadPool::globalInstance()->waitForDone();
        ownCPU += processorSeconds(RUSAGE_SELF) - cpuBefore;
        const double childrenBefore = processorSeconds(RUSAGE_CHILDREN);
        const PeerRun xmllint = runPeer(u"xmllint"_qs, {u"--format"_qs, sample.path});
        xmllintRan = xmllintRan && xmllint.seconds > 0;
        xmllintSeconds += xmllint.seconds;
        xmllintCPU += processorSeconds(RUSAGE_CHILDREN) - childrenBefore;
        state.ResumeTiming();
    }
    state.counters["MB"] = double(sample.bytes) / 1e6;
    if (xmllintRan) {
        state.counters["xmllint s"] = xmllintSeconds / double(state.iterations());
        state.counters["xmllint ratio"] = xmllintSeconds / (double(total) / 1e9);
        state.counters["CPU s"] = ownCPU / double(state.iterations());
        state.counters["xmllint CPU s"] = xmllintCPU / double(state.iterations());
    }
}

} // namespace

BENCHMARK(BM_StructuredData_JSON100kRecords)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_XMLReport_15MB)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
