/*
 * Checks the repairs that come before any comparison of records: removing line numbers, quoting
 * key=value lines again, and replacing look-alike letters, wrong brackets and lost quotes. The
 * first two take the whole text, because they act only when enough of its lines have the same
 * form. The other three take one line. All of them return a plain string, so a row that must not
 * change has the same text in both columns.
 */
#include "Engines/Paste/OCRRepair.h"

#include <QtTest>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;

namespace {

// Puts a number and two spaces before the first lines only, as many as the second argument says.
// With 0 there it gives the text expected once the numbers are gone.
QString records(int count, int numbered)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append((i < numbered ? QString::number(i + 1) + u"  "_s : QString()) + u"{\"n\": "_s + QString::number(i)
                     + u'}');
    return lines.join(u'\n');
}

} // namespace

class TestOCRRepairLines : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fixNumberedLines_data();
    void fixNumberedLines();
    void fixKeyValueLines_data();
    void fixKeyValueLines();
    void replaceLookalikes_data();
    void replaceLookalikes();
    void fixRecordBrackets_data();
    void fixRecordBrackets();
    void fixRecordLine_data();
    void fixRecordLine();
};

void TestOCRRepairLines::fixNumberedLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fixed");
    // A single line cannot show that the text is numbered, so 12 stays.
    QTest::addRow("one record line") << u"12 {\"a\": 1}"_s << u"12 {\"a\": 1}"_s;
    // Six numbered lines of ten are enough to remove the numbers, and five of ten in the next row
    // are not.
    QTest::addRow("six of ten numbered") << records(10, 6) << records(10, 0);
    QTest::addRow("five of ten numbered") << records(10, 5) << records(10, 5);
    // The prefixes l3 and 1O hold a letter in place of a digit. They are removed together with the
    // clean numbers around them.
    QTest::addRow("numbers misread as letters")
        << u"1 {\"a\": 1}\n2 {\"b\": 2}\nl3 {\"c\": 3}\n1O  [\"d\"]\n5 [\"e\"]"_s
        << u"{\"a\": 1}\n{\"b\": 2}\n{\"c\": 3}\n[\"d\"]\n[\"e\"]"_s;
    // A brace must be followed by a quote for the line to take part. The other two lines lose
    // their numbers, and the third is left whole.
    QTest::addRow("no quote after the brace is not counted and keeps its number")
        << u"1 {\"a\": 1}\n2 {\"b\": 2}\n3 {a}"_s << u"{\"a\": 1}\n{\"b\": 2}\n3 {a}"_s;
}

void TestOCRRepairLines::fixNumberedLines()
{
    QFETCH(QString, text);
    QFETCH(QString, fixed);
    QCOMPARE(OCRRepair::fixNumberedLines(text), fixed);
}

void TestOCRRepairLines::fixKeyValueLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fixed");
    // Three of the five lines are key=value lines, and the two blank ones do not weigh against
    // them. Quotes are set afresh: a value with spaces gets them, the single word retry loses
    // them, and so does started, whose quote never closed.
    QTest::addRow("blank lines do not count")
        << u"level=info msg=disk almost full  host=a\n\nlevel=warn msg='retry' host=b\n\nlevel=info msg=\"started host=c"_s
        << u"level=info msg=\"disk almost full\" host=a\n\nlevel=warn msg=retry host=b\n\nlevel=info msg=started host=c"_s;
    // The text a=b c=d inside a key would look like two pairs. The line starts as a record, so
    // even its double space is kept.
    QTest::addRow("a record line is never regrouped")
        << u"level=info msg=a b\nlevel=info msg=c d\n{\"level\": \"x y\",  \"a=b c=d\": 1}"_s
        << u"level=info msg=\"a b\"\nlevel=info msg=\"c d\"\n{\"level\": \"x y\",  \"a=b c=d\": 1}"_s;
    // The tab stays inside the value. Quotes are added around it, and the space between b and c is
    // kept as well.
    QTest::addRow("a tab is no separator")
        << u"level=info msg=a\tb c\nlevel=info msg=x"_s << u"level=info msg=\"a\tb c\"\nlevel=info msg=x"_s;
    // One key=value line is not enough to go by; in the next row two of five are too few as well.
    QTest::addRow("one key=value line") << u"level=info msg=a b\nplain text"_s << u"level=info msg=a b\nplain text"_s;
    QTest::addRow("too few key=value lines")
        << u"level=info msg=a b\nlevel=info msg=c\nprose\nprose\nprose"_s
        << u"level=info msg=a b\nlevel=info msg=c\nprose\nprose\nprose"_s;
}

void TestOCRRepairLines::fixKeyValueLines()
{
    QFETCH(QString, text);
    QFETCH(QString, fixed);
    QCOMPARE(OCRRepair::fixKeyValueLines(text), fixed);
}

void TestOCRRepairLines::replaceLookalikes_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("replaced");
    // The escape is a Cyrillic letter that looks like c, alone among Latin letters. The next row
    // is Russian throughout and must not be touched.
    QTest::addRow("one Cyrillic es") << u"{\"servi\u0441e\": \"api\"}"_s << u"{\"service\": \"api\"}"_s;
    QTest::addRow("Russian") << u"\u041F\u0440\u0438\u0432\u0435\u0442 \u043C\u0438\u0440"_s
                             << u"\u041F\u0440\u0438\u0432\u0435\u0442 \u043C\u0438\u0440"_s;
    QTest::addRow("spaces only") << u"   "_s << u"   "_s;
    // Two of the 30 characters are foreign, so they are replaced by zeros. In the last row it is
    // two of 13, more than a tenth, and the line stays as it is.
    QTest::addRow("slashed zero") << u"{\"status\": 2\u00D8\u00D8, \"path\": \"/v1\"}"_s
                                  << u"{\"status\": 200, \"path\": \"/v1\"}"_s;
    QTest::addRow("more than a tenth foreign") << u"status=2\u00D8\u00D8 ok"_s << u"status=2\u00D8\u00D8 ok"_s;
}

void TestOCRRepairLines::replaceLookalikes()
{
    QFETCH(QString, line);
    QFETCH(QString, replaced);
    QCOMPARE(OCRRepair::replaceLookalikes(line), replaced);
}

void TestOCRRepairLines::fixRecordBrackets_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("fixed");
    // The indentation goes together with the wrong brackets. A line that is not recognized keeps
    // its leading space, as a later row shows.
    QTest::addRow("parentheses") << u"  (\"a\": 1)"_s << u"{\"a\": 1}"_s;
    // The opening parenthesis is replaced, but the last bracket stays, because the line also holds
    // an array and the bracket could belong to it.
    QTest::addRow("square bracket with an array") << u"(\"a\": [1, 2]]"_s << u"{\"a\": [1, 2]]"_s;
    QTest::addRow("square bracket opening") << u"['a': 1]"_s << u"{'a': 1}"_s;
    QTest::addRow("closing parenthesis") << u"{\"a\": 1)"_s << u"{\"a\": 1}"_s;
    // Without a colon after the quoted word this may be ordinary text in parentheses, so nothing
    // changes.
    QTest::addRow("no key after the quote") << u" (\"a\" 1)"_s << u" (\"a\" 1)"_s;
    QTest::addRow("a letter after the parenthesis") << u"(a: 1)"_s << u"(a: 1)"_s;
}

void TestOCRRepairLines::fixRecordBrackets()
{
    QFETCH(QString, line);
    QFETCH(QString, fixed);
    QCOMPARE(OCRRepair::fixRecordBrackets(line), fixed);
}

void TestOCRRepairLines::fixRecordLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("fixed");
    QTest::addRow("square bracket closing") << u"{\"a\": 1]"_s << u"{\"a\": 1}"_s;
    QTest::addRow("array kept") << u"{\"a\": [1]]"_s << u"{\"a\": [1]]"_s;
    QTest::addRow("single quotes") << u"{'a': 'b', 'c': 'd'}"_s << u"{\"a\": \"b\", \"c\": \"d\"}"_s;
    // The quote before b is mended although the colon is missing too. The colon is not added here,
    // and both spaces stay.
    QTest::addRow("value quote after spaces") << u"{\"a\"  'b\"}"_s << u"{\"a\"  \"b\"}"_s;
    // The spaces before the colon stand where the closing quote should be, so the quote replaces
    // them.
    QTest::addRow("key quote lost") << u"{\"level  : \"info\"}"_s << u"{\"level\": \"info\"}"_s;
    // The space before the comma is where the quote was. It is replaced, not kept, so the value is
    // info without a trailing space.
    QTest::addRow("value quote read as a space") << u"{\"a\": \"info , \"b\": 1}"_s << u"{\"a\": \"info\", \"b\": 1}"_s;
    // A number follows the unclosed name, so both the quote and the colon can be put back between
    // them.
    QTest::addRow("key quote and colon lost") << u"{\"a\": 1, \"took 15}"_s << u"{\"a\": 1, \"took\": 15}"_s;
    QTest::addRow("doubled opening quote") << u"{\"a\": \"\"info\"}"_s << u"{\"a\": \"info\"}"_s;
    // The line has no opening brace, so even its single quotes are kept.
    QTest::addRow("not a record") << u"'a': 'b'"_s << u"'a': 'b'"_s;
}

void TestOCRRepairLines::fixRecordLine()
{
    QFETCH(QString, line);
    QFETCH(QString, fixed);
    QCOMPARE(OCRRepair::fixRecordLine(line), fixed);
}

QTEST_GUILESS_MAIN(TestOCRRepairLines)
#include "tst_OCRRepairLines.moc"
