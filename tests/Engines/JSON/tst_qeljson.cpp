/*
 * Checks the JSON value type QelJSON from reading to writing. Small texts pin down the rules:
 * error messages, key order, number spelling, escapes, equality and sharing. Large ones, built in
 * code, drive the paths that split the work between threads, and their results are compared with
 * text or values put together from small parts, each read or written alone. The two encodings, the
 * device writer and the direct relayout of text must agree with one another. Slots with a `_data`
 * partner run once per row of its table. The allocator's figures and a cancelled token cover
 * memory and interruption.
 */
#include "Engines/JSON/QelJSON.h"
#include "HostPlatform/Cancellation.h"

#include <QBuffer>
#include <QHash>
#include <QTest>

#include <charconv>
#include <cmath>
#include <thread>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

using namespace DesktopWorkspace;
using Member = QelJSON::Member;

namespace {

// Returns an empty string when the text parses, so a test that expects a message also fails if the
// text was accepted.
QString errorOf(const QString &text)
{
    const auto result = QelJSON::parse(text);
    return result ? QString() : result.error().message;
}

// Lists the keys in the order members() hands them out, which is the order the tests on sorting
// and duplicates are about.
QStringList keysOf(const QelJSON &value)
{
    QStringList keys;
    for (const Member &m : value.members())
        keys << m.key;
    return keys;
}

// For 3 this gives `[[[]]]`: the depth is the number of containers open at once, the figure the
// nesting limit counts.
QString nested(int depth)
{
    return QString(depth, u'[') + QString(depth, u']');
}

// The same value built anew from what items() and members() hand out, in lists of its own.
QelJSON rebuilt(const QelJSON &value)
{
    if (value.isArray()) {
        // Appending item by item gives a list with storage of its own, so the copy does not lean
        // on the lists the parser made. That makes it a second, differently built tree to compare
        // the parsed one with.
        QelJSON::Array items;
        for (const QelJSON &item : value.items())
            items.append(rebuilt(item));
        return QelJSON(std::move(items));
    }
    if (value.isObject()) {
        QelJSON::Object members;
        for (const Member &member : value.members())
            members.append(Member{member.key, rebuilt(member.value)});
        return QelJSON(std::move(members));
    }
    // Scalars are handed on as they are; just the containers are built again.
    return value;
}

} // namespace

class TestQelJSON : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void errors_data();
    void errors();
    void unexpectedTokenSnippet();
    void memberOrderAndDuplicates();
    void stringsAndEscapes();
    void numbers();
    void nestingLimit();
    void plainText();
    void bytesAndTextAgree();
    void formatNumber_data();
    void formatNumber();
    void shortDecimalsAgreeWithReference();
    void quote();
    void writer();
    void reindented_data();
    void reindented();
    void reindentedAsWritten_data();
    void reindentedAsWritten();
    void valueOperations();
    void equality();
    void sharingAndCopies();
    void byteStringsAndKeys_data();
    void byteStringsAndKeys();
    void runsOfOneElementContainers_data();
    void runsOfOneElementContainers();
    void deepValuesFreeWithoutRecursion();
    void parsedDocumentsAreFreed_data();
    void parsedDocumentsAreFreed();
    void largeArraysInPieces();
    void longArraysInsideObjectsInPieces();
    void largeObjectsInPieces();
    void groupsInPiecesAsInSequence_data();
    void groupsInPiecesAsInSequence();
    void objectOfObjectsAsJqWritesIt();
    void longStrings_data();
    void longStrings();
    void longStringErrors_data();
    void longStringErrors();
    void cancellation();

private:
    // Reads and writes a lockfile of 9 MB, with a key given twice or not.
    void checkLargeObject(bool keyTwice);
};

void TestQelJSON::errors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // Text that stops too early gets this message without a position, unlike the other faults in
    // the table. An unfinished string or number has a message of its own that does name the place.
    const QString end = QStringLiteral("Unexpected end of JSON input");
    QTest::addRow("empty") << "" << end;
    QTest::addRow("whitespace") << " \n\t\r " << end;
    QTest::addRow("truncated literal") << "tru" << end;
    QTest::addRow("truncated object") << "{\"a\":1" << end;
    QTest::addRow("truncated after comma") << "{\"a\":1," << end;
    QTest::addRow("truncated array") << "[1," << end;
    // Positions count from 0 and columns from 1: the `}` is the eighth character, so it is at
    // position 7 and column 8.
    QTest::addRow("trailing comma in object") << "{\"a\":1,}"
        << "Expected property name or '}' in JSON at position 7 (line 1 column 8)";
    QTest::addRow("literal then junk") << "truex"
        << "Unexpected non-whitespace character after JSON in JSON at position 4 (line 1 column 5)";
    QTest::addRow("minus alone") << "-" << "No number after minus sign in JSON at position 1 (line 1 column 2)";
    QTest::addRow("leading zero") << "01"
        << "Unexpected non-whitespace character after JSON in JSON at position 1 (line 1 column 2)";
    QTest::addRow("bare fraction") << "1." << "Unterminated fractional number in JSON at position 2 (line 1 column 3)";
    QTest::addRow("bare exponent") << "1e+" << "Exponent part is missing a number in JSON at position 3 (line 1 column 4)";
    QTest::addRow("missing colon on line 2") << "{\n  \"a\" 1\n}"
        << "Expected ':' after property name in JSON at position 8 (line 2 column 7)";
    // The position counts UTF-16 units and the column counts characters. The emoji takes positions
    // 2 and 3 but a single column, so the fault is at position 6 and also in column 6.
    QTest::addRow("astral before fault") << QString::fromUtf8("[\"😀\" 1]")
        << "Expected ',' or ']' after array element in JSON at position 6 (line 1 column 6)";
    QTest::addRow("bad escape") << "\"\\x\"" << "Bad escaped character in JSON at position 2 (line 1 column 3)";
    // The place reported is that of the first hex digit, not of the digit that is wrong. The
    // shortened escape in the next row is reported the same way.
    QTest::addRow("bad unicode escape") << "\"\\u12G4\"" << "Bad Unicode escape in JSON at position 3 (line 1 column 4)";
    QTest::addRow("short unicode escape") << "\"\\u12" << "Bad Unicode escape in JSON at position 3 (line 1 column 4)";
    QTest::addRow("unterminated string") << "\"abc" << "Unterminated string in JSON at position 4 (line 1 column 5)";
    QTest::addRow("backslash at end") << "\"abc\\" << "Unterminated string in JSON at position 5 (line 1 column 6)";
    QTest::addRow("control character") << "\"a\tb\"" << "Bad control character in string literal in JSON at position 2 (line 1 column 3)";
    QTest::addRow("junk after member") << "{\"a\":1 x}" << "Expected ',' or '}' after property value in JSON at position 7 (line 1 column 8)";
    QTest::addRow("carriage return counts as a column") << "[1,\r\n\r 2 x]"
        << "Expected ',' or ']' after array element in JSON at position 9 (line 2 column 5)";
    QTest::addRow("third line") << "{\n\"a\": [\n  1 2]}"
        << "Expected ',' or ']' after array element in JSON at position 13 (line 3 column 5)";
    // One mark in front of the text is skipped on reading, as a later test shows for bytes, but
    // behind the value it is junk like any other character.
    QTest::addRow("byte-order mark only before the text") << u"{}"_qs + QChar(0xFEFF)
        << u"Unexpected non-whitespace character after JSON in JSON at position 2 (line 1 column 3)"_qs;
}

void TestQelJSON::errors()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    QCOMPARE(errorOf(text), message);
}

void TestQelJSON::unexpectedTokenSnippet()
{
    QCOMPARE(errorOf("[1,]"), QStringLiteral("Unexpected token ']', \"[1,]\" is not valid JSON"));
    QCOMPARE(errorOf("nulx"), QStringLiteral("Unexpected token 'x', \"nulx\" is not valid JSON"));
    // 45 characters are too many to quote whole, so the message shows the first ten and three dots
    // outside the quotes. The short texts above appear in full.
    const QString longText = u"x"_qs + QString(44, u'a');
    QCOMPARE(errorOf(longText), QStringLiteral("Unexpected token 'x', \"xaaaaaaaaa\"... is not valid JSON"));
    // 39 grapheme clusters, each two UTF-16 units: still quoted whole.
    const QString flags = u"x"_qs + QString::fromUtf8("é").repeated(38);
    // Holds 77 UTF-16 units, since each é is a letter and a combining accent. A limit counted in
    // units would cut it; the limit counts what a reader sees as characters.
    const QString decomposed = u"x"_qs + QString::fromUtf8("e\xCC\x81").repeated(38);
    QVERIFY(errorOf(decomposed).contains(decomposed));
    QVERIFY(errorOf(flags).contains(flags));
    // 40 clusters: cut after ten of them, never inside one.
    const QString forty = u"x"_qs + QString::fromUtf8("e\xCC\x81").repeated(39);
    // The ten clusters that are kept are the `x` and nine accented letters, 19 units in all.
    QCOMPARE(errorOf(forty), u"Unexpected token 'x', \"x"_qs + QString::fromUtf8("e\xCC\x81").repeated(9)
                                  + u"\"... is not valid JSON"_qs);
}

void TestQelJSON::memberOrderAndDuplicates()
{
    // Keys that are array indices come first in numeric order, so 2 stands before 10, and the rest
    // follow in the order written. This is the order JavaScript gives the properties of an object.
    const auto value = QelJSON::parse(uR"({"b":1,"a":2,"10":3,"2":4})");
    QVERIFY(value);
    QCOMPARE(keysOf(*value), QStringList({"2", "10", "b", "a"}));

    // The second `a` replaces the value but not the place: the key still stands before `b`.
    const auto dup = QelJSON::parse(uR"({"a":1,"b":0,"a":2})");
    QCOMPARE(keysOf(*dup), QStringList({"a", "b"}));
    QCOMPARE(dup->find(u"a")->toNumber(), 2.0);

    // The largest array index is 4294967294, one less than the largest 32-bit number. 4294967295
    // and `01`, which has a leading zero, are therefore ordinary keys and stay where they were
    // written, behind `x`.
    const auto edges = QelJSON::parse(uR"({"x":0,"4294967295":1,"01":2,"4294967294":3,"1":4})");
    QCOMPARE(keysOf(*edges), QStringList({"1", "4294967294", "x", "4294967295", "01"}));

    // Canonically equivalent keys are the same key.
    const auto nfc = QelJSON::parse(QString::fromUtf8("{\"caf\xC3\xA9\":1,\"cafe\xCC\x81\":2}"));
    // The rule for duplicates applies here as well: one member is left, and it has the later
    // value.
    QCOMPARE(nfc->size(), 1);
    QCOMPARE(nfc->members()[0].value.toNumber(), 2.0);

    // A byte order mark before the text is no part of it.
    const auto marked = QelJSON::parseUtf8("\xEF\xBB\xBF{\"a\":1}");
    QVERIFY(marked);
    QCOMPARE(marked->toJSONText(), uR"({"a":1})"_qs);

    // Large objects switch to the hash table; duplicates still keep their first place.
    QString big = u"{"_qs;
    for (int i = 0; i < 100; ++i)
        big += u"\"k%1\":%1,"_qs.arg(i);
    // `k5` repeats a key from the middle and `k99` the one written last. The size must stay 100,
    // and both must keep the index that equals their number.
    big += u"\"k5\":-1,\"k99\":-2}"_qs;
    const auto large = QelJSON::parse(big);
    QVERIFY(large);
    QCOMPARE(large->size(), 100);
    QCOMPARE(large->members()[5].value.toNumber(), -1.0);
    QCOMPARE(large->members()[99].value.toNumber(), -2.0);
}

void TestQelJSON::stringsAndEscapes()
{
    QCOMPARE(QelJSON::parse(uR"("\ud83d\ude00")")->toString(), QString::fromUtf8("😀"));
    QCOMPARE(QelJSON::parse(uR"("\ud83d")")->toString(), QString(QChar(0xFFFD)));
    QCOMPARE(QelJSON::parse(uR"("\ude00")")->toString(), QString(QChar(0xFFFD)));
    QCOMPARE(QelJSON::parse(uR"("\ud83d\u0041")")->toString(), QString(QChar(0xFFFD)) + u'A');
    const QString escapes = QStringLiteral("\"\\\"\\\\\\/\\b\\f\\n\\r\\t\\u00e9\"");
    QCOMPARE(QelJSON::parse(escapes)->toString(), QString::fromUtf8("\"\\/\b\f\n\r\t\xC3\xA9"));
    QCOMPARE(QelJSON::parse(uR"("")")->toString(), QString());

    // Invalid UTF-8 becomes U+FFFD, one per maximal invalid subpart.
    const auto invalid = QelJSON::parseUtf8(QByteArray("\"a\xFF\xE2\x82z\""));
    QVERIFY(invalid);
    QCOMPARE(invalid->toString(), u"a"_qs + QChar(0xFFFD) + QChar(0xFFFD) + u"z"_qs);
    // Each FF becomes one character, so they fill positions 2 and 3 and the stray 1 is at position
    // 6.
    const auto invalidError = QelJSON::parseUtf8(QByteArray("[\"\xFF\xFF\" 1]"));
    QCOMPARE(invalidError.error().message,
             QStringLiteral("Expected ',' or ']' after array element in JSON at position 6 (line 1 column 7)"));

    // A long string crossing several 4096-byte boundaries, plain and escaped.
    const QString longPlain(10000, u'q');
    QCOMPARE(QelJSON::parse(u'"' + longPlain + u'"')->toString(), longPlain);
    const QString escaped = QString(5000, u'q') + u"\\n"_qs + QString(5000, u'r');
    // The escape is two characters in the text and one in the value, which makes 5000 + 1 + 5000.
    QCOMPARE(QelJSON::parse(u'"' + escaped + u'"')->toString().size(), 10001);
}

void TestQelJSON::numbers()
{
    // The sign of zero survives reading, yet the value equals a plain zero.
    const auto negativeZero = QelJSON::parse(u"-0");
    QVERIFY(std::signbit(negativeZero->toNumber()));
    QCOMPARE(*negativeZero, QelJSON(0.0));
    QCOMPARE(QelJSON::parse(u"1e-400")->toNumber(), 0.0);
    // Beyond the double range: infinity, never 0.
    QCOMPARE(QelJSON::parse(u"1e400")->toNumber(), HUGE_VAL);
    QCOMPARE(QelJSON::parse(u"-1e400")->toNumber(), -HUGE_VAL);
    // The digits in front of the exponent count too. This number is 1e395 and still too large for
    // a double, while the next one is 1e-316 and not yet zero. Judging by the exponent alone would
    // get such cases wrong.
    QCOMPARE(QelJSON::parse(u"0.00001e400")->toNumber(), HUGE_VAL);
    QCOMPARE(QelJSON::parse(u"10000e-320")->toNumber(), 1e-316);
    // Zero stays zero whatever its exponent says, so this huge exponent must not lead to infinity.
    QCOMPARE(QelJSON::parse(u"0e99999")->toNumber(), 0.0);
    QCOMPARE(QelJSON::parse(u"123456789012345678")->toNumber(), 123456789012345678.0);
    // A number keeps its spelling; its value is the double's.
    QCOMPARE(QelJSON::parse(u"[1.5,-2.25E2,3e+1]")->toJSONText(), u"[1.5,-2.25E2,3e+1]"_qs);
    QCOMPARE(QelJSON::parse(u"[1.5,-2.25E2,3e+1]")->items()[1].toNumber(), -225.0);
    // The double nearest to this integer is written with the fewest digits that read back as the
    // same double, and the remaining places are filled with zeros.
    QCOMPARE(QelJSON::formatNumber(QelJSON::parse(u"12345678901234567890")->toNumber()),
             u"12345678901234567000"_qs);
}

void TestQelJSON::nestingLimit()
{
    QVERIFY(QelJSON::parse(nested(256)));
    QCOMPARE(errorOf(nested(257)), QStringLiteral("Nesting is deeper than 256 levels"));
    // The limit is noticed on the way down, so the message is about depth and not about the
    // missing closing brackets.
    QCOMPARE(errorOf(QString(100000, u'[')), QStringLiteral("Nesting is deeper than 256 levels"));
    QString objects;
    // Objects count towards the limit just as arrays do, and these are left open as well.
    for (int i = 0; i < 257; ++i)
        objects += u"{\"a\":"_qs;
    QCOMPARE(errorOf(objects), QStringLiteral("Nesting is deeper than 256 levels"));
}

// A scalar carrying the plain text its YAML source wrote it as: only the YAML writer asks for
// the text; JSON's writers, equality and copies see the value as before.
void TestQelJSON::plainText()
{
    // The number is handed in ready made. The text beside it is not interpreted, so 0755 stands
    // next to 755 without one affecting the other.
    const QelJSON octal = QelJSON::withPlainText(QelJSON(755.0), QLatin1StringView("0755"));
    QVERIFY(octal.isNumber());
    QCOMPARE(octal.toNumber(), 755.0);
    QCOMPARE(octal.plainText(), QLatin1StringView("0755"));
    QVERIFY(octal.numberSource().isEmpty()); // no JSON token
    QCOMPARE(octal.numberText(), u"755"_qs);
    QCOMPARE(octal, QelJSON(755.0));
    QCOMPARE(octal.toJSONText(), u"755"_qs);

    // A JSON token the YAML writer would respell is the number's source too.
    const QelJSON exponent = QelJSON::withPlainText(*QelJSON::parse(u"1e3"), QLatin1StringView("1e3"), true);
    QCOMPARE(exponent.toNumber(), 1000.0);
    QCOMPARE(exponent.numberSource(), QLatin1StringView("1e3"));
    QCOMPARE(exponent.plainText(), QLatin1StringView("1e3"));

    const QelJSON word = QelJSON::withPlainText(QelJSON(u"yes"_qs), QLatin1StringView("yes"));
    QVERIFY(word.isString());
    QCOMPARE(word.toString(), u"yes"_qs);
    QCOMPARE(word, QelJSON(u"yes"_qs));
    QCOMPARE(word.plainText(), QLatin1StringView("yes"));

    // Copies, moves and containers keep it; a value without one has none.
    QelJSON::Array items{octal, exponent, word, QelJSON(1.5), QelJSON(u"x"_qs)};
    const QelJSON array(items);
    QelJSON copy = array;
    const QelJSON moved = std::move(copy);
    QCOMPARE(moved.items()[0].plainText(), QLatin1StringView("0755"));
    QCOMPARE(moved.items()[2].plainText(), QLatin1StringView("yes"));
    QVERIFY(moved.items()[3].plainText().isEmpty());
    QVERIFY(moved.items()[4].plainText().isEmpty());
    // Reading JSON records no plain text, neither for a number with an unusual spelling nor for a
    // word.
    QVERIFY(QelJSON::parse(u"[1.50,\"yes\"]")->items()[0].plainText().isEmpty());
    QCOMPARE(moved.toJSONText(), u"[755,1e3,\"yes\",1.5,\"x\"]"_qs);
    // After sorting, `b` stands at index 1, so this finds the octal value again in an object that
    // was rearranged.
    QCOMPARE(QelJSON::sortedKeys(QelJSON(QelJSON::Object{{u"b"_qs, octal}, {u"a"_qs, word}})).members()[1].value.plainText(),
             QLatin1StringView("0755"));
    // Other values are given back as they are.
    QVERIFY(QelJSON::withPlainText(QelJSON(true), QLatin1StringView("yes")).plainText().isEmpty());
}

void TestQelJSON::bytesAndTextAgree()
{
    const QString text = QString::fromUtf8("{\"k\":[true,false,null,\"é😀\",-1.5e3]}");
    const auto fromText = QelJSON::parse(text);
    // The same characters go through two readers, one for UTF-16 and one for UTF-8. The sample has
    // one value of each kind, and text outside ASCII with and without a surrogate pair.
    const auto fromBytes = QelJSON::parseUtf8(text.toUtf8());
    QVERIFY(fromText && fromBytes);
    QCOMPARE(*fromText, *fromBytes);
    QCOMPARE(fromText->toJSONText(), QString::fromUtf8("{\"k\":[true,false,null,\"é😀\",-1.5e3]}"));
}

void TestQelJSON::formatNumber_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::addRow("zero") << 0.0 << "0";
    QTest::addRow("negative zero") << -0.0 << "0";
    // JSON has no spelling for NaN or the infinities, so they are written as null.
    QTest::addRow("nan") << std::nan("") << "null";
    QTest::addRow("infinity") << HUGE_VAL << "null";
    QTest::addRow("-infinity") << -HUGE_VAL << "null";
    QTest::addRow("100") << 100.0 << "100";
    QTest::addRow("12.5") << 12.5 << "12.5";
    QTest::addRow("-12.5") << -12.5 << "-12.5";
    QTest::addRow("0.1") << 0.1 << "0.1";
    // Whole numbers are written out in full below 1e21; from there on an exponent is used, with
    // its plus sign.
    QTest::addRow("1e20") << 1e20 << "100000000000000000000";
    QTest::addRow("1e21") << 1e21 << "1e+21";
    QTest::addRow("123456789012345680000") << 123456789012345680000.0 << "123456789012345680000";
    QTest::addRow("2^53") << 9007199254740992.0 << "9007199254740992";
    QTest::addRow("2^53+2") << 9007199254740994.0 << "9007199254740994";
    // At the small end the last number written without an exponent is 0.000001. One power of ten
    // further down, the next row has one.
    QTest::addRow("0.000001") << 0.000001 << "0.000001";
    QTest::addRow("1e-7") << 1e-7 << "1e-7";
    QTest::addRow("1.5e-10") << 1.5e-10 << "1.5e-10";
    // The exponent goes with a single digit before the point, so 123e-20 becomes 1.23e-18.
    QTest::addRow("123e-20") << 123e-20 << "1.23e-18";
    QTest::addRow("-2.5e-8") << -2.5e-8 << "-2.5e-8";
    QTest::addRow("smallest subnormal") << 5e-324 << "5e-324";
    QTest::addRow("largest") << 1.7976931348623157e308 << "1.7976931348623157e+308";
    QTest::addRow("0.1+0.2") << 0.1 + 0.2 << "0.30000000000000004";
    QTest::addRow("12345678.9") << 12345678.9 << "12345678.9";
    QTest::addRow("-1e300") << -1e300 << "-1e+300";
    QTest::addRow("1.5") << 1.5 << "1.5";
}

void TestQelJSON::formatNumber()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(QelJSON::formatNumber(value), text);
    QByteArray utf8;
    QelJSON::appendNumberUtf8(value, utf8);
    QCOMPARE(QString::fromLatin1(utf8), text);
    // Starts with a character in place, because the function must add to the text it is given and
    // not replace it.
    QString utf16 = QStringLiteral("x");
    QelJSON::appendNumber(value, utf16);
    QCOMPARE(utf16, u'x' + text);
}

void TestQelJSON::shortDecimalsAgreeWithReference()
{
    // Short decimals take quick paths when read and written; they must agree with the
    // correctly rounded reading and the shortest round-trip text of the library.
    quint64 seed = 42;
    // A linear congruential generator with a fixed start, so each run tests the same 20,000
    // numbers and a failure can be repeated. The shift drops the low bits, which repeat after
    // short periods in a generator that works modulo a power of two.
    const auto next = [&seed] {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return seed >> 11;
    };
    for (int i = 0; i < 20000; ++i) {
        // Zero digits are allowed here and make the text start with a lone 0. QByteArray::number()
        // writes no leading zeros, so the text stays valid JSON. With three digits taken from 9182
        // and two drawn after the point, the result has the form 918.42.
        const int intDigits = int(next() % 16);
        const int fracDigits = 1 + int(next() % 15);
        QByteArray text = QByteArray::number(qulonglong(next() % 10000000000000000ull)).left(intDigits);
        if (text.isEmpty())
            text = "0";
        text += '.';
        for (int d = 0; d < fracDigits; ++d)
            text += char('0' + next() % 10);
        if (next() % 2)
            text.prepend('-');
        double expected = 0;
        // Given explicit ends, this reads the whole text without looking for a terminator, and
        // rounds correctly. The parsed value must be the very same double, hence the plain
        // comparison below.
        std::from_chars(text.constData(), text.constData() + text.size(), expected);
        const auto parsed = QelJSON::parseUtf8(text);
        QVERIFY2(parsed && parsed->toNumber() == expected, text.constData());
        // The reference below is in fixed notation. formatNumber() uses an exponent under 1e-6 and
        // from 1e21 on, and it writes negative zero without its sign, so those values would differ
        // for reasons of notation alone.
        if (expected == 0 || std::fabs(expected) < 1e-6 || std::fabs(expected) >= 1e21)
            continue;
        char reference[64];
        // Called without a precision, std::to_chars() gives the shortest digits that read back as
        // the same double. That is the property formatNumber() is held to.
        const auto end = std::to_chars(reference, reference + sizeof reference, expected,
                                       std::chars_format::fixed);
        QCOMPARE(QelJSON::formatNumber(expected), QString::fromLatin1(reference, end.ptr - reference));
    }
}

void TestQelJSON::quote()
{
    QCOMPARE(QelJSON::quote(u""), u"\"\""_qs);
    QCOMPARE(QelJSON::quote(u"\t\"\u0001"_qs), u"\"\\t\\\"\\u0001\""_qs);
    // Control characters below U+0020 are escaped, with lower-case hex digits where there is no
    // short form. The slash, U+007F and U+2028 are written as they are.
    const QString mixed = u"\t"_qs + QChar(0x1F) + QChar(0xE9) + QChar(0x2028) + u"/\u007f"_qs;
    QCOMPARE(QelJSON::quote(mixed), u"\"\\t\\u001f"_qs + QChar(0xE9) + QChar(0x2028) + u"/\u007f\""_qs);
    QCOMPARE(QelJSON::quote(u"\u001b"_qs), u"\"\\u001b\""_qs);
    QByteArray utf8;
    QelJSON::writeUtf8(QelJSON(QString::fromUtf8("é😀\\")), utf8);
    QCOMPARE(utf8, QByteArray("\"\xC3\xA9\xF0\x9F\x98\x80\\\\\""));
    // Long strings take the eight-at-a-time path of the UTF-8 writer: a character that
    // needs care at every offset of a block must come out as the UTF-16 writer has it.
    const QList<QChar> specials{u'"', u'\\', QChar(0x01), QChar(0x1F), QChar(0x7F), QChar(0xE9),
                                QChar(0x2028), QChar(0x20), QChar(0x80), QChar(0xFF80)};
    // Three blocks of eight characters, with the special one at places 0 to 19. It thus meets each
    // offset within a block, and in the third block the first four.
    for (QChar special : specials) {
        for (int at = 0; at < 20; ++at) {
            QString text(24, u'x');
            text[at] = special;
            QByteArray bytes;
            QelJSON::writeUtf8(QelJSON(text), bytes);
            // Reading the bytes back and comparing them with the UTF-16 writer's text checks two
            // separate pieces of code against each other.
            QCOMPARE(QString::fromUtf8(bytes), QelJSON::quote(text));
        }
    }
    // A lone surrogate cannot be UTF-8: it is written as its escape in both encodings, as
    // JavaScript writes it, so saving the text never turns it into U+FFFD.
    const char16_t lone[] = {u'a', 0xD800, u'b', 0xDC00, 0xDBFF, 0xD83D, 0xDE00, 0xDFFF};
    // The length is given because the array has no terminator. DBFF is followed by another high
    // surrogate and so stays alone; D83D and DE00 form the one pair, which is written as a
    // character, while the four others come out as escapes.
    const QString loneText = QStringView(lone, 8).toString();
    const QString escaped = u"\"a\\ud800b\\udc00\\udbff\U0001F600\\udfff\""_qs;
    QCOMPARE(QelJSON(loneText).toJSONText(), escaped);
    utf8.clear();
    QelJSON::writeUtf8(QelJSON(loneText), utf8);
    QCOMPARE(utf8, escaped.toUtf8());
}

void TestQelJSON::writer()
{
    const auto value = QelJSON::parse(uR"({"a":1,"b":[1,2],"c":{}})");
    QCOMPARE(value->toJSONText(), uR"({"a":1,"b":[1,2],"c":{}})"_qs);
    // Empty containers stay on one line even in the indented layout.
    QCOMPARE(value->toJSONText(u"  "), u"{\n  \"a\": 1,\n  \"b\": [\n    1,\n    2\n  ],\n  \"c\": {}\n}"_qs);
    QCOMPARE(QelJSON::parse(u"[[]]")->toJSONText(u"  "), u"[\n  []\n]"_qs);
    // An empty indent is not the same as none: lines are still broken, just without leading
    // spaces. Leaving the argument out gives the compact form.
    QCOMPARE(QelJSON::parse(u"[1,{\"a\":[]}]")->toJSONText(u""), u"[\n1,\n{\n\"a\": []\n}\n]"_qs);
    QString out = u"x = "_qs;
    // The third argument is the indent per level and the fourth a prefix for each line after the
    // first. The first line gets no prefix, because the text already there, here `x = `, stands in
    // front of it.
    QelJSON::write(*QelJSON::parse(u"[1]"), out, u"\t", u"  ");
    QCOMPARE(out, u"x = [\n  \t1\n  ]"_qs);

    QByteArray utf8;
    QelJSON::writeUtf8(*value, utf8, QByteArrayView("  "));
    QCOMPARE(QString::fromUtf8(utf8), value->toJSONText(u"  "));
}

// The one-pass layout against the writer's layout of the parsed value: tokens it copies,
// tokens it must spell again, and documents it hands to the parser.
void TestQelJSON::reindented_data()
{
    // No expected layout is given in the rows: the test derives it by parsing and writing the same
    // text. Rows for text that is not JSON expect the output to stay untouched.
    QTest::addColumn<QString>("text");
    QTest::addRow("nested") << uR"( {"a" : [1, {"b":[]}, {}], "c":{"d":null,"e":true,"f":false}} )"_qs;
    QTest::addRow("scalar") << u" \"x\"\n"_qs;
    QTest::addRow("empty containers") << u"[[],{},[[]]]"_qs;
    QTest::addRow("short numbers") << u"[0,-1,12.5,-0.5,0.0001,123456789012345,0.00001]"_qs;
    QTest::addRow("numbers spelled again") << u"[-0,1.0,1e2,1E-7,0.000001,2.50,1234567890123456789,0.1e1,-0.0]"_qs;
    QTest::addRow("numbers out of range") << u"[1e400,-1e400,1e-400]"_qs;
    QTest::addRow("escapes") << uR"(["\"\\\/\b\f\n\r\t", "\u0041\u00e9\u001F\u0008\u000a\u0022\u005C\u007f", "\u2028"])"_qs;
    QTest::addRow("escaped surrogates") << uR"(["\ud83d\ude00", "\ud800", "\udc00x"])"_qs;
    QTest::addRow("raw non-ASCII") << u"[\"é😀\u2028\u007f\"]"_qs;
    QTest::addRow("raw unpaired surrogate") << u"[\"a"_qs + QChar(0xD800) + u"\"]"_qs;
    QTest::addRow("duplicate keys") << uR"({"a":1,"b":2,"a":3})"_qs;
    // The repeated key is `k3`, after 18 different ones. A lookup that stops after a few keys
    // would miss it.
    QTest::addRow("duplicate among many keys")
        << uR"({"k0":0,"k1":1,"k2":2,"k3":3,"k4":4,"k5":5,"k6":6,"k7":7,"k8":8,"k9":9,"ka":0,"kb":1,"kc":2,"kd":3,"ke":4,"kf":5,"kg":6,"kh":7,"k3":9})"_qs;
    QTest::addRow("index keys") << uR"({"b":1,"10":2,"2":3,"1x":4})"_qs;
    QTest::addRow("keys with escapes") << uR"({"a\u0062":1,"ab":2,"\n":3})"_qs;
    QTest::addRow("non-ASCII keys") << u"{\"é\":1,\"e\u0301\":2}"_qs;
    // 230 levels are close to the limit of 256 but still within it, while the row with 300 further
    // down is refused.
    QTest::addRow("deep") << QString(230, u'[') + QString(230, u']');
    QTest::addRow("long array") << u'[' + QStringList(QList<QString>(40000, u"{\"id\":7,\"n\":\"x\"}"_qs)).join(u',') + u']';
    // Long arrays are laid out in pieces that start at guessed elements; these strings hold
    // what looks like the bound between two elements, and one element far in differs.
    const auto longArray = [](const QString &odd) {
        // Each element holds a string containing `},{`, the same characters that separate two
        // elements. A reader dropped into the middle can mistake them for a boundary. The odd
        // element comes at 50000 of 60000, well away from the start.
        QStringList elements(60000, uR"({"id":7,"s":"a},{\"b\":1},{c"})"_qs);
        elements[50000] = odd;
        return u"[ "_qs + elements.join(u" ,\n"_qs) + u" ]"_qs;
    };
    QTest::addRow("long array, bounds inside strings") << longArray(uR"({"id":8})"_qs);
    QTest::addRow("long array, a key repeated far in") << longArray(uR"({"a":1,"a":2})"_qs);
    QTest::addRow("long array, a number spelled again far in") << longArray(uR"({"a":1.0})"_qs);
    QTest::addRow("long array, not JSON far in") << longArray(uR"({"a":})"_qs);
    // The only blank before a closing bracket is the one at the very end, so the replacement
    // touches nothing else and leaves a comma there.
    QTest::addRow("long array, trailing comma") << longArray(uR"({})"_qs).replace(u" ]"_qs, u",]"_qs);
    QTest::addRow("long array, text after it") << longArray(uR"([])"_qs) + u" 1"_qs;
    QTest::addRow("long array, elements inside a long string")
        << u"[\"x\",\""_qs + QStringList(QList<QString>(400000, u"{}"_qs)).join(u',') + u"\",\"y\"]"_qs;
    // Read from inside one of its strings, this array reads as another array.
    QStringList inside;
    for (int i = 0; i < 200000; ++i)
        inside.append(i % 3 ? u"\",{},\""_qs : u"\",{},{},\""_qs);
    QTest::addRow("long array, another array inside its strings") << u'[' + inside.join(u',') + u']';
    QTest::addRow("long array of numbers") << u'[' + QStringList(QList<QString>(200000, u"123456"_qs)).join(u',') + u']';
    // The bulk of an object-rooted text (a lockfile's packages, an index by id under
    // envelopes) is laid out in pieces that start at guessed members; one member far in
    // differs.
    const auto bulkUnderKeys = [](int depth, const QString &odd, qsizetype at = 50000) {
        QStringList members;
        for (int i = 0; i < 60000; ++i)
            members.append(u"\"node_modules/p"_qs + QString::number(i) + uR"(": {"version":"1.0.0","s":"a},\"k\":{c","dependencies":{"x":"^1"}})"_qs);
        members[at] = odd;
        QString text = u"{\"name\":\"app\",\"packages\": {"_qs + members.join(u",\n "_qs) + u"}}"_qs;
        for (int level = 0; level < depth; ++level)
            text = u"{\"level\":"_qs + text + u'}';
        return text;
    };
    QTest::addRow("bulk under a key") << bulkUnderKeys(0, uR"("odd": {"v":2})"_qs);
    QTest::addRow("bulk under a key, eight objects down") << bulkUnderKeys(8, uR"("odd": {"v":2})"_qs);
    // `p3` was defined near the start and comes again at place 50000. A piece that looks at its
    // own keys alone cannot see the repetition, whereas in the next row the first use is the
    // neighbour right before it.
    QTest::addRow("bulk under a key, a key of another piece again") << bulkUnderKeys(0, uR"("node_modules/p3": {})"_qs);
    QTest::addRow("bulk under a key, a key of the same piece again") << bulkUnderKeys(0, uR"("node_modules/p49999": {})"_qs);
    // An index key belongs at the front of the object, so text that already precedes it in the
    // output would be in the wrong order.
    QTest::addRow("bulk under a key, an index key far in") << bulkUnderKeys(0, uR"("7": {})"_qs);
    QTest::addRow("bulk under a key, an escape far in") << bulkUnderKeys(2, uR"("odd": {"s":"\u0041\/"})"_qs);
    QTest::addRow("bulk under a key, not JSON far in") << bulkUnderKeys(0, uR"("odd": {"v":})"_qs);
    QTest::addRow("bulk under a key, the last member differs") << bulkUnderKeys(1, uR"("odd": [1, 2])"_qs, 59999);
    QTest::addRow("bulk under a key, an array of records")
        << u"{\"meta\":{\"n\":1},\"items\":["_qs + QStringList(QList<QString>(60000, uR"({"id":7,"s":"x"})"_qs)).join(u',')
               + u"],\"more\":{\"a\":[1,2]}}"_qs;
    // A bulk laid out far longer than its text: nested deep under keys, with text after it.
    QStringList deepMembers;
    // About 20 characters of text become 17 lines: the key's line, seven more opening brackets,
    // the 1 and eight closing brackets. With ten wrappers, the root object and `packages` around
    // them, each line is indented by at least 12 levels. Room reckoned from the length of the text
    // would be far too small.
    for (int i = 0; i < 30000; ++i)
        deepMembers.append(u"\"k"_qs + QString::number(i) + u"\":[[[[[[[[1]]]]]]]]"_qs);
    QString deepBulk = u"{\"packages\":{"_qs + deepMembers.join(u',') + u"},\"after\":[[[[2]]]]}"_qs;
    for (int level = 0; level < 10; ++level)
        deepBulk = u"{\"level\":"_qs + deepBulk + u",\"n\":[[3]]}"_qs;
    QTest::addRow("bulk laid out far longer than its text") << deepBulk;
    QTest::addRow("not JSON: trailing comma") << u"[1,]"_qs;
    QTest::addRow("not JSON: two values") << u"1 2"_qs;
    QTest::addRow("not JSON: control character") << u"[\"a\tb\"]"_qs;
    QTest::addRow("not JSON: bad escape") << uR"(["\x"])"_qs;
    QTest::addRow("not JSON: open") << uR"({"a":)"_qs;
    QTest::addRow("not JSON: blank") << u"  "_qs;
    QTest::addRow("not JSON: leading zero") << u"01"_qs;
    QTest::addRow("not JSON: too deep") << QString(300, u'[') + QString(300, u']');
    // Some 3.6 million characters, with escaped quotes throughout. A search for the closing quote
    // has to tell those from a real one over the whole length.
    const QString longText = u"words \\\"q\\\" "_qs.repeated(300000);
    QTest::addRow("not JSON: long string unterminated") << u"[\""_qs + longText;
    QTest::addRow("not JSON: long string, a control character far in") << u"[\""_qs + longText + u"\t"_qs + longText + u"\"]"_qs;
    QTest::addRow("not JSON: long string, a bad escape far in") << u"[\""_qs + longText + uR"(\x)"_qs + longText + u"\"]"_qs;
    QTest::addRow("not JSON: long string, an escape cut by the end") << u"[\""_qs + longText + uR"(\u00)"_qs;
}

void TestQelJSON::reindented()
{
    QFETCH(QString, text);
    QString expected = u"x = "_qs;
    const auto value = QelJSON::parse(text);
    // For text that does not parse, `expected` keeps nothing but its opening characters. Comparing
    // the outputs then also checks that a refused text leaves no half-written layout behind.
    if (value)
        QelJSON::write(*value, expected, u"  ", u"    ");
    QString out = u"x = "_qs;
    // Any answer other than notJSON will do here; which of the others it is gets checked in
    // reindentedAsWritten(). The text must be accepted exactly when the parser accepts it.
    QCOMPARE(QelJSON::writeReindented(text, out, u"  ", u"    ") != QelJSON::Reindented::notJSON, value.has_value());
    QCOMPARE(out, expected);
}

void TestQelJSON::reindentedAsWritten_data()
{
    QTest::addColumn<QString>("text");
    // The three answers in use: asWritten means that the tokens are those of the text, fromText
    // that some were respelled on the way, and fromValue that the text was parsed and written from
    // the value.
    QTest::addColumn<QelJSON::Reindented>("how");
    QTest::addRow("tokens as written") << uR"( {"a": [1, -2.5, "x\"y\n", true, null], "b": {}} )"_qs
                                       << QelJSON::Reindented::asWritten;
    // The writer does not escape a slash, so `\/` has to become `/`. One such token is enough to
    // change the answer for the whole text.
    QTest::addRow("escaped solidus") << uR"(["a\/b"])"_qs << QelJSON::Reindented::fromText;
    QTest::addRow("unit escape") << uR"(["\u0041"])"_qs << QelJSON::Reindented::fromText;
    QTest::addRow("unit escape kept short") << uR"(["\u000a"])"_qs << QelJSON::Reindented::fromText;
    // A number keeps its source spelling in the parsed value too, so copying `1.50` agrees with
    // the writer and does not count as a change.
    QTest::addRow("number spelled otherwise, kept") << uR"([1.50])"_qs << QelJSON::Reindented::asWritten;
    // The index key `10` has to move in front of `b`. Copying tokens in the order of the text
    // cannot do that.
    QTest::addRow("parsed") << uR"({"b":1,"10":2})"_qs << QelJSON::Reindented::fromValue;
    QTest::addRow("surrogate pair") << u"[\"a\U0001F600b\"]"_qs << QelJSON::Reindented::asWritten;
    QTest::addRow("escaped surrogate pair") << uR"(["a\ud83d\uDE00b"])"_qs << QelJSON::Reindented::fromText;
    // An escaped surrogate without a partner reads as U+FFFD, so its token cannot be kept or
    // merely shortened. The following rows try the ways in which a pair can fail: the wrong
    // neighbour, the wrong order, or one half escaped and the other raw.
    QTest::addRow("lone escaped high surrogate") << uR"(["\ud83d"])"_qs << QelJSON::Reindented::fromValue;
    QTest::addRow("escaped high surrogate, then a letter escape") << uR"(["\ud83d\u0041"])"_qs
                                                                 << QelJSON::Reindented::fromValue;
    QTest::addRow("escaped low surrogate first") << uR"(["\ude00\ud83d"])"_qs << QelJSON::Reindented::fromValue;
    QTest::addRow("escaped high surrogate, raw low") << u"[\"\\ud83d\xDE00\"]"_qs << QelJSON::Reindented::fromValue;
    QTest::addRow("lone raw surrogate") << u"[\"a\xD83D\"]"_qs << QelJSON::Reindented::fromValue;
    const auto longArray = [](const QString &odd) {
        QStringList elements(60000, uR"({"id":7,"s":"a"})"_qs);
        elements[50000] = odd;
        return u'[' + elements.join(u',') + u']';
    };
    QTest::addRow("long array as written") << longArray(uR"({"id":8})"_qs) << QelJSON::Reindented::asWritten;
    QTest::addRow("long array, an escape far in") << longArray(uR"({"s":"\/"})"_qs) << QelJSON::Reindented::fromText;
    QTest::addRow("long array, a number far in") << longArray(uR"({"n":1e3})"_qs) << QelJSON::Reindented::asWritten;
    const auto bulkUnderKey = [](const QString &odd) {
        QStringList members;
        for (int i = 0; i < 60000; ++i)
            members.append(u"\"k"_qs + QString::number(i) + uR"(": {"id":7,"s":"a"})"_qs);
        members[50000] = odd;
        return u"{\"packages\":{"_qs + members.join(u',') + u"}}"_qs;
    };
    QTest::addRow("bulk under a key as written") << bulkUnderKey(uR"("odd": {"id":8})"_qs) << QelJSON::Reindented::asWritten;
    QTest::addRow("bulk under a key, an escape far in") << bulkUnderKey(uR"("odd": {"s":"\/"})"_qs)
                                                        << QelJSON::Reindented::fromText;
    // A string of megabytes is laid out in stretches side by side, cut where a token surely
    // starts: never inside an escape or a pair, of which this one holds many.
    const auto longString = [](const QString &odd) {
        const QString piece = QString::fromUtf8("words \\\"q\\\" \\n caf\xC3\xA9 \xF0\x9F\x98\x80 \\\\ \\t ");
        QString text = piece.repeated(120000);
        // Inserted after 100,000 whole pieces of 120,000, so the odd token never splits an escape
        // or a pair of the surrounding text. The string is used twice below, once inside an array
        // and once as the value of a key.
        text.insert(piece.size() * 100000, odd);
        return uR"({"a":[1,")"_qs + text + uR"(", "x"], "b":")"_qs + text + uR"("})"_qs;
    };
    QTest::addRow("long string as written") << longString({}) << QelJSON::Reindented::asWritten;
    QTest::addRow("long string, an escape far in") << longString(uR"(\/)"_qs) << QelJSON::Reindented::fromText;
    QTest::addRow("long string, an escaped pair far in") << longString(uR"(\ud83d\ude00)"_qs)
                                                         << QelJSON::Reindented::fromText;
    QTest::addRow("long string, a lone surrogate far in") << longString(uR"(\ud83d)"_qs) << QelJSON::Reindented::fromValue;
    QTest::addRow("long string, a raw lone surrogate far in") << longString(QString(QChar(0xDE00)))
                                                              << QelJSON::Reindented::fromValue;
    // An even number of backslashes makes a million complete escapes, and the closing quote stays
    // a real quote. Looking at one backslash does not tell whether it starts an escape; that
    // depends on how many precede it.
    QTest::addRow("long string of backslashes") << u"[\""_qs + QString(2'000'000, u'\\') + u"\"]"_qs
                                                << QelJSON::Reindented::asWritten;
    QTest::addRow("long string of escaped pairs") << u"[\""_qs + uR"(\ud83d\ude00)"_qs.repeated(200000) + u"\"]"_qs
                                                  << QelJSON::Reindented::fromText;
}

// Text laid out with every token as it stands is told from text whose tokens were
// written anew; the layout is the writer's either way.
void TestQelJSON::reindentedAsWritten()
{
    QFETCH(QString, text);
    QFETCH(QelJSON::Reindented, how);
    QString out;
    QCOMPARE(QelJSON::writeReindented(text, out, u"  "), how);
    QString expected;
    // This dereferences the parse result unchecked, so the table may hold valid JSON only.
    QelJSON::write(*QelJSON::parse(text), expected, u"  ");
    QCOMPARE(out, expected);
}

void TestQelJSON::valueOperations()
{
    const auto value = QelJSON::parse(uR"({"b":1,"a":2,"10":3,"9":4,"B":5})");
    // Index keys are sorted as numbers, 9 before 10, and the others by their characters, capitals
    // first.
    QCOMPARE(keysOf(QelJSON::sortedKeys(*value)), QStringList({"9", "10", "B", "a", "b"}));
    const auto nestedValue = QelJSON::parse(uR"([{"z":{"y":1,"x":2}}])");
    QCOMPARE(QelJSON::sortedKeys(*nestedValue).toJSONText(), uR"([{"z":{"x":2,"y":1}}])"_qs);
    // Counts the members of objects at all depths: `a`, `b` and `c`. Array elements add nothing
    // themselves.
    QCOMPARE(QelJSON::memberCount(*QelJSON::parse(uR"([{"a":1,"b":{"c":2}},3])")), 3);
    QVERIFY(!QelJSON::valueForKey(*QelJSON::parse(u"[1]"), u"a"));
    QVERIFY(!QelJSON::valueForKey(*value, u"missing"));
    QCOMPARE(*QelJSON::valueForKey(*value, u"a"), QelJSON(2));
    // Objects built by code may hold a key twice; lookup takes the first.
    const QelJSON twice(QelJSON::Object{{u"k"_qs, QelJSON(1)}, {u"k"_qs, QelJSON(2)}});
    QCOMPARE(*QelJSON::valueForKey(twice, u"k"), QelJSON(1));
}

void TestQelJSON::equality()
{
    QCOMPARE(QelJSON(QString::fromUtf8("caf\xC3\xA9")), QelJSON(QString::fromUtf8("cafe\xCC\x81")));
    // U+212A, the Kelvin sign, is canonically equivalent to the letter K, and strings are compared
    // by that equivalence rather than unit by unit.
    QVERIFY(QelJSON(QString(QChar(0x212A))) == QelJSON(u"K"_qs));
    // Structural equality: a NaN read twice is the same value (an unchanged YAML .nan is no change).
    QVERIFY(QelJSON(std::nan("")) == QelJSON(std::nan("")));
    QVERIFY(!(QelJSON(std::nan("")) == QelJSON(0.0)));
    // Both integers round to the same double, since doubles of this size lie 2048 apart. The
    // values differ all the same, so a comparison of the doubles alone would lose a change in the
    // source.
    QVERIFY(*QelJSON::parse(u"[12345678901234567890]") != *QelJSON::parse(u"[12345678901234567891]"));
    // The parsed number reads as infinity but is not the infinity made in code. In contrast, 2 and
    // 2.0 further down are equal: a different spelling does not by itself make a difference.
    QVERIFY(*QelJSON::parse(u"[1e400]") != QelJSON(QelJSON::Array{QelJSON(HUGE_VAL)}));
    QVERIFY(!(QelJSON(1) == QelJSON(true)));
    QVERIFY(!(QelJSON() == QelJSON(false)));
    // The order of the members is part of an object's value.
    QVERIFY(*QelJSON::parse(uR"({"a":1,"b":2})") != *QelJSON::parse(uR"({"b":2,"a":1})"));
    QVERIFY(*QelJSON::parse(uR"([1,[2]])") == *QelJSON::parse(uR"([1, [2.0]])"));
    QVERIFY(*QelJSON::parse(uR"([1,[2]])") != *QelJSON::parse(uR"([1,[2],3])"));
}

void TestQelJSON::sharingAndCopies()
{
    QString text = u"shared text"_qs;
    const QelJSON value(text);
    QString out = value.toString();
    // Equal addresses show that the string shares the value's buffer. The append below must then
    // detach first, or it would alter the value as well.
    QCOMPARE(out.constData(), value.stringView().data()); // no copy handed out
    out.append(u'!'); // detaches; the value keeps its text
    QCOMPARE(value.toString(), u"shared text"_qs);

    // A string that does not start at its allocation's data start is copied in.
    QString trimmed = u"xxabc"_qs;
    trimmed.remove(0, 2);
    QCOMPARE(QelJSON(trimmed).toString(), u"abc"_qs);
    QCOMPARE(QelJSON(QString::fromRawData(reinterpret_cast<const QChar *>(u"raw"), 3)).toString(), u"raw"_qs);

    // Short strings live inside the value; they copy, compare and write like the rest.
    const QelJSON shortText(u"abcdefg"_qs), longText(u"abcdefgh"_qs);
    QelJSON shortCopy = shortText;
    QCOMPARE(shortCopy.toString(), u"abcdefg"_qs);
    QCOMPARE(longText.toString(), u"abcdefgh"_qs);
    QCOMPARE(QelJSON::fromUtf16(u"abcdefgh"), longText);
    QCOMPARE(QelJSON::fromUtf16(u"abcdefg"), shortText);
    QCOMPARE(QelJSON(QString()).toString(), QString());
    QVERIFY(QelJSON(u"literal").isString());
    QCOMPARE(QelJSON(QStringView(u"a view text")).toString(), u"a view text"_qs);
    QVERIFY(QelJSON(QString()).isString());
    QCOMPARE(QelJSON::parse(uR"(["a","abcdefg","abcdefgh","é"])")->toJSONText(),
             QString::fromUtf8(R"(["a","abcdefg","abcdefgh","é"])"));
    QelJSON movedShort = std::move(shortCopy);
    // Moving from a value leaves it null, and the tests below rely on that for longer values too.
    QVERIFY(shortCopy.isNull());
    QCOMPARE(movedShort.stringView(), u"abcdefg");
    // Byte strings equal UTF-16 text with the same characters, and canonically
    // equivalent text (U+212A KELVIN SIGN is K).
    QVERIFY(QelJSON::fromLatin1(QByteArray("K")) == QelJSON(QString(QChar(0x212A))));
    QVERIFY(QelJSON::fromLatin1(QByteArray("caf\xE9")) == QelJSON(QString::fromUtf8("cafe\xCC\x81")));
    QVERIFY(QelJSON::fromLatin1(QByteArray("abc")) != QelJSON(u"abd"_qs));
    QCOMPARE(QelJSON::fromLatin1(QLatin1StringView("\xE9t\xE9 at the seaside")).toJSONText(),
             QString::fromUtf8("\"\xC3\xA9t\xC3\xA9 at the seaside\""));

    // Parsed strings share blocks with their neighbours; each still behaves as its own.
    QString first, second;
    {
        // Both strings are taken out here and used after the closing brace, when the document is
        // gone. They have to keep the shared block alive between them.
        const auto parsed = QelJSON::parse(uR"(["first string","second string","third string"])");
        first = parsed->items()[0].toString();
        second = parsed->items()[1].toString();
        // utf16() promises text with a terminator, which a string sitting in the middle of a
        // shared block does not have by nature.
        QCOMPARE(QStringView(reinterpret_cast<const char16_t *>(first.utf16())), u"first string");
        QelJSON copy = parsed->items()[2];
        QCOMPARE(copy.toString(), u"third string"_qs);
    }
    // Growing in place would run over the neighbour in the block, so the string has to move to a
    // buffer of its own. The second string is checked before and after its own change for the same
    // reason.
    first.append(u" grown well past its old end");
    QCOMPARE(second, u"second string"_qs);
    QCOMPARE(first, u"first string grown well past its old end"_qs);
    second[0] = u'S';
    QCOMPARE(second, u"Second string"_qs);

    QelJSON::Array items{QelJSON(1), QelJSON(u"two"_qs)};
    QelJSON array(items);
    // The array took its own view of the list, so adding to the list afterwards does not reach it.
    // The same holds in the other direction for the list that toArray() hands out and that is
    // changed below.
    items.append(QelJSON(3));
    QCOMPARE(array.size(), 2);
    QelJSON copy = array;
    QelJSON::Array list = copy.toArray();
    list[0] = QelJSON(9);
    QCOMPARE(array.items()[0], QelJSON(1));
    QCOMPARE(list.at(0), QelJSON(9));
    array = QelJSON();
    QCOMPARE(copy.toArray().size(), 2);
    copy = copy; // self-assignment keeps the value
    QCOMPARE(copy.items()[1].toString(), u"two"_qs);
    QelJSON moved = std::move(copy);
    QVERIFY(copy.isNull());
    QCOMPARE(moved.size(), 2);
}

void TestQelJSON::byteStringsAndKeys_data()
{
    // Parsed ASCII strings are kept one byte per character (inside the value up to 14,
    // in a shared block up to 256, on their own beyond); the rest stay UTF-16.
    QTest::addColumn<QString>("text");
    QTest::addRow("empty") << QString();
    QTest::addRow("inline") << u"fourteen chars"_qs;
    QTest::addRow("packed") << u"fifteen chars.."_qs;
    QTest::addRow("own") << QString(300, u'x');
    QTest::addRow("escaped") << u"tab\there"_qs;
    QTest::addRow("non-ASCII") << u"café au lait"_qs;
}

void TestQelJSON::byteStringsAndKeys()
{
    QFETCH(QString, text);
    // The quoted text serves as both key and value of a single member, so one document covers the
    // storage of keys and of values for that length.
    const QString literal = QelJSON::quote(text);
    const auto parsed = QelJSON::parse(u'{' + literal + u':' + literal + u'}');
    QVERIFY(parsed);
    const Member &member = parsed->members()[0];
    QCOMPARE(member.value.toString(), text);
    QCOMPARE(member.value.stringView().toString(), text);
    QVERIFY(member.value == QelJSON(text));
    QVERIFY(QelJSON(text) == member.value);
    QVERIFY(!(member.value == QelJSON(text + u'!')));
    QCOMPARE(member.value.toJSONText(), literal);
    QByteArray utf8;
    QelJSON::writeUtf8(member.value, utf8);
    QCOMPARE(utf8, literal.toUtf8());
    QCOMPARE(member.key, text);
    QCOMPARE(member.key.size(), text.size());
    QCOMPARE(member.key.toString(), text);
    QCOMPARE(QelJSON(member.key), QelJSON(text));
    // find() returns the address of the value inside the tree and not a copy, so the pointer must
    // be the one members() leads to.
    QCOMPARE(parsed->find(text), &member.value);

    // A copied key shares its buffer; a key from a string with spare room is copied once.
    const QelJSON::Key copy = member.key;
    QCOMPARE(copy.view().data(), member.key.view().data());
    QString roomy = text;
    // The spare room makes the string's allocation larger than its text. The key must come out
    // equal but in a different buffer; empty text is exempt from that check.
    roomy.reserve(text.size() + 16);
    const QelJSON::Key fromRoomy(roomy);
    QCOMPARE(fromRoomy, member.key);
    QVERIFY(text.isEmpty() || fromRoomy.view().data() != roomy.constData());
}

void TestQelJSON::runsOfOneElementContainers_data()
{
    // Each row gives one element and the two layouts of an array holding just that element. The
    // test cuts the brackets off and repeats the rest to get the layouts of an array of thousands.
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("compact"); // jq -c . of [element]
    QTest::addColumn<QString>("pretty");  // jq . of [element]
    QTest::newRow("objects and arrays in turn")
        << u"{\"n\":[{\"n\":[{\"n\":[1,\"two\"]}]}]}"_qs << u"[{\"n\":[{\"n\":[{\"n\":[1,\"two\"]}]}]}]"_qs
        << u"[\n  {\n    \"n\": [\n      {\n        \"n\": [\n          {\n            \"n\": [\n              1,\n"
           "              \"two\"\n            ]\n          }\n        ]\n      }\n    ]\n  }\n]"_qs;
    QTest::newRow("arrays only") << u"[[[[[[\"x\"]]]]]]"_qs << u"[[[[[[[\"x\"]]]]]]]"_qs
                                 << u"[\n  [\n    [\n      [\n        [\n          [\n            [\n"
                                    "              \"x\"\n            ]\n          ]\n        ]\n      ]\n    ]\n  ]\n]"_qs;
    QTest::newRow("empty, escaped and accented keys")
        << u"{\"\":{\"a\\\"b\":{\"\u00e9\":{\"k\":null}}}}"_qs << u"[{\"\":{\"a\\\"b\":{\"\u00e9\":{\"k\":null}}}}]"_qs
        << u"[\n  {\n    \"\": {\n      \"a\\\"b\": {\n        \"\u00e9\": {\n          \"k\": null\n        }\n"
           "      }\n    }\n  }\n]"_qs;
    QTest::newRow("runs beside other members")
        << u"{\"a\":[[1]],\"b\":{\"c\":{\"d\":[true]}}}"_qs << u"[{\"a\":[[1]],\"b\":{\"c\":{\"d\":[true]}}}]"_qs
        << u"[\n  {\n    \"a\": [\n      [\n        1\n      ]\n    ],\n    \"b\": {\n      \"c\": {\n"
           "        \"d\": [\n          true\n        ]\n      }\n    }\n  }\n]"_qs;
    // The value of the first `k` is dropped together with the containers inside it. Both are runs
    // of one-element containers, so a run is discarded after it was read.
    QTest::newRow("a key given twice") << u"{\"k\":{\"x\":{\"y\":1}},\"k\":{\"x\":{\"y\":2}}}"_qs
                                       << u"[{\"k\":{\"x\":{\"y\":2}}}]"_qs
                                       << u"[\n  {\n    \"k\": {\n      \"x\": {\n        \"y\": 2\n      }\n"
                                          "    }\n  }\n]"_qs;
    QTest::newRow("empty containers inside") << u"[{\"a\":[{}]},[[[]]]]"_qs << u"[[{\"a\":[{}]},[[[]]]]]"_qs
                                             << u"[\n  [\n    {\n      \"a\": [\n        {}\n      ]\n    },\n"
                                                "    [\n      [\n        []\n      ]\n    ]\n  ]\n]"_qs;
}

void TestQelJSON::runsOfOneElementContainers()
{
    // Thousands of them, so the parser packs them (a small document keeps a node each);
    // every way of reading the tree must see the same containers.
    QFETCH(QString, element);
    QFETCH(QString, compact);
    QFETCH(QString, pretty);
    constexpr int count = 4000;
    QStringList elements(count, element);
    const QString text = u'[' + elements.join(u',') + u']';
    // Takes `[X]` apart and keeps X.
    const QString one = compact.mid(1, compact.size() - 2);
    const QString expectedCompact = u'[' + QStringList(count, one).join(u',') + u']';
    // Drops the opening bracket with its line break and the same at the end. The two leading
    // spaces of the element stay, so the parts can be joined with nothing more than a comma and a
    // line break.
    const QString onePretty = pretty.mid(2, pretty.size() - 4);
    const QString expectedPretty = u"[\n"_qs + QStringList(count, onePretty).join(u",\n"_qs) + u"\n]"_qs;

    auto parsed = QelJSON::parse(text);
    QVERIFY(parsed);
    QCOMPARE(parsed->toJSONText(), expectedCompact);
    QCOMPARE(parsed->toJSONText(u"  "_qs), expectedPretty);
    QBuffer device;
    device.open(QIODevice::WriteOnly);
    QVERIFY(QelJSON::writeUtf8(*parsed, device, QByteArrayView("  ")));
    QCOMPARE(QString::fromUtf8(device.data()), expectedPretty);

    // Walked from several threads at once, as the first to walk it.
    std::vector<QelJSON> copies(4);
    std::vector<std::thread> walkers;
    for (QelJSON &copy : copies)
        walkers.emplace_back([&] { copy = rebuilt(*parsed); });
    // The slots may be read only after all threads have ended; join() also makes what they wrote
    // visible here.
    for (std::thread &walker : walkers)
        walker.join();
    for (const QelJSON &copy : copies) {
        QCOMPARE(copy.toJSONText(), expectedCompact);
        // Equality is checked from both sides, since a tree in the parser's storage and one built
        // from plain lists may be walked differently depending on which comes first.
        QVERIFY(copy == *parsed);
        QVERIFY(*parsed == copy);
    }
    QVERIFY(*QelJSON::parse(text) == *parsed);
    QCOMPARE(QelJSON::sortedKeys(*parsed).toJSONText(), QelJSON::sortedKeys(copies[0]).toJSONText());
    QCOMPARE(QelJSON::memberCount(*parsed), QelJSON::memberCount(copies[0]));

    // The innermost container of an element, taken out through the lists, outlives the
    // document and still reads the same.
    QelJSON inner = parsed->items()[count / 2];
    const QelJSON innerCopy = copies[0].items()[count / 2];
    const QelJSON *reference = &innerCopy;
    while (inner.size() == 1 && (inner.isArray() ? inner.items()[0] : inner.members()[0].value).size() > 0) {
        QCOMPARE(inner.isArray() ? inner.toArray().size() : inner.toObject().size(), 1);
        // The child is copied into a temporary before the assignment lets go of the container that
        // holds it. With each step the value keeps less of the tree above it.
        inner = QelJSON(inner.isArray() ? inner.items()[0] : inner.members()[0].value);
        reference = reference->isArray() ? &reference->items()[0] : &reference->members()[0].value;
    }
    *parsed = QelJSON();
    // By now the document has been replaced by a null value. The text still has to match that of
    // the rebuilt tree, so the taken-out container must own or share all it needs.
    QCOMPARE(inner.toJSONText(), reference->toJSONText());
}

void TestQelJSON::deepValuesFreeWithoutRecursion()
{
    // A million levels built in code (the parser stops at 256): freeing them must not
    // take a stack frame per level.
    constexpr int depth = 1000000;
    QelJSON value;
    QelJSON kept;
    for (int i = 0; i < depth; ++i) {
        // Arrays and objects alternate, and each level carries a second entry beside the nested
        // one. The chain therefore has siblings to free at each level and is no run of one-element
        // containers.
        if (i % 2) {
            QelJSON::Object members;
            members.append(QelJSON::Member{u"k"_qs, std::move(value)});
            members.append(QelJSON::Member{u"long key text"_qs, QelJSON(u"a longer string value"_qs)});
            value = QelJSON(std::move(members));
        } else {
            QelJSON::Array items;
            items.append(std::move(value));
            items.append(QelJSON(i));
            value = QelJSON(std::move(items));
        }
        if (i == depth / 2)
            kept = value; // a nested value still held elsewhere survives
    }
    QCOMPARE(value.size(), 2);
    // Drops the outer half of the chain, down to the level that `kept` still refers to. Freeing
    // has to stop there and leave the inner half whole.
    value = QelJSON();
    QVERIFY(value.isNull());
    QCOMPARE(kept.size(), 2);
    // Level 500000 has an even number and is therefore an array, whose second item is that number.
    QCOMPARE(kept.items()[1], QelJSON(depth / 2));

    // The same through a list handed out by toArray(): the list frees the last reference.
    QelJSON::Array list = kept.toArray();
    kept = QelJSON();
    QCOMPARE(list.size(), 2);
    list.clear();

    // And a value freed while other copies of the same storage remain.
    QelJSON chain;
    // Here each level has a single element, the other shape a deep value can take. The copy keeps
    // the chain alive when `chain` is reset, and the whole of it is freed when the function ends.
    for (int i = 0; i < depth; ++i)
        chain = QelJSON(QelJSON::Array{std::move(chain)});
    const QelJSON copy = chain;
    chain = QelJSON();
    QCOMPARE(copy.size(), 1);
}

void TestQelJSON::parsedDocumentsAreFreed_data()
{
    QTest::addColumn<QString>("text");
    // Large enough for the parser's pool; the long arrays get storage of their own.
    QString items;
    for (int i = 0; i < 20000; ++i)
        items += u"{\"id\": "_qs + QString::number(i) + u", \"tags\": [\"a\", \"b\"]},"_qs;
    // Removes the comma after the last record, which would make the text invalid.
    items.chop(1);
    QTest::newRow("long array at the root") << u'[' + items + u']';
    QTest::newRow("long array under a key") << u"{\"items\": ["_qs + items + u"]}"_qs;
    // The long array is the second element of a short one, so its own storage hangs two containers
    // below the root and has to be found from there.
    QTest::newRow("long array two levels down") << u"{\"a\": {\"b\": [1, ["_qs + items + u"]]}}"_qs;
    QString runs;
    for (int i = 0; i < 20000; ++i)
        runs += u"{\"n\": [{\"n\": [{\"n\": ["_qs + QString::number(i) + u", \"two\"]}]}]},"_qs;
    runs.chop(1);
    QTest::newRow("runs of one-element containers") << u'[' + runs + u']';
}

void TestQelJSON::parsedDocumentsAreFreed()
{
#if defined(__GLIBC__)
    QFETCH(QString, text);
    const auto inUse = [] {
        // Adds the bytes in use on the heap to those the allocator mapped directly from the
        // system. Large blocks are usually mapped, so the first figure alone could miss them.
        const struct mallinfo2 info = mallinfo2();
        return qint64(info.uordblks + info.hblkhd);
    };
    // Taken after the text is fetched, so the text is counted in both measurements and cancels
    // out.
    const qint64 before = inUse();
    {
        const auto parsed = QelJSON::parse(text);
        QVERIFY(parsed);
        QVERIFY(parsed->size() > 0);
        // A value taken out of the tree keeps what it needs after the tree is gone.
        const QelJSON kept = parsed->isArray() ? parsed->items()[7] : parsed->members()[0].value;
        QVERIFY(kept.size() > 0);
        // Walking the whole tree builds the elements of its packed runs, which go with it.
        QVERIFY(QelJSON::memberCount(*parsed) > 0);
    }
    // The tree's nodes took megabytes; what is left is the allocator's own bookkeeping.
    QVERIFY2(inUse() - before < 128 * 1024, qPrintable(QString::number(inUse() - before)));
#else
    QSKIP("reads the allocator's figures");
#endif
}

void TestQelJSON::largeArraysInPieces()
{
    // Arrays of several MB are read and written in pieces on several threads. The result
    // must be what reading and writing in sequence gives, also where a guessed piece
    // start falls inside a string or a nested array that look like element boundaries.
    // About 13.5 MB, read in three pieces where three threads are at hand: the first
    // guessed start falls into the long string of the big element (a wrong guess, read
    // again), the second among plain elements.
    QList<QByteArray> elements;
    qsizetype total = 0;
    // The three extra bytes stand for separators, which keeps the running total close to the size
    // of the final text. The size is read before the element is moved away.
    const auto add = [&](QByteArray element) {
        total += element.size() + 3;
        elements.append(std::move(element));
    };
    for (int i = 0; total < (qsizetype(13) << 20) + (qsizetype(1) << 19); ++i) {
        // Between 3.5 and 5.5 MB the elements are the big ones. Each repeats 22 characters 65,536
        // times, about 1.4 MB, so a second one follows the first. A third of 13.5 MB is 4.5 MB,
        // which lies inside the first one's string.
        if (total >= (qsizetype(7) << 19) && total < (qsizetype(11) << 19))
            add(R"({"big":")" + QByteArray(R"(ab},{\"cd\":[{},{}]},{)").repeated(1 << 16) + R"("})");
        else if (i % 2 && total < (qsizetype(6) << 20))
            add(R"({"n":)" + QByteArray::number(i) + R"(,"s":"x},{\"a\":[1]},{y","l":[{"b":)"
                + QByteArray::number(i * 0.25) + R"(},{"c":[]}],"t":"é😀"})");
        else
            add(R"({"n":)" + QByteArray::number(-i) + R"(,"k":"plain value text","m":{"z":null,"w":true}})");
    }
    QByteArray text = "[";
    // Each seventh separator is surrounded by blanks, so finding an element's start cannot rely on
    // a comma with the next brace right behind it.
    for (qsizetype i = 0; i < elements.size(); ++i)
        text += (i == 0 ? "" : i % 7 ? "," : " ,\n\t ") + elements[i];
    text += "]\n";

    QelJSON::Array expectedItems;
    QByteArray pretty = "[", compact = "[";
    for (qsizetype i = 0; i < elements.size(); ++i) {
        const auto item = QelJSON::parseUtf8(elements[i]);
        QVERIFY(item);
        expectedItems.append(*item);
        pretty += i ? ",\n  " : "\n  ";
        // Writes the element with a two-space prefix, as its lines stand one level deep in the
        // array. Each element is small and written alone, which gives the text that the writer of
        // the whole array must reproduce.
        QelJSON::writeUtf8(*item, pretty, QByteArrayView("  "), QByteArrayView("  "));
        compact += i ? "," : "";
        QelJSON::writeUtf8(*item, compact);
    }
    pretty += "\n]";
    compact += "]";
    const QelJSON expected(expectedItems);

    const auto parsed = QelJSON::parseUtf8(text);
    QVERIFY(parsed);
    QCOMPARE(parsed->size(), expected.size());
    QVERIFY(*parsed == expected);
    const auto parsedText = QelJSON::parse(QString::fromUtf8(text));
    QVERIFY(parsedText && *parsedText == expected);

    QByteArray out = "prefix";
    QelJSON::writeUtf8(*parsed, out, QByteArrayView("  "));
    // The text already in the buffer must survive: pieces written by several threads have to be
    // placed behind it.
    QVERIFY(out == "prefix" + pretty);
    out.clear();
    QelJSON::writeUtf8(*parsed, out);
    QVERIFY(out == compact);
    QString outText;
    QelJSON::write(*parsed, outText, u"  ");
    QVERIFY(outText == QString::fromUtf8(pretty));
    QByteArray prefixed;
    QelJSON::writeUtf8(*parsed, prefixed, QByteArrayView("\t"), QByteArrayView("> "));
    // The opening bracket has no prefix, the lines after it do, followed by one tab per level. The
    // first element is number 0.
    QVERIFY(prefixed.startsWith("[\n> \t{\n> \t\t\"n\": 0,"));
    QVERIFY(prefixed.endsWith("}\n> ]"));

    // Written to a device in pieces, the text is the same.
    for (const auto &[indent, whole] : {std::pair{std::optional<QByteArrayView>("  "), pretty},
                                         std::pair{std::optional<QByteArrayView>(), compact}}) {
        QBuffer device;
        QVERIFY(device.open(QIODevice::WriteOnly));
        QVERIFY(QelJSON::writeUtf8(*parsed, device, indent));
        QVERIFY(device.data() == whole);
    }
    QBuffer closed;
    // A device that was not opened cannot take the text, and the writer reports that by returning
    // false.
    QVERIFY(!QelJSON::writeUtf8(*parsed, closed));

    // Malformed large text gets the error of the sequential reader.
    const qsizetype comma = text.indexOf(R"(,{"n":)", text.size() * 3 / 4); // not in a string
    QByteArray broken = text;
    broken[comma] = ';';
    QVERIFY(comma > 0 && !QelJSON::parseUtf8(broken));
    QCOMPARE(QelJSON::parseUtf8(broken).error().message,
             u"Expected ',' or ']' after array element in JSON "_qs + QelJSON::positionText(comma, broken));
    // The last two characters are the closing bracket and the line feed. Without them the pieces
    // are all sound, and the fault shows only where the array should end.
    QCOMPARE(QelJSON::parseUtf8(text.chopped(2)).error().message, u"Unexpected end of JSON input"_qs);
    QCOMPARE(QelJSON::parseUtf8(text + "x").error().message,
             u"Unexpected non-whitespace character after JSON in JSON "_qs + QelJSON::positionText(text.size(), text + "x"));
    QByteArray trailingComma = text;
    // lastIndexOf() finds the bracket of the outer array, since just a line feed comes after it.
    trailingComma.insert(trailingComma.lastIndexOf(']'), ',');
    QVERIFY(QelJSON::parseUtf8(trailingComma).error().message.startsWith(u"Unexpected token ']'"));

    HostPlatform::CancellationToken token;
    HostPlatform::CancellationScope scope(token);
    // The token is cancelled after the scope has made it the current one; elsewhere it is
    // cancelled before. Both orders must stop the reader.
    token.cancel();
    QVERIFY_THROWS_EXCEPTION(HostPlatform::Cancelled, QelJSON::parseUtf8(text));
}

void TestQelJSON::longArraysInsideObjectsInPieces()
{
    // A document that wraps one long array in an object (GeoJSON, API envelopes) is read
    // and written with that array in pieces: the value and the text must be what reading
    // and writing in sequence give, the text here built element by element with the
    // element's line prefix.
    QelJSON::Array features;
    for (int i = 0; i < 40000; ++i) {
        const auto feature = QelJSON::parseUtf8(
            R"({"type":"Feature","id":)" + QByteArray::number(i) + R"(,"geometry":{"type":"Point","coordinates":[)"
            + QByteArray::number(i * 0.001) + R"(,-)" + QByteArray::number(i % 90) + R"(.5]},"properties":{"name":"é)"
            + QByteArray::number(i) + R"("}})");
        QVERIFY(feature);
        features.append(*feature);
    }
    // The long array stands between two short members, so the pieces have to join up with text on
    // either side of it.
    const QelJSON document(QelJSON::Object{{u"type"_qs, QelJSON(u"FeatureCollection"_qs)},
                                           {u"features"_qs, QelJSON(features)},
                                           {u"count"_qs, QelJSON(40000.0)}});
    QByteArray pretty = "{\n  \"type\": \"FeatureCollection\",\n  \"features\": [";
    QByteArray compact = R"({"type":"FeatureCollection","features":[)";
    for (qsizetype i = 0; i < features.size(); ++i) {
        pretty += i ? ",\n    " : "\n    ";
        // The prefix is four spaces, because a feature lies two levels deep: inside the list,
        // which is inside the document.
        QelJSON::writeUtf8(features[i], pretty, QByteArrayView("  "), QByteArrayView("    "));
        compact += i ? "," : "";
        QelJSON::writeUtf8(features[i], compact);
    }
    pretty += "\n  ],\n  \"count\": 40000\n}";
    compact += R"(],"count":40000})";

    QByteArray out;
    QelJSON::writeUtf8(document, out, QByteArrayView("  "));
    QVERIFY(out == pretty);
    out.clear();
    QelJSON::writeUtf8(document, out);
    QVERIFY(out == compact);
    QString outText;
    QelJSON::write(document, outText, u"  ");
    QVERIFY(outText == QString::fromUtf8(pretty));
    for (const auto &[indent, whole] : {std::pair{std::optional<QByteArrayView>("  "), pretty},
                                         std::pair{std::optional<QByteArrayView>(), compact}}) {
        QBuffer device;
        QVERIFY(device.open(QIODevice::WriteOnly));
        QVERIFY(QelJSON::writeUtf8(document, device, indent));
        QVERIFY(device.data() == whole);
    }

    // Over 8 MB, so the array is read in pieces.
    QVERIFY(pretty.size() > (qsizetype(8) << 20));
    const auto parsed = QelJSON::parseUtf8(pretty);
    QVERIFY(parsed && *parsed == document);
    const auto parsedText = QelJSON::parse(QString::fromUtf8(pretty));
    QVERIFY(parsedText && *parsedText == document);
    // A line feed, exactly four spaces and a brace occur between two features and nowhere inside
    // one, where lines are indented further.
    const qsizetype comma = pretty.indexOf(",\n    {", pretty.size() * 3 / 4);
    QByteArray broken = pretty;
    broken[comma] = ';';
    QCOMPARE(QelJSON::parseUtf8(broken).error().message,
             u"Expected ',' or ']' after array element in JSON "_qs + QelJSON::positionText(comma, broken));
    QByteArray unclosed = pretty;
    // Takes off the brace of the outer object while the array stays complete, so the error comes
    // from the text behind the pieces.
    unclosed.chop(1);
    QCOMPARE(QelJSON::parseUtf8(unclosed).error().message, u"Unexpected end of JSON input"_qs);
}

void TestQelJSON::largeObjectsInPieces()
{
    // An object of many small objects (a lockfile's packages, an index by id) is read and
    // written in pieces wherever it sits. The value and the text must be what reading and
    // writing in sequence give: here some values end in a member whose value is an object,
    // which looks like a boundary of the large one (a guess there is read again), a key
    // given twice keeps its first place and takes its last value (the pieces leave such an
    // object to the sequential reader), and index keys come first.
    for (const bool keyTwice : {false, true})
        checkLargeObject(keyTwice);
}

void TestQelJSON::checkLargeObject(bool keyTwice)
{
    QList<QPair<QByteArray, QByteArray>> entries;
    qsizetype total = 0;
    for (int i = 0; total < (qsizetype(9) << 20); ++i) {
        // Each value contains the object `deps`, and for each fifth one the last member is an
        // object as well. A string, a colon and a brace thus occur inside an entry just as they do
        // at its start.
        QByteArray value = R"({"version":")" + QByteArray::number(i % 20) + R"(.0.1","dev":)"
            + (i % 3 ? "false" : "true") + R"(,"deps":{"x":"^1"},"note":)"
            + (i % 5 ? QByteArray("null") : QByteArray(R"({"k":{"b":"é"}})")) + "}";
        QByteArray key = "node_modules/pkg-" + QByteArray::number(i);
        // The four extra bytes are the key's two quotes, the colon and the comma.
        total += key.size() + value.size() + 4;
        entries.append({std::move(key), std::move(value)});
    }
    // Entry 7 lies near the start and this one near the end, so with several pieces the two fall
    // into different ones.
    if (keyTwice)
        entries.append(qMakePair(QByteArray("node_modules/pkg-7"), QByteArray(R"({"version":"last"})")));
    // The index keys come last in the text and in the wrong order, 10 before 2. In the value they
    // must be the first two members, 2 before 10.
    entries.append(qMakePair(QByteArray("10"), QByteArray("[]")));
    entries.append(qMakePair(QByteArray("2"), QByteArray("{}")));
    QByteArray text = R"({"name":"app","lockfileVersion":3,"packages":{)";
    for (qsizetype i = 0; i < entries.size(); ++i)
        text += (i == 0 ? "" : i % 5 ? "," : " ,\n ") + QByteArray("\"" + entries[i].first + "\":") + entries[i].second;
    text += "}}\n";

    // The members in the order reading in sequence gives them.
    QelJSON::Object members;
    // Maps a key to its index in `members`. A key met again overwrites the value at that index, so
    // the list keeps first places and last values. This works only while nothing is moved, which
    // is why the index keys are sorted out afterwards.
    QHash<QString, qsizetype> places;
    for (const auto &[key, value] : entries) {
        const auto parsedValue = QelJSON::parseUtf8(value);
        QVERIFY(parsedValue);
        const QString name = QString::fromUtf8(key);
        if (const auto place = places.constFind(name); place != places.cend()) {
            members[*place].value = *parsedValue;
        } else {
            places.insert(name, members.size());
            members.append({QelJSON::Key(name), *parsedValue});
        }
    }
    members = QelJSON::orderMembers(members);
    QCOMPARE(members.first().key, u"2"_qs);
    QCOMPARE(members.at(1).key, u"10"_qs);
    const QelJSON expected(QelJSON::Object{{u"name"_qs, QelJSON(u"app"_qs)},
                                           {u"lockfileVersion"_qs, QelJSON(3)},
                                           {u"packages"_qs, QelJSON(members)}});
    const auto parsed = QelJSON::parseUtf8(text);
    QVERIFY(parsed);
    QVERIFY(*parsed == expected);
    // Entry 7 has the version 7 % 20 followed by `.0.1`, unless the repeated key has replaced the
    // whole value.
    QCOMPARE(parsed->find(u"packages")->find(u"node_modules/pkg-7")->find(u"version")->toString(),
             keyTwice ? u"last"_qs : u"7.0.1"_qs);
    const auto parsedText = QelJSON::parse(QString::fromUtf8(text));
    QVERIFY(parsedText && *parsedText == expected);

    QByteArray pretty = "{\n  \"name\": \"app\",\n  \"lockfileVersion\": 3,\n  \"packages\": {";
    QByteArray compact = R"({"name":"app","lockfileVersion":3,"packages":{)";
    for (qsizetype i = 0; i < members.size(); ++i) {
        // The key is quoted by the UTF-16 writer and then encoded, so the expected text does not
        // come from the code under test alone.
        const QByteArray key = QelJSON::quote(members[i].key.view()).toUtf8();
        pretty += (i ? ",\n    " : "\n    ") + key + ": ";
        QelJSON::writeUtf8(members[i].value, pretty, QByteArrayView("  "), QByteArrayView("    "));
        compact += (i ? "," : "") + key + ":";
        QelJSON::writeUtf8(members[i].value, compact);
    }
    pretty += "\n  }\n}";
    compact += "}}";
    QByteArray out;
    QelJSON::writeUtf8(*parsed, out, QByteArrayView("  "));
    QVERIFY(out == pretty);
    out.clear();
    QelJSON::writeUtf8(*parsed, out);
    QVERIFY(out == compact);
    QString outText;
    QelJSON::write(*parsed, outText, u"  ");
    QVERIFY(outText == QString::fromUtf8(pretty));
    for (const auto &[indent, whole] : {std::pair{std::optional<QByteArrayView>("  "), pretty},
                                         std::pair{std::optional<QByteArrayView>(), compact}}) {
        QBuffer device;
        QVERIFY(device.open(QIODevice::WriteOnly));
        QVERIFY(QelJSON::writeUtf8(*parsed, device, indent));
        QVERIFY(device.data() == whole);
    }

    // As the whole document the object reads the same, and malformed text gets the error
    // of the sequential reader.
    const QByteArray root = "{" + text.sliced(text.indexOf("\"node_modules/"));
    const auto rootParsed = QelJSON::parseUtf8(root.chopped(2));
    QVERIFY(rootParsed && *rootParsed == QelJSON(members));
    const qsizetype comma = text.indexOf(R"(,"node_modules/)", text.size() * 3 / 4);
    QByteArray broken = text;
    // The semicolon stands where an object expects a comma or a brace, so the message names a
    // property value, unlike the array tests above.
    broken[comma] = ';';
    QCOMPARE(QelJSON::parseUtf8(broken).error().message,
             u"Expected ',' or '}' after property value in JSON "_qs + QelJSON::positionText(comma, broken));
    QCOMPARE(QelJSON::parseUtf8(text.chopped(2)).error().message, u"Unexpected end of JSON input"_qs);
}

// A document of over 8 MB whose bulk holds containers of many entries alike (an index by
// group and id) is read in pieces; the value and its text must be those the sequential
// reader gives each group (under 8 MB, read in sequence) put together in order: a key given
// twice keeps its first place and its last value, index keys come first, and strings that
// look like an entry's boundary stay strings.
void TestQelJSON::groupsInPiecesAsInSequence_data()
{
    QTest::addColumn<bool>("keyed");
    QTest::addColumn<bool>("pretty");
    QTest::addColumn<bool>("keyTwice");
    QTest::addRow("object of groups") << true << false << false;
    QTest::addRow("object of groups, a line a value") << true << true << false;
    QTest::addRow("a group's key given twice") << true << false << true;
    QTest::addRow("array of arrays") << false << false << false;
    QTest::addRow("array of arrays, a line a value") << false << true << false;
}

void TestQelJSON::groupsInPiecesAsInSequence()
{
    QFETCH(bool, keyed);
    QFETCH(bool, pretty);
    QFETCH(bool, keyTwice);
    // Kept as separate texts so that each can be read alone later, small enough for the sequential
    // reader.
    QList<QPair<QByteArray, QByteArray>> groups; // key (none in an array) and text
    qsizetype total = 0;
    for (int g = 0; total < (qsizetype(10) << 20); ++g) {
        QByteArray group = keyed ? "{" : "[";
        for (int r = 0; r < 250; ++r) {
            if (r)
                group += pretty ? ",\n    " : ",";
            // In groups 3, 10, 17 and so on the sixth record has the key 1 in place of a number
            // such as 3005. As an index key it has to move to the front of its group, while the
            // other groups are already in order.
            if (keyed)
                group += "\"" + QByteArray::number(g % 7 == 3 && r == 5 ? 1 : g * 1000 + r) + "\": ";
            // In an array the records are arrays too, alike in their brackets to the groups.
            if (keyed)
                group += R"({"v":")" + QByteArray::number(r % 20) + R"(.0.1","dev":)" + (r % 3 ? "false" : "true")
                    + R"(,"note":"}, \"x\": {[\\","deps":{"k":["é",2.5e3,null]}})";
            else
                group += "[" + QByteArray::number(r) + R"(,"], [\\",{"k":["é",2.5e3,null]}])";
        }
        group += keyed ? "}" : "]";
        // The size has to be added before the group is moved into the list.
        total += group.size();
        groups.append({keyed ? "group-" + QByteArray::number(g) : QByteArray(), std::move(group)});
    }
    if (keyTwice)
        groups.append(qMakePair(QByteArray("group-3"), QByteArray(R"({"last":true})")));
    QByteArray text = keyed ? "{" : "[";
    for (qsizetype i = 0; i < groups.size(); ++i) {
        text += i ? (pretty ? ",\n  " : ",") : (pretty ? "\n  " : "");
        if (keyed)
            text += "\"" + groups[i].first + "\": ";
        text += groups[i].second;
    }
    text += pretty ? "\n" : "";
    text += keyed ? "}" : "]";

    QelJSON::Object members;
    QelJSON::Array elements;
    QHash<QString, qsizetype> places;
    for (const auto &[key, group] : groups) {
        // Reading each group by itself gives the reference value. The expected document is then
        // put together by hand, with repeated keys merged as in checkLargeObject().
        const auto value = QelJSON::parseUtf8(group);
        QVERIFY(value);
        if (!keyed) {
            elements.append(*value);
            continue;
        }
        const QString name = QString::fromUtf8(key);
        if (const auto place = places.constFind(name); place != places.cend()) {
            members[*place].value = *value;
        } else {
            places.insert(name, members.size());
            members.append({QelJSON::Key(name), *value});
        }
    }
    // No sorting is needed here: the outer keys begin with `group-` and none of them is an index.
    const QelJSON expected = keyed ? QelJSON(members) : QelJSON(elements);
    const auto parsed = QelJSON::parseUtf8(text);
    QVERIFY(parsed);
    QVERIFY(*parsed == expected);
    if (keyTwice)
        QCOMPARE(parsed->find(u"group-3")->find(u"last")->toBool(), true);
    const auto parsedText = QelJSON::parse(QString::fromUtf8(text));
    QVERIFY(parsedText && *parsedText == expected);
    if (keyed) {
        // Within a group the index key comes first, as the sequential reader puts it.
        QCOMPARE(parsed->members().front().value.members().front().key, u"0"_qs);
    }

    // The text written in pieces is the text written in sequence, entry by entry.
    for (const bool indented : {true, false}) {
        const std::optional<QByteArrayView> indent = indented ? std::optional<QByteArrayView>("  ") : std::nullopt;
        QByteArray whole = keyed ? "{" : "[";
        // Taken from the parsed value, while the entries are read from the lists built above. That
        // is sound because the two were found equal before this loop.
        const qsizetype count = keyed ? qsizetype(parsed->members().size()) : qsizetype(parsed->items().size());
        for (qsizetype i = 0; i < count; ++i) {
            whole += i ? "," : "";
            whole += indented ? "\n  " : "";
            if (keyed)
                whole += QelJSON::quote(members[i].key.view()).toUtf8() + (indented ? ": " : ":");
            // In the indented form an entry stands one level deep and gets a two-space prefix; the
            // compact form has no lines to put one on.
            QelJSON::writeUtf8(keyed ? members[i].value : elements[i], whole, indent, indented ? QByteArrayView("  ") : QByteArrayView());
        }
        whole += indented ? "\n" : "";
        whole += keyed ? "}" : "]";
        QByteArray out;
        QelJSON::writeUtf8(*parsed, out, indent);
        QVERIFY(out == whole);
        QBuffer device;
        QVERIFY(device.open(QIODevice::WriteOnly));
        QVERIFY(QelJSON::writeUtf8(*parsed, device, indent));
        QVERIFY(device.data() == whole);
    }
}

void TestQelJSON::objectOfObjectsAsJqWritesIt()
{
    // `jq .` and `jq -c .` (jq 1.6) on the same text, without the line feed jq ends with.
    const QByteArray text = R"({"node_modules/a":{"version":"1.2.0","deps":{"b":"^2.0"},"dev":false,"size":1024},)"
                            R"("node_modules/b":{"version":"2.0.1","deps":{},"dev":true,"size":0.5,)"
                            R"("tags":["x","\u00e9 \"q\""],"bin":null},"node_modules/c":{},"node_modules/d":[]})";
    const QByteArray jqPretty = "{\n  \"node_modules/a\": {\n    \"version\": \"1.2.0\",\n    \"deps\": {\n"
                                "      \"b\": \"^2.0\"\n    },\n    \"dev\": false,\n    \"size\": 1024\n  },\n"
                                "  \"node_modules/b\": {\n    \"version\": \"2.0.1\",\n    \"deps\": {},\n"
                                "    \"dev\": true,\n    \"size\": 0.5,\n    \"tags\": [\n      \"x\",\n"
                                "      \"\xC3\xA9 \\\"q\\\"\"\n    ],\n    \"bin\": null\n  },\n"
                                "  \"node_modules/c\": {},\n  \"node_modules/d\": []\n}";
    const QByteArray jqCompact = R"({"node_modules/a":{"version":"1.2.0","deps":{"b":"^2.0"},"dev":false,"size":1024},)"
                                 R"("node_modules/b":{"version":"2.0.1","deps":{},"dev":true,"size":0.5,)"
                                 "\"tags\":[\"x\",\"\xC3\xA9 \\\"q\\\"\"],\"bin\":null},\"node_modules/c\":{},\"node_modules/d\":[]}";
    const auto value = QelJSON::parseUtf8(text);
    QVERIFY(value);
    QByteArray pretty, compact;
    QelJSON::writeUtf8(*value, pretty, QByteArrayView("  "));
    QelJSON::writeUtf8(*value, compact);
    QCOMPARE(pretty, jqPretty);
    QCOMPARE(compact, jqCompact);
}

// A string of megabytes is read and written in stretches side by side; it reads and writes
// as the same text repeated in short strings does, wherever the stretches are cut (through
// escapes, surrogate pairs and UTF-8 sequences, sound or not).
void TestQelJSON::longStrings_data()
{
    // A piece must not join up with the copy that follows it: no half pair or cut-off byte
    // sequence at its end may be completed by the next beginning. Otherwise the long string would
    // differ from its parts repeated.
    QTest::addColumn<QByteArray>("piece");
    QTest::addRow("plain ASCII") << QByteArray("plain words and more words ");
    QTest::addRow("escapes") << QByteArray(R"(caf\u00e9 \"q\" \\ \n\t/\/ \b\f\r )");
    QTest::addRow("raw UTF-8") << QByteArray("\xE6\x9D\xB1\xE4\xBA\xAC na\xC3\xAFve \xF0\x9F\x98\x80 ");
    QTest::addRow("surrogate pair escapes") << QByteArray(R"(\ud83d\ude00 pair )");
    // Three broken cases: a high half before a letter, a low half without a high one, and a high
    // half at the end before the letter A. Each is followed by an ordinary character that has to
    // survive.
    QTest::addRow("lone surrogates") << QByteArray(R"(x\ud800y\udc00z\ud83dA )");
    QTest::addRow("invalid UTF-8") << QByteArray("a\xC3(b\xE6\x9D c\xF0\x9F\x98 d\xFF\xED\xA0\x80 ");
    QTest::addRow("nothing but escapes") << QByteArray(R"(\n\t\\\"\n\t\\\")");
    QTest::addRow("escape after UTF-8") << QByteArray("\xE6\x9D\xB1\\n\xF0\x9F\x98\x80\\u00e9");
}

void TestQelJSON::longStrings()
{
    QFETCH(QByteArray, piece);
    const auto shortValue = QelJSON::parseUtf8('"' + piece + '"');
    QVERIFY(shortValue);
    QByteArray shortWritten;
    QelJSON::writeUtf8(*shortValue, shortWritten);
    const QByteArray shortInner = shortWritten.mid(1, shortWritten.size() - 2);
    // Makes the string at least 2 MB long. For the 27 bytes of the first row this gives 77,673
    // repetitions and 2,097,171 bytes.
    const qsizetype count = (qsizetype(1) << 21) / piece.size() + 1;
    const QByteArray text = R"({"a":")" + piece.repeated(count) + R"("})";

    const auto value = QelJSON::parseUtf8(text);
    QVERIFY(value);
    const QelJSON *a = value->find(u"a");
    QVERIFY(a);
    // toString() of the short value, repeated, is what a reader working in one stretch would
    // produce. A cut through an escape or a byte sequence would show up as a difference.
    QCOMPARE(a->toString(), shortValue->toString().repeated(count));

    const QByteArray compact = R"({"a":")" + shortInner.repeated(count) + R"("})";
    const QByteArray pretty = "{\n  \"a\": \"" + shortInner.repeated(count) + "\"\n}";
    QByteArray written;
    QelJSON::writeUtf8(*value, written);
    QCOMPARE(written, compact);
    written.clear();
    QelJSON::writeUtf8(*value, written, QByteArrayView("  "));
    QCOMPARE(written, pretty);
    for (const bool indented : {false, true}) {
        QBuffer device;
        QVERIFY(device.open(QIODevice::WriteOnly));
        QVERIFY(QelJSON::writeUtf8(*value, device, indented ? std::optional<QByteArrayView>("  ") : std::nullopt));
        QCOMPARE(device.data(), indented ? pretty : compact);
    }
    QString utf16;
    QelJSON::write(*value, utf16);
    QCOMPARE(utf16, QString::fromUtf8(compact));
}

// Faults past the first megabytes of a string are found and placed as in a short one.
void TestQelJSON::longStringErrors_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<qsizetype>("offset"); // of the reported position within `fault`
    QTest::addColumn<QString>("phrase");
    const QString ascii = QStringLiteral("words \\n and \\\"more\\\" ").repeated(60000);
    const QString accented = QString::fromUtf8("caf\xC3\xA9 \xE6\x9D\xB1\xE4\xBA\xAC \\t ").repeated(120000);
    for (const auto &[name, before] : {std::pair{"ASCII", ascii}, std::pair{"accented", accented}}) {
        QTest::addRow("%s: bad escape", name) << before << u"\\x rest\"]"_qs << qsizetype(1)
                                              << u"Bad escaped character"_qs;
        QTest::addRow("%s: bad unicode escape", name) << before << u"\\u12G4\"]"_qs << qsizetype(2)
                                                      << u"Bad Unicode escape"_qs;
        // The first half of the pair is sound and takes six characters. The fault is placed at the
        // first digit of the second half, two further on, which gives 8.
        QTest::addRow("%s: bad low half of a pair", name) << before << u"\\ud83d\\uZZZZ\"]"_qs << qsizetype(8)
                                                          << u"Bad Unicode escape"_qs;
        QTest::addRow("%s: control character", name) << before << u"\u0001\"]"_qs << qsizetype(0)
                                                     << u"Bad control character in string literal"_qs;
        // The place reported is the end of the text, four characters past the start of `tail`. A
        // text that ends in a backslash is treated alike.
        QTest::addRow("%s: unterminated", name) << before << u"tail"_qs << qsizetype(4)
                                                << u"Unterminated string"_qs;
        QTest::addRow("%s: backslash at the end", name) << before << u"\\"_qs << qsizetype(1)
                                                        << u"Unterminated string"_qs;
    }
}

void TestQelJSON::longStringErrors()
{
    QFETCH(QString, before);
    QFETCH(QString, fault);
    QFETCH(qsizetype, offset);
    QFETCH(QString, phrase);
    const QString text = u"[\""_qs + before + fault;
    // The 2 covers the opening bracket and the quote in front of the string.
    const qsizetype position = 2 + before.size() + offset;
    QCOMPARE(errorOf(text), phrase + u" in JSON at position "_qs + QString::number(position) + u" (line 1 column "_qs
                                + QString::number(position + 1) + u')');
}

void TestQelJSON::cancellation()
{
    HostPlatform::CancellationToken token;
    HostPlatform::CancellationScope scope(token);
    token.cancel();
    // The text is far too short for any check made at intervals, so the token must be looked at
    // even for a tiny document.
    QVERIFY_THROWS_EXCEPTION(HostPlatform::Cancelled, QelJSON::parse(u"[1,2,3]"));
    // One string of 20,000 characters: the reader must also stop when it spends its time inside a
    // single token.
    const QString longString = u'"' + QString(20000, u'a') + u'"';
    QVERIFY_THROWS_EXCEPTION(HostPlatform::Cancelled, QelJSON::parse(longString));
}

// Unlike the other two test programs this one gets an application object without a user interface.
QTEST_GUILESS_MAIN(TestQelJSON)
#include "tst_qeljson.moc"
