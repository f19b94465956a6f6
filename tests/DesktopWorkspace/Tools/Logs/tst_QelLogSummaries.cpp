/*
 * Feeds log lines to QelLogFieldSummary::summarize and QelLogInsights::make and checks the counts,
 * orders and limits that come back. Most tests parse literal text with parseLogLines, while a few
 * build their lines by hand to skip the parser. Several repeat a run with another number of
 * pieces, since the split of the work must not show in the result.
 */
#include "Engines/Log/QelLogParsing.h"
#include "DesktopWorkspace/Tools/Logs/QelLogSummaries.h"
#include "HostPlatform/Cancellation.h"

#include <QTest>

using namespace DesktopWorkspace;

namespace {

// Sets level, message and raw and leaves the other members at their defaults; tests add to extra
// themselves.
QelLogLine entry(const QString &level, const QString &message)
{
    QelLogLine line;
    line.level = level;
    line.message = message;
    line.raw = message;
    return line;
}

// Keeps the order of the summaries, so comparing the names also pins the order of the fields.
QStringList names(const QList<QelLogFieldSummary> &fields)
{
    QStringList result;
    for (const QelLogFieldSummary &field : fields)
        result.append(field.name);
    return result;
}

} // namespace

class tst_QelLogSummaries : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void plainLogHasStandardFieldsOnly()
    {
        const auto summaries = QelLogFieldSummary::summarize(
            parseLogLines(u"12:00:00 INFO a\n12:00:01 ERROR b\n12:00:02 INFO c"_qs, {}, {}));
        QCOMPARE(names(summaries.fields), QStringList{u"level"_qs});
        const QelLogFieldSummary &level = summaries.fields.front();
        QCOMPARE(level.entries, 3);
        // The more frequent value comes first: INFO twice, then ERROR once.
        QCOMPARE(level.values, (QList<QelLogFieldSummary::Value>{{u"INFO"_qs, 2}, {u"ERROR"_qs, 1}}));
        // A name can be known without occurring: no line here carries a trace_id.
        QVERIFY(summaries.knownNames.contains(u"trace_id"_qs));
    }

    void sourceAndCapitalisedMember()
    {
        const auto summaries = QelLogFieldSummary::summarize(
            parseLogLines(u"{\"msg\":\"a\",\"Level\":\"x\",\"trace_id\":\"t\"}"_qs, {{0, u"a.log"_qs}}, {}));
        // The source comes from the {0, a.log} entry passed to the parser. Names are case
        // sensitive, so "Level" stays apart from the standard "level", and the trace_id on the
        // line gets no field of its own.
        QCOMPARE(names(summaries.fields), (QStringList{u"level"_qs, u"source"_qs, u"Level"_qs}));
        QVERIFY(summaries.knownNames.contains(u"level"_qs));
    }

    void leftoverStandardNamesJoinTheirField()
    {
        // the second "level" and "status" stay among the members and count with the first
        const auto summaries = QelLogFieldSummary::summarize(parseLogLines(
            u"level=warn level=debug status=200 status=500 msg=m"_qs, {}, {}));
        QCOMPARE(names(summaries.fields), (QStringList{u"level"_qs, u"status"_qs}));
        const QelLogFieldSummary &level = summaries.fields.front();
        // Entries count occurrences, not lines: the single line holds two levels and so gives 2.
        QCOMPARE(level.entries, 2);
        // The level the parser took is upper case (WARN), while the leftover one keeps its
        // spelling (debug).
        QCOMPARE(level.values, (QList<QelLogFieldSummary::Value>{{u"WARN"_qs, 1}, {u"debug"_qs, 1}}));
        QCOMPARE(summaries.fields.back().entries, 2);
    }

    void listsFifteenValues()
    {
        QList<QelLogLine> lines;
        for (int i = 0; i < 20; ++i) {
            QelLogLine line = entry(u"INFO"_qs, u"m"_qs);
            // Zero padding makes text order equal number order. All values occur once, so the tie
            // falls to the text, and unpadded "v10" would sort before "v2".
            line.extra.append({QelJSON::Key(u"k"_qs), QelJSON(u"v%1"_qs.arg(i, 2, 10, QChar(u'0')))});
            lines.append(line);
        }
        const auto summaries = QelLogFieldSummary::summarize(lines);
        const QelLogFieldSummary &k = summaries.fields.back();
        QCOMPARE(k.name, u"k"_qs);
        QCOMPARE(k.values.size(), 15);
        QCOMPARE(k.values.front().text, u"v00"_qs);
        QCOMPARE(k.values.back().text, u"v14"_qs);
        // 20 distinct values less the 15 listed leaves 5.
        QCOMPARE(k.moreValues, 5);
    }

    void sharedTextsCountAsTheirValues()
    {
        // status texts the entries share, first 600 distinct ones (only the first 500 are
        // kept), then the first ten again among level words that alternate
        QString text;
        for (int i = 0; i < 600; ++i)
            text += u"level=info status=%1 msg=a\n"_qs.arg(i);
        // Even j writes the status as a JSON number, odd j as logfmt text. Both must add to the
        // text value counted in the first loop, so "4" and 4 are one value.
        for (int j = 0; j < 100; ++j)
            text += (j % 2 ? u"level=warn status=%1 msg=b\n"_qs : u"{\"level\":\"warn\",\"status\":%1}\n"_qs).arg(j % 10);
        const auto summaries = QelLogFieldSummary::summarize(parseLogLines(text, {}, {}));
        QCOMPARE(names(summaries.fields), (QStringList{u"level"_qs, u"status"_qs}));
        const QelLogFieldSummary &level = summaries.fields.front();
        QCOMPARE(level.values, (QList<QelLogFieldSummary::Value>{{u"INFO"_qs, 600}, {u"WARN"_qs, 100}}));
        const QelLogFieldSummary &status = summaries.fields.back();
        // 600 + 100 lines: entries also include the statuses whose values were not kept.
        QCOMPARE(status.entries, 700);
        QList<QelLogFieldSummary::Value> expected;
        // Statuses 0 to 9 occur once in the first loop and ten times in the second, hence 11. The
        // five places left go to values seen once, in text order, which puts "100" before "11".
        for (int n = 0; n < 10; ++n)
            expected.append({QString::number(n), 11});
        for (const char *more : {"10", "100", "101", "102", "103"})
            expected.append({QString::fromLatin1(more), 1});
        QCOMPARE(status.values, expected);
        // 500 kept values less the 15 listed; the 100 distinct values beyond the limit are not
        // part of this number.
        QCOMPARE(status.moreValues, 485);
    }

    void stretchesJoinAsOneWalk_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qsizetype>("pieces");
        // ten users, 600 others, then the ten again
        QString refused;
        // With u0 to u9 and w0 to w599 there are 610 distinct users, more than the 500 kept, and
        // the last 40 lines return to users met at the very start.
        for (int i = 0; i < 40; ++i)
            refused += u"level=warn user=u%1 msg=\"slow %2\"\n"_qs.arg(i % 10).arg(i);
        for (int i = 0; i < 600; ++i)
            refused += u"level=info user=w%1 msg=a\n"_qs.arg(i);
        for (int i = 0; i < 40; ++i)
            refused += u"level=error user=u%1 msg=\"timeout after %2 s\"\n"_qs.arg(i % 10).arg(i);
        QTest::addRow("many values, 2") << refused << qsizetype(2);
        QTest::addRow("many values, 7") << refused << qsizetype(7);
        QString mixed;
        // Every third line is plain text and the others are JSON, so pieces meet both formats.
        // Among the JSON lines, those with i divisible by 4 are errors.
        for (int i = 0; i < 300; ++i) {
            mixed += i % 3 ? u"{\"level\":\"%1\",\"msg\":\"job %2 failed\",\"shard\":%3}\n"_qs.arg(i % 4 ? u"warn" : u"error").arg(i).arg(i % 7)
                           : u"2024-05-01 12:00:00,123 - app.worker - ERROR - lost 'x%1'\n"_qs.arg(i);
        }
        QTest::addRow("mixed, 5") << mixed << qsizetype(5);
        // Two lines cannot fill eight pieces, so some pieces have nothing to do.
        QTest::addRow("more pieces than entries") << u"level=warn msg=a\nlevel=info msg=b"_qs << qsizetype(8);
    }
    void stretchesJoinAsOneWalk()
    {
        QFETCH(QString, text);
        QFETCH(qsizetype, pieces);
        const QList<QelLogLine> lines = parseLogLines(text, {}, {});
        // One piece is the reference; any other number must give equal fields, names and insights,
        // order and counts included.
        const auto whole = QelLogFieldSummary::summarize(lines, 1);
        const auto joined = QelLogFieldSummary::summarize(lines, pieces);
        QCOMPARE(joined.fields, whole.fields);
        QCOMPARE(joined.knownNames, whole.knownNames);
        QCOMPARE(QelLogInsights::make(lines, pieces), QelLogInsights::make(lines, 1));
    }

    void refusedValuesStillCount()
    {
        // the second of two stretches meets 500 values of its own before three of the first
        QString text;
        for (int i = 0; i < 600; ++i)
            text += u"level=info user=w%1 msg=a\n"_qs.arg(i % 3);
        for (int i = 0; i < 500; ++i)
            text += u"level=info user=x%1 msg=a\n"_qs.arg(i);
        for (int i = 0; i < 100; ++i)
            text += u"level=info user=w%1 msg=a\n"_qs.arg(i % 3);
        const auto summaries = QelLogFieldSummary::summarize(parseLogLines(text, {}, {}), 2);
        const QelLogFieldSummary &user = summaries.fields.back();
        QCOMPARE(user.name, u"user"_qs);
        QCOMPARE(user.entries, 1200);
        // w0 occurs 200 times in the first 600 lines and 34 times in the last 100 (i = 0, 3 ...
        // 99). A total of 234 shows that the second stretch still counted it after 500 other
        // values.
        QCOMPARE(user.values.front(), (QelLogFieldSummary::Value{u"w0"_qs, 234}));
        // There are 503 distinct users, but the limit of 500 holds for the joined result too: 500
        // - 15 = 485.
        QCOMPARE(user.moreValues, 485);
    }

    void cancelledGivesNothing()
    {
        const QList<QelLogLine> lines = parseLogLines(u"level=info user=a msg=x\nlevel=warn user=b msg=y"_qs, {}, {});
        HostPlatform::CancellationToken token;
        token.cancel();
        // summarize takes no token, so the scope is what ties the cancelled one to the calls
        // below. It has to stay alive until the loop ends.
        HostPlatform::CancellationScope scope(token);
        // Covers the single walk and the split one; neither may return a partial result.
        for (const qsizetype pieces : {1, 2}) {
            const auto summaries = QelLogFieldSummary::summarize(lines, pieces);
            QVERIFY(summaries.fields.isEmpty() && summaries.knownNames.isEmpty());
        }
    }

    void masks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("numbers") << "timeout after 30 s" << "timeout after # s";
        // Seven digits in a row become an id, whereas the short "30" above becomes #.
        QTest::newRow("digit run is an id") << "user 1234567 not found" << "user <id> not found";
        // Words made only of the letters a to f count as hex even without a digit.
        QTest::newRow("hex word") << "facade defaced" << "<id> <id>";
        QTest::newRow("uuid") << "job 123e4567-e89b-12d3-a456-426614174000 done" << "job <uuid> done";
        // Outer spaces and tabs are trimmed, and both quote styles give the same mark.
        QTest::newRow("quotes") << "  bad 'x y' and \"z\"\t" << "bad <str> and <str>";
    }
    void masks()
    {
        QFETCH(QString, text);
        QTEST(QelLogInsights::mask(text), "pattern");
    }

    void insightGroups()
    {
        // The two timeouts differ only in their number, so they share a pattern. INFO and DEBUG
        // lines are there to show that they form no group.
        QList<QelLogLine> lines{entry(u"ERROR"_qs, u"timeout after 30 s"_qs), entry(u"ERROR"_qs, u"timeout after 45 s"_qs),
                                entry(u"INFO"_qs, u"fine"_qs), entry(u"DEBUG"_qs, u"noise"_qs)};
        for (int i = 0; i < 10; ++i)
            lines.append(entry(u"WARN"_qs, u"slow"_qs));
        lines.append(entry(u"ERROR"_qs, u"once"_qs));
        for (const char16_t *other : {u"w1 x", u"w2 y", u"w3 z"})
            lines.append(entry(u"WARN"_qs, QString::fromUtf16(other)));
        const QelLogInsights insights = QelLogInsights::make(lines);
        // The errors and warnings make six patterns, of which four are kept.
        QCOMPARE(insights.groups.size(), 4);
        // The example is the first message of the group, unmasked.
        QCOMPARE(insights.groups[0], (QelLogInsights::Group{u"timeout after # s"_qs, u"timeout after 30 s"_qs, u"ERROR"_qs, 2}));
        // Level outranks count: an error seen once comes before a warning seen ten times.
        QCOMPARE(insights.groups[1].pattern, u"once"_qs);
        QCOMPARE(insights.groups[2].pattern, u"slow"_qs);
        QCOMPARE(insights.groups[3].pattern, u"w# x"_qs);
        QVERIFY(QelLogInsights::make({}).groups.isEmpty());
    }
};

// No application object is created, so tests added here must not need one.
QTEST_APPLESS_MAIN(tst_QelLogSummaries)
#include "tst_QelLogSummaries.moc"
