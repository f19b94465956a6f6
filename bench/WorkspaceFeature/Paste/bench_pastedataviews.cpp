// Main-thread steps of the card's data views on large results, each one step with its
// repaint: a page of scrolling and "More" on a 100,000-row table, a page of scrolling and a
// chevron on a 100,000-row tree, and a new query over a 1,000,000-row tree.

#include "WorkspaceFeature/Paste/PasteValueTableView.h"
#include "WorkspaceFeature/Paste/PasteValueTreeView.h"
#include "../../OffscreenBenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>
#include <QScrollBar>

namespace {

using namespace WorkspaceFeature;
using HostPlatform::JsonValue;

PasteValueTable table100k()
{
    QList<QStringList> rows;
    rows.reserve(100'000);
    for (int i = 0; i < 100'000; ++i)
        rows.append({QString::number(i), u"customer-%1@example.test"_qs.arg(i % 991), u"paid"_qs, u"12.50"_qs});
    return PasteValueTable({u"id"_qs, u"email"_qs, u"status"_qs, u"total"_qs}, rows, QString());
}

PasteValueTree tree(int records)
{
    JsonValue::Array array;
    array.reserve(records);
    for (int i = 0; i < records; ++i)
        array.append(JsonValue(JsonValue::Object{{u"id"_qs, JsonValue(i)}, {u"name"_qs, JsonValue(u"item %1"_qs.arg(i))}}));
    return PasteValueTree(JsonValue(std::move(array)), {});
}

void BM_Table100k_ScrollPage(benchmark::State &state)
{
    PasteValueTableView view(table100k(), u"T"_qs);
    view.setShowsAll(true);
    view.resize(800, 600);
    view.show();
    for (auto _ : state) {
        QScrollBar *bar = view.verticalScrollBar();
        bar->setValue((bar->value() + bar->pageStep()) % bar->maximum());
        benchmark::DoNotOptimize(view.viewport()->grab().cacheKey()); // paints what is in view
    }
}

void BM_Table100k_More(benchmark::State &state)
{
    PasteValueTableView view(table100k(), u"T"_qs);
    view.resize(800, 600);
    view.show();
    for (auto _ : state) {
        view.pressMore();
        benchmark::DoNotOptimize(view.viewport()->grab().cacheKey()); // paints what is in view
    }
}

void BM_Tree100k_ScrollPage(benchmark::State &state)
{
    PasteValueTreeView view(tree(33'334), u"S"_qs); // 100,003 rows
    view.resize(800, 600);
    view.show();
    for (auto _ : state) {
        QScrollBar *bar = view.verticalScrollBar();
        bar->setValue((bar->value() + bar->pageStep()) % bar->maximum());
        benchmark::DoNotOptimize(view.viewport()->grab().cacheKey()); // paints what is in view
    }
}

void BM_Tree100k_Chevron(benchmark::State &state)
{
    PasteValueTreeView view(tree(33'334), u"S"_qs);
    view.resize(800, 600);
    view.show();
    for (auto _ : state) {
        view.toggle(1);
        benchmark::DoNotOptimize(view.viewport()->grab().cacheKey()); // paints what is in view
    }
}

void BM_Tree1M_NewQuery(benchmark::State &state)
{
    PasteValueTreeView view(tree(333'334), u"S"_qs); // 1,000,003 rows
    view.resize(800, 600);
    view.show();
    int n = 0;
    for (auto _ : state) {
        view.setQuery(u"item 1"_qs + QString::number(n++ % 10)); // a new query every time
        benchmark::DoNotOptimize(view.viewport()->grab().cacheKey()); // paints what is in view
    }
}

} // namespace

BENCHMARK(BM_Table100k_ScrollPage)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_Table100k_More)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_Tree100k_ScrollPage)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_Tree100k_Chevron)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_Tree1M_NewQuery)->Unit(benchmark::kMillisecond)->Iterations(10);

QUILLBOX_OFFSCREEN_BENCHMARK_MAIN()
