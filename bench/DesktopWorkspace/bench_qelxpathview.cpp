// The main thread's share of a keystroke: on the XPath Tester with 20 MB of XML, the draft
// changes, the screen takes the new expression, starts its background run and redraws the
// result on show (the evaluation itself runs on the pool); in a table's "Filter rows", the
// rows kept are found again and shown.

#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchView.h"
#include "DesktopWorkspace/Tools/XPath/QelXPathView.h"
#include "../OffscreenBenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>

using namespace DesktopWorkspace;

namespace {

QString catalogue(qsizetype bytes)
{
    QByteArray out("<catalog>\n");
    char buffer[160];
    for (int i = 0; out.size() < bytes; ++i) {
        const int n = std::snprintf(buffer, sizeof buffer, "  <item id=\"i%d\"><name>Item %d</name><price>%d</price></item>\n",
                                    i, i, i % 40);
        out.append(buffer, n);
    }
    out.append("</catalog>\n");
    return QString::fromUtf8(out);
}

void BM_XPathView_ExpressionKeystroke(benchmark::State &state)
{
    QelWorkbenchModel model;
    model.setText(catalogue(20'000'000), ToolKind::xpath);
    QelXPathView view(model);
    view.resize(1200, 800);
    view.show();
    QCoreApplication::processEvents();
    int i = 0;
    for (auto _ : state) {
        model.setField(ToolKind::xpath, &QelWorkbenchDraft::query, QStringLiteral("//item[price > %1]").arg(i++ % 40));
        QCoreApplication::processEvents();
    }
}

// "Filter rows" on the table of a 2 MB input: every item of the XML Formatter's XPath mode.
void BM_WorkbenchView_FilterRows(benchmark::State &state)
{
    QelWorkbenchModel model;
    QelWorkbenchDraft draft;
    draft.text = catalogue(1'950'000); // within the 2 MB limit with its closing tag
    draft.mode = 4;
    draft.query = QStringLiteral("//item");
    model.setDraft(draft, ToolKind::xml);
    QelWorkbenchView view(ToolKind::xml, model);
    view.resize(1200, 800);
    view.show();
    while (model.output(ToolKind::xml).status.isEmpty())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    state.counters["rows"] = double(model.output(ToolKind::xml).rows.size());
    int i = 0;
    for (auto _ : state) {
        model.setField(ToolKind::xml, &QelWorkbenchDraft::search, QStringLiteral("Item %1").arg(i++ % 1000));
        QCoreApplication::processEvents();
    }
}

} // namespace

BENCHMARK(BM_WorkbenchView_FilterRows)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_XPathView_ExpressionKeystroke)->Unit(benchmark::kMillisecond)->Iterations(40);

QUILLBOX_OFFSCREEN_BENCHMARK_MAIN()
