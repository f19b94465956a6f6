// The Logs tool over large logs: parseLogLines on the log engine's generated 1,000,000-line
// mixed log (lines per second, the peak memory the parse adds and what the entries keep) and on each of its kinds
// of line alone, and a 1,000,000-line logfmt log of about 50 MB: its parse step alone, a new
// input with a search term to the first published projection, and a query change on the
// parsed log. With lnav on the PATH the same search runs through `lnav -n` (a :filter-in and
// a count of the log lines it leaves) in the same run, lnav reads the access log of one
// kind's parse, and each log of one format (access, Spring Boot) is read by lnav right after
// our parse of it (`lnav -n -c ';SELECT count(*) FROM all_logs' FILE`), with the ratio of the
// two; lnav is in tools/debian-packages.txt.

#include "../CoreBenchmarkMain.h"
#include "../LogFeature/LogBenchLog.h"
#include "../PeerCommand.h"
#include "../SampleFile.h"
#include "DesktopWorkspace/Tools/Logs/QelLogModel.h"
#include "Engines/Log/QelLogParsing.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <map>
#include <memory>

using namespace DesktopWorkspace;
using namespace LogBench;

namespace {

const QString kSearch = QStringLiteral("timeout");

QByteArray logfmtLog()
{
    static const QByteArray log = [] {
        QByteArray text;
        text.reserve(52 * 1000 * 1000);
        for (int n = 0; n < kLines; ++n) {
            text += "ts=12:" + QByteArray::number(10 + n % 50) + ":" + QByteArray::number(10 + n % 49)
                + " level=" + (n % 9 == 0 ? "error" : "info") + " status=" + QByteArray::number(200 + n % 5)
                + " msg=\"" + filler(n, 13) + "\"\n";
        }
        return text;
    }();
    return log;
}

// A combined access log of 400,000 entries (about 62 MB): client, user, [time], the request,
// status, size, referrer, agent and the time taken.
QByteArray accessLog()
{
    static const QByteArray log = [] {
        constexpr int kEntries = 400'000;
        QByteArray text;
        text.reserve(60 * 1000 * 1000);
        for (int n = 0; n < kEntries; ++n) {
            const QByteArray clock = QByteArray::number(10 + n / 36000 % 14) + ':' + QByteArray::number(10 + n / 600 % 50)
                + ':' + QByteArray::number(10 + n / 10 % 50);
            text += "10.0." + QByteArray::number(n % 250) + '.' + QByteArray::number(n % 200) + " - frank [28/Dec/2025:"
                + clock + " +0000] \"" + (n % 6 == 0 ? "POST" : "GET") + " /api/orders/" + QByteArray::number(n)
                + " HTTP/1.1\" " + (n % 31 == 0 ? "500" : n % 11 == 0 ? "404" : "200") + ' '
                + QByteArray::number(200 + n % 5000) + " \"https://example.com/\" \"Mozilla/5.0 (X11; Linux x86_64)\" 0."
                + QByteArray::number(n % 1000) + '\n';
        }
        return text;
    }();
    return log;
}

// A Spring Boot service's log of 400,000 entries (about 59 MB): its layout (time with zone,
// level, pid, "---", [thread], logger, ":"), every twentieth entry an error with a Java trace
// of a cause and "... 12 more".
QByteArray springLog()
{
    static const QByteArray log = [] {
        constexpr int kEntries = 400'000;
        QByteArray text;
        text.reserve(56 * 1000 * 1000);
        for (int n = 0; n < kEntries; ++n) {
            const bool error = n % 20 == 7;
            const QByteArray clock = QByteArray::number(10 + n / 36000 % 14) + ':' + QByteArray::number(10 + n / 600 % 50)
                + ':' + QByteArray::number(10 + n / 10 % 50) + '.' + QByteArray::number(100 + n % 900);
            text += "2025-12-28T" + clock + "+01:00 " + (error ? "ERROR" : n % 7 == 0 ? " WARN" : " INFO")
                + " 4242 --- [nio-8080-exec-" + QByteArray::number(n % 10) + "] c.e.orders.OrderController"
                + QByteArray(12, ' ') + ": " + filler(n, 9) + '\n';
            if (!error)
                continue;
            text += "java.lang.IllegalStateException: order " + QByteArray::number(n) + " is closed\n";
            for (int frame = 0; frame < 8; ++frame)
                text += "\tat com.example.orders.OrderService.step" + QByteArray::number(frame) + "(OrderService.java:"
                    + QByteArray::number(40 + frame) + ")\n";
            text += "Caused by: java.sql.SQLException: connection reset\n"
                    "\tat org.postgresql.core.PGStream.receive(PGStream.java:512)\n\t... 12 more\n";
        }
        return text;
    }();
    return log;
}

void BM_ParseLogLines(benchmark::State &state)
{
    const QByteArray bytes = generate();
    const QString text = QString::fromUtf8(bytes);
    const qsizetype lines = bytes.count('\n');
    QList<QelLogLine> entries;
    for (auto _ : state) {
        entries = {};
        resetPeak();
        const long before = rssKilobytes("VmRSS");
        entries = parseLogLines(text, {}, {}, int(state.range(0)));
        const long peak = rssKilobytes("VmHWM");
        const long kept = rssKilobytes("VmRSS");
        benchmark::DoNotOptimize(entries);
        state.counters["entries"] = double(entries.size());
        state.counters["peak_added_MB"] = double(peak - before) / 1024.0;
        state.counters["kept_MB"] = double(kept - before) / 1024.0;
    }
    state.counters["lines_per_s"] = benchmark::Counter(double(lines) * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["threads"] = double(state.range(0));
}

// One kind of line at a time (0 JSON, 1 logfmt, 2 access log, 3 error entry), 100,000
// lines on one thread, to see what each costs.
void BM_ParseLogLinesOneKind(benchmark::State &state)
{
    const QByteArray bytes = generate(100'000, int(state.range(0)));
    const QString text = QString::fromUtf8(bytes);
    const qsizetype lines = bytes.count('\n');
    for (auto _ : state)
        benchmark::DoNotOptimize(parseLogLines(text, {}, {}, 1));
    state.counters["lines_per_s"] = benchmark::Counter(double(lines) * state.iterations(), benchmark::Counter::kIsRate);
}

// The parse step alone of the logfmt log, on as many threads as the machine offers (0) and on one.
void BM_ParseLogfmtLog(benchmark::State &state)
{
    const QString text = QString::fromUtf8(logfmtLog());
    for (auto _ : state)
        benchmark::DoNotOptimize(parseLogLines(text, {}, {}, int(state.range(0))));
}

// A log of one format, `log`, on one thread (1) and on as many as the machine offers (0):
// the parse until its entries are there to show ("Time"), and apart from it the freeing of
// the entries of a log read before, which the Log Viewer does when the next log replaces it
// ("free ms"); then lnav reads and counts the same file ("peer ms", "ratio" ours to lnav's).
void parseBesideLnav(benchmark::State &state, const QByteArray &log, const QString &name)
{
    static std::map<QString, QuillboxBench::SampleFile> samples;
    if (!samples.contains(name))
        samples.emplace(name, QuillboxBench::saveSample(log, name + u".log"_qs));
    const QuillboxBench::SampleFile &sample = samples.at(name);
    qsizetype entries = 0;
    double freeing = 0;
    QElapsedTimer parsing;
    qint64 parseNanoseconds = 0;
    for (auto _ : state) {
        parsing.start();
        QList<QelLogLine> parsed = parseLogLines(sample.text, {}, {}, int(state.range(0)));
        parseNanoseconds += parsing.nsecsElapsed();
        state.PauseTiming();
        entries = parsed.size();
        QElapsedTimer timer;
        timer.start();
        parsed = {};
        freeing += double(timer.nsecsElapsed()) / 1e6;
        state.ResumeTiming();
    }
    const double ours = double(parseNanoseconds) / 1e6 / double(state.iterations());
    state.counters["entries"] = double(entries);
    state.counters["input_MB"] = double(sample.bytes) / 1e6;
    state.counters["free ms"] = freeing / double(state.iterations());
    const double seconds = QuillboxBench::peerCommandSeconds(
        u"lnav"_qs, {u"-n"_qs, u"-c"_qs, u";SELECT count(*) FROM all_logs"_qs, sample.path});
    if (seconds > 0) {
        state.counters["peer ms"] = seconds * 1e3;
        state.counters["ratio"] = ours / (seconds * 1e3);
    }
}

void BM_ParseAccessLog(benchmark::State &state)
{
    parseBesideLnav(state, accessLog(), u"access"_qs);
}

void BM_ParseSpringLog(benchmark::State &state)
{
    parseBesideLnav(state, springLog(), u"spring"_qs);
}

// Runs the event loop until the model's newest projection is out.
void settle(QelLogModel &model)
{
    while (model.work().isWorking())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

void BM_ReplaceInputToProjection(benchmark::State &state)
{
    const QString text = QString::fromUtf8(logfmtLog());
    qint64 shown = 0;
    for (auto _ : state) {
        auto model = std::make_unique<QelLogModel>(QList<QelLogRule>{}, false);
        model->replaceInput(text);
        model->setQuery(kSearch);
        settle(*model);
        shown = model->projection().shown.size();
        // the figure ends at the publication; dropping the million entries is not part of it
        state.PauseTiming();
        model.reset();
        state.ResumeTiming();
    }
    state.counters["shown"] = double(shown);
    state.counters["input_MB"] = double(logfmtLog().size()) / 1e6;
}

void BM_QueryChangeOnParsedLog(benchmark::State &state)
{
    QelLogModel model(QList<QelLogRule>{}, false);
    model.replaceInput(QString::fromUtf8(logfmtLog()));
    settle(model);
    int round = 0;
    for (auto _ : state) {
        model.setQuery(++round % 2 ? kSearch : QStringLiteral("status>=203 cache"));
        settle(model);
    }
    state.counters["shown"] = double(model.projection().shown.size());
}

// Runs lnav headless over `log` written to a file, with the commands `commands`, once per
// iteration; the label is the end of its output.
void runLnav(benchmark::State &state, const QByteArray &log, const QStringList &commands)
{
    const QString lnav = QStandardPaths::findExecutable(QStringLiteral("lnav"));
    if (lnav.isEmpty()) {
        state.SkipWithError("lnav is not installed");
        return;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.log"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(log);
    file.close();
    QStringList arguments{QStringLiteral("-n")};
    for (const QString &command : commands)
        arguments << QStringLiteral("-c") << command;
    arguments << path;
    QByteArray output;
    for (auto _ : state) {
        QProcess process;
        process.start(lnav, arguments);
        process.waitForFinished(-1);
        output = process.readAllStandardOutput();
    }
    state.SetLabel(output.trimmed().right(40).toStdString());
}

void BM_LnavFilterCount(benchmark::State &state)
{
    runLnav(state, logfmtLog(), {u":filter-in "_qs + kSearch, QStringLiteral(";SELECT count(*) AS n FROM all_logs")});
}

// lnav reading the 100,000-line access log of BM_ParseLogLinesOneKind/2, to compare with it.
void BM_LnavAccessLog(benchmark::State &state)
{
    runLnav(state, generate(100'000, 2), {QStringLiteral(";SELECT count(*) AS n FROM access_log")});
}

} // namespace

BENCHMARK(BM_ParseLogLines)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ParseLogLinesOneKind)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ParseAccessLog)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ParseSpringLog)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ParseLogfmtLog)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ReplaceInputToProjection)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_QueryChangeOnParsedLog)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();
BENCHMARK(BM_LnavFilterCount)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_LnavAccessLog)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

QUILLBOX_CORE_BENCHMARK_MAIN()
