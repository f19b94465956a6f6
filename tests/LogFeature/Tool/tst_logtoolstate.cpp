/*
 * Drives LogToolState without a view. Parsing and filtering finish later, through the event loop,
 * so the tests push text with update(), change filters or selection, and wait for isParsing() and
 * isFiltering() to clear before they read rows. Most of them share mixedLog, whose row ids their
 * expectations name. The last two tests start work faster than it can finish, first on SerialJobs
 * directly and then through update(), and expect only the newest result to arrive.
 */
#include "LogFeature/Tool/LogToolState.h"

#include "HostPlatform/Cancellation.h"
#include "HostPlatform/SerialJobs.h"

#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <thread>

using namespace LogFeature;
using namespace std::chrono_literals;

namespace {

// Five entries with ids 0 to 4 in line order: info, warn, ERROR, error, debug. Rows 0, 1 and 4
// have a service, and only row 3 has a stack trace, whose line breaks are escaped inside the JSON
// string so that it stays one line. The ids and positions expected below depend on this order.
const QString mixedLog = QStringLiteral(
    "{\"time\":\"2024-05-01T10:00:00Z\",\"level\":\"info\",\"msg\":\"started\",\"service\":\"api\"}\n"
    "level=warn msg=\"slow query\" duration_ms=1200 service=db\n"
    "2024-05-01 10:00:02 ERROR Payment failed for order 42\n"
    "{\"time\":\"2024-05-01T10:00:03Z\",\"level\":\"error\",\"msg\":\"boom\",\"stack\":\"Traceback (most recent call last):\\n  File \\\"app.py\\\", line 3, in <module>\\n    main()\\nValueError: bad\"}\n"
    "{\"time\":\"2024-05-01T10:00:04Z\",\"level\":\"debug\",\"msg\":\"tick\",\"service\":\"api\"}\n");

// Waits for both flags, so that a filter run following the parse is over too. The second argument
// of update() is false only for empty text.
void updateAndWait(LogToolState &state, const QString &text)
{
    state.update(text, !text.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!state.isParsing() && !state.isFiltering(), 20000);
}

QList<qint64> idsOf(const QList<LogRow> &rows)
{
    QList<qint64> ids;
    for (const LogRow &row : rows)
        ids.append(row.id);
    return ids;
}

} // namespace

class TestLogToolState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyTextCommitsAnEmptySnapshot()
    {
        LogToolState state;
        state.update(QString(), false);
        QTRY_VERIFY(!state.isParsing());
        QVERIFY(state.snapshot().rows.isEmpty());
        QVERIFY(!state.selectedID());
        QCOMPARE(state.positionText(), u"0 / 0"_qs);
    }

    void sameTextAndFormatDoNotParseAgain()
    {
        LogToolState state;
        updateAndWait(state, mixedLog);
        // Created after the first parse, so that one is not counted. The final count of 1 shows
        // that the repeated update published nothing and the format change published once.
        QSignalSpy snapshots(&state, &LogToolState::snapshotChanged);
        const quint64 before = state.revision();
        state.update(mixedLog, true);
        QVERIFY(!state.isParsing());
        // The revision goes up even though no parse starts, so it can't be used as a count of
        // parses.
        QCOMPARE(state.revision(), before + 1);
        state.setFormat(LogInputFormat::text);
        updateAndWait(state, mixedLog);
        QCOMPARE(snapshots.count(), 1);
    }

    void noFilterShowsEveryRowAtOnce()
    {
        LogToolState state;
        updateAndWait(state, mixedLog);
        QCOMPARE(state.visibleRows().size(), state.snapshot().rows.size());
        // With nothing chosen yet, the first row becomes the selection.
        QCOMPARE(state.selectedID(), std::optional<qint64>(0));
        state.setSearch(QString());
        QVERIFY(!state.isFiltering());
    }

    void filters_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("stack");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addRow("level") << u"ERROR"_qs << QString() << QString() << false << QList<qint64>{2, 3};
        // Levels compare as whole names: row 1 is WARN, so asking for WARNING finds nothing.
        QTest::addRow("WARN is not WARNING") << u"WARNING"_qs << QString() << QString() << false << QList<qint64>{};
        QTest::addRow("search in the raw line, any case") << u"ALL"_qs << u"SERVICE"_qs << QString() << false
                                                          << QList<qint64>{0, 1, 4};
        // Row 1 also has a service, but its value is db.
        QTest::addRow("search in one field") << u"ALL"_qs << u"api"_qs << u"service"_qs << false
                                             << QList<qint64>{0, 4};
        QTest::addRow("has stack trace") << u"ALL"_qs << QString() << QString() << true << QList<qint64>{3};
    }
    void filters()
    {
        QFETCH(QString, level);
        QFETCH(QString, search);
        QFETCH(QString, field);
        QFETCH(bool, stack);
        LogToolState state;
        updateAndWait(state, mixedLog);
        // The four setters run back to back without waiting, so the result has to reflect their
        // combination and not the state after the first one.
        state.setLevel(level);
        state.setSearchField(field);
        state.setSearch(search);
        state.setHasStackTrace(stack);
        QTRY_VERIFY(!state.isFiltering());
        QTEST(idsOf(state.visibleRows()), "ids");
    }

    void selectionFollowsTheFilter()
    {
        LogToolState state;
        updateAndWait(state, mixedLog);
        state.setSelectedID(1);
        // Row 1 is no longer visible; rows 2 and 3 remain, and the selection goes to the first of
        // them. When no row is left, it becomes empty.
        state.setLevel(u"ERROR"_qs);
        QTRY_VERIFY(!state.isFiltering());
        QCOMPARE(state.selectedID(), std::optional<qint64>(2));
        state.setSearch(u"nothing matches this"_qs);
        QTRY_VERIFY(!state.isFiltering());
        QVERIFY(!state.selectedID());
    }

    void moveSelectionWraps()
    {
        LogToolState state;
        updateAndWait(state, mixedLog);
        const qint64 last = state.visibleRows().last().id;
        state.setSelectedID(last);
        state.moveSelection(1);
        QCOMPARE(state.selectedID(), std::optional<qint64>(0));
        state.moveSelection(-1);
        QCOMPARE(state.selectedID(), std::optional<qint64>(last));
        // An id that is not visible counts as the first row, so a step of 1 from 99 lands on index
        // 1.
        state.setSelectedID(99);
        state.moveSelection(1);
        QCOMPARE(state.selectedID(), std::optional<qint64>(1));
        state.setSelectedID(2);
        // The position is the index plus one: id 2 is at index 2 of 5 rows.
        QCOMPARE(state.positionText(), u"3 / 5"_qs);
        QCOMPARE(state.selectedRow()->id, 2);
        state.setSelectedID(50);
        QVERIFY(!state.selectedRow());
    }

    void reparseResetsWhatIsGone()
    {
        LogToolState state;
        updateAndWait(state, mixedLog);
        state.setLevel(u"DEBUG"_qs);
        state.setSearchField(u"service"_qs);
        state.setSelectedColumns({});
        // The new log has neither a DEBUG entry nor a service field, so both filters fall back to
        // their unset values, and the emptied column choice returns to the defaults.
        updateAndWait(state, u"level=info msg=one\nlevel=error msg=two\n"_qs);
        QCOMPARE(state.level(), LogToolState::allLevels);
        QCOMPARE(state.searchField(), QString());
        const QStringList defaults = LogSnapshot::defaultColumns(state.snapshot().columns);
        QCOMPARE(state.selectedColumns(), QSet<QString>(defaults.cbegin(), defaults.cend()));
    }

    void visibleColumnsInSummaryOrder()
    {
        LogToolState state;
        updateAndWait(state, u"{\"service\":\"a\",\"msg\":\"m\",\"time\":\"t\",\"level\":\"info\"}\n"_qs);
        // The choice is a set and has no order of its own. The result follows time, level, msg and
        // then the rest, not the order in the JSON line, where service comes first.
        state.setSelectedColumns({u"service"_qs, u"msg"_qs, u"time"_qs});
        QCOMPARE(state.visibleColumns(), (QStringList{u"time"_qs, u"msg"_qs, u"service"_qs}));
        state.showColumn(u"level"_qs, true);
        QCOMPARE(state.visibleColumns(), (QStringList{u"time"_qs, u"level"_qs, u"msg"_qs, u"service"_qs}));
    }

    void levelOrder()
    {
        // ERROR comes before FATAL here, so this is not a plain ranking by severity.
        QCOMPARE(LogToolState::levelOrder({u"INFO"_qs, u"DEBUG"_qs, u"ERROR"_qs, u"WARN"_qs, u"FATAL"_qs}),
                 (QStringList{u"ERROR"_qs, u"FATAL"_qs, u"WARN"_qs, u"INFO"_qs, u"DEBUG"_qs}));
    }

    void progressOnlyAfterSlowRuns()
    {
        LogToolState state;
        state.setParseCost(20ms);
        state.update(mixedLog, false);
        // Read directly after update(), while the parse is pending. A cost of 20 ms shows no
        // progress and 60 ms does, so the limit lies between them.
        QVERIFY(!state.showsProgress());
        QTRY_VERIFY(!state.isParsing());
        state.setParseCost(60ms);
        // The added x makes the text new; the same text would not start a parse.
        state.update(mixedLog + u"x"_qs, true);
        QVERIFY(state.showsProgress());
        QTRY_VERIFY(!state.isParsing());
    }

    // However fast the jobs come, one runs at a time and only the newest publishes.
    void serialJobsNeverOverlap()
    {
        HostPlatform::SerialJobs jobs(nullptr);
        std::atomic_int running = 0;
        std::atomic_int most = 0;
        int published = -1;
        for (int i = 0; i < 50; ++i) {
            // The job returns a closure that publishes its result. That closure writes a plain int
            // which this thread reads, so it has to run on this thread, unlike the counters, which
            // are atomic.
            jobs.start([&running, &most, &published, i]() -> HostPlatform::SerialJobs::Publish {
                const int now = ++running;
                most = std::max(most.load(), now);
                // A job takes about 20 ms at most, but looks for cancellation after each 1 ms
                // step, so a superseded one ends early.
                for (int step = 0; step < 20; ++step) {
                    std::this_thread::sleep_for(1ms);
                    if (HostPlatform::isCancelled())
                        break;
                }
                // Counted down before checkCancellation(), so a job that ends there is already
                // subtracted; otherwise the next job would see 2 and look like an overlap.
                --running;
                HostPlatform::checkCancellation();
                return [&published, i] { published = i; };
            });
        }
        QTRY_COMPARE(published, 49);
        QCOMPARE(most.load(), 1);
    }

    // Fifty rapid updates of a large log stop each superseded parse instead of running them
    // side by side, and commit the newest text.
    void rapidUpdatesOfALargeLog()
    {
        QString log;
        const QString line = u"{\"time\":\"2024-05-01T10:00:00Z\",\"level\":\"info\",\"msg\":\"request served\",\"status\":200}\n"_qs;
        // The limit counts QChars of two bytes: 26,214,400 of them fill 50 MiB of memory.
        while (log.size() < 50 * 1024 * 1024 / 2)
            log += line;
        LogToolState state;
        QSignalSpy snapshots(&state, &LogToolState::snapshotChanged);
        // The number makes each text different. As the log ends in a line break, it forms a last
        // line of its own, which the final check reads to identify the newest text.
        for (int i = 0; i < 50; ++i)
            state.update(log + QString::number(i), true);
        QTRY_VERIFY_WITH_TIMEOUT(!state.isParsing(), 60000);
        QCOMPARE(snapshots.count(), 1);
        QCOMPARE(state.snapshot().rows.last().raw, u"49"_qs);
    }
};

// Signals and the QTRY waits need an event loop, but no widgets are involved.
QTEST_GUILESS_MAIN(TestLogToolState)
#include "tst_logtoolstate.moc"
