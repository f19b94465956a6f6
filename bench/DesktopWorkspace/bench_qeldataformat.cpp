// Convert a 10 MB JSON document to YAML and the YAML back to JSON through
// QelDataFormat, as the data converter does: read in one format, write the other.

#include "Engines/Conversion/QelDataFormat.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <cstdio>

using namespace DesktopWorkspace;

namespace {

// About 10 MB of records with nested objects, arrays, numbers, booleans and text.
QString makeDocument()
{
    static const char *const cities[] = {"Springfield", "Riverside", "Fairview", "Franklin", "Bristol"};
    QByteArray out("{\"generated\":\"2024-03-05T14:07:09Z\",\"customers\":[");
    // A fixed seed and 32-bit wrapping arithmetic give the same document on every run and machine.
    // The first draw is 7 * 1664525 + 1013904223 = 1025555898, so the first balance starts with
    // 5898.
    quint32 seed = 7;
    const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    char buffer[512];
    // The size is tested before each record, so the text ends slightly above 10,000,000 bytes, by
    // less than one record plus the closing brackets.
    for (int i = 0; out.size() < 10'000'000; ++i) {
        const quint32 a = next(), b = next();
        // snprintf returns the full length even when it has to cut the text, so a record must stay
        // under 512 bytes for n to be the count to append. The digit-only zip and the colon
        // followed by a space in the address line are strings that YAML must quote to read back
        // unchanged.
        const int n = std::snprintf(buffer, sizeof buffer,
            "%s{\"id\":%d,\"name\":\"Customer %d\",\"email\":\"customer.%d@example.com\",\"active\":%s,"
            "\"balance\":%u.%02u,\"address\":{\"city\":\"%s\",\"zip\":\"%05u\",\"line\":\"%u Main St: Apt %u\"},"
            "\"tags\":[\"t%u\",\"t%u\"],\"note\":null}",
            i ? "," : "", i, i, i, (a & 1) ? "true" : "false", a % 10000, b % 100, cities[b % 5], b % 100000,
            a % 999, b % 50, a % 7, b % 9);
        out.append(buffer, n);
    }
    out.append("]}");
    return QString::fromUtf8(out);
}

const QString &jsonText()
{
    static const QString text = makeDocument();
    return text;
}

const QString &yamlText()
{
    // Rendered from the same JSON, so both directions carry the same data. Both results are
    // dereferenced unchecked, which relies on the generated document parsing and rendering.
    static const QString text = *QelDataFormat::render(*QelDataFormat::parse(jsonText(), QelDataFormat::json),
                                                       QelDataFormat::yaml);
    return text;
}

void jsonToYAML(benchmark::State &state)
{
    const QString &input = jsonText();
    for (auto _ : state) {
        auto value = QelDataFormat::parse(input, QelDataFormat::json);
        auto output = QelDataFormat::render(*value, QelDataFormat::yaml);
        benchmark::DoNotOptimize(output);
    }
    // The rate counts UTF-8 bytes of the input, not QString's UTF-16 units; the conversion runs
    // after the loop and is not timed.
    state.SetBytesProcessed(state.iterations() * input.toUtf8().size());
    state.counters["input_MB"] = input.toUtf8().size() / 1e6;
}

void yamlToJSON(benchmark::State &state)
{
    // Fetched before the loop so that building the YAML on first use stays out of the timing.
    const QString &input = yamlText();
    for (auto _ : state) {
        auto value = QelDataFormat::parse(input, QelDataFormat::yaml);
        if (!value) {
            // SkipWithError only marks the run as failed, so the break is needed to keep the empty
            // result from being dereferenced below.
            state.SkipWithError(qPrintable(value.error().message));
            break;
        }
        auto output = QelDataFormat::render(*value, QelDataFormat::json);
        benchmark::DoNotOptimize(output);
    }
    state.SetBytesProcessed(state.iterations() * input.toUtf8().size());
    state.counters["input_MB"] = input.toUtf8().size() / 1e6;
}

} // namespace

BENCHMARK(jsonToYAML)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(yamlToJSON)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK_MAIN();
