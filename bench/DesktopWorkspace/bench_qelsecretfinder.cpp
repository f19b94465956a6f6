// The secret finder over a 20 MB log seeded with values of all 26 kinds, beside secretlint
// with its recommended preset on the same file, and over the inputs on which the backtracking
// patterns stalled (1 MB each), in MB/s.

#include "DesktopWorkspace/Engines/QelSecretFinder.h"
#include "NodePeer.h"
#include "SampleFile.h"

#include <benchmark/benchmark.h>

#include <QStringList>

#include <chrono>

using namespace DesktopWorkspace;
using namespace Qt::StringLiterals;

namespace {

// One value of each detector's kind, fake and well formed.
const QStringList &seeds()
{
    static const QStringList all{
        u"key=-----BEGIN RSA PRIVATE KEY-----\nMIIBOgIBAAJBAKj34GkxFhD90vcNLYLInFEX6Ppy1tPf9Cnzj4p4WGeKLs1Pt8Qu\n-----END RSA PRIVATE KEY-----"_s,
        u"db=postgres://admin:hunter2pw@db.example.com:5432/app"_s,
        u"proxy=https://bob:s3cretpass@proxy.example.com/x"_s,
        u"stripe=sk_live_4eC39HqLyjWDarjtT1zdp7dc"_s,
        u"stripe_test=rk_test_4eC39HqLyjWD"_s,
        u"hook=whsec_0123456789abcdefXYZ"_s,
        u"aws_id=AKIAIOSFODNN7EXAMPLE"_s,
        u"aws_secret_access_key = wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY"_s,
        u"gh=ghp_a1B2c3D4e5F6g7H8i9J0k1L2m3N4o5P6q7R8"_s,
        u"gl=glpat-xxxxxxxxxxxxxxxxxxxx1"_s,
        u"slack=xoxb-1234567890-abcdefghij"_s,
        u"notify https://hooks.slack.com/services/T0000/B0000/XXXXXXXX"_s,
        u"claude=sk-ant-api03-abcdefghijklmnopqrstuv"_s,
        u"openai=sk-proj-abcdefghijklmnopqrstuvwx"_s,
        u"maps=AIzaSyA1234567890abcdefghijklmnopqrstuv"_s,
        u"mail_key=SG.abcdefghijklmnop.qrstuvwxyz0123456789"_s,
        u"twilio=SK0123456789abcdef0123456789abcdef"_s,
        u"npm=npm_a1B2c3D4e5F6g7H8i9J0k1L2m3N4o5P6q7R8"_s,
        u"jwt eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjM0In0.dozjgNryP4J3jVmNHl0w5N"_s,
        u"Authorization: Bearer abcdefghijklmnop1234"_s,
        u"Authorization: Basic dXNlcjpwYXNzd29yZA=="_s,
        u"password=hunter22"_s,
        u"client_secret: abcdefgh12345"_s,
        u"contact jane.doe@example.com"_s,
        u"call +1 (555) 123-4567"_s,
        u"from 10.0.0.1"_s,
    };
    return all;
}

// An application log: ordinary lines, every tenth carrying one seeded value.
const QuillboxBench::SampleFile &seededLog()
{
    static const QuillboxBench::SampleFile sample = [] {
        QByteArray bytes;
        bytes.reserve(21'000'000);
        int line = 0;
        while (bytes.size() < 20'000'000) {
            bytes += "2026-12-19T18:00:" + QByteArray::number(line % 60).rightJustified(2, '0')
                + ".123Z INFO  request completed method=GET path=/api/v1/orders/" + QByteArray::number(line)
                + " status=200 duration_ms=" + QByteArray::number(line % 997) + " user_agent=\"Mozilla/5.0\"\n";
            if (line % 10 == 0)
                bytes += "2026-12-19T18:00:00.000Z DEBUG config " + seeds()[(line / 10) % seeds().size()].toUtf8() + '\n';
            ++line;
        }
        return QuillboxBench::saveSample(bytes, u"seeded.log"_s);
    }();
    return sample;
}

void findAndRedact(const QString &text)
{
    const QList<QelSecretFinder::Finding> findings = QelSecretFinder::find(text);
    benchmark::DoNotOptimize(QelSecretFinder::redact(text, findings, 0));
}

void BM_FindAndRedactSeededLog(benchmark::State &state)
{
    const QuillboxBench::SampleFile &log = seededLog();
    for (auto _ : state)
        findAndRedact(log.text);
    state.counters["findings"] = double(QelSecretFinder::find(log.text).size());
    state.SetBytesProcessed(state.iterations() * log.bytes);
}

// Each rule alone over the seeded log, to show which of them the finder's time goes to.
void BM_EachRuleOnSeededLog(benchmark::State &state)
{
    const QuillboxBench::SampleFile &log = seededLog();
    const QelSecretFinder::Rule &rule = QelSecretFinder::rules()[state.range(0)];
    for (auto _ : state)
        benchmark::DoNotOptimize(QelSecretFinder::matches(log.text, rule));
    state.SetLabel(rule.type.toStdString());
}

// Secretlint reads the same file through its core with the recommended preset, values masked.
void BM_SeededLogBesideSecretlint(benchmark::State &state)
{
    const QuillboxBench::SampleFile &log = seededLog();
    double ours = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        findAndRedact(log.text);
        ours = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["ours_ms"] = ours;
    const auto theirs = QuillboxBench::nodePeerMilliseconds(
        QStringLiteral("(async () => {"
                       "const req = require('module').createRequire(process.cwd() + '/');"
                       "const load = (name) => import(require('url').pathToFileURL(req.resolve(name)).href);"
                       "const {lintSource} = await load('@secretlint/core');"
                       "const {creator} = await load('@secretlint/secretlint-rule-preset-recommend');"
                       "const content = require('fs').readFileSync(process.argv[1], 'utf8');"
                       "const lint = () => lintSource({source: {filePath: '/seeded.log', content, ext: '.log', contentType: 'text'},"
                       "  options: {config: {rules: [{id: '@secretlint/secretlint-rule-preset-recommend', rule: creator}]},"
                       "  maskSecrets: true}});"
                       "await lint();"
                       "const runs = Number(process.argv[2]);"
                       "const start = process.hrtime.bigint();"
                       "for (let i = 0; i < runs; ++i) await lint();"
                       "console.log(Number(process.hrtime.bigint() - start) / 1e6 / runs);"
                       "})().catch(() => process.exit(1));"),
        log.path, 1);
    if (!theirs) {
        state.SkipWithError("node or npm secretlint not found");
        return;
    }
    state.counters["secretlint_ms"] = *theirs;
    state.counters["secretlint_ratio"] = *theirs / ours;
}

// The inputs that took the backtracking patterns from seconds to minutes.
QString pathological(int kind)
{
    const QStringView piece = kind == 0 ? u"a." : kind == 1 ? u"secret_" : u"-----BEGIN RSA PRIVATE KEY-----\n";
    QString text;
    text.reserve(1'000'000 + piece.size());
    while (text.size() < 1'000'000)
        text += piece;
    return text;
}

void BM_PathologicalInputs(benchmark::State &state)
{
    const QString text = pathological(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(QelSecretFinder::find(text));
    state.SetBytesProcessed(state.iterations() * text.toUtf8().size());
    state.SetLabel(state.range(0) == 0 ? "a. run" : state.range(0) == 1 ? "secret_ words" : "BEGIN lines, no END");
}

} // namespace

BENCHMARK(BM_FindAndRedactSeededLog)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EachRuleOnSeededLog)->DenseRange(0, 25)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SeededLogBesideSecretlint)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PathologicalInputs)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
