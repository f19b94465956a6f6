/*
 * Drives the cron page through typed keys, the preset menu, chips and the model, and compares what
 * it shows with the report the engine gives for the same text and time. The model holds the text;
 * the page writes typed input to it and follows changes made from outside. The page gets its time
 * from a function handed to it, which lets a test move the clock and then call tick(). Widgets
 * inside the result are found by object name, so names such as "cron.runs" are part of what the
 * tests rely on.
 */
#include "ScreenKit/QelDataTable.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelPaneState.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelQueryField.h"
#include "ScreenKit/QelStatus.h"
#include "DesktopWorkspace/Tools/DevOps/QelCronEngine.h"
#include "DesktopWorkspace/Tools/DevOps/QelCronToolView.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsToolView.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsViews.h"
#include "DesktopWorkspace/Tools/Utility/QelUtilityModel.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QTest>
#include <QTimer>

using namespace DesktopWorkspace;

namespace {

// A clock the test moves by hand: the page must not read the real time.
struct FakeClock
{
    // Ten minutes before the 9:00 run of a Monday. It is in the system zone because the reports
    // these tests compare with are made for that zone, so the texts agree on any host.
    QDateTime now = QDateTime(QDate(2024, 6, 3), QTime(8, 50), QTimeZone::systemTimeZone());
    // The returned function points back to this object and reads now at each call. The FakeClock
    // must therefore outlive the view; the tests declare it first, so it is destroyed last.
    QelCronToolView::Clock clock()
    {
        return [this] { return now; };
    }
};

// Tells a result without a pane, "(no pane)", from a pane that holds no text, which the blank
// state is expected to have.
QString paneText(const QelCronToolView &view)
{
    QelPaneState *pane = QelEnvironment::find<QelPaneStateKey>(view.result());
    return pane ? pane->value().value_or(QString()) : u"(no pane)"_qs;
}

// A missing table counts as no rows, so a schedule that never runs can be compared like the
// others.
QList<QelTableRow> runRows(const QelCronToolView &view)
{
    auto *table = view.result()->findChild<QelDataTable *>(u"cron.runs"_qs);
    return table ? table->model()->rows() : QList<QelTableRow>{};
}

// Looks the chips up afresh on each call, since a change of text can replace them; pointers from
// before it should not be kept.
QList<QAbstractButton *> presetChips(const QelCronToolView &view)
{
    return view.result()->findChildren<QAbstractButton *>(u"cron.preset"_qs);
}

} // namespace

class tst_QelCronToolView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void statesFollowTheExpression_data();
    void statesFollowTheExpression();
    void middleBlockIsPresetsOrFieldCards_data();
    void middleBlockIsPresetsOrFieldCards();
    void presetsWriteTheExpression();
    void runsMoveOnlyAtTicks();
    void dispatcherOpensTheCronScreen();
};

// The verdict column steers the checks: empty for blank text, "Error" for a failure state, and
// "Valid" or "Never runs" for a live result.
void tst_QelCronToolView::statesFollowTheExpression_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("facts");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QString>("title"); // of the empty or failure state; empty for the live result

    QTest::newRow("white space only") << u"   "_qs << QString() << QStringList{} << QString()
                                      << u"Type a cron expression"_qs;
    // The trailing blank is deliberate: the model must keep it, while the report trims it.
    QTest::newRow("minute out of range") << u"75 * * * * "_qs << u"Invalid minute"_qs << QStringList{u"Field 1"_qs}
                                         << u"Error"_qs << u"Minute 75 doesn’t exist"_qs;
    QTest::newRow("minute past the end") << u"61 * * * *"_qs << u"Invalid minute"_qs << QStringList{u"Field 1"_qs}
                                         << u"Error"_qs << u"Minute 61 doesn’t exist"_qs;
    QTest::newRow("weekday name as minute") << u"MON * * * *"_qs << u"Invalid minute"_qs << QStringList{u"Field 1"_qs}
                                            << u"Error"_qs << u"“MON” isn’t a valid minute"_qs;
    QTest::newRow("four fields") << u"* * * *"_qs << u"Expected 5 fields"_qs << QStringList{u"4 fields"_qs} << u"Error"_qs
                                 << u"Too few fields"_qs;
    QTest::newRow("working hours") << u"*/15 9-17 * * 1-5"_qs << u"Valid cron"_qs << QStringList{u"36 runs a day"_qs}
                                   << u"Valid"_qs << QString();
    // A schedule that never runs is neither valid nor an error: it gets the live result, so it has
    // no title, but the ticker must stay off.
    QTest::newRow("never runs") << u"0 0 31 2 *"_qs << u"Never runs"_qs << QStringList{u"February has no 31st"_qs}
                                << u"Never runs"_qs << QString();
}

void tst_QelCronToolView::statesFollowTheExpression()
{
    QFETCH(QString, text);
    QFETCH(QString, status);
    QFETCH(QStringList, facts);
    QFETCH(QString, verdict);
    QFETCH(QString, title);

    QelUtilityModel model;
    FakeClock clock;
    QelCronToolView view(model, clock.clock());
    view.input()->lineEdit()->setFocus();
    // Typing key by key sends each unfinished prefix through the page, so the end state must not
    // depend on the states passed on the way.
    QTest::keyClicks(view.input()->lineEdit(), text);
    QCOMPARE(model.cronText(), text);

    QCOMPARE(view.status()->text(), status);
    QCOMPARE(view.status()->facts(), facts);
    QCOMPARE(view.verdict()->text(), verdict);
    QCOMPARE(view.input()->isError(), verdict == u"Error");
    // The ticker exists to move the coming runs, so it is on only where there are some.
    QCOMPARE(view.ticker()->isActive(), verdict == u"Valid");

    // For blank and failed input the result is itself an empty-state widget; a null cast means the
    // live result.
    auto *state = qobject_cast<QelEmptyState *>(view.result());
    QCOMPARE(state != nullptr, !title.isEmpty());
    if (state) {
        QVERIFY(view.result()->findChildren<QLabel *>().size() > 0);
        bool found = false;
        for (QLabel *label : view.result()->findChildren<QLabel *>())
            found = found || label->text() == title;
        QVERIFY2(found, qPrintable(title));
        // Blank text shows only the prompt, and there is no report to compare with, so the pane
        // must be empty.
        if (verdict.isEmpty()) {
            QCOMPARE(paneText(view), QString());
            return;
        }
        // The card's text and Copy Output both hold what the failure state shows, detail line included.
        const QString report = QelCronEngine::report(text, clock.now, QTimeZone::systemTimeZone());
        QCOMPARE(paneText(view), report);
        // The report starts with the expression, which the failure labels do not repeat, so it is
        // put in front. For "75 * * * *" the list is then that text, the title and the detail, in
        // the order of the report's lines.
        QStringList shown{text.trimmed()};
        for (QLabel *label : view.result()->findChildren<QLabel *>())
            if (!label->text().isEmpty())
                shown.append(label->text());
        QCOMPARE(shown, report.split(u'\n'));
        return;
    }
    const QString report = QelCronEngine::report(text, clock.now, QTimeZone::systemTimeZone());
    QCOMPARE(paneText(view), report);
    auto *summary = view.result()->findChild<QLabel *>(u"cron.summary"_qs);
    QVERIFY(summary);
    // The second line of the report is the summary, after the expression.
    QCOMPARE(summary->text(), report.section(u'\n', 1, 1));
    // A schedule that never runs says so where its runs would be.
    auto *never = view.result()->findChild<QLabel *>(u"cron.neverRuns"_qs);
    QCOMPARE(never != nullptr, verdict == u"Never runs");
    if (never)
        QCOMPARE(never->text(), u"This schedule never runs: "_qs + facts.value(0) + u'.');
    // The runs table shows what the report lists, row by row.
    const QStringList reportRuns =
        report.mid(report.indexOf(u"\nNext runs"_qs) + 1).section(u'\n', 1).split(u'\n', Qt::SkipEmptyParts);
    // reportRuns holds the lines below the "Next runs" heading. Joined by tabs, a table row's
    // cells must equal such a line, as in number, time and offset.
    const QList<QelTableRow> rows = runRows(view);
    QCOMPARE(rows.size(), reportRuns.size());
    for (int index = 0; index < rows.size(); ++index)
        QCOMPARE(rows[index].cells.join(u'\t'), reportRuns[index]);
}

void tst_QelCronToolView::middleBlockIsPresetsOrFieldCards_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("preset"); // -1: the field cards

    // 0 and 7 both select the weekly preset, so the match goes by meaning; days written out as
    // 1-31 still get the field cards.
    QTest::newRow("weekly on sunday") << u"0 0 * * 0"_qs << 3;
    QTest::newRow("sunday as seven") << u"0 0 * * 7"_qs << 3;
    QTest::newRow("monday") << u"0 0 * * 1"_qs << -1;
    QTest::newRow("every day, days written out") << u"0 0 1-31 * *"_qs << -1;
}

void tst_QelCronToolView::middleBlockIsPresetsOrFieldCards()
{
    QFETCH(QString, text);
    QFETCH(int, preset);

    QelUtilityModel model;
    FakeClock clock;
    QelCronToolView view(model, clock.clock());
    // The text enters through the model here, the opposite way from typing, and the input has to
    // follow.
    model.setCronText(text);
    QCOMPARE(view.input()->text(), text);

    const QList<QAbstractButton *> chips = presetChips(view);
    const QList<QWidget *> cards = view.result()->findChildren<QWidget *>(u"cron.field"_qs);
    if (preset < 0) {
        QVERIFY(chips.isEmpty());
        QCOMPARE(cards.size(), 5);
        const QelCronEngine::Evaluation evaluation = QelCronEngine::evaluate(text);
        for (int index = 0; index < 5; ++index) {
            const QelCronEngine::Field &field = (*evaluation)->fields[index];
            // The cards must come in field order, and a screen reader hears source, label and
            // meaning, for instance "*, ", then the label, then "any".
            QCOMPARE(cards[index]->accessibleName(), field.source + u", "_qs + field.label + u", "_qs + field.meaning);
        }
        return;
    }
    QVERIFY(cards.isEmpty());
    QCOMPARE(chips.size(), QelCronEngine::presets().size());
    for (int index = 0; index < chips.size(); ++index) {
        QCOMPARE(chips[index]->text(), QelCronEngine::presets()[index].title);
        // One chip is on, the one at the row's index, and the rest are off.
        QCOMPARE(chips[index]->isChecked(), index == preset);
    }
}

void tst_QelCronToolView::presetsWriteTheExpression()
{
    QelUtilityModel model;
    FakeClock clock;
    QelCronToolView view(model, clock.clock());
    // Starts from an invalid text, so the preset also has to clear the error state, as the checks
    // below confirm.
    model.setCronText(u"75 * * * *"_qs);

    const QList<QAction *> actions = view.dialect()->menu()->actions();
    QVERIFY(actions.first()->isSeparator()); // the titled "Presets" section
    QCOMPARE(actions.first()->text(), u"Presets"_qs);
    // The last action is the sixth preset, which is also the chip at index 5 further down.
    QAction *weekdays = actions.last();
    QCOMPARE(weekdays->text(), u"Weekdays at 9 AM"_qs);
    weekdays->trigger();
    QCOMPARE(model.cronText(), u"0 9 * * 1-5"_qs);
    QCOMPARE(view.input()->text(), u"0 9 * * 1-5"_qs);
    QCOMPARE(view.status()->text(), u"Valid cron"_qs);
    QCOMPARE(view.status()->facts(), QStringList{u"5 days a week"_qs});
    QVERIFY(!view.input()->isError());

    // A chip writes its expression; the chip that is on stays on whatever is clicked.
    QList<QAbstractButton *> chips = presetChips(view);
    QCOMPARE(chips.size(), 6);
    chips[5]->click();
    QVERIFY(presetChips(view)[5]->isChecked());
    chips[1]->click();
    QCOMPARE(model.cronText(), u"0 * * * *"_qs);
    // Widgets given to deleteLater() remain children until their deferred delete is handled. Doing
    // that now keeps the old chips out of the next lookup.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    chips = presetChips(view);
    QVERIFY(chips[1]->isChecked() && !chips[5]->isChecked());
}

void tst_QelCronToolView::runsMoveOnlyAtTicks()
{
    QelUtilityModel model;
    FakeClock clock;
    QelCronToolView view(model, clock.clock());
    model.setCronText(u"*/15 9-17 * * 1-5"_qs);
    QCOMPARE(view.ticker()->interval(), 15'000);
    const QList<QelTableRow> before = runRows(view);
    QCOMPARE(before.size(), 5);
    QCOMPARE(before[0].cells.value(2), u"10 min"_qs);

    // 09:01: the 09:00 run has passed, but nothing moves until the tick.
    clock.now = clock.now.addSecs(11 * 60);
    // The table must keep its rows when the clock moves on its own; reading them does not refresh
    // them.
    QCOMPARE(runRows(view), before);
    // Called directly, so the test does not wait out the 15-second interval.
    view.tick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QList<QelTableRow> after = runRows(view);
    QCOMPARE(after.size(), 5);
    // The list moves up by one: the old second run, 9:15, is now first and 14 minutes away from
    // 9:01. The old fifth is now fourth, and a new run fills the end.
    QCOMPARE(after[0].cells.value(1), before[1].cells.value(1));
    QCOMPARE(after[0].cells.value(2), u"14 min"_qs);
    QCOMPARE(after[3].cells.value(1), before[4].cells.value(1));
    QCOMPARE(paneText(view), QelCronEngine::report(model.cronText(), clock.now, QTimeZone::systemTimeZone()));

    // Failure and empty states do not tick.
    model.setCronText(u"* * *"_qs);
    QVERIFY(!view.ticker()->isActive());
}

void tst_QelCronToolView::dispatcherOpensTheCronScreen()
{
    QelUtilityModel utility;
    QelWorkbenchModel workbench;
    // Set before the page is built, so the screen has to read the model when it is created and not
    // just on later changes.
    utility.setCronText(u"@daily"_qs);
    QVERIFY(QelDevOpsToolView::hasScreen(ToolKind::cron));
    QelDevOpsToolView page(ToolKind::cron, workbench, utility);
    // The cast gives null if the page opened some other screen for this kind.
    auto *screen = qobject_cast<QelCronToolView *>(page.screen());
    QVERIFY(screen);
    QCOMPARE(screen->input()->text(), u"@daily"_qs);
    QCOMPARE(screen->status()->text(), u"Valid cron"_qs);
}

// The page is made of widgets, so this test needs the full application object, unlike the engine's
// test.
QTEST_MAIN(tst_QelCronToolView)
#include "tst_QelCronToolView.moc"
