#include "ScreenKit/QelDataTable.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelPaneState.h"
#include "ScreenKit/QelStatus.h"
#include "ScreenKit/QelTextArea.h"
#include "DesignSystem/NumberedTextView.h"
#include "DesktopWorkspace/Tools/DevOps/QelStackTraceToolView.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"

#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

using namespace DesktopWorkspace;

namespace {

constexpr ToolKind tool = ToolKind::stackTrace;

const QString trace = QStringLiteral(
    "TypeError: boom\n"
    "    at /srv/node_modules/lib/index.js:4:2\n"
    "    at handler (/app/server.js:10:5)\n"
    "    at main (/app/main.js:2:1)\n");

bool waitForResult(QelStackTraceToolView &view)
{
    QSignalSpy published(view.result().notifier(), &QelLatestWorkBase::valueChanged);
    return published.wait(5000);
}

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
    void init() { QelDevOpsViewState::shared().setStackAllFrames(false); }
    void emptyAndNoFrames();
    void reportAndFilter();
};

void TestQelStackTraceToolView::emptyAndNoFrames()
{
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
    QCOMPARE(view.frames()->rowCount(), 2);
    QCOMPARE(view.frames()->cellAt(0, 1).text, QStringLiteral("handler"));
    QCOMPARE(view.thrownIn()->toolTip(), QStringLiteral("Thrown in <anonymous> \u00b7 lib/index.js:4"));
    QCOMPARE(pane->value().value_or(QString()),
             QStringLiteral("TypeError: boom\n1\thandler\tserver.js\t10:5\n2\tmain\tmain.js\t2:1"));

    // The thrown-in frame is a library frame: hidden here, yet its input line is marked.
    QCOMPARE(view.editor()->textView()->lineTints().keys(), QList<int>{2});
    QCOMPARE(view.frames()->rowBackground(0), std::nullopt);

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
    QCOMPARE(view.frames()->rowCount(), 3);
    QCOMPARE(view.frames()->cellAt(0, 1).text, QStringLiteral("ratio"));
    QCOMPARE(view.frames()->cellAt(1, 1).text, QStringLiteral("Another trace (Java): IllegalStateException"));
    QCOMPARE(view.frames()->cellAt(1, 2).text, QStringLiteral("not ready"));
    QCOMPARE(view.frames()->cellAt(2, 1).text, QStringLiteral("App.load"));
}

QTEST_MAIN(TestQelStackTraceToolView)
#include "tst_QelStackTraceToolView.moc"
