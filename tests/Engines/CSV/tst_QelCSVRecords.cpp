/*
 * Checks splitCSVRecords() in two ways: against records written out by hand and, where a row
 * allows it, against what pythonCSVRecords() gives for the same text. Each test method runs once
 * per row of the _data method that shares its name, fetching the columns by name and type. The
 * failure rows pin the whole message, including a character position that counts from 1.
 */
#include "Engines/CSV/QelCSVRecords.h"

#include "Support/PythonCSV.h"

#include <QTest>

using namespace DesktopWorkspace;

using Records = QList<QStringList>;

class TestQelCSVRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void split_data();
    void split();
    void failures_data();
    void failures();
};

// The records Python's csv module reads, but where a quote or a delimiter carries a
// combining mark: Python reads code points, the reader user-perceived characters.
void TestQelCSVRecords::split_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("delimiter");
    QTest::addColumn<Records>("records");
    // False where the two readers differ by design; split() then stops after the hand-written
    // records.
    QTest::addColumn<bool>("asPython");
    const QChar comma = u',';
    QTest::addRow("empty text") << "" << comma << Records{} << true;
    QTest::addRow("CR LF") << "a,b\r\nc,d" << comma << Records{{"a", "b"}, {"c", "d"}} << true;
    QTest::addRow("final break") << "a,b\r\nc,d\r\n" << comma << Records{{"a", "b"}, {"c", "d"}} << true;
    // The first of the two breaks ends the record, the second ends an empty line, which makes a
    // record with no fields. The single final break in the row above adds nothing.
    QTest::addRow("two final breaks") << "a,b\r\nc,d\n\n" << comma << Records{{"a", "b"}, {"c", "d"}, {}} << true;
    QTest::addRow("blank line inside") << "a\n\nb" << comma << Records{{"a"}, {}, {"b"}} << true;
    // A quoted empty field makes a record holding one empty string, unlike the blank line above,
    // whose record has no fields at all.
    QTest::addRow("empty quoted line") << "a\n\"\"\nb" << comma << Records{{"a"}, {""}, {"b"}} << true;
    QTest::addRow("quoted comma, quote, break") << "\"x,\"\"y\"\"\nz\",w" << comma << Records{{"x,\"y\"\nz", "w"}} << true;
    QTest::addRow("CR LF inside quotes stays") << "\"x\r\ny\rz\",w\r\n" << comma << Records{{"x\r\ny\rz", "w"}} << true;
    QTest::addRow("spaces stay") << " a , b " << comma << Records{{" a ", " b "}} << true;
    QTest::addRow("tab leaves commas") << "a,b\tc" << QChar(u'\t') << Records{{"a,b", "c"}} << true;
    QTest::addRow("VT and FF are text") << "a\vb\fc" << comma << Records{{"a\vb\fc"}} << true;
    QTest::addRow("NEL, LS and PS are text") << "a\u0085b\u2028c\u2029d" << comma << Records{{"a\u0085b\u2028c\u2029d"}} << true;
    QTest::addRow("lone CR") << "a\rb" << comma << Records{{"a"}, {"b"}} << true;
    QTest::addRow("trailing delimiter") << "a," << comma << Records{{"a", ""}} << true;
    QTest::addRow("empty quoted") << "\"\",x" << comma << Records{{"", "x"}} << true;
    // U+037E GREEK QUESTION MARK is canonically the semicolon, yet another character.
    QTest::addRow("canonical delimiter") << "a\u037eb" << QChar(u';') << Records{{"a\u037eb"}} << true;
    // The comma and U+0301 form one user-perceived character, which differs from the plain comma,
    // so the text stays a single field.
    QTest::addRow("delimiter with a mark") << "a,\u0301b" << comma << Records{{"a,\u0301b"}} << false;
}

void TestQelCSVRecords::split()
{
    QFETCH(QString, text);
    QFETCH(QChar, delimiter);
    QFETCH(Records, records);
    QFETCH(bool, asPython);
    const auto split = splitCSVRecords(text, delimiter);
    // The condition keeps error() from being called on a result that holds records.
    QVERIFY2(split, split ? "" : qPrintable(split.error().message));
    QCOMPARE(*split, records);
    // The hand-written records are compared first, so without python3 a wrong split still fails
    // and just the second opinion is skipped.
    if (!asPython)
        return;
    const auto python = pythonCSVRecords(text, delimiter);
    if (!python)
        QSKIP("python3 is not installed");
    QCOMPARE(*split, *python);
}

void TestQelCSVRecords::failures_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::addRow("unclosed") << "a,\"b" << "Unclosed quoted field.";
    // The quote, the letter and the closing quote are characters 1 to 3, so the blank is character
    // 4.
    QTest::addRow("space after closing quote") << "\"a\" ,b" << "Unexpected text after a quoted field at character 4.";
    QTest::addRow("quote inside a field") << "ab\"c" << "Unexpected text after a quoted field at character 3.";
    // CR LF and a letter with its mark are one character each, so positions count them once.
    QTest::addRow("positions in characters") << "e\u0301\r\n\"x\"y" << "Unexpected text after a quoted field at character 6.";
    // The opening quote, the letter, both quotes of the pair and the closing quote take 1 to 5,
    // which puts the b at 6.
    QTest::addRow("doubled quote counts twice") << "\"a\"\"\"b" << "Unexpected text after a quoted field at character 6.";
}

void TestQelCSVRecords::failures()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    const auto split = splitCSVRecords(text, u',');
    // QVERIFY leaves the method when it fails, so the error below is read from a failed split
    // only.
    QVERIFY(!split);
    QCOMPARE(split.error().message, message);
}

QTEST_APPLESS_MAIN(TestQelCSVRecords)
#include "tst_QelCSVRecords.moc"
