// SQL inspection through the Node worker: a 1 MB dump (a table definition, then inserts of
// ten rows, updates and selects) inspected by the warm shared worker, beside the
// sql-formatter command line formatting the same file in the same run; a 20 MB dump; the
// first (cold) inspection, worker start and script loading included; and a paste of 50
// statements.

#include "../CoreBenchmarkMain.h"
#include "Engines/Paste/SQLInspection.h"
#include "Engines/SQL/SQLPasteReport.h"

#include "HostPlatform/NodeRuntime.h"

#include "SampleFile.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

namespace {

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;

QByteArray dump(qsizetype bytes)
{
    QByteArray text = "CREATE TABLE users (id INT PRIMARY KEY, name VARCHAR(80) NOT NULL, email VARCHAR(120), "
                      "created_at DATETIME);\n";
    for (int i = 1; text.size() < bytes; ++i) {
        const QByteArray n = QByteArray::number(i);
        if (i % 4 == 0) {
            text += "UPDATE users SET name = 'user " + n + "' WHERE id = " + n + ";\n";
        } else if (i % 7 == 0) {
            text += "SELECT id, name FROM users WHERE email LIKE '%" + n + "%' ORDER BY id LIMIT 10;\n";
        } else {
            text += "INSERT INTO users (id, name, email, created_at) VALUES ";
            for (int r = 0; r < 10; ++r) {
                const QByteArray id = QByteArray::number(i * 10 + r);
                text += (r ? ", (" : "(") + id + ", 'name " + id + "', 'u" + id + "@example.com', '2024-01-01 10:00:00')";
            }
            text += ";\n";
        }
    }
    return text;
}

// Seconds the sql-formatter command line takes to format the file, or a negative number.
double formatterSeconds(const QString &path)
{
    QProcess formatter;
    formatter.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    formatter.start(HostPlatform::nodeProgram(),
                    {HostPlatform::nodePackageFile(u"sql-formatter/bin/sql-formatter-cli.cjs"), u"-l"_s, u"mysql"_s, path});
    if (!formatter.waitForFinished(600'000) || formatter.exitStatus() != QProcess::NormalExit || formatter.exitCode() != 0)
        return -1;
    return double(timer.nsecsElapsed()) / 1e9;
}

void requireStatements(benchmark::State &state, const PasteReport &report)
{
    // "1 statement · …" for the warm-up's one statement, "50 statements · …" for a dump.
    if (!report.summary.contains(u" statement · ") && !report.summary.contains(u" statements · "))
        state.SkipWithError(qPrintable(u"no inspection: "_s + report.summary));
}

void BM_Dump1MB_WarmInspection(benchmark::State &state)
{
    static const QuillboxBench::SampleFile sample = QuillboxBench::saveSample(dump(1'000'000), u"dump.sql"_s);
    requireStatements(state, sqlPasteReport(u"SELECT 1"_s, SQLDialect::automatic)); // warms the shared worker
    for (auto _ : state) {
        const PasteReport report = sqlPasteReport(sample.text, SQLDialect::automatic);
        requireStatements(state, report);
        benchmark::DoNotOptimize(report.sections.size());
    }
    state.counters["MB/s"] = benchmark::Counter(double(sample.bytes) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    static const double formatter = formatterSeconds(sample.path);
    if (formatter > 0)
        state.counters["sql-formatter s"] = formatter;
}

// The largest paste the inspector takes: an answer within the inspection's time limit.
void BM_Dump20MB_WarmInspection(benchmark::State &state)
{
    static const QString text = QString::fromUtf8(dump(20'000'000));
    requireStatements(state, sqlPasteReport(u"SELECT 1"_s, SQLDialect::automatic));
    for (auto _ : state) {
        const PasteReport report = sqlPasteReport(text, SQLDialect::automatic);
        requireStatements(state, report);
        benchmark::DoNotOptimize(report.sections.size());
    }
}

void BM_Dump1MB_FormatterCommandLine(benchmark::State &state)
{
    static const QuillboxBench::SampleFile sample = QuillboxBench::saveSample(dump(1'000'000), u"dump-cli.sql"_s);
    for (auto _ : state) {
        const double seconds = formatterSeconds(sample.path);
        if (seconds < 0)
            state.SkipWithError("sql-formatter did not run");
        state.SetIterationTime(seconds);
    }
}

void BM_ColdInspection(benchmark::State &state)
{
    const QString text = QString::fromUtf8(dump(2'000));
    for (auto _ : state) {
        auto context = SQLInspectionContext::make();
        const SQLInspectionOutcome outcome = runSQLInspection(context.get(), text, SQLDialect::automatic);
        if (outcome.kind != SQLInspectionOutcome::Kind::result)
            state.SkipWithError("no inspection");
    }
}

void BM_Paste50Statements_Warm(benchmark::State &state)
{
    const QString paste = QString::fromUtf8(dump(20'000).split('\n').mid(0, 50).join('\n'));
    requireStatements(state, sqlPasteReport(paste, SQLDialect::automatic));
    for (auto _ : state) {
        const PasteReport report = sqlPasteReport(paste, SQLDialect::automatic);
        benchmark::DoNotOptimize(report.sections.size());
    }
    state.counters["statements"] = 50;
}

} // namespace

BENCHMARK(BM_Dump1MB_WarmInspection)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Dump1MB_FormatterCommandLine)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_Dump20MB_WarmInspection)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ColdInspection)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Paste50Statements_Warm)->Unit(benchmark::kMillisecond)->Iterations(20);

// The worker's thread runs an event loop, which needs the application object.
QUILLBOX_CORE_BENCHMARK_MAIN()
