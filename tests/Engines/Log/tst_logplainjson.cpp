/*
 * Feeds JSON lines to LogPlainJSON::row and checks each answer twice: whether there is one, and
 * whether it equals the row LogParser builds from the full JSON value of the same line. Each test
 * passes its line through comparedRow, which makes the second check, and then makes its own
 * assertion if that one held. The expected column matters because a refused line gives comparedRow
 * nothing to compare. The last pair of tests reads another line first, so that the line under test
 * meets whatever key order that reading left behind.
 */
#include "Engines/Log/LogParser.h"
#include "Engines/Log/LogPlainJSON_p.h"

#include <QTest>

using namespace LogFeature;

// The plain reading of a JSON line against the general one: on flat objects, and on lines
// that come close to what the plain reading takes for granted, such as nested objects
// almost written as the writer writes them, and stack traces that only units beyond ASCII
// or a Go file name reveal, placed at every offset of a block of sixteen units and in a
// line's last units; and keys sorted after a line whose key order the reading tries first.
class TestLogPlainJSON : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs a slot with its data slot by name: objects_data fills the table, then objects
    // runs once for each row. Renaming one without the other leaves the test without its columns.
    void objects_data();
    void objects();
    void hiddenTraces_data();
    void hiddenTraces();
    void keysAfterLine_data();
    void keysAfterLine();
};

namespace {

// The row of the plain reading, compared with the row of the general reading.
std::optional<LogRow> comparedRow(const QString &line)
{
    // The 2 is handed to jsonRow below as well, so the two rows can't differ merely because of
    // that argument.
    std::optional<LogRow> row = LogPlainJSON::row(line, 2);
    if (row) {
        const auto reading = LogParser::readJSONValue(line);
        // QVERIFY and QCOMPARE return without a value when they fail, which this function's return
        // type doesn't allow. The lambda takes that return, so a failure doesn't leave
        // comparedRow, and callers have to ask QTest::currentTestFailed().
        [&] {
            QVERIFY(reading);
            QCOMPARE(*row, LogParser::jsonRow(reading->value, line, 2, false));
        }();
    }
    return row;
}

} // namespace

// A false in the second column covers two kinds of line: malformed JSON, and valid JSON that the
// plain reading leaves alone, such as 1.5 or a surrogate pair at the top level. A true also
// demands that the row equals the general one.
void TestLogPlainJSON::objects_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("plain"); // whether the plain reading answers
    QTest::addRow("flat") << u"{\"ts\":\"2024-05-01T12:00:00Z\",\"level\":\"info\",\"n\":-12,\"ok\":true,\"x\":null}"_qs << true;
    QTest::addRow("spaces") << u" { \"a\" : \"b\" , \"c\":false } "_qs << true;
    QTest::addRow("empty object") << u"{}"_qs << true;
    QTest::addRow("empty key and value") << u"{\"\":\"\"}"_qs << true;
    QTest::addRow("compact nested") << u"{\"user\":{\"id\":7,\"name\":\"x\"}}"_qs << true;
    QTest::addRow("nested out of order") << u"{\"user\":{\"name\":\"x\",\"id\":7}}"_qs << true;
    QTest::addRow("nested array") << u"{\"a\":[1,\"b\",{\"c\":2}]}"_qs << true;
    QTest::addRow("non-ASCII") << u"{\"näme\":\"välue ü\"}"_qs << true;
    // Sixteen letters and a brace follow the opening quote, so a search for the closing quote
    // passes a whole block of sixteen units and then reaches the end of the line.
    QTest::addRow("unterminated string") << u"{\"a\":\"abcdefghijklmnop}"_qs << false;
    // Refused here as a direct value of the line, while the same kind of character inside a nested
    // object is answered further down. Reals, large integers, minus zero, escapes and keys written
    // twice follow the same split.
    QTest::addRow("surrogate pair") << u"{\"a\":\"x😀y\"}"_qs << false;
    QTest::addRow("real") << u"{\"a\":1.5}"_qs << false;
    QTest::addRow("leading zero") << u"{\"a\":012}"_qs << false;
    QTest::addRow("minus zero") << u"{\"a\":-0}"_qs << false;
    // The number fits a signed 64-bit integer but lies above 2^53, and a double can't hold it
    // exactly.
    QTest::addRow("large integer") << u"{\"a\":1234567890123456789}"_qs << false;
    QTest::addRow("duplicate key") << u"{\"a\":1,\"a\":2}"_qs << false;
    // The equal keys stand apart with b between them, so comparing each key with the one written
    // just before it would miss the repeat.
    QTest::addRow("duplicate long key") << u"{\"abcdef\":1,\"b\":0,\"abcdef\":2}"_qs << false;
    // Sorted, these are the empty key, abc, abcd, abcde, abcdea, abcdf, abce, b. Four of them
    // agree in their first four units, so later units or the length must decide, and a key comes
    // before those that extend it.
    QTest::addRow("keys sharing a start")
        << u"{\"abcde\":1,\"abcd\":2,\"abc\":3,\"abcdf\":4,\"abce\":5,\"b\":6,\"\":7,\"abcdea\":8}"_qs << true;
    // By UTF-16 unit the order is a, a followed by U+00FF, U+00FF, U+E000, U+FFFD. Units compared
    // as signed 16-bit numbers would put the last two first, because both have the top bit set.
    QTest::addRow("keys beyond ASCII") << u"{\"\uE000\":1,\"\u00FF\":2,\"a\u00FF\":3,\"a\":4,\"\uFFFD\":5}"_qs << true;
    QTest::addRow("trailing text") << u"{\"a\":1} x"_qs << false;
    QTest::addRow("unreadable nested") << u"{\"a\":{\"b\":}}"_qs << false;
    // Stack traces: in a message field, in another field, nested, or made of two strings
    // that form a frame only in key order.
    const QString frame = u"at a.B.c(B.java:1)"_qs;
    QTest::addRow("frame in message") << u"{\"level\":\"error\",\"msg\":\""_qs + frame + u"\"}"_qs << true;
    QTest::addRow("frame in other field") << u"{\"a\":\"java.lang.X: y\",\"b\":\""_qs + frame + u"\"}"_qs << true;
    QTest::addRow("frame nested") << u"{\"user\":{\"a\":\"x\",\"b\":\""_qs + frame + u"\"},\"z\":1}"_qs << true;
    QTest::addRow("frame in array") << u"{\"a\":[\""_qs + frame + u"\",\"x\"]}"_qs << true;
    QTest::addRow("frame after spaces") << u"{\"k\":\"x\",\"m\":\"   "_qs + frame + u"\"}"_qs << true;
    QTest::addRow("frame after NBSP") << u"{\"k\":\"x\",\"m\":\"\u00A0"_qs + frame + u"\"}"_qs << true;
    QTest::addRow("frame after line separator") << u"{\"msg\":\"x\u2028"_qs + frame + u"\"}"_qs << true;
    // Sorted by key, a comes before b, so the function line precedes its file line although the
    // text holds them the other way round. In the next row sorting puts the file line first.
    QTest::addRow("Go frame in key order") << u"{\"b\":\"/app/main.go:12 +0x1d\",\"a\":\"main.main()\"}"_qs << true;
    QTest::addRow("Go frame out of key order") << u"{\"a\":\"/app/main.go:12 +0x1d\",\"b\":\"main.main()\"}"_qs << true;
    QTest::addRow("Go location in key") << u"{\"a\":\"main.main()\",\"b.go:1\":\"x\",\"c\":\"/m.go:1\"}"_qs << true;
    QTest::addRow("Rust frames") << u"{\"a\":\"0: std::rt::lang_start\",\"b\":\"1: main\"}"_qs << true;
    QTest::addRow("C frame") << u"{\"a\":\"#0 0x4005d4 in main at a.c:3\",\"b\":\"x\"}"_qs << true;
    QTest::addRow("Swift frame") << u"{\"a\":\"x\",\"b\":\"0 App 0x1 main + 4\"}"_qs << true;
    // Each value starts somewhat like a stack frame and then departs from it: the word at with
    // nothing behind it, a # without a number, a number without a colon and text.
    QTest::addRow("frame leads without frames")
        << u"{\"a\":\"at\",\"b\":\"atx\",\"c\":\"a t\",\"d\":\"#\",\"e\":\"5\",\"f\":\"File x\",\"g\":\"12:30\",\"h\":\"7 x\",\"i\":\"2024-05-01\",\"j\":\"{a}\",\"k\":\"[1]\"}"_qs
        << true;
    // a quote, backslash, control character or surrogate at every place in a run of eight
    for (int at = 0; at < 17; ++at) {
        // Head and tail together make sixteen units, so the unit placed between them moves from
        // the first place of the value (at 0) to the place just after sixteen letters (at 16,
        // where the tail is empty).
        const QString head(at, u'a');
        const QString tail(16 - at, u'b');
        QTest::addRow("quote at %d", at) << u"{\"k\":\""_qs + head + u"\",\"m\":\""_qs + tail + u"\"}"_qs << true;
        QTest::addRow("escape at %d", at) << u"{\"k\":\""_qs + head + u"\\n"_qs + tail + u"\"}"_qs << false;
        QTest::addRow("tab at %d", at) << u"{\"k\":\""_qs + head + u'\t' + tail + u"\"}"_qs << false;
        // A low surrogate on its own is not valid text, but a QString can hold it, and the plain
        // reading must refuse it wherever it stands.
        QTest::addRow("surrogate at %d", at) << u"{\"k\":\""_qs + head + QChar(0xDC00) + tail + u"\"}"_qs << false;
        // Surrogates run from U+D800 to U+DFFF. Both units here lie above that range, so a check
        // with only a lower bound would refuse this line by mistake.
        QTest::addRow("last BMP unit at %d", at) << u"{\"k\":\""_qs + head + QChar(0xFFFD) + QChar(0xE000) + tail + u"\"}"_qs << true;
        QTest::addRow("key of length %d", at) << u"{\""_qs + head + u"\":1}"_qs << true;
        QTest::addRow("Go location at %d", at) << u"{\"a\":\"main.main()\",\"b\":\""_qs + head + u".go:1\"}"_qs << true;
        QTest::addRow("next line at %d", at) << u"{\"a\":\"x\",\"msg\":\""_qs + head + QChar(0x85) + frame + u"\"}"_qs << true;
    }
    // nested objects that are almost written as the writer writes them
    QTest::addRow("compact") << u"{\"a\":1,\"user\":{\"id\":7,\"name\":\"x\"},\"z\":2}"_qs << true;
    QTest::addRow("empty") << u"{\"user\":{}}"_qs << true;
    QTest::addRow("space inside") << u"{\"user\":{ \"id\":7}}"_qs << true;
    QTest::addRow("space before colon") << u"{\"user\":{\"id\" :7}}"_qs << true;
    QTest::addRow("space after comma") << u"{\"user\":{\"a\":1, \"b\":2}}"_qs << true;
    QTest::addRow("space before close") << u"{\"user\":{\"id\":7 }}"_qs << true;
    QTest::addRow("space in empty") << u"{\"user\":{ }}"_qs << true;
    QTest::addRow("keys out of order") << u"{\"user\":{\"b\":1,\"a\":2}}"_qs << true;
    // A repeated key inside a nested object still gets an answer, unlike one at the top level, and
    // the comparison settles that the outcome is the general reading's.
    QTest::addRow("key written twice") << u"{\"user\":{\"a\":1,\"a\":2}}"_qs << true;
    QTest::addRow("key a prefix of the next") << u"{\"user\":{\"ab\":1,\"abc\":2}}"_qs << true;
    QTest::addRow("key extending the previous") << u"{\"user\":{\"abc\":1,\"ab\":2}}"_qs << true;
    QTest::addRow("nested in nested") << u"{\"user\":{\"a\":{\"b\":1}}}"_qs << true;
    QTest::addRow("array in nested") << u"{\"user\":{\"a\":[1]}}"_qs << true;
    QTest::addRow("escape in nested") << u"{\"user\":{\"a\":\"x\\ny\"}}"_qs << true;
    QTest::addRow("real in nested") << u"{\"user\":{\"a\":1.5}}"_qs << true;
    QTest::addRow("leading zero in nested") << u"{\"user\":{\"a\":01}}"_qs << false;
    QTest::addRow("literals in nested") << u"{\"user\":{\"a\":true,\"b\":false,\"c\":null}}"_qs << true;
    QTest::addRow("trailing comma in nested") << u"{\"user\":{\"a\":1,}}"_qs << false;
    // The one closing brace ends the inner object, so the line stops with the outer object still
    // open.
    QTest::addRow("unclosed nested") << u"{\"user\":{\"a\":1}"_qs << false;
    QTest::addRow("two nested") << u"{\"b\":{\"y\":1},\"a\":{\"x\":\"v\"}}"_qs << true;
    QTest::addRow("non-ASCII in nested") << u"{\"user\":{\"n\":\"\u00E9\u4E2D\u9000\"}}"_qs << true;
    QTest::addRow("surrogate in nested") << u"{\"user\":{\"n\":\"\U0001F600\"}}"_qs << true;
    QTest::addRow("frame in nested") << u"{\"user\":{\"m\":\"at a.B.c(B.java:1)\"}}"_qs << true;
    QTest::addRow("frame after space in nested") << u"{\"user\":{ \"m\":\"at a.B.c(B.java:1)\"}}"_qs << true;
    // nested values the plain reading writes compactly itself
    QTest::addRow("audit line")
        << u"{\"time\":\"2026-01-15T00:00:00.000Z\",\"actor\":{\"id\":\"u-0\",\"roles\":[\"clerk\",\"auditor\"],\"session\":{\"ip\":\"10.0.0.7\",\"agent\":\"Mozilla/5.0\"}},\"request\":{\"method\":\"PATCH\",\"headers\":{\"x-request-id\":\"r-0\"}},\"target\":{\"type\":\"order\",\"id\":0,\"changes\":[{\"to\":\"paid\",\"field\":\"status\"}]}}"_qs
        << true;
    QTest::addRow("array of objects out of order") << u"{\"a\":[{\"y\":1,\"x\":2},{},[],[[]],{\"b\":[null,true,false,-3]}]}"_qs << true;
    QTest::addRow("spaces in arrays") << u"{\"a\":[ 1 ,\t2 , [ ] , { \"b\" : \"c\" } ]}"_qs << true;
    QTest::addRow("empty array") << u"{\"a\":[]}"_qs << true;
    QTest::addRow("key written twice deep") << u"{\"a\":[{\"k\":1,\"j\":0,\"k\":2}]}"_qs << true;
    QTest::addRow("key written twice in order deep") << u"{\"a\":{\"b\":{\"k\":1,\"k\":2}}}"_qs << true;
    QTest::addRow("keys sharing a start deep") << u"{\"a\":{\"z\":{\"abc\":1,\"ab\":2,\"abd\":3,\"\u00e9\":4,\"\uE000\":5}}}"_qs << true;
    QTest::addRow("slash and non-ASCII deep") << u"{\"a\":[\"x/y\",\"\u00e9\u4e2d\",{\"\u00fc\":\"/\"}]}"_qs << true;
    QTest::addRow("escape deep") << u"{\"a\":[{\"b\":\"x\\\"y\"}]}"_qs << true;
    QTest::addRow("unicode escape deep") << u"{\"a\":[\"\\u0041\"]}"_qs << true;
    QTest::addRow("real deep") << u"{\"a\":[1.0,2e3]}"_qs << true;
    QTest::addRow("large integer deep") << u"{\"a\":[1234567890123456789]}"_qs << true;
    QTest::addRow("minus zero deep") << u"{\"a\":[-0]}"_qs << true;
    QTest::addRow("leading zero deep") << u"{\"a\":[01]}"_qs << false;
    QTest::addRow("trailing comma in array") << u"{\"a\":[1,]}"_qs << false;
    QTest::addRow("missing comma in array") << u"{\"a\":[1 2]}"_qs << false;
    QTest::addRow("literal run on") << u"{\"a\":[truex]}"_qs << false;
    // The second value opens only after twenty arrays have closed again, so any depth reached in
    // the first must be undone before the second is read.
    QTest::addRow("deep nesting")
        << u"{\"a\":"_qs + QString(20, u'[') + u"1"_qs + QString(20, u']') + u",\"b\":"_qs + QString(15, u'[') + QString(15, u']') + u"}"_qs
        << true;
}

void TestLogPlainJSON::objects()
{
    QFETCH(QString, line);
    QFETCH(bool, plain);
    const std::optional<LogRow> row = comparedRow(line);
    // Without this check a row that differs would go on to the comparison below and report a
    // second, misleading failure.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(row.has_value(), plain);
}

void TestLogPlainJSON::hiddenTraces_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("trace"); // whether the general reading finds a stack trace
    const QString frame = u"at a.B.c(B.java:1)"_qs;
    // A line break beyond ASCII before a frame, in a message that no frame begins; or a Go
    // file name in a text that begins no frame.
    for (int at = 0; at < 40; ++at) {
        // Offsets 0 to 39 span more than two blocks of sixteen units, so the telling unit falls on
        // each place in a block and also in what remains after the last full one.
        const QString head(at, u'a');
        for (const char16_t lineBreak : {u'\u0085', u'\u2028'}) {
            QTest::addRow("break U+%04X at %d", unsigned(lineBreak), at)
                << u"{\"k\":\"x\",\"msg\":\""_qs + head + QChar(lineBreak) + frame + u"\"}"_qs << true;
        }
        // U+9000 has its top bit set and counts as negative in a signed 16-bit comparison, so it
        // could hide the line break right behind it.
        QTest::addRow("break after a unit from U+8000 at %d", at)
            << u"{\"k\":\"x\",\"msg\":\""_qs + head + u"\u9000\u0085"_qs + frame + u"\"}"_qs << true;
        QTest::addRow("Go file at %d", at)
            << u"{\"a\":\"main.main()\",\"b\":\""_qs + head + u"/m.go:12 +0x1d\"}"_qs << true;
        QTest::addRow("Go file in nested at %d", at)
            << u"{\"a\":\"main.main()\",\"n\":{\"f\":\""_qs + head + u"/m.go:1\"}}"_qs << true;
        // The file name ends one value and the colon with the number begins the next, so the
        // location exists only if the strings are wrongly joined.
        QTest::addRow("no Go file at %d", at)
            << u"{\"a\":\"main.main()\",\"b\":\""_qs + head + u"/m.go\",\"c\":\":1\"}"_qs << false;
        // Here the dot is the last unit of a value and go:1 is a key. Quotes and a comma lie
        // between them, so no file name is formed.
        QTest::addRow("dot closing a string at %d", at)
            << u"{\"a\":\"main.main()\",\"b\":\""_qs + head + u".\",\"go:1\":1}"_qs << false;
    }
}

void TestLogPlainJSON::hiddenTraces()
{
    QFETCH(QString, line);
    QFETCH(bool, trace);
    const std::optional<LogRow> row = comparedRow(line);
    if (QTest::currentTestFailed())
        return;
    // Each line in this table must be answered, and the dereference below relies on it.
    QVERIFY(row);
    // The rows have already been found equal. This pins the expected result itself, so both
    // readings missing the same trace would still fail.
    QCOMPARE(row->stackTrace != nullptr, trace);
}

void TestLogPlainJSON::keysAfterLine_data()
{
    QTest::addColumn<QString>("before"); // read first, on the same thread
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("plain");
    // Sorted, the keys are level, msg, ts, which are positions 1, 2, 0 of this line. The rows
    // below follow it with lines that fit those positions or break them.
    const QString order = u"{\"ts\":\"t\",\"level\":\"info\",\"msg\":\"m\"}"_qs;
    QTest::addRow("same order") << order << u"{\"ts\":\"u\",\"level\":\"warn\",\"msg\":\"n\"}"_qs << true;
    // Positions 1, 2, 0 give ts, level, msg on this line, which is not sorted, so the earlier
    // order must be dropped.
    QTest::addRow("other order") << order << u"{\"msg\":\"n\",\"ts\":\"u\",\"level\":\"warn\"}"_qs << true;
    QTest::addRow("other keys") << order << u"{\"a\":1,\"c\":2,\"b\":3}"_qs << true;
    QTest::addRow("keys sharing four units") << u"{\"abcdz\":1,\"abcdy\":2}"_qs << u"{\"abcdy\":1,\"abcdz\":2}"_qs << true;
    QTest::addRow("key written twice") << order << u"{\"ts\":\"u\",\"ts\":\"v\",\"msg\":\"n\"}"_qs << false;
    // The first line sorts as positions 1, 0, 2. On the second these give a, b, a, which keeps the
    // equal keys apart; only a fresh sort brings them together.
    QTest::addRow("key written twice in order") << u"{\"b\":1,\"a\":2,\"c\":3}"_qs << u"{\"b\":1,\"a\":2,\"a\":3}"_qs << false;
    // Two keys after three: position 2 of the earlier order doesn't exist on this line.
    QTest::addRow("fewer keys") << order << u"{\"level\":\"info\",\"ts\":\"t\"}"_qs << true;
    QTest::addRow("more keys") << order << u"{\"ts\":\"t\",\"level\":\"info\",\"msg\":\"m\",\"a\":1}"_qs << true;
    QString many = u"{"_qs;
    // Writes twenty keys from k20 down to k1. Sorting goes by text and not by number, so k10 comes
    // before k2.
    for (int k = 20; k > 0; --k)
        many += u"\"k"_qs + QString::number(k) + u"\":"_qs + QString::number(k) + (k > 1 ? u","_qs : u"}"_qs);
    QTest::addRow("many keys") << many << many << true;
    QTest::addRow("after many keys") << many << order << true;
}

void TestLogPlainJSON::keysAfterLine()
{
    QFETCH(QString, before);
    QFETCH(QString, line);
    QFETCH(bool, plain);
    // The row is dropped; the call is made only for the key order it may leave behind, so it must
    // come right before the reading under test.
    LogPlainJSON::row(before, 1);
    const std::optional<LogRow> row = comparedRow(line);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(row.has_value(), plain);
}

// Starts the tests with a QCoreApplication and no GUI. The moc output is included after it because
// the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestLogPlainJSON)
#include "tst_logplainjson.moc"
