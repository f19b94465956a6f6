/*
 * Puts stack traces into the workbench model and checks what the view makes of them: status,
 * facts, frame table, thrown-in label and marked input lines. Reading a trace finishes after
 * setText returns, so a test waits for the published result before it looks at the screen. Blank
 * input and the all-frames switch take effect at once and need no wait. That switch lives in a
 * state object shared by every view here, so it is reset before each test.
 */
#include "ScreenKit/QelDataTable.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelPaneState.h"
#include "ScreenKit/QelStatus.h"
#include "ScreenKit/QelTextArea.h"
#include "DesignSystem/NumberedTextView.h"
#include "DesktopWorkspace/Tools/DevOps/QelStackTraceToolView.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"

#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

using namespace DesktopWorkspace;

namespace {

constexpr ToolKind tool = ToolKind::stackTrace;

// One header and three frames. The frame under node_modules counts as library code and the two
// under /app as the user's, which gives the 2 of 3 expected below.
const QString trace = QStringLiteral(
    "TypeError: boom\n"
    "    at /srv/node_modules/lib/index.js:4:2\n"
    "    at handler (/app/server.js:10:5)\n"
    "    at main (/app/main.js:2:1)\n");

// The spy is created after setText, so this works only for a result published later from the event
// loop. One sent inside setText would be missed, and the wait would return false after five
// seconds. Call it once after each text that has to be read.
bool waitForResult(QelStackTraceToolView &view)
{
    QSignalSpy published(view.result().notifier(), &QelLatestWorkBase::valueChanged);
    return published.wait(5000);
}

// An empty string means that the current page is not an empty state, which is also the case when a
// report is showing.
QString emptyTitle(const QelStackTraceToolView &view)
{
    auto *empty = qobject_cast<QelEmptyState *>(view.content()->currentWidget());
    return empty ? empty->titleLabel()->text() : QString();
}

} // namespace

class TestQelStackTraceToolView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init before each test function and each data row. Without it, the switch that
    // reportAndFilter leaves on would add library frames to the rows expected later.
    void init() { QelDevOpsViewState::shared().setStackAllFrames(false); }
    void emptyAndNoFrames();
    void reportAndFilter();
    void runtimesReportsShown_data();
    void runtimesReportsShown();
};

void TestQelStackTraceToolView::emptyAndNoFrames()
{
    // The default locale is set before the view is built, so that text depending on it does not
    // change with the machine's settings.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QelWorkbenchModel model;
    QelStackTraceToolView view(model, QelDevOpsViewState::shared());
    QCOMPARE(emptyTitle(view), QStringLiteral("Paste a stack trace"));
    QCOMPARE(view.status()->text(), QString());

    model.setText(QStringLiteral("hello there"), tool);
    // Nothing shows before the first reading of a new screen.
    QCOMPARE(emptyTitle(view), QString());
    QVERIFY(waitForResult(view));
    QCOMPARE(emptyTitle(view), QStringLiteral("No stack frames found"));
    QCOMPARE(view.status()->text(), QStringLiteral("No frames found"));

    // White space alone counts as no input, so the first page returns without waiting for a
    // result.
    model.setText(QStringLiteral("  \n"), tool);
    QCOMPARE(emptyTitle(view), QStringLiteral("Paste a stack trace"));
}

void TestQelStackTraceToolView::reportAndFilter()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QelWorkbenchModel model;
    QelStackTraceToolView view(model, QelDevOpsViewState::shared());
    QelPaneState *pane = QelEnvironment::find<QelPaneStateKey>(view.content());
    QVERIFY(pane);
    model.setText(trace, tool);
    QVERIFY(waitForResult(view));
    QCOMPARE(view.status()->text(), QStringLiteral("TypeError"));
    QCOMPARE(view.status()->facts(), QStringList{QStringLiteral("2 of 3 frames are yours")});
    // The table starts with the user's frames only, so handler is row 0 although it is the second
    // frame of the trace.
    QCOMPARE(view.frames()->rowCount(), 2);
    QCOMPARE(view.frames()->cellAt(0, 1).text, QStringLiteral("handler"));
    // The frame has no function name and is shown as <anonymous>. Its path starts after
    // node_modules and its column is left out.
    QCOMPARE(view.thrownIn()->toolTip(), QStringLiteral("Thrown in <anonymous> \u00b7 lib/index.js:4"));
    // The copied text follows the filter: the header line, then the visible rows numbered from 1,
    // with tabs between the columns.
    QCOMPARE(pane->value().value_or(QString()),
             QStringLiteral("TypeError: boom\n1\thandler\tserver.js\t10:5\n2\tmain\tmain.js\t2:1"));

    // The thrown-in frame is a library frame: hidden here, yet its input line is marked.
    QCOMPARE(view.editor()->textView()->lineTints().keys(), QList<int>{2});
    QCOMPARE(view.frames()->rowBackground(0), std::nullopt);

    // The rows are rebuilt from the result already held. Row 0 is now the library frame that
    // threw, so it gets the background that no visible row had before.
    QelDevOpsViewState::shared().setStackAllFrames(true);
    QCOMPARE(view.frames()->rowCount(), 3);
    QVERIFY(view.frames()->rowBackground(0).has_value());
    QCOMPARE(view.status()->facts(), QStringList{QStringLiteral("3 frames")});

    // Without a header the count is the status, in green.
    model.setText(QStringLiteral("    at main (/app/main.js:2:1)"), tool);
    QVERIFY(waitForResult(view));
    QCOMPARE(view.status()->text(), QStringLiteral("1 frame"));

    // A Rust panic is shown where the runtime says it panicked, in the user's frame below the
    // standard library's panic machinery.
    model.setText(QStringLiteral("thread 'main' (8619) panicked at p.rs:1:50:\nbad port\nstack backtrace:\n"
                                 "   0: __rustc::rust_begin_unwind\n"
                                 "             at /rustc/5980/library/std/src/panicking.rs:689:5\n"
                                 "   1: p::parse_port\n             at ./p.rs:1:50\n"
                                 "   2: p::main\n             at ./p.rs:2:21\n"),
                  tool);
    QVERIFY(waitForResult(view));
    QCOMPARE(view.thrownIn()->toolTip(), QStringLiteral("Thrown in p::parse_port \u00b7 p.rs:1:50"));
    QCOMPARE(view.editor()->textView()->lineTints().keys(), QList<int>{6});

    // Traces pasted one after another: the first is the headline, each other one under its
    // own heading with its runtime and exception.
    model.setText(QStringLiteral("Traceback (most recent call last):\n  File \"/app/z.py\", line 2, in ratio\n"
                                 "    return a / b\nZeroDivisionError: division by zero\n"
                                 "Exception in thread \"main\" java.lang.IllegalStateException: not ready\n"
                                 "\tat App.load(App.java:2)\n"),
                  tool);
    QVERIFY(waitForResult(view));
    QCOMPARE(view.status()->text(), QStringLiteral("ZeroDivisionError"));
    // The heading of the second trace takes up a row of its own, so two frames make three rows.
    // Its exception name loses the package, and its message goes in the next column.
    QCOMPARE(view.frames()->rowCount(), 3);
    QCOMPARE(view.frames()->cellAt(0, 1).text, QStringLiteral("ratio"));
    QCOMPARE(view.frames()->cellAt(1, 1).text, QStringLiteral("Another trace (Java): IllegalStateException"));
    QCOMPARE(view.frames()->cellAt(1, 2).text, QStringLiteral("not ready"));
    QCOMPARE(view.frames()->cellAt(2, 1).text, QStringLiteral("App.load"));
}

namespace {

// A file that can't be opened gives an empty string, and the test checks for that before it uses
// the text. The directory macro must expand to a string literal, since it is joined to the rest of
// the path at compile time.
QString capturedTrace(const char *name)
{
    QFile file(QStringLiteral(QUILLBOX_SOURCE_DIR "/tests/Engines/Log/data/traces/") + QString::fromUtf8(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

void TestQelStackTraceToolView::runtimesReportsShown_data()
{
    // What the screen shows of a runtime's own report with "My code" chosen: the exception,
    // the frame it was thrown in and its place (a frame that names no file by its function
    // alone), the rows of the table and what they count.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("thrown");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("facts");
    QTest::addRow("go, the panicking goroutine's method") << capturedTrace("service.go.txt") << "panic"
        << "Thrown in github.com/acme/shop/internal/cart.(*Service).Total \u00b7 /home/dev/shop/internal/cart/service.go:9"
        << QStringList{"github.com/acme/shop/internal/cart.(*Service).Total", "main.main"} << "2 of 2 frames are yours";
    // Headings of sub-exceptions are rows but not frames: six rows here are two headings and the
    // four frames counted as the user's. The throwing frame is in the standard library, so it is
    // named in the label but missing from the rows.
    QTest::addRow("python exception group") << capturedTrace("taskgroup.py.txt") << "ExceptionGroup"
        << "Thrown in __aexit__ \u00b7 /root/.pyenv/versions/3.11.7/lib/python3.11/asyncio/taskgroups.py:145"
        << QStringList{"main", "<module>", "Sub-exception: ValueError", "fetch", "Sub-exception: KeyError", "save"}
        << "4 of 8 frames are yours";
    // No frame names a file, so the label ends after the function. Namespaces are cut from the
    // names: Shop.Orders.Program.Main is shown as Program.Main.
    QTest::addRow(".NET without its symbols")
        << QStringLiteral("Unhandled exception. System.InvalidOperationException: Sequence contains no elements\n"
                          "   at System.Linq.ThrowHelper.ThrowNoElementsException()\n"
                          "   at Shop.Orders.Program.Main(String[] args)\n")
        << "InvalidOperationException" << "Thrown in ThrowHelper.ThrowNoElementsException"
        << QStringList{"Program.Main"} << "1 of 2 frames are yours";
    // The async* mark is not part of the function name, and a frame with nothing before the @ is
    // listed as <anonymous>.
    QTest::addRow("firefox, an awaited frame")
        << QStringLiteral("TypeError: cart is undefined\nasync*checkout@https://shop.example.com/static/cart.js:5:10\n"
                          "@https://shop.example.com/static/cart.js:7:9\n")
        << "TypeError" << "Thrown in checkout \u00b7 https://shop.example.com/static/cart.js:5"
        << QStringList{"checkout", "<anonymous>"} << "2 of 2 frames are yours";
}

void TestQelStackTraceToolView::runtimesReportsShown()
{
    QFETCH(QString, text);
    QFETCH(QString, status);
    QFETCH(QString, thrown);
    QFETCH(QStringList, rows);
    QFETCH(QString, facts);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Stops the row when a captured trace could not be read, instead of letting the wait for a
    // result fail with no hint of the cause.
    QVERIFY(!text.isEmpty());
    QelWorkbenchModel model;
    QelStackTraceToolView view(model, QelDevOpsViewState::shared());
    model.setText(text, tool);
    QVERIFY(waitForResult(view));
    QCOMPARE(view.status()->text(), status);
    QCOMPARE(view.thrownIn()->toolTip(), thrown);
    QStringList shown;
    // Column 1 holds the function name of a frame or the text of a heading, so headings are
    // compared in their place among the frames.
    for (int row = 0; row < view.frames()->rowCount(); ++row)
        shown.append(view.frames()->cellAt(row, 1).text);
    QCOMPARE(shown, rows);
    // Comparing the whole list also checks that the count is the only fact shown.
    QCOMPARE(view.status()->facts(), QStringList{facts});
}

// This defines main, as the other test does, so each must be built as its own program. The include
// below brings in the moc code for a Q_OBJECT class declared in a source file.
QTEST_MAIN(TestQelStackTraceToolView)
#include "tst_QelStackTraceToolView.moc"
