/*
 * Checks the log parser from whole texts down to single lines and stored fields. Small tables
 * compare a row, written out as one line of text, with the expected reading, or count how many
 * lines were gathered into an entry. The larger tests parse one text twice, with a last argument
 * of 1 and then of 4 or 8, and demand equal rows, so the undivided reading is the reference for
 * the divided one. Others compare the parser with a simple model or with a second way to the same
 * value. The tests share no data members, so each builds its own input.
 */
#include "Engines/Log/LogParser.h"
#include "Engines/Log/LogText.h"

#include "HostPlatform/Cancellation.h"

#include <QTest>

using namespace LogFeature;

class TestLogParser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Sets the zone for the whole process before the first parse, so that a time without an offset
    // can't read differently from machine to machine.
    void initTestCase() { qputenv("TZ", "UTC"); }
    void textRows_data();
    void textRows();
    void jsonDocuments();
    void jsonFields();
    void entryGrouping_data();
    void entryGrouping();
    void entryAfterGrouping_data();
    void entryAfterGrouping();
    void continuationLines_data();
    void continuationLines();
    void formats();
    void lineTests_data();
    void lineTests();
    void snapshot();
    void cancellation();
    void lineBreaks_data();
    void lineBreaks();
    void fieldStorage_data();
    void fieldStorage();
    void commonNamesKeepTheValue_data();
    void commonNamesKeepTheValue();
    void partsReadAsOne_data();
    void partsReadAsOne();
    void stretchesSplitAsOne_data();
    void stretchesSplitAsOne();
    void arrayRowsJoinAsOne_data();
    void arrayRowsJoinAsOne();
    void genericFieldOrder_data();
    void genericFieldOrder();
    void logfmtValuesAsRead_data();
    void logfmtValuesAsRead();
};

// "format | name:type=value; ..." of one row
static QString describe(const LogRow &row)
{
    QStringList parts;
    // Fields are written in their stored order, so a row with the right fields in another order
    // fails. The id, the raw text and the repair mark aren't part of the text and need checks of
    // their own.
    for (const auto &field : row.fields)
        parts.append(field.name() + u':' + field.type() + u'=' + field.value());
    return row.format + u" | "_qs + parts.join(u"; "_qs);
}

// Expected fields follow two orders. Rows read generically list them by name, as level, message,
// time, user. Rows of a known layout or prefix keep the layout's order, as time, stream, and the
// fields of the wrapped text come after them.
void TestLogParser::textRows_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<LogInputFormat>("format");
    QTest::addColumn<QString>("expected");
    const auto automatic = LogInputFormat::automatic;
    // The time and level are taken off the front, and a word that belongs to no pair becomes the
    // message.
    QTest::addRow("timestamp level logfmt")
        << u"2024-05-01T12:00:00Z INFO user=bob done"_qs << automatic
        << u"Logfmt | level:string=INFO; message:string=done; time:string=2024-05-01T12:00:00Z; user:string=bob"_qs;
    QTest::addRow("logfmt after words")
        << u"2024-05-01T12:00:00Z INFO request handled method=GET status=200"_qs << automatic
        << u"Logfmt | level:string=INFO; message:string=request handled; method:string=GET; status:number=200; time:string=2024-05-01T12:00:00Z"_qs;
    // The tab inside the words is kept, while the blanks around and between the pairs add nothing
    // to the message.
    QTest::addRow("logfmt words after blank gaps")
        << u"WARN slow\tquery a=1 \t b=2 \t"_qs << automatic
        << u"Logfmt | a:number=1; b:number=2; level:string=WARN; message:string=slow\tquery"_qs;
    // Words from separate gaps are joined with one blank: middle text and tail give middle text
    // tail.
    QTest::addRow("logfmt words in two gaps")
        << u"INFO a=1 middle text b=2 tail"_qs << automatic
        << u"Logfmt | a:number=1; b:number=2; level:string=INFO; message:string=middle text tail"_qs;
    // Gaps that hold only blanks must not produce an empty message field.
    QTest::addRow("logfmt blank gaps only") << u"INFO a=1  b=2 "_qs << automatic
                                            << u"Logfmt | a:number=1; b:number=2; level:string=INFO"_qs;
    // The level field keeps the spelling of the pair, info, whereas a level found in a line prefix
    // is expected in capitals.
    QTest::addRow("logfmt with quotes")
        << u"ts=1 level=info msg=\"a b\" path=/x"_qs << automatic
        << u"Logfmt | level:string=info; msg:string=a b; path:string=/x; ts:number=1"_qs;
    // An empty quoted value still makes a field. A quote that is never closed is taken as the
    // value itself, so c is a single quote mark and the next pair is still read.
    QTest::addRow("logfmt single quotes")
        << u"a='x y' b='' c=' d=true"_qs << automatic
        << u"Logfmt | a:string=x y; b:string=; c:string='; d:boolean=true"_qs;
    // Asking for logfmt doesn't force it: a line without pairs falls back to a Text row.
    QTest::addRow("logfmt mode plain words") << u"just some words"_qs << LogInputFormat::logfmt
                                             << u"Text | message:string=just some words"_qs;
    QTest::addRow("text mode keeps pairs") << u"level=info msg=hi"_qs << LogInputFormat::text
                                           << u"Text | message:string=level=info msg=hi"_qs;
    QTest::addRow("bracketed timestamp and level")
        << u"[2024-05-01 10:00:00] [ERROR] disk full"_qs << automatic
        << u"Text | level:string=ERROR; message:string=disk full; time:string=2024-05-01 10:00:00"_qs;
    // An object at the end of a line gives its own fields, and the words before it become the
    // message beside them.
    QTest::addRow("embedded json")
        << u"request done {\"status\":200,\"path\":\"/a\"}"_qs << automatic
        << u"JSON | message:string=request done; path:string=/a; status:number=200"_qs;
    QTest::addRow("panic") << u"panic: runtime error"_qs << automatic
                           << u"Text | level:string=ERROR; message:string=panic: runtime error"_qs;
    QTest::addRow("http panic") << u"http: panic serving 1.2.3.4: oops"_qs << automatic
                                << u"Text | level:string=ERROR; message:string=http: panic serving 1.2.3.4: oops"_qs;
    // The level is raised to capitals although the line has it in lower case, and the part between
    // time and level becomes the logger.
    QTest::addRow("dash prefix")
        << u"2024-05-01 12:00:00,123 - app.db - info - connected"_qs << automatic
        << u"Text | time:string=2024-05-01 12:00:00,123; level:string=INFO; message:string=connected; logger:string=app.db"_qs;
    QTest::addRow("brace prefix")
        << u"2024-05-01 12:00:00 {main} WARN - slow"_qs << LogInputFormat::text
        << u"Text | time:string=2024-05-01 12:00:00; level:string=WARN; message:string=slow; logger:string=main"_qs;
    // The wrapper's time wins over the time inside the object. The inner number 42 is expected as
    // a string here, unlike in a row that is JSON from the start.
    QTest::addRow("container json")
        << u"2024-01-01T00:00:00Z stdout F {\"time\":\"x\",\"n\":42,\"msg\":\"hi\"}"_qs << automatic
        << u"Container | time:string=2024-01-01T00:00:00Z; stream:string=stdout; msg:string=hi; n:string=42"_qs;
    QTest::addRow("pod logfmt") << u"[pod/web-1/nginx] level=warn msg=slow"_qs << automatic
                                << u"Container | pod:string=pod/web-1; container:string=nginx; level:string=warn; msg:string=slow"_qs;
    // The message ends at the first line break, and the frames go into stack_trace with their
    // leading tab.
    QTest::addRow("syslog with trace")
        << u"Oct 11 22:14:15 host1 app[7]: crash\n\tat a.B.c(B.java:1)"_qs << automatic
        << u"Syslog | time:string=Oct 11 22:14:15; host:string=host1; app:string=app; pid:string=7; message:string=crash; stack_trace:string=\tat a.B.c(B.java:1)"_qs;
    QTest::addRow("access log")
        << u"127.0.0.1 - - [10/Oct/2000:13:55:36 -0700] \"GET /a HTTP/1.0\" 404 2326"_qs << automatic
        << u"Access log | time:string=2000-10-10T20:55:36Z; client:string=127.0.0.1; method:string=GET; path:string=/a; status:number=404; level:string=WARN; bytes:number=2326; message:string=GET /a 404"_qs;
    // Text that isn't JSON still gives a row in JSON mode, so no input line is lost.
    QTest::addRow("json mode text") << u"not json"_qs << LogInputFormat::json << u"Text | message:string=not json"_qs;
}

void TestLogParser::textRows()
{
    QFETCH(QString, entry);
    QFETCH(LogInputFormat, format);
    QFETCH(QString, expected);
    // The id is handed in, not counted, so an unusual 3 shows that it reaches the row unchanged.
    const LogRow row = LogParser::textRow(entry, 3, format);
    QCOMPARE(describe(row), expected);
    QCOMPARE(row.id, 3);
    QCOMPARE(row.raw, entry);
    QVERIFY(!row.wasRepaired);
}

void TestLogParser::jsonDocuments()
{
    // The elements of a top-level array become rows of their own, numbered from 0. Their raw text
    // is the element printed with indentation and not a piece of the source, and the slash in x/y
    // stays unescaped.
    const LogSnapshot array = LogParser::parse(u"[{\"a\":1},{\"b\":\"x/y\"}]"_qs);
    QCOMPARE(array.rows.size(), 2);
    QCOMPARE(array.rows[1].id, 1);
    QCOMPARE(array.rows[1].format, u"JSON"_qs);
    QCOMPARE(array.rows[1].raw, u"{\n  \"b\" : \"x/y\"\n}"_qs);
    QCOMPARE(array.rows[1].formatted(), array.rows[1].raw);
    QVERIFY(LogParser::parse(u"[]"_qs).rows.isEmpty());

    // The trailing comma makes this invalid JSON that can be repaired. The raw text keeps the
    // source to the last line break, while formatted shows the repaired object.
    const QString repaired = u"\n\n{\"a\": 1,}\n"_qs;
    const LogSnapshot object = LogParser::parse(repaired);
    QCOMPARE(object.rows.size(), 1);
    QVERIFY(object.rows[0].wasRepaired);
    QCOMPARE(object.rows[0].raw, repaired);
    QCOMPARE(object.rows[0].formatted(), u"{\n  \"a\" : 1\n}"_qs);
    // Text mode must not try the JSON reading, even though the same input parses as an object in
    // the default mode.
    QCOMPARE(LogParser::parse(repaired, LogInputFormat::text).rows[0].format, u"Text"_qs);

    // One object per line: the blank line makes no row and uses up no id, so the third object has
    // id 2. Only the line with the comment is marked as repaired; its neighbours stay unmarked.
    const LogSnapshot lines = LogParser::parse(u"{\"n\":1}\n\n{\"n\":2}\r\n{\"n\":3} // note\n"_qs);
    QCOMPARE(lines.rows.size(), 3);
    QCOMPARE(lines.rows[2].id, 2);
    QVERIFY(lines.rows[2].wasRepaired);
    QVERIFY(!lines.rows[0].wasRepaired);

    // An element that is no object has no names to offer, so its value is stored under the name
    // value.
    const LogSnapshot scalars = LogParser::parse(u"[5]"_qs);
    QCOMPARE(describe(scalars.rows[0]), u"JSON | value:number=5"_qs);
}

void TestLogParser::jsonFields()
{
    const auto reading = LogParser::readJSONValue(
        u"{\"b\":1,\"a\":true,\"B\":null,\"n\":{\"y\":1,\"x\":\"http://h/p\"},\"f\":1.5,\"s\":\"str\"}"_qs);
    QVERIFY(reading);
    const LogRow row = LogParser::jsonRow(reading->value, u"raw"_qs, 0, false);
    // Names sort by character code, so B comes before a. A nested object is printed on one line
    // with its own names sorted too.
    QCOMPARE(describe(row), u"JSON | B:null=null; a:boolean=true; b:number=1; f:number=1.5; n:object={\"x\":\"http://h/p\",\"y\":1}; s:string=str"_qs);
    // Index 4 is n in the sorted order B, a, b, f, n, s. Its formatted text is indented, where the
    // plain value is compact.
    QCOMPARE(row.fields[4].formatted(), u"{\n  \"x\" : \"http://h/p\",\n  \"y\" : 1\n}"_qs);
    // Words before the brace and a comment left open are both refused, so repair has limits.
    QVERIFY(!LogParser::readJSONValue(u"12:00 {\"a\":1}"_qs));
    QVERIFY(!LogParser::readJSONValue(u"{\"a\": /* open"_qs));
}

void TestLogParser::entryGrouping_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<LogInputFormat>("format");
    QTest::addColumn<QList<int>>("lineCounts"); // lines per entry
    // The six lines are the prefixed line, four frames and the blank line after them, which stays
    // with the entry before it.
    QTest::addRow("prefixed entry with frames")
        << u"2024-05-01 12:00:00 - ERROR - failed\n    at a.B.c(B.java:1)\n    at a.B.d(B.java:2)\n    at a.B.e(B.java:3)\n    at a.B.f(B.java:4)\n\n2024-05-01 12:00:01 - INFO - next"_qs
        << LogInputFormat::automatic << QList<int>{6, 1};
    // The object counts as one entry up to the brace that closes it, five lines in all, and the
    // next object starts a new one.
    QTest::addRow("pretty json") << u"{\n  \"a\": 1,\n  \"b\": [1,\n 2]\n}\n{\"c\":1}"_qs << LogInputFormat::automatic
                                 << QList<int>{5, 1};
    // An object that never closes must not swallow what follows: its first line stands alone and
    // the complete object after it keeps its own row.
    QTest::addRow("unclosed json then object") << u"{\"a\": [\n{\"b\":1}"_qs << LogInputFormat::automatic
                                               << QList<int>{1, 1};
    QTest::addRow("brace then prose") << u"{\nhello there"_qs << LogInputFormat::automatic << QList<int>{1, 1};
    // Stack traces are gathered in text mode as well. The cause and the line with the omitted
    // frames belong to the entry, and the timestamp ends it.
    QTest::addRow("java in text mode")
        << u"java.lang.RuntimeException: top\n\tat a.B.c(B.java:1)\nCaused by: java.io.IOException: io\n\t... 3 more\n2024-05-01T00:00:00Z next"_qs
        << LogInputFormat::text << QList<int>{4, 1};
    // The final ValueError line isn't indented but still belongs to the traceback, as does the
    // line before the traceback, which makes four lines.
    QTest::addRow("python traceback after line")
        << u"worker crashed\nTraceback (most recent call last):\n  File \"/app/x.py\", line 3, in run\nValueError: bad\nlevel=info msg=ok"_qs
        << LogInputFormat::automatic << QList<int>{4, 1};
    QTest::addRow("database details")
        << u"ERROR: duplicate key value violates unique constraint\nDETAIL:  Key (id)=(1) exists.\nHINT: retry\nplain line"_qs
        << LogInputFormat::automatic << QList<int>{3, 1};
    // An ERROR line would normally begin an entry. With an SQLSTATE code it counts as detail of
    // the line before it.
    QTest::addRow("sqlstate error")
        << u"query failed\nERROR: relation missing (SQLSTATE 42P01)\nother"_qs << LogInputFormat::automatic
        << QList<int>{2, 1};
    // In logfmt mode lines aren't gathered, so even an indented line and a stack frame make rows
    // of their own.
    QTest::addRow("logfmt mode") << u"a=1\n  indented\n\tat a.B.c(B.java:1)"_qs << LogInputFormat::logfmt
                                 << QList<int>{1, 1, 1};
    // node's console.log of an error with a cause: the closing brace ends the entry
    QTest::addRow("node error with its cause in braces")
        << u"Error: outer\n    at handler (/app/a.js:2:57) {\n  [cause]: TypeError: inner\n      at inner (/app/a.js:1:26)\n}\n}\nnext"_qs
        << LogInputFormat::automatic << QList<int>{5, 1, 1};
    // The blank line is kept inside the entry, because a frame follows it.
    QTest::addRow("blank line before trace")
        << u"oops\n\n    at run (/app/a.js:1:2)\nnext"_qs << LogInputFormat::automatic << QList<int>{3, 1};
}

void TestLogParser::entryGrouping()
{
    QFETCH(QString, text);
    QFETCH(LogInputFormat, format);
    QFETCH(QList<int>, lineCounts);
    const LogSnapshot snapshot = LogParser::parse(text, format);
    QList<int> counts;
    // The raw text of these rows ends without its line break, so the breaks inside it plus one
    // give the number of lines.
    for (const auto &row : snapshot.rows)
        counts.append(int(row.raw.count(u'\n')) + 1);
    QCOMPARE(counts, lineCounts);
}

void TestLogParser::entryAfterGrouping_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    // Ends with a frame, so the parser has to look at the line after it to decide whether the
    // entry goes on.
    const QString prefixed = u"2024-05-01 12:00:00 - ERROR - failed\n\tat a.B.c(B.java:1)"_qs;
    QTest::addRow("nested object after prefixed entry") << prefixed << u"{\"a\":{\"b\":1},\"c\":\"x\"}"_qs;
    QTest::addRow("nested array after prefixed entry") << prefixed << u"{\"a\":[1,{\"b\":null}],\"c\":2}"_qs;
    QTest::addRow("escapes and reals after prefixed entry") << prefixed << u"{\"f\":1.5,\"s\":\"a\\\"b\"}"_qs;
    QTest::addRow("nested object after text") << u"plain words"_qs << u"{\"n\":{\"y\":1,\"x\":2}}"_qs;
    QTest::addRow("repaired comment after logfmt") << u"level=info msg=x"_qs << u"{\"a\":1} // note"_qs;
    QTest::addRow("repaired nested comma after text") << u"plain words"_qs << u"{\"a\":[1,2,]}"_qs;
    // The brace inside the comment must not be counted as an open one, or the bracket depth would
    // take in the wrong lines.
    QTest::addRow("comment opening a bracket") << u"plain words"_qs << u"{\"a\":1} /* { */\n}"_qs;
    QTest::addRow("indented object after pretty json") << u"{\n  \"a\": 1,"_qs << u"{\"b\":{\"c\":1}}\n}"_qs;
}

void TestLogParser::entryAfterGrouping()
{
    // A line judged while the entry before it was gathered reads as it does on its own.
    QFETCH(QString, before);
    QFETCH(QString, after);
    // The rule is tested for each input format, since the formats differ in which lines they
    // gather.
    for (const LogInputFormat format : LogInputFormats::allCases) {
        const QList<LogRow> first = LogParser::parse(before, format, 1).rows;
        QList<LogRow> expected = first;
        // Parsed alone, the second text numbers its rows from 0. In the joined text they follow
        // the first, so the ids are moved up by the number of rows there: after one row, id 0
        // becomes 1. The loop takes a copy of the row to change it.
        for (LogRow row : LogParser::parse(after, format, 1).rows) {
            row.id += first.size();
            expected.append(row);
        }
        const QList<LogRow> rows = LogParser::parse(before + u'\n' + after, format, 1).rows;
        QCOMPARE(rows.size(), expected.size());
        for (qsizetype i = 0; i < rows.size(); ++i)
            QCOMPARE(rows[i], expected[i]);
    }
}

// The three answers are independent. One line may be a continuation in several senses, and which
// sense matters depends on the entry it follows.
void TestLogParser::continuationLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("detail");
    QTest::addColumn<bool>("indented");
    QTest::addColumn<bool>("json");
    QTest::addRow("detail") << u"DETAIL:  Key (id)=(1) exists."_qs << true << false << false;
    // Leading blanks don't hide the keyword, so this line is both a database detail and an
    // indented continuation.
    QTest::addRow("indented hint") << u"  HINT: retry"_qs << true << true << false;
    QTest::addRow("context and statement") << u"CONTEXT: SQL"_qs << true << false << false;
    QTest::addRow("statement") << u"STATEMENT: select 1"_qs << true << false << false;
    QTest::addRow("detail without colon") << u"DETAIL Key"_qs << false << false << false;
    QTest::addRow("error with sqlstate") << u"ERROR: gone (SQLSTATE 42P01)"_qs << true << false << false;
    QTest::addRow("error without sqlstate") << u"ERROR: gone"_qs << false << false << false;
    QTest::addRow("process waits") << u"Process 12 waits for ShareLock"_qs << true << false << false;
    QTest::addRow("process holds") << u"\tProcess 7 holds lock"_qs << true << true << false;
    QTest::addRow("process without number") << u"Process x waits for y"_qs << false << false << false;
    QTest::addRow("caused by") << u"Caused by: java.io.IOException: io"_qs << false << true << false;
    // A key=value pair overrides the Caused by opening, as the line can then be read as logfmt in
    // its own right.
    QTest::addRow("caused by with pair") << u"Caused by: code=5"_qs << false << false << false;
    QTest::addRow("traceback") << u"Traceback (most recent call last):"_qs << false << true << false;
    // Indentation alone isn't enough either: a pair makes the line an entry of its own.
    QTest::addRow("indented pair") << u"  key=v"_qs << false << false << false;
    // A complete object isn't an indented continuation, yet it may still lie inside a larger JSON
    // text, so only the last answer is true.
    QTest::addRow("indented object") << u"  {\"a\": 1}"_qs << false << false << true;
    QTest::addRow("indented member") << u"    \"a\": [1,"_qs << false << true << true;
    QTest::addRow("tab frame") << u"\tat a.B.c(B.java:1)"_qs << false << true << false;
    // A blank line may stand inside a JSON text, but it isn't by itself an indented continuation.
    QTest::addRow("blank") << u" \t "_qs << false << false << true;
    QTest::addRow("empty") << QString() << false << false << true;
    QTest::addRow("literals") << u"  true,"_qs << false << true << true;
    // Only a whole literal counts; nul is a plain word.
    QTest::addRow("literal prefix only") << u"nul"_qs << false << false << false;
    QTest::addRow("negative number") << u"-1"_qs << false << false << true;
    QTest::addRow("closing bracket") << u"]"_qs << false << false << true;
    QTest::addRow("prose") << u"hello"_qs << false << false << false;
}

void TestLogParser::continuationLines()
{
    QFETCH(QString, line);
    QFETCH(bool, detail);
    QFETCH(bool, indented);
    QFETCH(bool, json);
    QCOMPARE(LogParser::isDatabaseDetailLine(line), detail);
    QCOMPARE(LogParser::isIndentedContinuationLine(line), indented);
    QCOMPARE(LogParser::isJSONContinuationLine(line), json);
}

void TestLogParser::formats()
{
    // Names of formats are matched with their exact case, so Auto is found and auto isn't.
    QCOMPARE(LogInputFormats::fromRawValue(u"Auto"), LogInputFormat::automatic);
    QVERIFY(!LogInputFormats::fromRawValue(u"auto"));
    QCOMPARE(LogInputFormats::rawValue(LogInputFormat::json), u"JSON / NDJSON"_qs);
    // The doubled backslashes leave escapes for the JSON reader, which turns them into a real
    // break and tab. Only then does the value look like a Java trace, although the log entry is a
    // single line.
    const QString javaLine = u"{\"level\":\"error\",\"error\":\"java.lang.X: y\\n\\tat a.B.c(B.java:1)\"}"_qs;
    const LogRow row = LogParser::parse(javaLine).rows.front();
    QVERIFY(row.stackTrace);
    QCOMPARE(row.stackTrace->language, u"Java"_qs);
    // The object has no message field, so the text of error serves instead. The level is asked for
    // in capitals though the source has it in lower case, while the lookup by field name minds the
    // case.
    QCOMPARE(row.message(), u"java.lang.X: y\n\tat a.B.c(B.java:1)"_qs);
    QCOMPARE(row.level(), u"ERROR"_qs);
    QVERIFY(!row.fieldValue(u"Level"));
    // Text that is empty or only blank gives no rows, and so no columns and no levels in any of
    // the formats.
    for (const QString &text : {QString(), u"  \n\t\n"_qs}) {
        for (const LogInputFormat format : LogInputFormats::allCases) {
            const LogSnapshot empty = LogParser::parse(text, format);
            QVERIFY(empty.rows.isEmpty() && empty.columns.isEmpty() && empty.levels.isEmpty());
        }
    }
    // The \r must go away with the break. Left in place it would end the last value of the line,
    // as in info\r, and the rows would differ.
    const LogSnapshot crlf = LogParser::parse(u"a=1 level=info\r\nb=2\r\n"_qs);
    const LogSnapshot lf = LogParser::parse(u"a=1 level=info\nb=2\n"_qs);
    QCOMPARE(crlf.rows.size(), lf.rows.size());
    for (qsizetype i = 0; i < lf.rows.size(); ++i)
        QCOMPARE(crlf.rows[i], lf.rows[i]);
}

void TestLogParser::lineTests_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("prefix");
    QTest::addColumn<bool>("logLine");
    QTest::addRow("dash prefix") << u"2024-05-01 12:00:00,123 - app - INFO - go"_qs << true << true;
    QTest::addRow("lower-case level") << u"2024-05-01 12:00:00,123 - app - info - go"_qs << true << true;
    // The first answer is about the time, name and level set off by dashes. A time followed
    // directly by a level isn't that form but still looks like a log line.
    QTest::addRow("timestamp then level") << u"2024-05-01T12:00:00Z ERROR boom"_qs << false << true;
    QTest::addRow("logfmt level msg") << u"level=info msg=started"_qs << false << true;
    QTest::addRow("logfmt order free") << u"msg=x level=info"_qs << false << true;
    // Pairs alone don't suffice: without a level the line isn't taken for the start of a log
    // entry.
    QTest::addRow("logfmt without level") << u"user=bob action=login"_qs << false << false;
    // The pairs have to start the line; a word before them is enough to turn it away.
    QTest::addRow("logfmt after text") << u"note level=info msg=x"_qs << false << false;
    QTest::addRow("syslog") << u"Oct 11 22:14:15 host1 app: ready"_qs << false << true;
    QTest::addRow("prose") << u"hello world"_qs << false << false;
}

void TestLogParser::lineTests()
{
    QFETCH(QString, line);
    QFETCH(bool, prefix);
    QFETCH(bool, logLine);
    QCOMPARE(LogParser::hasTimestampLevelPrefix(line), prefix);
    QCOMPARE(LogParser::looksLikeLogLine(line), logLine);
}

void TestLogParser::snapshot()
{
    // Levels are counted in capitals and the field is found in any case, so the two info lines
    // count as INFO 2 and LEVEL=warn as WARN 1.
    const LogSnapshot levels = LogParser::parse(u"level=info a=1\nLEVEL=warn b=2\nlevel=info c=3"_qs);
    QCOMPARE(levels.levels.value(u"INFO"_qs), 2);
    QCOMPARE(levels.levels.value(u"WARN"_qs), 1);

    QList<LogRow> rows;
    QList<LogField> fields;
    // Given out of order on purpose. The snapshot puts time, level and message first, with Time
    // recognised despite its capital, and the remaining columns follow by name.
    for (const char16_t *name : {u"message", u"Time", u"zeta", u"level", u"alpha"})
        fields.append(LogParser::makeField(QString::fromUtf16(name), HostPlatform::JsonValue(u"v"_qs)));
    fields.append(LogParser::makeField(u"id"_qs, HostPlatform::JsonValue(u"x"_qs)));
    // Widths depend on the values: the one-letter id ends at 110 and these 300 letters at 304.
    fields.append(LogParser::makeField(u"long"_qs, HostPlatform::JsonValue(QString(300, u'a'))));
    rows.append(LogRow::make(0, u"Text"_qs, fields, u"raw"_qs, u"raw"_qs, false));
    const LogSnapshot snapshot = LogParser::makeSnapshot(rows);
    QCOMPARE(snapshot.columns, (QStringList{u"Time"_qs, u"level"_qs, u"message"_qs, u"alpha"_qs, u"id"_qs,
                                            u"long"_qs, u"zeta"_qs}));
    QCOMPARE(snapshot.widths.value(u"id"_qs), 110.0);
    QCOMPARE(snapshot.widths.value(u"long"_qs), 304.0);
}

void TestLogParser::cancellation()
{
    HostPlatform::CancellationToken token;
    token.cancel();
    // The scope has to live until both parses are done, so it is a named object that lasts to the
    // end of the test. The token is cancelled before it, so parsing meets the request from the
    // start.
    HostPlatform::CancellationScope scope(token);
    const LogSnapshot snapshot = LogParser::parse(u"a=1\nb=2\nc=3"_qs);
    QVERIFY(snapshot.rows.isEmpty());
    // the threads reading the parts of a large log poll the same task
    const LogSnapshot parts = LogParser::parse(u"a=1\n"_qs.repeated(100000), LogInputFormat::automatic, 4);
    QVERIFY(parts.rows.isEmpty());
}

void TestLogParser::lineBreaks_data()
{
    QTest::addColumn<QString>("separator");
    // The row is named by the code point, such as U+000A, since the separators themselves can't be
    // printed. The cast fits the number to the %04X format.
    for (const char16_t separator : {u'\n', u'\v', u'\f', u'\r', u'\u0085', u'\u2028', u'\u2029'})
        QTest::addRow("U+%04X", unsigned(separator)) << QString(QChar(separator));
}

void TestLogParser::lineBreaks()
{
    // Breaks early and late in runs of printable text, in and after long runs, and after
    // text that is not ASCII.
    QFETCH(QString, separator);
    const QStringList lines = {u"a=1"_qs, u"b=2 msg=abcdefghijklmnopqrstuvwxyz"_qs,
                               u"c="_qs + QString(9, QChar(0xE9)) + u'x', u"d=12345678"_qs, u"e=5"_qs,
                               u"f="_qs + QString(61, u'x'), u"g="_qs + QString(29, u'y'), u"h="_qs + QString(30, u'z'),
                               u"i=\t"_qs + QString(40, u'w')};
    // Logfmt mode keeps lines apart, so each row stands for one line and its raw text shows
    // exactly where the cuts fell. In a gathering mode, lines could be merged and hide a wrong
    // cut.
    const LogSnapshot snapshot = LogParser::parse(lines.join(separator), LogInputFormat::logfmt);
    QStringList raws;
    for (const LogRow &row : snapshot.rows)
        raws.append(row.raw);
    QCOMPARE(raws, lines);
}

void TestLogParser::fieldStorage_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addRow("common name and value") << u"level"_qs << u"ERROR"_qs;
    QTest::addRow("small number") << u"status"_qs << u"404"_qs;
    QTest::addRow("zero") << u"n"_qs << u"0"_qs;
    QTest::addRow("leading zero stays text") << u"n"_qs << u"007"_qs;
    QTest::addRow("number beyond the table") << u"bytes"_qs << u"10000"_qs;
    QTest::addRow("empty") << QString() << QString();
    QTest::addRow("non-ASCII") << u"näme"_qs << u"välue 😀"_qs;
    // 70000 letters exceed 65535, the largest 16-bit number, and the next row sits exactly on it,
    // so a length kept in 16 bits would show up here.
    QTest::addRow("long name") << QString(70000, u'k') << u"v"_qs;
    QTest::addRow("long name, common value") << QString(65535, u'k') << u"true"_qs;
}

void TestLogParser::fieldStorage()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    // The type is stored as told and isn't worked out from the value: the empty text and 007 are
    // numbers here as well.
    const LogField field(name, value, LogField::Type::number);
    QCOMPARE(field.name(), name);
    QCOMPARE(field.value(), value);
    QCOMPARE(field.nameView(), QStringView(name));
    QCOMPARE(field.valueView(), QStringView(value));
    QCOMPARE(field.type(), u"number"_qs);

    // a name lying in the value's buffer is shared, any other copied
    const QString joined = name + value;
    // Both texts lie in the buffer of joined, the name directly before the value. Equality with
    // the fields built below shows that the way of storing doesn't take part in the comparison.
    const LogField inside(QStringView(joined).first(name.size()), joined.sliced(name.size()), LogField::Type::string);
    QCOMPARE(inside.name(), name);
    QCOMPARE(inside.value(), value);
    const LogField outside(QStringView(name), QString(value), LogField::Type::string);
    QCOMPARE(outside, inside);
    const LogField views(QStringView(name), QStringView(value), LogField::Type::string);
    QCOMPARE(views, inside);
    // made during a parse from the places of its texts in the source, which it keeps alive
    LogField shared;
    {
        // The inner block ends the life of the source and of the scope before the field is read,
        // so the checks after it fail if the field only pointed at text it didn't hold on to.
        const QString source = name + value;
        // Declared after the source and so destroyed before it, which keeps the source valid for
        // as long as the scope refers to it.
        const LogText::SourceScope sharing(source);
        shared = LogField(QStringView(source).first(name.size()), QStringView(source).sliced(name.size()),
                          LogField::Type::string);
    }
    QCOMPARE(shared, inside);
    QCOMPARE(shared.name(), name);

    LogField copy = field;
    QCOMPARE(copy, field);
    LogField moved = std::move(copy);
    QCOMPARE(moved, field);
    // Assigns over a field that already holds text. Type and name must both be replaced, so number
    // becomes string.
    moved = inside;
    QCOMPARE(moved.valueType(), LogField::Type::string);
    QCOMPARE(moved.name(), name);
}

// The names the log layouts give fields take no room of their own: a field of one keeps
// its value's buffer as it is, where another name is copied into a new one beside the value.
void TestLogParser::commonNamesKeepTheValue_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("common");
    for (const char16_t *name : {u"time", u"level", u"message", u"logger", u"thread", u"pid", u"host", u"source"})
        QTest::addRow("%s", qPrintable(QString::fromUtf16(name))) << QString::fromUtf16(name) << true;
    QTest::addRow("a name of the log's own") << u"order_id"_qs << false;
}

void TestLogParser::commonNamesKeepTheValue()
{
    QFETCH(QString, name);
    QFETCH(bool, common);
    const QString value = u"nio-8080-exec-"_qs + QString::number(1); // a buffer of its own
    const LogField field(QStringView(name), value, LogField::Type::string);
    QCOMPARE(field.name(), name);
    QCOMPARE(field.value(), value);
    // Equal addresses mean that the field still uses the very buffer handed in, which QString
    // shares without copying. That is expected for the common names and must not happen for
    // order_id.
    QCOMPARE(field.valueView().data() == value.constData(), common);
}

void TestLogParser::partsReadAsOne_data()
{
    QTest::addColumn<LogInputFormat>("format");
    for (const LogInputFormat format : LogInputFormats::allCases)
        QTest::addRow("%s", qPrintable(LogInputFormats::rawValue(format))) << format;
}

void TestLogParser::partsReadAsOne()
{
    // Every shape of entry, so that the cuts between parts fall next to each of them.
    static const QStringList shapes = {
        u"{\"ts\":\"2024-05-01T12:00:00Z\",\"level\":\"info\",\"msg\":\"ok\",\"user\":{\"id\":7}}"_qs,
        u"time=2024-05-01T12:00:00Z level=warn msg=\"slow call\" latency_ms=12"_qs,
        u"10.0.0.7 - - [10/Oct/2024:13:55:36 +0000] \"GET /a?q=1 HTTP/1.1\" 500 2326 \"-\" \"b/1.0\" 0.042"_qs,
        u"2024-05-01 12:00:00,123 - app - ERROR - failed\njava.lang.IllegalStateException: boom\n\tat a.B.c(B.java:1)\n"
        u"\tat a.B.d(B.java:2)\n\tat a.B.e(B.java:3)\n\tat a.B.f(B.java:4)\n\tat a.B.g(B.java:5)"_qs,
        u"{\n  \"pretty\": [1,\n 2],\n  \"more\": {\n    \"a\": true\n  }\n}"_qs,
        u"worker crashed\nTraceback (most recent call last):\n  File \"/app/x.py\", line 3, in run\n"
        u"  File \"/app/y.py\", line 9, in go\nValueError: bad"_qs,
        u"plain words\n    indented detail"_qs,
        u"{\"s\":\"esc\\\"aped\",\"n\":1.5}"_qs,
        u"ERROR: duplicate key\nDETAIL:  Key (id)=(1) exists."_qs,
        QString(),
        // lines that start with a digit or a bracket, which a JSON entry left open takes in
        u"2024-05-01T12:00:00.123Z INFO started"_qs,
        u"2024-05-01T12:00:00.123456789Z stdout F WARN slow"_qs,
        u"[pod/web-1/app] 2024-05-01T12:00:00Z INFO ready"_qs,
        u"[{\"open\": 1,\n2024-05-01T12:00:01Z WARN taken in\n[pod/web-2/app] 2024-05-01T12:00:02Z INFO taken in"_qs,
        u"{\"open\": [\n2024-05-01T12:00:03Z ERROR taken in\n7]}"_qs,
    };
    QString text;
    quint32 state = 1;
    for (int n = 0; n < 30000; ++n) {
        // Unsigned arithmetic wraps around, so the sequence is the same in each run and a failure
        // can be repeated. The shape is chosen from the upper bits, because the low bits of such a
        // generator repeat after a short period.
        state = state * 1103515245u + 12345u; // an irregular order, so the cuts land anywhere
        text += shapes[(state >> 16) % shapes.size()];
        // Now and then an entry ends in \r\n, so a cut between parts can also meet a pair that
        // must count as one break.
        text += (n % 97 == 0) ? u"\r\n"_qs : u"\n"_qs;
    }
    QFETCH(LogInputFormat, format);
    // The same text is read whole and in four parts. Row counts are compared first, so the loop
    // below can't run past the shorter list.
    const LogSnapshot serial = LogParser::parse(text, format, 1);
    const LogSnapshot parts = LogParser::parse(text, format, 4);
    QCOMPARE(parts.rows.size(), serial.rows.size());
    for (qsizetype i = 0; i < serial.rows.size(); ++i)
        QCOMPARE(parts.rows[i], serial.rows[i]);
    // Columns, levels and widths are gathered over the whole log, so they show whether the sums of
    // the parts were joined without loss or double counting.
    QCOMPARE(parts.columns, serial.columns);
    QCOMPARE(parts.levels, serial.levels);
    QCOMPARE(parts.widths, serial.widths);
}

void TestLogParser::stretchesSplitAsOne_data()
{
    // Texts of several million units, split in stretches on several threads: stretches
    // without a break, whose first line starts stretches before them, and breaks of
    // every kind anywhere.
    QTest::addColumn<QString>("text");
    const QString longLine = u"msg="_qs + QString(3'000'000, u'x');
    QTest::addRow("long first line") << longLine + u"\na=1\nb=2"_qs;
    QTest::addRow("long middle line") << u"a=1\n"_qs + longLine + u"\nb=2\n"_qs;
    QTest::addRow("long last line") << u"a=1\n"_qs + longLine;
    QString mixed;
    const QString breaks[] = {u"\n"_qs, u"\v"_qs, u"\f"_qs, u"\u0085"_qs, u"\u2028"_qs, u"\u2029"_qs};
    // Grows the text until it passes 2.5 million units. The running number makes each line
    // different, so a line that is lost, repeated or moved shows in the comparison.
    for (int n = 0; mixed.size() < 2'500'000; ++n)
        mixed += u"k="_qs + QString::number(n) + u" msg=\"w\u00e9rds\""_qs + breaks[n % 6];
    QTest::addRow("breaks of every kind") << mixed;
}

void TestLogParser::stretchesSplitAsOne()
{
    QFETCH(QString, text);
    const LogSnapshot serial = LogParser::parse(text, LogInputFormat::logfmt, 1);
    // Eight parts of a text with one line of over three million units leave some parts without a
    // single break, which must not create or drop a row.
    const LogSnapshot split = LogParser::parse(text, LogInputFormat::logfmt, 8);
    QCOMPARE(split.rows.size(), serial.rows.size());
    for (qsizetype i = 0; i < serial.rows.size(); ++i)
        QCOMPARE(split.rows[i], serial.rows[i]);
}

void TestLogParser::arrayRowsJoinAsOne_data()
{
    // Lines of arrays make more rows than lines, in some parts of a log or in all.
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("rows");
    const QString array = u"[{\"a\":1},{\"b\":\"x\"},{\"c\":true}]\n"_qs;
    const QString plain = u"{\"level\":\"info\",\"msg\":\"ok\"}\n"_qs;
    const QString entry = u"2024-05-01 12:00:00,123 - app - ERROR - failed\njava.lang.IllegalStateException: boom\n"
                          u"\tat a.B.c(B.java:1)\n\tat a.B.d(B.java:2)\n"_qs;
    // Each line holds three objects, so 50000 lines make 150000 rows.
    QTest::addRow("arrays only") << array.repeated(50000) << qsizetype(150000);
    QTest::addRow("arrays first") << array.repeated(25000) + plain.repeated(25000) << qsizetype(100000);
    QTest::addRow("arrays last") << plain.repeated(25000) + array.repeated(25000) << qsizetype(100000);
    // One round has six lines but five rows: the four-line entry is one, the plain object one, the
    // array three. 12000 rounds make 60000.
    QTest::addRow("arrays among multi-line entries") << (entry + plain + array).repeated(12000) << qsizetype(60000);
}

void TestLogParser::arrayRowsJoinAsOne()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, rows);
    const LogSnapshot serial = LogParser::parse(text, LogInputFormat::automatic, 1);
    const LogSnapshot parts = LogParser::parse(text, LogInputFormat::automatic, 4);
    // The count is checked against the worked number first. Comparing only the two parses would
    // let through an error they share.
    QCOMPARE(serial.rows.size(), rows);
    QCOMPARE(parts.rows.size(), serial.rows.size());
    for (qsizetype i = 0; i < serial.rows.size(); ++i) {
        // Ids must run on without a gap even where one line gives several rows, so a part can't
        // number its rows by lines.
        QCOMPARE(serial.rows[i].id, i);
        QCOMPARE(parts.rows[i], serial.rows[i]);
    }
    QCOMPARE(parts.widths, serial.widths);
}

void TestLogParser::genericFieldOrder_data()
{
    QTest::addColumn<QString>("lead");
    QTest::addColumn<QStringList>("leadFields");
    QTest::addColumn<QStringList>("keys");
    // Builds a table row without a line prefix. Only the last table row has one and fills the
    // columns itself.
    const auto row = [](const char *name, std::initializer_list<const char16_t *> keys) {
        QStringList list;
        for (const char16_t *key : keys)
            list << QString::fromUtf16(key);
        QTest::newRow(name) << QString() << QStringList() << list;
    };
    // In code order the capitals come first, then the underscore, then the small letters: A, B, _,
    // a, a_, ab. A name that begins another sorts before it.
    row("short names", {u"abcd", u"abc", u"a", u"ab", u"abcde", u"A", u"_", u"a_", u"ab_", u"B"});
    // Several names agree in their first four units, as time, timer and timestamp do, so the order
    // has to come from what follows.
    row("shared first four units", {u"timestamp", u"time", u"times", u"tim", u"timer", u"timf", u"timd"});
    row("names set again", {u"b", u"a", u"b", u"abcde", u"abcdf", u"abcde", u"a"});
    // U+1D400 is stored as two surrogates, the first being 0xD835. By units it would sort before
    // U+FF41, but by scalar value it belongs after it.
    row("units beyond ASCII", {u"a\u00e9", u"a\u7fff", u"a\u8000", u"a\uff41", u"a\U0001D400", u"aa", u"a\u00e8"});
    row("surrogates after four units",
        {u"abcd\U0001D400", u"abcd\uff41", u"abcd", u"abc\U0001D400", u"abc\uff41", u"ab\uff41c", u"ab\U0001D400c"});
    row("surrogates set again", {u"x\U0001D400", u"x\uff41", u"x\U0001D400", u"x\U0001D401"});
    // The key time replaces the time from the prefix, while levels and lev are different names and
    // leave level alone.
    QTest::newRow("prefix fields replaced") << u"2024-05-01T12:00:00Z INFO "_qs
                                            << QStringList{u"time=2024-05-01T12:00:00Z"_qs, u"level=INFO"_qs}
                                            << QStringList{u"user"_qs, u"time"_qs, u"levels"_qs, u"lev"_qs};
}

// The generic reading orders its fields by name in scalar order, a later value for a name
// replacing the earlier one: here against a plain model of that rule.
void TestLogParser::genericFieldOrder()
{
    QFETCH(QString, lead);
    QFETCH(QStringList, leadFields);
    QFETCH(QStringList, keys);
    QStringList names;
    QHash<QString, QString> values;
    // Notes a name only the first time but overwrites its value each time. For the keys b, a, b
    // the names are b and a, and b ends with v2.
    const auto set = [&](const QString &name, const QString &value) {
        if (!values.contains(name))
            names << name;
        values[name] = value;
    };
    for (const QString &field : leadFields)
        set(field.section(u'=', 0, 0), field.section(u'=', 1));
    QString line = lead;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        // The first arg call fills the blank and the key together, the second the number. For the
        // keys b and a the line becomes b=v0 a=v1.
        line += u"%1%2=v%3"_qs.arg(i == 0 ? u"" : u" ", keys[i]).arg(i);
        set(keys[i], u"v%1"_qs.arg(i));
    }
    // The plain QString comparison goes by UTF-16 units and would misplace the surrogate pairs, so
    // the model needs the scalar order too.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) { return LogText::scalarLess(a, b); });
    QStringList expected;
    for (const QString &name : names)
        expected << name + u":string="_qs + values[name];

    const LogRow row = LogParser::textRow(line, 0, LogInputFormat::automatic);
    QCOMPARE(describe(row), u"Logfmt | "_qs + expected.join(u"; "_qs));
}

void TestLogParser::logfmtValuesAsRead_data()
{
    QTest::addColumn<QString>("raw");
    // The values crowd around the limits of a reading: whole numbers of 18 to 20 digits, leading
    // zeros, signs without digits, unfinished fractions and exponents, near misses of the
    // literals, and quotes that don't close.
    for (const char16_t *raw :
         {u"0", u"-0", u"00", u"-00", u"01", u"-01", u"7", u"-7", u"-", u"--1", u"123456789012345678",
          u"1234567890123456789", u"9999999999999999999", u"12345678901234567890", u"-123456789012345678", u"-1234567890123456789", u"12a", u"1-2", u"1:2",
          u"2024-05-01T12:00:00Z", u"1.5", u"-1.5", u"1.", u"1.x", u".5", u"-.5", u"1e5", u"1E+5", u"1e", u"1e-",
          u"0e5", u"0.0", u"00.5", u"1.5e3", u"1.5x", u"-a", u"1\u0663", u"\u0663", u"1\"", u"-e5",
          u"true", u"false", u"null", u"True", u"nul", u"nullx", u"truex", u"t", u"x", u"\"q\"", u"\"\"", u"'q'",
          u"''", u"'", u"{\"a\":1}", u"[1,2]", u"{", u"\"a\\\"b\"", u"\"a\u00e9\"", u"\u00e9", u"_x", u"/p"})
        QTest::addRow("%s", QString::fromUtf16(raw).toUtf8().constData()) << QString::fromUtf16(raw);
}

// A logfmt value read straight from the line (most are) gives the field its reading as a
// value would.
void TestLogParser::logfmtValuesAsRead()
{
    QFETCH(QString, raw);
    // The value stands last on a line with a single pair, so the row is read by the ordinary path
    // for a whole line.
    const LogRow row = LogParser::textRow(u"k="_qs + raw, 0, LogInputFormat::automatic);
    const auto field = std::find_if(row.fields.begin(), row.fields.end(),
                                    [](const LogField &f) { return f.nameView() == u"k"; });
    // Must hold before the field is read below, as a missing k would leave only the end of the
    // list.
    QVERIFY(field != row.fields.end());
    // The second way to the same field: the value is read on its own and then stored. No expected
    // types are listed, so a change in what counts as a number has to reach both ways at once.
    const LogField expected = LogParser::makeField(u"k"_qs, LogParser::logfmtValue(raw));
    QCOMPARE(field->type(), expected.type());
    QCOMPARE(field->value(), expected.value());
    QCOMPARE(field->formatted(), expected.formatted());
}

QTEST_APPLESS_MAIN(TestLogParser)
#include "tst_logparser.moc"
