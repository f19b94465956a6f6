// The formatter's whole derive beside the command-line tools people use for the same job,
// timed in the same run on the same input:
// - JSON: 200,000 records (about 46.7 MB) parsed, pretty-printed, cut into lines, with the
//   status and facts, beside `jq . > file`; peak RSS against the input size;
// - YAML of about 10 MB to JSON beside `yq .` (Debian's yq, which reads through jq);
// - XML of about 20 MB to JSON beside `xq .` (installed as xq-python), and to indented XML beside `xmllint --format`;
// - on the JSON document: the tree after choosing Tree, the table of its records, a sort.
// Each peer's time is its median over the iterations, reported as peer_ms and ratio
// (peer time / our time; above 1 means faster than the peer).

#include "DesktopWorkspace/Tools/Formatter/QelJSONEngine.h"

#include "QelPeerTime.h"
#include "QelSampleRecords.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <vector>

using namespace DesktopWorkspace;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int recordCount = 200000;

QByteArray makeRecords(int count)
{
    return QelSampleRecords::make(count);
}

QByteArray makeYAML(qsizetype bytes)
{
    QByteArray out;
    for (int i = 0; out.size() < bytes; ++i) {
        out += "- id: " + QByteArray::number(100000 + i) + "\n  name: Customer " + QByteArray::number(i)
            + "\n  email: customer." + QByteArray::number(i) + "@example.com\n  active: "
            + (i % 2 ? "true" : "false") + "\n  balance: " + QByteArray::number(i % 10000) + ".25\n  tags:\n"
            + "    - alpha\n    - beta\n  address:\n    city: Springfield\n    zip: \"0" + QByteArray::number(i % 9999)
            + "\"\n";
    }
    return out;
}

QByteArray makeXML(qsizetype bytes)
{
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<customers>\n";
    for (int i = 0; out.size() < bytes; ++i) {
        out += "  <customer id=\"" + QByteArray::number(100000 + i) + "\" active=\"" + (i % 2 ? "true" : "false")
            + "\">\n    <name>Customer " + QByteArray::number(i) + "</name>\n    <email>customer."
            + QByteArray::number(i) + "@example.com</email>\n    <balance>" + QByteArray::number(i % 10000)
            + ".25</balance>\n    <tags><tag>alpha</tag><tag>beta</tag></tags>\n    <address><city>Springfield</city>"
            + "<zip>0" + QByteArray::number(i % 9999) + "</zip></address>\n  </customer>\n";
    }
    return out + "</customers>\n";
}

const QByteArray &jsonRecords()
{
    static const QByteArray input = makeRecords(recordCount);
    return input;
}

long residentKiB(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0)
            return std::strtol(line.c_str() + std::strlen(field), nullptr, 10);
    }
    return 0;
}

void resetPeak()
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

QTemporaryDir &scratch()
{
    static QTemporaryDir dir;
    return dir;
}

QString writeInput(const char *name, const QByteArray &bytes)
{
    const QString path = scratch().filePath(QString::fromLatin1(name));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

QelJSONModel::Input input(QelDataFormat source, QelFormatterTarget target, const QByteArray &bytes)
{
    QelJSONModel::Input in;
    in.revision = 1;
    in.source = source;
    in.target = target;
    in.text = QString::fromUtf8(bytes);
    return in;
}

// Runs the derive of a new engine per iteration, times the peer once per iteration, and
// reports both with the ratio.
// The input bytes are dropped once written and read, so the peak counts what the formatter
// holds (the model's text, the value, the output and its lines), not the generator's copy.
void deriveBeside(benchmark::State &state, QelDataFormat source, QelFormatterTarget target, QByteArray bytes,
                  const QString &peer)
{
    const QelJSONModel::Input in = input(source, target, bytes);
    const qsizetype inputSize = bytes.size();
    bytes = QByteArray();
    malloc_trim(0);
    std::vector<double> ours, theirs;
    long peakKiB = 0;
    for (auto _ : state) {
        state.PauseTiming();
        resetPeak();
        state.ResumeTiming();
        const auto start = Clock::now();
        QelJSONEngine engine;
        QelJSONModel::Output output = engine.derive(in);
        ours.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        benchmark::DoNotOptimize(output.lines.size());
        state.PauseTiming();
        peakKiB = std::max(peakKiB, residentKiB("VmHWM:"));
        if (output.statusIsError || output.text.isEmpty())
            state.SkipWithError("the derive failed");
        output = {};
        theirs.push_back(QelPeerTime::milliseconds(peer));
        state.ResumeTiming();
    }
    std::ranges::sort(ours);
    std::ranges::sort(theirs);
    const double our = ours[ours.size() / 2];
    const double their = theirs[theirs.size() / 2];
    state.counters["input_MB"] = double(inputSize) / 1e6;
    state.counters["ours_ms"] = our;
    state.counters["peer_ms"] = their;
    state.counters["ratio"] = their > 0 ? their / our : 0;
    state.counters["peak_RSS_x_input"] = double(peakKiB) * 1024 / double(inputSize);
}

void BM_JSONDeriveBesideJq(benchmark::State &state)
{
    QByteArray records = makeRecords(recordCount);
    const QString path = writeInput("records.json", records);
    deriveBeside(state, QelDataFormat::json, QelFormatterTarget::json, std::move(records),
                 u"jq . '"_qs + path + u"' > '"_qs + path + u".out'"_qs);
}

void BM_YAMLToJSONBesideYq(benchmark::State &state)
{
    const QByteArray yaml = makeYAML(10'000'000);
    const QString path = writeInput("records.yaml", yaml);
    deriveBeside(state, QelDataFormat::yaml, QelFormatterTarget::json, yaml,
                 u"yq . '"_qs + path + u"' > /dev/null"_qs);
}

void BM_XMLToJSONBesideXq(benchmark::State &state)
{
    const QByteArray xml = makeXML(20'000'000);
    const QString path = writeInput("records.xml", xml);
    deriveBeside(state, QelDataFormat::xml, QelFormatterTarget::json, xml, u"xq-python . '"_qs + path + u"' > /dev/null"_qs);
}

void BM_XMLToXMLBesideXmllint(benchmark::State &state)
{
    const QByteArray xml = makeXML(20'000'000);
    const QString path = writeInput("records.xml", xml);
    deriveBeside(state, QelDataFormat::xml, QelFormatterTarget::xml, xml,
                 u"xmllint --format '"_qs + path + u"' > /dev/null"_qs);
}

// The projections of the parsed JSON document, each on an engine that has parsed and
// formatted it already (as after the first derive).
void projection(benchmark::State &state, int view, std::optional<QelJSONModel::Sort> sort)
{
    QelJSONModel::Input in = input(QelDataFormat::json, QelFormatterTarget::json, jsonRecords());
    QelJSONEngine engine;
    engine.derive(in);
    in.view = view;
    in.tableSort = sort;
    qsizetype rows = 0;
    for (auto _ : state) {
        const QelJSONModel::Output output = engine.derive(in);
        rows = view == 1 ? output.tree.size() : output.rows.size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
}

void BM_Tree(benchmark::State &state)
{
    projection(state, 1, std::nullopt);
}

void BM_Table(benchmark::State &state)
{
    projection(state, 2, std::nullopt);
}

void BM_TableSortedByName(benchmark::State &state)
{
    projection(state, 2, QelJSONModel::Sort{u"name"_qs, false});
}

} // namespace

BENCHMARK(BM_JSONDeriveBesideJq)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_YAMLToJSONBesideYq)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_XMLToJSONBesideXq)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_XMLToXMLBesideXmllint)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Tree)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Table)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TableSortedByName)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
