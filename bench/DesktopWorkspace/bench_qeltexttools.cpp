// The SQL layout beside the formatters people use for the same job, timed in the same run
// on the same files:
// - a dump of about 10 MB (multi-row INSERTs, joins, sub-queries, comments), formatted
//   and minified, beside npm `sql-formatter` and Debian `sqlformat -r -k upper`;
// - one INSERT of about 5 MB on a single line, and the same at 1 MB, to show the layout
//   stays linear on one long line;
// - inputs of 31,999 UTF-8 bytes, the largest a cached page computes on the main thread,
//   through the SQL layout, the text page, the encoding page and the data converter
//   (budget: 8 ms each).
// Each peer runs once per iteration; ratio is the peer's time over ours (above 1 means
// faster than the peer). The peers' own startup is part of their time, as a user sees it.
// sql-formatter is looked up in the checkout's node_modules, or at $QUILLBOX_SQL_FORMATTER.

#include "Engines/Text/QelTextTools.h"
#include "DesktopWorkspace/Tools/Utility/QelUtilityModel.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

using namespace DesktopWorkspace;
using Clock = std::chrono::steady_clock;

namespace {

QString makeDump(qsizetype bytes)
{
    QString out;
    out.reserve(bytes + 4096);
    for (int i = 0; out.size() < bytes; ++i) {
        out += QStringLiteral("-- batch %1 of the nightly export\n").arg(i);
        out += QStringLiteral("INSERT INTO orders (id, customer_id, status, total, note) VALUES ");
        for (int row = 0; row < 20; ++row)
            out += QStringLiteral("%1(%2, %3, 'paid', %4.50, N'row ''%5''')")
                       .arg(row ? QStringLiteral(", ") : QString())
                       .arg(i * 20 + row)
                       .arg(1000 + row)
                       .arg(row * 7)
                       .arg(row);
        out += QStringLiteral(";\n");
        out += QStringLiteral(
                   "/* monthly report */\nselect c.id, c.name, count(o.id) as orders, sum(o.total) as spent "
                   "from customers c left outer join orders o on o.customer_id = c.id and o.status = 'paid' "
                   "inner join regions r on r.id = c.region_id "
                   "where c.created_at between '2024-01-01' and '2024-12-31' and c.id in "
                   "(select customer_id from refunds where amount > %1) "
                   "group by c.id, c.name having count(o.id) > 2 order by spent desc limit 50;\n")
                   .arg(i % 100);
        out += QStringLiteral("update customers set tier = 'gold', updated_at = now() where id = %1 "
                              "and exists (select 1 from orders where customer_id = %1);\n")
                   .arg(i);
    }
    return out;
}

QString makeOneLineInsert(qsizetype bytes)
{
    QString out = QStringLiteral("INSERT INTO events (id, kind, payload, at) VALUES ");
    out.reserve(bytes + 256);
    for (int row = 0; out.size() < bytes; ++row)
        out += QStringLiteral("%1(%2, 'click', '{\"x\": %3}', '2025-01-01 10:00:00')")
                   .arg(row ? QStringLiteral(", ") : QString())
                   .arg(row)
                   .arg(row % 640);
    return out + u';';
}

// Fixed inputs, written once to files the peers read.
struct Inputs
{
    QTemporaryDir dir;
    QString dump = makeDump(10'000'000);
    QString oneLine = makeOneLineInsert(5'000'000);
    QString oneLineSmall = makeOneLineInsert(1'000'000);

    QString fileOf(const QString &name, const QString &text)
    {
        const QString path = dir.filePath(name);
        if (!QFileInfo::exists(path)) {
            QFile file(path);
            if (file.open(QIODevice::WriteOnly))
                file.write(text.toUtf8());
        }
        return path;
    }

    static Inputs &shared()
    {
        static Inputs inputs;
        return inputs;
    }
};

QString sqlFormatterCommand()
{
    if (const char *path = std::getenv("QUILLBOX_SQL_FORMATTER"))
        return QString::fromLocal8Bit(path);
    return QStringLiteral(QUILLBOX_SOURCE_DIR "/node_modules/.bin/sql-formatter");
}

// The peer's wall time in milliseconds, or -1 when it is not installed or failed.
double peerMilliseconds(const QString &command)
{
    const auto start = Clock::now();
    const int status = std::system(command.toLocal8Bit().constData());
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    return status == 0 ? ms : -1;
}

double median(std::vector<double> values)
{
    std::ranges::sort(values);
    return values.empty() ? -1 : values[values.size() / 2];
}

enum class Peer { sqlFormatter, sqlformat };

void layoutBeside(benchmark::State &state, const QString &text, const QString &file, bool minify, Peer peer)
{
    const QString command = peer == Peer::sqlFormatter
        ? QStringLiteral("%1 < '%2' > /dev/null 2>&1").arg(sqlFormatterCommand(), file)
        : QStringLiteral("sqlformat -r -k upper '%1' > /dev/null 2>&1").arg(file);
    std::vector<double> ours, theirs;
    for (auto _ : state) {
        const auto start = Clock::now();
        const QString out = QelTextTools::formatSQL(text, 0, minify);
        ours.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        benchmark::DoNotOptimize(out.size());
        state.PauseTiming();
        theirs.push_back(peerMilliseconds(command));
        state.ResumeTiming();
    }
    const double our = median(ours);
    const double their = median(theirs);
    state.counters["input_MB"] = double(text.toUtf8().size()) / 1e6;
    state.counters["ours_ms"] = our;
    state.counters["MB_per_s"] = double(text.size()) / 1e3 / our;
    state.counters["peer_ms"] = their;
    state.counters["ratio"] = their > 0 ? their / our : 0;
}

void BM_DumpFormatted(benchmark::State &state, Peer peer)
{
    Inputs &in = Inputs::shared();
    layoutBeside(state, in.dump, in.fileOf(QStringLiteral("dump.sql"), in.dump), false, peer);
}

void BM_DumpMinified(benchmark::State &state, Peer peer)
{
    Inputs &in = Inputs::shared();
    layoutBeside(state, in.dump, in.fileOf(QStringLiteral("dump.sql"), in.dump), true, peer);
}

void BM_OneLineInsertFormatted(benchmark::State &state, Peer peer)
{
    Inputs &in = Inputs::shared();
    layoutBeside(state, in.oneLine, in.fileOf(QStringLiteral("oneline.sql"), in.oneLine), false, peer);
}

void BM_OneLineInsertMinified(benchmark::State &state, Peer peer)
{
    Inputs &in = Inputs::shared();
    layoutBeside(state, in.oneLine, in.fileOf(QStringLiteral("oneline.sql"), in.oneLine), true, peer);
}

// A fifth of the one-line INSERT: its MB_per_s beside the 5 MB run's shows the layout linear.
void BM_OneLineInsert1MB(benchmark::State &state)
{
    const QString &text = Inputs::shared().oneLineSmall;
    for (auto _ : state)
        benchmark::DoNotOptimize(QelTextTools::formatSQL(text, 0, false).size());
    state.counters["MB_per_s"] = benchmark::Counter(double(text.size()) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_OneLineInsert5MB(benchmark::State &state)
{
    const QString &text = Inputs::shared().oneLine;
    for (auto _ : state)
        benchmark::DoNotOptimize(QelTextTools::formatSQL(text, 0, false).size());
    state.counters["MB_per_s"] = benchmark::Counter(double(text.size()) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

// The largest input a cached page computes at once: 31,999 UTF-8 bytes.
QString largestOnTheMainThread(const QString &sample)
{
    QString text;
    while (text.size() + sample.size() < QelUtilityModel::backgroundBytes)
        text += sample;
    text += QString(QelUtilityModel::backgroundBytes - 1 - text.size(), u'x');
    return text;
}

void BM_Main31999SQL(benchmark::State &state)
{
    const QString text = largestOnTheMainThread(makeDump(4000));
    for (auto _ : state)
        benchmark::DoNotOptimize(QelTextTools::formatSQL(text, 0, false).size());
}

void BM_Main31999Text(benchmark::State &state)
{
    const QString text = largestOnTheMainThread(QStringLiteral("The quick brown fox jumps over line 12.\n"));
    for (auto _ : state)
        benchmark::DoNotOptimize(QelUtilityModel::textResult(text).rows.size());
}

void BM_Main31999Escape(benchmark::State &state)
{
    const QString text = largestOnTheMainThread(QStringLiteral("a \"quoted\" line\twith\\slashes\n"));
    for (auto _ : state)
        benchmark::DoNotOptimize(QelUtilityModel::encodingResult(text, false, 5, false).rows.size());
}

void BM_Main31999Base64Decode(benchmark::State &state)
{
    const QString text = largestOnTheMainThread(QStringLiteral("SGVsbG8gd29ybGQh"));
    for (auto _ : state)
        benchmark::DoNotOptimize(QelUtilityModel::encodingResult(text, true, 0, false).rows.size());
}

void BM_Main31999Convert(benchmark::State &state)
{
    const QString record = QStringLiteral("{\"id\": 12, \"name\": \"Ada\", \"tags\": [\"a\", \"b\"], \"ok\": true},\n");
    QString text = QStringLiteral("[");
    while (text.size() + record.size() + 2 < QelUtilityModel::backgroundBytes)
        text += record;
    text += QStringLiteral("{}]");
    for (auto _ : state)
        benchmark::DoNotOptimize(QelUtilityModel::convertResult(text, 0, 1).rows.size());
}

} // namespace

BENCHMARK_CAPTURE(BM_DumpFormatted, sql_formatter, Peer::sqlFormatter)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_DumpFormatted, sqlformat, Peer::sqlformat)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_DumpMinified, sql_formatter, Peer::sqlFormatter)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_DumpMinified, sqlformat, Peer::sqlformat)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_OneLineInsertFormatted, sql_formatter, Peer::sqlFormatter)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_OneLineInsertFormatted, sqlformat, Peer::sqlformat)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_OneLineInsertMinified, sql_formatter, Peer::sqlFormatter)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_OneLineInsertMinified, sqlformat, Peer::sqlformat)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OneLineInsert1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneLineInsert5MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Main31999SQL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Main31999Text)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Main31999Escape)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Main31999Base64Decode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Main31999Convert)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
