// The network tools on 20 MB inputs, each beside the command-line tool it stands in for, in
// the same run:
// - a raw response of 10,000 headers and a 20 MB JSON body read with its pretty body, against
//   `jq .` on the same body (jq is in tools/debian-packages.txt);
// - the GitHub signature check of a 20 MB payload, against `openssl dgst -sha256 -hmac`.
// The page timings are those the HTTP and webhook pages run off the main thread for a paste
// of that size (the main thread only hands the text over).

#include "../CoreBenchmarkMain.h"
#include "Engines/Network/QelHTTPInspector.h"
#include "Engines/Network/QelWebhookVerifier.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <benchmark/benchmark.h>

using namespace DesktopWorkspace;

namespace {

constexpr qsizetype bodyBytes = 20'000'000;

const QString &jsonBody()
{
    static const QString body = [] {
        QString text;
        text.reserve(bodyBytes + 200);
        text += u"[";
        for (int i = 0; text.size() < bodyBytes; ++i) {
            if (i > 0)
                text += u",";
            text += QStringLiteral("{\"id\":%1,\"name\":\"item-%1\",\"price\":%2.5,\"tags\":[\"a\",\"b\"],\"ok\":true}")
                        .arg(i)
                        .arg(i % 997);
        }
        text += u"]";
        return text;
    }();
    return body;
}

const QString &rawResponse()
{
    static const QString message = [] {
        QString text = QStringLiteral("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n");
        for (int i = 0; i < 10'000; ++i)
            text += QStringLiteral("X-Trace-%1: span=%1; sampled=1\r\n").arg(i);
        text += u"\r\n"_qs + jsonBody();
        return text;
    }();
    return message;
}

QString writeTemporary(const QByteArray &bytes)
{
    static QTemporaryFile file;
    if (!file.isOpen()) {
        file.open();
        file.write(bytes);
        file.flush();
    }
    return file.fileName();
}

void runTool(benchmark::State &state, const QString &program, const QStringList &arguments)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        state.SkipWithError(qPrintable(program + u" is not installed"_qs));
        return;
    }
    for (auto _ : state) {
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        process.start(path, arguments);
        process.waitForFinished(-1);
        benchmark::DoNotOptimize(process.exitCode());
    }
    state.SetBytesProcessed(qint64(state.iterations()) * bodyBytes);
}

void BM_ParseRawResponse(benchmark::State &state)
{
    const QString &text = rawResponse();
    for (auto _ : state) {
        const QelHTTPInspector::Result result = QelHTTPInspector::parse(text, 0);
        const auto &message = std::get<QelHTTPInspector::Message>(result);
        benchmark::DoNotOptimize(message.prettyBody.size());
        if (message.headers.size() != 10'001 || message.bodyKind != u"JSON")
            state.SkipWithError("unexpected reading");
    }
    state.SetBytesProcessed(qint64(state.iterations()) * text.size());
}

void BM_JqPretty(benchmark::State &state)
{
    runTool(state, u"jq"_qs, {u"."_qs, writeTemporary(jsonBody().toUtf8())});
}

const QByteArray &payload()
{
    static const QByteArray bytes = jsonBody().toUtf8();
    return bytes;
}

void BM_VerifyWebhook(benchmark::State &state)
{
    const QString body = QString::fromUtf8(payload());
    const QString secret = QStringLiteral("gh-webhook-secret");
    const QString signature = u"X-Hub-Signature-256: sha256="_qs
        + QString::fromLatin1(QelWebhookVerifier::authenticationCode(payload(), secret).toHex());
    const QelWebhookVerifier::Headers headers = QelWebhookVerifier::parseHeaders(signature);
    for (auto _ : state) {
        const auto verdict = QelWebhookVerifier::verify(body, headers, secret, QelWebhookVerifier::Provider::github, {});
        if (!std::holds_alternative<QelWebhookVerifier::Valid>(verdict))
            state.SkipWithError("signature did not verify");
    }
    state.SetBytesProcessed(qint64(state.iterations()) * payload().size());
}

void BM_OpenSSLHMAC(benchmark::State &state)
{
    static QTemporaryFile file;
    if (!file.isOpen()) {
        file.open();
        file.write(payload());
        file.flush();
    }
    runTool(state, u"openssl"_qs, {u"dgst"_qs, u"-sha256"_qs, u"-hmac"_qs, u"gh-webhook-secret"_qs, file.fileName()});
}

} // namespace

BENCHMARK(BM_ParseRawResponse)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_JqPretty)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_VerifyWebhook)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_OpenSSLHMAC)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

QUILLBOX_CORE_BENCHMARK_MAIN()
