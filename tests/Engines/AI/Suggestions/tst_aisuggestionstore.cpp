/*
 * Drives AISuggestionStore with a manual clock and hand-given answers, so deadlines and late
 * answers come in an exact order without real waiting. A load takes one of two paths by source
 * size: a small source has a deadline after which the fallback tasks show, a large one asks the
 * model in two calls with no deadline. Using tasks until one unused is left starts a top-up, up to
 * five in the list. Numbers passed to script.answer and script.fail count the generator calls from
 * 0.
 */
#include "../../../HostPlatform/ManualClock.h"
#include "ScriptedGenerator.h"

#include "Engines/AI/Suggestions/AISuggestionStore.h"

#include "HostPlatform/Text.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace WorkspaceFeature;
using Tasks = AISuggestionStore::Tasks;

namespace {

constexpr std::chrono::seconds budget{6};

AISuggestedTask task(const QString &name)
{
    return {name, u"Does "_s + name, u"What about "_s + name + u'?', false, false};
}

Tasks tasks(const QString &prefix, int count)
{
    Tasks list;
    for (int i = 1; i <= count; ++i)
        list.append(task(prefix + u' ' + QString::number(i)));
    return list;
}

AISuggestionContext logs(qsizetype bytes = 200)
{
    // The text is plain ASCII, so its length in code units equals its UTF-8 length and truncate
    // leaves exactly the asked number of bytes.
    QString source = u"2024-05-01T10:00:00Z ERROR checkout failed: connection refused\n"_s;
    while (source.size() < bytes)
        source += u"    at com.shop.Checkout.pay(Checkout.java:42)\n"_s;
    source.truncate(bytes);
    return {source, u"Logs"_s, std::nullopt, {}, 3};
}

QStringList titles(const Tasks &list)
{
    QStringList names;
    for (const AISuggestedTask &t : list)
        names.append(t.title);
    return names;
}

// A store on a clock and a generator the test drives.
struct Run
{
    HostPlatformTesting::ManualClock clock;
    ScriptedGenerator script;
    // Declared last and so destroyed first, while the clock it was built on still lives. The tests
    // unpack the members in this order as clock, script, store.
    AISuggestionStore store{clock};

    // A normal load answered in time with three model suggestions, which it returns.
    Tasks showThree()
    {
        store.load(logs(), budget, script.generator());
        const Tasks shown = tasks(u"Model"_s, 3);
        script.answer(0, shown);
        return shown;
    }
};

} // namespace

class AISuggestionStoreTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstAnswer_data()
    {
        QTest::addColumn<QString>("answer"); // valid, fail, two, sharedQuestion, emptyTitle
        QTest::addColumn<bool>("afterDeadline");
        QTest::addColumn<bool>("clickedFirst");
        QTest::addColumn<bool>("showsFallback");
        QTest::newRow("in time") << u"valid"_s << false << false << false;
        QTest::newRow("late, untouched fallback") << u"valid"_s << true << false << false;
        QTest::newRow("late, a fallback chip clicked") << u"valid"_s << true << true << true;
        QTest::newRow("failing") << u"fail"_s << false << false << true;
        QTest::newRow("two items") << u"two"_s << false << false << true;
        QTest::newRow("a shared question") << u"sharedQuestion"_s << false << false << true;
        QTest::newRow("an empty title") << u"emptyTitle"_s << false << false << true;
        QTest::newRow("late and invalid") << u"two"_s << true << false << true;
    }
    void firstAnswer()
    {
        QFETCH(QString, answer);
        QFETCH(bool, afterDeadline);
        QFETCH(bool, clickedFirst);
        QFETCH(bool, showsFallback);
        Run run;
        auto &[clock, script, store] = run;
        store.load(logs(), budget, script.generator());
        QVERIFY(store.isLoading());
        QVERIFY(store.tasks().isEmpty());
        const Tasks fallback = AISuggestionStore::fallbackTasks(logs());
        if (afterDeadline) {
            // The deadline is tested at its edge: at 5,999 ms the store still loads, at 6,000 ms
            // the fallback tasks are shown and loading ends.
            clock.advance(budget - std::chrono::milliseconds(1));
            QVERIFY(store.isLoading());
            clock.advance(std::chrono::milliseconds(1));
            QCOMPARE(store.tasks(), fallback);
            QVERIFY(store.usedFallback());
            QVERIFY(!store.isLoading());
            // One used chip is enough to lock the list: the valid answer that comes later no
            // longer replaces the fallback.
            if (clickedFirst)
                store.markUsed(fallback.first());
        }
        Tasks given = tasks(u"Model"_s, 3);
        if (answer == u"fail"_s) {
            script.fail(0);
        } else {
            // Each variant breaks one rule of a valid set: fewer than three tasks, two with the
            // same question, or a title of spaces only.
            if (answer == u"two"_s)
                given.removeLast();
            else if (answer == u"sharedQuestion"_s)
                given[2].question = given[0].question;
            else if (answer == u"emptyTitle"_s)
                given[1].title = u"   "_s;
            script.answer(0, given);
        }
        QCOMPARE(store.tasks(), showsFallback ? fallback : given);
        QCOMPARE(store.usedFallback(), showsFallback);
        QVERIFY(!store.isLoading());
        // No deadline is left to change the list later.
        QCOMPARE(clock.pendingCount(), 0);
        clock.advance(budget);
        QCOMPARE(store.tasks(), showsFallback ? fallback : given);
    }

    void sourceSizeChoosesThePath_data()
    {
        QTest::addColumn<qsizetype>("bytes");
        QTest::addColumn<bool>("large");
        QTest::newRow("8,000 bytes") << qsizetype(8000) << false;
        QTest::newRow("8,001 bytes") << qsizetype(8001) << true;
    }
    void sourceSizeChoosesThePath()
    {
        QFETCH(qsizetype, bytes);
        QFETCH(bool, large);
        Run run;
        auto &[clock, script, store] = run;
        const AISuggestionContext context = logs(bytes);
        QCOMPARE(HostPlatform::Text::utf8Length(context.source), bytes);
        store.load(context, budget, script.generator());
        QCOMPARE(script.asked.size(), 1);
        // Up to 8,000 bytes the source goes to the generator unchanged with a request for 3 tasks;
        // one byte more and the first call asks for 1 task on an excerpt of at most 2,000 bytes.
        QCOMPARE(script.asked[0].count, large ? 1 : 3);
        QCOMPARE(script.asked[0].source == context.source, !large);
        QVERIFY(HostPlatform::Text::utf8Length(script.asked[0].source) <= (large ? 2000 : 8000));
        // The store keeps the context it sent, so on the large path context() holds the excerpt
        // and not the full source.
        QCOMPARE(store.context()->source, script.asked[0].source);
        // The large path has no deadline.
        QCOMPARE(clock.pendingCount(), large ? 0 : 1);
    }

    void largePathMergesTheSecondAnswer()
    {
        Run run;
        auto &[clock, script, store] = run;
        store.load(logs(9000), budget, script.generator());
        const Tasks fallback = AISuggestionStore::fallbackTasks(logs());
        const AISuggestedTask first = task(u"Model 1"_s);
        script.answer(0, {first});
        // The one model task goes to the front and the first two fallback tasks fill the list to
        // three, while a second call is already running for the rest.
        QCOMPARE(store.tasks(), (Tasks{first, fallback[0], fallback[1]}));
        QVERIFY(store.isLoading());
        store.markUsed(fallback[0]);
        QCOMPARE(script.asked.size(), 2); // two unused are left: no top-up
        QCOMPARE(script.asked[1].count, 2);
        QCOMPARE(script.asked[1].exclude, titles(store.tasks()));
        script.answer(1, tasks(u"Fresh"_s, 2));
        // The used fallback[0] keeps its place; the unused fallback[1] gives way to Fresh 1. Fresh
        // 2 finds no unused fallback left to replace, so the list stays at three. One fallback
        // task is still shown, and usedFallback() is still true.
        QCOMPARE(store.tasks(), (Tasks{first, fallback[0], task(u"Fresh 1"_s)}));
        QVERIFY(store.usedFallback());
        QVERIFY(!store.isLoading());
    }

    void largePathWithAFailingGenerator()
    {
        Run run;
        auto &[clock, script, store] = run;
        store.load(logs(9000), budget, script.generator());
        // A failed first call shows the fallback but does not end loading, as the second call
        // still follows; loading ends when that fails too.
        script.fail(0);
        QCOMPARE(store.tasks(), AISuggestionStore::fallbackTasks(logs()));
        QVERIFY(store.isLoading());
        script.fail(1);
        QCOMPARE(store.tasks(), AISuggestionStore::fallbackTasks(logs()));
        QVERIFY(!store.isLoading());
        QVERIFY(store.usedFallback());
    }

    void topUps()
    {
        Run run;
        auto &[clock, script, store] = run;
        const Tasks shown = run.showThree();
        store.markUsed(shown[0]);
        QCOMPARE(script.asked.size(), 1); // two unused are left
        // Leaves one unused task, which starts a top-up: call 1, told to avoid the three titles
        // shown.
        store.markUsed(shown[1]);
        QCOMPARE(script.asked.size(), 2);
        QCOMPARE(script.asked[1].exclude, titles(shown));
        QCOMPARE(script.asked[1].count, 3);
        QVERIFY(store.isLoading());
        // A second click while topping up asks nothing more.
        store.markUsed(shown[2]);
        QCOMPARE(script.asked.size(), 2);
        // A title in other letter case is the same suggestion.
        AISuggestedTask again = task(u"x"_s);
        again.title = u"MODEL 1"_s;
        // Of the four, the repeat of Model 1 is dropped and two fill the list from three to five,
        // so More 3 is left out.
        script.answer(1, {again, task(u"More 1"_s), task(u"More 2"_s), task(u"More 3"_s)});
        QCOMPARE(titles(store.tasks()), (QStringList{u"Model 1"_s, u"Model 2"_s, u"Model 3"_s, u"More 1"_s, u"More 2"_s}));
        QVERIFY(!store.isLoading());
        // More 2 is now the only unused task, which would start a top-up in a shorter list.
        store.markUsed(task(u"More 1"_s));
        QCOMPARE(script.asked.size(), 2); // five is the most
    }

    void aTopUpAtFourAddsOne()
    {
        Run run;
        auto &[clock, script, store] = run;
        const Tasks shown = run.showThree();
        store.markUsed(shown[0]);
        store.markUsed(shown[1]);
        script.answer(1, {task(u"More 1"_s)});
        QCOMPARE(store.tasks().size(), 4);
        store.markUsed(shown[2]);
        QCOMPARE(script.asked.size(), 3);
        script.answer(2, tasks(u"Last"_s, 2));
        QCOMPARE(titles(store.tasks()).last(), u"Last 1"_s);
        QCOMPARE(store.tasks().size(), 5);
    }

    void aFailedTopUpAddsNothing()
    {
        Run run;
        auto &[clock, script, store] = run;
        const Tasks shown = run.showThree();
        store.markUsed(shown[0]);
        store.markUsed(shown[1]);
        script.fail(1);
        QCOMPARE(store.tasks(), shown);
        QVERIFY(!store.isLoading());
    }

    // A top-up also loads; a late first answer must still not replace chips the user has used.
    void aLateAnswerDuringATopUpIsDropped()
    {
        Run run;
        auto &[clock, script, store] = run;
        store.load(logs(), budget, script.generator());
        clock.advance(budget);
        const Tasks fallback = AISuggestionStore::fallbackTasks(logs());
        store.markUsed(fallback[0]);
        store.markUsed(fallback[1]);
        // Call 0 is still unanswered after its deadline, so it and the top-up, call 1, are open at
        // once and must be told apart by more than isLoading().
        QCOMPARE(script.asked.size(), 2);
        QVERIFY(store.isLoading());
        script.answer(0, tasks(u"Late"_s, 3));
        QCOMPARE(store.tasks(), fallback);
        script.answer(1, {task(u"More 1"_s)});
        QCOMPARE(store.tasks(), fallback + Tasks{task(u"More 1"_s)});
        QVERIFY(!store.isLoading());
    }

    void staleResultsAreDropped_data()
    {
        QTest::addColumn<bool>("cancels"); // else loads again
        QTest::newRow("after a new load") << false;
        QTest::newRow("after a cancel") << true;
    }
    void staleResultsAreDropped()
    {
        QFETCH(bool, cancels);
        Run run;
        auto &[clock, script, store] = run;
        store.load(logs(), budget, script.generator());
        if (cancels) {
            store.cancel();
            QVERIFY(!store.isLoading());
        } else {
            store.load(logs(300), budget, script.generator());
            QVERIFY(store.isLoading());
        }
        // Both a new load and a cancel reach the generator's promise, so it can see that its
        // answer is no longer wanted.
        QVERIFY(script.wasCancelled(0));
        script.answer(0, tasks(u"Old"_s, 3));
        QVERIFY(store.tasks().isEmpty());
        clock.advance(budget);
        // The new load still has its own deadline and shows the fallback when it passes; after a
        // cancel nothing is left to fill the list.
        QCOMPARE(store.tasks().isEmpty(), cancels);
        QCOMPARE(store.isLoading(), false);
    }

    void observersHearOnlyChanges()
    {
        Run run;
        auto &[clock, script, store] = run;
        QSignalSpy tasksChanged(&store, &AISuggestionStore::tasksChanged);
        QSignalSpy loadingChanged(&store, &AISuggestionStore::isLoadingChanged);
        QSignalSpy usedChanged(&store, &AISuggestionStore::usedChanged);
        store.load(logs(), budget, script.generator());
        // The list was empty before the load and stays so, hence no tasksChanged; loading changes
        // twice over the run, on at load and off at the answer.
        QCOMPARE(tasksChanged.size(), 0);
        QCOMPARE(loadingChanged.size(), 1);
        const Tasks shown = tasks(u"Model"_s, 3);
        script.answer(0, shown);
        QCOMPARE(tasksChanged.size(), 1);
        QCOMPARE(loadingChanged.size(), 2);
        store.markUsed(shown[0]);
        store.markUsed(shown[0]);
        QCOMPARE(usedChanged.size(), 1);
        QCOMPARE(store.unusedTasks(), shown.mid(1));
    }

    void aStoreGoneBeforeItsAnswerIsLeftAlone()
    {
        HostPlatformTesting::ManualClock clock;
        ScriptedGenerator script;
        {
            // The inner scope ends the store while its call is open; clock and script outlive it.
            // Its deadline must leave the clock with it, and the answer given afterwards must find
            // no receiver.
            AISuggestionStore store(clock);
            store.load(logs(), budget, script.generator());
        }
        QCOMPARE(clock.pendingCount(), 0);
        script.answer(0, tasks(u"Model"_s, 3));
    }
};

QTEST_GUILESS_MAIN(AISuggestionStoreTest)
#include "tst_aisuggestionstore.moc"
