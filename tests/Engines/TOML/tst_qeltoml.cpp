/*
 * Compares TOML text read into JSON text, JSON objects written as TOML text, and both directions
 * joined in a round trip. The row tables feed one reading slot and one writing slot, and each of
 * these compares a single string. The helpers turn a failure into text that begins with "error: ",
 * so a row can expect an error in the same column as a result. Numbers that JSON text cannot
 * express, such as infinities, are checked on the value itself.
 */
#include "Engines/TOML/QelTOML.h"

#include <QTest>

#include <cmath>

using namespace DesktopWorkspace;

namespace {

QString readCompact(const QString &text)
{
    const auto value = QelTOMLReader::read(text);
    return value ? value->toJSONText() : u"error: "_qs + value.error().message;
}

QelJSON json(const QString &text)
{
    auto value = QelJSON::parse(text);
    // qFatal ends the whole test program, so a broken fixture cannot pass for a failing row.
    if (!value)
        qFatal("bad fixture: %s", qPrintable(value.error().message));
    return *value;
}

// The fixture's top level has to be an object, because a TOML document is a table.
QString writeToml(const QString &jsonText)
{
    const auto text = QelTOMLWriter::render(json(jsonText).toObject());
    return text ? *text : u"error: "_qs + text.error().message;
}

} // namespace

// Qt Test runs a slot once per row of the slot with the same name plus _data. The class sits in a
// .cpp file, so the moc output must be included at the end.
class TestQelTOML : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reads_data();
    void reads();
    void specialNumbers();
    void nestingLimit();
    void writes_data();
    void writes();
    void roundTrip();
};

void TestQelTOML::reads_data()
{
    QTest::addColumn<QString>("toml");
    QTest::addColumn<QString>("result");
    // Line numbers in messages count from 1, and the error names the line where the value is
    // absent.
    QTest::addRow("missing value") << "a = 1\nb =" << "error: TOML line 2: missing value";
    QTest::addRow("table twice") << "[a]\n\n[a]" << "error: TOML line 3: table [a] is defined twice";
    QTest::addRow("key twice") << "a = 1\na = 2" << u"error: TOML line 2: \u201Ca\u201D is defined twice"_qs;
    // A header may reopen a table that a dotted key created: b and c end up in one object. The
    // reverse order is refused, see the rows with a dotted key into a header's table.
    QTest::addRow("dotted then table") << "a.b = 1\n[a]\nc = 2" << R"({"a":{"b":1,"c":2}})";
    QTest::addRow("not array of tables") << "a = 1\n[[a]]" << u"error: TOML line 2: \u201Ca\u201D is not an array of tables"_qs;
    QTest::addRow("array of tables") << "[[p]]\nn = 1\n[[p]]\nn = 2" << R"({"p":[{"n":1},{"n":2}]})";
    QTest::addRow("hex") << "x = 0xDEAD_BEEF" << R"({"x":3735928559})";
    QTest::addRow("underscores") << "y = 1_000" << R"({"y":1000})";
    // 0o755 is 7*64 + 5*8 + 5 = 493, and 0b101 is 4 + 1 = 5.
    QTest::addRow("octal and binary") << "z = 0o755\nb = 0b101" << R"({"z":493,"b":5})";
    QTest::addRow("hex too large") << "x = 0xFFFFFFFFFFFFFFFFF" << u"error: TOML line 1: unknown value \u201C0xFFFFFFFFFFFFFFFFF\u201D"_qs;
    // Dates become JSON strings exactly as written, with the space between date and time kept and
    // the comment dropped.
    QTest::addRow("date-time") << "d = 1979-05-27 07:32:00 # c" << R"({"d":"1979-05-27 07:32:00"})";
    QTest::addRow("offset date-time") << "d = 1979-05-27T07:32:00Z" << R"({"d":"1979-05-27T07:32:00Z"})";
    QTest::addRow("time") << "t = 07:32:00" << R"({"t":"07:32:00"})";
    QTest::addRow("bare fraction") << "v = 5." << u"error: TOML line 1: unknown value \u201C5.\u201D"_qs;
    QTest::addRow("yes") << "w = yes" << u"error: TOML line 1: unknown value \u201Cyes\u201D"_qs;
    QTest::addRow("newline in string") << "s = \"a\n" << "error: TOML line 1: newline in a string";
    QTest::addRow("unterminated") << "s = \"abc" << "error: TOML line 1: unterminated string";
    QTest::addRow("junk after value") << "a = 1 2" << u"error: TOML line 1: unexpected \u201C2\u201D after a value"_qs;
    QTest::addRow("junk after header") << "[a] x" << u"error: TOML line 1: unexpected \u201Cx\u201D after a value"_qs;
    QTest::addRow("inline trailing comma") << "t = {x = 1,}" << R"({"t":{"x":1}})";
    QTest::addRow("array trailing comma") << "arr = [1, 2,]" << R"({"arr":[1,2]})";
    QTest::addRow("multi-line array") << "arr = [\n  1, # one\n  \"two\",\n]" << R"({"arr":[1,"two"]})";
    QTest::addRow("unicode bare key") << QString::fromUtf8("é = 1") << QString::fromUtf8(R"({"é":1})");
    QTest::addRow("numeric keys keep order") << "10 = 1\n2 = 2" << R"({"10":1,"2":2})";
    // Two rules at once: the newline right after the opening quotes is dropped, and the backslash
    // removes its own newline plus the blanks that start the next line.
    QTest::addRow("line continuation") << "s = \"\"\"\na\\\n   b\"\"\"" << R"({"s":"ab"})";
    // A literal string decodes nothing, so the backslash survives and JSON has to double it.
    QTest::addRow("multi-line literal") << "s = '''\nx\\ny'''" << R"({"s":"x\\ny"})";
    // One or two quotes before the closing three are content; a sixth is left over.
    QTest::addRow("quote before the closing ones") << "s = \"\"\"a\"\"\"\"" << R"({"s":"a\""})";
    QTest::addRow("sixth quote stays") << "s = \"\"\"a\"\"\"\"\"\"" << u"error: TOML line 1: unexpected \u201C\"\u201D after a value"_qs;
    QTest::addRow("spaces after a line-ending backslash") << "s = \"\"\"a\\  \n  b\"\"\"" << R"({"s":"ab"})";
    // Blanks after a backslash are allowed only when the line ends after them. Here a letter
    // follows, so it is a bad escape.
    QTest::addRow("space escape") << "s = \"\"\"a\\ b\"\"\"" << R"(error: TOML line 1: bad escape \ )";
    QTest::addRow("multi-line key") << "\"\"\"k\"\"\" = 1" << u"error: TOML line 1: expected \u201C=\u201D"_qs;
    QTest::addRow("control character") << u"s = \"a\u001Bb\""_qs << "error: TOML line 1: control character U+001B in a string";
    QTest::addRow("delete in a comment") << u"a = 1 # \u007F"_qs << "error: TOML line 1: control character U+007F in a comment";
    QTest::addRow("carriage return in a literal") << u"s = '''a\rb'''"_qs << "error: TOML line 1: control character U+000D in a string";
    QTest::addRow("tab in a string") << u"s = \"a\tb\""_qs << R"({"s":"a\tb"})";
    QTest::addRow("inline table on two lines") << "t = {a = 1,\nb = 2}" << "error: TOML line 1: newline in an inline table";
    // A table opened by its own header is closed to dotted keys from elsewhere. The message gives
    // the full path a.b, not the key as typed.
    QTest::addRow("dotted key into a header's table") << "[a.b]\nx = 1\n[a]\nb.y = 2" << "error: TOML line 4: table [a.b] is defined twice";
    QTest::addRow("dotted key into an array of tables") << "[[a.b]]\n[a]\nb.y = 2" << "error: TOML line 3: table [a.b] is defined twice";
    // 2023 is not a leap year, so dates are checked against the calendar and not just by shape.
    QTest::addRow("no such day") << "d = 2023-02-29" << u"error: TOML line 1: unknown value \u201C2023-02-29\u201D"_qs;
    QTest::addRow("time without seconds") << "t = 07:32" << u"error: TOML line 1: unknown value \u201C07:32\u201D"_qs;
    // A space may join a date to a time, so the text after it belongs to the token, and the
    // message quotes both parts.
    QTest::addRow("text after a date") << "d = 1979-05-27 x" << u"error: TOML line 1: unknown value \u201C1979-05-27 x\u201D"_qs;
    QTest::addRow("leap second") << "t = 1990-12-31T23:59:60Z" << R"({"t":"1990-12-31T23:59:60Z"})";
    // This is 2^63 - 1. A double would round it to 9223372036854775808, so the integer must not
    // pass through one.
    QTest::addRow("hex beyond 2^53") << "x = 0x7FFFFFFFFFFFFFFF" << R"({"x":9223372036854775807})";
    // JSON forbids leading zeros, so they are removed here and not copied from the token.
    QTest::addRow("leading zeros") << "x = 007\ny = -00.5" << R"({"x":7,"y":-0.5})";
    QTest::addRow("escapes") << R"(s = "\t\u00e9\U0001F600")" << QString::fromUtf8(R"({"s":"\té😀"})");
    // U+D800 is half of a surrogate pair and no character by itself. The next row is one past the
    // last code point, U+10FFFF.
    QTest::addRow("bad u escape") << R"(s = "\uD800")" << R"(error: TOML line 1: bad \u escape)";
    QTest::addRow("bad U escape") << R"(s = "\U00110000")" << R"(error: TOML line 1: bad \U escape)";
    QTest::addRow("bad escape") << R"(s = "\q")" << R"(error: TOML line 1: bad escape \q)";
    QTest::addRow("through a value") << "a = 1\n[a.b]" << u"error: TOML line 2: \u201Ca\u201D is already a value"_qs;
    // An inline table is complete once written, so a later dotted key treats it like a plain
    // value.
    QTest::addRow("through inline table") << "a = {x = 1}\na.y = 2" << u"error: TOML line 2: \u201Ca\u201D is already a value"_qs;
    // Quotes make the dot part of the name: one key, not a path through a table a.
    QTest::addRow("quoted keys") << "\"a.b\" = 1\n'c' = 2" << R"({"a.b":1,"c":2})";
    QTest::addRow("missing equals") << "a 1" << u"error: TOML line 1: expected \u201C=\u201D"_qs;
    QTest::addRow("missing bracket") << "[a" << u"error: TOML line 1: expected \u201C]\u201D"_qs;
    QTest::addRow("empty key") << "= 1" << "error: TOML line 1: expected a key";
    // A header that passes through an array of tables goes into its latest element, here the one
    // with x.
    QTest::addRow("header into array table") << "[[a]]\nx = 1\n[a.b]\ny = 2" << R"({"a":[{"x":1,"b":{"y":2}}]})";
    QTest::addRow("empty document") << "# only a comment\n" << "{}";
    // Beyond the double range the token goes on as written; tomllib reads inf, as JSON readers do.
    QTest::addRow("large float") << "f = 1e400" << R"({"f":1e400})";
}

void TestQelTOML::reads()
{
    QFETCH(QString, toml);
    QFETCH(QString, result);
    QCOMPARE(readCompact(toml), result);
}

void TestQelTOML::specialNumbers()
{
    const auto value = QelTOMLReader::read(u"f = -inf\nn = nan\np = +inf\nbig = 1e400\nsmall = 1e-400"_qs);
    QVERIFY(value);
    QCOMPARE(value->find(u"f")->toNumber(), -HUGE_VAL);
    // NaN is not equal even to itself, so a plain comparison would fail.
    QVERIFY(std::isnan(value->find(u"n")->toNumber()));
    QCOMPARE(value->find(u"p")->toNumber(), HUGE_VAL);
    // Beyond the double range is infinity, never 0.
    QCOMPARE(value->find(u"big")->toNumber(), HUGE_VAL);
    // 1e-400 lies below the smallest double, about 4.9e-324, and so becomes zero.
    QCOMPARE(value->find(u"small")->toNumber(), 0.0);
}

void TestQelTOML::nestingLimit()
{
    const QString message = QStringLiteral("TOML line 1: nesting is deeper than 256 levels");
    // Exactly 256 levels still pass. Only the six characters up to the first bracket are compared,
    // enough to tell a result from an error.
    QCOMPARE(readCompact(u"a = "_qs + QString(256, u'[') + QString(256, u']')).left(6), u"{\"a\":["_qs);
    QCOMPARE(readCompact(u"a = "_qs + QString(257, u'[') + QString(257, u']')), u"error: "_qs + message);
    // These brackets never close, yet the limit is what gets reported, so depth has to be checked
    // on the way down and not after the closing bracket.
    QCOMPARE(readCompact(u"a = "_qs + QString(100000, u'[')), u"error: "_qs + message);
    QCOMPARE(readCompact(u"a = "_qs + u"{b = "_qs.repeated(300)), u"error: "_qs + message);
    // Headers and dotted keys nest without any brackets: 301 parts must hit the same limit.
    QCOMPARE(readCompact(u"["_qs + u"a."_qs.repeated(300) + u"b]"_qs), u"error: "_qs + message);
    QCOMPARE(readCompact(u"a."_qs.repeated(300) + u"b = 1"_qs), u"error: "_qs + message);
}

void TestQelTOML::writes_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("toml");
    // ports moves ahead of owner. After a header, a plain key would belong to that header's table,
    // so a table's plain keys must all be written first.
    QTest::addRow("tables after plain keys")
        << R"({"title":"x","owner":{"name":"T"},"servers":[{"ip":"1"},{"ip":"2"}],"ports":[80,443]})"
        << "title = \"x\"\nports = [80, 443]\n\n[owner]\nname = \"T\"\n\n[[servers]]\nip = \"1\"\n\n[[servers]]\nip = \"2\"";
    QTest::addRow("quoted key") << R"({"a.b":1})" << "\"a.b\" = 1";
    QTest::addRow("quoted header part") << R"({"outer":{"my key":{"x":1}}})" << "[outer]\n\n[outer.\"my key\"]\nx = 1";
    // Tokens as written; tomllib reads a = 3.0, b = 1e+16, c = 2.5, d = 0, e = 1e+21, as Python's json does the input.
    QTest::addRow("numbers") << R"({"a":3.0,"b":1e16,"c":2.5,"d":-0,"e":1e21})" << "a = 3.0\nb = 1e16\nc = 2.5\nd = -0\ne = 1e21";
    // The message carries the path to the null; for an array that is the key of the array, without
    // an index.
    QTest::addRow("null in array") << R"({"a":[1,null]})" << "error: TOML has no null (at a)";
    QTest::addRow("null in table") << R"({"s":{"t":null}})" << "error: TOML has no null (at s.t)";
    // An array becomes [[m]] sections only if each element is an object. The 2 forces the inline
    // form.
    QTest::addRow("mixed array") << R"({"m":[{"x":1},2]})" << "m = [{ x = 1 }, 2]";
    QTest::addRow("empty inline table") << R"({"m":[{},1]})" << "m = [{  }, 1]";
    QTest::addRow("array of empty table") << R"({"e":[{}]})" << "[[e]]";
    QTest::addRow("empty object") << R"({"e":{}})" << "[e]";
    QTest::addRow("nested arrays") << R"({"a":[[1,2],[]]})" << "a = [[1, 2], []]";
    QTest::addRow("strings") << R"({"s":"a\"b\u0001"})" << "s = \"a\\\"b\\u0001\"";
}

void TestQelTOML::writes()
{
    QFETCH(QString, json);
    QFETCH(QString, toml);
    QCOMPARE(writeToml(json), toml);
}

void TestQelTOML::roundTrip()
{
    // Plain keys already stand before tables, the order the writer produces, so the comparison
    // below holds whether or not it minds key order.
    const QString source = uR"({"name":"app","version":1.5,"tags":["a","b"],"db":{"port":5432,"opts":{"ssl":true}},"users":[{"n":"x"},{"n":"y"}]})"_qs;
    const auto text = QelTOMLWriter::render(json(source).toObject());
    QVERIFY(text);
    const auto back = QelTOMLReader::read(*text);
    // The description may be evaluated even when the check passes, so error() is asked for only on
    // failure.
    QVERIFY2(back, qPrintable(back ? QString() : back.error().message));
    QCOMPARE(*back, json(source));
    // JSON text has no NaN or infinity, so these values are built directly instead of through
    // json().
    QCOMPARE(*QelTOMLWriter::value(QelJSON(std::nan("")), {}), u"nan"_qs);
    QCOMPARE(*QelTOMLWriter::value(QelJSON(-HUGE_VAL), {}), u"-inf"_qs);
    // With no elements there would be no [[x]] header to write and the key would be lost, so an
    // empty array does not count.
    QVERIFY(!QelTOMLWriter::arrayOfTables(json(u"[]"_qs)));
    QVERIFY(!QelTOMLWriter::arrayOfTables(json(u"[{},1]"_qs)));
}

QTEST_GUILESS_MAIN(TestQelTOML)
#include "tst_qeltoml.moc"
