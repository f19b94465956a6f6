/*
 * Runs a QelTimestampToolView over a QelWorkbenchModel and checks its status line, table, copied
 * text and editor marks. Text goes in through the model, while the choices of view, zone, format
 * and compact dates go in through one shared state that outlives a single test, so init() sets it
 * back first. Reports, table texts and the marks of long texts arrive later through the event
 * loop, so the tests wait for a signal or poll before they compare. Expected marks and table texts
 * come from calling the scan directly on the test's own thread.
 */
#include "ScreenKit/QelCodeView.h"
#include "ScreenKit/QelDataTable.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelPaneState.h"
#include "ScreenKit/QelPushButton.h"
#include "ScreenKit/QelStatus.h"
#include "ScreenKit/QelTextArea.h"
#include "DesktopWorkspace/Tools/DevOps/QelTimestampToolView.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"

#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

using namespace DesktopWorkspace;
using namespace DesktopWorkspace::QelTimestampEngine;

namespace {

constexpr ToolKind tool = ToolKind::timestamps;

// Call this straight after the change that starts a scan. The spy sees only signals sent after it
// is made, so running the event loop in between could let the result pass unseen, and the wait
// would then fail after five seconds.
bool waitForResult(QelTimestampToolView &view)
{
    QSignalSpy published(view.result().notifier(), &QelLatestWorkBase::valueChanged);
    return published.wait(5000);
}

QelDevOpsViewState &state()
{
    return QelDevOpsViewState::shared();
}

// Five ISO times on lines of their own, then two Unix times sharing the sixth line: 7 finds in 2
// formats.
const QString sampleLog = QStringLiteral("a 2024-03-05T10:00:00Z\nb 2024-03-05T11:00:00Z\nc 2024-03-05T12:00:00Z\n"
                                   "d 2024-03-05T13:00:00Z\ne 2024-03-05T14:00:00Z\nt=1700000000 u=1700000001\n");

// Long enough for the editor to mark it beside the main thread.
QString longLog(const QString &tail)
{
    QString text;
    // The size is tested before a line is added, so the text ends at 30,000 characters or a little
    // more. The tail goes last, which keeps its finds behind those of the job lines.
    for (int i = 0; text.size() < 30'000; ++i)
        text += QStringLiteral("job %1 at 2024-03-05T14:07:09Z, retry %2\n").arg(i).arg(1700000000 + i);
    return text + tail;
}

// Both halves are needed: a scheduled restyle has not started its work yet, and started work has
// not delivered its marks. It can also hold before a new text is noticed, so callers add a
// condition on the marks themselves.
bool marksSettled(QelTextArea &editor)
{
    return !editor.restyleScheduled() && !editor.colouring().isWorking();
}

} // namespace

class TestQelTimestampToolView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void tableAndReplaced();
    void capIsSaid();
    void compactDates();
    void replacedLines();
    void longTextMarksLandFromThePool();
    void staleMarksAreDropped();
    void largeReportTableTextsLandFromThePool();
};

// Qt Test calls this before each test function. It matters because the tests leave the shared
// state changed, for example capIsSaid() ends with zone 0. The fixed locale gives the comma in
// "5,000".
void TestQelTimestampToolView::init()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    state().setStampView(0);
    state().setStampZone(1);
    state().setStampFormat(0);
    state().setStampCompact(false);
}

void TestQelTimestampToolView::tableAndReplaced()
{
    QelWorkbenchModel model;
    QelTimestampToolView view(model, state());
    // The pane state hangs on the content widget's environment; its value is the text that a copy
    // of the card gives.
    QelPaneState *pane = QelEnvironment::find<QelPaneStateKey>(view.content());
    model.setText(sampleLog, tool);
    QVERIFY(waitForResult(view));
    QCOMPARE(view.status()->text(), QStringLiteral("7 timestamps"));
    QCOMPARE(view.status()->facts(), QStringList{QStringLiteral("2 formats")});
    QCOMPARE(view.table()->rowCount(), 7);
    // Rows count from zero, so rows 0 to 4 are the ISO times and row 5 is the value after "t=".
    QCOMPARE(view.table()->cellAt(5, 1).text, QStringLiteral("UNIX S"));
    // the times are in UTC here, and both the column and the copy say so
    QVERIFY(pane->value()->startsWith(QStringLiteral("Found\tFormat\tUTC time\tLine\n")));
    QCOMPARE(view.table()->model()->columns().at(2).title, QStringLiteral("UTC time"));

    // No wait here: changing view or format works on the report already published, so status and
    // copied text must be right when the setter returns.
    state().setStampView(1);
    QCOMPARE(view.status()->text(), QStringLiteral("7 replaced"));
    QCOMPARE(view.status()->facts(), QStringList{QStringLiteral("ISO 8601 \u00b7 UTC")});
    // 1700000000 seconds is 22:13:20 UTC on 14 November 2023, and the second value is one second
    // later.
    QVERIFY(pane->value()->endsWith(QStringLiteral("t=2023-11-14T22:13:20Z u=2023-11-14T22:13:21Z\n")));
    state().setStampFormat(2);
    // The zone is gone from the fact, as a count of Unix seconds reads the same in every zone.
    QCOMPARE(view.status()->facts(), QStringList{QStringLiteral("Unix seconds")});

    // A shorter text waiting for its report is never cut by the older report's ranges.
    model.setText(sampleLog.left(10), tool);
    // The first 10 characters are "a 2024-03-", while the older report's ranges reach far past
    // that. The replaced view stays current until the new report is in.
    QCOMPARE(view.content()->currentWidget(), view.replaced());
    QVERIFY(waitForResult(view));

    // Blanks alone count as no text, and the empty state shows without a wait.
    model.setText(QStringLiteral("   "), tool);
    QCOMPARE(qobject_cast<QelEmptyState *>(view.content()->currentWidget())->titleLabel()->text(),
             QStringLiteral("Paste text with timestamps"));
    QCOMPARE(view.status()->text(), QString());
    // The fallback "x" makes a missing value fail too: the pane has to hold a value, and that
    // value has to be empty.
    QCOMPARE(pane->value().value_or(QStringLiteral("x")), QString());

    // The editor marks finds at once, before the table.
    model.setText(QStringLiteral("at 1700000000"), tool);
    QCOMPARE(view.editor()->text(), QStringLiteral("at 1700000000"));
}

void TestQelTimestampToolView::capIsSaid()
{
    QelWorkbenchModel model;
    QelTimestampToolView view(model, state());
    QString text;
    for (int i = 0; i < 6000; ++i)
        text += QStringLiteral("job %1 at 1700000000\n").arg(i);
    model.setText(text, tool);
    QVERIFY(waitForResult(view));
    // The status counts all 6,000 finds although the report's listing stops at 5,000.
    QCOMPARE(view.status()->text(), QStringLiteral("Showing 5,000 of 6,000 timestamps"));
    QCOMPARE(view.status()->facts(), QStringList{QStringLiteral("the first 5,000 are listed")});

    // with the machine's own zone the time column is the local time again
    state().setStampZone(0);
    // The title is polled, since the new column may come after the setter has returned.
    QTRY_COMPARE(view.table()->model()->columns().at(2).title, QStringLiteral("Local time"));
}

// Eight bare digits are not a find while compact dates are off, but the view names them as a
// candidate and offers a button to include them.
void TestQelTimestampToolView::compactDates()
{
    QelWorkbenchModel model;
    QelTimestampToolView view(model, state());
    model.setText(QStringLiteral("build 20240305 done"), tool);
    QVERIFY(waitForResult(view));
    QCOMPARE(view.status()->text(), QStringLiteral("0 timestamps"));
    QVERIFY(view.noneFound());
    QCOMPARE(view.noneFound()->detailLabel()->text(),
             QStringLiteral("\u201c20240305\u201d could be a date. Turn on compact dates to include it."));
    QVERIFY(view.compactButton());
    view.compactButton()->click();
    // The click starts another scan, so its report needs a wait of its own.
    QVERIFY(waitForResult(view));
    QCOMPARE(view.table()->rowCount(), 1);
    QCOMPARE(view.table()->cellAt(0, 1).text, QStringLiteral("COMPACT"));

    model.setText(QStringLiteral("nothing here"), tool);
    QVERIFY(waitForResult(view));
    // The button exists only with a candidate to offer; otherwise the accessor gives null, so test
    // it before use.
    QVERIFY(!view.compactButton());
}

void TestQelTimestampToolView::replacedLines()
{
    // The ranges are offset and length in the whole text, line breaks included: offset 2 is the X,
    // and offset 7 is the first Y, after the breaks at 5 and 6.
    const Replaced replaced{QStringLiteral("a X b\n\nYY\nc"), {{2, 1}, {7, 2}}};
    const QList<QelCodeLine> lines = QelTimestampToolView::replacedLines(replaced);
    QCOMPARE(lines.size(), 4);
    QCOMPARE(*std::get<QelCodeLine::Tokens>(lines[0].kind).tokens,
             (QList<QelToken>{{"a ", QelTone::Ink}, {"X", QelTone::String}, {" b", QelTone::Ink}}));
    // An empty line keeps its place with an empty token list, so the line numbers after it stay
    // right.
    QVERIFY(std::get<QelCodeLine::Tokens>(lines[1].kind).tokens->isEmpty());
    QCOMPARE(*std::get<QelCodeLine::Tokens>(lines[2].kind).tokens, (QList<QelToken>{{"YY", QelTone::String}}));
    // Ids count from 1, while the list index counts from 0.
    QCOMPARE(lines[3].id, 4);
}

void TestQelTimestampToolView::longTextMarksLandFromThePool()
{
    QelWorkbenchModel model;
    QelTimestampToolView view(model, state());
    QelTextArea &editor = *view.editor();
    // The spy needs a pointer that is not const, and it is set up before the text so that no
    // landing is missed.
    QSignalSpy landed(const_cast<QelLatestWorkBase *>(&editor.colouring()), &QelLatestWorkBase::valueChanged);
    const QString text = longLog(QStringLiteral("built 20240305\n"));
    model.setText(text, tool);
    QTRY_VERIFY_WITH_TIMEOUT(marksSettled(editor) && !editor.lastHighlights().isEmpty(), 10'000);
    // At least one published value shows that the marks came through the background work and were
    // not set directly.
    QVERIFY(!landed.isEmpty());
    // The same marks as the scan on the main thread gives, the first on the first find.
    QCOMPARE(editor.lastHighlights(), QelTimestampToolView::editorMarks(text, false));
    QCOMPARE(editor.lastHighlights().first().location, text.indexOf(u"2024-03-05T14:07:09Z"));
    QCOMPARE(editor.lastHighlights().first().length, 20);
    // The job lines write their dates with hyphens, so these eight digits match in the tail alone.
    const qsizetype compactAt = text.indexOf(u"20240305");
    const auto marksCompact = [&] {
        return std::ranges::any_of(editor.lastHighlights(), [&](const QelHighlight &h) { return h.location == compactAt; });
    };
    QVERIFY(!marksCompact());

    // Compact dates on: the editor marks them without another keystroke.
    state().setStampCompact(true);
    // The marks from before the switch could already look settled, so the compact find is part of
    // the condition.
    QTRY_VERIFY_WITH_TIMEOUT(marksSettled(editor) && marksCompact(), 10'000);
    QCOMPARE(editor.lastHighlights(), QelTimestampToolView::editorMarks(text, true));
}

void TestQelTimestampToolView::staleMarksAreDropped()
{
    QelWorkbenchModel model;
    QelTimestampToolView view(model, state());
    QelTextArea &editor = *view.editor();
    const QString first = longLog(QStringLiteral("first 1600000000\n"));
    // The two leading blanks move the finds: the first time sits at offset 9 in the first text and
    // at 11 here, so marks left over from the first text would show.
    const QString second = QStringLiteral("  ") + longLog(QString());
    model.setText(first, tool);
    // Restyling by hand starts the work now, so that it is still running when the second text
    // replaces the first.
    editor.restyle(); // the first text's marks are on their way
    QVERIFY(editor.colouring().isWorking());
    model.setText(second, tool);
    QTRY_VERIFY_WITH_TIMEOUT(marksSettled(editor) && !editor.lastHighlights().isEmpty(), 10'000);
    QCOMPARE(editor.lastHighlights(), QelTimestampToolView::editorMarks(second, false));
    QCOMPARE(editor.lastHighlights().first().location, second.indexOf(u"2024-03-05T14:07:09Z"));
}

void TestQelTimestampToolView::largeReportTableTextsLandFromThePool()
{
    QelWorkbenchModel model;
    QelTimestampToolView view(model, state());
    QelPaneState *pane = QelEnvironment::find<QelPaneStateKey>(view.content());
    // The times lie an hour apart, so the rows differ. The last is base + 2,999 * 3,600, or
    // 1,710,796,400 for the larger base, which still fits an int.
    const auto log = [](int base) {
        QString text;
        for (int i = 0; i < 3'000; ++i)
            text += QStringLiteral("job %1 done %2\n").arg(i).arg(base + i * 3600);
        return text;
    };
    // The order of the tests matters: the last row is read only once the row count is 3,000. That
    // count is under the listing limit of 5,000, so no find is left out.
    const auto tableShows = [&](const QString &text) {
        const Report report = scan(text, false);
        const QStringList localTimes = displayTexts(report.matches, QTimeZone::utc());
        return view.content()->currentWidget() == view.table() && view.table()->rowCount() == 3'000
               && view.table()->cellAt(0, 0).text == report.matches.first().text
               && view.table()->cellAt(2'999, 2).text == localTimes.last()
               && pane->value() == reportText(report.matches, QTimeZone::utc());
    };
    const QString first = log(1700000000);
    model.setText(first, tool);
    QVERIFY(waitForResult(view));
    // The report is published before the table's texts are ready, so the table is polled after the
    // wait.
    QTRY_VERIFY_WITH_TIMEOUT(tableShows(first), 10'000);

    // The Replaced view chosen while the table's texts of a new report are on their way: they
    // are dropped when they land, and the card keeps the replaced text.
    const QString second = log(1600000000);
    model.setText(second, tool);
    QVERIFY(waitForResult(view));
    QCOMPARE(view.status()->text(), QStringLiteral("3,000 timestamps"));
    state().setStampView(1);
    const std::optional<QString> replaced = pane->value();
    QVERIFY(replaced && replaced->startsWith(QStringLiteral("job 0 done 2020-09-13T12:26:40Z\n")));
    // A dropped result sends nothing to wait for, so the event loop runs for a while to give a
    // late one the chance to land.
    QTest::qWait(300);
    QCOMPARE(pane->value(), replaced);

    // Going back to the table has to make the second report's texts anew, as the earlier ones were
    // dropped.
    state().setStampView(0);
    QTRY_VERIFY_WITH_TIMEOUT(tableShows(second), 10'000);

    // Nor do they land on a text cleared meanwhile.
    model.setText(first, tool);
    QVERIFY(waitForResult(view));
    model.setText(QStringLiteral("   "), tool);
    QTest::qWait(300);
    QCOMPARE(pane->value().value_or(QStringLiteral("x")), QString());
    QCOMPARE(qobject_cast<QelEmptyState *>(view.content()->currentWidget())->titleLabel()->text(),
             QStringLiteral("Paste text with timestamps"));
}

// Widgets need the QApplication that QTEST_MAIN makes. The moc output is included below because
// the Q_OBJECT class lives in this source file.
QTEST_MAIN(TestQelTimestampToolView)
#include "tst_QelTimestampToolView.moc"
