// Typing into the endpoint search of a 6,000-endpoint OpenAPI paste: each key narrows the
// list and the card lays out and repaints it (target 16 ms a key). Opening "Show all" is
// measured too, since only the rows on screen are ever drawn.

#include "WorkspaceFeature/Paste/EndpointExplorer.h"
#include "../../OffscreenBenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace WorkspaceFeature;

namespace {

QList<PasteAPIEndpoint> endpoints()
{
    static const char16_t *const methods[] = {u"GET", u"POST", u"PUT", u"DELETE"};
    QList<PasteAPIEndpoint> list;
    for (int i = 0; i < 6000; ++i) {
        PasteAPIEndpoint e;
        e.method = QString::fromUtf16(methods[i % 4]);
        e.path = u"/api/v2/resource%1/items/{itemId}"_s.arg(i / 4);
        e.summary = u"Operation number %1 on the resource"_s.arg(i);
        e.operationID = u"op%1"_s.arg(i);
        e.tags = {u"group%1"_s.arg(i % 40)};
        list.append(e);
    }
    return list;
}

struct Screen
{
    QScrollArea area;
    EndpointExplorer *explorer = new EndpointExplorer(endpoints(), u"https://api.test"_s);

    Screen()
    {
        area.setWidgetResizable(true);
        area.setWidget(explorer);
        area.resize(800, 700);
        area.show();
        QCoreApplication::processEvents();
    }

    void settle()
    {
        QCoreApplication::processEvents();
        area.repaint();
    }
};

void BM_EndpointSearchKeystroke(benchmark::State &state)
{
    Screen screen;
    const QString query = u"post resource12 items"_s;
    qsizetype at = 0;
    for (auto _ : state) {
        if (at == query.size()) {
            state.PauseTiming();
            screen.explorer->searchField()->clear();
            screen.settle();
            at = 0;
            state.ResumeTiming();
        }
        QTest::keyClick(screen.explorer->searchField(), query[at++].toLatin1());
        screen.settle();
    }
}

void BM_EndpointShowAll(benchmark::State &state)
{
    Screen screen;
    bool all = false;
    for (auto _ : state) {
        screen.explorer->setShowAll(all = !all);
        screen.settle();
    }
}

} // namespace

BENCHMARK(BM_EndpointSearchKeystroke)->Unit(benchmark::kMillisecond)->Iterations(84);
BENCHMARK(BM_EndpointShowAll)->Unit(benchmark::kMillisecond)->Iterations(20);

QUILLBOX_OFFSCREEN_BENCHMARK_MAIN()
