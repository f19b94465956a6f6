// The encoding tools on 20 MB inputs, each beside the command-line tool that does the same
// in the same run: the Base64 inspector decoding (and sniffing) the Base64 of 15 MB of PNG
// bytes against `base64 -d`, and the escape engine's JSON, HTML, URL and shell escapes of a
// 20 MB text against jq's @json, @html, @uri and @sh. Ours work on the text in memory, as the
// tools do; the commands' times include starting the process and reading the file.

#include "Engines/Encoding/QelBase64Inspection.h"
#include "Engines/Encoding/QelEscape.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace DesktopWorkspace;

namespace {

// Both sides of each comparison read from here: the in-memory benchmarks take the strings, the
// commands take the files with the same content. The directory has to outlive the commands, since
// QTemporaryDir deletes its files when destroyed.
struct Inputs
{
    QTemporaryDir dir;
    QString base64Path;
    QString base64;
    QString textPath;
    QString text;
    // Size of the text in UTF-8. text.size() would be smaller, as it counts UTF-16 units: each
    // line's é is 2 bytes but one unit, its dash 3 bytes but one unit.
    qsizetype textBytes = 0;
};

const Inputs &inputs()
{
    // Built on the first call and kept for the whole process, so the benchmarks share one set.
    // Callers ask for it before their timing loop, which keeps the generation out of the results.
    static Inputs *made = [] {
        auto *in = new Inputs;
        // A PNG signature and IHDR, then compressed-looking bytes: 15 MB, 20 MB as Base64.
        QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x0f\0\0\0\x08\x70\x08\x06\0\0\0", 29);
        // Keeps the 29 header bytes; the loop below fills everything after them. 15,000,000
        // divides by 3, so the Base64 is exactly 20,000,000 characters with no padding.
        png.resize(15'000'000);
        // A fixed seed gives the same bytes in every run, so results stay comparable.
        QRandomGenerator random(66);
        for (qsizetype i = 29; i < png.size(); ++i)
            png[i] = char(random.bounded(256));
        const QByteArray encoded = png.toBase64();
        in->base64 = QString::fromLatin1(encoded);
        in->base64Path = in->dir.filePath(QStringLiteral("image.b64"));
        // The file lives only in this if, so it is flushed and closed before a command reads it.
        if (QFile file(in->base64Path); file.open(QIODevice::WriteOnly))
            file.write(encoded);

        QByteArray text;
        // The loop stops at the first line that reaches 20,000,000 bytes, so the overshoot is
        // under one line and the buffer never grows.
        text.reserve(20'100'000);
        const char *line = "<p class=\"note\">Tom & Jo's caf\xC3\xA9 \xE2\x80\x94 50%% off 'today' > \\path\\to</p>\t%d\n";
        // A line takes 69 bytes plus the digits of i: 70 for i = 0, 75 at six digits. snprintf
        // returns the length it wanted, not what fitted, so a longer template must still fit here
        // or append would read past the buffer.
        char buffer[160];
        for (int i = 0; text.size() < 20'000'000; ++i)
            text.append(buffer, std::snprintf(buffer, sizeof buffer, line, i));
        in->text = QString::fromUtf8(text);
        in->textBytes = text.size();
        in->textPath = in->dir.filePath(QStringLiteral("text.txt"));
        if (QFile file(in->textPath); file.open(QIODevice::WriteOnly))
            file.write(text);
        return in;
    }();
    return *made;
}

// Starts a new process per iteration with the file as its standard input. bytes is the input's
// size and sets only the reported throughput.
void run(benchmark::State &state, const QString &program, const QStringList &arguments, const QString &input,
         qsizetype bytes)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        state.SkipWithError("the command is not installed");
        return;
    }
    for (auto _ : state) {
        QProcess process;
        process.setStandardInputFile(input);
        // Output goes straight to the null device, so no pipe back to this process adds to the
        // time.
        process.setStandardOutputFile(QProcess::nullDevice());
        process.start(path, arguments);
        // -1 waits without limit; the default would give up after 30 seconds.
        process.waitForFinished(-1);
        benchmark::DoNotOptimize(process.exitCode());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_Base64Inspector_Decode(benchmark::State &state)
{
    const Inputs &in = inputs();
    for (auto _ : state) {
        const QelBase64Inspection::Decoded decoded = QelBase64Inspection::decode(in.base64, false);
        // A decode that fails, or is not recognised as PNG, is reported as an error rather than as
        // a fast time.
        if (!std::holds_alternative<QelBase64Inspection::Result>(decoded)
            || std::get<QelBase64Inspection::Result>(decoded).kind != QelBase64Inspection::Kind::png)
            state.SkipWithError("the PNG did not decode");
        benchmark::DoNotOptimize(decoded);
    }
    // Base64 is ASCII, so the character count equals the file's bytes and the rate compares
    // directly with the command's.
    state.SetBytesProcessed(state.iterations() * in.base64.size());
}

void BM_Base64Command_Decode(benchmark::State &state)
{
    run(state, QStringLiteral("base64"), {QStringLiteral("-d")}, inputs().base64Path, inputs().base64.size());
}

void escape(benchmark::State &state, QelEscape::Kind kind)
{
    const Inputs &in = inputs();
    for (auto _ : state) {
        QString escaped = QelEscape::escape(in.text, kind);
        benchmark::DoNotOptimize(escaped);
    }
    state.SetBytesProcessed(state.iterations() * in.textBytes);
}

// Passes the options as a single argument and the filter as another; no shell is involved, so
// neither needs quoting.
void jq(benchmark::State &state, const char *options, const char *filter)
{
    run(state, QStringLiteral("jq"), {QString::fromLatin1(options), QString::fromLatin1(filter)}, inputs().textPath,
        inputs().textBytes);
}

void BM_Escape_JSON(benchmark::State &state) { escape(state, QelEscape::Kind::json); }
// R reads the input as plain text and s joins it into one string, so the filter runs once over the
// whole text rather than once per line.
void BM_Jq_JSON(benchmark::State &state) { jq(state, "-Rs", "@json"); }
void BM_Escape_HTML(benchmark::State &state) { escape(state, QelEscape::Kind::html); }
void BM_Jq_HTML(benchmark::State &state) { jq(state, "-Rrs", "@html"); }
void BM_Escape_URL(benchmark::State &state) { escape(state, QelEscape::Kind::url); }
void BM_Jq_URL(benchmark::State &state) { jq(state, "-Rrs", "@uri"); }
void BM_Escape_Shell(benchmark::State &state) { escape(state, QelEscape::Kind::shell); }
void BM_Jq_Shell(benchmark::State &state) { jq(state, "-Rrs", "@sh"); }

} // namespace

// Wall time matters here because the commands work in child processes, which this process's CPU
// time would not show. Each pair is registered together, so its rows appear next to each other.
BENCHMARK(BM_Base64Inspector_Decode)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_Base64Command_Decode)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_Escape_JSON)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_Jq_JSON)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_Escape_HTML)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_Jq_HTML)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_Escape_URL)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_Jq_URL)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_Escape_Shell)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_Jq_Shell)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

BENCHMARK_MAIN();
