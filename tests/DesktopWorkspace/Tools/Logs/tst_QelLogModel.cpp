/*
 * Drives the log model from input to projection and checks what the card shows: status line, copy
 * text, sources, notices and saved rules. A change to text, query, level, filter or rules sets off
 * work whose result arrives later, so a test calls settle before it reads the projection. The
 * engine is also tested directly, for when it parses again and when it reuses a parse. The notice
 * and the saved rules outlive a single model, so the tests that use them reset them first.
 */
#include "DesktopWorkspace/Tools/Logs/QelLogModel.h"
#include "Engines/InputRepair/QelInputNotice.h"
#include "HostPlatform/UserDefaults.h"

#include <QSignalSpy>
#include <QTest>

using namespace DesktopWorkspace;

namespace {

// Six written lines make five entries, ids 0 to 4, because the indented frame belongs to the ERROR
// entry. The last entry has neither time nor level and is the one that counts as unmatched.
const QString kLog = u"12:00:00 INFO started\n12:00:01 WARN slow disk\n12:00:02 ERROR failed\n  at frame\n"
                     u"{\"level\":\"error\",\"msg\":\"db down\",\"status\":503}\nplain words"_qs;

// Waits for the model's newest projection.
void settle(QelLogModel &model)
{
    // Runs the event loop while it waits, so a finished result can be delivered; a plain sleep
    // would not let it through. It gives up after Qt's default of five seconds.
    QTRY_VERIFY(!model.work().isWorking());
}

// Rows are positions in the filtered view, so the entry is looked up through shownLine and not by
// indexing lines.
QStringList shownRaws(const QelLogProjection &projection)
{
    QStringList raws;
    for (qsizetype row = 0; row < projection.shown.size(); ++row)
        raws.append(projection.shownLine(row).raw);
    return raws;
}

} // namespace

class tst_QelLogModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A search that keeps the same rows keeps the same copy text, shared, so the card sees at
    // once that nothing changed; other rows get their own.
    void sameRowsShareCopyText()
    {
        QelLogModel model(QList<QelLogRule>{}, false);
        model.setText(kLog);
        settle(model);
        // This copy shares its buffer with the model's string, which lets the check below compare
        // buffers and not just characters.
        const QString all = model.projection().shownText;
        model.setQuery(u" "_qs); // trimmed away: the same rows
        settle(model);
        QCOMPARE(model.projection().shown.size(), 5);
        QVERIFY(model.projection().shownText.isSharedWith(all));
        model.setQuery(u"slow"_qs);
        settle(model);
        QCOMPARE(model.projection().shownText, u"12:00:01 WARN slow disk"_qs);
        // A new parse starts afresh: the rows of all entries now end with the new line.
        model.setQuery(QString());
        model.setText(kLog + u"\nlast"_qs);
        settle(model);
        QVERIFY(model.projection().shownText.endsWith(u"\nlast"_qs));
    }

    void freshModel()
    {
        QelLogModel model(QList<QelLogRule>{}, false);
        QCOMPARE(model.level(), u"All"_qs);
        QVERIFY(model.inputOpen());
        QCOMPARE(model.order(), QelLogOrder::written);
        QVERIFY(model.projection().lines.isEmpty());
        // A new model has not submitted any work yet, so its empty projection means "not computed"
        // and not "no lines".
        QVERIFY(model.work().needsSubmission());
        QCOMPARE(model.statusParts(), (QelLogModel::StatusParts{{}, QelStatusTone::none, {}}));
    }

    void statusLine()
    {
        QelLogModel model(QList<QelLogRule>{}, false);
        model.replaceInput(kLog);
        settle(model);
        const QelLogProjection &p = model.projection();
        QCOMPARE(p.lines.size(), 5);
        QCOMPARE(p.matchedCount, 4);
        QCOMPARE(p.jsonCount, 1);
        // Four of five match, since "plain words" has no known form. The two errors are the ERROR
        // line and the JSON entry, whose lower-case level counts as well.
        QCOMPARE(model.statusParts(), (QelLogModel::StatusParts{u"4 of 5 lines matched"_qs, QelStatusTone::ok,
                                                                {u"2 errors"_qs, u"1 warning"_qs}}));
        // the copy text holds the continuation lines
        QVERIFY(model.copyText().contains(u"12:00:02 ERROR failed\n  at frame"_qs));
        QCOMPARE(model.copyLabel(), u"Copy lines"_qs);

        model.setLevel(u"Error"_qs);
        settle(model);
        QCOMPARE(model.statusParts(), (QelLogModel::StatusParts{u"Showing 2 errors"_qs, QelStatusTone::info, {}}));
        // The counts by level are taken before the level filter, so WARN still reads 1 while just
        // the errors are shown.
        QCOMPARE(model.projection().counts.value(u"WARN"_qs), 1);

        model.setLevel(u"All"_qs);
        // The query mixes two kinds of term: status>=500 becomes a typed field filter, and "DB"
        // stays as text to find, in any case. applyFilter adds its condition to these, as the
        // status text below shows.
        model.setQuery(u"status>=500 DB"_qs);
        model.applyFilter({u"level"_qs, QelLogFieldFilter::Operator::equals, u"error"_qs});
        settle(model);
        QCOMPARE(shownRaws(model.projection()), QStringList{u"{\"level\":\"error\",\"msg\":\"db down\",\"status\":503}"_qs});
        QCOMPARE(model.projection().typedFilters.size(), 1);
        QCOMPARE(model.statusParts(), (QelLogModel::StatusParts{u"Showing 1 of 5"_qs, QelStatusTone::info,
                                                                {u"status>=500 DB level=error"_qs}}));
        // The selection is an entry's id, not a row of the view. Entry 1 is the WARN line, which
        // the filter hides, and it is still the one copied.
        model.setSelected(1);
        QCOMPARE(model.copyText(), u"12:00:01 WARN slow disk"_qs);
        QCOMPARE(model.copyLabel(), u"Copy line"_qs);
    }

    // A copy keeps the line ends the log was written with: the lines of a CRLF log end in CRLF,
    // a trace's lines inside its entry too, and an LF log's in LF.
    void copyKeepsLineEnds_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addRow("CRLF") << u"\r\n"_qs;
        QTest::addRow("LF") << u"\n"_qs;
    }
    void copyKeepsLineEnds()
    {
        QFETCH(QString, ending);
        const QStringList lines{u"2026-03-14 10:00:00 INFO started"_qs, u"2026-03-14 10:00:01 ERROR failed"_qs,
                                u"  at frame"_qs, u"2026-03-14 10:00:02 WARN slow"_qs};
        QelLogModel model(QList<QelLogRule>{}, false);
        // The text ends with a line end but the copy does not, so the expected text is joined
        // without a final one.
        model.replaceInput(lines.join(ending) + ending);
        settle(model);
        QCOMPARE(model.projection().lines.size(), 3);
        QCOMPARE(model.copyText(), lines.join(ending));
        model.setSelected(1);
        // Entry 1 is the error with its frame, so one selected entry copies as two lines, joined
        // by the log's own line end.
        QCOMPARE(model.copyText(), lines[1] + ending + lines[2]);
    }

    void queries_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("level");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("base");
        QTest::newRow("one word any case") << "FAILED" << "All" << 1 << 1;
        QTest::newRow("two words in order") << "slow disk" << "All" << 1 << 1;
        QTest::newRow("capitals find a line without any") << "PLAIN Words" << "All" << 1 << 1;
        QTest::newRow("capitals find a JSON line without any") << "DB down" << "All" << 1 << 1;
        // The words are sought as one phrase, so their order matters.
        QTest::newRow("two words reversed") << "disk slow" << "All" << 0 << 0;
        // Base is what passes the query and shown is what then passes the level too: an empty
        // query keeps all 5, and the level leaves 1.
        QTest::newRow("chip in any case") << "" << "warn" << 1 << 5;
        // No entry has a method, and a missing field counts as different, so all 5 pass.
        QTest::newRow("notEquals passes missing field") << "method!=GET" << "All" << 5 << 5;
        // Just the JSON entry has a status. For a comparison by size a missing field fails, the
        // opposite of the row above.
        QTest::newRow("greater skips non-numbers") << "status>1" << "All" << 1 << 1;
    }
    void queries()
    {
        QFETCH(QString, query);
        QFETCH(QString, level);
        QelLogModel model(QList<QelLogRule>{}, false);
        model.replaceInput(kLog);
        model.setQuery(query);
        model.setLevel(level);
        settle(model);
        QTEST(int(model.projection().shown.size()), "shown");
        QTEST(int(model.projection().base.size()), "base");
    }

    void engineCachesTheParse()
    {
        QelLogEngine engine;
        QelLogRequest request;
        request.revision = 1;
        request.text = kLog;
        QCOMPARE(engine.project(request).lines.size(), 5);
        // The query and the order act on parsed entries, so under the same revision the parse is
        // reused and the count stays at 1.
        request.query = u"disk"_qs;
        request.order = QelLogOrder::newestFirst;
        const QelLogProjection sorted = engine.project(request);
        QCOMPARE(engine.parseCount(), 1);
        QCOMPARE(sorted.shown.size(), 1);
        QelLogRule rule;
        rule.level = u"(WARN)"_qs;
        request.rules = {rule};
        QCOMPARE(engine.project(request).ruleCounts.value(rule.id), 1);
        // Any change to the rules causes a new parse, even of a name: adding the rule made it 2,
        // renaming makes it 3.
        request.rules.front().name = u"Renamed"_qs;
        engine.project(request);
        QCOMPARE(engine.parseCount(), 3);
        // A disabled rule has no entry in the counts, which is different from an entry of zero.
        request.rules.front().isEnabled = false;
        QVERIFY(!engine.project(request).ruleCounts.contains(rule.id));
        // Sources are counted by name, so two marks for a.log are one source.
        request.sources = {{0, u"a.log"_qs}, {2, u"a.log"_qs}};
        request.revision = 2;
        QCOMPARE(engine.project(request).sourceCount, 1);

        HostPlatform::CancellationToken token;
        token.cancel();
        {
            // The token holds for the scope alone. A cancelled run returns an empty projection.
            HostPlatform::CancellationScope scope(token);
            request.revision = 3;
            QVERIFY(engine.project(request).lines.isEmpty());
        }
        // Same revision, now not cancelled: the five lines show that the empty result was not kept
        // as the parse of revision 3.
        QCOMPARE(engine.project(request).lines.size(), 5);
        request.text.clear();
        request.revision = 4;
        const QelLogProjection empty = engine.project(request);
        QVERIFY(empty.lines.isEmpty() && empty.shown.isEmpty() && empty.counts.isEmpty());
    }

    void marksFollowTheText()
    {
        QelLogModel model(QList<QelLogRule>{}, false);
        model.appendSource(u"\nINFO a\nINFO b\n\n"_qs, u"a.log"_qs);
        QCOMPARE(model.sources(), (QList<QelLogSourceMark>{{0, u"a.log"_qs}}));
        QCOMPARE(model.order(), QelLogOrder::written);
        QCOMPARE(model.text(), u"INFO a\nINFO b"_qs);
        // A source with nothing left after trimming adds neither text nor a mark.
        model.appendSource(u"\n\n"_qs, u"empty.log"_qs);
        QCOMPARE(model.sources().size(), 1);
        model.appendSource(u"INFO c"_qs, u"b.log"_qs);
        QCOMPARE(model.sources(), (QList<QelLogSourceMark>{{0, u"a.log"_qs}, {2, u"b.log"_qs}}));
        QCOMPARE(model.order(), QelLogOrder::oldestFirst);
        // typing at the end keeps the marks and names the new lines after no file
        model.setText(model.text() + u"\nINFO typed"_qs);
        QCOMPARE(model.sources(), (QList<QelLogSourceMark>{{0, u"a.log"_qs}, {2, u"b.log"_qs}, {3, QString()}}));
        model.setText(model.text() + u"!"_qs);
        QCOMPARE(model.sources().size(), 3);
        // an edit inside drops them
        model.setText(u"X"_qs + model.text());
        QVERIFY(model.sources().isEmpty());
    }

    void loadingReportsInTheNotice()
    {
        QelLogModel model(QList<QelLogRule>{}, false);
        // The notice is shared across the process, so a message left by earlier work has to go
        // first.
        QelInputNotice::shared().setMessage(std::nullopt);
        QelLogFiles::Loaded loaded;
        loaded.files = {{u"a.log"_qs, u"INFO a"_qs}};
        model.mergeLoaded(loaded);
        // A load with nothing skipped or left out says nothing.
        QVERIFY(!QelInputNotice::shared().message());
        loaded.skipped = {u"x.bin"_qs};
        model.mergeLoaded(loaded);
        QCOMPARE(QelInputNotice::shared().message(), u"Added 1 file; skipped x.bin: not UTF-8 text."_qs);
    }

    void rulesPersist()
    {
        QelLogRule rule;
        rule.level = u"\\[(\\w+)\\]"_qs;
        {
            QelLogModel model;
            // The default model starts with the saved rules, so they are cleared to begin from a
            // known list.
            model.setRules({});
            model.setRules({rule});
            QCOMPARE(model.enabledRuleCount(), 1);
            // The spy is set up after the first rules are in place, so it sees just what the
            // repeated call causes.
            QSignalSpy spy(&model.work(), &QelLatestWorkBase::isWorkingChanged);
            model.setRules({rule}); // the same list neither saves nor refreshes
            QCOMPARE(spy.count(), 0);
            model.replaceInput(u"[warn] x\nINFO y"_qs);
            settle(model);
            // The pattern takes "warn" from between the brackets. The second line has no brackets,
            // so the rule matches once.
            QCOMPARE(model.matchCount(rule.id), 1);
            QCOMPARE(model.statusParts().facts.front(), u"1 rule"_qs);
        }
        // The first model is gone by now, so the rule can reach this one through the saved
        // settings alone.
        QelLogModel again;
        QCOMPARE(again.rules(), QList<QelLogRule>{rule});
        // Clearing is saved as well: the model built next starts with no rules, and none are left
        // behind for a later run.
        again.setRules({});
        QCOMPARE(QelLogModel(std::nullopt, false).rules(), QList<QelLogRule>{});
    }
};

QTEST_MAIN(tst_QelLogModel)
#include "tst_QelLogModel.moc"
