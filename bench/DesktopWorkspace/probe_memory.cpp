// What a large paste leaves behind, as a user would see it in a process monitor: the workspace
// shell is built as the application builds it and shown; the probe notes the resident memory
// idle, then for each of several heavy tools in turn opens the tool, hands it 5 MB of realistic
// text of its kind through the shell's table, waits for its work, clears the input and goes
// back Home ("closed again"), waits for the background work and notes the resident memory
// again. Beside the resident figure it gives the bytes the allocator holds in use, so that what
// a tool keeps alive can be told apart from freed memory the allocator has not given back.
// Run it under Xvfb; it prints a table and exits. Target: after every tool, within 100 MB of
// the idle figure.
//
// QELBENCH_TOOLS=json,logs limits the run to those tools (raw ids; "home" for Home's 20 MB line). QELBENCH_LEAVE=1 exits
// straight after the table, with what stays still allocated: under heaptrack it shows as leaked.

#include "QelBenchShell.h"
#include "QelGapProbe.h"
#include "ProcessStatus.h"

#include "DesktopWorkspace/Shell/QelToolRows.h"
#include "HostPlatform/LargeBuffers.h"

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QThreadPool>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

using namespace DesktopWorkspace;
using QuillboxBench::inUseMB;
using QuillboxBench::residentMB;

namespace {

constexpr qsizetype inputSize = 5 << 20;

// Lines made by `line(i)` until the text holds about 5 MB.
QString repeated(const QString &head, const std::function<QString(int)> &line, const QString &tail = {})
{
    QString text = head;
    for (int i = 0; text.size() < inputSize; ++i)
        text += line(i);
    return text + tail;
}

QString accessLogLine(int i)
{
    return QStringLiteral("10.0.%1.%2 - - [29/Dec/2026:09:%3:%4 +0000] \"GET /api/v1/items/%5?page=%6 HTTP/1.1\" %7 %8 "
                          "\"-\" \"Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36\"\n")
        .arg(i % 250)
        .arg(i % 199)
        .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(i % 60, 2, 10, QLatin1Char('0'))
        .arg(i)
        .arg(i % 17)
        .arg(i % 23 == 0 ? 500 : i % 7 == 0 ? 404 : 200)
        .arg(512 + i % 4096);
}

QString jsonRecord(int i)
{
    return QStringLiteral("{\"id\": %1, \"name\": \"user-%1\", \"email\": \"user%1@example.com\", \"active\": %2, "
                          "\"score\": %3.5, \"tags\": [\"a\", \"b\", \"c\"], \"address\": {\"city\": \"Lyon\", \"zip\": \"69%4\"}},\n")
        .arg(i)
        .arg(i % 2 ? u"true"_qs : u"false"_qs)
        .arg(i % 1000)
        .arg(i % 1000, 3, 10, QLatin1Char('0'));
}

QString jsonArray()
{
    QString text = repeated(u"[\n"_qs, jsonRecord);
    text.chop(2);
    return text + u"\n]\n"_qs;
}

struct Case
{
    ToolKind tool;
    std::function<void(QelvarWorkspace &)> paste;
};

QList<Case> cases()
{
    const auto through = [](ToolKind tool, std::function<QString()> make) {
        return Case{tool, [tool, make](QelvarWorkspace &w) { QelToolRows::setInput(w, tool, make()); }};
    };
    return {
        through(ToolKind::json, jsonArray),
        through(ToolKind::logs, [] { return repeated({}, accessLogLine); }),
        through(ToolKind::yaml,
                [] {
                    return repeated(u"items:\n"_qs, [](int i) {
                        return QStringLiteral("  - id: %1\n    name: user-%1\n    active: %2\n    tags: [a, b, c]\n"
                                              "    address:\n      city: Lyon\n      zip: \"69%3\"\n")
                            .arg(i)
                            .arg(i % 2 ? u"true"_qs : u"false"_qs)
                            .arg(i % 1000, 3, 10, QLatin1Char('0'));
                    });
                }),
        Case{ToolKind::diff,
             [](QelvarWorkspace &w) {
                 QelToolRows::setInput(w, ToolKind::diff, repeated({}, accessLogLine));
                 w.diff().setRight(repeated({}, [](int i) { return i % 50 == 7 ? u"changed line\n"_qs : accessLogLine(i); }));
             }},
        through(ToolKind::csv,
                [] {
                    return repeated(u"id,name,email,city,score,active\n"_qs, [](int i) {
                        return QStringLiteral("%1,user-%1,user%1@example.com,\"Lyon, FR\",%2.5,%3\n")
                            .arg(i)
                            .arg(i % 1000)
                            .arg(i % 2 ? u"true"_qs : u"false"_qs);
                    });
                }),
        through(ToolKind::secretScanner,
                [] {
                    return repeated({}, [](int i) {
                        return i % 400 == 3 ? QStringLiteral("deploy key=AKIAIOSFODNN7EXAMPLE%1 token=ghp_%2abcdefghijklmnopqrstuvwxyz0123\n")
                                                  .arg(i % 10)
                                                  .arg(i % 100000, 5, 10, QLatin1Char('0'))
                                            : accessLogLine(i);
                    });
                }),
        through(ToolKind::curl,
                [] {
                    return u"curl -X POST https://api.example.com/v1/items -H 'Content-Type: application/json' "
                           "-H 'Accept: application/json' -d '"_qs
                           + jsonArray() + u"'"_qs;
                }),
    };
}

// Until the runners' pool and the global pool have had nothing to do for half a second.
void settle()
{
    int quiet = 0;
    QuillboxBench::runUntil([&] {
        const bool idle = QelLatestWorkBase::pool()->activeThreadCount() == 0
                          && QThreadPool::globalInstance()->activeThreadCount() == 0;
        quiet = idle ? quiet + 1 : 0;
        return quiet >= 100;
    });
}

} // namespace

int main(int argc, char **argv)
{
    HostPlatform::configureAllocator();
    QApplication app(argc, argv);
    QuillboxBench::Shell shell;
    QelvarWorkspace &workspace = shell.workspace;
    QelvarShellView &view = shell.view;
    if (!shell.show({1200, 800}))
        std::printf("the window was not shown\n");
    settle();

    const QStringList only = qEnvironmentVariable("QELBENCH_TOOLS").split(u',', Qt::SkipEmptyParts);
    const double idle = residentMB();
    std::printf("idle: resident %.0f MB, in use %.0f MB\n", idle, inUseMB());
    std::printf("%-16s %10s %12s %12s %14s %12s\n", "tool", "before MB", "pasted MB", "cleared MB", "cleared-idle", "in use MB");
    std::fflush(stdout);
    double worst = 0;
    for (const Case &c : cases()) {
        if (!only.isEmpty() && !only.contains(c.tool.rawValue()))
            continue;
        const double before = residentMB();
        workspace.selectTool(c.tool);
        settle();
        c.paste(workspace);
        settle();
        const double pasted = residentMB();
        QelToolRows::clear(workspace, c.tool);
        settle();
        workspace.setPage(QelPage::paste());
        settle();
        QTest::qWait(1500);
        settle();
        const double cleared = residentMB();
        worst = std::max(worst, cleared - idle);
        std::printf("%-16s %10.0f %12.0f %12.0f %+14.0f %12.0f\n", qPrintable(c.tool.rawValue()), before, pasted, cleared,
                    cleared - idle, inUseMB());
        std::fflush(stdout);
    }
    // Home, last: a 20 MB single line pasted, then Clear Input.
    if (only.isEmpty() || only.contains(u"home"_qs)) {
        const double before = residentMB();
        workspace.setPage(QelPage::paste());
        settle();
        QString line = jsonArray();
        line.replace(u'\n', u' ');
        line += QString(20'000'000 - std::min<qsizetype>(line.size(), 20'000'000), u' ');
        workspace.receivePaste(line);
        line = QString();
        settle();
        QTest::qWait(1500);
        settle();
        const double pasted = residentMB();
        workspace.clearInput();
        settle();
        QTest::qWait(2500);
        settle();
        const double cleared = residentMB();
        worst = std::max(worst, cleared - idle);
        std::printf("%-16s %10.0f %12.0f %12.0f %+14.0f %12.0f\n", "home", before, pasted, cleared, cleared - idle, inUseMB());
        std::fflush(stdout);
    }
    std::printf("largest rise over idle after clearing: %.0f MB (target at most 100 MB)\n", worst);
    std::fflush(stdout);
    // Leaves with everything still alive, so that a heap profiler lists what stays as leaked.
    if (qEnvironmentVariableIsSet("QELBENCH_LEAVE"))
        std::exit(0);
#if defined(__GLIBC__)
    // What the allocator alone could still give back: the rest is held by live values.
    malloc_trim(0);
    std::printf("after a trim in the probe: resident %.0f MB, in use %.0f MB\n", residentMB(), inUseMB());
#endif
    // QELBENCH_MAPS=1: the mappings that hold the most, to tell the heap from the rest.
    if (qEnvironmentVariableIsSet("QELBENCH_MAPS")) {
        QFile maps(QStringLiteral("/proc/self/smaps"));
        if (maps.open(QIODevice::ReadOnly)) {
            QList<std::pair<qint64, QByteArray>> held;
            QByteArray mapping;
            for (const QByteArray &line : maps.readAll().split('\n')) {
                if (!line.isEmpty() && !line.contains(':'))
                    continue;
                if (line.startsWith("Rss:"))
                    held.append({line.mid(4).trimmed().split(' ').value(0).toLongLong(), mapping});
                else if (!line.isEmpty() && QByteArrayView(line).first(1) != " " && line.contains('-') && !line.endsWith("kB"))
                    mapping = line;
            }
            QFile rollup(QStringLiteral("/proc/self/smaps_rollup"));
            if (rollup.open(QIODevice::ReadOnly)) {
                for (const QByteArray &line : rollup.readAll().split('\n')) {
                    if (line.startsWith("AnonHugePages:") || line.startsWith("Anonymous:"))
                        std::printf("  %s\n", line.simplified().constData());
                }
            }
            std::sort(held.begin(), held.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
            for (qsizetype i = 0; i < std::min<qsizetype>(10, held.size()); ++i)
                std::printf("  %7lld kB  %s\n", held[i].first, held[i].second.constData());
        }
    }
    return 0;
}
