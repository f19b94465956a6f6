// What Quick Paste gives back, as a user would see it in a process monitor: the panel is made
// and shown once empty, and the probe notes the resident memory idle. Then, three times over,
// a 19 MB text is put on the clipboard, the panel opens on it as the shortcut opens it, its
// card is drawn and its background work waited for ("open"); the panel is closed and, once
// the work has settled, the resident memory is noted again ("closed"). Beside the resident
// figure it gives the bytes the allocator holds in use, so that what the panel keeps alive
// can be told apart from freed memory the allocator has not given back.
// Run it under Xvfb; it prints a table and exits with 1 when a closed figure is over the
// target: within 100 MB of the idle one.
//
// QELBENCH_KIND=json|log|line picks the text: a JSON array of records (the default), an
// access log, or a single 19 MB line of JSON. QELBENCH_LEAVE=1 exits straight after the
// table, with what stays still allocated: under heaptrack it shows as leaked.

#include "WorkspaceFeature/Paste/Session/PasteSession.h"
#include "WorkspaceFeature/QuickPaste/QuickPasteController.h"
#include "WorkspaceFeature/QuickPaste/QuickPastePanel.h"

#include "AppContracts/ClipboardService.h"
#include "HostPlatform/LargeBuffers.h"
#include "HostPlatform/UserDefaults.h"

#include "ProcessStatus.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;
using QuillboxBench::inUseMB;
using QuillboxBench::residentMB;

namespace {

constexpr qsizetype inputSize = 19'000'000;

class HeldClipboard final : public AppContracts::ClipboardService
{
public:
    QString text;
    std::optional<QString> readString() const override { return text; }
    void writeString(const QString &value) override { text = value; }
    QImage readImage() const override { return {}; }
    QList<QUrl> readFileURLs() const override { return {}; }
};

// A slightly different text each round, so that nothing is shared between the rounds.
QString sample(const QString &kind, int round)
{
    QString text;
    text.reserve(inputSize + 256);
    if (kind == u"log") {
        for (int i = 0; text.size() < inputSize; ++i)
            text += QStringLiteral("10.0.%1.%2 - - [29/Dec/2026:09:%3:%4 +0000] \"GET /api/v1/items/%5 HTTP/1.1\" %6 %7\n")
                        .arg(i % 250)
                        .arg(round)
                        .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                        .arg(i % 60, 2, 10, QLatin1Char('0'))
                        .arg(i)
                        .arg(i % 23 == 0 ? 500 : 200)
                        .arg(512 + i % 4096);
        return text;
    }
    const QString separator = kind == u"line" ? u","_s : u",\n"_s;
    text += u"["_s;
    for (int i = 0; text.size() < inputSize; ++i) {
        if (i)
            text += separator;
        text += QStringLiteral("{\"id\":%1,\"round\":%2,\"name\":\"user-%1\",\"email\":\"user%1@example.com\",\"active\":%3,"
                               "\"tags\":[\"a\",\"b\"],\"address\":{\"city\":\"Lyon\",\"zip\":\"69%4\"}}")
                    .arg(i)
                    .arg(round)
                    .arg(i % 2 ? u"true"_s : u"false"_s)
                    .arg(i % 1000, 3, 10, QLatin1Char('0'));
    }
    return text + u"]\n"_s;
}

// Until the global pool has had nothing to do for half a second, and the events are handled.
void settle()
{
    int quiet = 0;
    QElapsedTimer clock;
    clock.start();
    while (quiet < 100 && clock.elapsed() < 120'000) {
        QTest::qWait(5);
        quiet = QThreadPool::globalInstance()->activeThreadCount() == 0 ? quiet + 1 : 0;
    }
}

} // namespace

int main(int argc, char **argv)
{
    HostPlatform::configureAllocator();
    QApplication app(argc, argv);
    QTemporaryDir folder;
    HostPlatform::UserDefaults defaults(folder.filePath(u"defaults.ini"_s));
    HeldClipboard clipboard;
    QuickPasteController controller({&defaults, &clipboard, nullptr});
    const QString kind = qEnvironmentVariable("QELBENCH_KIND", u"json"_s);

    controller.showEmpty();
    settle();
    controller.hide();
    settle();
    QTest::qWait(1500);
    const double idle = residentMB();
    std::printf("Quick Paste, a %.0f MB %s text, opened and closed three times\n", inputSize / 1e6, qPrintable(kind));
    std::printf("idle: resident %.0f MB, in use %.0f MB\n", idle, inUseMB());
    std::printf("%-6s %10s %12s %14s %12s\n", "round", "open MB", "closed MB", "closed-idle", "in use MB");
    std::fflush(stdout);

    double worst = 0;
    for (int round = 1; round <= 3; ++round) {
        clipboard.text = sample(kind, round);
        controller.show(true);
        QElapsedTimer clock;
        clock.start();
        while (!controller.session().report() && clock.elapsed() < 120'000)
            QTest::qWait(10);
        settle();
        const double open = residentMB();
        controller.hide();
        clipboard.text.clear();
        clipboard.text.squeeze();
        settle();
        QTest::qWait(1500);
        settle();
        const double closed = residentMB();
        worst = std::max(worst, closed - idle);
        std::printf("%-6d %10.0f %12.0f %+14.0f %12.0f\n", round, open, closed, closed - idle, inUseMB());
        std::fflush(stdout);
    }
    std::printf("largest rise over idle after closing: %.0f MB (target at most 100 MB)\n", worst);
    std::fflush(stdout);
    if (qEnvironmentVariableIsSet("QELBENCH_LEAVE"))
        std::exit(worst <= 100 ? 0 : 1);
#if defined(__GLIBC__)
    malloc_trim(0);
    std::printf("after a trim in the probe: resident %.0f MB, in use %.0f MB\n", residentMB(), inUseMB());
#endif
    std::fflush(stdout);
    return worst <= 100 ? 0 : 1;
}
