// Classifies and reports three pastes on the analysis worker's code path (limit check,
// SQL sniff, classification, report) and reports the time to the finished report:
// a 20 MB JSON document (an object holding an array of user records, pretty-printed),
// a 20 MB log (timestamped level lines with logfmt fields and some JSON lines) and a
// 1 KB JWT. Throughput is given in MB/s of pasted UTF-8.

#include "WorkspaceFeature/Inspection/PasteAnalysisWorker.h"

#include "HostPlatform/JsonSerialization.h"
#include "LogFeature/Engine/LogParser.h"
#include "LogFeature/Engine/LogSummaryRow.h"

#include <benchmark/benchmark.h>

#include <QDateTime>

namespace {

using namespace WorkspaceFeature;

constexpr qsizetype kTwentyMB = 20'000'000;

QString jsonPaste()
{
    QString text = QStringLiteral("{\n  \"generated\": \"2026-01-15T12:00:00Z\",\n  \"users\": [\n");
    for (int i = 0; text.size() < kTwentyMB - 400; ++i) {
        if (i)
            text += QStringLiteral(",\n");
        text += QStringLiteral("    {\"id\": %1, \"name\": \"User %1\", \"email\": \"user%1@example.com\", "
                               "\"active\": %2, \"score\": %3.25, \"tags\": [\"a\", \"b\"], "
                               "\"address\": {\"city\": \"Springfield\", \"zip\": \"%4\"}}")
                    .arg(i)
                    .arg(i % 3 ? QStringLiteral("true") : QStringLiteral("false"))
                    .arg(i % 1000)
                    .arg(10000 + i % 89999);
    }
    text += QStringLiteral("\n  ]\n}\n");
    return text;
}

QString logPaste()
{
    static const char *levels[] = {"INFO", "DEBUG", "WARN", "ERROR"};
    QString text;
    for (int i = 0; text.size() < kTwentyMB - 200; ++i) {
        const QString time = QStringLiteral("2026-01-15T12:%1:%2.%3Z")
                                 .arg((i / 60000) % 60, 2, 10, QChar(u'0'))
                                 .arg((i / 1000) % 60, 2, 10, QChar(u'0'))
                                 .arg(i % 1000, 3, 10, QChar(u'0'));
        if (i % 10 == 9)
            text += QStringLiteral("{\"time\":\"%1\",\"level\":\"info\",\"msg\":\"cache refreshed\",\"entries\":%2}\n")
                        .arg(time)
                        .arg(i);
        else
            text += QStringLiteral("%1 %2 request handled method=GET path=/api/items/%3 status=200 duration=%4ms\n")
                        .arg(time, QString::fromLatin1(levels[i % 4]))
                        .arg(i)
                        .arg(i % 250);
    }
    return text;
}

QString jwtPaste()
{
    const QByteArray header = R"({"alg":"RS256","typ":"JWT","kid":"2026-01-key"})";
    QByteArray payload = R"({"sub":"1234567890","name":"Quill Box","iat":1768478400,"exp":1768482000,"scope":")";
    while (payload.size() < 640)
        payload += "read:items write:items ";
    payload += "\"}";
    const auto encode = [](const QByteArray &bytes) {
        return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    };
    QString token = encode(header) + u'.' + encode(payload) + u'.';
    token += encode(QByteArray(1024 - token.size() > 0 ? (1024 - token.size()) * 3 / 4 : 0, 'x'));
    return token;
}

void reportPaste(benchmark::State &state, const QString &text, const char *expected)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (auto _ : state) {
        const auto result = PasteAnalysisWorker::run(text, std::nullopt, SQLDialect::automatic, now);
        if (!result || !*result || !(*result)->report || (*result)->report->label != QLatin1String(expected)) {
            state.SkipWithError("unexpected report");
            break;
        }
        benchmark::DoNotOptimize(result);
    }
    const double bytes = double(text.toUtf8().size());
    state.counters["MB/s"] = benchmark::Counter(bytes / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["bytes"] = bytes;
}

void BM_JSON20MB(benchmark::State &state)
{
    static const QString text = jsonPaste();
    reportPaste(state, text, "JSON");
}

void BM_Log20MB(benchmark::State &state)
{
    static const QString text = logPaste();
    reportPaste(state, text, "Logs");
}

void BM_JWT1KB(benchmark::State &state)
{
    static const QString text = jwtPaste();
    reportPaste(state, text, "JWT");
}

// The floors the reports stand on: what the JSON layer alone takes to read the 20 MB
// document and print it again, and what the log engine alone takes to read the log.
void BM_JSON20MB_PlatformReadAndPrettyWrite(benchmark::State &state)
{
    static const QString text = jsonPaste();
    using HostPlatform::JsonWritingOption;
    for (auto _ : state) {
        const QByteArray bytes = text.toUtf8();
        const auto value = HostPlatform::JsonSerialization::read(QByteArrayView(bytes));
        const auto pretty = HostPlatform::JsonSerialization::writeText(
            *value, JsonWritingOption::prettyPrinted | JsonWritingOption::fragmentsAllowed
                        | JsonWritingOption::withoutEscapingSlashes);
        benchmark::DoNotOptimize(pretty);
    }
}

void BM_Log20MB_LogParserAndSummaryRows(benchmark::State &state)
{
    static const QString text = logPaste();
    for (auto _ : state) {
        const auto snapshot = LogFeature::LogParser::parse(text);
        const auto rows = LogFeature::LogSummaryRow::rows(snapshot.rows);
        benchmark::DoNotOptimize(rows);
    }
}

} // namespace

BENCHMARK(BM_JSON20MB_PlatformReadAndPrettyWrite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Log20MB_LogParserAndSummaryRows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_JSON20MB)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Log20MB)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_JWT1KB)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
