// The card over a real log report, driven as a user would and photographed at each step:
// for looking at the log filter bar, the table and the entry detail under a display (not a test).
//
//   log_table_window [--dark] [--large] [--out=DIR]
//
// The default log is 300 mixed JSON and text entries with one Java stack trace; --large is a
// 20 MB log of about 150,000 entries. Each step prints the longest gap of a 1 ms timer and
// the main thread's processor time within it.

#include "MainThreadProbe.h"

#include "HostPlatform/LargeBuffers.h"

#include "WorkspaceFeature/Paste/LogFilterBar.h"
#include "WorkspaceFeature/Paste/LogTable.h"
#include "WorkspaceFeature/Paste/PasteCard.h"
#include "WorkspaceFeature/Paste/PasteLogEntryDetail.h"
#include "WorkspaceFeature/Paste/Session/PasteSession.h"
#include "Engines/Recognition/PipelineImageOCR.h"

#include "DesignSystem/CraftelAppearance.h"
#include "DesignSystem/LibraryButton.h"
#include "FilePlatform/SystemClipboardService.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdio>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;

namespace {

// Entries are built from their index alone, so two runs give the same text. The service, level and
// status lists have 3, 5 and 7 items, so their combinations repeat only after 105 entries. An
// input below 18 entries holds no stack trace.
QString mixedLog(int entries)
{
    static const char *services[] = {"checkout", "search", "auth"};
    static const char *levels[] = {"INFO", "DEBUG", "WARN", "ERROR", "INFO"};
    static const int statuses[] = {200, 201, 304, 404, 500, 200, 429};
    QString text;
    for (int i = 0; i < entries; ++i) {
        // Entries lie one millisecond apart: index 61234 gives 12:01:01.234.
        const QString time = u"2026-01-15T12:%1:%2.%3Z"_s.arg((i / 60000) % 60, 2, 10, QChar(u'0'))
                                 .arg((i / 1000) % 60, 2, 10, QChar(u'0'))
                                 .arg(i % 1000, 3, 10, QChar(u'0'));
        const QString service = QString::fromLatin1(services[i % 3]);
        // Index 17 would otherwise be a plain text line, as 17 % 3 is 2. Its trace adds four
        // continuation lines, so 300 entries make 304 lines.
        if (i == 17) {
            text += time + u" ERROR service=checkout java.lang.IllegalStateException: cart is empty\n"
                           "\tat com.example.shop.Cart.total(Cart.java:42)\n"
                           "\tat com.example.shop.CheckoutController.submit(CheckoutController.java:88)\n"
                           "\tat org.springframework.web.servlet.FrameworkServlet.service(FrameworkServlet.java:897)\n"
                           "\tat java.base/java.lang.Thread.run(Thread.java:833)\n"_s;
        } else if (i % 3 == 1) {
            // The first arg call fills %1 to %3 together, then each later call fills the lowest
            // marker left. Index 4 gives level info, service search, status 500 and duration 4.
            // The index % 3 test makes every JSON entry a search entry.
            text += u"{\"time\":\"%1\",\"level\":\"%2\",\"service\":\"%3\",\"msg\":\"GET /api/items/%4\",\"status\":%5,"
                    "\"duration_ms\":%6,\"region\":\"eu-west\"}\n"_s.arg(time, QString::fromLatin1(levels[i % 5]).toLower(), service)
                        .arg(i)
                        .arg(statuses[i % 7])
                        .arg(i % 250);
        } else {
            text += u"%1 %2 request handled service=%3 method=POST path=/api/orders/%4 status=%5 duration=%6ms\n"_s
                        .arg(time, QString::fromLatin1(levels[i % 5]), service)
                        .arg(i)
                        .arg(statuses[i % 7])
                        .arg(i % 250);
        }
    }
    return text;
}

QString largeLog()
{
    QString text;
    // The same 300 entries are repeated, so times start over and a trace recurs in each chunk. The
    // size is checked before a chunk is added, so the text ends less than one chunk above the
    // limit.
    for (int chunk = 0; text.size() < 19'900'000; ++chunk)
        text += mixedLog(300);
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    HostPlatform::configureAllocator(); // as the application does
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const bool dark = arguments.contains(u"--dark"_s);
    auto &appearance = DesignSystem::CraftelAppearance::instance();
    appearance.setChoice(dark ? DesignSystem::CraftelAppearanceChoice::dark : DesignSystem::CraftelAppearanceChoice::light);
    app.setPalette(DesignSystem::CraftelAppearance::palette(DesignSystem::CraftelAppearance::effective()));
    QString out;
    // With several --out= arguments the last one wins, and an empty value means no pictures are
    // saved.
    for (const QString &argument : arguments)
        if (argument.startsWith(u"--out="_s))
            out = argument.mid(6);
    if (!out.isEmpty())
        QDir().mkpath(out);

    // The session holds pointers to the clipboard and the recognizer, and the card refers to the
    // session. Declared in this order, the window and its card are destroyed first and the
    // services last.
    FilePlatform::SystemClipboardService clipboard;
    PipelineImageOCR recognizer;
    PasteSession session(QString(), {&clipboard, &recognizer});
    QWidget window;
    window.resize(900, 860);
    window.setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(16, 16, 16, 16);
    PasteCard::Options options;
    options.placeholder = u"Paste anything"_s;
    options.maxResultHeight = 800;
    options.showsScene = false;
    auto *card = new PasteCard(session, clipboard, options, &window);
    layout->addWidget(card, 0, Qt::AlignTop);
    layout->addStretch(1);
    window.show();

    Probe probe;
    int shot = 0;
    // The first wait lets pending work finish before timing starts. The probe sees a gap only at
    // the next tick, so the wait after the action is needed to record it. The CPU figure is a
    // maximum of its own and may come from other ticks than the longest gap.
    const auto step = [&](const char *what, const std::function<void()> &action, int settleMs = 300) {
        settle(60);
        probe.start();
        action();
        settle(settleMs);
        const double longest = probe.stop();
        std::printf("%s: longest main-thread gap %.1f ms (CPU %.1f ms, from %.3f s)\n", what, longest, probe.worstCpu,
                    probe.worstBegan);
        // The picture is taken after the probe stops, so drawing and saving it are not measured.
        if (!out.isEmpty())
            window.grab().save(u"%1/%2-%3.png"_s.arg(out).arg(++shot, 2, 10, QChar(u'0')).arg(dark ? u"dark"_s : u"light"_s));
    };
    // A missing button is only printed, and the run goes on with the next step.
    const auto click = [&](const QString &name) {
        if (auto *button = card->findChild<QAbstractButton *>(name))
            QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        else
            std::printf("  (no %s)\n", qPrintable(name));
    };
    // Looked up anew at each use, since the card may replace its table; null when there is none.
    const auto table = [&] { return card->findChild<LogTable *>(); };

    // Read before the paste, so that the wait below can tell the new analysis from an earlier one.
    // The text is also built here, outside the timed step.
    const int analysis = session.analysisRevision();
    const QString text = arguments.contains(u"--large"_s) ? largeLog() : mixedLog(300);
    step("paste until shown", [&] {
        session.replaceContent(text, std::nullopt);
        // The wait's result is not checked: after 60 seconds without a table the later steps still
        // run.
        settleUntil([&] { return session.analysisRevision() > analysis && card->findChild<LogTable *>(); }, 60000);
    }, 800);
    step("chip 4xx", [&] { click(u"logs.filter.4xx"_s); });
    step("chip Error", [&] { click(u"logs.filter.Error"_s); });
    step("Clear", [&] { click(u"logs.filter.clear"_s); });
    step("Show all", [&] { click(u"logs.showAll"_s); });

    step("expand the trace entry", [&] {
        LogTable *lines = table();
        if (!lines)
            return;
        const QList<qsizetype> &shown = lines->shownIndices();
        // i is a line of the view, while shown[i] is the index of its entry in rows().
        for (qsizetype i = 0; i < shown.size(); ++i) {
            if (lines->rows()[shown[i]].stackTrace) {
                lines->view()->scrollToLine(int(i));
                // The card's own scrolling may have the table's top out of sight after "Show all".
                if (auto *area = card->findChild<QScrollArea *>(u"paste.scroll"_s))
                    area->ensureWidgetVisible(lines->view(), 0, 0);
                // The line's rectangle is read only after the scrolling has been processed,
                // because the click needs its final place in the viewport.
                settle(30);
                const QRect rect = lines->view()->lineRect(int(i));
                QTest::mouseClick(lines->view()->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + 300, rect.top() + 12));

                break;
            }
        }
    }, 500);
    step("hide library frames", [&] { click(u"logs.libraryFrames"_s); });
    step("Raw", [&] { click(u"logs.view.raw"_s); });
    step("Parsed, then Only <service>", [&] {
        click(u"logs.view.parsed"_s);
        // Lets the switch to the parsed view be handled before the next button is looked up.
        settle(50);
        click(u"logs.onlyService"_s);
    });
    step("Clear", [&] { click(u"logs.filter.clear"_s); });
    step("collapse, then Shift-click lines 2 and 4", [&] {
        LogTable *lines = table();
        if (!lines)
            return;
        // Toggling the open entry closes it.
        if (lines->expanded())
            lines->toggle(*lines->expanded());
        if (auto *area = card->findChild<QScrollArea *>(u"paste.scroll"_s))
            area->ensureWidgetVisible(lines->view(), 0, 0);
        lines->view()->verticalScrollBar()->setValue(0);
        settle(30);
        // Lines count from zero, so these are the third and fifth shown.
        for (const int line : {2, 4})
            QTest::mouseClick(lines->view()->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                              lines->view()->lineRect(line).center());
    });
    step("search \"/api/items/1\", next match", [&] {
        session.setSearchVisible(true);
        session.setQuery(u"/api/items/1"_s);
        // Stepping waits until the search has a current line. Entries 1, 10 and 13 are among those
        // that match.
        settleUntil([&] { return table() && table()->currentLine() >= 0; }, 5000);
        card->stepMatch(1);
    }, 600);
    // No app.exec() is needed, as events ran inside the waits.
    return 0;
}
