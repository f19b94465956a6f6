// The crypto page over a 20 MB text, beside the command-line tools on the same bytes in the
// same run (peer / ours: above 1 is ahead):
// - the seven digests of the Hash page against `openssl dgst` run once for each algorithm,
//   one after another, and against one `sha256sum`;
// - AES-256-GCM sealing of the text's bytes against the throughput `openssl speed -evp
//   aes-256-gcm` reports at 16,384-byte blocks, and the whole Encrypt page (with its Base64);
// - the main thread's longest stall while the page follows a 20 MB text: setting the input,
//   reading the content, and the background page arriving (wall time, and the thread's own CPU).

#include "../CoreBenchmarkMain.h"
#include "Engines/Security/QelAESGCM.h"
#include "DesktopWorkspace/Tools/Crypto/QelCryptoModel.h"
#include "QelGapProbe.h"
#include "QelPeerTime.h"
#include "SampleFile.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <chrono>
#include <vector>

using namespace DesktopWorkspace;

namespace {

constexpr qsizetype textSize = 20'000'000;
using Clock = std::chrono::steady_clock;

const QuillboxBench::SampleFile &sample()
{
    static const QuillboxBench::SampleFile file = [] {
        QByteArray bytes(textSize, Qt::Uninitialized);
        QRandomGenerator generator(11);
        static constexpr char alphabet[] = "abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,;:-\n";
        for (char &c : bytes)
            c = alphabet[generator.bounded(int(sizeof alphabet - 1))];
        return QuillboxBench::saveSample(bytes, QStringLiteral("crypto-20MB.txt"));
    }();
    return file;
}

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::ranges::sort(values);
    return values[values.size() / 2];
}

const QString zeroKey(64, u'0');
const QString zeroIV(24, u'0');

void sevenDigestsOf20MB(benchmark::State &state)
{
    const QuillboxBench::SampleFile &file = sample();
    QelCryptoModel::Inputs inputs;
    inputs.input = file.text;
    QString peer;
    for (const char *algorithm : {"md5", "sha1", "sha256", "sha384", "sha512", "sha3-256", "sha3-512"})
        peer += QStringLiteral("openssl dgst -%1 '%2' > /dev/null && ").arg(QLatin1StringView(algorithm), file.path);
    peer += QStringLiteral("true");
    const QString sha256sum = QStringLiteral("sha256sum '%1' > /dev/null").arg(file.path);
    std::vector<double> ours, theirs, single;
    for (auto _ : state) {
        const auto start = Clock::now();
        const QelUtilityContent page = QelCryptoModel::makeContent(inputs);
        ours.push_back(msSince(start));
        benchmark::DoNotOptimize(page.rows);
        state.PauseTiming();
        theirs.push_back(QelPeerTime::milliseconds(peer));
        single.push_back(QelPeerTime::milliseconds(sha256sum));
        state.ResumeTiming();
    }
    const double our = median(ours);
    state.counters["input_MB"] = double(file.bytes) / 1e6;
    state.counters["ours_ms"] = our;
    state.counters["openssl_dgst_x7_ms"] = median(theirs);
    state.counters["sha256sum_ms"] = median(single);
    state.counters["ratio"] = median(theirs) / our;
    state.counters["ratio_sha256sum"] = median(single) / our;
}

// The bytes per second `openssl speed` reports for one cipher at 16,384-byte blocks.
double opensslSpeed()
{
    QProcess process;
    process.start(QStringLiteral("openssl"), {QStringLiteral("speed"), QStringLiteral("-evp"), QStringLiteral("aes-256-gcm"),
                                              QStringLiteral("-bytes"), QStringLiteral("16384"), QStringLiteral("-seconds"),
                                              QStringLiteral("2")});
    if (!process.waitForFinished(60'000))
        return -1;
    // The last line: "AES-256-GCM  1234567.89k" (thousands of bytes per second).
    const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("(\\d+(?:\\.\\d+)?)k\\s*$")).match(out.trimmed());
    return match.hasMatch() ? match.captured(1).toDouble() * 1000 : -1;
}

void aesGCMSealOf20MB(benchmark::State &state)
{
    const QByteArray plain = sample().text.toUtf8();
    const QByteArray key(QelAESGCM::keyBytes, '\0');
    const QByteArray iv(QelAESGCM::ivBytes, '\0');
    QelCryptoModel::Inputs inputs;
    inputs.mode = 1;
    inputs.input = sample().text;
    inputs.key = zeroKey;
    inputs.nonce = zeroIV;
    std::vector<double> seal, page;
    for (auto _ : state) {
        auto start = Clock::now();
        const auto sealed = QelAESGCM::encrypt(key, iv, plain);
        seal.push_back(msSince(start));
        benchmark::DoNotOptimize(sealed);
        start = Clock::now();
        const QelUtilityContent content = QelCryptoModel::makeContent(inputs);
        page.push_back(msSince(start));
        benchmark::DoNotOptimize(content.rows);
    }
    const double ours = double(plain.size()) / (median(seal) / 1000);
    const double theirs = opensslSpeed();
    state.counters["seal_ms"] = median(seal);
    state.counters["seal_MBps"] = ours / 1e6;
    state.counters["openssl_speed_MBps"] = theirs / 1e6;
    state.counters["share_of_openssl"] = theirs > 0 ? ours / theirs : 0;
    state.counters["encrypt_page_ms"] = median(page);
}

// How long the model holds the main thread while it follows a 20 MB text, typed twice.
void pageLatencyOf20MB(benchmark::State &state)
{
    const QString text = sample().text;
    std::vector<double> setAndRead, stalls, cpuStalls;
    for (auto _ : state) {
        QelCryptoModel model;
        model.content();
        for (const QString &input : {text, text + QStringLiteral("x")}) {
            const auto start = Clock::now();
            model.setInput(input);
            benchmark::DoNotOptimize(model.content().rows.size());
            setAndRead.push_back(msSince(start));
            const QString expected = QString::number(input.toUtf8().size()) + QStringLiteral(" bytes in");
            QuillboxBench::GapProbe probe;
            while (model.content().meta != expected)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            probe.tick();
            stalls.push_back(probe.worst());
            cpuStalls.push_back(probe.worstCpu());
        }
    }
    state.counters["set_and_read_ms_worst"] = *std::ranges::max_element(setAndRead);
    state.counters["stall_ms_worst"] = *std::ranges::max_element(stalls);
    state.counters["stall_ms_median"] = median(stalls);
    // The main thread's own CPU time between two probe firings: what a loaded machine's waits
    // for a processor do not inflate.
    state.counters["stall_cpu_ms_worst"] = *std::ranges::max_element(cpuStalls);
}

} // namespace

BENCHMARK(sevenDigestsOf20MB)->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(aesGCMSealOf20MB)->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(pageLatencyOf20MB)->Unit(benchmark::kMillisecond)->Iterations(5);

QUILLBOX_CORE_BENCHMARK_MAIN()
