/*
 * Pins the parser and the writers of OrderedJSON, which keep number tokens, member order and
 * repeated keys as written. Texts go through parse(), and the result is either an error whose
 * message is compared word for word or a value written back by compactText() or prettyText().
 * Other tests build values directly with the factory functions. The limits on nesting and the
 * reading of very long strings are checked as well.
 */
#include "Engines/JSON/OrderedJSON.h"

#include <QTest>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;

class tst_OrderedJSON : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void errors_data();
    void errors();
    void roundTrips_data();
    void roundTrips();
    void duplicateKeysStay();
    void prettyLayout();
    void scalarText();
    void nestingLimit_data();
    void nestingLimit();
    void stringEscapes();
};

void tst_OrderedJSON::errors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::addRow("empty") << u""_s << u"Unexpected end of JSON."_s;
    QTest::addRow("blank") << u" \t\r\n"_s << u"Unexpected end of JSON."_s;
    // After an opening brace the parser looks for a key, so even the end of the text is reported
    // as a missing key. After an opening bracket it looks for a value, and the next row gets the
    // end-of-text message.
    QTest::addRow("lone brace") << u"{"_s << u"Expected a key."_s;
    QTest::addRow("lone bracket") << u"["_s << u"Unexpected end of JSON."_s;
    // A comma commits the parser to another entry: a key in an object, a value in an array. That
    // is why this row and the next differ in their message.
    QTest::addRow("trailing comma in object") << u"{\"a\":1,}"_s << u"Expected a key."_s;
    QTest::addRow("trailing comma in array") << u"[1,]"_s << u"Invalid value."_s;
    QTest::addRow("elements without comma") << u"[1 2]"_s << u"Expected ',' or ']'."_s;
    QTest::addRow("missing colon") << u"{\"a\" 1}"_s << u"Expected ':'."_s;
    QTest::addRow("members without comma") << u"{\"a\":1 \"b\":2}"_s << u"Expected ',' or '}'."_s;
    QTest::addRow("open object after member") << u"{\"a\":1"_s << u"Unexpected end of JSON."_s;
    QTest::addRow("tru") << u"tru"_s << u"Invalid value."_s;
    QTest::addRow("true x") << u"true x"_s << u"Unexpected text after the JSON value."_s;
    // A literal is matched by its letters alone, without asking what follows. So true is read and
    // x is left over as trailing text, whereas tru above never becomes a value.
    QTest::addRow("truex") << u"truex"_s << u"Unexpected text after the JSON value."_s;
    QTest::addRow("second closing brace") << u"{}}"_s << u"Unexpected text after the JSON value."_s;
    QTest::addRow("raw line feed in string") << u"\"a\nb\""_s << u"Invalid string."_s;
    QTest::addRow("backslash x") << u"\"\\x\""_s << u"Invalid string."_s;
    // The text is "abc\" with its quotes: the backslash takes the last quote into the string,
    // which then has no end.
    QTest::addRow("escaped closing quote") << u"\"abc\\\""_s << u"Unterminated string."_s;
    QTest::addRow("lone quote") << u"\""_s << u"Unterminated string."_s;
    QTest::addRow("form feed before") << u"\f1"_s << u"Invalid value."_s;
    // Only space, tab, CR and LF count as blanks. Other characters that look like space are
    // refused before a value, as in the row above, and after it.
    QTest::addRow("no-break space after") << u"1\u00A0"_s << u"Unexpected text after the JSON value."_s;
    QTest::addRow("lone minus") << u"-"_s << u"Invalid value."_s;
    // A number's characters are gathered first and judged as a whole. The error is therefore an
    // invalid value, not 1.2 followed by unexpected text; 1-2 below goes the same way.
    QTest::addRow("two points") << u"1.2.3"_s << u"Invalid value."_s;
    QTest::addRow("bare exponent") << u"1e"_s << u"Invalid value."_s;
    QTest::addRow("inner minus") << u"1-2"_s << u"Invalid value."_s;
    QTest::addRow("word") << u"hello"_s << u"Invalid value."_s;
}

void tst_OrderedJSON::errors()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    const auto value = OrderedJSON::parse(text);
    QVERIFY(!value);
    QCOMPARE(value.error().message, message);
}

// Numbers keep their token and every other value comes back as written once compacted.
void tst_OrderedJSON::roundTrips_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("compact");
    QTest::addRow("decimal with zero") << u"1.50"_s << u"1.50"_s;
    QTest::addRow("exponent") << u"1e3"_s << u"1e3"_s;
    // The looser forms from here to "5." lie outside the JSON grammar but are accepted, and come
    // back character for character.
    QTest::addRow("plus sign") << u"+1"_s << u"+1"_s;
    QTest::addRow("leading zero") << u"01"_s << u"01"_s;
    QTest::addRow("negative zero") << u"-0"_s << u"-0"_s;
    QTest::addRow("half") << u".5"_s << u".5"_s;
    QTest::addRow("five point") << u"5."_s << u"5."_s;
    QTest::addRow("numbers in array") << u"[ 1.50 , 1e3,+1,01 ]"_s << u"[1.50,1e3,+1,01]"_s;
    QTest::addRow("whitespace around") << u" \t\r\n{\"a\" : [1, {}], \"b\":\"x\"}\n "_s << u"{\"a\":[1,{}],\"b\":\"x\"}"_s;
    // The escape is decoded to the letter itself, and the writer has no need to escape it again.
    QTest::addRow("u00e9 escape") << u"\"caf\\u00e9\""_s << u"\"caf\u00e9\""_s;
    QTest::addRow("solidus") << u"\"a\\/b\""_s << u"\"a/b\""_s;
    QTest::addRow("emoji") << u"\"\U0001F600\""_s << u"\"\U0001F600\""_s;
    QTest::addRow("literals") << u"[true,false,null]"_s << u"[true,false,null]"_s;
}

void tst_OrderedJSON::roundTrips()
{
    QFETCH(QString, text);
    QFETCH(QString, compact);
    const auto value = OrderedJSON::parse(text);
    // error() belongs to a failed parse only, so the message is left empty when there is a value.
    QVERIFY2(value, qPrintable(value ? QString() : value.error().message));
    QCOMPARE(OrderedJSON::compactText(*value), compact);
    // The indented writer carries the same tokens.
    const auto again = OrderedJSON::parse(OrderedJSON::prettyText(*value));
    QVERIFY(again);
    // Compares whole values, so a token changed by the indented writer would fail here even if it
    // had the same numeric worth.
    QCOMPARE(*again, *value);
}

// Members are held as a list in the order written. A map would keep one entry for a and lose the
// other.
void tst_OrderedJSON::duplicateKeysStay()
{
    const auto value = OrderedJSON::parse(u"{\"a\":1,\"a\":2}"_s);
    QVERIFY(value);
    QCOMPARE(value->members().size(), 2);
    QCOMPARE(value->members()[0].value.text(), u"1"_s);
    QCOMPARE(value->members()[1].value.text(), u"2"_s);
    QCOMPARE(OrderedJSON::compactText(*value), u"{\"a\":1,\"a\":2}"_s);
}

void tst_OrderedJSON::prettyLayout()
{
    const auto value = OrderedJSON::parse(u"{\"a\":[1,{}],\"b\":\"x\"}"_s);
    QVERIFY(value);
    // The second argument is the number of spaces per level and the third the level the value
    // starts at. An empty container stays on one line, even inside an indented list.
    QCOMPARE(OrderedJSON::prettyText(*value, 2, 0),
             u"{\n  \"a\": [\n    1,\n    {}\n  ],\n  \"b\": \"x\"\n}"_s);
    QCOMPARE(OrderedJSON::prettyText(OrderedJSON::object({}), 4, 3), u"{}"_s);
    QCOMPARE(OrderedJSON::prettyText(OrderedJSON::array({}), 2, 1), u"[]"_s);
    QCOMPARE(OrderedJSON::prettyText(OrderedJSON::number(u"1.50"_s), 2, 0), u"1.50"_s);
    // A nested value continues the line of its key, indented by its level.
    const auto nested = OrderedJSON::parse(u"[1]"_s);
    // At level 1 with 4 spaces, the item sits at (1 + 1) × 4 = 8 spaces and the closing bracket at
    // 4. The opening bracket gets none, as it follows the key on its line.
    QCOMPARE(OrderedJSON::prettyText(*nested, 4, 1), u"[\n        1\n    ]"_s);
}

void tst_OrderedJSON::scalarText()
{
    // null gives an empty text, which is not the same as nullopt: only arrays and objects have no
    // scalar text at all.
    QCOMPARE(OrderedJSON::scalarText(OrderedJSON::null()), std::optional<QString>(QString()));
    QCOMPARE(OrderedJSON::scalarText(OrderedJSON::boolean(false)), std::optional<QString>(u"false"_s));
    QCOMPARE(OrderedJSON::scalarText(OrderedJSON::number(u"1e3"_s)), std::optional<QString>(u"1e3"_s));
    QCOMPARE(OrderedJSON::scalarText(OrderedJSON::string(u"x"_s)), std::optional<QString>(u"x"_s));
    QCOMPARE(OrderedJSON::scalarText(OrderedJSON::array({})), std::nullopt);
    QCOMPARE(OrderedJSON::scalarText(OrderedJSON::object({})), std::nullopt);
}

void tst_OrderedJSON::nestingLimit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    // The rows follow the constant, but the message checked in nestingLimit() spells out 256.
    // Changing the limit means changing that text too.
    const int limit = OrderedJSON::maximumDepth;
    QTest::addRow("arrays at the limit") << QString(limit, u'[') + QString(limit, u']') << true;
    QTest::addRow("arrays past the limit") << QString(limit + 1, u'[') + QString(limit + 1, u']') << false;
    QString objects;
    // The loop runs to limit inclusive, which opens 257 objects, one more than allowed. The 1
    // inside them adds no level.
    for (int i = 0; i <= limit; ++i)
        objects += u"{\"a\":"_s;
    objects += u"1"_s + QString(limit + 1, u'}');
    QTest::addRow("objects past the limit") << objects << false;
    // A curl body of brackets that never close: refused, not a stack overflow.
    QTest::addRow("curl body") << QString(200'000, u'[') << false;
    // 1001 empty containers side by side never go deeper than two levels. A depth counter that was
    // not lowered at each closing bracket would reach the limit partway through.
    QTest::addRow("empty containers do not nest") << u"["_s + u"[],"_s.repeated(1000) + u"{}]"_s << true;
}

void tst_OrderedJSON::nestingLimit()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    const auto value = OrderedJSON::parse(text);
    QCOMPARE(bool(value), accepted);
    // The accepted rows are already compact, so the written text must equal the input.
    if (!accepted)
        QCOMPARE(value.error().message, u"Nesting is deeper than 256 levels."_s);
    else
        QCOMPARE(OrderedJSON::compactText(*value), text);
}

void tst_OrderedJSON::stringEscapes()
{
    // Control characters get escapes, the solidus and non-ASCII text do not.
    const OrderedJSON value = OrderedJSON::string(u"a\"b\\c/d\n\t\u0001\u00e9"_s);
    // Line feed and tab have short escapes; U+0001 has none and takes the four-digit form.
    QCOMPARE(OrderedJSON::compactText(value), u"\"a\\\"b\\\\c/d\\n\\t\\u0001\u00e9\""_s);
    const auto back = OrderedJSON::parse(OrderedJSON::compactText(value));
    QVERIFY(back);
    QCOMPARE(back->text(), value.text());
    // A string of megabytes is read in pieces: plain, and with text past ASCII.
    for (const QString &piece : {u"plain words "_s, u"caf\u00e9 \\n "_s}) {
        // 500,000 repeats give 6,000,000 characters for the first piece and 4,000,000 for the
        // second. The second holds a backslash and an n, not a line feed, so escapes are decoded
        // all along the text.
        const QString text = piece.repeated(500'000);
        const auto read = OrderedJSON::parse(u'"' + text + u'"');
        QVERIFY(read);
        // The expected text is made by decoding the same escape in a copy. The plain piece
        // contains none and must come back unchanged.
        QVERIFY(read->text() == QString(text).replace(u"\\n"_s, u"\n"_s));
    }
}

QTEST_APPLESS_MAIN(tst_OrderedJSON)
#include "tst_OrderedJSON.moc"
