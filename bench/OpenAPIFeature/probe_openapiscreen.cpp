// Main-thread stalls of the OpenAPI explorer screen, measured as a user would feel them: a
// 1 ms timer notes the longest gap between its ticks while the screen, with the 6.5 MB
// specification of 12,000 operations loaded, takes search keystrokes, endpoint selections, tab
// switches, a parameter edit and the opening of "Full specification", and while it imports a
// folder of 200 specifications (partial reports included). Run it under Xvfb; it prints the
// worst gap of each step and exits.

#include "../DesktopWorkspace/QelAPIBenchSpec.h"
#include "../DesktopWorkspace/QelGapProbe.h"

#include "OpenAPIFeature/Explorer/OpenAPIToolState.h"
#include "OpenAPIFeature/Tool/OpenAPIDisclosure.h"
#include "OpenAPIFeature/Tool/OpenAPIDocumentation.h"
#include "OpenAPIFeature/Tool/OpenAPIFolderOverview.h"
#include "OpenAPIFeature/Explorer/OpenAPINavigatorIndex.h"
#include "DesignSystem/CraftelColor.h"
#include "OpenAPIFeature/Tool/OpenAPISidebar.h"
#include "OpenAPIFeature/Tool/OpenAPIToolView.h"
#include "OpenAPIFeature/Tool/OpenAPIWorkspace.h"

#include "FilePlatform/PanelFileAccessService.h"
#include "FilePlatform/SystemClipboardService.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <functional>

using namespace OpenAPIFeature;

namespace {

void report(const char *step, const QuillboxBench::GapProbe &probe)
{
    std::printf("%-38s worst gap %7.1f ms  (CPU %5.1f ms)\n", step, probe.worst(), probe.worstCpu());
    std::fflush(stdout);
}

// Waits with the event loop running throughout: QTest::qWait sleeps 10 ms between rounds of
// events, and the probe counted that sleep as a stall.
void idle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

bool idleUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        idle(1);
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    auto files = std::make_shared<FilePlatform::PanelFileAccessService>();
    FilePlatform::SystemClipboardService clipboard;
    OpenAPIToolState state(files);
    OpenAPIToolView view(state, *files, clipboard, QString());
    view.resize(1280, 800);
    view.show();
    QuillboxBench::GapProbe probe;
    idle(300);

    const QString text = DesktopWorkspace::QelAPIBenchSpec::yamlSpec();
    probe.reset();
    QElapsedTimer loading;
    loading.start();
    view.setSpecification(text);
    if (!idleUntil([&] { return state.loaded().has_value(); }, 120000))
        return 1;
    const qint64 loadedAfter = loading.elapsed();
    idle(500);
    std::printf("specification: %.1f MB, %lld endpoints\n", double(text.toUtf8().size()) / 1e6,
                qlonglong(state.loaded()->endpoints.size()));
    std::printf("  loaded after                      %7lld ms\n", qlonglong(loadedAfter));
    report("loading the YAML specification", probe);

    QLineEdit *search = view.sidebar()->searchField();
    probe.reset();
    for (const QChar c : u"resources12"_qs) {
        QTest::keyClick(search, c.toLatin1());
        idle(30);
    }
    report("search keystrokes (11)", probe);
    probe.reset();
    for (int i = 0; i < 11; ++i) {
        QTest::keyClick(search, Qt::Key_Backspace);
        idle(30);
    }
    report("clearing the search (11)", probe);

    probe.reset();
    state.setSelectedID(u"POST /resources7/{id}"_qs);
    idle(100);
    report("first endpoint selection", probe);
    probe.reset();
    for (int n = 0; n < 10; ++n) {
        state.setSelectedID(u"GET /resources"_qs + QString::number(n * 500) + u"/{id}"_qs);
        idle(40);
    }
    report("selecting endpoints (10)", probe);

    probe.reset();
    for (const QString tab : {u"Responses"_qs, u"Docs"_qs, u"Code"_qs, u"Request"_qs}) {
        state.setDetailTab(tab);
        idle(40);
    }
    report("switching tabs (4)", probe);

    probe.reset();
    if (auto *pane = view.findChild<OpenAPIWorkspace *>()) {
        QLineEdit *field = pane->parameterFields().value(0);
        if (field)
            for (const QChar c : u"abc123"_qs) {
                QTest::keyClick(field, c.toLatin1());
                idle(30);
            }
    }
    report("editing a parameter (6 keys)", probe);

    state.setSelectedID(QString());
    idle(200);
    probe.reset();
    if (auto *overview = view.findChild<OpenAPIOverview *>()) {
        overview->sourceGroup()->setExpanded(true);
        idle(1500);
    }
    report("opening Full specification", probe);

    QTemporaryDir dir;
    for (int i = 0; i < 200; ++i) {
        QFile file(dir.filePath(QStringLiteral("specs/service%1/openapi.yaml").arg(i)));
        QDir().mkpath(QFileInfo(file).absolutePath());
        file.open(QIODevice::WriteOnly);
        QByteArray spec = "openapi: 3.0.3\ninfo:\n  title: Service " + QByteArray::number(i) + "\n  version: '1'\npaths:\n";
        for (int p = 0; p < 60; ++p)
            spec += "  /items" + QByteArray::number(p) + ":\n    get:\n      summary: Item " + QByteArray::number(p)
                    + "\n      responses:\n        '200':\n          description: ok\n";
        file.write(spec);
    }
    // Releasing 12,000 operations is measured on its own, apart from the import.
    probe.reset();
    view.setSpecification(QString());
    idle(300);
    report("emptying the text (drops the document)", probe);
    probe.reset();
    view.importURL(QUrl::fromLocalFile(dir.filePath(u"specs"_qs)));
    idleUntil([&] { return state.folder() && state.folder()->files.size() == 200; }, 120000);
    idle(300);
    report("200-file folder import", probe);

    // Where a report's time goes: the navigator's index of the whole folder, and its overview.
    QElapsedTimer clock;
    clock.start();
    const OpenAPINavigatorIndex index(*state.folder());
    std::printf("  navigator index of the folder        %7.1f ms\n", double(clock.nsecsElapsed()) / 1e6);
    clock.restart();
    delete new OpenAPIFolderOverview(*state.folder(), [](const QString &) {}, DesignSystem::CraftelColor::accent);
    std::printf("  folder overview built                %7.1f ms\n", double(clock.nsecsElapsed()) / 1e6);
    return 0;
}
