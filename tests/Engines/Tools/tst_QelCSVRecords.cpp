/*
 * Checks how splitCSVRecords cuts a text into records and fields, and the exact message it gives
 * for a text it refuses. Each test slot takes its rows from the _data slot of the same name and
 * shares nothing with the others. Delimiters, line breaks and error positions are all counted in
 * whole characters as a reader sees them, not in UTF-16 units, and several rows exist just to hold
 * that rule.
 */
#include "Engines/Tools/QelCSVRecords.h"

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

void TestQelCSVRecords::split_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("delimiter");
    QTest::addColumn<Records>("records");
    // Typed as QChar because Qt Test checks a streamed value against its column's type; a bare
    // u',' would be a char16_t.
    const QChar comma = u',';
    // An empty text is one record with one empty field, not an empty list.
    QTest::addRow("empty text") << "" << comma << Records{{""}};
    QTest::addRow("CR LF") << "a,b\r\nc,d" << comma << Records{{"a", "b"}, {"c", "d"}};
    QTest::addRow("final break") << "a,b\r\nc,d\r\n" << comma << Records{{"a", "b"}, {"c", "d"}};
    // Only the very last break closes the text without adding a record; the one before it ends c,d
    // and leaves an empty record.
    QTest::addRow("two final breaks") << "a,b\r\nc,d\n\n" << comma << Records{{"a", "b"}, {"c", "d"}, {""}};
    QTest::addRow("blank line inside") << "a\n\nb" << comma << Records{{"a"}, {""}, {"b"}};
    QTest::addRow("quoted comma, quote, break") << "\"x,\"\"y\"\"\nz\",w" << comma << Records{{"x,\"y\"\nz", "w"}};
    QTest::addRow("spaces stay") << " a , b " << comma << Records{{" a ", " b "}};
    QTest::addRow("tab leaves commas") << "a,b\tc" << QChar(u'\t') << Records{{"a,b", "c"}};
    QTest::addRow("VT and FF end records") << "a\vb\fc" << comma << Records{{"a"}, {"b"}, {"c"}};
    QTest::addRow("NEL, LS and PS") << "a\u0085b\u2028c\u2029d" << comma << Records{{"a"}, {"b"}, {"c"}, {"d"}};
    QTest::addRow("lone CR") << "a\rb" << comma << Records{{"a"}, {"b"}};
    QTest::addRow("trailing delimiter") << "a," << comma << Records{{"a", ""}};
    QTest::addRow("empty quoted") << "\"\",x" << comma << Records{{"", "x"}};
    // A comma with a combining mark is one character, and not the delimiter.
    QTest::addRow("delimiter with a mark") << "a,\u0301b" << comma << Records{{"a,\u0301b"}};
    // U+037E GREEK QUESTION MARK is canonically the semicolon.
    QTest::addRow("canonical delimiter") << "a\u037eb" << QChar(u';') << Records{{"a", "b"}};
    // The delimiter is the single code point U+00E9 while the text spells it as e and U+0301, so
    // the match has to go by canonical equivalence.
    QTest::addRow("decomposed delimiter") << "ae\u0301b" << QChar(u'\u00e9') << Records{{"a", "b"}};
}

void TestQelCSVRecords::split()
{
    QFETCH(QString, text);
    QFETCH(QChar, delimiter);
    QFETCH(Records, records);
    const auto split = splitCSVRecords(text, delimiter);
    // The conditional asks for error() only when the split failed.
    QVERIFY2(split, split ? "" : qPrintable(split.error().message));
    QCOMPARE(*split, records);
}

void TestQelCSVRecords::failures_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::addRow("unclosed") << "a,\"b" << "Unclosed quoted field.";
    // Positions start at 1: quote, a, quote, then the space at 4.
    QTest::addRow("space after closing quote") << "\"a\" ,b" << "Unexpected text after a quoted field at character 4.";
    QTest::addRow("quote inside a field") << "ab\"c" << "Unexpected text after a quoted field at character 3.";
    // CR LF and a letter with its mark are one character each, so positions count them once.
    QTest::addRow("positions in characters") << "e\u0301\r\n\"x\"y" << "Unexpected text after a quoted field at character 6.";
    // Opening quote 1, a 2, the doubled quote 3 and 4, closing quote 5, so b is at 6.
    QTest::addRow("doubled quote counts twice") << "\"a\"\"\"b" << "Unexpected text after a quoted field at character 6.";
}

void TestQelCSVRecords::failures()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    const auto split = splitCSVRecords(text, u',');
    QVERIFY(!split);
    QCOMPARE(split.error().message, message);
}

QTEST_APPLESS_MAIN(TestQelCSVRecords)
#include "tst_QelCSVRecords.moc"
