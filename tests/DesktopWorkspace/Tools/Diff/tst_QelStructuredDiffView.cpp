/*
 * Drives the structured comparison screen through a real, shown view over its own model, and reads
 * back what a user would see: status line, format titles, result area, change table, marks and
 * error places. Comparing is asynchronous, so a test sets the texts, waits until the model's work
 * is idle, and only then looks at the result. Showing and hiding the view is part of the behaviour
 * under test, since it picks the compare mode and cancels or resubmits work. View 0 has the two
 * input cards on screen and view 1 hides them, which moves some results to another place.
 */
#include "Engines/InputRepair/QelInputIssue.h"
#include "ScreenKit/QelBarIcon.h"
#include "ScreenKit/QelCardHeader.h"
#include "ScreenKit/QelDataTable.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelInputIssueBadge.h"
#include "ScreenKit/QelPaneCard.h"
#include "ScreenKit/QelPaneState.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelSegmented.h"
#include "ScreenKit/QelStatus.h"
#include "ScreenKit/QelTextArea.h"
#include "DesktopWorkspace/Tools/Diff/QelDiffIdenticalBanner.h"
#include "DesktopWorkspace/Tools/Diff/QelDiffModel.h"
#include "DesktopWorkspace/Tools/Diff/QelStructuredChangeTable.h"
#include "DesktopWorkspace/Tools/Diff/QelStructuredDiffView.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>

#include <memory>

using namespace DesktopWorkspace;
using View = QelStructuredDiffView;
using Area = View::Area;
using Colour = View::Status::Colour;

namespace {

// Runs the event loop while it waits, so that results and queued signals from worker threads can
// arrive. Gives false if the work is still going after ten seconds.
bool settle(QelDiffModel &model)
{
    return QTest::qWaitFor([&] { return !model.work().isWorking(); }, 10'000);
}

// A bare separator appears as "—sep—", so its position can be compared too. A separator that
// carries a text, as a section heading does, gives that text.
QStringList menuTexts(QMenu *menu)
{
    QStringList texts;
    for (QAction *action : menu->actions())
        texts.append(action->isSeparator() && action->text().isEmpty() ? QStringLiteral("—sep—") : action->text());
    return texts;
}

// A shown screen over a fresh model.
struct Screen
{
    // The view refers to the model, so the model is declared first: it is built before the view
    // and destroyed after it.
    QelDiffModel model;
    View view{model};
    // The view has to be shown because isVisible is false for a child of a hidden window, and
    // because the model leaves its text mode only on show.
    Screen()
    {
        view.resize(1000, 700);
        view.show();
    }
    void fill(const QString &original, const QString &modified)
    {
        // Both texts are set before the one wait, so the result read afterwards belongs to the
        // pair and not to the first text alone.
        model.setOriginal(original);
        model.setModified(modified);
        QVERIFY(settle(model));
    }
};

} // namespace

class TestQelStructuredDiffView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void freshModel()
    {
        Screen s;
        QCOMPARE(s.view.status(), View::Status{});
        QCOMPARE(s.view.area(), Area::empty);
        QCOMPARE(s.view.formatsTitle(), QStringLiteral("Any ↔ Any"));
        // Emitting aboutToShow by hand stands for opening the menu, without a popup on screen that
        // would wait for input.
        Q_EMIT s.view.formatsChip()->menu()->aboutToShow();
        QCOMPARE(menuTexts(s.view.formatsChip()->menu()),
                 (QStringList{"Detected formats", "Original: —", "Changed: —", "—sep—",
                              "JSON, YAML, TOML and XML are detected automatically"}));
        // With both sides empty there is nothing to swap. One filled side is enough to enable the
        // button, as onlyOriginalFilled checks.
        QVERIFY(s.view.swapButton()->isDimmed());
        QVERIFY(s.view.resultArea()->maximumHeight() <= 260);
        QVERIFY(s.view.resultArea()->findChild<QelEmptyState *>());
        // The model itself starts in text mode; showing the view is what changed it.
        QCOMPARE(s.model.compareAs(), QelDiffCompare::automatic);
    }

    // A side without text has no detected format: it counts as "Any" in the title, and its card
    // header stays without a format suffix.
    void onlyOriginalFilled()
    {
        Screen s;
        s.fill(QStringLiteral(R"({"a": 1})"), QString());
        QCOMPARE(s.view.formatsTitle(), QStringLiteral("JSON ↔ Any"));
        QCOMPARE(s.view.cardHeader(0)->title(), QStringLiteral("Original · JSON"));
        QCOMPARE(s.view.cardHeader(1)->title(), QStringLiteral("Changed"));
        QVERIFY(!s.view.swapButton()->isDimmed());
    }

    void sameDataInAnotherOrder()
    {
        Screen s;
        // The same members in another order and layout. Comparison is by value, so neither counts
        // as a difference.
        s.fill(QStringLiteral(R"({"a": 1, "b": [1, 2]})"), QStringLiteral("{\n  \"b\": [1, 2],\n  \"a\": 1\n}"));
        const View::Status status = s.view.status();
        QCOMPARE(status.text, QStringLiteral("No differences"));
        QCOMPARE(status.colour, Colour::green);
        QCOMPARE(status.facts, QStringList{"Key order and format ignored"});
        QVERIFY(s.view.showsSameData());
        QVERIFY(s.view.badge()->isVisible());
        QCOMPARE(s.view.area(), Area::none);
        QVERIFY(!s.view.resultArea()->isVisible());

        // In view 0 the badge between the inputs reports equality and the result area stays
        // closed. View 1 has no inputs to carry the badge, so the area opens with the banner
        // instead.
        s.view.setView(1);
        QVERIFY(!s.view.inputCards()->isVisible());
        QCOMPARE(s.view.area(), Area::badge);
        QVERIFY(!s.view.badge()->isVisible());
        QVERIFY(s.view.resultArea()->findChild<QelDiffIdenticalBanner *>());
        // The banner comes from the result already held; changing the view must not start a
        // comparison.
        QVERIFY(!s.model.work().isWorking());
    }

    void oneChange()
    {
        Screen s;
        s.fill(QStringLiteral(R"({"a": 1, "b": [1, 2]})"), QStringLiteral(R"({"a": 2, "b": [1, 2]})"));
        View::Status status = s.view.status();
        QCOMPARE(status.text, QStringLiteral("1 change"));
        QCOMPARE(status.tone, QelStatusTone::info);
        QCOMPARE(status.facts, QStringList{"Compared by value · key order and format ignored"});
        QCOMPARE(s.view.area(), Area::table);
        QCOMPARE(s.view.changeTable()->table()->rowCount(), 1);
        QCOMPARE(s.view.resultArea()->height(), 168);
        QVERIFY(!s.view.badge()->isVisible());
        // Keys are zero-based lines, and both texts are a single line, so the only key is 0 on
        // either side.
        QCOMPARE(s.view.marks()[0].tints, (QelLineTints{{0, QelLineTint::deleted}}));
        QCOMPARE(s.view.marks()[1].tints, (QelLineTints{{0, QelLineTint::add}}));
        QCOMPARE(s.view.marks()[1].highlights.size(), 1);

        s.view.setView(1);
        status = s.view.status();
        // View 1 replaces the note on the comparison rules with counts by kind, and kinds that did
        // not occur are listed as zero.
        QCOMPARE(status.facts, (QStringList{"1 changed", "0 added", "0 removed"}));
    }

    void findBarFiltersTheTable()
    {
        Screen s;
        // Three changes: $.price, $.name and the added element $.tags[1].
        s.fill(QStringLiteral(R"({"price": 1, "name": "a", "tags": [1]})"),
               QStringLiteral(R"({"price": 2, "name": "b", "tags": [1, 2]})"));
        QelPaneState *pane = s.view.card()->pane();
        QCOMPARE(s.view.status().text, QStringLiteral("3 changes"));
        pane->setSearching(true);
        // The upper-case query must match the lower-case path, so the search ignores case. Row 0
        // is the price change.
        pane->setFindQuery(QStringLiteral("PRICE"));
        QCOMPARE(s.view.changeTable()->shownRows(), QList<qsizetype>{0});
        QCOMPARE(pane->findCount(), 1);
        // The counts stay those of the whole list.
        QCOMPARE(s.view.status().text, QStringLiteral("3 changes"));
        // An empty query means no filter: all rows return, and the find count is the number of
        // rows, not zero.
        pane->setFindQuery(QString());
        QCOMPARE(s.view.changeTable()->shownRows().size(), 3);
        QCOMPARE(pane->findCount(), 3);
    }

    // The side index is the one taken by cardHeader and inlineError, 0 for the original and 1 for
    // the changed text, so 1 - side is the side that must stay unmarked.
    void invalidSide_data()
    {
        QTest::addColumn<int>("side");
        QTest::addRow("original") << 0;
        QTest::addRow("changed") << 1;
    }
    void invalidSide()
    {
        QFETCH(int, side);
        Screen s;
        QelInputIssue issue;
        QelEnvironment::set<QelInputIssueKey>(&s.view, &issue);
        // As the shell does, the issue is there before the screen shows.
        s.view.hide();
        s.view.show();
        const QString bad = QStringLiteral("{\n  \"a\": 1,\n  \"b\": }");
        const QString good = QStringLiteral(R"({"a": 1})");
        side == 0 ? s.fill(bad, good) : s.fill(good, bad);
        // The test hands the model's error to the issue itself, the part the shell plays in the
        // running program.
        issue.setText(s.model.result().structuredError);
        // Only the header of the side at fault shows the input issue.
        QTRY_VERIFY(s.view.cardHeader(side)->issueBadge()->textLabel()->isVisible());
        QVERIFY(!s.view.cardHeader(1 - side)->issueBadge()->textLabel()->isVisible());
        const View::Status status = s.view.status();
        QCOMPARE(status.colour, Colour::red);
        // Broken JSON reads as YAML to the detector; the message names the side either way.
        QVERIFY(status.text.startsWith(side == 0 ? QStringLiteral("Original isn’t valid ") : QStringLiteral("Changed isn’t valid ")));
        // The status line keeps only the part of the message before the colon; the full text is in
        // the failure panel.
        QVERIFY(!status.text.contains(u':'));
        QCOMPARE(s.view.area(), Area::failure);
        auto *failure = s.view.resultArea()->findChild<QelEmptyState *>();
        QVERIFY(failure);
        QCOMPARE(failure->titleLabel()->text(), QStringLiteral("Can’t compare yet"));
        QCOMPARE(failure->detailLabel()->text(), *s.model.result().structuredError);
        // Copy Output takes the failure as shown, not a side's text nor nothing.
        QCOMPARE(s.model.changesText(), failure->titleLabel()->text() + u'\n' + failure->detailLabel()->text());
        QVERIFY2(s.model.changesText().endsWith(QStringLiteral("Line 3, column 8: missing value")), qPrintable(s.model.changesText()));
        QVERIFY(s.view.inlineError(side));
        QVERIFY(!s.view.inlineError(1 - side));
        QVERIFY(s.view.resultArea()->maximumHeight() <= 168);
    }

    void swapExchangesTexts()
    {
        Screen s;
        // One side is JSON and the other YAML, so the swap shows in the format titles as well as
        // in the texts.
        s.fill(QStringLiteral(R"({"a": 1})"), QStringLiteral("a: 2\n"));
        QCOMPARE(s.view.formatsTitle(), QStringLiteral("JSON ↔ YAML"));
        s.view.swapButton()->click();
        QCOMPARE(s.model.original(), QStringLiteral("a: 2\n"));
        QCOMPARE(s.model.modified(), QStringLiteral(R"({"a": 1})"));
        // Checked before the wait: the titles follow the swapped texts at once, while the change
        // count needs a new comparison.
        QCOMPARE(s.view.formatsTitle(), QStringLiteral("YAML ↔ JSON"));
        QVERIFY(settle(s.model));
        QCOMPARE(s.view.status().text, QStringLiteral("1 change"));
        QCOMPARE(s.view.editor(0)->text(), QStringLiteral("a: 2\n"));
    }

    void viewSwitchSchedulesNothing()
    {
        Screen s;
        s.fill(QStringLiteral(R"({"a": 1})"), QStringLiteral(R"({"a": 2})"));
        // Comparing revisions catches a submission that has already finished, which isWorking
        // would miss.
        const quint64 revision = s.model.work().revision();
        s.view.setView(1);
        s.view.setView(0);
        QCOMPARE(s.model.work().revision(), revision);
        QVERIFY(s.view.inputCards()->isVisible());
    }

    void textModeBecomesAutomaticWhenShown()
    {
        QelDiffModel model;
        QCOMPARE(model.compareAs(), QelDiffCompare::text);
        View view(model);
        view.show();
        QCOMPARE(model.compareAs(), QelDiffCompare::automatic);
        // Only the text mode is replaced on show. A format chosen by hand has to survive hiding
        // and showing the screen.
        model.setCompareAs(QelDiffCompare::yaml);
        view.hide();
        view.show();
        QCOMPARE(model.compareAs(), QelDiffCompare::yaml);
    }

    // Leaving mid-comparison cancels it; coming back makes it up.
    // With every pool thread but one held, the marks of two long texts cannot hand a side to
    // the pool: a side waited for there would run on the marks job's own thread, and a
    // cancellation in it, from the screen going away, used to end the program.
    void longMarksCancelledWithThePoolFull()
    {
        QString original = QStringLiteral("[");
        // The second arg call fills both places marked %2. For i = 7 this appends ,{"id": 7,
        // "name": "item 7"} and for i = 0 the leading comma is left out.
        for (int i = 0; i < 60'000; ++i)
            original += QStringLiteral("%1{\"id\": %2, \"name\": \"item %2\"}").arg(i ? "," : "").arg(i);
        original += u']';
        // Works on a copy, as replace edits in place. "item 7" is also the start of item 70 to 79,
        // 700 to 799 and 7000 to 7999, so 1 + 10 + 100 + 1000 = 1111 names differ.
        const QString modified = QString(original).replace(QStringLiteral("item 7"), QStringLiteral("part 7"));

        QThreadPool *pool = QelLatestWorkBase::pool();
        const int held = pool->maxThreadCount() - 1;
        // Shared with each holding task by copy, so the semaphore lives as long as any task that
        // still waits on it.
        auto release = std::make_shared<QSemaphore>();
        for (int i = 0; i < held; ++i)
            pool->start([release] { release->acquire(); });
        // The pauses let the screen go away at different stages of the marks job, from right after
        // the comparison to well into it.
        for (int wait : {0, 5, 20, 60}) {
            auto s = std::make_unique<Screen>();
            s->model.setOriginal(original);
            s->model.setModified(modified);
            QVERIFY(settle(s->model));
            QTest::qWait(wait);
            s.reset();
        }
        // One permit for each holding task. The pool is shared with the other tests, so it must be
        // empty again before this one ends.
        release->release(held);
        QVERIFY(pool->waitForDone(30'000));
    }

    void leavingCancelsAndReturnResubmits()
    {
        Screen s;
        s.model.setOriginal(QStringLiteral(R"({"a": 1})"));
        s.model.setModified(QStringLiteral(R"({"a": 2})"));
        // Hidden without a wait, so the comparison is still pending. Leaving has to cancel it and
        // remember that a submission is owed, which the next show makes good.
        s.view.hide();
        QVERIFY(!s.model.work().isWorking());
        QVERIFY(s.model.work().needsSubmission());
        s.view.show();
        QVERIFY(settle(s.model));
        QCOMPARE(s.view.status().text, QStringLiteral("1 change"));
    }
};

QTEST_MAIN(TestQelStructuredDiffView)
#include "tst_QelStructuredDiffView.moc"
