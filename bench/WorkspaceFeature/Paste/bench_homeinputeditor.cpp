// A keystroke at the end of a 20 MB Home text: the key, the edit signal the owner binds to,
// and the repaint (target 16 ms). The owner reads the editor's text when it needs it; a copy
// kept in the owner would make every next edit copy all 40 MB.

#include "WorkspaceFeature/Paste/HomeInputEditor.h"
#include "../../OffscreenBenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>

namespace {

using WorkspaceFeature::HomeInputEditor;

QString twentyMegabytes()
{
    const QString line = u"2024-05-01T10:00:00Z INFO request handled method=GET path=/api/items/17 status=200\n"_qs;
    return line.repeated(20'000'000 / line.size());
}

void BM_HomeInputEditor_KeystrokeAtEnd(benchmark::State &state)
{
    HomeInputEditor editor;
    qsizetype bound = 0;
    QObject::connect(&editor, &HomeInputEditor::modelTextChanged, &editor, [&] { bound = editor.text().size(); });
    editor.resize(1000, 700);
    editor.show();
    editor.setText(twentyMegabytes());
    QCoreApplication::processEvents();
    QTest::keyClick(&editor, Qt::Key_End, Qt::ControlModifier);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        QTest::keyClick(&editor, Qt::Key_X);
        editor.repaint();
    }
    benchmark::DoNotOptimize(bound);
}

} // namespace

BENCHMARK(BM_HomeInputEditor_KeystrokeAtEnd)->Unit(benchmark::kMillisecond)->Iterations(50);

QUILLBOX_OFFSCREEN_BENCHMARK_MAIN()
