// The JWT model against its frame budget of 16 ms: one builder keystroke signing with
// RSA-4096 and P-521 keys, a redraw with unchanged inputs, and a 1 MB token decoded,
// coloured and checked with an HMAC secret and an RSA-4096 public key. Keys are made
// once by the openssl command in a temporary folder. The 1 MB token's decoding also runs beside
// python3's.

#include "DesktopWorkspace/Tools/JWT/QelJWTModel.h"
#include "PeerCommand.h"
#include "QelPeerTime.h"
#include "SampleFile.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <vector>

using namespace DesktopWorkspace;
using namespace Qt::StringLiterals;

namespace {

struct Keys
{
    QString rsaPrivate, rsaPublic, ecPrivate;
};

QString openssl(const QTemporaryDir &dir, const QStringList &arguments, const QString &output)
{
    QProcess process;
    process.setWorkingDirectory(dir.path());
    process.start(u"openssl"_s, arguments + QStringList{u"-out"_s, output});
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        qFatal("openssl failed");
    QFile file(dir.filePath(output));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no openssl output");
    return QString::fromUtf8(file.readAll());
}

const Keys &keys()
{
    static const Keys made = [] {
        QTemporaryDir dir;
        Keys k;
        k.rsaPrivate = openssl(dir, {u"genpkey"_s, u"-algorithm"_s, u"RSA"_s, u"-pkeyopt"_s, u"rsa_keygen_bits:4096"_s},
                               u"rsa.pem"_s);
        k.rsaPublic = openssl(dir, {u"pkey"_s, u"-in"_s, u"rsa.pem"_s, u"-pubout"_s}, u"rsa.pub"_s);
        k.ecPrivate = openssl(dir, {u"genpkey"_s, u"-algorithm"_s, u"EC"_s, u"-pkeyopt"_s, u"ec_paramgen_curve:P-521"_s},
                              u"ec.pem"_s);
        return k;
    }();
    return made;
}

// One keystroke in the claims editor: the claims change, the screen reads the token.
void builderKeystroke(benchmark::State &state)
{
    QelJWTModel model;
    const bool rsa = state.range(0) == 0;
    model.setAlgorithm(rsa ? 3 : 11);
    model.setSigningKey(rsa ? keys().rsaPrivate : keys().ecPrivate);
    qint64 n = 0;
    for (auto _ : state) {
        model.setClaims(u"{\"sub\":\"user\",\"n\":"_s + QString::number(++n) + u'}');
        benchmark::DoNotOptimize(model.encoded());
    }
    state.SetLabel(rsa ? "RS256, RSA-4096" : "ES512, P-521");
}
BENCHMARK(builderKeystroke)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void redrawUnchanged(benchmark::State &state)
{
    QelJWTModel model;
    model.setAlgorithm(3);
    model.setSigningKey(keys().rsaPrivate);
    model.setClaims(u"{\"sub\":\"user\"}"_s);
    (void)model.encoded();
    for (auto _ : state)
        benchmark::DoNotOptimize(model.encoded());
}
BENCHMARK(redrawUnchanged)->Unit(benchmark::kMicrosecond);

// Two tokens whose payloads hold about 1 MB of claims each, differing in their subject.
QStringList largeTokens(bool rsa)
{
    QString items;
    for (int i = 0; items.size() < 750'000; ++i)
        items += u"{\"id\":"_s + QString::number(i) + u",\"name\":\"item number "_s + QString::number(i) + u"\"},"_s;
    items.chop(1);
    QStringList tokens;
    for (const QString &subject : {u"a"_s, u"b"_s}) {
        const QString claims = u"{\"sub\":\""_s + subject + u"\",\"items\":["_s + items + u"]}"_s;
        const auto token =
            QelJWTModel::encode(claims, {}, rsa ? u"RS256" : u"HS256", rsa ? keys().rsaPrivate : u"k3y"_s, false);
        if (!token.token)
            qFatal("no token");
        tokens.append(*token.token);
    }
    return tokens;
}

// What the decoder screen reads after a new token arrives (`changed` 1), and on a
// redraw with the same inputs (`changed` 0).
void largeTokenDecoder(benchmark::State &state)
{
    const bool rsa = state.range(0) == 1;
    const bool changed = state.range(1) == 1;
    const QStringList tokens = largeTokens(rsa);
    QelJWTModel model;
    model.setSecret(rsa ? keys().rsaPublic : u"k3y"_s);
    model.setToken(tokens[0]);
    qint64 n = 0;
    for (auto _ : state) {
        if (changed)
            model.setToken(tokens[++n % 2]);
        benchmark::DoNotOptimize(model.decoded());
        benchmark::DoNotOptimize(model.payloadText());
        benchmark::DoNotOptimize(QelJWTModel::tokenHighlights(model.token()));
        if (model.isSignatureValid() != true)
            state.SkipWithError("the signature does not verify");
        benchmark::DoNotOptimize(model.verification());
    }
    state.SetBytesProcessed(state.iterations() * tokens[0].size());
    state.SetLabel(rsa ? "RS256, RSA-4096 public key" : "HS256");
}
BENCHMARK(largeTokenDecoder)->ArgsProduct({{0, 1}, {1, 0}})->Unit(benchmark::kMillisecond);

// The decoding of the 1 MB HS256 token (header and payload from Base64URL and JSON, as the
// decoder screen reads it) beside python3's base64 and json modules on the same token in a
// file, in the same run. Reports the median of each and their ratio (peer / ours: above 1 is
// ahead); python's start-up is part of its time, as it is of a user's.
void largeTokenAgainstPython(benchmark::State &state)
{
    const QString token = largeTokens(false).front();
    const QuillboxBench::SampleFile file = QuillboxBench::saveSample(token.toUtf8(), u"token-1MB.jwt"_s);
    const QString script = u"import base64, json, sys\n"
                           u"parts = open(sys.argv[1]).read().split('.')\n"
                           u"for part in parts[:2]:\n"
                           u"    json.loads(base64.urlsafe_b64decode(part + '=' * (-len(part) % 4)))\n"_s;
    std::vector<double> ours;
    std::vector<double> theirs;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto start = Clock::now();
        const QelJWTModel::Decoded decoded = QelJWTModel::decode(token);
        ours.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (!decoded.error.isEmpty())
            state.SkipWithError("the token does not decode");
        state.PauseTiming();
        theirs.push_back(QuillboxBench::peerCommandSeconds(u"python3"_s, {u"-c"_s, script, file.path}) * 1000);
        state.ResumeTiming();
    }
    state.counters["input_MB"] = double(file.bytes) / 1e6;
    QelPeerTime::reportMedians(state, std::move(ours), std::move(theirs));
}
BENCHMARK(largeTokenAgainstPython)->Unit(benchmark::kMillisecond)->Iterations(9);

} // namespace

BENCHMARK_MAIN();
