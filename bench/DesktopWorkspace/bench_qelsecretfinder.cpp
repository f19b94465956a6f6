// The secret finder over a 20 MB log seeded with values of every kind, beside secretlint
// with its recommended preset on the same file; over a 5 MB nginx access log beside `grep -E`
// with the detectors' patterns; and over the inputs on which the backtracking patterns
// stalled (1 MB each), in MB/s.

#include "Engines/Secrets/QelSecretFinder.h"
#include "NodePeer.h"
#include "QelPeerTime.h"
#include "SampleFile.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <vector>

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
        // The values that formats name or place: a password file, XML, SQL, a CSV column
        // heading, a netrc, a flag, a DSN and an unarmoured key.
        u"db.internal:5432:app:deploy:Pg5Xk29QzLm1"_s,
        u"<server><id>nexus</id><password>Mvn3cr3tXy9</password></server>"_s,
        u"CREATE USER app WITH PASSWORD 'Sq1Lp9Xz';"_s,
        u"machine api.example.com login deploy password Nt4rc9Xp2Lq"_s,
        u"deploy --api-token Tk9Lm2Qz8Xw --verbose"_s,
        u"dial dsn=deploy:Go5Dsn2Lq@tcp(db.internal:3306)/app"_s,
        u"client-key-data: LS0tLS1CRUdJTiBSU0EgUFJJVkFURSBLRVktLS0tLQpNSUlFb3dJQkFBS0NBUUVBeFkxMmFiUTkKLS0tLS1FTkQgUlNBIFBSSVZBVEUgS0VZLS0tLS0K"_s,
        u"sonar=squ_0123456789abcdef0123456789abcdef01234567"_s,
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

// A 5 MB nginx access log, one request in 500 carrying an AWS key in its query string.
const QuillboxBench::SampleFile &accessLog()
{
    static const QuillboxBench::SampleFile sample = [] {
        QByteArray bytes;
        bytes.reserve(5'100'000);
        for (int n = 0; bytes.size() < 5'000'000; ++n) {
            const QByteArray query = n % 500 == 0 ? "AKIA" + QByteArray::number(1'000'000'000'000'000LL + n).right(16) : "x";
            bytes += "10.0." + QByteArray::number(n % 20) + '.' + QByteArray::number(1 + n % 49) + " - - [29/Dec/2026:10:"
                + QByteArray::number(n % 60).rightJustified(2, '0') + ":00 +0000] \"GET /api/v1/items/" + QByteArray::number(n)
                + "?token=" + query + " HTTP/1.1\" " + QByteArray::number(n % 7 ? 200 : 404) + ' '
                + QByteArray::number(100 + n % 8900) + " \"-\" \"Mozilla/5.0\"\n";
        }
        return QuillboxBench::saveSample(bytes, u"access.log"_s);
    }();
    return sample;
}

// The detectors' patterns as POSIX extended expressions, one file for the case-sensitive
// rules and one for the case-insensitive ones; look-behinds and lazy runs, which ERE lacks,
// are dropped, so grep does slightly less than the finder.
QString grepPatternFiles()
{
    static const QString command = [] {
        const QStringList exact{
            u"-----BEGIN [A-Z ]*PRIVATE KEY-----"_s,
            u"\\b(postgres(ql)?|mysql|mariadb|mongodb(\\+srv)?|rediss?|amqps?|mssql|sqlserver)://[^:/@ ]+:[^@ ]+@"_s,
            u"\\b(sk|rk)_(live|test)_[A-Za-z0-9]{8,}"_s,
            u"\\bwhsec_[A-Za-z0-9]{16,}"_s,
            u"\\b(AKIA|ASIA|AGPA|AIDA|AROA)[A-Z0-9]{16}\\b"_s,
            u"https://hooks\\.slack\\.com/services/[A-Za-z0-9/]+"_s,
            u"\\b(gh[pousr]_[A-Za-z0-9]{20,}|github_pat_[A-Za-z0-9_]{20,})"_s,
            u"\\bglpat-[A-Za-z0-9-]{20,}"_s,
            u"\\bxox[abposr]-[A-Za-z0-9-]{10,}"_s,
            u"\\bsk-(ant-)?[A-Za-z0-9-]{20,}"_s,
            u"\\bSG\\.[A-Za-z0-9_-]{16,}\\.[A-Za-z0-9_-]{16,}"_s,
            u"\\bAIza[A-Za-z0-9_-]{35}"_s,
            u"\\bSK[0-9a-f]{32}\\b"_s,
            u"\\bnpm_[A-Za-z0-9]{36}\\b"_s,
            u"\\beyJ[A-Za-z0-9_-]{8,}\\.eyJ[A-Za-z0-9_-]{8,}\\.[A-Za-z0-9_-]{8,}"_s,
            u"\\b[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,}\\b"_s,
            u"\\+[0-9][0-9 ()-]{7,}[0-9]\\b"_s,
            u"\\b((25[0-5]|2[0-4][0-9]|1?[0-9]?[0-9])\\.){3}(25[0-5]|2[0-4][0-9]|1?[0-9]?[0-9])\\b"_s,
        };
        const QStringList folded{
            u"\\b[a-z][a-z0-9+.-]*://[^:/@ ]+:[^@ ]+@"_s,
            u"aws_?secret_?access_?key[\"']?[[:space:]]*[=:][[:space:]]*[\"']?[A-Za-z0-9/+=]{40,}"_s,
            u"\\bbearer[[:space:]]+[A-Za-z0-9._~+/-]{16,}=*"_s,
            u"\\bbasic[[:space:]]+[A-Za-z0-9+/]{12,}={0,2}"_s,
            u"\\b(password|passwd|pwd|pass)\\b[\"']?[[:space:]]*[=:][[:space:]]*[\"']?[^[:space:]\"'#,;]{3,}"_s,
            u"\\b([a-z0-9]+_)*(secret|token|api_?key|apikey|access_?key|private_?key|client_?secret|auth)(_[a-z0-9]+)*\\b"
            u"[\"']?[[:space:]]*[=:][[:space:]]*[\"']?[^[:space:]\"'#,;]{8,}"_s,
        };
        static QTemporaryDir folder;
        const auto save = [](const QString &path, const QStringList &patterns) {
            QFile file(path);
            if (file.open(QIODevice::WriteOnly))
                file.write(patterns.join(u'\n').toUtf8() + '\n');
        };
        save(folder.filePath(u"exact"_s), exact);
        save(folder.filePath(u"folded"_s), folded);
        return u"grep -E -o -f '%1' '%3' > /dev/null; grep -E -o -i -f '%2' '%3' > /dev/null; true"_s.arg(
            folder.filePath(u"exact"_s), folder.filePath(u"folded"_s));
    }();
    return command;
}

void BM_AccessLogBesideGrep(benchmark::State &state)
{
    const QuillboxBench::SampleFile &log = accessLog();
    std::vector<double> ours, theirs;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(QelSecretFinder::find(log.text));
        ours.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        theirs.push_back(QelPeerTime::milliseconds(grepPatternFiles().arg(log.path)));
    }
    state.counters["findings"] = double(QelSecretFinder::find(log.text).size());
    QelPeerTime::reportMedians(state, ours, theirs);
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
BENCHMARK(BM_EachRuleOnSeededLog)->DenseRange(0, 35)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AccessLogBesideGrep)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SeededLogBesideSecretlint)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PathologicalInputs)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
