/*
 * Checks a JSON reader, validator and writers against tables of texts, error positions and
 * layouts. Most tests read an input, compare the value or the error with the table, and write the
 * value back to compare the text. Inputs of megabytes are built from small repeated pieces, so the
 * expected result can be put together from the reading or writing of one piece. For broken inputs
 * the validator serves as the second opinion on where the fault lies. Expected offsets count from
 * zero, lines and columns from one.
 */
#include "HostPlatform/JsonPrettyText.h"
#include "HostPlatform/JsonSerialization.h"

#include <QCryptographicHash>
#include <QTest>

using namespace HostPlatform;
using namespace Qt::StringLiterals;

// A slot ending in _data fills the table for the slot of the same name without the ending; Qt Test
// then calls that slot once per row. A new column needs a value in each row and a QFETCH of the
// same name and type.
class TestJsonSerialization : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
    void rejects_data();
    void rejects();
    void longStringsReadLikeShortOnes_data();
    void longStringsReadLikeShortOnes();
    void keepsTypesApart();
    void decodesStrings();
    void mergesDuplicateKeysInFirstPlace();
    void fragmentsNeedTheOption();
    void textPositionsCountUtf16();
    void depthLimit();
    void writerLayout_data();
    void writerLayout();
    void writerRefusesWhatJsonCannotHold();
    void largeDocumentsReadLikeSmallOnes_data();
    void largeDocumentsReadLikeSmallOnes();
    void writerEncodesUtf16_data();
    void writerEncodesUtf16();
    void specialCharactersAmongPlainOnes_data();
    void specialCharactersAmongPlainOnes();
    void longArraysReadAndWriteLikeShortOnes_data();
    void longArraysReadAndWriteLikeShortOnes();
    void largeObjectsReadAndWriteLikeSmallOnes_data();
    void largeObjectsReadAndWriteLikeSmallOnes();
    void deepTextsWrittenInPiecesLikeInOne_data();
    void deepTextsWrittenInPiecesLikeInOne();
};

// Valid documents and their compact writing (slashes unescaped, member order kept).
void TestJsonSerialization::roundTrip_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("compact");
    QTest::addRow("object order kept") << QByteArray(R"( {"b": 1, "a": [true, false, null]} )")
                                       << QByteArray(R"({"b":1,"a":[true,false,null]})");
    QTest::addRow("empty containers") << QByteArray("[{}, [], \"\"]") << QByteArray("[{},[],\"\"]");
    // 9223372036854775807 is the largest signed 64-bit integer and must keep its last digit, which
    // a double would lose. 12.0 and 1e3 lose their notation: the writer puts whole doubles down
    // without a fraction or exponent.
    QTest::addRow("numbers") << QByteArray("[0, -0.5, 1e3, 1.5E-3, 9223372036854775807, 12.0]")
                             << QByteArray("[0,-0.5,1000,0.0015,9223372036854775807,12]");
    // The number is ten times 2 to the power of 63. A double holds that exactly, so the digits
    // come back unchanged although the type is no longer an integer.
    QTest::addRow("integer past 64 bits becomes a double")
        << QByteArray("[92233720368547758080]") << QByteArray("[92233720368547758080]");
    // The sign outlives the underflow: -1e-400 becomes negative zero and is written as -0.
    QTest::addRow("underflow reads as zero") << QByteArray("[1e-400, -1e-400]") << QByteArray("[0,-0]");
    QTest::addRow("negative zero") << QByteArray("[-0, -0.0, 0]") << QByteArray("[-0,-0,0]");
    QTest::addRow("whitespace of all four kinds") << QByteArray("\t\r\n [ 1 ,\n2 ] \r\n")
                                                  << QByteArray("[1,2]");
    QTest::addRow("byte order mark skipped") << QByteArray("\xEF\xBB\xBF[1]") << QByteArray("[1]");
    QTest::addRow("escapes") << QByteArray(R"(["\"\\\/\b\f\n\r\t\u0001\u00e9\ud83d\ude00"])")
                             << QByteArray("[\"\\\"\\\\/\\b\\f\\n\\r\\t\\u0001\xC3\xA9\xF0\x9F\x98\x80\"]");
    // U+2028 is a line separator to some readers, but JSON allows it raw in a string, so the
    // writer leaves it alone.
    QTest::addRow("raw UTF-8 kept") << QByteArray("[\"\xE2\x80\xA8 \xC3\xA9\"]")
                                    << QByteArray("[\"\xE2\x80\xA8 \xC3\xA9\"]");
    // Past the double range the nearest double, as jq reads it.
    QTest::addRow("numbers past the double range") << QByteArray("[1e400,-1e400,1e-400]")
                                                   << QByteArray("[1.7976931348623157e+308,-1.7976931348623157e+308,0]");
}

void TestJsonSerialization::roundTrip()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, compact);
    const auto value = JsonSerialization::read(input);
    if (!value)
        QFAIL(qPrintable(value.error().message()));
    // Validity is asked separately because the check runs without building a value and could
    // disagree with the reader.
    QVERIFY(JsonSerialization::isValid(input));
    const auto written = JsonSerialization::write(*value, JsonWritingOption::withoutEscapingSlashes);
    QVERIFY(written.has_value());
    QCOMPARE(*written, compact);
    // What we write reads back and writes again unchanged (a double without fraction
    // comes back as an integer, as with the platform's reader).
    const auto reread = JsonSerialization::read(*written);
    // The second writing guards against a text that changes on each pass, for instance 12.0
    // turning into 12 and then into something else.
    QVERIFY(reread.has_value());
    QCOMPARE(*JsonSerialization::write(*reread, JsonWritingOption::withoutEscapingSlashes), compact);
}

void TestJsonSerialization::rejects_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    const int syntax = int(JsonError::Code::syntax);
    const int encoding = int(JsonError::Code::invalidEncoding);
    QTest::addRow("empty") << QByteArray("") << syntax << 0 << 1 << 1;
    QTest::addRow("only spaces") << QByteArray("  ") << syntax << 2 << 1 << 3;
    QTest::addRow("trailing comma in array") << QByteArray("[1,]") << syntax << 3 << 1 << 4;
    QTest::addRow("trailing comma in object") << QByteArray("{\"a\":1,\n}") << syntax << 8 << 2 << 1;
    QTest::addRow("comment") << QByteArray("[1 // x\n]") << syntax << 3 << 1 << 4;
    QTest::addRow("single quotes") << QByteArray("['a']") << syntax << 1 << 1 << 2;
    // A malformed number is reported at its first character, not at the digit or dot that spoils
    // it: [01] and [1.] both fail at offset 1.
    QTest::addRow("leading zero") << QByteArray("[01]") << syntax << 1 << 1 << 2;
    QTest::addRow("bare dot") << QByteArray("[1.]") << syntax << 1 << 1 << 2;
    QTest::addRow("plus sign") << QByteArray("[+1]") << syntax << 1 << 1 << 2;
    QTest::addRow("NaN") << QByteArray("[NaN]") << syntax << 1 << 1 << 2;
    // A literal that begins well is reported where it stops matching, here the bracket at offset 4
    // in place of the e.
    QTest::addRow("truncated literal") << QByteArray("[tru]") << syntax << 4 << 1 << 5;
    // With no closing quote there is no single bad character to point at, so the opening quote is
    // reported.
    QTest::addRow("unterminated string") << QByteArray("[\"abc") << syntax << 1 << 1 << 2;
    QTest::addRow("control character in string") << QByteArray("[\"a\tb\"]") << syntax << 3 << 1 << 4;
    QTest::addRow("bad escape") << QByteArray(R"(["\x"])") << syntax << 2 << 1 << 3;
    QTest::addRow("short unicode escape") << QByteArray(R"(["\u12"])") << syntax << 2 << 1 << 3;
    // A lone surrogate is well-formed as an escape but stands for no character, so the code is the
    // encoding one. The position is the backslash that begins the escape.
    QTest::addRow("lone high surrogate") << QByteArray(R"(["\ud83d"])") << encoding << 2 << 1 << 3;
    QTest::addRow("lone low surrogate") << QByteArray(R"(["\ude00"])") << encoding << 2 << 1 << 3;
    // The offset is that of the first byte of the bad sequence, although it is the second byte,
    // 0x28, that doesn't continue it.
    QTest::addRow("invalid UTF-8") << QByteArray("[\"\xC3\x28\"]") << encoding << 2 << 1 << 3;
    QTest::addRow("overlong UTF-8") << QByteArray("[\"\xC0\xAF\"]") << encoding << 2 << 1 << 3;
    QTest::addRow("garbage at end") << QByteArray("{} x") << syntax << 3 << 1 << 4;
    QTest::addRow("two documents") << QByteArray("[1]\r\n[2]") << syntax << 5 << 2 << 1;
    QTest::addRow("missing colon") << QByteArray("{\"a\" 1}") << syntax << 5 << 1 << 6;
    QTest::addRow("key not a string") << QByteArray("{a:1}") << syntax << 1 << 1 << 2;
    QTest::addRow("form feed is no whitespace") << QByteArray("[\f1]") << syntax << 1 << 1 << 2;
}

void TestJsonSerialization::rejects()
{
    QFETCH(QByteArray, input);
    QFETCH(int, code);
    QFETCH(int, offset);
    QFETCH(int, line);
    QFETCH(int, column);
    // With fragments allowed, a faulty text that is no array or object can't be turned down as a
    // mere fragment, which would hide the code the table expects.
    const auto value = JsonSerialization::read(input, JsonReadingOption::fragmentsAllowed);
    QVERIFY(!value.has_value());
    const JsonError &error = value.error();
    QCOMPARE(int(error.code), code);
    QCOMPARE(error.offset, offset);
    QCOMPARE(error.line, line);
    QCOMPARE(error.column, column);
    QVERIFY(error.message().endsWith(QStringLiteral(" around line %1, column %2.").arg(line).arg(column)));
    // The check without building agrees with the reader.
    const auto checked = JsonSerialization::validate(input, JsonReadingOption::fragmentsAllowed);
    QVERIFY(!checked.has_value());
    QCOMPARE(checked.error().offset, error.offset);
    QCOMPARE(int(checked.error().code), code);
}

// A string of megabytes is read in stretches side by side: what follows megabytes of text
// reads as it does right after the opening quote, and a fault is found where it is.
void TestJsonSerialization::longStringsReadLikeShortOnes_data()
{
    QTest::addColumn<QByteArray>("rest");
    QTest::addColumn<QString>("decoded"); // of a string that reads
    QTest::addColumn<int>("code");        // else
    QTest::addColumn<int>("offset");      // after the filler; -1 for the opening quote
    // A code of -1 marks the row that must read; the other rows leave the decoded text empty
    // because no value comes back.
    const int none = -1;
    const int syntax = int(JsonError::Code::syntax);
    const int encoding = int(JsonError::Code::invalidEncoding);
    QTest::addRow("read") << QByteArray(R"(\ud83d\ude00 end"])") << QString::fromUtf8("\xF0\x9F\x98\x80 end") << none << 0;
    // The missing quote is noticed only at the end of megabytes of text, yet the position has to
    // lead back to the opening quote, as it does for a short string.
    QTest::addRow("unterminated") << QByteArray("abc") << QString() << syntax << -1;
    QTest::addRow("control character") << QByteArray("a\tb\"]") << QString() << syntax << 1;
    QTest::addRow("bad escape") << QByteArray(R"(a\x"])") << QString() << syntax << 1;
    QTest::addRow("short unicode escape") << QByteArray(R"(a\u12"])") << QString() << syntax << 1;
    QTest::addRow("lone high surrogate") << QByteArray(R"(a\ud83d"])") << QString() << encoding << 1;
    // The escape after the high surrogate is valid but is no low surrogate, so the fault belongs
    // to the high one, at offset 1, and not to the \n that follows it.
    QTest::addRow("high surrogate before another escape") << QByteArray(R"(a\ud83d\n"])") << QString() << encoding << 1;
    QTest::addRow("lone low surrogate") << QByteArray(R"(a\ude00"])") << QString() << encoding << 1;
    QTest::addRow("invalid UTF-8") << QByteArray("a\xC3\x28\"]") << QString() << encoding << 1;
    QTest::addRow("overlong UTF-8") << QByteArray("a\xC0\xAF\"]") << QString() << encoding << 1;
    // The character still lacks its third byte when the quote comes. The quote must not be taken
    // as part of it, and the fault is placed at the character's first byte.
    QTest::addRow("truncated UTF-8 at the quote") << QByteArray("a\xE2\x82\"]") << QString() << encoding << 1;
}

void TestJsonSerialization::longStringsReadLikeShortOnes()
{
    QFETCH(QByteArray, rest);
    QFETCH(QString, decoded);
    QFETCH(int, code);
    QFETCH(int, offset);
    // The piece mixes raw characters of one to four bytes with escapes, and a pair written as two
    // escapes, so a cut into stretches can fall inside any of these. pieceText is the same piece
    // after decoding.
    const QByteArray piece("plain \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 \\\" \\n \\u00e9 \\ud83d\\ude00 ");
    const QString pieceText = QString::fromUtf8("plain \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 \" \n \xC3\xA9 \xF0\x9F\x98\x80 ");
    // The piece is 42 bytes long, so 5 MiB take 124830 copies and the filler is 5242860 bytes.
    const int times = (5 << 20) / int(piece.size());
    const QByteArray filler = piece.repeated(times);
    const QByteArray input = "[\"" + filler + rest;
    const auto value = JsonSerialization::read(input);
    if (code < 0) {
        QVERIFY(value.has_value());
        QVERIFY(value->toArray()[0].toString() == pieceText.repeated(times) + decoded);
        return;
    }
    QVERIFY(!value.has_value());
    QCOMPARE(int(value.error().code), code);
    // The 2 stands for the bracket and the opening quote before the filler. For the control
    // character row this gives 2 + 5242860 + 1 = 5242863; a table offset of -1 means the opening
    // quote, at offset 1.
    QCOMPARE(value.error().offset, offset < 0 ? 1 : 2 + filler.size() + offset);
    const auto checked = JsonSerialization::validate(input);
    QVERIFY(!checked.has_value());
    QCOMPARE(checked.error().offset, value.error().offset);
}

void TestJsonSerialization::keepsTypesApart()
{
    const auto value = JsonSerialization::read(QByteArrayView("[true, 1, 1.0, 0, false, null, \"1\"]"));
    QVERIFY(value.has_value());
    const JsonValue::Array &array = value->toArray();
    QCOMPARE(array.size(), 7);
    QVERIFY(array[0].isBool() && !array[0].isNumber());
    QCOMPARE(array[1].type(), JsonValue::Type::integer);
    QCOMPARE(array[2].type(), JsonValue::Type::real);
    QVERIFY(array[1] != array[2]);
    QCOMPARE(array[3].type(), JsonValue::Type::integer);
    // The argument is true, so a false result can't have come from it and must be the stored
    // value.
    QVERIFY(array[4].isBool() && !array[4].toBool(true));
    QVERIFY(array[5].isNull());
    QVERIFY(array[6].isString());
    QCOMPARE(array[2].toDouble(), 1.0);
    QCOMPARE(array[1].toDouble(), 1.0);

    // Only "-0" becomes a double; other one-digit negatives stay integers.
    const auto negatives = JsonSerialization::read(QByteArrayView("[-2, -9, -10, -0]"));
    QVERIFY(negatives.has_value());
    // The loop covers -2, -9 and -10. The fourth element, -0, is checked apart because an integer
    // has no negative zero and would drop the sign.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(negatives->toArray()[i].type(), JsonValue::Type::integer);
    QCOMPARE(negatives->toArray()[0].toInteger(), -2);
    QCOMPARE(negatives->toArray()[3].type(), JsonValue::Type::real);
}

void TestJsonSerialization::decodesStrings()
{
    const auto value = JsonSerialization::read(QByteArrayView(R"(["a\u0000b", "\ud83d\ude00", "caf\u00e9"])"));
    QVERIFY(value.has_value());
    // The length is given explicitly because a literal taken without one would end at the null
    // character and compare as just "a".
    QCOMPARE(value->toArray()[0].toString(), QStringView(u"a\0b", 3).toString());
    QCOMPARE(value->toArray()[1].toString(), QString::fromUtf8("\xF0\x9F\x98\x80"));
    QCOMPARE(value->toArray()[2].toString(), QString::fromUtf8("caf\xC3\xA9"));
    // U+FEFF inside strings is a character like any other, also first or after an escape.
    const auto feff = JsonSerialization::read(QByteArrayView("[\"\xEF\xBB\xBF" "a\", \"\\n\xEF\xBB\xBF\", \"\\uFEFF\"]"));
    QVERIFY(feff.has_value());
    // In the input, the a stands in a literal of its own because a hex escape takes as many hex
    // digits as follow it and would swallow the a.
    QCOMPARE(feff->toArray()[0].toString(), u"\uFEFFa"_qs);
    QCOMPARE(feff->toArray()[1].toString(), u"\n\uFEFF"_qs);
    QCOMPARE(feff->toArray()[2].toString(), u"\uFEFF"_qs);
    // A plain string of megabytes, read whole.
    QByteArray plain(5 << 20, Qt::Uninitialized);
    // Walks through the 95 printable ASCII characters in steps of 7, and i / 95 shifts the
    // sequence by one each round so that it doesn't simply repeat. Index 0 gives a space, index 95
    // gives (665 + 1) % 95 = 1, an exclamation mark.
    for (qsizetype i = 0; i < plain.size(); ++i)
        plain[i] = char(' ' + (i * 7 + i / 95) % 95);
    // Without quotes and backslashes the bytes need no escaping, so the decoded string must equal
    // them one to one.
    plain.replace('"', '#').replace('\\', '/');
    const auto whole = JsonSerialization::read("[\"" + plain + "\"]");
    QVERIFY(whole.has_value());
    QVERIFY(whole->toArray()[0].toString() == QString::fromLatin1(plain));
}

void TestJsonSerialization::mergesDuplicateKeysInFirstPlace()
{
    // Small objects and objects past the linear-scan size take different paths.
    for (int filler : {0, 40}) {
        // The key k opens the object with 1 and closes it with 3. The result must be first in
        // order, like the first k, and hold 3, like the last.
        QByteArray input = "{\"k\":1";
        for (int i = 0; i < filler; ++i)
            input += ",\"f" + QByteArray::number(i) + "\":" + QByteArray::number(i);
        input += ",\"z\":2,\"k\":3}";
        const auto value = JsonSerialization::read(input);
        QVERIFY(value.has_value());
        const JsonValue::Object &object = value->toObject();
        // With 40 fillers the input has 43 members and the object 42: k, f0 to f39 and z. The
        // repeated key adds none.
        QCOMPARE(object.size(), filler + 2);
        QCOMPARE(object.first().key, u"k"_qs);
        QCOMPARE(object.first().value, JsonValue(3));
        QCOMPARE(value->value(u"k"), JsonValue(3));
        // Reading a missing key gives null, just as a stored null would, so contains() is needed
        // to tell the two apart.
        QVERIFY(value->value(u"missing").isNull());
        QVERIFY(!value->contains(u"missing"));
    }
}

void TestJsonSerialization::fragmentsNeedTheOption()
{
    // The last fragment has blanks on both sides: surrounding whitespace must neither hide that it
    // is a fragment nor spoil it once fragments are allowed.
    for (const char *fragment : {"1", "\"s\"", "true", "null", " -2.5 "}) {
        const auto refused = JsonSerialization::read(QByteArrayView(fragment));
        QVERIFY(!refused.has_value());
        QCOMPARE(refused.error().code, JsonError::Code::fragmentNotAllowed);
        QVERIFY(JsonSerialization::read(QByteArrayView(fragment), JsonReadingOption::fragmentsAllowed));
    }
    // The writer keeps the same rule as the reader: without the option, a lone number is an error
    // and not a text.
    QVERIFY(!JsonSerialization::write(JsonValue(1)).has_value());
    QCOMPARE(*JsonSerialization::write(JsonValue(u"a/b"), JsonWritingOption::fragmentsAllowed),
             QByteArray(R"("a\/b")"));
}

void TestJsonSerialization::textPositionsCountUtf16()
{
    // U+1F600 is two UTF-16 units and four bytes, é one unit and two bytes.
    const QString text = QString::fromUtf8("[\"\xF0\x9F\x98\x80\xC3\xA9\", x]");
    const auto fromText = JsonSerialization::read(QStringView(text));
    QVERIFY(!fromText.has_value());
    // In UTF-16 the x is at index 8 and so in column 9. In UTF-8 the emoji takes two units more
    // and the é one more, which puts the x at byte 11.
    QCOMPARE(fromText.error().offset, text.indexOf(u'x'));
    QCOMPARE(fromText.error().column, text.indexOf(u'x') + 1);
    const auto fromBytes = JsonSerialization::read(text.toUtf8());
    QCOMPARE(fromBytes.error().offset, text.toUtf8().indexOf('x'));
}

void TestJsonSerialization::depthLimit()
{
    const int limit = JsonSerialization::maximumDepth;
    // The limit itself is still allowed: this many open brackets read, one more doesn't.
    const QByteArray deepest = QByteArray(limit, '[') + QByteArray(limit, ']');
    QVERIFY(JsonSerialization::read(deepest).has_value());
    const QByteArray tooDeep = QByteArray(limit + 1, '[') + QByteArray(limit + 1, ']');
    const auto refused = JsonSerialization::read(tooDeep);
    QVERIFY(!refused.has_value());
    QCOMPARE(refused.error().code, JsonError::Code::tooDeep);
    // Counted from zero, this offset is the first bracket over the limit, so the reader stops
    // there and not at the end of the text.
    QCOMPARE(refused.error().offset, limit);
    // Far past the limit: an error, not a stack overflow.
    const QByteArray hostile = QByteArray(1'000'000, '[');
    // The brackets are never closed either, but the depth is the error met first and so the one
    // reported.
    QCOMPARE(JsonSerialization::validate(hostile).error().code, JsonError::Code::tooDeep);

    // The value starts as one array and each round wraps it in another, which makes limit + 1
    // levels. Built in memory, it has passed no reader, so the writer has to check the depth
    // itself, and it reports an invalid value.
    JsonValue nested = JsonValue::Array{};
    for (int i = 0; i < limit; ++i)
        nested = JsonValue::Array{nested};
    QCOMPARE(JsonSerialization::write(nested).error().code, JsonError::Code::invalidValue);
}

void TestJsonSerialization::writerLayout_data()
{
    QTest::addColumn<QByteArray>("input");
    // The options are plain integers turned into flags by fromInt(): 1 is pretty, 2 sorts the
    // keys, 3 does both and 0 is compact with escaped slashes. Changing the numeric value of a
    // flag breaks these rows.
    QTest::addColumn<int>("options");
    QTest::addColumn<QByteArray>("output");
    QTest::addRow("pretty") << QByteArray(R"({"b":[1,{"c":null}],"a":"x"})") << 1
                            << QByteArray("{\n  \"b\" : [\n    1,\n    {\n      \"c\" : null\n    }\n  ],\n"
                                          "  \"a\" : \"x\"\n}");
    // Keys are ordered by character code and not as in a dictionary, so the capital B comes before
    // a and b.
    QTest::addRow("pretty sorted") << QByteArray(R"({"b":1,"a":2,"B":3})") << 3
                                   << QByteArray("{\n  \"B\" : 3,\n  \"a\" : 2,\n  \"b\" : 1\n}");
    // An empty container still gets its opening and closing line in the pretty layout, with an
    // empty line between them.
    QTest::addRow("pretty empty containers") << QByteArray(R"({"a":[],"b":{}})") << 1
                                             << QByteArray("{\n  \"a\" : [\n\n  ],\n  \"b\" : {\n\n  }\n}");
    // Sorting reaches objects inside objects and arrays, while the elements of an array stay in
    // their order.
    QTest::addRow("sorted compact nested") << QByteArray(R"([{"y":{"b":1,"a":2},"x":0}])") << 2
                                           << QByteArray(R"([{"x":0,"y":{"a":2,"b":1}}])");
    QTest::addRow("slashes escaped by default") << QByteArray(R"(["a/b"])") << 0 << QByteArray(R"(["a\/b"])");
    QTest::addRow("slashes kept (option value 15)") << QByteArray(R"({"u":"a/b"})") << 15
                                                    << QByteArray("{\n  \"u\" : \"a/b\"\n}");
    // U+001F is the last control character JSON wants escaped, with hex digits in lower case;
    // U+007F lies past that range and is written raw.
    QTest::addRow("control characters") << QByteArray(R"(["\u001f\u007f"])") << 0
                                         << QByteArray("[\"\\u001f\x7F\"]");
}

void TestJsonSerialization::writerLayout()
{
    QFETCH(QByteArray, input);
    QFETCH(int, options);
    QFETCH(QByteArray, output);
    const auto value = JsonSerialization::read(input);
    QVERIFY(value.has_value());
    const auto written = JsonSerialization::write(*value, JsonWritingOptions::fromInt(options));
    QVERIFY(written.has_value());
    QCOMPARE(*written, output);
    QCOMPARE(*JsonSerialization::writeText(*value, JsonWritingOptions::fromInt(options)),
             QString::fromUtf8(output));
}

void TestJsonSerialization::writerRefusesWhatJsonCannotHold()
{
    // The number is wrapped in an array so that the refusal comes from the number itself and not
    // from the rule against fragments.
    const JsonValue nan = JsonValue::Array{JsonValue(std::nan(""))};
    QCOMPARE(JsonSerialization::write(nan).error().code, JsonError::Code::invalidValue);
    const JsonValue infinity = JsonValue::Array{JsonValue(HUGE_VAL)};
    QCOMPARE(JsonSerialization::write(infinity).error().code, JsonError::Code::invalidValue);
    const JsonValue built = JsonValue::Object{{u"n"_qs, JsonValue(qsizetype(3))}, {u"s"_qs, u"é"}};
    QCOMPARE(*JsonSerialization::write(built), QByteArray("{\"n\":3,\"s\":\"\xC3\xA9\"}"));
}

// Large inputs share the text of strings that repeat (keyed by their raw bytes); every
// string must still read exactly as it does in a small document, also strings whose
// raw bytes differ only where a quick hash does not look, or only in escapes.
void TestJsonSerialization::largeDocumentsReadLikeSmallOnes_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addRow("ascii") << QByteArray(R"({"id":1,"name":"user","tags":["a","b",""]})");
    // The first two keys look alike in their raw bytes but decode differently: one is k and a line
    // feed, the other is "kn".
    QTest::addRow("escapes") << QByteArray(R"({"k\n":"a\"b","k\u006e":"\/\t","\ud83d\ude00":"\u00e9\uFEFF"})");
    QTest::addRow("non-ascii") << QByteArray("{\"caf\xC3\xA9\":\"\xE2\x82\xAC\xF0\x9F\x98\x80\",\"x\":\"\xEF\xBB\xBF\\n\xEF\xBB\xBF\"}");
    QTest::addRow("long strings") << (R"({"long":")" + QByteArray(300, 'x') + R"(\u0041","l2":")" + QByteArray(47, 'y') + "\"}");
}

void TestJsonSerialization::largeDocumentsReadLikeSmallOnes()
{
    QFETCH(QByteArray, record);
    // The record read on its own is the reference that each copy in the large document is compared
    // with.
    const auto single = JsonSerialization::read(record);
    QVERIFY(single.has_value());

    // Records alternate with strings whose bytes differ only in the middle or by an
    // escape, so equal hashes and near-equal raw text meet in the same slots.
    QByteArray input = "[";
    JsonValue::Array expected;
    for (int i = 0; input.size() < 64 * 1024; ++i) {
        // The strings are 41 characters long and differ only in the digit at index 10, so a hash
        // or comparison of just the two ends and the length would confuse them.
        const QByteArray middle = "user" + QByteArray(6, 'a') + QByteArray::number(i % 10) + QByteArray(30, 'b');
        // Odd rounds write the letter as an escape and even rounds write it plainly. Both must
        // read as "A" although their raw bytes differ.
        const QByteArray escaped = (i % 2) ? "\"\\u0041\"" : "\"A\"";
        input += record + ",\"" + middle + "\"," + escaped + ",";
        expected.append(*single);
        expected.append(QString::fromLatin1(middle));
        expected.append(u"A"_qs);
    }
    // The null takes up the comma that the last round left behind; the default-constructed value
    // added next is its counterpart in the expected array.
    input += "null]";
    expected.emplace_back();
    const auto large = JsonSerialization::read(input);
    QVERIFY(large.has_value());
    QCOMPARE(large->toArray().size(), expected.size());
    QVERIFY(*large == JsonValue(expected));
    // Shared text must not leak between values when one is changed afterwards.
    JsonValue copy = *large;
    // This changes the first key of the copy alone. If it changed text shared with the original or
    // with other records, one of the two checks below would fail.
    copy.asArray()[0].asObject()[0].key += u'!';
    QVERIFY(copy.toArray()[0] != large->toArray()[0]);
    // Each round adds three values, so index 3 is the record of the second round, equal to the one
    // just changed in the copy.
    QCOMPARE(large->toArray()[3], *single);
}

// The writer encodes UTF-16 itself; an unpaired surrogate becomes '?', as
// QString::toUtf8() writes it.
void TestJsonSerialization::writerEncodesUtf16_data()
{
    QTest::addColumn<QString>("string");
    QTest::addColumn<QByteArray>("output");
    // The length of 12 is needed because the last character is a null, which would otherwise end
    // the string and go untested.
    QTest::addRow("escapes") << QStringView(u"\"\\/\b\f\n\r\t\u0001\u001f\u007f\0", 12).toString()
                             << QByteArray(R"("\"\\\/\b\f\n\r\t\u0001\u001f)" "\x7F" R"(\u0000")");
    // These are the edges of the encoding lengths: U+0080 and U+07FF are the first and last
    // characters of two bytes, U+0800 and U+FFFF those of three.
    QTest::addRow("two and three bytes") << u"\u0080\u07FF\u0800\uFEFF\uFFFF"_qs
                                         << QByteArray("\"\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBB\xBF\xEF\xBF\xBF\"");
    QTest::addRow("pair") << QString::fromUtf8("\xF0\x9F\x98\x80") << QByteArray("\"\xF0\x9F\x98\x80\"");
    // Each half without its partner becomes one question mark. 0xDBFF is followed by another high
    // half and stays alone, so that the next one, 0xD83D, can still pair with 0xDE00.
    const char16_t lone[] = {0xD800, u'a', 0xDC00, 0xDBFF, 0xD83D, 0xDE00, 0xDFFF, 0xD800};
    QTest::addRow("unpaired surrogates") << QStringView(lone, 8).toString()
                                         << QByteArray("\"?a??\xF0\x9F\x98\x80??\"");
    // A string of megabytes is escaped in stretches side by side; the stretches are cut at
    // every place of this piece, between the two halves of a pair too.
    const char16_t piece[] = {u'a', u'b', u'"', u'\\', u'/', u'\n', 0xE9, 0x20AC, 0xD83D, 0xDE00, 0xD800, u'z', u'y'};
    // In each copy 0xD800 is followed by a z and so has no partner; it is the question mark in the
    // expected text.
    QTest::addRow("a string of megabytes")
        << QStringView(piece, 13).toString().repeated(100000)
        << "\"" + QByteArray("ab\\\"\\\\\\/\\n\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80?zy").repeated(100000) + "\"";
}

void TestJsonSerialization::writerEncodesUtf16()
{
    QFETCH(QString, string);
    QFETCH(QByteArray, output);
    QCOMPARE(*JsonSerialization::write(JsonValue(string), JsonWritingOption::fragmentsAllowed), output);
    QByteArray viaQt = string.toUtf8();
    // Only the question marks are compared, because toUtf8() adds no quotes or escapes. An equal
    // count means that both replaced the same number of lone halves.
    QCOMPARE(viaQt.count('?'), output.count('?'));
    // The string is used as key and value at once, so both must be escaped alike; with a single
    // member the sorting has nothing to reorder.
    const auto object = JsonSerialization::write(JsonValue::Object{{string, JsonValue(string)}},
                                                 JsonWritingOption::sortedKeys);
    QCOMPARE(*object, "{" + output + ":" + output + "}");
}

// Plain characters are read and written several at a time; a character that needs an
// escape or more than one byte must be found at any place in such a run.
void TestJsonSerialization::specialCharactersAmongPlainOnes_data()
{
    QTest::addColumn<QString>("special");
    QTest::addColumn<QByteArray>("written");
    QTest::addRow("quote") << u"\""_s << QByteArray(R"(\")");
    QTest::addRow("backslash") << u"\\"_s << QByteArray(R"(\\)");
    QTest::addRow("slash") << u"/"_s << QByteArray(R"(\/)");
    QTest::addRow("line feed") << u"\n"_s << QByteArray(R"(\n)");
    QTest::addRow("control") << u"\u0001"_s << QByteArray(R"(\u0001)");
    QTest::addRow("delete") << u"\u007f"_s << QByteArray("\x7F");
    QTest::addRow("two bytes") << u"\u00e9"_s << QByteArray("\xC3\xA9");
    QTest::addRow("three bytes") << u"\u20ac"_s << QByteArray("\xE2\x82\xAC");
    QTest::addRow("pair") << QString::fromUtf8("\xF0\x9F\x98\x80") << QByteArray("\xF0\x9F\x98\x80");
}

void TestJsonSerialization::specialCharactersAmongPlainOnes()
{
    QFETCH(QString, special);
    QFETCH(QByteArray, written);
    // The special character moves through 19 places among 18 plain ones, from the very start to
    // the very end, so it falls on each position of a step of up to 16 characters.
    for (int at = 0; at <= 18; ++at) {
        const QString string = QString(at, u'a') + special + QString(18 - at, u'b');
        const QByteArray text = "\"" + QByteArray(at, 'a') + written + QByteArray(18 - at, 'b') + "\"";
        QCOMPARE(*JsonSerialization::write(JsonValue(string), JsonWritingOption::fragmentsAllowed), text);
        QCOMPARE(JsonSerialization::read(text, JsonReadingOption::fragmentsAllowed)->toString(), string);
        // An unescaped control character is refused wherever it stands.
        QByteArray broken = text;
        // The 1 skips the opening quote. The tab replaces the first byte of the special character,
        // and whatever is left of that character comes later, so the tab remains the first fault
        // and sets the offset.
        broken[1 + at] = '\t';
        QVERIFY(!JsonSerialization::read(broken, JsonReadingOption::fragmentsAllowed).has_value());
        QCOMPARE(JsonSerialization::validate(broken, JsonReadingOption::fragmentsAllowed).error().offset, 1 + at);
    }
}

// Arrays of megabytes are read and written in pieces on several threads; the value,
// the text and the first error must be those of one reader or writer. The elements
// repeat the text that separates them inside strings and nested lists, so some guessed
// piece starts are wrong and must be caught.
void TestJsonSerialization::longArraysReadAndWriteLikeShortOnes_data()
{
    QTest::addColumn<QByteArray>("element");
    QTest::addColumn<QByteArray>("separator");
    QTest::addColumn<QByteArray>("before"); // text before the array, which opens the document
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<double>("brokenAt"); // share of the list where one element is cut short; -1: none
    QTest::addColumn<qsizetype>("listSize"); // bytes
    constexpr qsizetype large = 12 * 1024 * 1024;

    // The string s holds the very text that separates two records, and tags holds small objects in
    // a row. A search for a separator alone would take either for the start of a new record.
    const QByteArray record = R"({"id":1,"tags":[{"a":"x"},{"b":"y"}],"s":"},{\"c\":[1,2]},{","n":-0.5e3,)"
                              "\"Ã©â¬ð\":null}";
    const QByteArray prettyBefore = "{\n  \"list\": [\n    ";
    const QByteArray prettyAfter = "\n  ]\n}";
    QTest::addRow("compact records") << record << QByteArray(",") << QByteArray("[") << QByteArray("]") << -1.0 << large;
    QTest::addRow("pretty records") << record << QByteArray(",\n    ") << prettyBefore << prettyAfter << -1.0 << large;
    QTest::addRow("numbers after a short list") << QByteArray("12345") << QByteArray(", ")
                                                << QByteArray(R"({"short":[1,2,3],"long":[)") << QByteArray("]}")
                                                << -1.0 << large;
    // Here the text is large but the list isn't: it ends after about 20,000 bytes and a string of
    // 12 MiB follows. Piece starts guessed from the size of the text alone would fall in that
    // string.
    QTest::addRow("a list that ends long before the text")
        << record << QByteArray(",") << QByteArray(R"({"list":[)")
        << QByteArray(R"(],"tail":")") + QByteArray(large, 'x') + QByteArray(R"("})") << -1.0 << qsizetype(20'000);
    // The list lies under 100 objects, so its level has to be found and not assumed to be the
    // first or second.
    QTest::addRow("a list far down") << record << QByteArray(",") << QByteArray(R"({"level":)").repeated(100) + "["
                                     << "]" + QByteArray("}").repeated(100) << -1.0 << large;
    QTest::addRow("error in a list far down") << record << QByteArray(",")
                                              << QByteArray(R"({"level":)").repeated(100) + "["
                                              << "]" + QByteArray("}").repeated(100) << 0.8 << large;
    // A share of 0.8 breaks the first element that starts at or after byte 10066330 of the 12 MiB,
    // well behind elements that read without fault.
    QTest::addRow("error in a compact list") << record << QByteArray(",") << QByteArray("[") << QByteArray("]") << 0.8
                                             << large;
    QTest::addRow("error in a pretty list") << record << QByteArray(",\n    ") << prettyBefore << prettyAfter << 0.8
                                            << large;
    // A share of 0.001 puts the fault after about 12,600 bytes, while megabytes of sound elements
    // still follow. Those must not hide it or move its position.
    QTest::addRow("error right after the first elements") << record << QByteArray(",") << QByteArray("[")
                                                           << QByteArray("]") << 0.001 << large;
}

void TestJsonSerialization::longArraysReadAndWriteLikeShortOnes()
{
    QFETCH(QByteArray, element);
    QFETCH(QByteArray, separator);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(double, brokenAt);
    QFETCH(qsizetype, listSize);

    // The element is read once and its value reused for each copy, which is enough because the
    // copies have the same text.
    const auto single = JsonSerialization::read(element, JsonReadingOption::fragmentsAllowed);
    QVERIFY(single.has_value());
    QByteArray input = before;
    JsonValue::Array elements;
    bool broken = false;
    for (int i = 0; input.size() < listSize; ++i) {
        if (i)
            input += separator;
        if (brokenAt >= 0 && !broken && input.size() >= brokenAt * listSize) {
            // Dropping the closing brace and adding ",]" leaves an object that has a comma but no
            // further key, so the fault lies inside the element. The flag keeps it to one broken
            // element.
            input += element.chopped(1) + ",]";
            broken = true;
        } else {
            input += element;
        }
        elements.append(*single);
    }
    input += after;

    const auto read = JsonSerialization::read(input);
    if (broken) {
        QVERIFY(!read.has_value());
        const auto validated = JsonSerialization::validate(input);
        QVERIFY(!validated.has_value());
        // Reason, offset, line and column are compared together, since a reader that works in
        // pieces has to turn a place within a piece into one of the whole text.
        QCOMPARE(read.error().reason, validated.error().reason);
        QCOMPARE(read.error().offset, validated.error().offset);
        QCOMPARE(read.error().line, validated.error().line);
        QCOMPARE(read.error().column, validated.error().column);
        return;
    }
    QVERIFY(read.has_value());
    const JsonValue *found = &*read;
    // Follows the wrapping objects down to the array. "long" is tried before "list", and "level"
    // is what remains in the nested rows; a document that is an array itself skips the loop.
    while (found->isObject())
        found = found->find(found->contains(u"long") ? u"long" : found->contains(u"list") ? u"list" : u"level");
    const JsonValue &list = *found;
    if (read->contains(u"tail"))
        QCOMPARE(read->find(u"tail")->toString().size(), qsizetype(12 * 1024 * 1024));
    QCOMPARE(list.toArray().size(), elements.size());
    QVERIFY(list == JsonValue(elements));

    // Compact: the elements' own texts joined by commas. Pretty: each element's pretty
    // text indented one level, joined by a comma and a line break.
    const QByteArray compactElement = *JsonSerialization::write(*single, JsonWritingOption::fragmentsAllowed);
    // Two blanks in front and two after each line break move the element one level in. This works
    // as text replacement because line breaks within strings are written as escapes and so aren't
    // touched.
    QByteArray indented = "  " + *JsonSerialization::write(*single, JsonWritingOption::fragmentsAllowed
                                                                         | JsonWritingOption::prettyPrinted);
    indented.replace("\n", "\n  ");
    QByteArray compact = "[";
    QByteArray pretty = "[\n";
    for (qsizetype i = 0; i < elements.size(); ++i) {
        compact += (i ? "," : "") + compactElement;
        pretty += (i ? ",\n" : "") + indented;
    }
    compact += "]";
    pretty += "\n]";
    const JsonValue whole(elements);
    QCOMPARE(*JsonSerialization::write(whole), compact);
    QCOMPARE(*JsonSerialization::write(whole, JsonWritingOption::prettyPrinted), pretty);
    // This writer also reports how many bytes the compact text takes, which must equal the length
    // of the compact text put together above.
    const auto written = JsonPrettyText::write(whole, JsonWritingOption::prettyPrinted);
    QCOMPARE(written->text, QString::fromUtf8(pretty));
    QCOMPARE(written->compactUtf8Size, compact.size());
}

// Objects of megabytes are read and written in pieces too; their members, where a
// repeated key keeps its first place and takes the last value (as Python's json and jq
// read one), the text and the first error must be those of one reader or writer. The
// values hold objects of objects, so some guessed member starts are wrong and must be
// caught.
void TestJsonSerialization::largeObjectsReadAndWriteLikeSmallOnes_data()
{
    QTest::addColumn<QByteArray>("separator");
    QTest::addColumn<QByteArray>("before"); // text before the object, which opens the document
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<int>("keyRepeat"); // member i has key "k<i % keyRepeat>"; 0: every key once
    QTest::addColumn<double>("brokenAt"); // share of the members where one value is cut short; -1: none

    QTest::addColumn<bool>("misleading"); // values hold objects of objects, where guesses go wrong

    QTest::addRow("compact members") << QByteArray(",") << QByteArray() << QByteArray() << 0 << -1.0 << false;
    QTest::addRow("misleading members") << QByteArray(",") << QByteArray() << QByteArray() << 0 << -1.0 << true;
    QTest::addRow("pretty members") << QByteArray(",\n    ") << QByteArray("{\n  \"index\": ") << QByteArray("\n}") << 0
                                    << -1.0 << true;
    // With 20,000 different keys, member 20,000 is called k0 again. Its first place lies far back
    // in the text, so a merge within one piece wouldn't be enough.
    QTest::addRow("keys repeated across pieces") << QByteArray(",") << QByteArray() << QByteArray() << 20'000 << -1.0
                                                 << false;
    QTest::addRow("keys repeated, misleading") << QByteArray(",") << QByteArray() << QByteArray() << 20'000 << -1.0
                                               << true;
    // Just k0 and k1 occur, so megabytes of members shrink to an object of two, each holding its
    // last value.
    QTest::addRow("a key repeated at once") << QByteArray(",") << QByteArray() << QByteArray() << 2 << -1.0 << false;
    QTest::addRow("members far down") << QByteArray(",") << QByteArray(R"({"level":)").repeated(100)
                                      << QByteArray("}").repeated(100) << 0 << -1.0 << false;
    QTest::addRow("error in the members") << QByteArray(",") << QByteArray() << QByteArray() << 0 << 0.8 << false;
    // Repeated keys and a fault come together here: members merged before the fault must not
    // change where it is reported.
    QTest::addRow("error with keys repeated") << QByteArray(",") << QByteArray() << QByteArray() << 20'000 << 0.6
                                              << true;
}

void TestJsonSerialization::largeObjectsReadAndWriteLikeSmallOnes()
{
    QFETCH(QByteArray, separator);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(int, keyRepeat);
    QFETCH(double, brokenAt);
    QFETCH(bool, misleading);
    constexpr qsizetype large = 8 * 1024 * 1024;

    // The number i makes each value different, so a member that lands under the wrong key or a
    // repeated key that keeps an older value is noticed. The misleading form holds an object of
    // objects and a string that looks like the boundary of a member.
    const auto value = [misleading](int i) {
        const QByteArray tags = misleading ? R"({"a":{"x":"},\"b\":{"},"b":{"y":[1,2]}})" : R"(["a","b"])";
        return R"({"i":)" + QByteArray::number(i) + R"(,"tags":)" + tags + R"(,"n":-0.5e3,)"
               "\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\":null}";
    };
    QByteArray input = before + "{";
    JsonValue::Object expected;
    // Maps each key to its index in the expected members, which stays right because members are
    // only appended or changed in place.
    QHash<QString, qsizetype> places;
    bool broken = false;
    for (int i = 0; input.size() < large; ++i) {
        const QString key = u"k"_s + QString::number(keyRepeat ? i % keyRepeat : i);
        if (i)
            input += separator;
        input += "\"" + key.toUtf8() + "\":";
        if (brokenAt >= 0 && !broken && input.size() >= brokenAt * large) {
            // After the comma a key must follow, so the added brace is a syntax error inside this
            // value. Later members are whole.
            input += value(i).chopped(1) + ",}";
            broken = true;
        } else {
            input += value(i);
        }
        const JsonValue member = *JsonSerialization::read(value(i));
        // A key seen before gets the new value at its old place, and a new key goes to the end.
        // This is the merge the reader has to match.
        if (const auto place = places.constFind(key); place != places.constEnd()) {
            expected[*place].value = member;
        } else {
            places.insert(key, expected.size());
            expected.append(JsonMember{key, member});
        }
    }
    input += "}" + after;

    const auto read = JsonSerialization::read(input);
    if (broken) {
        QVERIFY(!read.has_value());
        // Validating builds nothing and reads in one sequence.
        const auto validated = JsonSerialization::validate(input);
        QVERIFY(!validated.has_value());
        QCOMPARE(read.error().reason, validated.error().reason);
        QCOMPARE(read.error().offset, validated.error().offset);
        QCOMPARE(read.error().line, validated.error().line);
        QCOMPARE(read.error().column, validated.error().column);
        return;
    }
    QVERIFY(read.has_value());
    const JsonValue *found = &*read;
    // The members themselves are called k and a number, so the loop stops as soon as it reaches
    // the large object.
    while (found->contains(u"level") || found->contains(u"index"))
        found = found->find(found->contains(u"level") ? u"level" : u"index");
    QCOMPARE(found->toObject().size(), expected.size());
    QVERIFY(*found == JsonValue(expected));

    // The text of one writer. Compact: each member's own text, joined by commas. Pretty:
    // each member's pretty text indented one level, joined by a comma and a line break.
    QByteArray compact = "{";
    QByteArray pretty = "{\n";
    for (qsizetype i = 0; i < expected.size(); ++i) {
        // The key is a bare string and needs the fragment option; writing it this way gives it the
        // same quotes and escapes as in the full text.
        const QByteArray key = *JsonSerialization::write(JsonValue(expected.at(i).key), JsonWritingOption::fragmentsAllowed);
        compact += (i ? "," : "") + key + ":" + *JsonSerialization::write(expected.at(i).value);
        QByteArray member = *JsonSerialization::write(expected.at(i).value, JsonWritingOption::prettyPrinted);
        // Only the lines after the first are moved in, because the first line continues after the
        // key and the colon.
        member.replace("\n", "\n  ");
        pretty += (i ? ",\n  " : "  ") + key + " : " + member;
    }
    compact += "}";
    pretty += "\n}";
    const JsonValue whole(expected);
    QCOMPARE(*JsonSerialization::write(whole), compact);
    QCOMPARE(*JsonSerialization::write(whole, JsonWritingOption::prettyPrinted), pretty);
    const auto written = JsonPrettyText::write(whole, JsonWritingOption::prettyPrinted);
    QCOMPARE(written->text, QString::fromUtf8(pretty));
    QCOMPARE(written->compactUtf8Size, compact.size());
}

namespace {

// `leaf` under `levels` containers, objects and arrays in turn from the inside out, as
// compact text.
QByteArray nested(int levels, const QByteArray &leaf)
{
    // Even steps wrap in an object and odd steps in an array, with the step number as a sibling.
    // nested(2, "1") first makes {"k":1,"i":0} and then [1,{"k":1,"i":0}]. In objects the sibling
    // comes after the nested value, in arrays before it.
    QByteArray text = leaf;
    for (int i = 0; i < levels; ++i) {
        const QByteArray number = QByteArray::number(i);
        text = i % 2 == 0 ? R"({"k":)" + text + R"(,"i":)" + number + "}" : "[" + number + "," + text + "]";
    }
    return text;
}

} // namespace

// The pretty writer keeps each indent as the depth after its line break and expands it
// only into the final text, cut into ranges on several threads when it is long; arrays
// of megabytes are written in pieces. Deep and odd documents, written whole, must read
// as Python writes them: json.dumps(indent=2, separators=(',', ' : '), ensure_ascii=False)
// of the same document, of which the table holds the size and the SHA-256.
void TestJsonSerialization::deepTextsWrittenInPiecesLikeInOne_data()
{
    QTest::addColumn<QByteArray>("element");
    QTest::addColumn<int>("count"); // copies of the element in the array
    QTest::addColumn<int>("levels"); // objects {"level": ...} around the array
    QTest::addColumn<qsizetype>("prettySize");
    QTest::addColumn<QByteArray>("prettySha256");

    // The leaf holds a slash, quotes, a backslash, a tab, a control character and raw characters
    // of two to four bytes, so escaping is tested at the deepest level too.
    const QByteArray twenty = nested(20, "\"a/b \\\"q\\\" \\\\ \\t \\u0001 \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\"");
    const QByteArray pastTheBmp = "{\"s\":\"" + QByteArray("\xF0\x9F\x98\x80").repeated(7)
                                  + "x\",\"t\":[\"\xF0\x9D\x84\x9E\xC3\xA9\",\"\xE2\x82\xAC\xF0\x9F\x98\x80\"]}";
    // The first, second and fourth strings hold line breaks or a control character as escapes and
    // U+2028 raw. None of them may be mistaken for a line break of the layout, which is followed
    // by an indent.
    const QByteArray escapes = "[\"\\n\",\"\\r\\n\",\"\xE2\x80\xA8\",\"\\u001f\"]";
    QTest::addRow("twenty levels, one piece")
        << twenty << 1 << 3 << qsizetype(2084) << QByteArray("688a588eb650aaac6eda371ef1d772cfef94ddc7f7609a2e1457f2ce51a906c5");
    QTest::addRow("twenty levels, in pieces")
        << twenty << 16000 << 3 << qsizetype(32256068)
        << QByteArray("3343fe7ba24ffa9b84b32e451731f1203f9ec969b6b97ab2a006835c773cf3b7");
    QTest::addRow("characters past the BMP, in pieces")
        << pastTheBmp << 120000 << 2 << qsizetype(15600042)
        << QByteArray("0811be5eef735c95db31382d532b5cf0339c595df63d033127350bf477637a71");
    QTest::addRow("escapes on every line, in pieces")
        << escapes << 200000 << 1 << qsizetype(13400020)
        << QByteArray("42be26e780cb0964716ad285ebf356f29e05d06dac3c674e6bd8843f4bd6e8fb");
    // The 140 levels of the element, the array and the three outer objects add up to 144, more
    // than a signed byte can count.
    QTest::addRow("indents past 127 levels") << nested(140, "1") << 2 << 3 << qsizetype(128670)
                                             << QByteArray("b5ed754148e81b61a926d846a87898fd6e7d13fcd49f52f366a56e3f93bb4ae9");
    // One element of 249 levels with the array and three objects around it makes 253 containers,
    // which the reader and the writer must still accept.
    QTest::addRow("indents near the depth limit")
        << nested(249, "\"end\"") << 1 << 3 << qsizetype(195942)
        << QByteArray("117dcd86581933408867bca56595ffa2c56b2cc60fd1c5818d3f6e2cf3ff0c1f");
}

void TestJsonSerialization::deepTextsWrittenInPiecesLikeInOne()
{
    QFETCH(QByteArray, element);
    QFETCH(int, count);
    QFETCH(int, levels);
    QFETCH(qsizetype, prettySize);
    QFETCH(QByteArray, prettySha256);

    // The text is built without blanks and with the writer's own escapes. That matters at the end,
    // where the compact writing has to give back exactly this input.
    QByteArray input = QByteArray(R"({"level":)").repeated(levels) + "[";
    for (int i = 0; i < count; ++i)
        input += (i ? "," : "") + element;
    input += "]" + QByteArray("}").repeated(levels);
    const auto value = JsonSerialization::read(input);
    QVERIFY(value.has_value());

    // Slashes stay unescaped, as json.dumps leaves them; with the default escaping, size and hash
    // would differ for the leaf that contains "a/b".
    const JsonWritingOptions options = JsonWritingOption::prettyPrinted | JsonWritingOption::withoutEscapingSlashes;
    const auto pretty = JsonSerialization::write(*value, options);
    QVERIFY(pretty.has_value());
    // The size is checked before the hash because a wrong size says by how many bytes the text is
    // off, while a wrong hash says only that it differs.
    QCOMPARE(pretty->size(), prettySize);
    QCOMPARE(QCryptographicHash::hash(*pretty, QCryptographicHash::Sha256).toHex(), prettySha256);
    // Once its hash has been confirmed, this text becomes the reference for the two writers that
    // return a QString.
    const QString prettyText = QString::fromUtf8(*pretty);
    QCOMPARE(*JsonSerialization::writeText(*value, options), prettyText);
    const auto written = JsonPrettyText::write(*value, options);
    QCOMPARE(written->text, prettyText);
    // The input is already compact, so its byte length is the size that the pretty writer must
    // report for the compact form.
    QCOMPARE(written->compactUtf8Size, input.size());
    QCOMPARE(*JsonSerialization::write(*value, JsonWritingOption::withoutEscapingSlashes), input);
}

// This main creates no application object, so a test added here can't rely on QCoreApplication.
QTEST_APPLESS_MAIN(TestJsonSerialization)
#include "tst_jsonserialization.moc"
