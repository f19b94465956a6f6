// The JWT screen's main-thread work, each of which has one frame (16 ms):
//   Decode_1MB:      decoding and verifying a 1 MB HS256 token, the pool's part of Token_1MB
//   Keystroke_1MB:   one more character of the secret on the screen showing that token
//   Token_1MB:       the screen taking that token as a new text until it shows its decoding
//                    (the time is that latency; the longest the main thread went without
//                    returning to its event loop, wall and CPU, taking the token and drawing
//                    the editor with it, and when the decoding arrives and is drawn)

#include "AppContracts/ClipboardService.h"
#include "Engines/Security/JWTVerdict.h"
#include "JWTFeature/Tool/JWTToolState.h"
#include "JWTFeature/Tool/JWTToolView.h"

#include "../DesktopWorkspace/QelGapProbe.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMessageAuthenticationCode>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

using namespace JWTFeature;

namespace {

QString base64URL(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// About 1 MB of token: a payload of many claims, signed with "secret".
const QString &largeToken()
{
    static const QString token = [] {
        QByteArray payload = "{\"iat\":1700000000,\"exp\":1900000000";
        for (int i = 0; payload.size() < 740'000; ++i)
            payload += ",\"claim" + QByteArray::number(i) + "\":\"value number " + QByteArray::number(i * 7919) + "\"";
        payload += "}";
        const QString input = base64URL(R"({"alg":"HS256","typ":"JWT"})") + u'.' + base64URL(payload);
        const QByteArray mac = QMessageAuthenticationCode::hash(input.toUtf8(), "secret", QCryptographicHash::Sha256);
        return input + u'.' + base64URL(mac);
    }();
    return token;
}

class NoClipboard final : public AppContracts::ClipboardService
{
public:
    std::optional<QString> readString() const override { return std::nullopt; }
    void writeString(const QString &) override {}
    QImage readImage() const override { return {}; }
    QList<QUrl> readFileURLs() const override { return {}; }
};

void BM_Decode_1MB(benchmark::State &state)
{
    const QString token = tokenInText(largeToken());
    bool verified = false;
    for (auto _ : state)
        verified = JWTDecoded::decode(token, u"secret"_qs).verified;
    if (!verified)
        state.SkipWithError("the token does not verify");
    state.SetBytesProcessed(state.iterations() * token.size());
}

void BM_Keystroke_1MB(benchmark::State &state)
{
    JWTToolState screenState;
    NoClipboard clipboard;
    JWTToolView view(screenState, clipboard, largeToken());
    view.resize(1280, 800);
    view.show();
    QCoreApplication::processEvents();
    int i = 0;
    for (auto _ : state) {
        view.secretField()->setText(i++ % 2 ? u"secret"_qs : u"secre"_qs);
        QCoreApplication::processEvents();
    }
}

void BM_Token_1MB(benchmark::State &state)
{
    JWTToolState screenState;
    NoClipboard clipboard;
    JWTToolView view(screenState, clipboard);
    view.resize(1280, 800);
    view.show();
    using Clock = std::chrono::steady_clock;
    // Per token, the longest step of each kind, wall and CPU.
    struct Steps
    {
        std::vector<double> wall, cpu;
        void add(double w, double c) { wall.push_back(w); cpu.push_back(c); }
    };
    Steps paste;   // the token taken and the screen drawn with it
    Steps publish; // the decoding arriving and the screen drawn with it
    const auto timed = [](double &wall, double &cpu, auto work) {
        const Clock::time_point start = Clock::now();
        const double cpuStart = QuillboxBench::threadCpuMs();
        work();
        wall = std::max(wall, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        cpu = std::max(cpu, QuillboxBench::threadCpuMs() - cpuStart);
    };
    int i = 0;
    for (auto _ : state) {
        const QString token = i++ % 2 ? largeToken() : largeToken().chopped(1) + u'A';
        double wall = 0, cpu = 0;
        timed(wall, cpu, [&] {
            view.setToken(token);
            QCoreApplication::processEvents();
        });
        paste.add(wall, cpu);
        wall = cpu = 0;
        while (screenState.isDecoding() || screenState.decoded()->token != token)
            timed(wall, cpu, [] { QCoreApplication::processEvents(); });
        timed(wall, cpu, [] { QCoreApplication::processEvents(); }); // the screen drawn with the decoding
        publish.add(wall, cpu);
    }
    const auto median = [](std::vector<double> v) {
        std::ranges::sort(v);
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    const auto most = [](const std::vector<double> &v) { return v.empty() ? 0.0 : std::ranges::max(v); };
    state.counters["paste_ms_median"] = median(paste.wall);
    state.counters["paste_ms_max"] = most(paste.wall);
    state.counters["paste_cpu_ms_median"] = median(paste.cpu);
    state.counters["paste_cpu_ms_max"] = most(paste.cpu);
    state.counters["publish_ms_median"] = median(publish.wall);
    state.counters["publish_ms_max"] = most(publish.wall);
    state.counters["publish_cpu_ms_median"] = median(publish.cpu);
    state.counters["publish_cpu_ms_max"] = most(publish.cpu);
}

} // namespace

BENCHMARK(BM_Decode_1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Keystroke_1MB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Token_1MB)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
