// Classifies and reports pastes on the analysis worker's code path (limit check, SQL
// sniff, classification, report) and reports the time to the finished report: a 20 MB
// JSON document (an object holding an array of user records, pretty-printed), a 20 MB
// log (timestamped level lines with logfmt fields and some JSON lines), a 1 KB JWT, a
// 10 MB docker-compose file, documents nested deeply in YAML, JSON and XML at 1, 2 and
// 4 MB (their times must grow linearly), and 20 MB of plain text. Throughput is given in
// MB/s of pasted UTF-8, with the heap the finished report holds and the peak resident size
// its making adds; a long paste's report is freed outside the time, which is given apart.
// The compose file is also read by `yq .` in the same run, when Debian's yq is installed,
// and the ratio is printed.

#include "ProcessStatus.h"
#include "Engines/Paste/PasteAnalysisWorker.h"

#include "HostPlatform/JsonSerialization.h"
#include "Engines/Log/LogParser.h"
#include "Engines/Log/LogSummaryRow.h"

#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThreadPool>

#include <malloc.h>

#include <fstream>
#include <string>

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

// Services of a compose file, six levels deep, until the text holds `size` units.
QString composePaste(qsizetype size)
{
    QString text = QStringLiteral("version: \"3.9\"\nservices:\n");
    for (int i = 0; text.size() < size; ++i) {
        text += QStringLiteral("  service-%1:\n"
                               "    image: registry.example.com/team/app-%1:1.%2\n"
                               "    restart: unless-stopped\n"
                               "    environment:\n"
                               "      LOG_LEVEL: info\n"
                               "      CACHE_URL: redis://cache-%1:6379/0\n"
                               "    ports:\n"
                               "      - \"%3:8080\"\n"
                               "    deploy:\n"
                               "      resources:\n"
                               "        limits:\n"
                               "          cpus: \"0.5\"\n"
                               "          memory: 256M\n")
                    .arg(i)
                    .arg(i % 10)
                    .arg(10000 + i % 50000);
    }
    return text;
}

// A key on each line, each two spaces deeper than the one before, then a value.
QString deepYAML(qsizetype size)
{
    QString text;
    for (int depth = 0; text.size() < size; ++depth)
        text += QString(2 * depth, u' ') + QStringLiteral("k%1:\n").arg(depth);
    return text.trimmed() + QStringLiteral(" leaf\n");
}

QString deepJSON(qsizetype size)
{
    const qsizetype depth = size / 8;
    return QStringLiteral("{\"k\": [").repeated(depth) + QStringLiteral("1") + QStringLiteral("]}").repeated(depth);
}

QString deepXML(qsizetype size)
{
    const qsizetype depth = size / 8;
    return QStringLiteral("<a><b>").repeated(depth / 2) + QStringLiteral("x") + QStringLiteral("</b></a>").repeated(depth / 2);
}

QString plainText(qsizetype size)
{
    static const QString words[] = {QStringLiteral("lorem"), QStringLiteral("ipsum"), QStringLiteral("dolor"),
                                    QStringLiteral("sit"), QStringLiteral("amet")};
    QString text;
    text.reserve(size + 16);
    for (int i = 0; text.size() < size; ++i) {
        text += words[i % 5];
        text += i % 12 == 11 ? u'\n' : u' ';
    }
    return text;
}

// Seconds `yq .` takes to read the file and print it, or a negative number without yq.
double yqSeconds(const QString &text)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("paste.yaml"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    file.write(text.toUtf8());
    file.close();
    QProcess yq;
    yq.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    yq.start(QStringLiteral("yq"), {QStringLiteral("."), path});
    if (!yq.waitForFinished(600'000) || yq.exitStatus() != QProcess::NormalExit || yq.exitCode() != 0)
        return -1;
    return double(timer.nsecsElapsed()) / 1e9;
}

// Bytes the allocator has handed out and not had back, in every arena and mapping.
double heapBytesInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
}

void reportPaste(benchmark::State &state, const QString &text, const char *expected)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The card frees a replaced report on a pool thread: the time is that of the finished
    // report, and freeing a long paste's report on the calling thread is timed apart.
    const bool freedApart = text.size() >= 1'000'000;
    double freeingNanoseconds = 0;
    for (auto _ : state) {
        std::ofstream("/proc/self/clear_refs") << "5"; // the peak starts again from here
        const long residentBefore = QuillboxBench::processStatusKiB("VmRSS");
        const double heapBefore = heapBytesInUse();
        auto result = PasteAnalysisWorker::run(text, std::nullopt, SQLDialect::automatic, now);
        // What the report frees on the pool is not its to keep.
        QThreadPool::globalInstance()->waitForDone();
        state.counters["report MB"] = (heapBytesInUse() - heapBefore) / 1e6;
        state.counters["peak added MB"] = double(QuillboxBench::processStatusKiB("VmHWM") - residentBefore) / 1024.0;
        if (!result || !*result || !(*result)->report || (*result)->report->label != QString::fromUtf8(expected)) {
            const QString label = result && *result && (*result)->report ? (*result)->report->label : QString();
            state.SkipWithError(("unexpected report " + label.toStdString()).c_str());
            break;
        }
        benchmark::DoNotOptimize(result);
        if (freedApart) {
            state.PauseTiming();
            QElapsedTimer freeing;
            freeing.start();
            result = {};
            freeingNanoseconds += double(freeing.nsecsElapsed());
            state.ResumeTiming();
        }
    }
    if (freedApart && state.iterations() > 0)
        state.counters["freeing ms"] = freeingNanoseconds / 1e6 / double(state.iterations());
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

void BM_Compose10MB(benchmark::State &state)
{
    static const QString text = composePaste(10'000'000);
    reportPaste(state, text, "YAML");
    static const double yq = yqSeconds(text);
    if (yq > 0)
        state.counters["yq s"] = yq;
}

// The argument is the size in kilobytes.
void BM_DeepYAML(benchmark::State &state)
{
    // Deeper than the YAML reader goes: it refuses, and the paste reads as text.
    const QString text = deepYAML(state.range(0) * 1000);
    reportPaste(state, text, "Text");
}

void BM_DeepJSON(benchmark::State &state)
{
    // Deeper than the JSON reader goes: the report is the invalid-JSON one.
    const QString text = deepJSON(state.range(0) * 1000);
    reportPaste(state, text, "JSON · invalid");
}

void BM_DeepXML(benchmark::State &state)
{
    // Deeper than libxml2 reads: the report is the located error.
    const QString text = deepXML(state.range(0) * 1000);
    reportPaste(state, text, "XML · invalid");
}

void BM_Text20MB(benchmark::State &state)
{
    static const QString text = plainText(kTwentyMB - 400);
    reportPaste(state, text, "Text");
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
BENCHMARK(BM_Compose10MB)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DeepYAML)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DeepJSON)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DeepXML)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Text20MB)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
