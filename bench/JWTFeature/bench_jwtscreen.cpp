// The JWT screen's main-thread work, each of which has one frame (16 ms):
//   Decode_1MB:      decoding and verifying a 1 MB HS256 token
//   Keystroke_1MB:   one more character of the secret on the screen showing that token
//   Token_1MB:       the screen taking that token as a new text

#include "AppContracts/ClipboardService.h"
#include "JWTFeature/Tool/JWTToolState.h"
#include "JWTFeature/Tool/JWTToolView.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMessageAuthenticationCode>

#include <benchmark/benchmark.h>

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
    const QString token = JWTDecoded::normalizedToken(largeToken());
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
    int i = 0;
    for (auto _ : state) {
        view.setToken(i++ % 2 ? largeToken() : largeToken().chopped(1) + u'A');
        QCoreApplication::processEvents();
    }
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
