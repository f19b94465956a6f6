// The convert pages' engines beside the tools people use for the same job, timed in the same
// run on the same files:
// - a README-style Markdown document of about 5 MB to HTML, beside `pandoc -f gfm -t html`
//   (the goal: at least 5 times faster);
// - a web page of about 5 MB formatted, beside `tidy -i -q` (the goal: at least as fast);
// - Sort with Unique, and the counts, over 1,000,000 lines, beside GNU `sort -u` in
//   en_US.UTF-8 and `wc -lmw` (the goal: ahead of both);
// - what the main thread does when 20 MB land in the environment, Markdown, HTML or text page:
//   the pages hand the work to the background and show the beginning of the text (the goal:
//   under 16 ms).
// ratio is the peer's time over ours (above 1 means faster than the peer); the peers' startup
// is part of their time, as a user sees it.

#include "Engines/Text/QelTextToolsCompute.h"
#include "DesktopWorkspace/Tools/Convert/QelEnvironmentView.h"
#include "DesktopWorkspace/Tools/Convert/QelHTMLFormatterView.h"
#include "DesktopWorkspace/Tools/Convert/QelMarkdownHTML.h"
#include "DesktopWorkspace/Tools/Convert/QelMarkdownPreviewView.h"
#include "DesktopWorkspace/Tools/Convert/QelMarkupOutput.h"
#include "DesktopWorkspace/Tools/Convert/QelTextToolsView.h"
#include "DesktopWorkspace/Tools/Utility/QelUtilityModel.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"
#include "DesktopWorkspace/QelPeerTime.h"
#include "SampleFile.h"
#include "../OffscreenBenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>

#include <chrono>

using namespace DesktopWorkspace;
using Clock = std::chrono::steady_clock;

namespace {

QByteArray readme(qsizetype bytes)
{
    QByteArray out;
    for (int i = 0; out.size() < bytes; ++i) {
        out += "## Section " + QByteArray::number(i) + "\n\n";
        out += "Install it with `npm install -g tool`, then read the [guide](https://example.com/guide/"
               + QByteArray::number(i) + ") and **the notes** on *every* option.\n";
        out += "Lines may wrap, ~~old text~~ is struck and \\*stars\\* stay.\n\n";
        out += "- [x] done item " + QByteArray::number(i) + "\n- [ ] open item\n- plain item with `code`\n\n";
        out += "| Option | Default | Meaning |\n|---|:-:|--:|\n| `--fast` | off | skips checks |\n| `--out` | dist | folder |\n\n";
        out += "```js\nconst a = require('tool');\na.run({ fast: true });\n```\n\n";
        out += "> A quote about the tool.\n\n1. first\n2. second\n\n---\n\n";
    }
    return out;
}

QByteArray webPage(qsizetype bytes)
{
    QByteArray out = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Docs</title>"
                     "<script>window.dataLayer = [];</script><style>body{margin:0}</style></head><body>\n";
    for (int i = 0; out.size() < bytes; ++i) {
        out += "<div class=\"section\" id=\"s" + QByteArray::number(i) + "\"><h2>Heading " + QByteArray::number(i)
               + "</h2>\n<p>Some <b>bold</b> and <a href=\"/page/" + QByteArray::number(i)
               + "\">a link</a> in a paragraph.</p>\n<ul><li>one</li><li>two</li></ul>\n"
                 "<iframe src=\"https://example.com/embed\"></iframe>\n<table><tr><th>a</th><th>b</th></tr>"
                 "<tr><td>1</td><td>2</td></tr></table></div>\n";
    }
    return out + "</body></html>\n";
}

QByteArray lines(int count)
{
    QFile words(QStringLiteral("/usr/share/dict/words"));
    QList<QByteArray> list;
    if (words.open(QIODevice::ReadOnly))
        list = words.readAll().split('\n');
    if (list.size() < 100) {
        for (int i = 0; i < 100000; ++i)
            list.append("word" + QByteArray::number(i * 7919 % 100003));
    }
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += list[(qsizetype(i) * 48271) % list.size()] + '\n';
    return out;
}

const QuillboxBench::SampleFile &markdownSample()
{
    static const auto sample = QuillboxBench::saveSample(readme(5'000'000), QStringLiteral("readme.md"));
    return sample;
}

const QuillboxBench::SampleFile &htmlSample()
{
    static const auto sample = QuillboxBench::saveSample(webPage(5'000'000), QStringLiteral("page.html"));
    return sample;
}

const QuillboxBench::SampleFile &lineSample()
{
    static const auto sample = QuillboxBench::saveSample(lines(1'000'000), QStringLiteral("lines.txt"));
    return sample;
}

template<typename Work>
void timedWithPeer(benchmark::State &state, const QuillboxBench::SampleFile &sample, const QString &peer, Work work)
{
    double ours = 0;
    double theirs = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(work());
        ours += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (!peer.isEmpty())
            theirs += QelPeerTime::milliseconds(peer);
    }
    state.counters["MB/s"] = benchmark::Counter(double(sample.bytes) * state.iterations() / 1e6 / (ours / 1000));
    if (!peer.isEmpty() && theirs > 0)
        state.counters["ratio"] = theirs / ours;
}

void markdownToHTML(benchmark::State &state)
{
    const auto &sample = markdownSample();
    timedWithPeer(state, sample, QStringLiteral("pandoc -f gfm -t html '%1' > /dev/null").arg(sample.path),
                  [&] { return QelMarkdownHTML::render(sample.text, true); });
}

void htmlFormat(benchmark::State &state)
{
    const auto &sample = htmlSample();
    timedWithPeer(state, sample, QStringLiteral("tidy -i -q '%1' > /dev/null 2>&1; test $? -le 1").arg(sample.path),
                  [&] { return QelHTMLOutput::compute(sample.text, false); });
}

void sortUnique(benchmark::State &state)
{
    const auto &sample = lineSample();
    timedWithPeer(state, sample, QStringLiteral("LC_ALL=en_US.UTF-8 sort -u '%1' > /dev/null").arg(sample.path), [&] {
        return QelTextToolsCompute::compute(sample.text, {QelTextToolsCompute::Step::sort, QelTextToolsCompute::Step::unique},
                                            QelTextToolsCompute::View::pipeline);
    });
}

void counts(benchmark::State &state)
{
    const auto &sample = lineSample();
    timedWithPeer(state, sample, QStringLiteral("LC_ALL=en_US.UTF-8 wc -lmw '%1' > /dev/null").arg(sample.path),
                  [&] { return QelTextToolsCompute::compute(sample.text, {}, QelTextToolsCompute::View::count); });
}

QString twentyMegabytes(const QString &line)
{
    return line.repeated(int(20'000'000 / line.size()));
}

// What the main thread spends when a 20 MB text becomes a page's input: the memo key, the
// editor's preview of the beginning and the status "Working…"; the work itself is elsewhere.
template<typename Page, typename Set>
void pasteLatency(benchmark::State &state, const QString &line, Set set)
{
    QelUtilityModel utility;
    QelWorkbenchModel workbench;
    Page page(utility, workbench);
    const QString big = twentyMegabytes(line);
    int round = 0;
    double worst = 0;
    for (auto _ : state) {
        const QString text = QString::number(round++) + big; // a new text each time, as a paste is
        const auto start = Clock::now();
        set(utility, workbench, text);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        worst = std::max(worst, ms);
        state.SetIterationTime(ms / 1000);
    }
    state.counters["worst ms"] = worst;
}

struct EnvironmentPage : QelEnvironmentView
{
    EnvironmentPage(QelUtilityModel &utility, QelWorkbenchModel &) : QelEnvironmentView(utility) {}
};
struct TextPage : QelTextToolsView
{
    TextPage(QelUtilityModel &utility, QelWorkbenchModel &) : QelTextToolsView(utility) {}
};
struct MarkdownPage : QelMarkdownPreviewView
{
    MarkdownPage(QelUtilityModel &utility, QelWorkbenchModel &workbench)
        : QelMarkdownPreviewView(workbench, *utility.textConvert())
    {
    }
};
struct HTMLPage : QelHTMLFormatterView
{
    HTMLPage(QelUtilityModel &utility, QelWorkbenchModel &workbench)
        : QelHTMLFormatterView(workbench, *utility.textConvert())
    {
    }
};

void environmentPaste(benchmark::State &state)
{
    pasteLatency<EnvironmentPage>(state, QStringLiteral("API_TOKEN=abc123secretvalue # note\n"),
                                  [](QelUtilityModel &u, QelWorkbenchModel &, const QString &t) { u.setInput(ToolKind::environment, t); });
}

void textPaste(benchmark::State &state)
{
    pasteLatency<TextPage>(state, QStringLiteral("a line of a long list\n"),
                           [](QelUtilityModel &u, QelWorkbenchModel &, const QString &t) { u.setInput(ToolKind::text, t); });
}

void markdownPaste(benchmark::State &state)
{
    pasteLatency<MarkdownPage>(state, QStringLiteral("Some *text* with a [link](https://example.com).\n"),
                               [](QelUtilityModel &, QelWorkbenchModel &w, const QString &t) { w.setText(t, ToolKind::markdown); });
}

void htmlPaste(benchmark::State &state)
{
    pasteLatency<HTMLPage>(state, QStringLiteral("<p>Some <b>text</b></p>\n"),
                           [](QelUtilityModel &, QelWorkbenchModel &w, const QString &t) { w.setText(t, ToolKind::html); });
}

} // namespace

BENCHMARK(markdownToHTML)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(htmlFormat)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(sortUnique)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(counts)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(environmentPaste)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(textPaste)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(markdownPaste)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(htmlPaste)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

QUILLBOX_OFFSCREEN_BENCHMARK_MAIN()
