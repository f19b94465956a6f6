// The AI input of a page and its context, with 20 MB in the page: the JSON formatter, both
// sides of the diff, Encode & Escape unescaping with its format detected, and a 20 MB token
// on the JWT decoder, edited in its signature or in its payload. "after edit" times the first
// aiInput after a keystroke (the edit itself and the tool's own work paused; on the JWT pages
// also the pool writing the token's text ahead, until the page says its input may have
// changed, reported as written_ahead_ms); "JWT payload, asked at once" asks before that
// notification, as a caller not listening to it would. "again" is a repeated evaluation as the
// other listeners of the same change make it, "context" QelAIContext from that input.
// Targets: under 1 ms per evaluation and under 5 ms per context.

#include "../CoreBenchmarkMain.h"
#include "Engines/AI/QelAIContext.h"
#include "DesktopWorkspace/Shell/QelvarWorkspace.h"
#include "HostPlatform/UserDefaults.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>

#include <functional>
#include <memory>

using namespace DesktopWorkspace;

namespace {

constexpr qsizetype twentyMB = 20'000'000;

QString jsonText()
{
    QString text = QStringLiteral("[");
    text.reserve(twentyMB + 64);
    while (text.size() < twentyMB)
        text += QStringLiteral("{\"id\":12345,\"name\":\"Ada\",\"tags\":[\"a\",\"b\"],\"note\":null},");
    text += QStringLiteral("{}]");
    return text;
}

QString escapedText()
{
    QString text;
    text.reserve(twentyMB + 64);
    while (text.size() < twentyMB)
        text += QStringLiteral("caf&eacute; &lt;b&gt; &amp; more text ");
    return text;
}

QString longToken()
{
    const QByteArray header = QByteArrayLiteral(R"({"alg":"HS256","typ":"JWT"})");
    QByteArray payload = QByteArrayLiteral(R"({"sub":"ada","exp":4102444800,"pad":")");
    payload += QByteArray(twentyMB * 3 / 4 - payload.size(), 'x');
    payload += QByteArrayLiteral("\"}");
    const auto encode = [](const QByteArray &bytes) {
        return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    };
    return encode(header) + u'.' + encode(payload) + QStringLiteral(".c2lnbmF0dXJl");
}

struct Page
{
    std::function<void(QelvarWorkspace &)> open;  // shows the page with its 20 MB
    std::function<void(QelvarWorkspace &, int)> edit; // one keystroke, and the tool's own reading of it
    bool writtenAhead = false; // the keystroke's notification comes once the pool is done
};

// The token with one group of its payload's characters changed: "xxx" and "yyy" by turns.
QString tokenWithPayloadEdit(const QString &token, int n)
{
    QString edited = token;
    const qsizetype payload = token.indexOf(u'.') + 1;
    const qsizetype at = payload + (token.lastIndexOf(u'.') - payload) / 2 / 4 * 4;
    edited.replace(at, 4, n % 2 ? QStringLiteral("eXl5") : QStringLiteral("eHh4"));
    return edited;
}

// Runs the event loop until the page says its AI input may have changed.
double waitForNotification(QelvarWorkspace &w, std::chrono::steady_clock::time_point since)
{
    QEventLoop loop;
    QObject::connect(&w, &QelvarWorkspace::aiInputMayHaveChanged, &loop, &QEventLoop::quit);
    QTimer::singleShot(10'000, &loop, &QEventLoop::quit);
    loop.exec();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

struct Fixture
{
    QTemporaryDir dir;
    HostPlatform::UserDefaults defaults{dir.filePath(QStringLiteral("defaults.ini"))};
    QelvarWorkspace workspace{&defaults};
};

Page pageFor(int index)
{
    switch (index) {
    case 0: {
        static const QString text = jsonText();
        return {[](QelvarWorkspace &w) { w.selectTool(ToolKind::json); w.json().setText(text); },
                [](QelvarWorkspace &w, int n) { w.json().setText(text + QString::number(n % 10)); }};
    }
    case 1: {
        static const QString text = jsonText();
        return {[](QelvarWorkspace &w) {
                    w.selectTool(ToolKind::diff);
                    w.diff().setOriginal(text);
                    w.diff().setModified(text);
                },
                [](QelvarWorkspace &w, int n) { w.diff().setModified(text + QString::number(n % 10)); }};
    }
    case 2: {
        static const QString text = escapedText();
        return {[](QelvarWorkspace &w) {
                    w.selectTool(ToolKind::base64);
                    w.escape().setMode(1);
                    w.escape().setFormat(std::nullopt);
                    w.utility().setInput(ToolKind::base64, text);
                },
                [](QelvarWorkspace &w, int n) {
                    w.utility().setInput(ToolKind::base64, text + QString::number(n % 10));
                    // The page detects the format to unescape; the AI input reuses none of it.
                    benchmark::DoNotOptimize(w.escape().kind(w.utility().input(ToolKind::base64)));
                }};
    }
    default: {
        static const QString token = longToken();
        const auto open = [](QelvarWorkspace &w) {
            w.selectTool(ToolKind::jwt);
            w.jwt().setMode(0);
            w.jwt().setToken(token);
        };
        if (index == 3)
            return {open,
                    [](QelvarWorkspace &w, int n) {
                        w.jwt().setToken(token + QString::number(n % 10));
                        benchmark::DoNotOptimize(w.jwt().decoded()); // the decoder's own view decodes it
                    },
                    true};
        return {open,
                [](QelvarWorkspace &w, int n) {
                    w.jwt().setToken(tokenWithPayloadEdit(token, n));
                    benchmark::DoNotOptimize(w.jwt().decoded());
                },
                index == 4};
    }
    }
}

const char *const pageNames[] = {"JSON", "Diff", "Unescape", "JWT signature", "JWT payload", "JWT payload, asked at once"};

void afterEdit(benchmark::State &state)
{
    Fixture fixture;
    const Page page = pageFor(int(state.range(0)));
    page.open(fixture.workspace);
    if (page.writtenAhead)
        waitForNotification(fixture.workspace, std::chrono::steady_clock::now());
    int n = 0;
    double ahead = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto edited = std::chrono::steady_clock::now();
        page.edit(fixture.workspace, ++n);
        if (page.writtenAhead)
            ahead += waitForNotification(fixture.workspace, edited);
        state.ResumeTiming();
        benchmark::DoNotOptimize(fixture.workspace.aiInput());
    }
    if (page.writtenAhead)
        state.counters["written_ahead_ms"] = ahead / double(state.iterations());
    state.SetLabel(pageNames[state.range(0)]);
}

void again(benchmark::State &state)
{
    Fixture fixture;
    const Page page = pageFor(int(state.range(0)));
    page.open(fixture.workspace);
    benchmark::DoNotOptimize(fixture.workspace.aiInput());
    for (auto _ : state)
        benchmark::DoNotOptimize(fixture.workspace.aiInput());
    state.SetLabel(pageNames[state.range(0)]);
}

void context(benchmark::State &state)
{
    Fixture fixture;
    const Page page = pageFor(int(state.range(0)));
    page.open(fixture.workspace);
    const QelAIInput input = *fixture.workspace.aiInput();
    for (auto _ : state)
        benchmark::DoNotOptimize(QelAIContext(input));
    state.SetLabel(pageNames[state.range(0)]);
}

} // namespace

BENCHMARK(afterEdit)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(again)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(context)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

QUILLBOX_CORE_BENCHMARK_MAIN()
