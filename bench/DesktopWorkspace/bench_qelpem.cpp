// The PEM inspector's reading of a certificate chain as its page reads it (blocks, ASN.1 trees
// and the outline Copy Output takes), beside `openssl asn1parse` over the same file, in the same
// run. `openssl asn1parse` reads one block, so the chain is read once per block. Reports the
// median of each and their ratio (peer / ours: above 1 is ahead).

#include "Engines/Security/QelPEMInspector.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"
#include "PeerCommand.h"
#include "QelPeerTime.h"
#include "SampleFile.h"

#include <benchmark/benchmark.h>

#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <vector>

using namespace DesktopWorkspace;

namespace {

constexpr int chainLength = 20; // the most blocks the page reads

// One RSA-4096 certificate per block, each a file of its own for the peer and all of them in
// one text for us.
struct Chain
{
    QStringList files;
    QString text;
};

const Chain &chain()
{
    static const Chain made = [] {
        static QTemporaryDir dir;
        Chain chain;
        for (int i = 0; i < chainLength; ++i) {
            const QString file = dir.filePath(QStringLiteral("cert%1.pem").arg(i));
            QProcess openssl;
            openssl.start(QStringLiteral("openssl"),
                          {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:4096"),
                           QStringLiteral("-nodes"), QStringLiteral("-keyout"), QProcess::nullDevice(), QStringLiteral("-subj"),
                           QStringLiteral("/CN=bench%1.example").arg(i), QStringLiteral("-days"), QStringLiteral("30"),
                           QStringLiteral("-out"), file});
            if (!openssl.waitForFinished(120'000) || openssl.exitCode() != 0)
                qFatal("openssl req failed");
            QFile pem(file);
            if (!pem.open(QIODevice::ReadOnly))
                qFatal("no certificate");
            chain.text += QString::fromUtf8(pem.readAll());
            chain.files.append(file);
        }
        return chain;
    }();
    return made;
}

void pemChainAgainstOpenSSL(benchmark::State &state)
{
    const Chain &sample = chain();
    QelWorkbenchDraft draft;
    draft.text = sample.text;
    std::vector<double> ours;
    std::vector<double> theirs;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto start = Clock::now();
        const auto blocks = QelPEMInspector::parse(sample.text);
        if (!blocks || blocks->size() != chainLength)
            state.SkipWithError("the chain does not read");
        benchmark::DoNotOptimize(QelWorkbenchModel::inspect(ToolKind::pem, draft).text);
        ours.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        state.PauseTiming();
        double peer = 0;
        for (const QString &file : sample.files)
            peer += QuillboxBench::peerCommandSeconds(QStringLiteral("openssl"),
                                                      {QStringLiteral("asn1parse"), QStringLiteral("-i"), QStringLiteral("-in"), file})
                    * 1000;
        theirs.push_back(peer);
        state.ResumeTiming();
    }
    state.counters["input_KB"] = double(sample.text.size()) / 1e3;
    QelPeerTime::reportMedians(state, std::move(ours), std::move(theirs));
}

} // namespace

BENCHMARK(pemChainAgainstOpenSSL)->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK_MAIN();
