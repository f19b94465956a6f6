/*
 * Checks how a parsed log entry is put into words for the table and for the line detail. Sample
 * text goes through the real parser first; some tests then set a field by hand, such as the id,
 * the source or the origin, before asking QelLogCell for cells and marks or QelLogLineDetail for
 * rows and text. The slots share no fixture, so they can run in any order. A slot with a _data
 * partner runs once for each row its partner adds.
 */
#include "DesktopWorkspace/Tools/Logs/QelLogCell.h"
#include "DesktopWorkspace/Tools/Logs/QelLogLineDetail.h"
#include "Engines/Log/QelLogParsing.h"

#include <QTest>

using namespace DesktopWorkspace;

namespace {
using Marks = QList<QelTableMark>;
using Rows = QList<std::pair<QString, QString>>;

// Hands back the first entry, or a default one when the text yields none, so a failed parse shows
// up as a wrong value in the caller's comparison and not as a read past the end of the list.
QelLogLine parsed(const QString &text)
{
    const QList<QelLogLine> lines = parseLogLines(text, {}, {});
    return lines.isEmpty() ? QelLogLine() : lines.first();
}
} // namespace

// The log table's cells and the line detail's rows, from entries as the parser makes them.
class tst_QelLogCell : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void columns()
    {
        const QList<QelTableColumn> &columns = QelLogCell::columns();
        QStringList titles;
        for (const QelTableColumn &column : columns)
            titles.append(column.title);
        // The extra parentheses keep the commas inside the braces from being read as further macro
        // arguments.
        QCOMPARE(titles, (QStringList{"#", "Time", "Level", "Source", "Message"}));
        QCOMPARE(columns[0].width, QelGridRow::Column::fixed(52));
        QCOMPARE(columns[4].width, QelGridRow::Column::fraction(1));
        QVERIFY(columns[1].mono && columns[3].mono && columns[4].mono && !columns[0].mono && !columns[2].mono);
    }

    void badgeKinds_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<int>("kind");
        QTest::addRow("error") << "ERROR" << int(QelBadge::Kind::err);
        QTest::addRow("warn") << "WARN" << int(QelBadge::Kind::warn);
        QTest::addRow("info") << "INFO" << int(QelBadge::Kind::info);
        QTest::addRow("debug") << "DEBUG" << int(QelBadge::Kind::gray);
        // Gray is the fallback: a missing level and an unknown spelling both land there. The match
        // is exact, so a level has to be in capitals before it gets its colour.
        QTest::addRow("empty") << "" << int(QelBadge::Kind::gray);
        QTest::addRow("lower case is not canonical") << "error" << int(QelBadge::Kind::gray);
    }
    void badgeKinds()
    {
        QFETCH(QString, level);
        QFETCH(int, kind);
        QCOMPARE(int(QelLogCell::badgeKind(level)), kind);
    }

    void findMarks_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("query");
        QTest::addColumn<Marks>("expected");
        Marks twenty;
        // A mark is a start and a length. In "ab ab ab" match i starts at 3 * i and spans 2
        // characters, so the last mark kept, i = 19, starts at 57 and the remaining five matches
        // stay unmarked.
        for (int i = 0; i < 20; ++i)
            twenty.append({i * 3, 2});
        QTest::addRow("first 20 of 25") << QString("ab ").repeated(25) << "ab" << twenty;
        QTest::addRow("ignores case") << "Disk DISK disk" << "disk" << Marks{{0, 4}, {5, 4}, {10, 4}};
        QTest::addRow("dot is literal") << "a.b axb" << "." << Marks{{1, 1}};
        // The space counts: the second "slow" ends the message with no space after it, so it gets
        // no mark.
        QTest::addRow("trailing space as typed") << "slow disk slow" << "slow " << Marks{{0, 5}};
        // The search resumes at the end of the last match, giving 0 and 2 but not 1.
        QTest::addRow("no overlap") << "aaaa" << "aa" << Marks{{0, 2}, {2, 2}};
        QTest::addRow("field filter text") << "status 500" << "status>=500" << Marks{};
        QTest::addRow("empty query") << "anything" << "" << Marks{};
    }
    void findMarks()
    {
        QFETCH(QString, message);
        QFETCH(QString, query);
        QFETCH(Marks, expected);
        QCOMPARE(QelLogCell::findMarks(message, query), expected);
    }

    void cells()
    {
        QelLogLine line = parsed(u"12:00:01 WARN slow disk"_qs);
        // Ids count from zero while the number column counts from one, so id 0 reads "1".
        line.id = 0;
        QCOMPARE(QelLogCell::text(line, 0, {}, false).text, u"1"_qs);
        QCOMPARE(QelLogCell::text(line, 1, {}, false).text, line.time);
        const QelTableText badge = QelLogCell::text(line, 2, {}, false);
        QCOMPARE(badge.badge, std::optional(QelBadge::Kind::warn));
        QCOMPARE(QelLogCell::text(line, 4, u"disk"_qs, false).marks.size(), 1);

        // The selected row: the level as bold text, the message without marks, white numbers.
        const QelTableText selectedLevel = QelLogCell::text(line, 2, {}, true);
        QVERIFY(!selectedLevel.badge);
        QVERIFY(selectedLevel.font && selectedLevel.font->bold());
        QVERIFY(QelLogCell::text(line, 4, u"disk"_qs, true).marks.isEmpty());
        QCOMPARE(QelLogCell::text(line, 0, {}, true).color->resolve(), QColor(Qt::white));

        // A line without a time shows a dash in the time column and not an empty cell.
        QelLogLine timeless = parsed(u"plain words"_qs);
        QCOMPARE(QelLogCell::text(timeless, 1, {}, false).text, u"\u2014"_qs);
    }

    void detailRows_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Rows>("expected");
        // Text that names no level counts as INFO. Time, source and endpoint have no value here
        // and get no row.
        QTest::addRow("plain line") << "plain words" << Rows{{"level", "INFO"}};
        // A path without a method stands alone as the endpoint. Nested values are written as
        // compact JSON, null keeps a row of its own, and msg gets none.
        QTest::addRow("path only, object and null")
            << R"({"level":"warn","msg":"x","path":"/a","meta":{"k":[1,"b"]},"gone":null})"
            << Rows{{"level", "WARN"}, {"endpoint", "/a"}, {"meta", R"({"k":[1,"b"]})"}, {"gone", "null"}};
        // Method and path merge into one endpoint row and are not listed again, whereas svc
        // appears twice: as the source and under its own key.
        QTest::addRow("logfmt with trace and status")
            << "time=2024-05-01T10:00:02Z level=error msg=down method=GET path=/o status=503 trace_id=t1 svc=api"
            << Rows{{"time", "2024-05-01T10:00:02Z"}, {"level", "ERROR"}, {"source", "api"}, {"endpoint", "GET /o"},
                    {"status", "503"}, {"trace_id", "t1"}, {"svc", "api"}};
    }
    void detailRows()
    {
        QFETCH(QString, text);
        // The alias Rows is needed here, as the comma in the pair's type would split the macro's
        // arguments.
        QFETCH(Rows, expected);
        QCOMPARE(QelLogLineDetail::fields(parsed(text)), expected);
    }

    void detailSourceAndFile()
    {
        QelLogLine line = parsed(u"plain words"_qs);
        // With no rule behind the entry, the file name serves as its source and there is no file
        // row.
        line.source = u"app.log"_qs;
        Rows rows = QelLogLineDetail::fields(line);
        QVERIFY(rows.contains({u"source"_qs, u"app.log"_qs}));
        QVERIFY(!std::any_of(rows.begin(), rows.end(), [](const auto &row) { return row.first == u"file"; }));
        // Once a rule supplies the source, "worker" takes the source row, the file name moves to a
        // row of its own, and the rule's name closes the list.
        line.origin = QelLogRuleOriginRef({{}, u"worker"_qs, u"Rule 1"_qs, QUuid::createUuid()});
        rows = QelLogLineDetail::fields(line);
        QVERIFY(rows.contains({u"source"_qs, u"worker"_qs}));
        QVERIFY(rows.contains({u"file"_qs, u"app.log"_qs}));
        QCOMPARE(rows.last(), (std::pair(u"rule"_qs, u"Rule 1"_qs)));
    }

    void joinedLinesAndMessage()
    {
        const QelLogLine single = parsed(u"12:00:02 ERROR failed"_qs);
        QCOMPARE(QelLogLineDetail::joinedLines(single), QString());
        // The two indented lines fold into the ERROR entry. joinedLines leaves out the first line
        // and strips the indent, be it spaces or a tab; the single-line entry above gives an empty
        // string.
        QelLogLine folded = parsed(u"12:00:02 ERROR failed\n    at frame one\n\tat frame two"_qs);
        QCOMPARE(QelLogLineDetail::joinedLines(folded), u"at frame one\nat frame two"_qs);
        folded.id = 0;
        QCOMPARE(QelLogLineDetail::title(folded), u"Line 1"_qs);
        // Without a message the detail falls back to the raw text, so its message part does not go
        // blank.
        folded.message.clear();
        QCOMPARE(QelLogLineDetail::messageText(folded), folded.raw);
    }
};

QTEST_MAIN(tst_QelLogCell)
#include "tst_QelLogCell.moc"
