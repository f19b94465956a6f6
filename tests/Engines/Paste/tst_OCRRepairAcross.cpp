/*
 * Checks the repairs that need several log records at once. repairAcrossRecords takes the text and
 * two sets of doubtful values, and returns the text with misread field names corrected plus a list
 * of notes. The helpers for value shapes, stray marks and edit distance are tested directly first.
 * After them one table looks at the notes alone, another at the rewritten text and a filtered
 * count of notes, and the last test at text that needs no repair.
 */
#include "Engines/Paste/OCRRepair.h"

#include <QtTest>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;
using HostPlatform::JsonValue;
using Kind = OCRNote::Kind;

// The macro specializes a Qt template, so it stands outside any namespace and spells the type in
// full, in spite of the using lines above.
Q_DECLARE_METATYPE(HostPlatform::JsonValue)
Q_DECLARE_METATYPE(WorkspaceFeature::OCRNote)

namespace {

// Fills OCRNote by position. The three strings have the same type, so swapping two of them would
// still compile and show up only as failing rows.
OCRNote note(Kind kind, const QString &field, const QString &value, const QString &reason)
{
    return {kind, field, value, reason};
}

QString lines(const QStringList &records)
{
    return records.join(u'\n');
}

} // namespace

// QtTest calls the private slots in the order of declaration. A slot ending in _data is no test
// itself: it fills the table for the slot it is named after, which then runs once for each row.
class TestOCRRepairAcross : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void valueShape_data();
    void valueShape();
    void stripStrayMarks_data();
    void stripStrayMarks();
    void editDistance();
    void notes_data();
    void notes();
    void fieldNamesRewriteTheLine_data();
    void fieldNamesRewriteTheLine();
    void unchangedTextComesBackIdentical();
};

// A shape keeps punctuation, turns each digit into 9 and a whole run of letters into one a. So
// 2024 becomes 9999, while T and GET both become a.
void TestOCRRepairAcross::valueShape_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("shape");
    QTest::addRow("timestamp") << u"2024-01-05T10:22:01Z"_s << u"9999-99-99a99:99:99a"_s;
    QTest::addRow("word") << u"GET"_s << u"a"_s;
    QTest::addRow("duration") << u"12.5ms"_s << u"99.9a"_s;
    QTest::addRow("space") << u"a b"_s << u"text"_s;
    // The limit is 24 characters. At 25 the same run of x counts as free text, just as a value
    // with a space does.
    QTest::addRow("25 characters") << QString(25, u'x') << u"text"_s;
    QTest::addRow("24 characters") << QString(24, u'x') << u"a"_s;
}

void TestOCRRepairAcross::valueShape()
{
    QFETCH(QString, value);
    QFETCH(QString, shape);
    QCOMPARE(OCRRepair::valueShape(value), shape);
}

// The cleaned text and the value to store are separate columns because the type may change: a
// quote followed by 200 gives the text 200 and the number 200.
void TestOCRRepairAcross::stripStrayMarks_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<JsonValue>("stored");
    QTest::addRow("asterisk") << u"*GET"_s << u"method"_s << u"GET"_s << JsonValue(u"GET"_s);
    QTest::addRow("status after a quote") << u"\"200"_s << u"status"_s << u"200"_s << JsonValue(200);
    // Everything up to the colon goes, not just the marks, so the scrap of a key does not end up
    // in the value.
    QTest::addRow("status after a key") << u"code\":200"_s << u"status"_s << u"200"_s << JsonValue(200);
    QTest::addRow("colon and apostrophe") << u"':15"_s << u"took_ms"_s << u"15"_s << JsonValue(15);
    QTest::addRow("closing brace") << u"ok\"}"_s << u"msg"_s << u"ok"_s << JsonValue(u"ok"_s);
    QTest::addRow("opening brace") << u"{{id"_s << u"user"_s << u"id"_s << JsonValue(u"id"_s);
    QTest::addRow("guillemets") << u"\u00BBabc\u00AB"_s << u"a"_s << u"abc"_s << JsonValue(u"abc"_s);
    // With no mark to remove, the value keeps its type: 15 stays text here, while ':15 in the same
    // field becomes a number.
    QTest::addRow("unchanged integer text stays text") << u"15"_s << u"took_ms"_s << u"15"_s << JsonValue(u"15"_s);
}

void TestOCRRepairAcross::stripStrayMarks()
{
    QFETCH(QString, value);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(JsonValue, stored);
    const auto cleaning = OCRRepair::stripStrayMarks(value, field);
    QCOMPARE(cleaning.text, text);
    QCOMPARE(cleaning.value, stored);
}

// Insertions, deletions and substitutions cost one each. From kitten to sitting there are three: k
// to s, e to i, and a g added at the end.
void TestOCRRepairAcross::editDistance()
{
    QCOMPARE(OCRRepair::editDistance(u"lavel", u"level"), 1);
    QCOMPARE(OCRRepair::editDistance(u"", u"abc"), 3);
    QCOMPARE(OCRRepair::editDistance(u"kitten", u"sitting"), 3);
    // One character: an e with its combining accent.
    QCOMPARE(OCRRepair::editDistance(u"cafe\u0301", u"cafe"), 1);
}

// The unclosed and flagged columns hold values, not field names, so a record is marked by the text
// of its value.
void TestOCRRepairAcross::notes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("unclosed");
    QTest::addColumn<QStringList>("flagged");
    QTest::addColumn<QList<OCRNote>>("expected");

    QTest::addRow("one record") << u"{\"level\": \"WARNI\"}"_s << QStringList{} << QStringList{} << QList<OCRNote>{};
    // Two records have the shape 99:99:99 and one has 99:9999. Two of three is not enough here,
    // though three of five is in the next row, so the share alone does not decide.
    QTest::addRow("no consensus of two in three")
        << lines({u"{\"ts\": \"10:22:01\"}"_s, u"{\"ts\": \"10:22:07\"}"_s, u"{\"ts\": \"10:2201\"}"_s}) << QStringList{}
        << QStringList{} << QList<OCRNote>{};
    const QString differs = u"The other records write ts as 2024-01-05T10:22:01Z; this one differs."_s;
    // The first value lacks a hyphen, and the second contains a space, so its shape is text. The
    // example quoted in both reasons is the value of the first record.
    QTest::addRow("shape differs")
        << lines({u"{\"ts\": \"2024-01-05T10:22:01Z\"}"_s, u"{\"ts\": \"2024-01-05T10:22:02Z\"}"_s,
                  u"{\"ts\": \"2024-0105T10:22:03Z\"}"_s, u"{\"ts\": \"2024-01-05T10:22:04Z\"}"_s,
                  u"{\"ts\": \"2024-01-05 10:22\"}"_s})
        << QStringList{} << QStringList{}
        << QList<OCRNote>{note(Kind::uncertain, u"ts"_s, u"2024-0105T10:22:03Z"_s, differs),
                          note(Kind::uncertain, u"ts"_s, u"2024-01-05 10:22"_s, differs)};
    // The msg values split evenly, two with the shape text and two with the shape a, so neither
    // side makes the other an exception.
    QTest::addRow("all agree")
        << lines({u"{\"ts\": \"1\", \"msg\": \"a long free sentence\"}"_s, u"{\"ts\": \"2\", \"msg\": \"short\"}"_s,
                  u"{\"ts\": \"3\", \"msg\": \"x\"}"_s, u"{\"ts\": \"4\", \"msg\": \"another free sentence\"}"_s})
        << QStringList{} << QStringList{} << QList<OCRNote>{};
    // Half the records is too few for a missing b to be reported; three of four is enough in the
    // next row.
    QTest::addRow("field in half the records")
        << lines({u"{\"a\": 1, \"b\": 1}"_s, u"{\"a\": 1, \"b\": 1}"_s, u"{\"a\": 1}"_s, u"{\"a\": 1}"_s}) << QStringList{}
        << QStringList{} << QList<OCRNote>{};
    // The line that is not a record is left out of the count, so the fifth line is record 4. There
    // is no value to show, hence the null string.
    QTest::addRow("missing field")
        << lines({u"{\"a\": 1, \"b\": 1}"_s, u"not a record"_s, u"{\"a\": 1, \"b\": 1}"_s, u"{\"a\": 1, \"b\": 1}"_s,
                  u"{\"a\": 1}"_s})
        << QStringList{} << QStringList{}
        << QList<OCRNote>{note(Kind::uncertain, u"b"_s, QString(), u"“b” could not be read in record 4."_s)};
    // All capitals are kept, but Warni is completed in lower case. Here wa is completed, although
    // completeLevel by itself leaves two letters alone. The single x gets no note.
    QTest::addRow("level completed")
        << lines({u"{\"level\": \"WARNI\"}"_s, u"{\"level\": \"Warni\"}"_s, u"{\"level\": \"wa\"}"_s,
                  u"{\"level\": \"x\"}"_s, u"{\"level\": \"INFO\"}"_s})
        << QStringList{} << QStringList{}
        << QList<OCRNote>{
               note(Kind::corrected, u"level"_s, u"WARNING"_s, u"Level read as “WARNI”; completed to “WARNING”."_s),
               note(Kind::corrected, u"level"_s, u"warning"_s, u"Level read as “Warni”; completed to “warning”."_s),
               note(Kind::corrected, u"level"_s, u"warn"_s, u"Level read as “wa”; completed to “warn”."_s)};
    QTest::addRow("not a log level")
        << lines({u"{\"severity\": \"lvl9\"}"_s, u"{\"severity\": \"info\"}"_s}) << QStringList{} << QStringList{}
        << QList<OCRNote>{note(Kind::uncertain, u"severity"_s, u"lvl9"_s, u"“lvl9” is not a log level; it may be misread."_s)};
    // Numbers and digit strings are judged alike: 2000 has four digits and 42 has two. The word ok
    // has no digits and is not reported.
    QTest::addRow("HTTP status")
        << lines({u"{\"status\": \"2000\"}"_s, u"{\"status\": 42}"_s, u"{\"status\": \"200\"}"_s, u"{\"status\": 404}"_s,
                  u"{\"status\": \"ok\"}"_s})
        << QStringList{} << QStringList{}
        << QList<OCRNote>{
               note(Kind::uncertain, u"status"_s, u"2000"_s, u"An HTTP status has three digits; “2000” may be misread."_s),
               note(Kind::uncertain, u"status"_s, u"42"_s, u"An HTTP status has three digits; “42” may be misread."_s)};
    const QString cutShort = u"The other records have a unit here; this value may be cut short."_s;
    // Since 12 ms and 3s carry units, the bare 120 and the number 7 are suspect. A space before
    // the unit is accepted, but sec is not a known unit and gets its own reason.
    QTest::addRow("duration units")
        << lines({u"{\"duration\": \"120\"}"_s, u"{\"duration\": \"12 ms\"}"_s, u"{\"duration\": \"12 sec\"}"_s,
                  u"{\"duration\": \"3s\"}"_s, u"{\"duration\": 7}"_s})
        << QStringList{} << QStringList{}
        << QList<OCRNote>{note(Kind::uncertain, u"duration"_s, u"120"_s, cutShort),
                          note(Kind::uncertain, u"duration"_s, u"12 sec"_s,
                               u"“12 sec” is not a duration unit; it may be misread."_s),
                          note(Kind::uncertain, u"duration"_s, u"7"_s, cutShort)};
    // The note holds the cleaned value GET. Spaces alone, as around POST, give no note.
    QTest::addRow("stray marks")
        << lines({u"{\"method\": \"*GET\"}"_s, u"{\"method\": \" POST \"}"_s}) << QStringList{} << QStringList{}
        << QList<OCRNote>{note(Kind::uncertain, u"method"_s, u"GET"_s,
                               u"Stray marks around the value were removed; check it."_s)};
    const QString unclosedReason = u"The closing quote was not read; the character before it may be missing."_s;
    // The value bo is in both sets and gets one note, for the missing quote. The value info is
    // unclosed too, yet the level field gets no note for it.
    QTest::addRow("unclosed beats flagged")
        << lines({u"{\"user\": \"bo\", \"level\": \"info\"}"_s, u"{\"user\": \"al\", \"level\": \"info\"}"_s})
        << QStringList{u"bo"_s, u"info"_s} << QStringList{u"bo"_s, u"al"_s}
        << QList<OCRNote>{note(Kind::uncertain, u"user"_s, u"bo"_s, unclosedReason),
                          note(Kind::uncertain, u"user"_s, u"al"_s,
                               u"Another reading of the image has more letters at the end of this value."_s)};
    // The value e2 gets two notes, the level check before the shape check: four records have the
    // shape a, and e2 has a9.
    QTest::addRow("unclosed level value still checked for its shape")
        << lines({u"{\"level\": \"info\"}"_s, u"{\"level\": \"warn\"}"_s, u"{\"level\": \"debug\"}"_s,
                  u"{\"level\": \"info\"}"_s, u"{\"level\": \"e2\"}"_s})
        << QStringList{u"info"_s} << QStringList{}
        << QList<OCRNote>{
               note(Kind::uncertain, u"level"_s, u"e2"_s, u"“e2” is not a log level; it may be misread."_s),
               note(Kind::uncertain, u"level"_s, u"e2"_s, u"The other records write level as info; this one differs."_s)};
}

void TestOCRRepairAcross::notes()
{
    QFETCH(QString, text);
    QFETCH(QStringList, unclosed);
    QFETCH(QStringList, flagged);
    QFETCH(QList<OCRNote>, expected);
    const auto result = OCRRepair::repairAcrossRecords(text, QSet<QString>(unclosed.begin(), unclosed.end()),
                                                       QSet<QString>(flagged.begin(), flagged.end()));
    // Whole lists are compared, so an extra note or a different order fails the row too.
    QCOMPARE(result.notes, expected);
}

// A corrected line is written out again without spaces between its tokens, while the lines around
// it keep theirs. That is why the expected text differs in spacing on one line only.
void TestOCRRepairAcross::fieldNamesRewriteTheLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("repaired");
    QTest::addColumn<int>("corrections");
    QTest::addRow("cut short")
        << lines({u"{\"a\": 1, \"duration\": \"1ms\"}"_s, u"{\"durat\": \"2ms\", \"a\": 2}"_s,
                  u"{\"a\": 3, \"duration\": \"3ms\"}"_s})
        << lines({u"{\"a\": 1, \"duration\": \"1ms\"}"_s, u"{\"duration\":\"2ms\",\"a\":2}"_s,
                  u"{\"a\": 3, \"duration\": \"3ms\"}"_s})
        << 1;
    // The name lavel is one edit from level but not the beginning of it, so the new name cannot be
    // looked up in the old line. The order, a before level, must hold all the same.
    QTest::addRow("one letter off, not in the line")
        << lines({u"{\"level\": \"info\", \"a\": 1}"_s, u"{\"a\": 2, \"lavel\": \"info\"}"_s,
                  u"{\"level\": \"info\", \"a\": 3}"_s})
        << lines({u"{\"level\": \"info\", \"a\": 1}"_s, u"{\"a\":2,\"level\":\"info\"}"_s,
                  u"{\"level\": \"info\", \"a\": 3}"_s})
        << 1;
    // Tesseract splits the underscore of a field name on half the lines.
    QTest::addRow("name split at its underscore")
        << lines({u"{\"ts\":1,\"duration_ms\":12}"_s, u"{\"ts\":2,\"duration _ms\":9}"_s,
                  u"{\"ts\":3,\"duration_ms\":4}"_s})
        << lines({u"{\"ts\":1,\"duration_ms\":12}"_s, u"{\"ts\":2,\"duration_ms\":9}"_s, u"{\"ts\":3,\"duration_ms\":4}"_s})
        << 1;
    // One added letter turns ode into code or mode. With two candidates the name is left as read.
    QTest::addRow("two common names match")
        << lines({u"{\"code\": 1, \"mode\": 1}"_s, u"{\"code\": 1, \"mode\": 1}"_s, u"{\"ode\": 1}"_s})
        << lines({u"{\"code\": 1, \"mode\": 1}"_s, u"{\"code\": 1, \"mode\": 1}"_s, u"{\"ode\": 1}"_s}) << 0;
    // Renaming lev here would give the second record two members called level.
    QTest::addRow("the record has the name already")
        << lines({u"{\"level\": 1}"_s, u"{\"level\": 2, \"lev\": 3}"_s, u"{\"level\": 1}"_s})
        << lines({u"{\"level\": 1}"_s, u"{\"level\": 2, \"lev\": 3}"_s, u"{\"level\": 1}"_s}) << 0;
}

void TestOCRRepairAcross::fieldNamesRewriteTheLine()
{
    QFETCH(QString, text);
    QFETCH(QString, repaired);
    QFETCH(int, corrections);
    const auto result = OCRRepair::repairAcrossRecords(text, {}, {});
    QCOMPARE(result.text, repaired);
    // The list may also hold notes of other kinds, so the start of the reason picks out the
    // renamed fields.
    const auto corrected = std::count_if(result.notes.cbegin(), result.notes.cend(), [](const OCRNote &n) {
        return n.kind == Kind::corrected && n.reason.startsWith(u"Field name read as");
    });
    QCOMPARE(int(corrected), corrections);
}

void TestOCRRepairAcross::unchangedTextComesBackIdentical()
{
    // A carriage return, a blank line, uneven spaces and a brace that never closes must all
    // survive the splitting and joining of lines.
    const QString text = u"title\r\n{\"a\": 1,  \"b\": \"x\"}\n\n{ \"a\": 2, \"b\": \"y\" }\n{broken"_s;
    const auto result = OCRRepair::repairAcrossRecords(text, {}, {});
    QCOMPARE(result.text, text);
    QVERIFY(result.notes.isEmpty());
}

// Expands to main with a QCoreApplication, so no display is needed. The moc output is included
// below it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestOCRRepairAcross)
#include "tst_OCRRepairAcross.moc"
