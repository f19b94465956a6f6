/*
 * Checks how single records are completed and written out again. Small steps come first:
 * completing a field name, completing a level and giving a bare text its type. completeRecords is
 * then tested on whole texts, where it returns the new text or nothing and adds its corrections to
 * a list owned by the caller. The last tests take the loose parser, the search for a key's colon,
 * the serializer and the field order one by one.
 */
#include "Engines/Paste/OCRRepair.h"

#include <QtTest>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;
using HostPlatform::JsonValue;
using OCRRepair::Record;

Q_DECLARE_METATYPE(HostPlatform::JsonValue)

class TestOCRRepairRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void completeKey_data();
    void completeKey();
    void completeLevel_data();
    void completeLevel();
    void typedValue_data();
    void typedValue();
    void completeRecords_data();
    void completeRecords();
    void strictLevelCompletionRewritesTheLine();
    void looseRecordKeepsCommasInsideValues();
    void looseRecordSplitsKeyFromQuotedValue();
    void serializeRecord();
    void fieldOrderFallsBackToShorterNames();
};

// A name is completed only when few letters are missing: two are added for lev, grpc.meth and m.
// Names that need four or nine more stay as read.
void TestOCRRepairRecords::completeKey_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("completed");
    QTest::addRow("lev") << u"lev"_s << u"level"_s;
    QTest::addRow("duration_m") << u"duration_m"_s << u"duration_ms"_s;
    QTest::addRow("grpc.meth") << u"grpc.meth"_s << u"grpc.method"_s;
    QTest::addRow("tim") << u"tim"_s << u"time"_s;
    // Even a single letter is completed, so short names are not held back by a minimum length as
    // levels are.
    QTest::addRow("t") << u"t"_s << u"ts"_s;
    QTest::addRow("m") << u"m"_s << u"msg"_s;
    QTest::addRow("mes stays, four longer") << u"mes"_s << u"mes"_s;
    QTest::addRow("gr stays, nine long") << u"gr"_s << u"gr"_s;
    QTest::addRow("unknown") << u"zebra"_s << u"zebra"_s;
}

void TestOCRRepairRecords::completeKey()
{
    QFETCH(QString, name);
    QFETCH(QString, completed);
    QCOMPARE(OCRRepair::completeKey(name), completed);
}

// The columns hold JSON values and not strings, because a level may also be a number, which comes
// back unchanged.
void TestOCRRepairRecords::completeLevel_data()
{
    QTest::addColumn<JsonValue>("value");
    QTest::addColumn<JsonValue>("completed");
    QTest::addRow("war") << JsonValue(u"war"_s) << JsonValue(u"warn"_s);
    QTest::addRow("warni") << JsonValue(u"warni"_s) << JsonValue(u"warning"_s);
    // ERR in capitals gives ERROR, but the mixed Err gives error in lower case.
    QTest::addRow("ERR") << JsonValue(u"ERR"_s) << JsonValue(u"ERROR"_s);
    QTest::addRow("Err") << JsonValue(u"Err"_s) << JsonValue(u"error"_s);
    QTest::addRow("crit stays, four longer") << JsonValue(u"crit"_s) << JsonValue(u"crit"_s);
    // Nothing is missing in this word; the colon after it is removed.
    QTest::addRow("error with a colon") << JsonValue(u"error:"_s) << JsonValue(u"error"_s);
    // Two letters are too few here, while war with three is completed.
    QTest::addRow("two letters") << JsonValue(u"wa"_s) << JsonValue(u"wa"_s);
    QTest::addRow("a number") << JsonValue(3) << JsonValue(3);
}

void TestOCRRepairRecords::completeLevel()
{
    QFETCH(JsonValue, value);
    QFETCH(JsonValue, completed);
    QCOMPARE(OCRRepair::completeLevel(value), completed);
}

// Text from a record that is not valid JSON gets its type here. Quotes and a trailing comma are
// dropped, true and null are known in any mix of capitals, and what fits no other type stays a
// string.
void TestOCRRepairRecords::typedValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<JsonValue>("value");
    QTest::addRow("single quoted") << u"'abc'"_s << JsonValue(u"abc"_s);
    QTest::addRow("integer and a comma") << u"42,"_s << JsonValue(42);
    QTest::addRow("TRUE") << u"TRUE"_s << JsonValue(true);
    QTest::addRow("Null") << u"Null"_s << JsonValue(nullptr);
    QTest::addRow("1.5") << u"1.5"_s << JsonValue(1.5);
    QTest::addRow("bare word") << u"GetUser"_s << JsonValue(u"GetUser"_s);
    // The lowest 64-bit integer is written as a subtraction, because C++ reads the minus sign
    // apart from the number, and 9223372036854775808 alone does not fit a signed 64-bit type.
    // Reading it as a double would lose digits.
    QTest::addRow("64-bit integer") << u"-9223372036854775808"_s << JsonValue(qint64(-9223372036854775807LL - 1));
    // The image showed the hexadecimal text, not the number it stands for.
    QTest::addRow("hexadecimal stays text") << u"0x7f3a"_s << JsonValue(u"0x7f3a"_s);
}

void TestOCRRepairRecords::typedValue()
{
    QFETCH(QString, text);
    QFETCH(JsonValue, value);
    QCOMPARE(OCRRepair::typedValue(text), value);
}

void TestOCRRepairRecords::completeRecords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result"); // null: nothing returned
    QTest::addColumn<QStringList>("noteValues");
    // The name lev could be completed, but a single line is not enough to act on.
    QTest::addRow("one line") << u"{\"lev\":\"info\",\"msg\":\"a\"}"_s << QString() << QStringList{};
    // One record in three lines is too few, so the title and footer keep the text from being
    // treated as a log.
    QTest::addRow("fewer than half records")
        << u"title\n{\"lev\":\"info\",\"msg\":\"a\"}\nfooter"_s << QString() << QStringList{};
    // Only the changed line is written again, without spaces. The second line keeps its own. The
    // note carries the new name, not the old one.
    QTest::addRow("field name cut short")
        << u"{\"lev\": \"info\", \"msg\": \"a\"}\n{\"level\": \"warn\", \"msg\": \"b\"}"_s
        << u"{\"level\":\"info\",\"msg\":\"a\"}\n{\"level\": \"warn\", \"msg\": \"b\"}"_s << QStringList{u"level"_s};
    // The missing comma makes the first line invalid JSON, so it is read by the loose parser. The
    // note is for the level alone; mending the comma adds none.
    QTest::addRow("comma missing, level cut short")
        << u"{\"level\": \"warni\" \"msg\": \"disk low\"}\n{\"level\": \"info\", \"msg\": \"b\"}"_s
        << u"{\"level\":\"warning\",\"msg\":\"disk low\"}\n{\"level\": \"info\", \"msg\": \"b\"}"_s
        << QStringList{u"warning"_s};
    // Both records have just one field, and such records are not changed, although lev would be
    // completed in a longer one.
    QTest::addRow("one field never changes")
        << u"{\"lev\": \"info\"}\n{\"lev\": \"warn\"}"_s << QString() << QStringList{};
    // With nothing to complete the answer is no text at all, so blank lines and indentation cannot
    // be lost on the way.
    QTest::addRow("nothing to complete, blank lines and indentation")
        << u"  {\"level\": \"info\", \"msg\": \"a\"}\n\n  {\"level\": \"warn\", \"msg\": \"b\"}"_s << QString()
        << QStringList{};
    // The line is rewritten because of its quotes, which gives no note. The comma inside a, b must
    // not split the value.
    QTest::addRow("single quotes and a comma inside a value")
        << u"{'level': 'info', 'msg': 'a, b'}\n{\"level\": \"warn\", \"msg\": \"c\"}"_s
        << u"{\"level\":\"info\",\"msg\":\"a, b\"}\n{\"level\": \"warn\", \"msg\": \"c\"}"_s << QStringList{};
    // A bare 0x7f3a is not valid JSON. It is kept as text, so the rewritten line has it in quotes.
    QTest::addRow("hexadecimal value of a loose line")
        << u"{\"addr\": 0x7f3a, 'level': 'info'}\n{\"addr\": \"0x1\", \"level\": \"info\"}"_s
        << u"{\"addr\":\"0x7f3a\",\"level\":\"info\"}\n{\"addr\": \"0x1\", \"level\": \"info\"}"_s << QStringList{};
    // A field name split at its underscore is still JSON and no cut-short name: the
    // comparison with the other records mends it.
    QTest::addRow("key split at its underscore")
        << u"{\"level\":\"info\",\"duration _ms\":12}\n{\"level\":\"info\",\"duration_ms\":9}"_s
        << QString() << QStringList{};
}

void TestOCRRepairRecords::completeRecords()
{
    QFETCH(QString, text);
    QFETCH(QString, result);
    QFETCH(QStringList, noteValues);
    // A note that is already in the list shows that completeRecords appends and neither clears the
    // list nor inserts at its front.
    const OCRNote earlier{OCRNote::Kind::uncertain, std::nullopt, u"x"_s, u"earlier"_s};
    QList<OCRNote> notes{earlier};
    // This call fills the list, so the checks of the notes have to come after it. A null result
    // column stands for nothing returned.
    QCOMPARE(OCRRepair::completeRecords(text, notes), result.isNull() ? std::nullopt : std::optional(result));
    QCOMPARE(notes.first(), earlier);
    QStringList values;
    // Starts at 1 to pass over the earlier note, which is of the other kind.
    for (qsizetype i = 1; i < notes.size(); ++i) {
        QCOMPARE(notes.at(i).kind, OCRNote::Kind::corrected);
        values.append(notes.at(i).value);
    }
    QCOMPARE(values, noteValues);
}

// Here the line is valid JSON from the start, so it is the completed level alone that causes the
// rewriting.
void TestOCRRepairRecords::strictLevelCompletionRewritesTheLine()
{
    QList<OCRNote> notes;
    const auto result = OCRRepair::completeRecords(
        u"{\"level\": \"warni\", \"msg\": \"a\"}\n{\"level\": \"info\", \"msg\": \"b\"}"_s, notes);
    QCOMPARE(result, u"{\"level\":\"warning\",\"msg\":\"a\"}\n{\"level\": \"info\", \"msg\": \"b\"}"_s);
    QCOMPARE(notes.size(), 1);
    QCOMPARE(notes.first().field, u"level"_s);
    QCOMPARE(notes.first().reason, u"Level read as “warni”; completed to “warning”."_s);
}

void TestOCRRepairRecords::looseRecordKeepsCommasInsideValues()
{
    // The comma between the two entries is missing, while the value has two of its own. The parser
    // has to go by the quotes and not by the commas.
    const auto record = OCRRepair::parseLooseRecord(u"{\"msg\": \"a, b, c\" \"n\": 3}");
    // QVERIFY leaves the function on failure, so the lines below do not use an empty result.
    QVERIFY(record);
    QCOMPARE(record->find(u"msg"_s)->toString(), u"a, b, c"_s);
    QCOMPARE(*record->find(u"n"_s), JsonValue(3));
    // Without an opening brace the text is no record, even in the loose sense.
    QVERIFY(!OCRRepair::parseLooseRecord(u"msg: 1"));
}

void TestOCRRepairRecords::looseRecordSplitsKeyFromQuotedValue()
{
    // The first entry has no colon between its key and its value, and the second has one too many.
    const auto record = OCRRepair::parseLooseRecord(u"{\"level\" \"info\", \"a\": \"b\" : 2}");
    QVERIFY(record);
    QCOMPARE(*record->find(u"level"_s), JsonValue(u"info"_s));
    // A value that is itself a key and a value: the entry's own key is dropped.
    QCOMPARE(*record->find(u"b"_s), JsonValue(2));
    QVERIFY(!record->contains(u"a"_s));
    // Index 5 is the colon after the closing quote and two spaces. In the next line the closing
    // quote is missing and the colon is found at 4. With no colon at all there is no index.
    QCOMPARE(OCRRepair::keySeparatorIndex(u"\"a\"  : 1"), qsizetype(5));
    QCOMPARE(OCRRepair::keySeparatorIndex(u"\"a x: 1"), qsizetype(4));
    QCOMPARE(OCRRepair::keySeparatorIndex(u"\"a\" 1"), std::nullopt);
}

void TestOCRRepairRecords::serializeRecord()
{
    Record record;
    record.set(u"path"_s, u"/v1/users"_s);
    record.set(u"n"_s, 7);
    // The list of names decides the order, not the order of the set calls: path was set first but
    // comes last. The slash is written without a backslash.
    QCOMPARE(OCRRepair::serializeRecord(record, {u"n"_s, u"path"_s}), u"{\"n\":7,\"path\":\"/v1/users\"}"_s);
    // Fields that are not listed are left out without an error, but a listed name that the record
    // lacks gives no result.
    QCOMPARE(OCRRepair::serializeRecord(record, {}), u"{}"_s);
    QCOMPARE(OCRRepair::serializeRecord(record, {u"missing"_s}), std::nullopt);
    // JSON has no way to write NaN, so the whole record is refused and the field is not replaced
    // or dropped.
    record.set(u"nan"_s, std::numeric_limits<double>::quiet_NaN());
    QCOMPARE(OCRRepair::serializeRecord(record, {u"nan"_s}), std::nullopt);
}

// The line says lev where the record already says level, so level is found through its shorter
// form and comes before msg. The names a and z do not occur in the line; they follow in
// alphabetical order, although z was set first.
void TestOCRRepairRecords::fieldOrderFallsBackToShorterNames()
{
    Record record;
    record.set(u"msg"_s, 1);
    record.set(u"level"_s, 2);
    record.set(u"z"_s, 3);
    record.set(u"a"_s, 4);
    QCOMPARE(OCRRepair::fieldOrder(record, u"{\"lev\":2,\"msg\":1}"), (QStringList{u"level"_s, u"msg"_s, u"a"_s, u"z"_s}));
}

QTEST_GUILESS_MAIN(TestOCRRepairRecords)
#include "tst_OCRRepairRecords.moc"
