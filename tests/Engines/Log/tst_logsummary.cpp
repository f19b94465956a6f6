/*
 * Checks how log entries become summary rows, how those rows show their values, and how the rows
 * are exported as JSON. Small tests build a row by hand through rowOf, while larger ones parse a
 * whole log and compare the rows that come out. The export tests for JSON lines and logfmt lines
 * hold two paths to the same text: LogParser::exportJSON over a parsed snapshot, and cardExport,
 * which goes from engine entries through summaries. A change to one path therefore has to be
 * matched in the other.
 */
#include "Engines/Log/LogEntryRows.h"
#include "Engines/Log/LogParser.h"
#include "Engines/Log/QelLogParsing.h"
#include "Engines/Log/LogSummaryRow.h"

#include "HostPlatform/Regex.h"

#include <QTest>

using namespace LogFeature;
using HostPlatform::JsonValue;

// Qt Test finds the private slots through the meta-object and runs them in declaration order. A
// slot whose name ends in _data is not a test itself: it fills the table for the slot it is named
// after, which then runs once per row.
class TestLogSummary : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void columns();
    void summaryRow();
    void displayValues_data();
    void displayValues();
    void clocksAsTheExpression_data();
    void clocksAsTheExpression();
    void defaultColumns();
    void exportJSON();
    void exportJSONLines_data();
    void exportJSONLines();
    void exportLogfmtLines();
    void levelsOfALongLog();
    void stackTraces();
};

// Builds a row without the parser, so a test can choose field names, order and value types freely.
// Both text arguments are "raw text", which is what a summary's message falls back to when no
// field supplies one.
static LogRow rowOf(std::initializer_list<std::pair<const char16_t *, JsonValue>> values, const QString &format = u"Text"_qs)
{
    QList<LogField> fields;
    // makeField gets the typed JsonValue, not its text, so a number such as 12 and a string such
    // as "true" remain distinguishable when the row is exported.
    for (const auto &[name, value] : values)
        fields.append(LogParser::makeField(QString::fromUtf16(name), value));
    return LogRow::make(0, format, fields, u"raw text"_qs, u"raw text"_qs, false);
}

// The paste card's export, made from the log engine's entries through their summary rows.
static QString cardExport(const QString &log)
{
    const QList<DesktopWorkspace::QelLogLine> entries = DesktopWorkspace::parseLogLines(log, {}, {});
    // Sized in full beforehand, because the callback below assigns by index and does not append.
    // The index keeps summaries[i] paired with entries[i], the pairing that measure relies on when
    // it gets both arrays.
    QList<LogSummaryRow> summaries(entries.size());
    condenseEntries(log, entries, LogSummaryRow::Content::withoutExtra,
                    [&](qsizetype, qsizetype i, LogSummaryRow &&summary) { summaries[i] = std::move(summary); });
    EntryExport exporting(log, entries.size());
    // Each piece is measured before write is called. The piece count comes from the same entry
    // count that was given to EntryExport, so a log of a single piece goes round this loop once.
    for (qsizetype k = 0; k < LogSummaryRow::condensingPieces(entries.size()); ++k)
        exporting.measure(k, summaries.constData(), entries.constData());
    // Two layers are unwrapped: the outer value() is the outcome of the write, the inner optional
    // says whether there was anything to export. An absent text becomes an empty string, so a
    // comparison with it fails plainly.
    return exporting.write().value().value_or(QString());
}

void TestLogSummary::columns()
{
    // Column names match whatever their case, and a dotted name such as Http.Method can still be a
    // known column. A name that fits none is "other", not an error.
    QCOMPARE(LogSummaryRow::column(u"Timestamp"), LogSummaryColumn::time);
    QCOMPARE(LogSummaryRow::column(u"LEVEL"), LogSummaryColumn::level);
    QCOMPARE(LogSummaryRow::column(u"Http.Method"), LogSummaryColumn::method);
    QCOMPARE(LogSummaryRow::column(u"user"), LogSummaryColumn::other);
    // Lower ranks are more severe. Unlike column names, levels are matched by case here: "Error"
    // gets 3 where "ERROR" gets 0, so a level has to be upper-cased before it is ranked, as
    // LogSummaryRow::make does.
    QCOMPARE(LogSummaryRow::levelRank(u"ERROR"), 0);
    QCOMPARE(LogSummaryRow::levelRank(u"WARNING"), 1);
    QCOMPARE(LogSummaryRow::levelRank(u"NOTICE"), 2);
    QCOMPARE(LogSummaryRow::levelRank(u"Error"), 3);
}

void TestLogSummary::summaryRow()
{
    // The fields are out of display order on purpose, and two of them, ts and time, compete for
    // the time column.
    const LogRow row = rowOf({{u"ts", u"2024-05-01T10:20:30.123456Z"}, {u"msg", u"hi"}, {u"user", u"bob"},
                              {u"level", u"warn"}, {u"method", u"get"}, {u"time", u"x"}, {u"latency_ms", 1534}});
    const LogSummaryRow summary = LogSummaryRow::make(row);
    // The first time field wins: ts gives the clock, cut from six fraction digits to three, and
    // the later time=x does not replace it. Likewise 1534 ms is shown as 1.53s. A column with no
    // field, such as status, is an empty string.
    QCOMPARE(summary.time, u"10:20:30.123"_qs);
    QCOMPARE(summary.level, u"WARN"_qs);
    QCOMPARE(summary.method, u"GET"_qs);
    QCOMPARE(summary.message, u"hi"_qs);
    QCOMPARE(summary.duration, u"1.53s"_qs);
    QCOMPARE(summary.status, QString());
    // Only user is extra. The losing time field is not listed here, although it does appear in the
    // full field list checked below.
    QCOMPARE(summary.extra.size(), 1);
    QCOMPARE(summary.extra[0].name(), u"user"_qs);
    QStringList order;
    for (const auto &field : summary.fields)
        order.append(field.name());
    // Fields are grouped by column (time, level, method, message, duration, then the rest) and
    // keep their input order within a group, which is why ts stays ahead of time.
    QCOMPARE(order, (QStringList{u"ts"_qs, u"time"_qs, u"level"_qs, u"method"_qs, u"msg"_qs, u"latency_ms"_qs, u"user"_qs}));
    // timeValue gives the value as logged, with date and all six fraction digits, unlike the
    // shortened clock in summary.time.
    QCOMPARE(LogSummaryRow::timeValue(row), u"2024-05-01T10:20:30.123456Z"_qs);

    // Without a msg field the message comes from error, and without either it is the row's raw
    // text.
    const LogRow bare = rowOf({{u"error", u"disk"}});
    QCOMPARE(LogSummaryRow::make(bare).message, u"disk"_qs);
    QCOMPARE(LogSummaryRow::make(rowOf({{u"user", u"x"}})).message, u"raw text"_qs);
    QCOMPARE(LogSummaryRow::make(rowOf({{u"user", u"x"}})).time, QString());
}

void TestLogSummary::displayValues_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("shown");
    QTest::addRow("micro") << u"time"_qs << u"2024-05-01T10:20:30.123456Z"_qs << u"10:20:30.123"_qs;
    QTest::addRow("comma") << u"time"_qs << u"10:20:30,5"_qs << u"10:20:30,5"_qs;
    QTest::addRow("python logging's comma") << u"time"_qs << u"2024-05-01 10:20:30,123"_qs << u"10:20:30,123"_qs;
    QTest::addRow("log4j's comma, micro") << u"time"_qs << u"2024-05-01 10:20:30,123456"_qs << u"10:20:30,123"_qs;
    // A separator counts only when a digit follows it. In "10:20:30, ok" the comma is dropped with
    // the rest, as is the dot in "10:20:30.Z" below.
    QTest::addRow("comma without digits") << u"time"_qs << u"10:20:30, ok"_qs << u"10:20:30"_qs;
    // An epoch value holds no clock, so it is shown whole and is not converted to a time of day.
    QTest::addRow("epoch") << u"ts"_qs << u"1714558830"_qs << u"1714558830"_qs;
    // The search is not bound to word edges. In "x123:45:678" the pair "12" is followed by 3 and
    // not a colon, so the match starts one digit later and gives 23:45:67, leaving out the 8.
    QTest::addRow("clock inside digits") << u"time"_qs << u"x123:45:678"_qs << u"23:45:67"_qs;
    QTest::addRow("dot without digits") << u"time"_qs << u"10:20:30.Z"_qs << u"10:20:30"_qs;
    QTest::addRow("other script digits") << u"time"_qs << QString::fromUtf16(u"\u0661\u0660:\u0662\u0660:\u0663\u0660")
                                         << QString::fromUtf16(u"\u0661\u0660:\u0662\u0660:\u0663\u0660");
    // Each of these digits takes two UTF-16 units, so counting units instead of characters would
    // cut the clock in the wrong place.
    QTest::addRow("digits beyond the basic plane")
        << u"time"_qs << QString::fromUtf16(u"at \U0001D7CF\U0001D7D0:\U0001D7D1\U0001D7D2:\U0001D7D3\U0001D7D4 ok")
        << QString::fromUtf16(u"\U0001D7CF\U0001D7D0:\U0001D7D1\U0001D7D2:\U0001D7D3\U0001D7D4");
    QTest::addRow("upper-case name") << u"Latency_MS"_qs << u"2500"_qs << u"2.50s"_qs;
    // The switch to seconds comes at 1000: 999 stays 999ms and 1000 becomes 1.00s. The unit is
    // taken from the _ms ending of the name, so duration=1500 stays bare, and a value that is no
    // number, such as "fast", passes through unchanged.
    QTest::addRow("999ms") << u"latency_ms"_qs << u"999"_qs << u"999ms"_qs;
    QTest::addRow("1000ms") << u"latency_ms"_qs << u"1000"_qs << u"1.00s"_qs;
    QTest::addRow("fractional") << u"elapsed_ms"_qs << u"12.5"_qs << u"12.5ms"_qs;
    QTest::addRow("word") << u"latency_ms"_qs << u"fast"_qs << u"fast"_qs;
    QTest::addRow("no suffix") << u"duration"_qs << u"1500"_qs << u"1500"_qs;
    QTest::addRow("status") << u"status"_qs << u"200"_qs << u"200"_qs;
}

void TestLogSummary::displayValues()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(QString, shown);
    // The value comes first and the name second, the reverse of the table's columns. Both are
    // strings, so a swap would still compile.
    QCOMPARE(LogSummaryRow::displayValue(value, name), shown);
}

// A time column shows the first clock the expression finds, with at most three digits
// of the fraction; ASCII values are scanned by hand, so they must agree with it.
void TestLogSummary::clocksAsTheExpression_data()
{
    QTest::addColumn<QString>("value");
    // Near misses sit beside real clocks. "10:2a:30 11:22:33" must skip the broken first clock,
    // "10::20:30" has none at all, and the last values mix in non-ASCII characters so that they
    // leave the hand-written ASCII scan.
    for (const char16_t *value :
         {u"10:20:30", u"1:20:30", u"10:20:3", u"10:20:30.", u"10:20:30.1", u"10:20:30.12", u"x10:20:30.1234567y",
          u"10:20:30.5.6", u"110:20:30", u"10:2a:30 11:22:33", u"1:2:3 12:34:56.7", u"10-20-30", u"", u"12:34:56,789",
          u"12:34:56,7891", u"12:34:56,", u"12:34:56,.5", u"12:34:56.5,6",
          u"10:20:30:40", u"99:99:99.9999", u"2024-05-01T10:20:30.123456Z", u"10:20:30Z.5", u":10:20:30", u"10::20:30",
          u"\u0662\u0663:\u0664\u0665:\u0666\u0667", u"\u00E9 10:20:30.1234", u"10:20:\u0663\u0664.5"})
        QTest::addRow("%s", QString::fromUtf16(value).toUtf8().constData()) << QString::fromUtf16(value);
}

void TestLogSummary::clocksAsTheExpression()
{
    QFETCH(QString, value);
    static const HostPlatform::Regex clock(uR"re(\d{2}:\d{2}:\d{2}(?:([.,])\d+)?)re");
    // With no match the whole value is expected back, as for "10-20-30" or the empty string.
    QString expected = value;
    if (const auto match = clock.firstMatch(value)) {
        expected = match->captured(value).toString();
        // groups[0] is group 1, the separator. Its offset within the match plus 4 keeps the
        // separator and three digits: in "10:20:30.1234567" it is at 8, so the text is cut to 12
        // units, "10:20:30.123". With fewer digits the limit lies past the end and truncate
        // changes nothing.
        if (match->hasGroup(1))
            expected.truncate(match->groups[0].start - match->whole.start + 4);
    }
    QCOMPARE(LogSummaryRow::displayValue(value, u"time"), expected);
}

void TestLogSummary::defaultColumns()
{
    // Known columns are put in display order whatever order they arrive in. Here three are known
    // and user is left out, while in the next case only msg is known and a and b follow it. Eight
    // unknown names are cut to the first six.
    QCOMPARE(LogSnapshot::defaultColumns({u"user"_qs, u"msg"_qs, u"time"_qs, u"level"_qs}),
             (QStringList{u"time"_qs, u"level"_qs, u"msg"_qs}));
    QCOMPARE(LogSnapshot::defaultColumns({u"a"_qs, u"b"_qs, u"msg"_qs}), (QStringList{u"msg"_qs, u"a"_qs, u"b"_qs}));
    const QStringList eight = {u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs, u"e"_qs, u"f"_qs, u"g"_qs, u"h"_qs};
    QCOMPARE(LogSnapshot::defaultColumns(eight), eight.mid(0, 6));
}

void TestLogSummary::exportJSON()
{
    // An empty list of rows succeeds but yields no text, so value() holds an empty optional here
    // and must not be dereferenced.
    QVERIFY(!LogParser::exportJSON({}).value());
    // The trailing comma is accepted on input and gone on output. One row is exported as a bare
    // object; two or more, as below, are wrapped in an array.
    const LogSnapshot one = LogParser::parse(u"{\"a\":1,}"_qs);
    QCOMPARE(*LogParser::exportJSON(one.rows).value(), u"{\n  \"a\" : 1\n}"_qs);

    const LogSnapshot two = LogParser::parse(u"{\"z\":true}\nb=2 a=/var/log"_qs);
    QCOMPARE(*LogParser::exportJSON(two.rows).value(),
             u"[\n  {\n    \"z\" : true\n  },\n  {\n    \"a\" : \"/var/log\",\n    \"b\" : 2\n  }\n]"_qs);

    const LogRow odd = rowOf({{u"n", 12}, {u"s", u"true"}});
    QList<LogRow> rows{odd};
    // A field typed as a number whose text is not one is written as a quoted string, which keeps
    // the output valid JSON. The string "true" also stays quoted, since the type decides and not
    // the look of the text.
    rows[0].fields.append(LogField{u"w"_qs, u"abc"_qs, LogField::Type::number});
    QCOMPARE(*LogParser::exportJSON(rows).value(), u"{\n  \"n\" : 12,\n  \"s\" : \"true\",\n  \"w\" : \"abc\"\n}"_qs);
}

// JSON lines exported as Python writes them (json.dumps(indent=2, sort_keys=True,
// ensure_ascii=False, separators=(',', ' : '))), which for these is also what the JSON
// writer makes of the values read from the lines.
void TestLogSummary::exportJSONLines_data()
{
    QTest::addColumn<QString>("log");
    QTest::addColumn<QString>("python");
    QTest::newRow("scalars") << uR"({"b":true,"a":null,"c":false}
{"n":-12,"x":1.5,"e":2.5e-05})"_qs
                             << u"[\n  {\n    \"a\" : null,\n    \"b\" : true,\n    \"c\" : false\n  },\n  {\n    "
                                u"\"e\" : 2.5e-05,\n    \"n\" : -12,\n    \"x\" : 1.5\n  }\n]"_qs;
    QTest::newRow("escapes") << uR"({"m":"tab\there \"q\" back\\slash /path \u0001"}
{"k":"caf\u00e9 \ud83d\ude00"})"_qs
                             << u"[\n  {\n    \"m\" : \"tab\\there \\\"q\\\" back\\\\slash /path \\u0001\"\n  },\n  {\n    "
                                u"\"k\" : \"caf\u00e9 \U0001F600\"\n  }\n]"_qs;
    QTest::newRow("unsorted keys") << uR"({"zeta":"1","Alpha":"2","beta":"3"}
{"b":1,"a":2})"_qs
                                   << u"[\n  {\n    \"Alpha\" : \"2\",\n    \"beta\" : \"3\",\n    \"zeta\" : \"1\"\n  },\n  "
                                      u"{\n    \"a\" : 2,\n    \"b\" : 1\n  }\n]"_qs;
    QTest::newRow("nested beside flat") << uR"({"a":{"b":[1,2]}}
{"z":"flat"})"_qs
                                        << u"[\n  {\n    \"a\" : {\n      \"b\" : [\n        1,\n        2\n      ]\n    }\n  },\n  "
                                           u"{\n    \"z\" : \"flat\"\n  }\n]"_qs;
    // lines written again from their own tokens, and a key given twice, which the reader takes
    QTest::newRow("nested in arrays, a repeated key")
        << u"{\"z\":[{\"b\":2,\"a\":1},[3,[4]]],\"m\":{\"y\":\"\u00e9\",\"x\":null}}\n"
           u"{\"k\":\"v\",\"k\":\"w\", \"n\" : [ true , false ]}"_qs
        << u"[\n  {\n    \"m\" : {\n      \"x\" : null,\n      \"y\" : \"\u00e9\"\n    },\n    \"z\" : [\n      {\n        "
           u"\"a\" : 1,\n        \"b\" : 2\n      },\n      [\n        3,\n        [\n          4\n        ]\n      ]\n    ]\n  "
           u"},\n  {\n    \"k\" : \"w\",\n    \"n\" : [\n      true,\n      false\n    ]\n  }\n]"_qs;
}

void TestLogSummary::exportJSONLines()
{
    QFETCH(QString, log);
    QFETCH(QString, python);
    const LogSnapshot snapshot = LogParser::parse(log);
    // Checked first, because the loop below reads one value per line: the row count and the line
    // count have to agree for the two exports to be comparable.
    QCOMPARE(snapshot.rows.size(), 2);
    QCOMPARE(*LogParser::exportJSON(snapshot.rows).value(), python);
    JsonValue::Array values;
    // The logs in the table end without a line break. A final one would give split an empty last
    // piece, which is not a JSON value to read.
    for (const QStringView line : QStringView(log).split(u'\n'))
        values.append(HostPlatform::JsonSerialization::read(line).value());
    QCOMPARE(*LogParser::exportJSON(snapshot.rows).value(),
             HostPlatform::JsonSerialization::writeText(JsonValue(values), HostPlatform::JsonWritingOptions::fromInt(15)).value());

    QCOMPARE(cardExport(log), python);
}

// logfmt lines, which the log engine reads as structured too, export their pairs as
// written, the card as the JSON Logs Explorer: numbers and flags as values, anything else as
// the text written, and each key once, as named.
void TestLogSummary::exportLogfmtLines()
{
    // Numbers survive as values only where their spelling does: 12, 1.5 and 1 are exported bare,
    // but 007, 1.50 and 1e3 stay quoted, since a number would lose how they were written. ts is
    // kept beside time although both are time columns.
    const QString log = u"time=2026-01-15T10:00:00Z level=info n=12 x=1.5 ok=true code=007 took=12ms path=/var/log "
                        u"note=\"a b\" msg=\"hi there\" ts=1\n"
                        u"time=2026-01-15T10:00:01Z lvl=crit e=1e3 d=1.50 sign=- none=null"_qs;
    const QString expected = u"[\n  {\n    \"code\" : \"007\",\n    \"level\" : \"info\",\n    \"msg\" : \"hi there\",\n    "
                             u"\"n\" : 12,\n    \"note\" : \"a b\",\n    \"ok\" : true,\n    \"path\" : \"/var/log\",\n    "
                             u"\"time\" : \"2026-01-15T10:00:00Z\",\n    \"took\" : \"12ms\",\n    \"ts\" : 1,\n    "
                             u"\"x\" : 1.5\n  },\n  {\n    \"d\" : \"1.50\",\n    \"e\" : \"1e3\",\n    \"lvl\" : \"crit\",\n    "
                             u"\"none\" : null,\n    \"sign\" : \"-\",\n    \"time\" : \"2026-01-15T10:00:01Z\"\n  }\n]"_qs;
    QCOMPARE(*LogParser::exportJSON(LogParser::parse(log).rows).value(), expected);

    QCOMPARE(cardExport(log), expected);
}

// Each row's level upper-cased as written, in a log long enough to be condensed in pieces,
// with more spellings than a piece keeps and spellings that come back after others.
void TestLogSummary::levelsOfALongLog()
{
    const QStringList levels{u"info"_qs,  u"INFO"_qs,   u"Warn"_qs,  u"error"_qs,    u"debug"_qs, u"trace"_qs,
                             u"fatal"_qs, u"notice"_qs, u"Info"_qs,  u"critical"_qs, u"warning"_qs, u"stra\u00dfe"_qs};
    QString log;
    // The index mixes i / 3 with i * i so that levels neither repeat in a simple cycle nor come in
    // long runs: the first six picks are 0, 1, 4, 10, 5 and 2. The largest square, 19999 * 19999,
    // still fits an int.
    for (int i = 0; i < 20000; ++i)
        log += u"{\"level\":\"%1\",\"msg\":\"m%2\"}\n"_qs.arg(levels[(i / 3 + i * i) % levels.size()]).arg(i);
    const LogSnapshot snapshot = LogParser::parse(log);
    QCOMPARE(snapshot.rows.size(), 20000);
    // Guards the test itself: if the log fitted in one piece, the joins between pieces would go
    // unchecked.
    QVERIFY(LogSummaryRow::condensingPieces(snapshot.rows.size()) > 1);
    const QList<LogSummaryRow> summaries = LogSummaryRow::rows(snapshot.rows);
    // Upper-casing can lengthen a level, as the sharp s becomes SS, so the result cannot be
    // assumed to have the length of the source.
    for (qsizetype i = 0; i < summaries.size(); ++i)
        QCOMPARE(summaries[i].level, levels[(i / 3 + i * i) % levels.size()].toUpper());
}

// A summary row holds its entry's stack trace, shared with the entry, and rows compare
// by what the traces say.
void TestLogSummary::stackTraces()
{
    const QString log = u"{\"msg\":\"ok\"}\n"
                        u"2024-05-01 10:00:00 ERROR Failed\n"
                        u"java.lang.IllegalStateException: bad\n"
                        u"\tat com.example.A.run(A.java:10)\n"
                        u"\tat java.base/java.lang.Thread.run(Thread.java:833)\n"_qs;
    const LogSnapshot snapshot = LogParser::parse(log);
    // The exception line and its two frames join the ERROR line above them, so five lines make two
    // rows.
    QCOMPARE(snapshot.rows.size(), 2);
    QVERIFY(snapshot.rows[1].stackTrace);
    const QList<LogSummaryRow> summaries = LogSummaryRow::rows(snapshot.rows);
    QVERIFY(!summaries[0].stackTrace);
    // The pointers themselves are compared, which shows that the trace is shared and not copied.
    // Asking for Content::columns leaves it out.
    QCOMPARE(summaries[1].stackTrace.get(), snapshot.rows[1].stackTrace.get());
    QVERIFY(!LogSummaryRow::rows(snapshot.rows, LogSummaryRow::Content::columns)[1].stackTrace);

    LogSummaryRow copy = summaries[1];
    // A separate object with equal contents must compare equal, which a plain pointer comparison
    // would fail. One frame fewer, or no trace at all, must make the rows differ.
    copy.stackTrace = std::make_shared<const LogStackTrace>(*summaries[1].stackTrace);
    QCOMPARE(copy, summaries[1]);
    LogStackTrace other = *summaries[1].stackTrace;
    other.frames.removeLast();
    copy.stackTrace = std::make_shared<const LogStackTrace>(other);
    QVERIFY(!(copy == summaries[1]));
    copy.stackTrace = nullptr;
    QVERIFY(!(copy == summaries[1]));
}

// Runs the tests without an application object, so code under test here cannot count on one. The
// .moc include after it is needed because the Q_OBJECT class is defined in a source file.
QTEST_APPLESS_MAIN(TestLogSummary)
#include "tst_logsummary.moc"
