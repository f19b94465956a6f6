// Home paste detection on the texts that make every rule look: 20 MB of prose that no
// rule accepts, and two words with 1,000,000 blank lines between them. Each must be
// decided well under 200 ms.

#include "DesktopWorkspace/Shell/QelPasteTarget.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <cstdio>

using namespace DesktopWorkspace;

namespace {

// About 20 MB of lines of words, with commas and equals signs in no steady pattern.
QString makeProse()
{
    static const char *const words[] = {"the",   "paste", "holds", "words", "and",  "a",    "few",  "marks,",
                                        "which", "no",    "rule",  "takes", "x=1",  "then", "more", "text:"};
    QString out;
    out.reserve(20'000'000);
    quint32 seed = 11;
    const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    while (out.size() < 20'000'000) {
        const int count = 3 + int(next() >> 28);
        for (int i = 0; i < count; ++i) {
            if (i)
                out += u' ';
            out += QLatin1StringView(words[(next() >> 24) % 16]);
        }
        out += u'\n';
    }
    return out;
}

void check(const QString &text)
{
    const auto detection = QelPasteTarget::detect(text);
    if (!detection || detection->target != QelPasteTarget::text)
        std::fprintf(stderr, "unexpected detection: %s\n",
                     detection ? qPrintable(detection->target.rawValue()) : "none");
}

void run(benchmark::State &state, const QString &text)
{
    check(text);
    for (auto _ : state) {
        auto detection = QelPasteTarget::detect(text);
        benchmark::DoNotOptimize(detection);
    }
    state.SetBytesProcessed(state.iterations() * text.size() * qsizetype(sizeof(char16_t)));
}

void proseNoRuleAccepts(benchmark::State &state)
{
    static const QString text = makeProse();
    run(state, text);
}

void blankLinesBetweenTwoWords(benchmark::State &state)
{
    static const QString text = u"first"_qs + QString(1'000'000, u'\n') + u"second"_qs;
    run(state, text);
}

} // namespace

BENCHMARK(proseNoRuleAccepts)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(blankLinesBetweenTwoWords)->Unit(benchmark::kMillisecond)->MinTime(2);

BENCHMARK_MAIN();
