/*
 * Checks the engine that reads JSON log lines, parses a filter query and applies it, and turns
 * values into display texts and levels. Text becomes records and skipped lines, a query becomes
 * groups of terms, and filtering joins the two; most cases are tables of input and expected
 * answer. A query is a list of groups of which one must pass, and a group is a list of terms that
 * must all pass. Epoch clocks and numeric filtering are also compared with the programs date and
 * jq where these can be run.
 */
#include "DesktopWorkspace/Tools/DevOps/QelJSONLogsEngine.h"

#include "PeerProgram.h"

#include <QTest>

using namespace DesktopWorkspace;
using namespace DesktopWorkspace::QelJSONLogsEngine;

using Lines = QList<int>;
using Terms = QList<Term>;

// The data tables have columns of these types, and QTest stores their cells by meta type.
Q_DECLARE_METATYPE(Query)
Q_DECLARE_METATYPE(Level)

namespace {

Term field(const QString &name, const QString &op, const QString &value)
{
    return Term{name, op, value};
}

// A free text term has no field name but still carries the contains operator. The parser has to
// produce exactly this form, because the tests compare whole terms.
Term freeText(const QString &value)
{
    return Term{std::nullopt, QStringLiteral("~"), value};
}

// The text must hold exactly one JSON object on one line, since the first record is returned
// without a further check.
Record record(const QString &json)
{
    const Parsed parsed = parse(json);
    Q_ASSERT(parsed.records.size() == 1);
    return parsed.records.first();
}

} // namespace

class TestQelJSONLogsEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reading_data();
    void reading();
    void keysKeepFirstSeenOrder();
    void queries_data();
    void queries();
    void queryErrors_data();
    void queryErrors();
    void matching_data();
    void matching();
    void filterKeepsOrderAndFields();
    void displayTexts_data();
    void displayTexts();
    void epochTimesShowTheirClock_data();
    void epochTimesShowTheirClock();
    void epochTimesFilterAsNumbers();
    void levels_data();
    void levels();
    void prettyForm();
};

// Records and skipped lines are listed by their line number, counted from 1. The total counts the
// lines that are not blank.
void TestQelJSONLogsEngine::reading_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Lines>("records");
    QTest::addColumn<Lines>("skipped");
    QTest::addColumn<QStringList>("skippedTexts");
    QTest::addColumn<int>("total");

    QTest::newRow("empty") << QString() << Lines{} << Lines{} << QStringList{} << 0;
    // Lines of spaces, tabs or a lone CR LF are neither records nor skipped, so the total stays 0.
    QTest::newRow("blank lines only") << QStringLiteral("\n  \n\t\r\n") << Lines{} << Lines{} << QStringList{} << 0;
    QTest::newRow("blank keeps its number") << QStringLiteral("{\"a\":1}\n\n{\"b\":2}") << Lines{1, 3} << Lines{}
                                            << QStringList{} << 2;
    QTest::newRow("CR LF") << QStringLiteral("{\"a\":1}\r\n{\"b\":2}\r\n") << Lines{1, 2} << Lines{} << QStringList{} << 2;
    QTest::newRow("not objects")
        << QStringLiteral("[1,2]\nplain words\n{\"cut\": \n{\"a\":1} more\n\uFEFF{\"a\":1}\n  {\"ok\":true}  ")
        << Lines{6} << Lines{1, 2, 3, 4, 5}
        << QStringList{"[1,2]", "plain words", "{\"cut\":", "{\"a\":1} more", QStringLiteral("\uFEFF{\"a\":1}")} << 6;
}

void TestQelJSONLogsEngine::reading()
{
    QFETCH(QString, text);
    QFETCH(Lines, records);
    QFETCH(Lines, skipped);
    QFETCH(QStringList, skippedTexts);
    QFETCH(int, total);

    const Parsed parsed = parse(text);
    Lines recordLines;
    for (const Record &r : parsed.records) {
        recordLines.append(r.line);
        QVERIFY(!r.raw.contains(u'\r'));
        // The raw text of a record carries no space around it and no CR of a CR LF ending.
        QCOMPARE(r.raw, r.raw.trimmed());
    }
    Lines skippedLines;
    QStringList texts;
    for (const Skipped &s : parsed.skipped) {
        skippedLines.append(s.line);
        texts.append(s.text);
    }
    QCOMPARE(recordLines, records);
    QCOMPARE(skippedLines, skipped);
    QCOMPARE(texts, skippedTexts);
    QCOMPARE(parsed.total, total);
    // Each line that is not blank ends up in exactly one of the two lists.
    QCOMPARE(parsed.total, parsed.records.size() + parsed.skipped.size());
}

// Keys are gathered over all records in the order they first appear. The second "a" adds nothing,
// and "A" is a key of its own because case counts. A record's own raw text keeps the order it was
// written in.
void TestQelJSONLogsEngine::keysKeepFirstSeenOrder()
{
    const Parsed parsed = parse(QStringLiteral("{\"b\":1,\"a\":2}\n{\"c\":3,\"a\":4}\n{\"A\":5}"));
    QCOMPARE(parsed.keys, (QStringList{"b", "a", "c", "A"}));
    QCOMPARE(parsed.records[1].raw, QStringLiteral("{\"c\":3,\"a\":4}"));
    QCOMPARE(parsed.records[1].members.size(), 2);
}

// The outer braces of an expected query hold the groups joined by "or", and the inner braces the
// terms joined by "and".
void TestQelJSONLogsEngine::queries_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Query>("query");

    QTest::newRow("or of two fields") << QStringLiteral("level = error or ms > 1000")
                                      << Query{{field("level", "=", "error")}, {field("ms", ">", "1000")}};
    // The field does not carry over to the second side: "warn" alone is free text, not another
    // value for level.
    QTest::newRow("or with free text") << QStringLiteral("level = error or warn")
                                       << Query{{field("level", "=", "error")}, {freeText("warn")}};
    QTest::newRow("and without spaces") << QStringLiteral("level=error and ms>=1000")
                                        << Query{{field("level", "=", "error"), field("ms", ">=", "1000")}};
    QTest::newRow("colon is contains") << QStringLiteral("msg: timeout") << Query{{field("msg", "~", "timeout")}};
    // The text is trimmed first, which leaves "a or". A connective needs a space on both sides, so
    // this "or" is plain text and not an error.
    QTest::newRow("trailing connective trimmed") << QStringLiteral("a or ") << Query{{freeText("a or")}};
    QTest::newRow("capital OR is text") << QStringLiteral("a OR b") << Query{{freeText("a OR b")}};
    QTest::newRow("double quotes removed") << QStringLiteral("msg = \"disk full\"") << Query{{field("msg", "=", "disk full")}};
    QTest::newRow("apostrophes removed") << QStringLiteral("msg = 'x'") << Query{{field("msg", "=", "x")}};
    // A quoted empty value is a valid term, while a field with nothing after its operator is an
    // error.
    QTest::newRow("two quotes give empty") << QStringLiteral("msg = \"\"") << Query{{field("msg", "=", "")}};
    QTest::newRow("unbalanced quote kept") << QStringLiteral("msg = \"abc") << Query{{field("msg", "=", "\"abc")}};
    // The text is split at connectives before quotes are looked at, so quoting does not protect an
    // "and". Each half keeps its single quote because a quote is removed only as part of a pair.
    QTest::newRow("quoted and splits")
        << QStringLiteral("msg = \"salt and pepper\"") << Query{{field("msg", "=", "\"salt"), freeText("pepper\"")}};
    // A field name can't contain a space, so the whole condition falls back to free text, operator
    // included.
    QTest::newRow("space in field") << QStringLiteral("user name = x") << Query{{freeText("user name = x")}};
    QTest::newRow("non-ASCII start") << QStringLiteral("é = x") << Query{{freeText("é = x")}};
    // A name may begin with "@" and contain dots, as common log keys do.
    QTest::newRow("dotted and at fields") << QStringLiteral("@log.level != debug")
                                          << Query{{field("@log.level", "!=", "debug")}};
}

void TestQelJSONLogsEngine::queries()
{
    QFETCH(QString, text);
    QFETCH(Query, query);
    // The result has two layers. The outer one says whether the query could be read, the inner one
    // whether it holds any condition, and both must be set before the query is taken out.
    const auto parsed = parseQuery(text);
    QVERIFY(parsed.has_value());
    QVERIFY(parsed->has_value());
    QCOMPARE(**parsed, query);
}

void TestQelJSONLogsEngine::queryErrors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    QTest::newRow("no value") << QStringLiteral("level =") << QStringLiteral("“level” needs a value after =.");
    // The message quotes the operator as typed, ":" here, although the parser stores a colon as
    // "~".
    QTest::newRow("no value after colon") << QStringLiteral("msg:") << QStringLiteral("“msg” needs a value after :.");
    // Two connectives in a row leave an empty condition between them. Trimming the ends of the
    // text can't remove that one, unlike the trailing "or" of "a or ".
    QTest::newRow("two connectives") << QStringLiteral("a or  or b")
                                     << QStringLiteral("Add a condition on both sides of and / or.");
    QTest::newRow("and then or") << QStringLiteral("a and  or b")
                                 << QStringLiteral("Add a condition on both sides of and / or.");
}

void TestQelJSONLogsEngine::queryErrors()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    const auto parsed = parseQuery(text);
    QVERIFY(!parsed.has_value());
    QCOMPARE(parsed.error().message, message);
    // Blank text is not an error: it gives a result without a query, which filter() takes as
    // letting every record pass.
    QVERIFY(parseQuery(QStringLiteral(" \t ")).has_value());
    QVERIFY(!parseQuery(QStringLiteral(" \t "))->has_value());
}

void TestQelJSONLogsEngine::matching_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("matches");

    const QString nested = QStringLiteral(R"({"user":{"id":42}})");
    QTest::newRow("dotted walk") << nested << "user.id = 42" << true;
    // A key that literally contains the dot wins over walking into the object. The value is 7
    // here, so 42 does not match although the nested id is 42.
    QTest::newRow("dotted key first") << QStringLiteral(R"({"user":{"id":42},"user.id":7})") << "user.id = 42" << false;
    QTest::newRow("dotted key direct") << QStringLiteral(R"({"log.level":"warn"})") << "log.level = warn" << true;
    // The walk goes through objects only, and an array index is not a step, so a.0.b counts as
    // missing.
    QTest::newRow("walk through array") << QStringLiteral(R"({"a":[{"b":1}]})") << "a.0.b = 1" << false;
    QTest::newRow("number > number") << QStringLiteral(R"({"ms":1500})") << "ms > 1000" << true;
    QTest::newRow("string number > number") << QStringLiteral(R"({"ms":"1500"})") << "ms > 1000" << true;
    // "fast" is no number, so the two sides are compared as text, where "f" sorts after "1".
    QTest::newRow("word by ordering") << QStringLiteral(R"({"ms":"fast"})") << "ms > 1000" << true;
    // A missing field satisfies "!=" and fails "=", ">" and "~", as this row and the next three
    // show.
    QTest::newRow("missing !=") << QStringLiteral(R"({"a":1})") << "ms != 5" << true;
    QTest::newRow("missing =") << QStringLiteral(R"({"a":1})") << "ms = 5" << false;
    QTest::newRow("missing >") << QStringLiteral(R"({"a":1})") << "ms > 5" << false;
    QTest::newRow("missing ~") << QStringLiteral(R"({"a":1})") << "ms ~ 5" << false;
    QTest::newRow("case-insensitive =") << QStringLiteral(R"({"level":"error"})") << "level = ERROR" << true;
    // Equality ignores case but ordering does not. "a" sorts after "A" by character code, so it is
    // greater than "A", while "=" would call them equal.
    QTest::newRow("case-sensitive >") << QStringLiteral(R"({"level":"a"})") << "level > A" << true;
    QTest::newRow("case-sensitive < ") << QStringLiteral(R"({"level":"a"})") << "level < A" << false;
    QTest::newRow("equal >=") << QStringLiteral(R"({"v":"b"})") << "v >= b" << true;
    QTest::newRow("equal >") << QStringLiteral(R"({"v":"b"})") << "v > b" << false;
    QTest::newRow("status number") << QStringLiteral(R"({"status":200})") << "status = 200" << true;
    // When both sides read as numbers they are compared as numbers, so "200.0" equals 200 although
    // the texts differ. The same rule makes 1e3 equal 1000 and "0x10" equal 16.
    QTest::newRow("status 200.0 string") << QStringLiteral(R"({"status":"200.0"})") << "status = 200" << true;
    QTest::newRow("exponent") << QStringLiteral(R"({"ms":1000})") << "ms = 1e3" << true;
    QTest::newRow("hex literal") << QStringLiteral(R"({"ms":"0x10"})") << "ms = 16" << true;
    // The leading space stops " 16" from being read as a number, and as text it differs from "16".
    QTest::newRow("leading space is no number") << QStringLiteral(R"({"ms":" 16"})") << "ms = 16" << false;
    QTest::newRow("tags contains") << QStringLiteral(R"({"tags":["a","b"]})") << "tags ~ b" << true;
    // For "~" an object is searched under a text that contains the word "object", not under its
    // JSON: {"x":1} has no such word in it.
    QTest::newRow("object contains") << QStringLiteral(R"({"user":{"x":1}})") << "user ~ object" << true;
    // A stored null matches the word null. A missing field does not, so it passes "!= null"
    // instead.
    QTest::newRow("null = null") << QStringLiteral(R"({"err":null})") << "err = null" << true;
    QTest::newRow("missing = null") << QStringLiteral(R"({"a":1})") << "err = null" << false;
    QTest::newRow("missing != null") << QStringLiteral(R"({"a":1})") << "err != null" << true;
    QTest::newRow("free text case") << QStringLiteral(R"({"msg":"Timeout"})") << "TIMEOUT" << true;
    // Full case folding turns "ß" into "ss", so both sides become "strasse". Lowering the case
    // alone would leave them different.
    QTest::newRow("free text folds") << QStringLiteral(R"({"city":"STRASSE"})") << "straße" << true;
    // Quotes in free text are kept and searched for. The value x has none, so the match comes from
    // the JSON around it.
    QTest::newRow("free text keeps quotes") << QStringLiteral(R"({"msg":"x"})") << "\"x\"" << true;
    QTest::newRow("contains folds") << QStringLiteral(R"({"msg":"Grüße"})") << "msg ~ GRÜSSE" << true;
    // The first group fails on info, and the second passes because 1500 is above 1000. One passing
    // group is enough.
    QTest::newRow("second group") << QStringLiteral(R"({"level":"info","ms":1500})") << "level = error or ms > 1000" << true;
    QTest::newRow("and fails") << QStringLiteral(R"({"level":"error","ms":5})") << "level = error and ms > 1000" << false;
}

void TestQelJSONLogsEngine::matching()
{
    QFETCH(QString, json);
    QFETCH(QString, query);
    QFETCH(bool, matches);
    const auto parsed = parseQuery(query);
    QVERIFY(parsed && *parsed);
    // The fetched variable is also called matches and hides the function, so the call needs its
    // namespace.
    QCOMPARE(QelJSONLogsEngine::matches(record(json), **parsed), matches);
}

void TestQelJSONLogsEngine::filterKeepsOrderAndFields()
{
    // The raw string contains real line breaks, so this is four log lines.
    const Parsed parsed = parse(QStringLiteral(R"({"level":"error","n":1}
{"level":"info","n":2,"ms":2000}
{"level":"info","n":3}
{"level":"ERROR","n":4})"));
    const auto query = *parseQuery(QStringLiteral("level = error or ms > 1000 or timeout"));
    QList<int> lines;
    for (const Record &r : filter(parsed.records, query))
        lines.append(r.line);
    QCOMPARE(lines, (QList<int>{1, 2, 4}));
    QCOMPARE(filteredPositions(parsed.records, query), (QList<int>{0, 1, 3}));
    // No query at all returns the records unchanged.
    QCOMPARE(filter(parsed.records, std::nullopt), parsed.records);
    // The free text term "timeout" names no field, so it is left out.
    QCOMPARE(queryFields(*query), (QStringList{"level", "ms"}));
    QCOMPARE(queryFields(Query{{freeText("x")}}), QStringList{});
    // A query without groups passes nothing, since no group can pass. A query with one empty group
    // passes everything, since no term can fail. Neither is the same as having no query.
    QCOMPARE(filter(parsed.records, Query{}).size(), 0);
    QCOMPARE(filter(parsed.records, Query{Group{}}).size(), 4);
}

void TestQelJSONLogsEngine::displayTexts_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");

    // The clock is cut out of the text as written. The offset +02:00 is not applied and the comma
    // before the fraction is kept.
    QTest::newRow("time of day") << QStringLiteral(R"({"time":"2024-05-01T12:34:56,5+02:00"})") << "time" << "12:34:56,5";
    QTest::newRow("fraction") << QStringLiteral(R"({"ts":"2024-05-01T12:34:56.789Z"})") << "ts" << "12:34:56.789";
    QTest::newRow("no time in it") << QStringLiteral(R"({"date":"yesterday"})") << "date" << "yesterday";
    // Field names are matched with case, so "Time" is not a time field and its value is shown
    // whole.
    QTest::newRow("time key must be exact") << QStringLiteral(R"({"Time":"2024-05-01T12:34:56Z"})") << "Time"
                                            << "2024-05-01T12:34:56Z";
    // 1714566896 seconds is 45,296 seconds past a UTC midnight, which is 12 hours, 34 minutes and
    // 56 seconds. The same number in a field that is not a time stays a number, as the next row
    // shows.
    QTest::newRow("epoch number") << QStringLiteral(R"({"ts":1714566896})") << "ts" << "12:34:56";
    QTest::newRow("epoch in another field") << QStringLiteral(R"({"duration":1714566896})") << "duration"
                                            << "1714566896";
    // A small number such as 42 in a time field is not taken for a moment in time and is shown as
    // it stands. So is a negative one.
    QTest::newRow("number too small for an epoch") << QStringLiteral(R"({"ts":42})") << "ts" << "42";
    QTest::newRow("negative number") << QStringLiteral(R"({"ts":-1714566896})") << "ts" << "-1714566896";
    QTest::newRow("compact object") << QStringLiteral(R"({"ctx":{"ids": [1, 2]}})") << "ctx" << R"({"ids":[1,2]})";
    QTest::newRow("null") << QStringLiteral(R"({"err":null})") << "err" << "null";
    QTest::newRow("bool") << QStringLiteral(R"({"ok":false})") << "ok" << "false";
    // A missing member shows a dash, while a stored null shows the word null, so the two can be
    // told apart in a column.
    QTest::newRow("missing") << QStringLiteral(R"({"a":1})") << "b" << "\u2014";
    // ECS written flat in one line and nested in the next: the same column shows both
    QTest::newRow("dotted name flat") << QStringLiteral(R"({"log.level":"error"})") << "log.level" << "error";
    QTest::newRow("dotted name nested") << QStringLiteral(R"({"log":{"level":"warn","logger":"cart"}})") << "log.level"
                                        << "warn";
    // The walk stops at a text, which has no members, so the result is the same as for a missing
    // field.
    QTest::newRow("dotted name through a non-object") << QStringLiteral(R"({"log":"text"})") << "log.level" << "\u2014";
}

void TestQelJSONLogsEngine::displayTexts()
{
    QFETCH(QString, json);
    QFETCH(QString, key);
    QFETCH(QString, text);
    const Record r = record(json);
    // The key is used twice: to find the value, and to let displayText decide whether it may show
    // a clock.
    QCOMPARE(displayText(member(key, r.members), key), text);
}

// A time field that holds a count since the epoch (seconds, milliseconds, microseconds or
// nanoseconds by its size; a number or a string of digits) shows its UTC clock, against
// `date -u -d @SECONDS +%T.%3N`; the record keeps the number.
void TestQelJSONLogsEngine::epochTimesShowTheirClock_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("clock");
    QTest::addColumn<QString>("seconds"); // the count in seconds, for date

    QTest::newRow("seconds with a fraction") << QStringLiteral(R"({"ts":1767261302.123})") << "ts" << "09:55:02.123"
                                             << "1767261302.123";
    QTest::newRow("milliseconds") << QStringLiteral(R"({"time":1767261302123})") << "time" << "09:55:02.123"
                                  << "1767261302.123";
    QTest::newRow("seconds in a string") << QStringLiteral(R"({"timestamp":"1767261302"})") << "timestamp" << "09:55:02"
                                         << "1767261302";
    // A fraction is filled up to three digits, so .5 becomes .500. Whole seconds are shown without
    // a fraction.
    QTest::newRow("seconds and a half in a string") << QStringLiteral(R"({"ts":"1767261302.5"})") << "ts"
                                                    << "09:55:02.500" << "1767261302.5";
    QTest::newRow("whole seconds") << QStringLiteral(R"({"@timestamp":1767261302})") << "@timestamp" << "09:55:02"
                                   << "1767261302";
    // The size alone picks the unit: 1767261303500000 is far too large for seconds or
    // milliseconds, and divided by a million it gives 1767261303.5.
    QTest::newRow("microseconds") << QStringLiteral(R"({"ts":1767261303500000})") << "ts" << "09:55:03.500"
                                  << "1767261303.5";
    QTest::newRow("nanoseconds") << QStringLiteral(R"({"ts":1767261304250000000})") << "ts" << "09:55:04.250"
                                 << "1767261304.25";
    // Digits past the millisecond are cut off, not rounded. Rounding .999999999 would move the
    // clock on to 09:55:05.
    QTest::newRow("nanoseconds in a string") << QStringLiteral(R"({"time":"1767261304999999999"})") << "time"
                                             << "09:55:04.999" << "1767261304.999999999";
    QTest::newRow("milliseconds as a float") << QStringLiteral(R"({"t":1767261302123.0})") << "t" << "09:55:02.123"
                                             << "1767261302.123";
}

void TestQelJSONLogsEngine::epochTimesShowTheirClock()
{
    QFETCH(QString, json);
    QFETCH(QString, key);
    QFETCH(QString, clock);
    QFETCH(QString, seconds);
    const Record r = record(json);
    QCOMPARE(displayText(member(key, r.members), key), clock);
    // Showing a clock must not touch the record, whose raw text is still the JSON given.
    QCOMPARE(r.raw, json);

    const QStringList arguments{QStringLiteral("-u"), QStringLiteral("-d"), QStringLiteral("@") + seconds,
                                QStringLiteral("+%T.%3N")};
    // The checks against the table have already run by now, so the skip gives up only the
    // comparison with date.
    const std::optional<QString> peer = peerOutput(QStringLiteral("date"), arguments);
    if (!peer)
        QSKIP("date is not on PATH; its answers are stated in the table");
    const QString dated = peer->trimmed();
    // The format always prints milliseconds, so for whole seconds date answers "09:55:02.000". The
    // first 8 characters are the form the engine shows.
    QCOMPARE(dated.endsWith(u".000") ? dated.first(8) : dated, clock);
}

// The filter compares the numbers as written, not the clocks shown: the same records pass
// as jq's select(.ts > 1767261302) lets through.
void TestQelJSONLogsEngine::epochTimesFilterAsNumbers()
{
    const QString text = QStringLiteral(R"({"n":1,"ts":1767261302.123,"msg":"a"}
{"n":2,"ts":1767261302,"msg":"b"}
{"n":3,"ts":1767261301999,"msg":"c"}
{"n":4,"ts":1767261303500000,"msg":"d"}
{"n":5,"ts":"1767261302.5","msg":"e"}
{"n":6,"ts":42,"msg":"f"}
{"n":7,"msg":"g"}
{"n":8,"ts":1767261301.9,"msg":"h"})");
    const Parsed parsed = parse(text);
    QCOMPARE(parsed.records.size(), 8);
    // Record 2 is equal and so not greater, 6 and 8 are smaller, and 7 has no ts. Record 5 holds a
    // string, but it reads as the number 1767261302.5 and passes.
    const auto query = *parseQuery(QStringLiteral("ts > 1767261302"));
    QList<int> passed;
    for (const Record &r : filter(parsed.records, query))
        passed.append(int(member(u"n", r.members)->toNumber()));
    // a count of milliseconds is a larger number than the seconds it follows
    QCOMPARE(passed, (QList<int>{1, 3, 4, 5}));

    // jq sorts strings after numbers and null before them, so it passes record 5 by type and drops
    // record 7. The lists agree on these records, but a string holding a smaller number would pass
    // in jq and not here.
    const QStringList arguments{QStringLiteral("-r"), QStringLiteral("select(.ts > 1767261302) | .n")};
    const std::optional<QString> peer = peerOutput(QStringLiteral("jq"), arguments, text);
    if (!peer)
        QSKIP("jq is not on PATH; its answer is stated above");
    QList<int> byJq;
    // jq prints one number per line, and the empty part after the last line break is dropped.
    for (const QString &line : peer->split(u'\n', Qt::SkipEmptyParts))
        byJq.append(line.toInt());
    QCOMPARE(passed, byJq);
}

void TestQelJSONLogsEngine::levels_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<Level>("level");

    QTest::newRow("WARNING") << QStringLiteral(R"({"level":"WARNING"})") << Level::warn;
    QTest::newRow("Err") << QStringLiteral(R"({"level":"Err"})") << Level::error;
    // Level words are matched without regard to case, but they are not trimmed, so " info" is no
    // level.
    QTest::newRow("leading space") << QStringLiteral(R"({"level":" info"})") << Level::none;
    QTest::newRow("50") << QStringLiteral(R"({"level":50})") << Level::error;
    // Numbers are read as bands, not as exact codes: 45 lies between the warn and error values and
    // counts as warn.
    QTest::newRow("45") << QStringLiteral(R"({"level":45})") << Level::warn;
    QTest::newRow("30") << QStringLiteral(R"({"level":30})") << Level::info;
    QTest::newRow("20") << QStringLiteral(R"({"level":20})") << Level::debug;
    QTest::newRow("severity Fatal") << QStringLiteral(R"({"severity":"Fatal"})") << Level::error;
    // The field is a level key, but true is neither a level word nor a number, so the record has
    // no level.
    QTest::newRow("lvl true") << QStringLiteral(R"({"lvl":true})") << Level::none;
    QTest::newRow("notice") << QStringLiteral(R"({"log.level":"notice"})") << Level::info;
    QTest::newRow("verbose") << QStringLiteral(R"({"loglevel":"verbose"})") << Level::debug;
    // Level keys are matched with case, although the words in them are not.
    QTest::newRow("Level is no level key") << QStringLiteral(R"({"Level":"error"})") << Level::none;
    QTest::newRow("no level key") << QStringLiteral(R"({"msg":"x"})") << Level::none;
}

void TestQelJSONLogsEngine::levels()
{
    QFETCH(QString, json);
    QFETCH(Level, level);
    QCOMPARE(recordLevel(record(json).members), level);
}

// The form is indented by two spaces, members keep their order, an array puts its elements on
// lines of their own, and no line break follows the last brace.
void TestQelJSONLogsEngine::prettyForm()
{
    QCOMPARE(prettyJSON(record(QStringLiteral(R"({"a":1,"b":{"c":[true]}})")).members),
             QStringLiteral("{\n  \"a\": 1,\n  \"b\": {\n    \"c\": [\n      true\n    ]\n  }\n}"));
}

// The engine needs no window, so the test runs on a core application and works without a display.
QTEST_GUILESS_MAIN(TestQelJSONLogsEngine)
#include "tst_QelJSONLogsEngine.moc"
