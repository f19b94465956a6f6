// The paste card's colouring and caseless search on 20 MB texts: a 400,000-line JSON file and
// a SQL file of the same size coloured line by line, beside `batcat --color=always` on the same
// files; and the caseless search of an ASCII and an accented 20 MB text, beside
// `grep -o -i -F query | wc -l`. Each peer runs once per run; the ratio is ours against it.

#include "Engines/Paste/PasteCodeDocument.h"
#include "Engines/Paste/PasteSyntaxColoring.h"

#include "../PeerCommand.h"
#include "../SampleFile.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

namespace {

using namespace WorkspaceFeature;

constexpr qsizetype kTwentyMB = 20'000'000;

QByteArray jsonLines()
{
    QByteArray text = "[\n";
    for (int i = 0; text.size() < kTwentyMB - 100; ++i)
        text += "  {\"id\": " + QByteArray::number(i) + ", \"name\": \"user-" + QByteArray::number(i % 977)
                + "\", \"ok\": " + (i % 3 ? "true" : "false") + "},\n";
    // Every row ends in a comma, so a last element without one is needed to keep the array valid
    // JSON.
    text += "  null\n]\n";
    return text;
}

QByteArray sqlLines()
{
    QByteArray text;
    // Each line is a whole statement with a doubled quote inside its string and a trailing
    // comment, so it can be coloured without its neighbours.
    for (int i = 0; text.size() < kTwentyMB - 100; ++i)
        text += "SELECT id, count(*) FROM orders WHERE total > " + QByteArray::number(i % 500)
                + " AND note = 'it''s' -- n\n";
    return text;
}

QByteArray accentedText()
{
    const QByteArray sentence = "Le café du coin sert un crème brûlée à l'été, près de l'église. ";
    QByteArray text;
    text.reserve(kTwentyMB);
    // Sizes count UTF-8 bytes, two for each accented letter. Whole sentences are appended, so no
    // letter is cut and the text may pass the target by less than one sentence.
    while (text.size() < kTwentyMB)
        text += sentence;
    return text;
}

// Seconds a shell pipeline takes, or a negative number when it fails.
double commandSeconds(const QString &command)
{
    return QuillboxBench::peerCommandSeconds(u"sh"_qs, {u"-c"_qs, command});
}

double batSeconds(const QString &path, const QString &language)
{
    // Colour is forced because the output is not a terminal. Both arguments go in with one arg
    // call, so a percent sign in the path is not taken for a placeholder.
    return commandSeconds(u"batcat --color=always --paging=never -l %1 '%2' > /dev/null"_qs.arg(language, path));
}

double grepSeconds(const QString &path, const QString &query)
{
    // With -o each match gets its own line, so several matches on one line count separately, as
    // they do in the search measured here.
    return commandSeconds(u"grep -o -i -F '%1' '%2' | wc -l > /dev/null"_qs.arg(query, path));
}

template <typename Colour>
void colourByLine(benchmark::State &state, const QuillboxBench::SampleFile &sample, Colour colour, double peer,
                  const char *peerName)
{
    // Splitting stays outside the timed loop, so only the colouring is measured.
    const QStringList lines = sample.text.split(u'\n');
    QElapsedTimer timer;
    qint64 nanoseconds = 0;
    for (auto _ : state) {
        timer.start();
        qsizetype runs = 0;
        for (const QString &line : lines)
            runs += colour(line).runs.size();
        nanoseconds += timer.nsecsElapsed();
        benchmark::DoNotOptimize(runs);
    }
    state.counters["MB/s"] = benchmark::Counter(double(sample.bytes) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    // A failed peer command gives a negative time, and then both peer counters are left out.
    if (peer > 0) {
        state.counters[peerName] = peer;
        // Above 1 means ours is faster: a peer at 4 s against 3 iterations totalling 6 s gives 4 /
        // 2 = 2.
        state.counters["peer ratio"] = peer / (nanoseconds / 1e9 / double(state.iterations()));
    }
}

void BM_JSON20MB_ColourByLine(benchmark::State &state)
{
    // Statics keep the file and the peer's time if the library calls this function again. The
    // sample must come first, since the peer reads its path.
    static const QuillboxBench::SampleFile sample = QuillboxBench::saveSample(jsonLines(), u"lines.json"_qs);
    static const double bat = batSeconds(sample.path, u"json"_qs);
    colourByLine(state, sample, PasteSyntaxColoring::highlightJSON, bat, "bat s");
}

void BM_SQL20MB_ColourByLine(benchmark::State &state)
{
    static const QuillboxBench::SampleFile sample = QuillboxBench::saveSample(sqlLines(), u"lines.sql"_qs);
    static const double bat = batSeconds(sample.path, u"sql"_qs);
    colourByLine(state, sample, PasteSyntaxColoring::highlightSQL, bat, "bat s");
}

void search(benchmark::State &state, const QuillboxBench::SampleFile &sample, const QString &query)
{
    static_cast<void>(PasteCodeDocument::caselessOccurrences(sample.text, query, 1)); // warm
    QElapsedTimer timer;
    qint64 nanoseconds = 0;
    qsizetype found = 0;
    for (auto _ : state) {
        timer.start();
        // The limit is lifted so that every match is found, as grep does.
        found = PasteCodeDocument::caselessOccurrences(sample.text, query, std::numeric_limits<qsizetype>::max()).size();
        nanoseconds += timer.nsecsElapsed();
        benchmark::DoNotOptimize(found);
    }
    state.counters["matches"] = double(found);
    state.counters["MB/s"] = benchmark::Counter(double(sample.bytes) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    // Not static: both searches share this function, and the second would otherwise get the first
    // one's time.
    const double grep = grepSeconds(sample.path, query);
    if (grep > 0) {
        state.counters["grep s"] = grep;
        state.counters["peer ratio"] = grep / (nanoseconds / 1e9 / double(state.iterations()));
    }
}

void BM_Search20MB_ASCII(benchmark::State &state)
{
    static const QuillboxBench::SampleFile sample = QuillboxBench::saveSample(jsonLines(), u"search.json"_qs);
    // The text has the name in lower case, so only a caseless search matches. It finds user-97 and
    // user-970 to user-976, 8 of every 977 rows.
    search(state, sample, u"USER-97"_qs);
}

void BM_Search20MB_Accented(benchmark::State &state)
{
    static const QuillboxBench::SampleFile sample = QuillboxBench::saveSample(accentedText(), u"accented.txt"_qs);
    search(state, sample, u"été"_qs);
}

} // namespace

BENCHMARK(BM_JSON20MB_ColourByLine)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SQL20MB_ColourByLine)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Search20MB_ASCII)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Search20MB_Accented)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
