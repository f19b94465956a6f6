// The parse stage alone (LogParser::parse, from the pasted text to the snapshot's rows) on
// 20 MB of every log shape, on the machine's threads and on one, each row beside lnav reading
// and parsing the same file in the same run (lnav reads on one thread). The label holds a fingerprint of every row, the
// levels and the widths, so a change that alters any row shows in the table; the CPU
// column against the wall time shows how much of the parse runs side by side.

#include "ShapeBenchmark.h"

#include "Engines/Log/LogParser.h"

#include <algorithm>
#include <ctime>

namespace {

class SnapshotFingerprint
{
public:
    explicit SnapshotFingerprint(const LogFeature::LogSnapshot &snapshot)
    {
        for (const LogFeature::LogRow &row : snapshot.rows) {
            add(QString::number(row.id));
            add(row.format);
            add(row.raw);
            add(row.formatted());
            add(row.wasRepaired ? u"repaired" : u"as written");
            for (const LogFeature::LogField &field : row.fields) {
                add(field.nameView());
                add(field.valueView());
                add(field.type());
            }
            if (row.stackTrace) {
                add(row.stackTrace->headline());
                add(row.stackTrace->summary);
            }
        }
        add(snapshot.columns.join(u'\x1f'));
        QStringList levels;
        for (auto it = snapshot.levels.cbegin(); it != snapshot.levels.cend(); ++it)
            levels.append(it.key() + u'=' + QString::number(it.value()));
        levels.sort();
        add(levels.join(u'\x1f'));
        QStringList widths;
        for (auto it = snapshot.widths.cbegin(); it != snapshot.widths.cend(); ++it)
            widths.append(it.key() + u'=' + QString::number(it.value()));
        widths.sort();
        add(widths.join(u'\x1f'));
    }

    QString hex() const { return QString::fromLatin1(m_hash.result().toHex().left(12)); }

private:
    void add(QStringView text)
    {
        m_hash.addData(QByteArrayView(reinterpret_cast<const char *>(text.data()), text.size() * 2));
        m_hash.addData("\x1e");
    }

    QCryptographicHash m_hash{QCryptographicHash::Sha1};
};

double processSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Arg: the threads the parse may use (0: the machine's).
void runParse(benchmark::State &state, const QuillboxShapes::Shape &shape)
{
    static std::map<std::string, QuillboxBench::SampleFile> samples;
    const std::string key = shape.name.toStdString();
    if (!samples.contains(key))
        samples.emplace(key, QuillboxBench::saveSample(shape.generate(QuillboxBench::kShapeBytes, 1), u"log-"_qs + shape.name));
    const QuillboxBench::SampleFile &sample = samples.at(key);
    const int threads = int(state.range(0));
    double wall = 0;
    double cpu = 0;
    QString label;
    for (auto _ : state) {
        QElapsedTimer timer;
        const double cpuBefore = processSeconds();
        timer.start();
        LogFeature::LogSnapshot snapshot = LogFeature::LogParser::parse(sample.text, LogFeature::LogInputFormat::automatic, threads);
        wall += double(timer.nsecsElapsed()) / 1e6;
        cpu += (processSeconds() - cpuBefore) * 1e3;
        state.PauseTiming();
        label = QString::number(snapshot.rows.size()) + u" rows | "_qs + SnapshotFingerprint(snapshot).hex();
        snapshot = {};
        state.ResumeTiming();
    }
    const double iterations = double(state.iterations());
    state.counters["parse ms"] = wall / iterations;
    state.counters["cpu ms"] = cpu / iterations;
    // Per line of the file, to set a mixed log beside the logs of each of its formats.
    state.counters["ns/line"] = wall / iterations * 1e6 / double(std::max<qsizetype>(1, sample.text.count(u'\n')));
    if (!QStandardPaths::findExecutable(u"lnav"_qs).isEmpty()) {
        const double seconds = QuillboxBench::peerCommandSeconds(
            u"lnav"_qs, {u"-n"_qs, u"-c"_qs, u";SELECT count(*) FROM all_logs"_qs, sample.path});
        if (seconds > 0) {
            state.counters["peer ms"] = seconds * 1e3;
            state.counters["ratio"] = wall / iterations / (seconds * 1e3);
        }
    }
    state.SetLabel(label.toStdString());
}

void registerParseShapes()
{
    for (const QuillboxShapes::Shape &shape : QuillboxShapes::shapesOf(u"log"_qs)) {
        const std::string name = "BM_LogParse/" + shape.name.toStdString();
        benchmark::RegisterBenchmark(name.c_str(), [shape](benchmark::State &state) { runParse(state, shape); })
            ->Arg(0)
            ->Arg(1)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3)
            ->UseRealTime();
    }
}

} // namespace

QUILLBOX_SHAPE_BENCHMARK_MAIN(registerParseShapes)
