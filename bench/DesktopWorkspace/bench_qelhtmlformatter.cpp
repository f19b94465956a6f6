// The HTML formatter over a generated 8 MB page of sections, paragraphs, lists and tables:
// parse and pretty print (two-space indent) into one text, as the HTML formatter page does
// before showing the text. In the same run `xmllint --html --format` reads and prints the same
// file; the counters give its time and the ratio of its time to ours.

#include "QelPeerTime.h"
#include "Engines/HTML/QelHTMLFormatter.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

using namespace DesktopWorkspace;

namespace {

QString page()
{
    QString html = u"<!DOCTYPE html>\n<html>\n<head><title>Report</title><style>p { color: #333; }</style></head>\n<body>\n"_qs;
    for (int i = 0; html.size() < 8'000'000; ++i) {
        html += u"<section id=\"s%1\">\n  <h2>Section %1</h2>\n  <p>Some <b>bold</b> and <a href=\"/p/%1\">linked</a> "
                "text with &amp; entities, number %1.</p>\n  <ul><li>One %1<li>Two <i>%1</i></ul>\n"
                "  <table><tr><th>Key</th><th>Value</th></tr><tr><td>a</td><td>%1</td></tr></table>\n"
                "  <div class=\"note\"><span>note</span> <br> more text</div>\n</section>\n"_qs.arg(i);
    }
    html += u"</body>\n</html>\n"_qs;
    return html;
}

void BM_HTMLParseAndPretty(benchmark::State &state)
{
    const QString html = page();
    QTemporaryDir dir;
    const QString path = dir.filePath(u"page.html"_qs);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(html.toUtf8());
    file.close();
    double ours = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QString text;
        QelHTMLFormatter::appendPretty(QelHTMLFormatter::parse(html).nodes(), 0, u"  ", text);
        ours += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(text);
    }
    ours /= double(state.iterations());
    const double xmllint = QelPeerTime::milliseconds(u"xmllint --html --format '"_qs + path + u"' > /dev/null 2>&1"_qs);
    state.counters["MB"] = double(html.toUtf8().size()) / 1e6;
    state.counters["ms"] = ours;
    state.counters["xmllint_ms"] = xmllint;
    state.counters["xmllint_ratio"] = xmllint > 0 ? xmllint / ours : 0;
}

} // namespace

BENCHMARK(BM_HTMLParseAndPretty)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
