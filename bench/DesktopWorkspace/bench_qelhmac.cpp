// HMAC-SHA256 of a 20 MB message as the HMAC tool signs it (the draft's text, its UTF-8
// hashed piece by piece), beside `openssl dgst -sha256 -hmac` on the same bytes in a file, in
// the same run. Reports the median of each and their ratio (peer / ours: above 1 is ahead).

#include "Engines/Security/QelHMACSigner.h"
#include "QelPeerTime.h"
#include "SampleFile.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>

#include <chrono>
#include <vector>

using namespace DesktopWorkspace;

namespace {

constexpr qsizetype messageSize = 20'000'000;

const QuillboxBench::SampleFile &sample()
{
    static const QuillboxBench::SampleFile file = [] {
        // JSON-like printable text, as a webhook body would be.
        QByteArray bytes(messageSize, Qt::Uninitialized);
        QRandomGenerator generator(7);
        static constexpr char alphabet[] = "{}\":,abcdefghijklmnopqrstuvwxyz0123456789 \n";
        for (char &c : bytes)
            c = alphabet[generator.bounded(int(sizeof alphabet - 1))];
        return QuillboxBench::saveSample(bytes, QStringLiteral("hmac-20MB.txt"));
    }();
    return file;
}

void hmacSHA256Of20MB(benchmark::State &state)
{
    const QuillboxBench::SampleFile &file = sample();
    const QelHMACRequest request{file.text, QStringLiteral("webhook-secret"), 0, {}, {}};
    const QString peer = QStringLiteral("openssl dgst -sha256 -hmac webhook-secret '%1' > /dev/null").arg(file.path);
    std::vector<double> ours;
    std::vector<double> theirs;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto start = Clock::now();
        const QelHMACOutcome outcome = signHMAC(request);
        ours.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        benchmark::DoNotOptimize(outcome.signature);
        state.PauseTiming();
        theirs.push_back(QelPeerTime::milliseconds(peer));
        state.ResumeTiming();
    }
    state.counters["input_MB"] = double(file.bytes) / 1e6;
    QelPeerTime::reportMedians(state, std::move(ours), std::move(theirs));
    state.SetBytesProcessed(state.iterations() * file.bytes);
}

} // namespace

BENCHMARK(hmacSHA256Of20MB)->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK_MAIN();
